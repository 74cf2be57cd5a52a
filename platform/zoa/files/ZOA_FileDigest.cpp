/*
 * Computes a file's SHA-256 by reading it front to back through a platform file object and feeding
 * each block to OpenSSL. Smart pointers own the file and the digest context, so an early return
 * releases both. The output text is emptied first and filled only after the digest is complete, so
 * a failure never leaves partial digits.
 */
#include "zoa/files/ZOA_FileDigest.h"

#include "zoa/files/ZOA_VirtualFile.h"

#include <openssl/evp.h>

#include <cerrno>
#include <memory>
#include <vector>

namespace {

struct DigestFileCloser {
    void operator()(ZOA_VirtualFile* file) const {
        if (file) file->Destroy();
    }
};

struct DigestContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

int DigestFail(uint32_t code, uint32_t* error) {
    if (error) *error = code;
    return 0;
}

} // namespace

int ZOA_CalcFileSHA256(const char* path, uint32_t* error, char* text, size_t capacity) {
    if (text && capacity) *text = '\0';
    // 65 is two digits for each of 32 bytes plus the terminator.
    if (!path || !*path || !text || capacity < 65) return DigestFail(EINVAL, error);
    uint32_t code = 0;
    std::unique_ptr<ZOA_VirtualFile, DigestFileCloser> file(
        ZOA_CreateFile(path, ZOA_FILE_MODE_IDENTIFY | ZOA_FILE_SEQUENTIAL, &code));
    // A failure without a code becomes EIO, so the caller never sees an error of 0 with a failed
    // result.
    if (!file) return DigestFail(code ? code : EIO, error);
    std::unique_ptr<EVP_MD_CTX, DigestContextFree> context(EVP_MD_CTX_new());
    if (!context || !EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr))
        return DigestFail(ENOMEM, error);
    std::vector<unsigned char> buffer(1 << 20);
    for (;;) {
        uint32_t done = 0;
        if (!file->Read(buffer.data(), static_cast<uint32_t>(buffer.size()), &done, &code))
            return DigestFail(code ? code : EIO, error);
        // A successful read of zero bytes is the end of the file; an empty file gets here on the
        // first pass and still yields a valid digest.
        if (done == 0) break;
        if (!EVP_DigestUpdate(context.get(), buffer.data(), done)) return DigestFail(ENOMEM, error);
    }
    unsigned char digest[32];
    unsigned int length = 0;
    if (!EVP_DigestFinal_ex(context.get(), digest, &length) || length != sizeof digest)
        return DigestFail(ENOMEM, error);
    static const char kHex[] = "0123456789abcdef";
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: byte 0xA7 becomes "a7".
        text[2 * i] = kHex[digest[i] >> 4];
        text[2 * i + 1] = kHex[digest[i] & 15];
    }
    text[64] = '\0';
    if (error) *error = 0;
    return 1;
}
