// Where a command server listens and how it protects its connections.
#pragma once

#include <cstdint>
#include <string>

namespace norv {

struct NetListenOptions {
    // TCP: address and port (port 0 picks a free one; empty address serves no TCP). TCP
    // connections always run TLS 1.3 with this certificate and key (PEM files).
    std::string address = "127.0.0.1";
    uint16_t port = 0;
    std::string certFile;
    std::string keyFile;
    // Unix socket path (empty: none); made 0660 and removed again when the server stops.
    std::string unixPath;
    // Login mode announced on the Unix socket; -1 announces the server's own on both.
    int unixLoginMode = -1;
    // Logged-in TCP sessions at once; a login past them is refused. Connections that have not
    // logged in have a room of their own, so a flood of bare connects never keeps a login out.
    uint32_t maxConnections = 128;
    // TCP connections not logged in yet: in all, and from one address.
    uint32_t maxPendingConnections = 64;
    uint32_t maxPendingPerAddress = 8;
    // TCP connections accepted past those caps that wait for a place (a descriptor each): in all,
    // and from one address. Past these, a connection is closed at once.
    uint32_t maxWaitingConnections = 512;
    uint32_t maxWaitingPerAddress = 64;
    // Unix-socket connections (their peers are local accounts): a room apart from TCP.
    uint32_t maxUnixConnections = 32;
    // Largest frame after login (before login the protocol's small limit holds).
    uint32_t frameLimit = 64 * 1024 * 1024;
    // From the accept to a successful login (TLS handshake, greeting and login together).
    uint32_t loginTimeoutMs = 10000;
    // A logged-in session that sends nothing for this long is ended (0: never).
    uint32_t idleTimeoutMs = 30 * 60 * 1000;
    // Lines about dropped connections: this many per interval, then one line with the count.
    uint32_t dropLinesPerInterval = 5;
    uint32_t dropLogIntervalMs = 60000;
};

} // namespace norv
