/*
 * Hashes the bytes in one OpenSSL call, then writes each digest byte as two digits, high half
 * first, so 0x0A becomes "0a".
 */
#include "zum/scan/ZOA_CalcSigSHA256.h"

#include <openssl/evp.h>

int ZOA_CalcSigSHA256(const void* data, size_t length, char* output, size_t capacity) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // The 65 covers 64 digits and the terminator.
    if (!output || capacity < 65 || (!data && length)) return 0;
    if (EVP_Digest(data, length, digest, &size, EVP_sha256(), nullptr) != 1 || size != 32) return 0;
    static const char hex[] = "0123456789abcdef";
    for (unsigned int i = 0; i < size; ++i) {
        output[2 * i] = hex[digest[i] >> 4];
        output[2 * i + 1] = hex[digest[i] & 15];
    }
    output[64] = 0;
    return 1;
}
