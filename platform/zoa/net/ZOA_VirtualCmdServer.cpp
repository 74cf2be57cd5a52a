/*
 * Accepts TLS-bound TCP and local Unix connections on a single thread and decides for each one
 * whether it starts at once, waits or is closed. That thread polls the listeners, passes a new
 * descriptor through the room check to an agent or the waiting queue, then reaps ended agents and
 * fills freed places from the queue. The agents list is shared with other threads under
 * m_agentsLock and the drop counters under m_dropLock, while the waiting queue has no lock because
 * the accepting thread alone uses it while it runs. Listen options must be set before Lock, which
 * binds the sockets before the thread starts.
 */
#include "zoa/net/ZOA_VirtualCmdServer.h"

#include "zoa/core/ZOA_Report.h"
#include "zoa/net/NetTls.h"
#include "zoa/net/ZOA_NetLink.h"
#include "zoa/net/ZOA_NetServerAgent.h"
#include "zoa/net/ZOA_NetTransport.h"
#include "zoa/text/ZOA_Text.h"

#include <algorithm>
#include <cstdarg>
#include <map>

#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

ZOA_VirtualCmdServer::ZOA_VirtualCmdServer(const char* version, uint16_t port, uint32_t* error)
    : m_port(port) {
    if (error) *error = 0;
    m_options.port = port;
    norv::CopyText(m_serverVersion, sizeof m_serverVersion, version ? version : "");
    // gethostname gets one byte less than the zeroed buffer, so the last byte stays zero even if a
    // long name is cut without a terminator. When the call fails the host name stays empty.
    char host[ZOA_MAX_NAME] = {};
    if (gethostname(host, sizeof host - 1) == 0)
        norv::CopyText(m_serverHostName, sizeof m_serverHostName, host);
    // The thread base sets the valid flag.
}

// The order matters: the accepting thread ends first, so no new agent can appear after StopAll and
// the waiting queue can be emptied here without a lock. The TLS context goes last, because agents
// can reach it through GetTlsContext until they are destroyed.
ZOA_VirtualCmdServer::~ZOA_VirtualCmdServer() {
    Unlock("ZOA_VirtualCmdServer::~ZOA_VirtualCmdServer");
    StopAll();
    for (const Parked& p : m_parked)
        ::close(p.fd);
    m_parked.clear();
    FlushDropped(true);
    CloseListeners();
    if (m_tls) SSL_CTX_free(m_tls);
}

// The accepting thread reads m_options without a lock, so replacing them while it runs would be a
// data race.
void ZOA_VirtualCmdServer::SetListenOptions(const norv::NetListenOptions& options) {
    m_options = options;
    m_port = options.port;
}

uint32_t ZOA_VirtualCmdServer::GetAgentLoginMode(ZOA_NetServerAgent* agent) {
    ZOA_NetTransport* transport = agent ? agent->GetTransport() : nullptr;
    // A negative unixLoginMode means that the options set none; 0 is a valid mode of its own.
    // Every pointer on the way to the link is checked, so an agent without a connection gets the
    // server's mode.
    if (m_options.unixLoginMode >= 0 && transport && transport->GetLink() && transport->GetLink()->IsUnix())
        return static_cast<uint32_t>(m_options.unixLoginMode);
    return GetServerLoginMode();
}

uint32_t ZOA_VirtualCmdServer::GetAgentCount() {
    std::lock_guard<std::mutex> lock(m_agentsLock);
    // Ended agents count too until the accepting thread reaps them.
    return m_agents.Count();
}

int ZOA_VirtualCmdServer::AddAgent(ZOA_NetServerAgent* agent) {
    if (!agent) return 0;
    std::lock_guard<std::mutex> lock(m_agentsLock);
    return m_agents.AddItemToTail(agent, agent->GetId());
}

int ZOA_VirtualCmdServer::StopAll() {
    ZOA_List<ZOA_NetServerAgent*> stopping;
    {
        // Taken out under the lock, stopped outside it: an agent's thread may call back in.
        std::lock_guard<std::mutex> lock(m_agentsLock);
        ZOA_NetServerAgent* agent = nullptr;
        // An agent leaves m_agents only after it was added to the second list. If that add fails
        // the loop ends and the agent is still listed, not lost.
        while (m_agents.GetHeadItem(&agent) && stopping.AddItemToTail(agent))
            m_agents.DeleteHeadItem();
    }
    ZOA_NetServerAgent* agent = nullptr;
    while (stopping.GetHeadItem(&agent)) {
        stopping.DeleteHeadItem();
        agent->Unlock("ZOA_VirtualCmdServer::StopAll");
        ZOA_Destroy(agent);
    }
    return 1;
}

void ZOA_VirtualCmdServer::ReapEndedAgents() {
    ZOA_List<ZOA_NetServerAgent*> ended;
    {
        std::lock_guard<std::mutex> lock(m_agentsLock);
        // Each agent is taken from the head and the living ones are put back in the same order
        // under their own ids. With agents 1, 2 and 3 where 2 has ended, keep holds 1 and 3, and
        // m_agents ends as 1, 3.
        ZOA_List<ZOA_NetServerAgent*> keep;
        ZOA_NetServerAgent* agent = nullptr;
        while (m_agents.GetHeadItem(&agent)) {
            m_agents.DeleteHeadItem();
            if (agent->HasEnded())
                ended.AddItemToTail(agent);
            else
                keep.AddItemToTail(agent, agent->GetId());
        }
        while (keep.GetHeadItem(&agent)) {
            keep.DeleteHeadItem();
            m_agents.AddItemToTail(agent, agent->GetId());
        }
    }
    // The ended agents are destroyed after the lock is released, so an agent's thread that still
    // needs m_agentsLock cannot block against the Unlock that waits for it.
    ZOA_NetServerAgent* agent = nullptr;
    while (ended.GetHeadItem(&agent)) {
        ended.DeleteHeadItem();
        agent->Unlock("ZOA_VirtualCmdServer::ReapEndedAgents");
        ZOA_Destroy(agent);
    }
}

// Closing a Unix socket does not remove its file, so the path is unlinked as well. Setting both
// descriptors to -1 makes a second call harmless and lets Bind start anew.
void ZOA_VirtualCmdServer::CloseListeners() {
    if (m_tcpFd >= 0) ::close(m_tcpFd);
    if (m_unixFd >= 0) {
        ::close(m_unixFd);
        ::unlink(m_options.unixPath.c_str());
    }
    m_tcpFd = m_unixFd = -1;
}

int ZOA_VirtualCmdServer::Bind(uint32_t* error) {
    // The error code comes in by value, so an errno passed here is saved before the report and the
    // closing calls can change it. A failure on the second listener also closes the first.
    auto fail = [&](uint32_t code, const char* what) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_VirtualCmdServer::Bind: %s (ERR:%u)", what, code);
        CloseListeners();
        if (error) *error = code;
        return 0;
    };
    // Sockets that are already bound are kept, so calling Lock again does not try to bind the same
    // port twice.
    if (m_tcpFd >= 0 || m_unixFd >= 0) return 1;
    if (!m_options.address.empty()) {
        std::string why;
        // The certificate and key are loaded before the socket is made, so a bad file fails
        // without ever opening the port.
        m_tls = norv::MakeServerTlsContext(m_options.certFile.c_str(), m_options.keyFile.c_str(), &why);
        if (!m_tls) return fail(ZOA_ERR_CONFIG_CRYPTO, why.c_str());
        sockaddr_storage address{};
        socklen_t length;
        auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
        // inet_pton takes numeric addresses only, so a host name such as "localhost" fails both
        // attempts and ends in EINVAL. The family that matches also fixes the length passed to
        // bind.
        if (inet_pton(AF_INET, m_options.address.c_str(), &v4->sin_addr) == 1) {
            v4->sin_family = AF_INET;
            v4->sin_port = htons(m_options.port);
            length = sizeof *v4;
        } else if (inet_pton(AF_INET6, m_options.address.c_str(), &v6->sin6_addr) == 1) {
            v6->sin6_family = AF_INET6;
            v6->sin6_port = htons(m_options.port);
            length = sizeof *v6;
        } else {
            return fail(EINVAL, "listen address is not an IP address");
        }
        m_tcpFd = ::socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int one = 1;
        // Must be set before bind: it lets a restarted server take the port while connections of
        // the earlier run are still in TIME_WAIT.
        if (m_tcpFd >= 0) setsockopt(m_tcpFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (m_tcpFd < 0 || ::bind(m_tcpFd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(m_tcpFd, 256) != 0)
            return fail(errno, "cannot listen on the TCP port");
        // With port 0 the system picks a free port, and only the socket itself can tell which one.
        sockaddr_storage bound{};
        socklen_t boundLength = sizeof bound;
        getsockname(m_tcpFd, reinterpret_cast<sockaddr*>(&bound), &boundLength);
        m_boundPort = ntohs(bound.ss_family == AF_INET ? reinterpret_cast<sockaddr_in*>(&bound)->sin_port
                                                       : reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port);
    }
    if (!m_options.unixPath.empty()) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The comparison is >= because strcpy also writes the terminating zero: with the 108 bytes
        // of sun_path on Linux, 107 characters are the longest path that fits.
        if (m_options.unixPath.size() >= sizeof address.sun_path)
            return fail(ENAMETOOLONG, "Unix socket path too long");
        std::strcpy(address.sun_path, m_options.unixPath.c_str());
        // A socket file left by an earlier run that no one serves any more.
        struct stat st {};
        // lstat does not follow a symbolic link, and only a socket file is removed. An ordinary
        // file at the path stays, and bind then fails with EADDRINUSE.
        if (lstat(address.sun_path, &st) == 0 && S_ISSOCK(st.st_mode)) ::unlink(address.sun_path);
        m_unixFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The mode is set between bind and listen: clients cannot connect before listen, so none
        // gets in under the permissions that the umask gave the file. 0660 admits the owner and
        // the group.
        if (m_unixFd < 0 || ::bind(m_unixFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::chmod(address.sun_path, 0660) != 0 || ::listen(m_unixFd, 64) != 0)
            return fail(errno, "cannot listen on the Unix socket");
    }
    if (m_tcpFd < 0 && m_unixFd < 0) return fail(EINVAL, "nothing to listen on");
    return 1;
}

// Binding happens in the caller's thread, so a bad address or a taken port is returned here, and
// the descriptors are already set when ThreadFunc first reads them.
int ZOA_VirtualCmdServer::Lock(uint32_t* error) {
    if (!Bind(error)) return 0;
    return ZOA_ThreadObj::Lock(error);
}

// Counting and marking happen under one lock, so two agents that log in together cannot both take
// the last place. With maxConnections 10 and 9 other TCP sessions the agent is admitted; with 10
// it is not.
int ZOA_VirtualCmdServer::AdmitSession(ZOA_NetServerAgent* agent) {
    std::lock_guard<std::mutex> lock(m_agentsLock);
    const int isUnix = agent->GetTransport()->GetLink()->IsUnix();
    uint32_t sessions = 0;
    for (const auto& item : m_agents) {
        ZOA_NetServerAgent* other = item.GetData();
        if (other != agent && !other->HasEnded() && other->IsAuthenticated() &&
            other->GetTransport()->GetLink()->IsUnix() == isUnix)
            ++sessions;
    }
    // The Unix socket's room was counted whole at the accept.
    if (!isUnix && sessions >= m_options.maxConnections) return 0;
    agent->SetAuthenticated(1);
    return 1;
}

void ZOA_VirtualCmdServer::ReportDropped(int level, const char* format, ...) {
    {
        std::lock_guard<std::mutex> lock(m_dropLock);
        auto now = std::chrono::steady_clock::now();
        // A zero time point means that no interval is open; the first report opens one, and
        // FlushDropped alone closes it. With 5 lines per interval, 12 reports write 5 lines and
        // count 7.
        if (m_dropIntervalStart == std::chrono::steady_clock::time_point{}) m_dropIntervalStart = now;
        if (m_dropShown >= m_options.dropLinesPerInterval) {
            ++m_dropSuppressed;
            return;
        }
        ++m_dropShown;
    }
    va_list args;
    va_start(args, format);
    std::string text = norv::FormatString(format, args);
    va_end(args);
    // The finished text goes through "%s", so a percent sign in it is not read as a format again.
    ZOA_REPORT(level, "%s", text.c_str());
}

void ZOA_VirtualCmdServer::FlushDropped(bool force) {
    uint32_t suppressed = 0;
    uint32_t seconds = 0;
    {
        // The counters are copied and reset under the lock and the summary is written after it, so
        // reporting threads do not wait for the log. With force an interval that is still running
        // is summed up too, so the last counts are not lost at shutdown.
        std::lock_guard<std::mutex> lock(m_dropLock);
        if (m_dropIntervalStart == std::chrono::steady_clock::time_point{}) return;
        auto elapsed = std::chrono::steady_clock::now() - m_dropIntervalStart;
        if (!force && elapsed < std::chrono::milliseconds(m_options.dropLogIntervalMs)) return;
        suppressed = m_dropSuppressed;
        seconds = static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::seconds>(elapsed).count());
        m_dropIntervalStart = {};
        m_dropShown = m_dropSuppressed = 0;
    }
    if (suppressed)
        ZOA_REPORT(ZOA_LEVEL_WARNING, "ZOA_VirtualCmdServer: %u more connections dropped or refused in %u s",
                   suppressed, seconds);
}

namespace {

// The peer's address without its port.
std::string AddressText(const sockaddr_storage& address) {
    // The port is left out because this text is the key of the per-address limits: two connections
    // from one host must give the same string.
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&address)->sin_addr, text, sizeof text);
    else if (address.ss_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(&address)->sin6_addr, text, sizeof text);
    return text[0] ? text : "unknown";
}

} // namespace

// Logged-in TCP agents take no place here, since AdmitSession limits them, and ended ones are
// skipped even before they are reaped. The address is compared for TCP only, because all Unix
// connections carry the same text "local".
const char* ZOA_VirtualCmdServer::RoomFor(const std::string& address, int isUnix) {
    std::lock_guard<std::mutex> lock(m_agentsLock);
    uint32_t unixCount = 0, pending = 0, fromAddress = 0;
    for (const auto& item : m_agents) {
        ZOA_NetServerAgent* agent = item.GetData();
        if (agent->HasEnded()) continue;
        if (agent->GetTransport()->GetLink()->IsUnix()) {
            ++unixCount;
        } else if (!agent->IsAuthenticated()) {
            ++pending;
            if (agent->GetPeerAddress() == address) ++fromAddress;
        }
    }
    if (isUnix)
        return unixCount >= m_options.maxUnixConnections ? "the Unix socket's connections are all taken"
                                                         : nullptr;
    if (pending >= m_options.maxPendingConnections) return "too many connections waiting for a login";
    if (fromAddress >= m_options.maxPendingPerAddress)
        return "too many connections waiting for a login from that address";
    return nullptr;
}

// Takes over the descriptor whatever happens: it belongs to the new link, so callers must not
// close it after this call. The agent is started only once it is listed, so StopAll and the room
// counts already see it; if a step fails it is on no list and is destroyed here.
void ZOA_VirtualCmdServer::StartAgent(int fd, int isUnix, const std::string& address) {
    auto* agent = new ZOA_NetServerAgent(m_nextAgentId++, new ZOA_NetTransport(new ZOA_NetLink(fd, isUnix)));
    agent->SetServer(this);
    agent->SetPeerAddress(address);
    uint32_t error = 0;
    if (!agent->IsValid() || !agent->Lock(&error) || !AddAgent(agent)) {
        agent->Unlock("ZOA_VirtualCmdServer::StartAgent");
        ZOA_Destroy(agent);
        return;
    }
    agent->Start();
}

void ZOA_VirtualCmdServer::AcceptOn(int listenFd, int isUnix) {
    sockaddr_storage peer{};
    socklen_t peerLength = sizeof peer;
    // Takes one connection per call; others stay in the listen backlog, and poll reports the
    // listener again in the next round.
    int fd = ::accept4(listenFd, reinterpret_cast<sockaddr*>(&peer), &peerLength, SOCK_CLOEXEC);
    if (fd < 0) return;
    const std::string address = isUnix ? "local" : AddressText(peer);
    const char* full = RoomFor(address, isUnix);
    if (!full) {
        StartAgent(fd, isUnix, address);
        return;
    }
    // A TCP connection past its room waits, holding only its descriptor, for a place to free: many
    // clients of one computer that connect at once are served in turn, a flood is cut short.
    if (!isUnix) {
        std::map<std::string, uint32_t> waiting;
        for (const Parked& p : m_parked)
            ++waiting[p.address];
        // Looking the address up adds it with a count of 0 if it was missing, so the map is not
        // empty when max_element runs below.
        if (waiting[address] < m_options.maxWaitingPerAddress) {
            if (m_parked.size() >= m_options.maxWaitingConnections) {
                // All waiting places taken: the address that holds the most gives up its newest.
                auto most =
                    std::max_element(waiting.begin(), waiting.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; });
                // The +1 counts the new connection itself, so a place moves only if that evens
                // things out. If the fullest address holds 8 and this one 0, 8 > 1 drops one of
                // the 8; with 2 against 1, 2 > 2 is false and the new connection is refused.
                if (most->second > waiting[address] + 1) {
                    // New entries are pushed at the back, so the search from the end meets the
                    // newest one first. The erase invalidates the iterators, hence the break
                    // straight after it.
                    for (auto it = m_parked.rbegin(); it != m_parked.rend(); ++it) {
                        if (it->address != most->first) continue;
                        ReportDropped(ZOA_LEVEL_WARNING,
                                      "ZOA_VirtualCmdServer: connection from %s dropped: %s",
                                      it->address.c_str(), "its address holds the most waiting places");
                        ::close(it->fd);
                        m_parked.erase(std::next(it).base());
                        break;
                    }
                }
            }
            if (m_parked.size() < m_options.maxWaitingConnections) {
                m_parked.push_back({fd, address, std::chrono::steady_clock::now()});
                return;
            }
        }
    }
    ReportDropped(ZOA_LEVEL_WARNING, "ZOA_VirtualCmdServer::AcceptOn: connection from %s refused: %s",
                  address.c_str(), full);
    ::close(fd);
}

void ZOA_VirtualCmdServer::ServeWaiting() {
    if (m_parked.empty()) return;
    const auto now = std::chrono::steady_clock::now();
    for (auto it = m_parked.begin(); it != m_parked.end();) {
        if (now - it->since < std::chrono::milliseconds(m_options.loginTimeoutMs)) {
            ++it;
            continue;
        }
        ReportDropped(ZOA_LEVEL_WARNING, "ZOA_VirtualCmdServer: connection from %s dropped: no place in time",
                      it->address.c_str());
        ::close(it->fd);
        it = m_parked.erase(it);
    }
    // Places are counted once and then kept up by hand in the loop below. The lock cannot be held
    // across that loop, because StartAgent takes the same mutex through AddAgent.
    std::map<std::string, uint32_t> fromAddress;
    uint32_t pending = 0;
    {
        std::lock_guard<std::mutex> lock(m_agentsLock);
        for (const auto& item : m_agents) {
            ZOA_NetServerAgent* agent = item.GetData();
            if (agent->HasEnded() || agent->IsAuthenticated() || agent->GetTransport()->GetLink()->IsUnix())
                continue;
            ++pending;
            ++fromAddress[agent->GetPeerAddress()];
        }
    }
    // A free place goes to the waiting connection whose address holds the fewest places (the
    // oldest among equals): a flood from many addresses does not keep out one that has none.
    while (pending < m_options.maxPendingConnections && !m_parked.empty()) {
        // The strict comparison keeps the earlier entry on a tie. With a cap of 4 per address, A
        // holding 3 and B none, a waiting B goes first; then A gets its fourth place and its
        // further connections are passed over.
        auto best = m_parked.end();
        for (auto it = m_parked.begin(); it != m_parked.end(); ++it) {
            uint32_t held = fromAddress[it->address];
            if (held < m_options.maxPendingPerAddress &&
                (best == m_parked.end() || held < fromAddress[best->address]))
                best = it;
        }
        // Every waiting address is at its own cap, so the remaining free places stay empty for
        // now.
        if (best == m_parked.end()) break;
        ++pending;
        ++fromAddress[best->address];
        // The entry is erased after the call because the address is passed as a reference into it.
        StartAgent(best->fd, 0, best->address);
        m_parked.erase(best);
    }
}

// The poll time-out also bounds how long an idle thread takes to notice a stop request. Reaping,
// serving and the drop summary run in each round, also when poll timed out or was interrupted.
uint32_t ZOA_VirtualCmdServer::ThreadFunc() {
    while (!IsStopRequested(0)) {
        pollfd fds[2];
        int isUnix[2];
        nfds_t count = 0;
        if (m_tcpFd >= 0) {
            fds[count] = {m_tcpFd, POLLIN, 0};
            isUnix[count++] = 0;
        }
        if (m_unixFd >= 0) {
            fds[count] = {m_unixFd, POLLIN, 0};
            isUnix[count++] = 1;
        }
        // Waiting connections are looked at often: a place frees as soon as a login ends.
        int n = ::poll(fds, count, m_parked.empty() ? 200 : 20);
        if (n > 0) {
            for (nfds_t i = 0; i < count; ++i)
                if (fds[i].revents & POLLIN) AcceptOn(fds[i].fd, isUnix[i]);
        }
        ReapEndedAgents();
        ServeWaiting();
        FlushDropped(false);
    }
    return 0;
}
