// TLS contexts of the protocol: TLS 1.3 only, the server with its certificate and key, the client
// checking the server's certificate against a pinned file or the system's trust store.
#pragma once

#include <string>

typedef struct ssl_ctx_st SSL_CTX;

namespace norv {

// Server context from PEM files; null (why set) when they cannot be read or do not match.
SSL_CTX* MakeServerTlsContext(const char* certFile, const char* keyFile, std::string* why);
// Client context. With a pinned certificate file only that certificate (or a chain to it) is
// trusted; without one the system's trust store is used. Peer verification is always on.
SSL_CTX* MakeClientTlsContext(const char* pinnedCertFile, std::string* why);
// Writes a new self-signed certificate (EC P-256, ten years) for localhost, the loopback
// addresses and the host name given, with its key in a 0600 file. 1 on success.
int WriteSelfSignedCertificate(const char* certFile, const char* keyFile, const char* hostName,
                               std::string* why);

} // namespace norv
