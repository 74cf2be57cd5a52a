/*
 * Moves bytes over a connected socket, plain or under TLS, within a deadline the caller gives. The
 * constructor makes the descriptor non-blocking; AcceptTls or ConnectTls may then run once, before
 * the first transfer, and from there reads and writes go through OpenSSL instead of the raw
 * socket. Transfers and handshakes try the operation first and call WaitFor only when it cannot
 * proceed. A failure in them sets m_broken, after which further transfers are refused.
 */
#include "zoa/net/ZOA_NetLink.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Longest single poll. The stop check runs between polls, so a request to stop is noticed after
// about this time even when the deadline is far off.
constexpr int kPollStepMs = 200;

// The next poll's timeout: 1500 ms left gives 200, 150 gives 150. Fractions are cut off, so 0 can
// also mean that less than a millisecond remains.
int MillisecondsLeft(ZOA_NetLink::Clock::time_point deadline) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - ZOA_NetLink::Clock::now()).count();
    if (left <= 0) return 0;
    return left > kPollStepMs ? kPollStepMs : static_cast<int>(left);
}

std::string TlsErrorText() {
    char text[256] = {};
    unsigned long code = ERR_get_error();
    // A peer that simply closes the connection may leave no entry in OpenSSL's queue.
    if (!code) return "connection closed during the TLS handshake";
    ERR_error_string_n(code, text, sizeof text);
    ERR_clear_error();
    return text;
}

// TLS writes go through write(2), which raises SIGPIPE when the peer has gone; a program that
// left the signal at its default would end there, so the first link sets it aside.
void IgnoreBrokenPipes() {
    // The signal's disposition belongs to the whole process, so it is looked at once; a handler
    // the program installed itself is left in place.
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction current {};
        if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
            signal(SIGPIPE, SIG_IGN);
    });
}

} // namespace

// The link takes over fd and closes it in Close. A negative fd gives an object with m_valid 0.
ZOA_NetLink::ZOA_NetLink(int fd, int isUnix) : m_fd(fd), m_isUnix(isUnix) {
    IgnoreBrokenPipes();
    if (m_fd >= 0) {
        // Every wait goes through poll: the socket never blocks a thread on its own.
        int flags = fcntl(m_fd, F_GETFL, 0);
        if (flags >= 0) fcntl(m_fd, F_SETFL, flags | O_NONBLOCK);
    }
    m_valid = m_fd >= 0 ? 1 : 0;
}

ZOA_NetLink::~ZOA_NetLink() {
    Close();
}

// The TLS session goes first, since its closing notice is written through the descriptor. A broken
// link skips that notice: OpenSSL does not allow SSL_shutdown after a fatal error. A second call
// finds nothing left to release.
void ZOA_NetLink::Close() {
    if (m_ssl) {
        if (!m_broken) SSL_shutdown(m_ssl);
        SSL_free(m_ssl);
        m_ssl = nullptr;
    }
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_broken = 1;
}

// Returns 1 when the socket is ready, 15 when the deadline passed, and 0 when stop asked to end,
// the descriptor is gone or poll failed.
int ZOA_NetLink::WaitFor(short events, Clock::time_point deadline, const StopCheck& stop) {
    for (;;) {
        if (m_fd < 0) return 0;
        if (stop && stop()) return 0;
        int step = MillisecondsLeft(deadline);
        // A step of 0 alone is not the end: with 0.4 ms left, poll returns at once and the loop
        // runs until the clock reaches the deadline.
        if (step == 0 && Clock::now() >= deadline) return 15;
        pollfd p{m_fd, events, 0};
        int n = ::poll(&p, 1, step);
        // Errors and hang-ups also count as ready; the read or write that follows finds out which.
        if (n > 0) return 1;
        if (n < 0 && errno != EINTR) return 0;
    }
}

uint32_t ZOA_NetLink::WaitReadable(Clock::time_point deadline, const StopCheck& stop) {
    if (m_broken) return 0;
    // Bytes OpenSSL has already decrypted no longer show on the socket, so poll could wait out the
    // deadline with data at hand.
    if (m_ssl && SSL_pending(m_ssl) > 0) return 1;
    int r = WaitFor(POLLIN, deadline, stop);
    return r == 1 ? 1 : (r == 15 ? 15 : 0);
}

int ZOA_NetLink::Handshake(int accept, Clock::time_point deadline, std::string* why) {
    for (;;) {
        int r = accept ? SSL_accept(m_ssl) : SSL_connect(m_ssl);
        if (r == 1) return 1;
        int e = SSL_get_error(m_ssl, r);
        // Either side of a handshake may need to read or to write next, so the direction comes
        // from OpenSSL each time. Any other error is final.
        short events = e == SSL_ERROR_WANT_READ ? POLLIN : (e == SSL_ERROR_WANT_WRITE ? POLLOUT : 0);
        if (!events) {
            if (why) *why = TlsErrorText();
            m_broken = 1;
            return 0;
        }
        int w = WaitFor(events, deadline, {});
        if (w != 1) {
            if (why) *why = w == 15 ? "TLS handshake timed out" : "connection lost during the TLS handshake";
            // Also keeps Close from calling SSL_shutdown on a session that was never established.
            m_broken = 1;
            return 0;
        }
    }
}

int ZOA_NetLink::AcceptTls(SSL_CTX* ctx, Clock::time_point deadline, std::string* why) {
    // A link carries one TLS session at most; a second call returns 0 and leaves why alone.
    if (!ctx || m_fd < 0 || m_ssl) return 0;
    m_ssl = SSL_new(ctx);
    if (!m_ssl || SSL_set_fd(m_ssl, m_fd) != 1) {
        if (why) *why = TlsErrorText();
        return 0;
    }
    return Handshake(1, deadline, why);
}

int ZOA_NetLink::ConnectTls(SSL_CTX* ctx, const char* host, Clock::time_point deadline, std::string* why) {
    if (!ctx || m_fd < 0 || m_ssl || !host) return 0;
    m_ssl = SSL_new(ctx);
    if (!m_ssl || SSL_set_fd(m_ssl, m_fd) != 1) {
        if (why) *why = TlsErrorText();
        return 0;
    }
    // The certificate must name the host we asked for: an address as an IP entry, else a DNS name.
    in6_addr probe{};
    // Only the outcome of the parse counts; probe is scratch space large enough for either address
    // family.
    int isAddress = inet_pton(AF_INET, host, &probe) == 1 || inet_pton(AF_INET6, host, &probe) == 1;
    X509_VERIFY_PARAM* param = SSL_get0_param(m_ssl);
    if (isAddress) {
        X509_VERIFY_PARAM_set1_ip_asc(param, host);
    } else {
        // Tells the server which name is wanted. It is sent for names only, as the TLS extension
        // does not allow literal addresses.
        SSL_set_tlsext_host_name(m_ssl, host);
        X509_VERIFY_PARAM_set1_host(param, host, 0);
    }
    if (!Handshake(0, deadline, why)) {
        // The host check set above runs inside the handshake, so its verdict is available here.
        // After a timeout the result can still be X509_V_OK, and then Handshake's own text stays
        // in why.
        long verify = SSL_get_verify_result(m_ssl);
        if (verify != X509_V_OK && why)
            *why = std::string("server certificate refused: ") + X509_verify_cert_error_string(verify);
        return 0;
    }
    return 1;
}

// All or nothing: a timeout, a stop or an error midway breaks the link, because the bytes already
// taken cannot be put back and the next read would start inside a frame. WaitReadable, in
// contrast, may time out without harm. A size of 0 succeeds without touching the link.
int ZOA_NetLink::ReadFully(void* data, size_t size, Clock::time_point deadline, const StopCheck& stop) {
    auto* p = static_cast<uint8_t*>(data);
    while (size > 0) {
        if (m_broken || m_fd < 0) return 0;
        ssize_t got;
        short want = POLLIN;
        if (m_ssl) {
            size_t n = 0;
            int r = SSL_read_ex(m_ssl, p, size, &n);
            if (r == 1) {
                got = static_cast<ssize_t>(n);
            } else {
                int e = SSL_get_error(m_ssl, r);
                if (e == SSL_ERROR_WANT_READ) {
                    got = -1;
                } else if (e == SSL_ERROR_WANT_WRITE) {
                    // A TLS read may first have to send protocol data of its own; waiting for
                    // input would then stall.
                    got = -1;
                    want = POLLOUT;
                } else {
                    ERR_clear_error();
                    m_broken = 1;
                    return 0;
                }
            }
        } else {
            got = ::recv(m_fd, p, size, 0);
            // As size is above 0 here, a result of 0 means the peer has closed its side.
            if (got == 0) {
                m_broken = 1;
                return 0;
            }
            if (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                m_broken = 1;
                return 0;
            }
        }
        // With 10 bytes wanted and 4 received, p moves on by 4 and the next pass asks for 6 before
        // any wait.
        if (got > 0) {
            p += got;
            size -= static_cast<size_t>(got);
            continue;
        }
        if (WaitFor(want, deadline, stop) != 1) {
            m_broken = 1;
            return 0;
        }
    }
    return 1;
}

// Takes no stop check, so only the deadline or an error ends a write early.
int ZOA_NetLink::WriteFully(const void* data, size_t size, Clock::time_point deadline) {
    auto* p = static_cast<const uint8_t*>(data);
    while (size > 0) {
        if (m_broken || m_fd < 0) return 0;
        ssize_t put;
        short want = POLLOUT;
        if (m_ssl) {
            size_t n = 0;
            // After a "want" result OpenSSL expects the same write again; p and size change only
            // once bytes were taken.
            int r = SSL_write_ex(m_ssl, p, size, &n);
            if (r == 1) {
                put = static_cast<ssize_t>(n);
            } else {
                int e = SSL_get_error(m_ssl, r);
                if (e == SSL_ERROR_WANT_WRITE) {
                    put = -1;
                } else if (e == SSL_ERROR_WANT_READ) {
                    put = -1;
                    want = POLLIN;
                } else {
                    ERR_clear_error();
                    m_broken = 1;
                    return 0;
                }
            }
        } else {
            // The flag turns a vanished peer into an EPIPE error for this call, whatever the
            // program does with SIGPIPE.
            put = ::send(m_fd, p, size, MSG_NOSIGNAL);
            if (put < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                m_broken = 1;
                return 0;
            }
        }
        if (put > 0) {
            p += put;
            size -= static_cast<size_t>(put);
            continue;
        }
        if (WaitFor(want, deadline, {}) != 1) {
            m_broken = 1;
            return 0;
        }
    }
    return 1;
}

// The user id comes from the kernel's record of the Unix-socket peer, not from anything the peer
// sends. TCP links have no such record and get 0.
int ZOA_NetLink::GetPeerUid(uint32_t* uid) const {
    if (!m_isUnix || m_fd < 0 || !uid) return 0;
    ucred cred{};
    socklen_t length = sizeof cred;
    if (getsockopt(m_fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0) return 0;
    *uid = cred.uid;
    return 1;
}
