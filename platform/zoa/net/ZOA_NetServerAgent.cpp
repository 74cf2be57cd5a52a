/*
 * Serves one client connection on its own thread: waits to be started, does TLS and the greeting,
 * then answers frames until the session ends. Message frames go to the server's DoCommand, while
 * file frames go to SendFile or ReceiveFile, which take over the link until their transfer is
 * finished. The three share the link held by the transport and run one after another on that
 * thread. The login, stop and close states may change meanwhile, and the loop looks at them
 * between frames. SetServer has to come before Start.
 */
#include "zoa/net/ZOA_NetServerAgent.h"

#include "zoa/core/ZOA_Report.h"
#include "zoa/net/NetFrame.h"
#include "zoa/net/ZOA_NetLink.h"
#include "zoa/net/ZOA_NetMessage.h"
#include "zoa/net/ZOA_NetTransport.h"
#include "zoa/net/ZOA_VirtualCmdServer.h"
#include "zoa/threads/ZOA_VirtualEvent.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

ZOA_NetServerAgent::ZOA_NetServerAgent(uint32_t id, ZOA_NetTransport* transport)
    : m_id(id), m_transport(transport) {
    m_wakeEvent = ZOA_CreateEvent(1, 0);
    if (!m_wakeEvent) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_NetServerAgent::ZOA_NetServerAgent: Cannot create ZOA_VirtualEvent");
        m_valid = 0;
    }
}

ZOA_NetServerAgent::~ZOA_NetServerAgent() {
    Unlock("ZOA_NetServerAgent::~ZOA_NetServerAgent");
    ZOA_Destroy(m_wakeEvent);
    ZOA_Destroy(m_transport);
}

int ZOA_NetServerAgent::Admit() {
    return m_server ? m_server->AdmitSession(this) : 0;
}

int ZOA_NetServerAgent::Start() {
    return m_wakeEvent ? m_wakeEvent->Set() : 0;
}

uint32_t ZOA_NetServerAgent::WaitForStart(uint32_t timeout) {
    if (!m_wakeEvent) return 0;
    // A stop must not wait for a start that never comes.
    return WaitOrStop(m_wakeEvent, timeout);
}

namespace {

using Clock = ZOA_NetLink::Clock;

// Time this program started, as the server's first connection value.
uint64_t ServerStartTime() {
    static const uint64_t start = norv::FileTimeNow();
    return start;
}

} // namespace

uint32_t ZOA_NetServerAgent::ThreadFunc() {
    // Declared first, so it is destroyed last: m_ended turns 1 on every return path, after the
    // other locals are gone. Setting it earlier would let the agent be reaped while this method
    // still uses it.
    struct EndMark {
        std::atomic<int>& ended;
        ~EndMark() { ended = 1; }
    } endMark{m_ended};
    // Fixes the start time when the first agent thread runs, not when the first client is greeted.
    ServerStartTime();
    if (WaitForStart(ZOA_INFINITE) != 1 || !m_server || !m_transport || !m_transport->GetLink()) return 0;
    ZOA_NetLink& link = *m_transport->GetLink();
    const norv::NetListenOptions& options = m_server->GetListenOptions();
    auto stop = [this] { return IsStopRequested(0); };
    // One deadline from the accept to the login: a peer that dawdles at any step holds its place
    // in the small room of connections that have not logged in for no longer than this.
    const auto loginDeadline = Clock::now() + std::chrono::milliseconds(options.loginTimeoutMs);
    const auto greetingDeadline = loginDeadline;
    std::string why;
    if (!link.IsUnix() && !link.AcceptTls(m_server->GetTlsContext(), greetingDeadline, &why)) {
        m_server->ReportDropped(ZOA_LEVEL_DIAGNOSTIC,
                                "ZOA_NetServerAgent::ThreadFunc: TLS refused for %s (%s)",
                                m_peerAddress.c_str(), why.c_str());
        link.Close();
        return 0;
    }
    norv::ServerHello hello;
    hello.loginMode = m_server->GetAgentLoginMode(this);
    hello.serverStartTime = ServerStartTime();
    hello.serverConnectTime = norv::FileTimeNow();
    hello.serverVersion = m_server->GetServerVersion();
    std::vector<uint8_t> body;
    norv::EncodeServerHello(hello, body);
    uint8_t kind = 0;
    norv::ClientHello answer;
    if (!norv::SendFrame(link, norv::kFrameHello, body, greetingDeadline) ||
        norv::ReceiveFrame(link, 4096, greetingDeadline, stop, &kind, body, &why) != 1 ||
        kind != norv::kFrameHello || !norv::DecodeClientHello(body, answer)) {
        m_server->ReportDropped(ZOA_LEVEL_DIAGNOSTIC, "ZOA_NetServerAgent::ThreadFunc: no greeting from %s",
                                m_peerAddress.c_str());
        link.Close();
        return 0;
    }
    m_transport->SetServerLoginMode(hello.loginMode);
    m_transport->SetServerStartTime(hello.serverStartTime);
    m_transport->SetServerConnectTime(hello.serverConnectTime);
    m_transport->SetClientStartTime(answer.clientStartTime);
    m_transport->SetClientConnectTime(answer.clientConnectTime);

    // From here every exit is a break out of the loop, which keeps ConnectEvent and
    // DisconnectEvent in pairs.
    m_server->ConnectEvent(this);
    ZOA_NetMessage request;
    ZOA_NetMessage reply;
    auto lastRequest = Clock::now();
    while (!IsStopRequested(0) && !m_closeRequested) {
        // Read once so that limit and deadline of a round agree. A login made by DoCommand takes
        // effect in the next round.
        int authenticated = m_authenticated.load();
        uint32_t limit = authenticated ? options.frameLimit : norv::kFrameLimitBeforeLogin;
        // After login the wait is cut into slices of one second, so that a close request or the
        // idle limit is noticed while the client is silent. Before login the fixed deadline stays,
        // and no frame extends it.
        auto deadline = authenticated ? Clock::now() + std::chrono::seconds(1) : loginDeadline;
        uint32_t r = norv::ReceiveFrame(link, limit, deadline, stop, &kind, body, &why);
        if (r == 15 && authenticated) {
            // 0 switches the idle limit off. With 90000 the session ends at the first slice that
            // runs out 90 s or more after the last activity, and the report says 90.
            if (options.idleTimeoutMs &&
                Clock::now() - lastRequest >= std::chrono::milliseconds(options.idleTimeoutMs)) {
                ZOA_REPORT(ZOA_LEVEL_NOTICE,
                           "ZOA_NetServerAgent::ThreadFunc: session %u of %s ended after %u s idle", m_id,
                           m_peerAddress.c_str(), options.idleTimeoutMs / 1000);
                break;
            }
            continue;
        }
        lastRequest = Clock::now();
        // Before login a file frame skips both branches and fails the kind test below, which drops
        // the connection.
        if (r == 1 && kind == norv::kFrameFileRequest && authenticated) {
            if (!SendFile(std::string(body.begin(), body.end()))) break;
            lastRequest = Clock::now();
            continue;
        }
        if (r == 1 && kind == norv::kFrameFileUpload && authenticated) {
            if (!ReceiveFile(body)) break;
            lastRequest = Clock::now();
            continue;
        }
        if (r != 1 || kind != norv::kFrameMessage || !norv::DecodeMessage(body, request)) {
            if (r != 0 || why != "connection closed")
                m_server->ReportDropped(
                    ZOA_LEVEL_DIAGNOSTIC, "ZOA_NetServerAgent::ThreadFunc: connection %u of %s dropped (%s)",
                    m_id, m_peerAddress.c_str(),
                    r == 15 ? "no login in time" : (r == 1 ? "malformed message" : why.c_str()));
            break;
        }
        // The reply starts as an error, so a command that leaves it untouched cannot look like a
        // success.
        reply.Init("ERR");
        m_server->DoCommand(this, &request, &reply);
        request.Init("");
        norv::EncodeMessage(reply, body);
        reply.Init("");
        if (!norv::SendFrame(link, norv::kFrameMessage, body,
                             Clock::now() + std::chrono::milliseconds(norv::kFrameBodyTimeoutMs)))
            break;
        // A long operation is no idleness.
        lastRequest = Clock::now();
    }
    link.Close();
    m_server->DisconnectEvent(this);
    return 0;
}

// A refusal or a local file error is told to the client in an end frame and still returns 1 if
// that frame goes out, so the session goes on. Chunks come first, then the end frame with status
// and total.
int ZOA_NetServerAgent::SendFile(const std::string& remoteName) {
    ZOA_NetLink& link = *m_transport->GetLink();
    auto deadline = [] { return Clock::now() + std::chrono::milliseconds(norv::kFrameBodyTimeoutMs); };
    auto end = [&](uint32_t status, uint64_t size) {
        std::vector<uint8_t> body;
        // Low byte first: 4 bytes of status, then 8 of size. A size of 258 goes out as 2, 1 and
        // six zeros.
        for (int i = 0; i < 4; ++i)
            body.push_back(static_cast<uint8_t>(status >> (8 * i)));
        for (int i = 0; i < 8; ++i)
            body.push_back(static_cast<uint8_t>(size >> (8 * i)));
        return norv::SendFrame(link, norv::kFrameFileEnd, body, deadline());
    };
    std::string path;
    // c_str() ends at the first zero byte, so a name holding one would be checked as a shorter
    // name than the client sent.
    if (remoteName.find('\0') != std::string::npos ||
        !m_server->OpenDownload(this, remoteName.c_str(), &path)) {
        ZOA_REPORT(ZOA_LEVEL_WARNING, "ZOA_NetServerAgent::SendFile: download of %s refused",
                   remoteName.c_str());
        return end(EACCES, 0);
    }
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0) ::close(fd);
        return end(ENOENT, 0);
    }
    std::vector<uint8_t> chunk(norv::kFileChunkSize);
    uint64_t sent = 0;
    for (;;) {
        ssize_t n = ::read(fd, chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            return end(n == 0 ? 0 : EIO, sent);
        }
        std::vector<uint8_t> body(chunk.begin(), chunk.begin() + n);
        if (!norv::SendFrame(link, norv::kFrameFileChunk, body, deadline())) {
            ::close(fd);
            return 0;
        }
        sent += static_cast<uint64_t>(n);
    }
}

// An end frame with status 0 gives the go-ahead, a second one reports the outcome. Once OpenUpload
// has delivered fd, each way out calls FinishUpload exactly once, with 1 only for a complete file.
int ZOA_NetServerAgent::ReceiveFile(const std::vector<uint8_t>& request) {
    ZOA_NetLink& link = *m_transport->GetLink();
    auto deadline = [] { return Clock::now() + std::chrono::milliseconds(norv::kFrameBodyTimeoutMs); };
    uint64_t size = 0;
    std::string remoteName;
    int fd = -1;
    if (!norv::DecodeUploadRequest(request, &size, &remoteName) ||
        !m_server->OpenUpload(this, remoteName.c_str(), size, &fd)) {
        ZOA_REPORT(ZOA_LEVEL_WARNING, "ZOA_NetServerAgent::ReceiveFile: upload of %s refused",
                   remoteName.c_str());
        return norv::SendFileEnd(link, EACCES, 0, deadline());
    }
    if (!norv::SendFileEnd(link, 0, 0, deadline())) {
        m_server->FinishUpload(this, remoteName.c_str(), fd, 0);
        return 0;
    }
    // The client sends exactly the announced bytes in chunks, then its end mark.
    uint64_t received = 0;
    // A failed write is remembered rather than ending the loop: the remaining chunks are read and
    // dropped, so the link stays in step and the client gets the error at the end.
    uint32_t writeError = 0;
    std::vector<uint8_t> body;
    std::string why;
    auto stop = [this] { return IsStopRequested(0); };
    for (;;) {
        uint8_t kind = 0;
        if (norv::ReceiveFrame(link, norv::kFileChunkSize + 16, deadline(), stop, &kind, body, &why) != 1)
            break;
        if (kind == norv::kFrameFileChunk) {
            // received never exceeds size, so the subtraction cannot wrap. With 100 announced and
            // 90 received, 10 more bytes pass and 11 break the transfer off.
            if (body.size() > size - received) break;
            received += body.size();
            const uint8_t* p = body.data();
            size_t left = body.size();
            while (left && !writeError) {
                ssize_t n = ::write(fd, p, left);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0)
                    writeError = n < 0 ? static_cast<uint32_t>(errno) : EIO;
                else {
                    p += n;
                    left -= static_cast<size_t>(n);
                }
            }
            continue;
        }
        uint32_t status = 0;
        uint64_t total = 0;
        if (kind != norv::kFrameFileEnd || !norv::DecodeFileEnd(body, &status, &total)) break;
        int complete = status == 0 && !writeError && total == size && received == size;
        int stored = m_server->FinishUpload(this, remoteName.c_str(), fd, complete);
        // In order of preference: the local write error, then the client's own status, then EIO
        // for a wrong total or a failed store.
        uint32_t answer = stored ? 0 : (writeError ? writeError : (status ? status : EIO));
        return norv::SendFileEnd(link, answer, received, deadline());
    }
    // No end frame is sent here; chunks may still be under way, so the connection cannot go back
    // to requests.
    m_server->FinishUpload(this, remoteName.c_str(), fd, 0);
    ZOA_REPORT(ZOA_LEVEL_WARNING, "ZOA_NetServerAgent::ReceiveFile: upload of %s broken off",
               remoteName.c_str());
    return 0;
}
