/*
 * Holds the client side of a protocol connection. Connect opens a Unix or TCP socket, adds TLS for
 * TCP, takes the server's greeting and answers it; messages and file transfers then use that one
 * link, so a call has to finish its exchange before the next begins. Replies are taken in the
 * order they arrive, with no check of which request they belong to, so methods that lose their
 * place in the stream drop the link through Disconnect. After that IsConnected gives 0 and a new
 * Connect is needed.
 */
#include "zoa/net/ZOA_NetTransport.h"

#include "zoa/files/TempBeside.h"
#include "zoa/net/NetFrame.h"
#include "zoa/net/NetTls.h"
#include "zoa/net/ZOA_NetLink.h"
#include "zoa/net/ZOA_NetMessage.h"

#include <openssl/ssl.h>

#include <arpa/inet.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using Clock = ZOA_NetLink::Clock;

// Time this program started, as the client's first connection value.
uint64_t ClientStartTime() {
    static const uint64_t start = norv::FileTimeNow();
    return start;
}

int ConnectUnix(const char* path, uint32_t* error) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (std::strlen(path) >= sizeof address.sun_path) {
        *error = ENAMETOOLONG;
        return -1;
    }
    std::strcpy(address.sun_path, path);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        *error = errno;
        if (fd >= 0) ::close(fd);
        return -1;
    }
    return fd;
}

// Binds a socket to a local address of its family before it connects; false when it cannot.
bool BindSource(int fd, int family, const std::string& source) {
    // Without a source the system chooses the address. The port stays 0, so it chooses the port in
    // either case.
    if (source.empty()) return true;
    sockaddr_storage local{};
    socklen_t length = 0;
    if (family == AF_INET) {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&local);
        if (inet_pton(AF_INET, source.c_str(), &v4->sin_addr) != 1) return false;
        v4->sin_family = AF_INET;
        length = sizeof *v4;
    } else if (family == AF_INET6) {
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&local);
        if (inet_pton(AF_INET6, source.c_str(), &v6->sin6_addr) != 1) return false;
        v6->sin6_family = AF_INET6;
        length = sizeof *v6;
    } else {
        return false;
    }
    return ::bind(fd, reinterpret_cast<sockaddr*>(&local), length) == 0;
}

int ConnectTcp(const char* host, uint16_t port, uint32_t timeout, const std::string& source,
               uint32_t* error) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_family = AF_UNSPEC;
    addrinfo* found = nullptr;
    std::string service = std::to_string(port);
    if (getaddrinfo(host, service.c_str(), &hints, &found) != 0 || !found) {
        *error = EHOSTUNREACH;
        return -1;
    }
    int fd = -1;
    *error = ECONNREFUSED;
    // Tries the addresses in the resolver's order until one connects. The time-out applies to each
    // attempt: with 5000 and three silent addresses the loop takes about 15 s. If all fail, error
    // holds the last recorded cause.
    for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
        if (fd < 0) continue;
        if (!BindSource(fd, a->ai_family, source)) {
            *error = errno ? static_cast<uint32_t>(errno) : EADDRNOTAVAIL;
            ::close(fd);
            fd = -1;
            continue;
        }
        int r = ::connect(fd, a->ai_addr, a->ai_addrlen);
        if (r != 0 && errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            // Stays ETIMEDOUT unless poll reports the socket. Waking up alone proves nothing,
            // since a refused connect wakes poll too; SO_ERROR tells which it was.
            int soError = ETIMEDOUT;
            if (::poll(&p, 1, static_cast<int>(timeout)) == 1) {
                socklen_t length = sizeof soError;
                getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &length);
            }
            r = soError == 0 ? 0 : -1;
            errno = soError;
        }
        if (r != 0) {
            *error = errno;
            ::close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(found);
    return fd;
}

} // namespace

ZOA_NetTransport::~ZOA_NetTransport() {
    ZOA_Destroy(m_link);
}

int ZOA_NetTransport::IsConnected() const {
    return m_link && !m_link->IsBroken() ? 1 : 0;
}

void ZOA_NetTransport::Disconnect() {
    ZOA_Destroy(m_link);
    m_link = nullptr;
}

int ZOA_NetTransport::Connect(const char* host, uint16_t port, uint32_t timeout, uint32_t* error) {
    uint32_t code = 0;
    // Each failure below passes through here, so no half-made connection is left behind in m_link.
    auto fail = [&](uint32_t why, std::string text) {
        Disconnect();
        m_lastError = std::move(text);
        if (error) *error = why;
        return 0;
    };
    Disconnect();
    if (!host || !*host) return fail(EINVAL, "no host");
    // unix:/run/a.sock and /run/a.sock both mean the socket /run/a.sock; other text is a TCP host.
    const char* unixPath = std::strncmp(host, "unix:", 5) == 0 ? host + 5 : (host[0] == '/' ? host : nullptr);
    int fd =
        unixPath ? ConnectUnix(unixPath, &code) : ConnectTcp(host, port, timeout, m_sourceAddress, &code);
    if (fd < 0) return fail(code, std::strerror(static_cast<int>(code)));
    m_link = new ZOA_NetLink(fd, unixPath ? 1 : 0);
    // One deadline for TLS and greeting together, counted from the connected socket: a timeout of
    // 3000 still gives 15 s, 40000 gives 40 s.
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout > 15000 ? timeout : 15000);
    if (!unixPath) {
        const char* pinned =
            !m_trustedCert.empty() ? m_trustedCert.c_str() : std::getenv("NORVALE_SERVER_CERT");
        std::string why;
        SSL_CTX* ctx = norv::MakeClientTlsContext(pinned, &why);
        if (!ctx) return fail(ZOA_ERR_CONFIG_CRYPTO, why);
        int ok = m_link->ConnectTls(ctx, host, deadline, &why);
        // An SSL object holds its own reference to the context, so this one can be given up
        // whatever the handshake gave.
        SSL_CTX_free(ctx);
        if (!ok) return fail(ECONNABORTED, why);
    }
    uint8_t kind = 0;
    std::vector<uint8_t> body;
    std::string why;
    norv::ServerHello hello;
    if (norv::ReceiveFrame(*m_link, 4096, deadline, {}, &kind, body, &why) != 1 ||
        kind != norv::kFrameHello || !norv::DecodeServerHello(body, hello) ||
        hello.version != norv::kProtocolVersion)
        return fail(EPROTO, why.empty() ? "the server's greeting is not understood" : why);
    m_serverLoginMode = hello.loginMode;
    m_serverStartTime = hello.serverStartTime;
    m_serverConnectTime = hello.serverConnectTime;
    m_serverVersion = hello.serverVersion;
    norv::ClientHello answer;
    answer.clientStartTime = m_clientStartTime = ClientStartTime();
    answer.clientConnectTime = m_clientConnectTime = norv::FileTimeNow();
    norv::EncodeClientHello(answer, body);
    if (!norv::SendFrame(*m_link, norv::kFrameHello, body, deadline)) return fail(EPIPE, "connection lost");
    // Connected means greeted, not logged in: the server's login deadline is still running and its
    // small frame limit holds until it marks the session.
    m_lastError.clear();
    if (error) *error = 0;
    return 1;
}

int ZOA_NetTransport::SendMessage(uint32_t, ZOA_NetMessage* message, uint32_t* status) {
    if (!message || !IsConnected()) {
        if (status) *status = ENOTCONN;
        return 0;
    }
    std::vector<uint8_t> body;
    norv::EncodeMessage(*message, body);
    if (!norv::SendFrame(*m_link, norv::kFrameMessage, body,
                         Clock::now() + std::chrono::milliseconds(norv::kFrameBodyTimeoutMs))) {
        if (status) *status = EPIPE;
        return 0;
    }
    if (status) *status = 0;
    return 1;
}

int ZOA_NetTransport::WaitForMessage(uint32_t timeout, ZOA_NetMessage* message, uint32_t* status) {
    if (!message || !IsConnected()) {
        if (status) *status = ENOTCONN;
        return 0;
    }
    uint8_t kind = 0;
    std::vector<uint8_t> body;
    std::string why;
    uint32_t r = norv::ReceiveFrame(*m_link, m_frameLimit, Clock::now() + std::chrono::milliseconds(timeout),
                                    {}, &kind, body, &why);
    // A time-out also drops the link. Otherwise a late reply would be read as the answer to the
    // next request.
    if (r != 1 || kind != norv::kFrameMessage || !norv::DecodeMessage(body, *message)) {
        m_lastError = r == 1 ? "malformed message" : why;
        if (status) *status = r == 15 ? ZOA_WAIT_TIMEOUT : EPROTO;
        Disconnect();
        return 0;
    }
    if (status) *status = 0;
    return 1;
}

int ZOA_NetTransport::DownloadFile(const char* remoteName, const char* localPath, int overwrite,
                                   uint32_t* error, void*) {
    auto fail = [&](uint32_t code) {
        if (error) *error = code;
        return 0;
    };
    if (!remoteName || !localPath || !IsConnected()) return fail(ENOTCONN);
    if (!overwrite && access(localPath, F_OK) == 0) return fail(EEXIST);
    std::vector<uint8_t> body(remoteName, remoteName + std::strlen(remoteName));
    // Counted anew for each frame, so a stalled peer is cut off while a long transfer may take as
    // long as it needs.
    auto deadline = [] { return Clock::now() + std::chrono::milliseconds(60000); };
    if (!norv::SendFrame(*m_link, norv::kFrameFileRequest, body, deadline())) return fail(EPIPE);
    // The copy grows under a fresh hidden name beside the target and takes its place only whole.
    std::string partial;
    int fd = -1;
    // O_EXCL makes sure the file is new. A name already taken is replaced by another, for up to 8
    // attempts; a different error ends them at once.
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        partial = norv::TempPathBeside(localPath);
        fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) break;
    }
    uint32_t code = fd < 0 ? static_cast<uint32_t>(errno) : 0;
    uint64_t received = 0;
    // Runs on to the end frame even when the local file could not be opened or written, because
    // frames left unread would be taken for the next reply.
    for (;;) {
        uint8_t kind = 0;
        std::string why;
        if (norv::ReceiveFrame(*m_link, norv::kFileChunkSize + 16, deadline(), {}, &kind, body, &why) != 1) {
            code = EPROTO;
            Disconnect();
            break;
        }
        if (kind == norv::kFrameFileChunk) {
            if (fd >= 0 && !code &&
                ::write(fd, body.data(), body.size()) != static_cast<ssize_t>(body.size()))
                code = EIO;
            received += body.size();
            continue;
        }
        uint32_t status = 0;
        uint64_t size = 0;
        if (kind != norv::kFrameFileEnd || !norv::DecodeFileEnd(body, &status, &size)) {
            code = EPROTO;
            Disconnect();
            break;
        }
        // An earlier local error wins, then the server's status, then the totals: 300 announced
        // and 260 received gives EIO.
        if (!code) code = status ? status : (size == received ? 0 : EIO);
        break;
    }
    if (fd < 0) return fail(code ? code : EIO);
    // Closed before the commit, since a write error may show up only at close and must keep the
    // file from taking the target's place.
    if (::close(fd) != 0 && !code) code = EIO;
    if (!code) code = static_cast<uint32_t>(norv::CommitTempBeside(partial, localPath, overwrite != 0));
    if (code) {
        ::unlink(partial.c_str());
        return fail(code);
    }
    if (error) *error = 0;
    return 1;
}

// Counterpart of ReceiveFile: announces the size, waits for the go-ahead, sends chunks and an end
// mark, then waits for the outcome. A 1 means that the server reported the file as stored.
int ZOA_NetTransport::UploadFile(const char* localPath, const char* remoteName, int, uint32_t* error, void*) {
    auto fail = [&](uint32_t code) {
        if (error) *error = code;
        return 0;
    };
    if (!localPath || !remoteName || !IsConnected()) return fail(ENOTCONN);
    int fd = ::open(localPath, O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0) return fail(static_cast<uint32_t>(errno));
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(EINVAL);
    }
    // Closes the file on each return from here on; the checks above deal with the descriptor
    // themselves.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    auto deadline = [] { return Clock::now() + std::chrono::milliseconds(60000); };
    // Both answers are end frames. Anything else means the two sides are out of step, so the link
    // is dropped.
    auto answer = [&](uint32_t* status, uint64_t* count) {
        uint8_t kind = 0;
        std::vector<uint8_t> body;
        std::string why;
        if (norv::ReceiveFrame(*m_link, 64, deadline(), {}, &kind, body, &why) == 1 &&
            kind == norv::kFrameFileEnd && norv::DecodeFileEnd(body, status, count))
            return 1;
        Disconnect();
        return 0;
    };
    std::vector<uint8_t> body;
    norv::EncodeUploadRequest(size, remoteName, body);
    uint32_t status = 0;
    uint64_t count = 0;
    if (!norv::SendFrame(*m_link, norv::kFrameFileUpload, body, deadline())) return fail(EPIPE);
    if (!answer(&status, &count)) return fail(EPROTO);
    // Refused before a chunk was sent, so the link stays usable for the next request.
    if (status) return fail(status);
    // Exactly the announced bytes: a file that changes meanwhile breaks the transfer off.
    std::vector<uint8_t> chunk(norv::kFileChunkSize);
    uint64_t sent = 0;
    while (sent < size) {
        // Never reads past the announced size, so bytes added meanwhile stay out. If the file
        // shrinks from 1000 to 600, read gives 0 and the loop ends with sent at 600.
        ssize_t n =
            ::read(fd, chunk.data(), static_cast<size_t>(std::min<uint64_t>(chunk.size(), size - sent)));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        body.assign(chunk.begin(), chunk.begin() + n);
        if (!norv::SendFrame(*m_link, norv::kFrameFileChunk, body, deadline())) {
            Disconnect();
            return fail(EPIPE);
        }
        sent += static_cast<uint64_t>(n);
    }
    // Sent even after a short read: the status tells the server that the upload is incomplete, and
    // its answer keeps the link in step.
    if (!norv::SendFileEnd(*m_link, sent == size ? 0 : EIO, sent, deadline())) {
        Disconnect();
        return fail(EPIPE);
    }
    if (!answer(&status, &count)) return fail(EPROTO);
    if (status || sent != size) return fail(status ? status : EIO);
    if (error) *error = 0;
    return 1;
}
