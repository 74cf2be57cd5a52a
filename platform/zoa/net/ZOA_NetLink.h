// The byte channel of one protocol connection: a connected socket, with TLS over it for TCP
// connections (Unix-socket connections stay local and carry the peer's credentials instead).
// Reads and writes wait at most until a deadline and never block the thread past it; a link that
// failed or timed out in the middle of a frame is broken and is only closed after that.
// One thread uses a link at a time.
#pragma once

#include "zoa/core/ZOA_Object.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;

class ZOA_NetLink : public ZOA_Object {
public:
    using Clock = std::chrono::steady_clock;
    // 1 asks the wait to give up (a stop request); polled about every 200 ms.
    using StopCheck = std::function<int()>;

    // Takes ownership of the descriptor; the link is valid when fd >= 0.
    explicit ZOA_NetLink(int fd, int isUnix = 0);
    ~ZOA_NetLink() override;
    ZOA_NetLink(const ZOA_NetLink&) = delete;
    ZOA_NetLink& operator=(const ZOA_NetLink&) = delete;

    // TLS 1.3 on this link, server side (ctx from norv::MakeServerTlsContext) or client side
    // checking the server's name (host text: a DNS name or an address). 1 on success.
    int AcceptTls(SSL_CTX* ctx, Clock::time_point deadline, std::string* why);
    int ConnectTls(SSL_CTX* ctx, const char* host, Clock::time_point deadline, std::string* why);

    // Exactly size bytes, or 0 (broken) on an error, the peer's end, the deadline or a stop.
    int ReadFully(void* data, size_t size, Clock::time_point deadline, const StopCheck& stop = {});
    int WriteFully(const void* data, size_t size, Clock::time_point deadline);
    // Waits until bytes can be read (1), the deadline passes (15) or a stop is asked / the link
    // is broken (0).
    uint32_t WaitReadable(Clock::time_point deadline, const StopCheck& stop = {});

    // Ends TLS politely and closes the socket; later reads and writes fail.
    void Close();
    int IsBroken() const { return m_broken; }
    int IsUnix() const { return m_isUnix; }
    int IsTls() const { return m_ssl ? 1 : 0; }
    int GetFd() const { return m_fd; }
    // Unix sockets: the peer process's user id (SO_PEERCRED); 0 when it cannot be had.
    int GetPeerUid(uint32_t* uid) const;

private:
    int WaitFor(short events, Clock::time_point deadline, const StopCheck& stop);
    int Handshake(int accept, Clock::time_point deadline, std::string* why);

    int m_fd;
    int m_isUnix;
    int m_broken = 0;
    SSL* m_ssl = nullptr;
};
