// The key texts of a login, built from a connection's four values (server start, server connect,
// client start, client connect): the login data is enciphered under the third, fourth, first and
// second value written one after another in decimal, the results under all four in order.
#pragma once

#include "zoa/net/ZOA_NetTransport.h"

#include <string>

namespace norv {

inline std::string LoginDataKey(const ZOA_NetTransport& t) {
    return std::to_string(t.GetClientStartTime()) + std::to_string(t.GetClientConnectTime()) +
           std::to_string(t.GetServerStartTime()) + std::to_string(t.GetServerConnectTime());
}

inline std::string LoginResultsKey(const ZOA_NetTransport& t) {
    return std::to_string(t.GetServerStartTime()) + std::to_string(t.GetServerConnectTime()) +
           std::to_string(t.GetClientStartTime()) + std::to_string(t.GetClientConnectTime());
}

// The proof of login mode 2: SHA-256 text of "user_<first><second>_password"; "" when the name
// and password are too long for the 260-character proof text.
std::string LoginProof(const ZOA_NetTransport& t, const char* userName, const char* password);

} // namespace norv
