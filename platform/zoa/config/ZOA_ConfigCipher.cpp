// In-place encryption of a configuration object's children (used by the login exchange).
//
// The object's binary form is sealed with AES-256-GCM under a key derived by HKDF-SHA-256 from
// the key text and a random salt; the object then holds one text field "EncryptedData":
//   u8 version (1) | 16-byte salt | 12-byte nonce | ciphertext | 16-byte tag
// with the version byte as associated data.
#include "zoa/config/ZOA_ConfigObj.h"

#include "zoa/core/ZOA_Report.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>

#include <cstring>
#include <memory>
#include <new>

namespace norv::configcipher {

// Encrypt names its single text field this, and Decrypt accepts no other name, so a change here
// makes objects that are already encrypted unreadable.
constexpr const char* kFieldName = "EncryptedData";
constexpr uint8_t kVersion = 1;
constexpr size_t kSaltSize = 16;
constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;
constexpr size_t kKeySize = 32;
// The bytes a blob holds besides the ciphertext: 1 + 16 + 12 + 16 = 45. An unnamed object without
// children serializes to 20 bytes, so its blob takes 65.
constexpr size_t kOverhead = 1 + kSaltSize + kNonceSize + kTagSize;
// Goes into every derivation as the HKDF info, which ties the key to this use. Another text gives
// another key, and existing blobs would no longer open.
constexpr const char* kInfo = "norvale configobj cipher 1";

struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
struct PkeyCtxFree {
    void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); }
};

// Wipes the derived key when it goes out of scope.
struct DerivedKey {
    uint8_t bytes[kKeySize];
    ~DerivedKey() { OPENSSL_cleanse(bytes, sizeof bytes); }
};

// Expects NUL-terminated key text and kSaltSize bytes of salt. The calls are tested with > 0
// because the EVP_PKEY functions can report failure with negative values as well as 0. On false,
// the key bytes must not be used.
bool DeriveKey(const char* keyText, const uint8_t* salt, DerivedKey& key) {
    std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr));
    size_t length = kKeySize;
    return ctx && EVP_PKEY_derive_init(ctx.get()) > 0 &&
           EVP_PKEY_CTX_set_hkdf_md(ctx.get(), EVP_sha256()) > 0 &&
           EVP_PKEY_CTX_set1_hkdf_salt(ctx.get(), salt, kSaltSize) > 0 &&
           EVP_PKEY_CTX_set1_hkdf_key(ctx.get(), reinterpret_cast<const unsigned char*>(keyText),
                                      static_cast<int>(std::strlen(keyText))) > 0 &&
           EVP_PKEY_CTX_add1_hkdf_info(ctx.get(), reinterpret_cast<const unsigned char*>(kInfo),
                                       static_cast<int>(std::strlen(kInfo))) > 0 &&
           EVP_PKEY_derive(ctx.get(), key.bytes, &length) > 0 && length == kKeySize;
}

// blob = version | salt | nonce | (ciphertext written here) | tag
bool Seal(const char* keyText, const std::vector<uint8_t>& plain, std::vector<uint8_t>& blob) {
    // The blob gets its full size here because salt, nonce and body point into it; a later resize
    // could leave them dangling.
    blob.assign(kOverhead + plain.size(), 0);
    uint8_t* salt = &blob[1];
    uint8_t* nonce = salt + kSaltSize;
    uint8_t* body = nonce + kNonceSize;
    blob[0] = kVersion;
    DerivedKey key;
    // Salt and nonce lie next to each other, so one call fills all 28 bytes. The fresh salt gives
    // each call its own key, even when the key text is the same.
    if (RAND_bytes(salt, kSaltSize + kNonceSize) != 1 || !DeriveKey(keyText, salt, key)) return false;
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
    int n = 0, tail = 0;
    // The update with a null output feeds the version byte as associated data and has to come
    // before the plaintext. GCM output is as long as its input, so the tag, available only after
    // the final call, goes to body + plain.size().
    return ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.bytes, nonce) == 1 &&
           EVP_EncryptUpdate(ctx.get(), nullptr, &n, blob.data(), 1) == 1 &&
           EVP_EncryptUpdate(ctx.get(), body, &n, plain.data(), static_cast<int>(plain.size())) == 1 &&
           EVP_EncryptFinal_ex(ctx.get(), body + n, &tail) == 1 &&
           EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, body + plain.size()) == 1;
}

// Reverses Seal. The size test comes first, so every offset below lies inside the blob and
// bodySize cannot wrap. When this returns false, plain may hold bytes that were never
// authenticated and must not be used.
bool Open(const char* keyText, const uint8_t* blob, size_t size, std::vector<uint8_t>& plain) {
    if (size < kOverhead || blob[0] != kVersion) return false;
    const uint8_t* salt = blob + 1;
    const uint8_t* nonce = salt + kSaltSize;
    const uint8_t* body = nonce + kNonceSize;
    size_t bodySize = size - kOverhead;
    uint8_t tag[kTagSize];
    // The control call that sets the tag takes a non-const pointer, so the tag is copied out of
    // the const blob.
    std::memcpy(tag, body + bodySize, kTagSize);
    DerivedKey key;
    if (!DeriveKey(keyText, salt, key)) return false;
    plain.assign(bodySize, 0);
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
    int n = 0, tail = 0;
    // The tag has to be set before the final call, which is where GCM compares it. A wrong key, or
    // a change to the version byte, nonce, ciphertext or tag, shows up only there.
    return ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.bytes, nonce) == 1 &&
           EVP_DecryptUpdate(ctx.get(), nullptr, &n, blob, 1) == 1 &&
           EVP_DecryptUpdate(ctx.get(), plain.data(), &n, body, static_cast<int>(bodySize)) == 1 &&
           EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag) == 1 &&
           EVP_DecryptFinal_ex(ctx.get(), plain.data() + n, &tail) == 1;
}

// Returns 0 so that a caller can store the code and fail in one statement. Successful calls do not
// write to *error.
int CipherError(uint32_t* error, uint32_t code) {
    if (error) *error = code;
    return 0;
}

} // namespace norv::configcipher

int ZOA_ConfigObj::Encrypt(const char* keyText, uint32_t flags, uint32_t* error) {
    if (!keyText || !*keyText || flags != 0)
        return norv::configcipher::CipherError(error, ZOA_ERR_CONFIG_ARGUMENT);
    std::vector<uint8_t> plain, blob;
    // Serialize refuses a tree that is too deep as well as one that is too large; both reach the
    // caller as this code.
    if (!Serialize(plain)) return norv::configcipher::CipherError(error, ZOA_ERR_CONFIG_TOO_LARGE);
    bool sealed = norv::configcipher::Seal(keyText, plain, blob);
    // Runs before the result is looked at, so the serialized plaintext is wiped on failure too.
    OPENSSL_cleanse(plain.data(), plain.size());
    if (!sealed) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_ConfigObj::Encrypt: the cipher failed");
        return norv::configcipher::CipherError(error, ZOA_ERR_CONFIG_CRYPTO);
    }
    auto field = std::unique_ptr<ZOA_Field>(new (std::nothrow) ZOA_Field(norv::configcipher::kFieldName));
    if (!field || !field->IsValid() ||
        !field->SetValue(reinterpret_cast<const char*>(blob.data()), blob.size(), ZOA_FIELD_TEXT))
        return norv::configcipher::CipherError(error, ZOA_ERR_CONFIG_TOO_LARGE);
    // Everything that can fail is done by now, so an error leaves the children as they were. The
    // emptied list can take the new, detached field without a refusal.
    Clear();
    AddField(field.release());
    return 1;
}

int ZOA_ConfigObj::Decrypt(const char* keyText, uint32_t flags, uint32_t* error) {
    if (!keyText || !*keyText || flags != 0)
        return norv::configcipher::CipherError(error, ZOA_ERR_CONFIG_ARGUMENT);
    ZOA_Field* field = GetHead();
    // The count is tested first because field is null in an empty object.
    if (GetFieldCount() != 1 || field->IsObject() || !field->HasValue() ||
        std::strcmp(field->GetName(), norv::configcipher::kFieldName) != 0) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_ConfigObj::Decrypt: %s holds no encrypted data", GetName());
        return norv::configcipher::CipherError(error, ZOA_ERR_CONFIG_CORRUPT);
    }
    std::vector<uint8_t> plain;
    ZOA_ConfigObj content;
    bool opened = norv::configcipher::Open(keyText, reinterpret_cast<const uint8_t*>(field->GetValue()),
                                           field->GetValueLength(), plain);
    // Deserialize runs only once the tag has matched, so unauthenticated bytes never reach the
    // decoder.
    bool decoded = opened && content.Deserialize(plain.data(), plain.size());
    OPENSSL_cleanse(plain.data(), plain.size());
    if (!decoded) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_ConfigObj::Decrypt: the data of %s was altered or the key differs",
                   GetName());
        return norv::configcipher::CipherError(error, ZOA_ERR_CONFIG_CORRUPT);
    }
    // Clear destroys field, whose value Open has been reading, so it has to wait until here. Only
    // the children move over: this object keeps its name, and the one decoded into content is
    // dropped.
    Clear();
    TakeChildren(&content);
    return 1;
}
