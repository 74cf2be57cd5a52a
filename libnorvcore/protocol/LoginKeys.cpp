/*
 * Joins user name, server start and connect times and password into one text and returns its
 * SHA-256 signature.
 */
#include "protocol/LoginKeys.h"

#include "zum/scan/ZOA_CalcSigSHA256.h"

#include <cstdio>

namespace norv {

std::string LoginProof(const ZOA_NetTransport& t, const char* userName, const char* password) {
    char text[260];
    int n =
        std::snprintf(text, sizeof text, "%s_%llu%llu_%s", userName ? userName : "",
                      static_cast<unsigned long long>(t.GetServerStartTime()),
                      static_cast<unsigned long long>(t.GetServerConnectTime()), password ? password : "");
    // snprintf returns the length it needed, so 259 still fits and 260 means the text was cut.
    if (n < 0 || static_cast<size_t>(n) >= sizeof text) return "";
    char signature[260];
    if (!ZOA_CalcSigSHA256(text, static_cast<size_t>(n), signature, sizeof signature)) return "";
    return signature;
}

} // namespace norv
