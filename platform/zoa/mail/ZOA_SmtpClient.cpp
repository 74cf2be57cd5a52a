/*
 * Sends mail over SMTP through libcurl, which is loaded at run time into a table of function
 * pointers. Connect checks its arguments, builds the URL and tries server, TLS and login with a
 * first command; Send then sets the same handle up afresh for each message and lets libcurl pull
 * the body and the attachment through callbacks. The handle keeps its connection between messages
 * until Disconnect, which Connect and the destructor also call. Failures end in Fail, which
 * records, reports and returns 0.
 */
#include "zoa/mail/ZOA_SmtpClient.h"

#include "zoa/core/SharedLibrary.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/core/ZOA_StringList.h"
#include "zoa/core/ZOA_System.h"
#include "zoa/files/ZOA_File.h"
#include "zoa/mail/SmtpMessageText.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <sys/random.h>
#include <unistd.h>
#include <vector>

namespace norv {

namespace {

// libcurl and the libraries under it (TLS, Kerberos, LDAP, HTTP/2, SSH: about thirty) are opened
// when a report is first mailed, not at every start of the program (SharedLibrary.h).
struct CurlApi {
    // decltype takes the pointer types from curl.h without referring to the functions at link
    // time, so the program starts without libcurl. The pointers are null until LoadCurl binds
    // them.
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_mime_free) mime_free = nullptr;
    decltype(&::curl_mime_init) mime_init = nullptr;
    decltype(&::curl_mime_addpart) mime_addpart = nullptr;
    decltype(&::curl_mime_data_cb) mime_data_cb = nullptr;
    decltype(&::curl_mime_type) mime_type = nullptr;
    decltype(&::curl_mime_encoder) mime_encoder = nullptr;
    decltype(&::curl_mime_headers) mime_headers = nullptr;
    decltype(&::curl_url) url = nullptr;
    decltype(&::curl_url_cleanup) url_cleanup = nullptr;
    decltype(&::curl_url_set) url_set = nullptr;
    decltype(&::curl_url_get) url_get = nullptr;
    decltype(&::curl_free) free = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_reset) easy_reset = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_perform) easy_perform = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
};

const CurlApi* LoadCurl() {
    // The static is set up once, by the first thread that gets here, and others wait for it. The
    // outcome is kept either way, so a failed load is not tried again. A function added to CurlApi
    // needs its line in this chain, or its pointer stays null.
    static const CurlApi* const loaded =
        LoadSharedApi<CurlApi>("libcurl.so.4", "libcurl", [](void* handle, CurlApi& api) {
            return BindSymbol(handle, "curl_global_init", &api.global_init) &&
                   BindSymbol(handle, "curl_slist_free_all", &api.slist_free_all) &&
                   BindSymbol(handle, "curl_slist_append", &api.slist_append) &&
                   BindSymbol(handle, "curl_mime_free", &api.mime_free) &&
                   BindSymbol(handle, "curl_mime_init", &api.mime_init) &&
                   BindSymbol(handle, "curl_mime_addpart", &api.mime_addpart) &&
                   BindSymbol(handle, "curl_mime_data_cb", &api.mime_data_cb) &&
                   BindSymbol(handle, "curl_mime_type", &api.mime_type) &&
                   BindSymbol(handle, "curl_mime_encoder", &api.mime_encoder) &&
                   BindSymbol(handle, "curl_mime_headers", &api.mime_headers) &&
                   BindSymbol(handle, "curl_url", &api.url) &&
                   BindSymbol(handle, "curl_url_cleanup", &api.url_cleanup) &&
                   BindSymbol(handle, "curl_url_set", &api.url_set) &&
                   BindSymbol(handle, "curl_url_get", &api.url_get) &&
                   BindSymbol(handle, "curl_free", &api.free) &&
                   BindSymbol(handle, "curl_easy_init", &api.easy_init) &&
                   BindSymbol(handle, "curl_easy_cleanup", &api.easy_cleanup) &&
                   BindSymbol(handle, "curl_easy_reset", &api.easy_reset) &&
                   BindSymbol(handle, "curl_easy_setopt", &api.easy_setopt) &&
                   BindSymbol(handle, "curl_easy_getinfo", &api.easy_getinfo) &&
                   BindSymbol(handle, "curl_easy_perform", &api.easy_perform) &&
                   BindSymbol(handle, "curl_easy_strerror", &api.easy_strerror);
        });
    return loaded;
}

// Only once SmtpGlobalInit succeeded (a valid client).
const CurlApi& Curl() {
    return *LoadCurl();
}

// libcurl's global set-up is done once for the process and kept for its life.
bool SmtpGlobalInit() {
    static std::once_flag once;
    static bool ok = false;
    // Threads that come during the set-up wait in call_once and then read the finished ok. A
    // failure is final as well: each client made later in this process stays invalid.
    std::call_once(once, [] {
        const CurlApi* api = LoadCurl();
        ok = api && api->global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    });
    return ok;
}

struct SmtpSlistFree {
    // unique_ptr calls a deleter only for a pointer that is not null, so an empty list never
    // reaches Curl(). The same goes for the two deleters below.
    void operator()(curl_slist* list) const { norv::Curl().slist_free_all(list); }
};
using SmtpSlist = std::unique_ptr<curl_slist, SmtpSlistFree>;

struct SmtpMimeFree {
    void operator()(curl_mime* mime) const { norv::Curl().mime_free(mime); }
};

struct SmtpUrlFree {
    void operator()(CURLU* url) const { norv::Curl().url_cleanup(url); }
};

// Appends a copy of the line. On failure the list is unchanged and still owned, so the caller can
// simply give up.
bool SmtpAppend(SmtpSlist& list, const std::string& line) {
    curl_slist* grown = norv::Curl().slist_append(list.get(), line.c_str());
    if (!grown) return false;
    // For a list that has entries, append returns the same head. Without the release, reset would
    // free the very list it is about to hold.
    list.release();
    list.reset(grown);
    return true;
}

// Lets through DNS names, IPv4 addresses and IPv6 literals with or without brackets. Characters
// such as '/', '@', '?' and white space, which would change the meaning of the URL built from the
// name, are refused.
bool SmtpServerNameOk(const std::string& server) {
    if (server.empty() || server.size() > 253) return false;
    for (const char c : server) {
        const unsigned char u = static_cast<unsigned char>(c);
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
                        c == '.' || c == '-' || c == '_' || c == ':' || c == '[' || c == ']';
        if (!ok) return false;
    }
    return true;
}

// The name this host gives in EHLO: its host name when that is a plain DNS name.
std::string SmtpEhloName() {
    char name[256] = {};
    if (ZOA_GetHostName(name, sizeof name) && name[0]) {
        bool ok = true;
        // The cast matters, since isalnum is undefined for negative char values. The name ends up
        // in the URL path and in the Message-ID, so one odd character is enough to fall back to
        // "localhost".
        for (const char* p = name; *p && ok; ++p)
            ok = std::isalnum(static_cast<unsigned char>(*p)) || *p == '.' || *p == '-';
        if (ok) return name;
    }
    return "localhost";
}

std::string SmtpMessageId(const std::string& host) {
    uint64_t bits = 0;
    // When the random bytes cannot be had, the pid and a stack address take their place; the time
    // in the id below helps to keep ids apart.
    if (::getrandom(&bits, sizeof bits, 0) != static_cast<ssize_t>(sizeof bits))
        bits ^= (static_cast<uint64_t>(::getpid()) << 32) ^ reinterpret_cast<uintptr_t>(&bits);
    char id[64];
    std::snprintf(id, sizeof id, "%016" PRIx64 ".%" PRId64, bits, static_cast<int64_t>(std::time(nullptr)));
    return "<" + std::string(id) + "@" + host + ">";
}

// The message text: each line of the list followed by CRLF, read by libcurl as it sends.
struct SmtpBodyReader {
    explicit SmtpBodyReader(ZOA_StringList* list) : lines(list) { Rewind(); }

    // Used for the first start and whenever libcurl has to send the body again. A null list gets a
    // default iterator, which Read never compares because it tests lines first.
    void Rewind() {
        at = lines ? lines->begin() : ZOA_StringList::iterator();
        offset = 0;
    }
    // Must agree with what Read delivers, since libcurl is told this size beforehand: both take a
    // null item as an empty line and add two bytes for the line end. Lines "ab" and null make 4 +
    // 2 = 6. The list must therefore not change until the transfer is over.
    curl_off_t Size() const {
        curl_off_t total = 0;
        if (lines)
            for (ZOA_ListItem<char*>& item : *lines)
                total += static_cast<curl_off_t>(std::strlen(item.GetData() ? item.GetData() : "") + 2);
        return total;
    }
    // Can stop anywhere, even between CR and LF, and go on from there in the next call. For the
    // line "ab" and room 3 it gives "ab\r" and leaves offset at 3; the next call gives "\n" and
    // moves to the next line. A result of 0 tells libcurl that the body is complete.
    size_t Read(char* out, size_t room) {
        size_t put = 0;
        while (put < room && lines && at != lines->end()) {
            const char* text = at->GetData() ? at->GetData() : "";
            const size_t length = std::strlen(text);
            if (offset < length) {
                const size_t take = std::min(room - put, length - offset);
                std::memcpy(out + put, text + offset, take);
                put += take;
                offset += take;
                continue;
            }
            // The line end "\r\n" is at offsets length and length + 1.
            out[put++] = offset == length ? '\r' : '\n';
            if (++offset == length + 2) {
                ++at;
                offset = 0;
            }
        }
        return put;
    }

    ZOA_StringList* lines;
    ZOA_StringList::iterator at;
    size_t offset = 0;
};

size_t SmtpBodyRead(char* buffer, size_t size, size_t count, void* state) {
    return static_cast<SmtpBodyReader*>(state)->Read(buffer, size * count);
}

int SmtpBodySeek(void* state, curl_off_t offset, int origin) {
    // Only a return to the start is supported, which is what sending again needs.
    if (origin != SEEK_SET || offset != 0) return CURL_SEEKFUNC_CANTSEEK;
    static_cast<SmtpBodyReader*>(state)->Rewind();
    return CURL_SEEKFUNC_OK;
}

// The attachment, read through the platform's file object while libcurl sends it.
struct SmtpFileReader {
    // size is the length at opening and done the bytes handed over since the last rewind, so done
    // never exceeds size. failure keeps the reason of a failed read for Send, as the callback can
    // only tell libcurl to abort.
    ZOA_File file;
    uint64_t size = 0;
    uint64_t done = 0;
    uint32_t failure = 0;
};

size_t SmtpFileRead(char* buffer, size_t size, size_t count, void* state) {
    auto* reader = static_cast<SmtpFileReader*>(state);
    // The length announced to libcurl is the limit, so bytes added to the file after it was opened
    // are not sent.
    const uint64_t want = std::min<uint64_t>(size * count, reader->size - reader->done);
    if (want == 0) return 0;
    uint32_t got = 0, code = 0;
    // The cap of 1 MiB keeps the length within 32 bits; libcurl accepts a callback that gives less
    // than it asked for and calls again. No bytes at this point means the file ended before the
    // announced size.
    if (!reader->file.Read(buffer, static_cast<uint32_t>(std::min<uint64_t>(want, 1u << 20)), &got, &code) ||
        got == 0) {
        // A file that shrank would otherwise go out cut short.
        reader->failure = code ? code : ZOA_ERR_FILE_CHANGED;
        return CURL_READFUNC_ABORT;
    }
    reader->done += got;
    return got;
}

int SmtpFileSeek(void* state, curl_off_t offset, int origin) {
    auto* reader = static_cast<SmtpFileReader*>(state);
    // The counter goes back only after the file did, so the two cannot drift apart when SetPos
    // fails.
    if (origin != SEEK_SET || offset != 0 || !reader->file.SetPos(0, nullptr)) return CURL_SEEKFUNC_CANTSEEK;
    reader->done = 0;
    return CURL_SEEKFUNC_OK;
}

// Claims all the bytes, because libcurl takes a smaller count for a write error and ends the
// transfer.
size_t SmtpDiscard(char*, size_t size, size_t count, void*) {
    return size * count;
}

// Narrows libcurl's many codes to the few that are told apart here. The server's reply matters
// only for the send, receive and access-denied group; elsewhere the libcurl code decides alone.
uint32_t SmtpCodeOf(CURLcode code, long response) {
    switch (code) {
    case CURLE_COULDNT_CONNECT:
        return ZOA_ERR_SMTP_CONNECT;
    case CURLE_COULDNT_RESOLVE_HOST:
        return ZOA_ERR_SMTP_RESOLVE;
    case CURLE_USE_SSL_FAILED:
        return ZOA_ERR_SMTP_NO_TLS;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        return ZOA_ERR_SMTP_CERTIFICATE;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_SHUTDOWN_FAILED:
        return ZOA_ERR_SMTP_TLS;
    case CURLE_LOGIN_DENIED:
        return ZOA_ERR_SMTP_LOGIN;
    case CURLE_OPERATION_TIMEDOUT:
        return ZOA_ERR_SMTP_TIMEOUT;
    case CURLE_URL_MALFORMAT:
        return ZOA_ERR_SMTP_ARGUMENT;
    // The body callback never aborts and the attachment callback does, so an aborted read is put
    // down to the attachment.
    case CURLE_READ_ERROR:
    case CURLE_ABORTED_BY_CALLBACK:
        return ZOA_ERR_SMTP_ATTACHMENT;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_REMOTE_ACCESS_DENIED:
        // libcurl reports a refused MAIL, RCPT or DATA as a send error; the reply code tells.
        return response >= 400 ? ZOA_ERR_SMTP_REFUSED : ZOA_ERR_SMTP_FAILED;
    default:
        return ZOA_ERR_SMTP_FAILED;
    }
}

} // namespace

} // namespace norv

ZOA_SmtpClient::ZOA_SmtpClient() {
    // The first client made loads and starts libcurl for the whole process. When that fails the
    // object still exists, but Connect refuses to work.
    if (norv::SmtpGlobalInit()) m_valid = 1;
}

ZOA_SmtpClient::~ZOA_SmtpClient() {
    Disconnect();
}

void ZOA_SmtpClient::WipeSecrets() {
    // Overwrites before clear, which would only set the length and leave the characters in memory.
    // explicit_bzero is used because the compiler may drop a plain memset whose result is never
    // read.
    if (!m_password.empty()) explicit_bzero(m_password.data(), m_password.size());
    m_password.clear();
    m_password.shrink_to_fit();
}

// Can be called at any time, also twice or before any Connect. The last error code and text are
// left alone, so the reason of a failed Connect can still be read after its clean-up.
void ZOA_SmtpClient::Disconnect() {
    if (m_curl) norv::Curl().easy_cleanup(static_cast<CURL*>(m_curl)); // says QUIT when connected
    m_curl = nullptr;
    WipeSecrets();
    m_account.clear();
    m_url.clear();
    m_endpoint.clear();
    m_login = false;
    m_tls = 0;
}

// Common end of the failure paths. It returns 0 so that callers can write "return Fail(...)", and
// puts the detail in brackets behind the text of the code.
int ZOA_SmtpClient::Fail(const char* operation, uint32_t code, const std::string& detail, uint32_t* error) {
    char text[ZOA_MAX_NAME];
    ZOA_GetErrorDescr(code, text, sizeof text);
    m_error = code;
    m_errorText = text;
    if (!detail.empty()) m_errorText += " (" + detail + ")";
    ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_SmtpClient::%s: %s", operation, m_errorText.c_str());
    if (error) *error = code;
    return 0;
}

// Needs the live handle and m_endpoint for the reply code and the text, so it has to run before
// Disconnect clears both.
int ZOA_SmtpClient::FailTransfer(const char* operation, int curlCode, uint32_t* error) {
    CURL* curl = static_cast<CURL*>(m_curl);
    long response = 0;
    norv::Curl().easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response);
    const CURLcode code = static_cast<CURLcode>(curlCode);
    // The error buffer says more than the general text of the code, but libcurl does not fill it
    // for each failure.
    std::string detail =
        m_endpoint + ": " + (m_curlError[0] ? m_curlError : norv::Curl().easy_strerror(code));
    // The reply is added only when the text does not hold it yet, so a 535 is not shown twice.
    if (response >= 400 && detail.find(std::to_string(response)) == std::string::npos)
        detail += ", reply " + std::to_string(response);
    return Fail(operation, norv::SmtpCodeOf(code, response), detail, error);
}

// Sets everything a transfer shares on the handle: server, TLS, login, time-outs.
int ZOA_SmtpClient::ApplyConnection() {
    CURL* curl = static_cast<CURL*>(m_curl);
    // Also drops what the transfer before set, such as the NOOP request of Connect, which would
    // otherwise be sent in place of a message. All shared options must therefore be set again
    // below.
    norv::Curl().easy_reset(curl); // keeps the open connection
    // FailTransfer prefers this text whenever there is one, so a message from an earlier transfer
    // must not remain.
    m_curlError[0] = '\0';
    // Rounds up, so 1500 ms becomes 2 s and 1 ms becomes 1 s. Rounding down would make 0 of a
    // short time-out, and a low-speed time of 0 switches the stall check off.
    const long seconds = static_cast<long>((m_timeout + 999) / 1000);
    // Stops at the first option libcurl refuses, for example one an older library does not know.
    // Numbers are passed as long because setopt is variadic and does not convert them.
    // CURLUSESSL_ALL makes a transfer fail when the server offers no STARTTLS, where
    // CURLUSESSL_TRY would go on in clear text. VERIFYHOST 2 asks for a certificate that matches
    // the server name.
    bool ok =
        norv::Curl().easy_setopt(curl, CURLOPT_URL, m_url.c_str()) == CURLE_OK &&
        norv::Curl().easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps") == CURLE_OK &&
        norv::Curl().easy_setopt(curl, CURLOPT_ERRORBUFFER, m_curlError) == CURLE_OK &&
        norv::Curl().easy_setopt(curl, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
        norv::Curl().easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_timeout)) == CURLE_OK &&
        norv::Curl().easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, seconds) == CURLE_OK &&
        // A transfer that stalls for the time-out ends; a slow one goes on.
        norv::Curl().easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L) == CURLE_OK &&
        norv::Curl().easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, seconds) == CURLE_OK &&
        norv::Curl().easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
        norv::Curl().easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
        norv::Curl().easy_setopt(curl, CURLOPT_USE_SSL,
                                 static_cast<long>(m_tls ? CURLUSESSL_ALL : CURLUSESSL_NONE)) == CURLE_OK;
    // Without a file of its own the client uses the certificate authorities libcurl was built or
    // set up with.
    if (ok && !m_caFile.empty())
        ok = norv::Curl().easy_setopt(curl, CURLOPT_CAINFO, m_caFile.c_str()) == CURLE_OK;
    // Set only for a login, since libcurl tries to authenticate as soon as a user name is present.
    if (ok && m_login)
        ok = norv::Curl().easy_setopt(curl, CURLOPT_USERNAME, m_account.c_str()) == CURLE_OK &&
             norv::Curl().easy_setopt(curl, CURLOPT_PASSWORD, m_password.c_str()) == CURLE_OK;
    return ok ? 1 : 0;
}

int ZOA_SmtpClient::Connect(const char* server, uint32_t port, const char* account, const char* password,
                            int login, uint32_t secure, uint32_t connectMode, uint32_t* error) {
    // Comes before the checks, so a Connect that fails for any reason leaves the client
    // unconnected and not on its former server.
    Disconnect();
    if (!m_valid) return Fail("Connect", ZOA_ERR_SMTP_FAILED, "libcurl could not start", error);
    std::string host = server ? server : "";
    if (!norv::SmtpServerNameOk(host) || port > 65535)
        return Fail("Connect", ZOA_ERR_SMTP_ARGUMENT, "not a valid server name or port", error);
    if (login && (!account || !*account))
        return Fail("Connect", ZOA_ERR_SMTP_ARGUMENT, "a login needs an account", error);

    // m_tls is 0 for clear text, 1 for STARTTLS and 2 for TLS from the first byte. A mode the
    // caller names wins over the port; with neither mode named, 465 gives 2 and any other port,
    // such as 587, gives 1.
    if (secure)
        m_tls = connectMode == ZOA_SMTP_CONNECT_TLS        ? 2
                : connectMode == ZOA_SMTP_CONNECT_STARTTLS ? 1
                : port == 465                              ? 2
                                                           : 1;
    else
        m_tls = login ? 1 : 0; // a password never travels in clear text
    // Depends on m_tls and so comes after it. The choice above still saw port 0, so a secure
    // connection with no mode and no port uses STARTTLS on port 25.
    if (port == 0) port = m_tls == 2 ? 465 : 25;
    // A colon can only come from an IPv6 literal; "::1" becomes "[::1]", which keeps the port
    // apart in "[::1]:25".
    if (host.find(':') != std::string::npos && host.front() != '[') host = "[" + host + "]";
    m_endpoint = host + ":" + std::to_string(port);
    m_ehloName = norv::SmtpEhloName();

    std::unique_ptr<CURLU, norv::SmtpUrlFree> url(norv::Curl().url());
    char* text = nullptr;
    // libcurl takes the path of an SMTP URL as the name to give in EHLO.
    const std::string path = "/" + m_ehloName;
    if (!url ||
        norv::Curl().url_set(url.get(), CURLUPART_SCHEME, m_tls == 2 ? "smtps" : "smtp", 0) != CURLUE_OK ||
        norv::Curl().url_set(url.get(), CURLUPART_HOST, host.c_str(), 0) != CURLUE_OK ||
        norv::Curl().url_set(url.get(), CURLUPART_PORT, std::to_string(port).c_str(), 0) != CURLUE_OK ||
        norv::Curl().url_set(url.get(), CURLUPART_PATH, path.c_str(), 0) != CURLUE_OK ||
        norv::Curl().url_get(url.get(), CURLUPART_URL, &text, 0) != CURLUE_OK)
        return Fail("Connect", ZOA_ERR_SMTP_ARGUMENT, "not a valid server name", error);
    // libcurl allocated the text, so it is copied and then given back through libcurl's own free.
    m_url = text;
    norv::Curl().free(text);

    // Account and password are stored only after all argument checks, so the early returns above
    // leave no secret behind. The account is known not to be null here, while a null password
    // counts as an empty one.
    m_login = login != 0;
    if (m_login) {
        m_account = account;
        m_password = password ? password : "";
    }
    m_curl = norv::Curl().easy_init();
    if (!m_curl || !ApplyConnection()) {
        // The failure is recorded first; Disconnect then wipes the password and frees the handle,
        // if there is one.
        Fail("Connect", ZOA_ERR_SMTP_FAILED, "libcurl could not be set up", error);
        Disconnect();
        return 0;
    }
    // Greeting, EHLO, TLS and login happen on the way to this harmless command.
    CURL* curl = static_cast<CURL*>(m_curl);
    norv::Curl().easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "NOOP");
    // Without a write function libcurl would print the server's answer to standard output.
    norv::Curl().easy_setopt(curl, CURLOPT_WRITEFUNCTION, norv::SmtpDiscard);
    const CURLcode code = norv::Curl().easy_perform(curl);
    if (code != CURLE_OK) {
        // The order matters: Disconnect frees the handle and clears the endpoint that the error
        // text is made from.
        FailTransfer("Connect", code, error);
        Disconnect();
        return 0;
    }
    m_error = 0;
    m_errorText.clear();
    if (error) *error = 0;
    return 1;
}

int ZOA_SmtpClient::SendMessage(const char* from, const char* to, const char* subject, ZOA_StringList* body,
                                int plainText, ZOA_ProgressObj* progress, uint32_t* error) {
    (void)progress;
    // The null attachment makes Send build a message with the text part alone, and the format 0 is
    // then not looked at.
    return Send(from, to, subject, body, plainText, nullptr, 0, error);
}

int ZOA_SmtpClient::SendMessage(const char* from, const char* to, const char* subject, ZOA_StringList* body,
                                int plainText, const char* attachment, uint32_t format,
                                ZOA_ProgressObj* progress, uint32_t* error) {
    (void)progress;
    // A missing name is an error here, as Send would take null for a mail without attachment and
    // report success.
    if (!attachment || !*attachment)
        return Fail("SendMessage", ZOA_ERR_SMTP_ATTACHMENT, "no attachment file given", error);
    return Send(from, to, subject, body, plainText, attachment, format, error);
}

int ZOA_SmtpClient::Send(const char* from, const char* to, const char* subject, ZOA_StringList* body,
                         int plainText, const char* attachment, uint32_t format, uint32_t* error) {
    if (!m_curl) return Fail("SendMessage", ZOA_ERR_SMTP_ARGUMENT, "not connected", error);
    std::string sender;
    std::vector<std::string> recipients;
    if (!from || !norv::ExtractMailAddress(from, &sender))
        return Fail("SendMessage", ZOA_ERR_SMTP_ADDRESS, "sender", error);
    // One bad recipient stops the whole message before anything is sent.
    if (!to || !norv::SplitMailAddresses(to, &recipients))
        return Fail("SendMessage", ZOA_ERR_SMTP_ADDRESS, "recipient", error);

    // Opened before the message is built, so an unreadable file fails without a word to the
    // server. The object closes over the whole transfer, because libcurl reads from it during
    // easy_perform.
    norv::SmtpFileReader file;
    if (attachment) {
        uint32_t code = 0;
        if (!file.file.Open(attachment, ZOA_FILE_MODE_COPY_SOURCE, &code) || !file.file.GetOpenStat()) {
            char text[ZOA_MAX_NAME];
            ZOA_GetErrorDescr(code, text, sizeof text);
            return Fail("SendMessage", ZOA_ERR_SMTP_ATTACHMENT, text, error);
        }
        // This size is announced to libcurl and is also the limit for SmtpFileRead.
        file.size = file.file.GetOpenStat()->size;
    }
    // Gives the handle a clean set of options while the connection from Connect or the last
    // message can be used again.
    if (!ApplyConnection())
        return Fail("SendMessage", ZOA_ERR_SMTP_FAILED, "libcurl could not be set up", error);
    CURL* curl = static_cast<CURL*>(m_curl);

    norv::SmtpSlist headers, rcpt;
    std::string toHeader;
    bool ok = true;
    // Each recipient gets an entry of its own in angle brackets for the RCPT commands, while the
    // To header lists them all, bare and joined by ", ".
    for (const std::string& address : recipients) {
        ok = ok && norv::SmtpAppend(rcpt, "<" + address + ">");
        toHeader += (toHeader.empty() ? "" : ", ") + address;
    }
    // From here on ok carries the first failure through: later steps are skipped and the single
    // check before the transfer reports it.
    ok = ok && norv::SmtpAppend(headers, "Date: " + norv::FormatMailDate(std::time(nullptr))) &&
         norv::SmtpAppend(headers, "From: " + sender) && norv::SmtpAppend(headers, "To: " + toHeader) &&
         norv::SmtpAppend(headers, "Subject: " + norv::EncodeSubject(subject ? subject : "")) &&
         norv::SmtpAppend(headers, "Message-ID: " + norv::SmtpMessageId(m_ehloName));

    std::unique_ptr<curl_mime, norv::SmtpMimeFree> mime(norv::Curl().mime_init(curl));
    // libcurl gets the address of this reader, and of file below, and calls back into them during
    // the transfer, so both must stay in scope until easy_perform returns.
    norv::SmtpBodyReader text(body);
    norv::SmtpSlist textHeaders, fileHeaders;
    curl_mimepart* part = mime ? norv::Curl().mime_addpart(mime.get()) : nullptr;
    // Quoted-printable keeps lines short and in ASCII whatever the body holds. The 0 given with
    // the headers leaves the list owned by textHeaders, which must outlive the transfer.
    ok = ok && part && norv::SmtpAppend(textHeaders, "Content-Disposition: inline") &&
         norv::Curl().mime_data_cb(part, text.Size(), norv::SmtpBodyRead, norv::SmtpBodySeek, nullptr,
                                   &text) == CURLE_OK &&
         norv::Curl().mime_type(part, plainText ? "text/plain; charset=UTF-8" : "text/html; charset=UTF-8") ==
             CURLE_OK &&
         norv::Curl().mime_encoder(part, "quoted-printable") == CURLE_OK &&
         norv::Curl().mime_headers(part, textHeaders.get(), 0) == CURLE_OK;
    if (ok && attachment) {
        part = norv::Curl().mime_addpart(mime.get());
        // The file goes out under the type of its report format and in base64, which carries any
        // bytes unchanged; libcurl encodes as it reads, so the file is never held in memory whole.
        ok = part && norv::SmtpAppend(fileHeaders, norv::AttachmentDisposition(attachment)) &&
             norv::Curl().mime_data_cb(part, static_cast<curl_off_t>(file.size), norv::SmtpFileRead,
                                       norv::SmtpFileSeek, nullptr, &file) == CURLE_OK &&
             norv::Curl().mime_type(part, norv::ReportContentType(format)) == CURLE_OK &&
             norv::Curl().mime_encoder(part, "base64") == CURLE_OK &&
             norv::Curl().mime_headers(part, fileHeaders.get(), 0) == CURLE_OK;
    }
    const std::string mailFrom = "<" + sender + ">";
    // libcurl copies the sender string but keeps only pointers to the two lists and the message.
    ok = ok && norv::Curl().easy_setopt(curl, CURLOPT_MAIL_FROM, mailFrom.c_str()) == CURLE_OK &&
         norv::Curl().easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt.get()) == CURLE_OK &&
         norv::Curl().easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get()) == CURLE_OK &&
         norv::Curl().easy_setopt(curl, CURLOPT_MIMEPOST, mime.get()) == CURLE_OK &&
         norv::Curl().easy_setopt(curl, CURLOPT_UPLOAD, 1L) == CURLE_OK;
    if (!ok) return Fail("SendMessage", ZOA_ERR_SMTP_FAILED, "the message could not be built", error);

    const CURLcode code = norv::Curl().easy_perform(curl);
    // The handle must not keep pointers to the lists and the message freed below.
    norv::Curl().easy_setopt(curl, CURLOPT_MIMEPOST, nullptr);
    norv::Curl().easy_setopt(curl, CURLOPT_MAIL_RCPT, nullptr);
    norv::Curl().easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    if (code != CURLE_OK) {
        // Looked at first, because for a failed read libcurl only knows that a callback aborted,
        // while failure holds the actual cause.
        if (file.failure) {
            char reason[ZOA_MAX_NAME];
            ZOA_GetErrorDescr(file.failure, reason, sizeof reason);
            return Fail("SendMessage", ZOA_ERR_SMTP_ATTACHMENT, reason, error);
        }
        // The handle is kept after a failed transfer, so the caller may send again without a new
        // Connect.
        return FailTransfer("SendMessage", code, error);
    }
    m_error = 0;
    m_errorText.clear();
    if (error) *error = 0;
    return 1;
}
