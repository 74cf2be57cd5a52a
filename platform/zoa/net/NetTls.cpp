/*
 * Builds the OpenSSL contexts that both ends of a link start their TLS sessions from, and can
 * write a self-signed certificate together with its key. Both context makers take the common
 * settings from NewContext and add their own certificate or trust part; each hands the caller a
 * context to free, or frees it itself and returns null. Reasons for failure come mostly from
 * OpenSSL's per-thread error queue, which LastTlsError reads and empties.
 */
#include "zoa/net/NetTls.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace norv {
namespace {

// Takes the oldest queued error, usually nearest the cause, and drops the rest so that a later
// failure on this thread does not report a stale one. With an empty queue the text is just what.
std::string LastTlsError(const char* what) {
    char text[256] = {};
    unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (!code) return what;
    ERR_error_string_n(code, text, sizeof text);
    return std::string(what) + ": " + text;
}

SSL_CTX* NewContext(const SSL_METHOD* method, std::string* why) {
    SSL_CTX* ctx = SSL_CTX_new(method);
    if (!ctx) {
        if (why) *why = LastTlsError("cannot create a TLS context");
        return nullptr;
    }
    // Minimum and maximum are the same version, so a peer that offers only TLS 1.2 fails the
    // handshake.
    SSL_CTX_set_min_proto_version(ctx, TLS1_3_VERSION);
    SSL_CTX_set_max_proto_version(ctx, TLS1_3_VERSION);
    // ZOA_NetLink::WriteFully relies on partial writes: a 40,000-byte write may return after one
    // record of 16,384 bytes, and the loop goes on from there. The second flag lets a retried
    // write come from another buffer address.
    SSL_CTX_set_mode(ctx, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    return ctx;
}

struct FileCloser {
    void operator()(FILE* f) const {
        if (f) fclose(f);
    }
};

} // namespace

SSL_CTX* MakeServerTlsContext(const char* certFile, const char* keyFile, std::string* why) {
    if (!certFile || !*certFile || !keyFile || !*keyFile) {
        if (why) *why = "no server certificate or key";
        return nullptr;
    }
    SSL_CTX* ctx = NewContext(TLS_server_method(), why);
    if (!ctx) return nullptr;
    // The chain file starts with the server's own certificate, followed by any intermediates. The
    // order matters: the key is compared with the certificate already loaded.
    if (SSL_CTX_use_certificate_chain_file(ctx, certFile) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx, keyFile, SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(ctx) != 1) {
        if (why) *why = LastTlsError("cannot load the server certificate or key");
        SSL_CTX_free(ctx);
        return nullptr;
    }
    return ctx;
}

SSL_CTX* MakeClientTlsContext(const char* pinnedCertFile, std::string* why) {
    SSL_CTX* ctx = NewContext(TLS_client_method(), why);
    if (!ctx) return nullptr;
    // A server chain that does not verify ends the handshake. The host name is not known here;
    // ZOA_NetLink::ConnectTls sets it for each connection.
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
    int loaded;
    // One source of trust or the other: with a pinned file the system's authorities are not
    // loaded.
    if (pinnedCertFile && *pinnedCertFile) {
        loaded = SSL_CTX_load_verify_locations(ctx, pinnedCertFile, nullptr);
        // The pinned certificate is trusted by itself, also when it is a server's own leaf.
        X509_VERIFY_PARAM_set_flags(SSL_CTX_get0_param(ctx), X509_V_FLAG_PARTIAL_CHAIN);
    } else {
        loaded = SSL_CTX_set_default_verify_paths(ctx);
    }
    if (loaded != 1) {
        if (why) *why = LastTlsError("cannot load the trusted certificates");
        SSL_CTX_free(ctx);
        return nullptr;
    }
    return ctx;
}

// The certificate is built and signed in memory before either file is opened, so a failure up to
// then leaves existing files as they were.
int WriteSelfSignedCertificate(const char* certFile, const char* keyFile, const char* hostName,
                               std::string* why) {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), X509_free);
    if (!key || !cert) {
        if (why) *why = LastTlsError("cannot create a key");
        return 0;
    }
    // The field counts from zero: 2 means X.509 version 3, which the extensions below need.
    X509_set_version(cert.get(), 2);
    uint8_t serial[16];
    FILE* random = fopen("/dev/urandom", "rb");
    if (!random || fread(serial, 1, sizeof serial, random) != sizeof serial) {
        if (random) fclose(random);
        if (why) *why = "cannot read random bytes";
        return 0;
    }
    fclose(random);
    // Clears the sign bit so that the serial number is positive: a first byte of 0xF3 becomes
    // 0x73.
    serial[0] &= 0x7F;
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
    BN_free(bn);
    // Starting an hour back lets a client whose clock runs slightly behind accept a fresh
    // certificate.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 10L * 365 * 24 * 3600);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    const char* cn = hostName && *hostName ? hostName : "localhost";
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn), -1, -1,
                               0);
    // Issuer equal to subject, with the signature made by the same key, is what makes it
    // self-signed.
    X509_set_issuer_name(cert.get(), name);
    // Clients match the host they asked for against these entries, addresses only against the IP
    // ones. "IP:::1" is the prefix "IP:" and the address "::1"; a hostName of "db1" appends
    // ",DNS:db1".
    std::string san = "DNS:localhost,IP:127.0.0.1,IP:::1";
    if (hostName && *hostName) san += std::string(",DNS:") + hostName;
    X509V3_CTX v3;
    X509V3_set_ctx_nodb(&v3);
    X509V3_set_ctx(&v3, cert.get(), cert.get(), nullptr, nullptr, 0);
    const std::pair<int, const char*> extensions[] = {{NID_subject_alt_name, san.c_str()},
                                                      {NID_basic_constraints, "critical,CA:FALSE"},
                                                      {NID_ext_key_usage, "serverAuth"}};
    for (const auto& [nid, value] : extensions) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &v3, nid, value);
        // X509_add_ext stores a copy, so ext is freed on both paths; freeing null does nothing.
        if (!ext || !X509_add_ext(cert.get(), ext, -1)) {
            X509_EXTENSION_free(ext);
            if (why) *why = LastTlsError("cannot build the certificate");
            return 0;
        }
        X509_EXTENSION_free(ext);
    }
    // Signing comes last because the signature covers every field set above.
    if (!X509_sign(cert.get(), key.get(), EVP_sha256())) {
        if (why) *why = LastTlsError("cannot sign the certificate");
        return 0;
    }
    int keyFd = ::open(keyFile, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    std::unique_ptr<FILE, FileCloser> keyOut(keyFd >= 0 ? fdopen(keyFd, "wb") : nullptr);
    if (!keyOut) {
        // Once fdopen succeeds the FILE owns the descriptor, so it is closed by hand only when
        // fdopen failed.
        if (keyFd >= 0) ::close(keyFd);
        if (why) *why = std::string("cannot write ") + keyFile;
        return 0;
    }
    // The mode given to open applies only to a newly created file; this narrows one that already
    // existed, before key bytes are written to it.
    fchmod(keyFd, 0600);
    std::unique_ptr<FILE, FileCloser> certOut(fopen(certFile, "wb"));
    if (certOut) fchmod(fileno(certOut.get()), 0644); // clients pin it
    if (!certOut || !PEM_write_PrivateKey(keyOut.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) ||
        !PEM_write_X509(certOut.get(), cert.get())) {
        if (why) *why = std::string("cannot write ") + certFile;
        return 0;
    }
    return 1;
}

} // namespace norv
