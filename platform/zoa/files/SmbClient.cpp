#include "zoa/files/SmbClient.h"

#include "zoa/core/SharedLibrary.h"
#include "zoa/files/ZOA_FileInfo.h"

#include <libsmbclient.h>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <new>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace norv {

namespace {

// libsmbclient and the Samba libraries under it take about 40 ms to load and bind, more than a
// search of a few thousand local files: the library is loaded at the first share access instead
// of at every start. Null when it cannot be loaded (every share access then fails).
struct SmbApi {
    decltype(&::smbc_new_context) newContext = nullptr;
    decltype(&::smbc_setDebug) setDebug = nullptr;
    decltype(&::smbc_setFunctionAuthDataWithContext) setFunctionAuthDataWithContext = nullptr;
    decltype(&::smbc_setOptionUseKerberos) setOptionUseKerberos = nullptr;
    decltype(&::smbc_setOptionFallbackAfterKerberos) setOptionFallbackAfterKerberos = nullptr;
    decltype(&::smbc_setOptionNoAutoAnonymousLogin) setOptionNoAutoAnonymousLogin = nullptr;
    decltype(&::smbc_setPort) setPort = nullptr;
    decltype(&::smbc_setTimeout) setTimeout = nullptr;
    decltype(&::smbc_init_context) initContext = nullptr;
    decltype(&::smbc_free_context) freeContext = nullptr;
    decltype(&::smbc_getFunctionPurgeCachedServers) getFunctionPurgeCachedServers = nullptr;
    decltype(&::smbc_getOptionUserData) getOptionUserData = nullptr;
    decltype(&::smbc_setOptionUserData) setOptionUserData = nullptr;
    decltype(&::smbc_getFunctionStat) getFunctionStat = nullptr;
    decltype(&::smbc_getFunctionOpendir) getFunctionOpendir = nullptr;
    decltype(&::smbc_getFunctionReaddir) getFunctionReaddir = nullptr;
    decltype(&::smbc_getFunctionReaddirPlus2) getFunctionReaddirPlus2 = nullptr; // optional
    decltype(&::smbc_getFunctionClosedir) getFunctionClosedir = nullptr;
    decltype(&::smbc_getFunctionOpen) getFunctionOpen = nullptr;
    decltype(&::smbc_getFunctionLseek) getFunctionLseek = nullptr;
    decltype(&::smbc_getFunctionRead) getFunctionRead = nullptr;
    decltype(&::smbc_getFunctionFstat) getFunctionFstat = nullptr;
    decltype(&::smbc_getFunctionClose) getFunctionClose = nullptr;
};

// The thread hooks of the Samba libraries (lib/util's smb_thread_set_functions): mutexes and
// thread-local keys, on pthreads.
struct SmbThreadHooks {
    int (*createMutex)(const char* name, void** lock, const char* location);
    void (*destroyMutex)(void* lock, const char* location);
    int (*lockMutex)(void* lock, int type, const char* location); // type 1 lock, 2 unlock
    int (*createKey)(const char* name, void** key, const char* location);
    void (*destroyKey)(void** key, const char* location);
    int (*setKey)(void* key, const void* value, const char* location);
    void* (*getKey)(void* key, const char* location);
};

// The library makes a mutex for each context and never destroys it: they come from a pool that
// stays reachable, and one given back is used again.
class SmbMutexes {
public:
    pthread_mutex_t* Take() {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_free.empty()) {
            pthread_mutex_t* m = m_free.back();
            m_free.pop_back();
            return m;
        }
        pthread_mutex_t& m = m_all.emplace_back();
        return ::pthread_mutex_init(&m, nullptr) == 0 ? &m : nullptr;
    }
    void Give(pthread_mutex_t* m) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_free.push_back(m);
    }

private:
    std::mutex m_lock;
    std::deque<pthread_mutex_t> m_all; // never moves an element
    std::vector<pthread_mutex_t*> m_free;
};

SmbMutexes& SmbMutexPool() {
    static SmbMutexes* pool = new SmbMutexes; // outlives every thread that may still lock one
    return *pool;
}

bool SmbSetThreadHooks() {
    static const SmbThreadHooks hooks = {
        [](const char*, void** lock, const char*) {
            pthread_mutex_t* m = SmbMutexPool().Take();
            if (!m) return -1;
            *lock = m;
            return 0;
        },
        [](void* lock, const char*) { SmbMutexPool().Give(static_cast<pthread_mutex_t*>(lock)); },
        [](void* lock, int type, const char*) {
            auto* m = static_cast<pthread_mutex_t*>(lock);
            return type == 1 ? ::pthread_mutex_lock(m) : ::pthread_mutex_unlock(m);
        },
        [](const char*, void** key, const char*) {
            auto* k = new (std::nothrow) pthread_key_t;
            if (!k || ::pthread_key_create(k, nullptr) != 0) {
                delete k;
                return -1;
            }
            *key = k;
            return 0;
        },
        [](void** key, const char*) {
            auto* k = static_cast<pthread_key_t*>(*key);
            if (k) ::pthread_key_delete(*k);
            delete k;
            *key = nullptr;
        },
        // A key not made yet (its once-function has not run) holds nothing.
        [](void* key, const void* value, const char*) {
            return key ? ::pthread_setspecific(*static_cast<pthread_key_t*>(key), value) : -1;
        },
        [](void* key, const char*) -> void* {
            return key ? ::pthread_getspecific(*static_cast<pthread_key_t*>(key)) : nullptr;
        },
    };
    void* util = ::dlopen("libsamba-util.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (!util) return false;
    using SetFunctions = int (*)(const SmbThreadHooks*);
    auto set = reinterpret_cast<SetFunctions>(::dlsym(util, "smb_thread_set_functions"));
    const bool ok = set && set(&hooks) == 0;
    ::dlclose(util); // only drops the count taken here: libsmbclient keeps it loaded
    return ok;
}

const SmbApi* Smb() {
    static const SmbApi* const loaded =
        LoadSharedApi<SmbApi>("libsmbclient.so.0", "libsmbclient", [](void* handle, SmbApi& api) {
            if (!(BindSymbol(handle, "smbc_new_context", &api.newContext) &&
                  BindSymbol(handle, "smbc_setDebug", &api.setDebug) &&
                  BindSymbol(handle, "smbc_setFunctionAuthDataWithContext",
                             &api.setFunctionAuthDataWithContext) &&
                  BindSymbol(handle, "smbc_setOptionUseKerberos", &api.setOptionUseKerberos) &&
                  BindSymbol(handle, "smbc_setOptionFallbackAfterKerberos",
                             &api.setOptionFallbackAfterKerberos) &&
                  BindSymbol(handle, "smbc_setOptionNoAutoAnonymousLogin",
                             &api.setOptionNoAutoAnonymousLogin) &&
                  BindSymbol(handle, "smbc_setPort", &api.setPort) &&
                  BindSymbol(handle, "smbc_setTimeout", &api.setTimeout) &&
                  BindSymbol(handle, "smbc_init_context", &api.initContext) &&
                  BindSymbol(handle, "smbc_free_context", &api.freeContext) &&
                  BindSymbol(handle, "smbc_getFunctionPurgeCachedServers",
                             &api.getFunctionPurgeCachedServers) &&
                  BindSymbol(handle, "smbc_getOptionUserData", &api.getOptionUserData) &&
                  BindSymbol(handle, "smbc_setOptionUserData", &api.setOptionUserData) &&
                  BindSymbol(handle, "smbc_getFunctionStat", &api.getFunctionStat) &&
                  BindSymbol(handle, "smbc_getFunctionOpendir", &api.getFunctionOpendir) &&
                  BindSymbol(handle, "smbc_getFunctionReaddir", &api.getFunctionReaddir) &&
                  BindSymbol(handle, "smbc_getFunctionClosedir", &api.getFunctionClosedir) &&
                  BindSymbol(handle, "smbc_getFunctionOpen", &api.getFunctionOpen) &&
                  BindSymbol(handle, "smbc_getFunctionLseek", &api.getFunctionLseek) &&
                  BindSymbol(handle, "smbc_getFunctionRead", &api.getFunctionRead) &&
                  BindSymbol(handle, "smbc_getFunctionFstat", &api.getFunctionFstat) &&
                  BindSymbol(handle, "smbc_getFunctionClose", &api.getFunctionClose)))
                return false;
            BindSymbol(handle, "smbc_getFunctionReaddirPlus2", &api.getFunctionReaddirPlus2);
            // Each thread has a context of its own, and the library keeps per-call state (its
            // talloc stack frames) that must then be per thread too: its thread hooks are set
            // before any call. Without them, two threads' calls free each other's frames.
            return SmbSetThreadHooks();
        });
    return loaded;
}

struct SmbCredential {
    std::string host;  // lower case, with ":port" when one was given
    std::string share; // lower case; empty: every share of the host
    std::string user;
    std::string password;
};

// One library context and the lock of its calls.
struct SmbContextBox {
    std::mutex lock;
    SMBCCTX* context = nullptr;
    uint64_t generation = 0; // of the credentials its idle connections were made with
    ~SmbContextBox();
};
using SmbContextRef = std::shared_ptr<SmbContextBox>;

} // namespace

// What one run knows of one host.
struct SmbHost {
    std::string host; // lower case, with ":port" when one was given
    bool down = false;
    std::chrono::steady_clock::time_point downAt;
    int code = 0;
    std::string reason;
    uint32_t unreached = 0;
};

// One search's share state (under healthLock), or that of the calls bound to no run.
struct SmbRunState {
    bool outside = false; // the calls of no run: a host is down for one deadline only
    bool canceled = false;
    std::vector<SmbHost> hosts;
};

namespace {

using SmbRunRef = std::shared_ptr<SmbRunState>;

struct SmbCall {
    uint64_t id;
    std::string host;
    std::chrono::steady_clock::time_point start;
    SmbRunRef run;
};

struct SmbState {
    std::mutex lock; // the credentials, the prompt's record and the generation
    std::vector<SmbCredential> credentials;
    SmbClient::Prompt prompt;
    std::vector<std::string> asked; // "host/share" keys the prompt was asked for
    std::atomic<uint64_t> generation{1};
    std::mutex promptLock; // one question at a time

    std::mutex contextLock; // making and freeing contexts touches the library's globals

    std::mutex healthLock; // hosts, calls, cancel, the watchdog
    std::condition_variable healthWake;
    std::vector<SmbCall> calls;
    uint64_t nextCall = 1;
    std::vector<SmbRunRef> runs; // BeginRun without EndRun
    SmbRunRef outside = [] {
        auto run = std::make_shared<SmbRunState>();
        run->outside = true;
        return run;
    }();
    bool watchdog = false;
};

// Never destroyed: contexts of threads that end after main, and the watchdog, still use it.
SmbState& SmbGlobal() {
    static SmbState* state = new SmbState;
    return *state;
}

std::string SmbLower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool SmbStartsNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && SmbLower(text.substr(0, prefix.size())) == prefix;
}

// Host (with its port) and share of a URL made by ToUrl.
void SmbSplitUrl(std::string_view url, std::string* host, std::string* share) {
    std::string_view rest = url.substr(6);
    const size_t slash = rest.find('/');
    *host = SmbLower(rest.substr(0, slash));
    share->clear();
    if (slash == std::string_view::npos) return;
    rest.remove_prefix(slash + 1);
    *share = SmbLower(rest.substr(0, rest.find('/')));
}

std::string SmbHostOf(std::string_view url) {
    std::string host, share;
    SmbSplitUrl(url, &host, &share);
    return host;
}

// The host name of a credential without its port: the library names the server without one.
std::string SmbHostKey(const std::string& host) {
    if (!host.empty() && host.front() == '[') return host.substr(0, host.find(']') + 1);
    return host.substr(0, host.find(':'));
}

const SmbCredential* SmbFindCredential(SmbState& state, const std::string& host, const std::string& share) {
    const std::string key = SmbHostKey(host);
    const SmbCredential* hostWide = nullptr;
    for (const SmbCredential& c : state.credentials) {
        if (SmbHostKey(c.host) != key) continue;
        if (c.share == share) return &c;
        if (c.share.empty() && !hostWide) hostWide = &c;
    }
    return hostWide;
}

void SmbCopyOut(char* out, int capacity, const std::string& text) {
    if (!out || capacity <= 0) return;
    const size_t n = std::min(text.size(), static_cast<size_t>(capacity - 1));
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

// Called by the library before it connects to a server's share.
void SmbAuth(SMBCCTX*, const char* server, const char* share, char* workgroup, int workgroupLength,
             char* user, int userLength, char* password, int passwordLength) {
    (void)workgroup;
    (void)workgroupLength;
    SmbState& state = SmbGlobal();
    std::string shareKey = SmbLower(share ? share : "");
    if (shareKey == "ipc$") shareKey.clear();
    std::lock_guard<std::mutex> lock(state.lock);
    const SmbCredential* c = SmbFindCredential(state, SmbLower(server ? server : ""), shareKey);
    SmbCopyOut(user, userLength, c ? c->user : "");
    SmbCopyOut(password, passwordLength, c ? c->password : "");
}

uint32_t SmbDeadlineMs() {
    if (const char* text = std::getenv("NORVALE_SMB_TIMEOUT"); text && *text) {
        char* end = nullptr;
        const double seconds = std::strtod(text, &end);
        if (end && !*end && seconds > 0 && seconds <= 3600) return static_cast<uint32_t>(seconds * 1000);
    }
    return 30000;
}

// A ready context that asks auth for accounts; null when the library cannot make one.
SMBCCTX* SmbNewContext(smbc_get_auth_data_with_context_fn auth, bool anonymousFallback) {
    const SmbApi* api = Smb();
    if (!api) return nullptr;
    std::lock_guard<std::mutex> lock(SmbGlobal().contextLock);
    SMBCCTX* context = api->newContext();
    if (!context) return nullptr;
    api->setDebug(context, 0);
    api->setFunctionAuthDataWithContext(context, auth);
    api->setOptionUseKerberos(context, 0);
    api->setOptionFallbackAfterKerberos(context, 1);
    api->setOptionNoAutoAnonymousLogin(context, anonymousFallback ? 0 : 1);
    api->setTimeout(context, static_cast<int>(SmbDeadlineMs()));
    if (const char* port = std::getenv("NORVALE_SMB_PORT"); port && *port) {
        char* end = nullptr;
        const unsigned long value = std::strtoul(port, &end, 10);
        if (end && !*end && value > 0 && value < 65536) api->setPort(context, static_cast<uint16_t>(value));
    }
    if (!api->initContext(context)) {
        api->freeContext(context, 1);
        return nullptr;
    }
    return context;
}

void SmbFreeContext(SMBCCTX* context) {
    if (!context) return;
    std::lock_guard<std::mutex> lock(SmbGlobal().contextLock);
    Smb()->freeContext(context, 1);
}

SmbContextBox::~SmbContextBox() {
    SmbFreeContext(context);
}

// The calling thread's context, made at its first share call and freed when the thread ends.
SmbContextRef SmbThreadContext() {
    thread_local SmbContextRef box;
    if (!box) {
        SMBCCTX* context = SmbNewContext(SmbAuth, true);
        if (!context) return nullptr;
        box = std::make_shared<SmbContextBox>();
        box->context = context;
        box->generation = SmbGlobal().generation.load();
    }
    return box;
}

// ---------------------------------------------------------------------------- hosts that fail

thread_local SmbRunRef t_run; // the run of this thread's share calls; null: none

// The run of the calling thread's calls, the state of no run when it is bound to none.
SmbRunRef SmbCallerRun() {
    return t_run ? t_run : SmbGlobal().outside;
}

SmbHost& SmbHostRecord(SmbRunState& run, const std::string& host) {
    for (SmbHost& h : run.hosts)
        if (h.host == host) return h;
    SmbHost fresh;
    fresh.host = host;
    run.hosts.push_back(std::move(fresh));
    return run.hosts.back();
}

// Errors that say the host itself is gone, not one file.
bool SmbIsConnectionLoss(int code) {
    switch (code) {
    case ETIMEDOUT:
    case ECONNRESET:
    case ECONNREFUSED:
    case ECONNABORTED:
    case EHOSTUNREACH:
    case EHOSTDOWN:
    case ENETUNREACH:
    case ENETDOWN:
    case ENETRESET:
    case ENOTCONN:
    case EPIPE:
        return true;
    default:
        return false;
    }
}

std::string SmbReasonOf(int code) {
    if (code == ETIMEDOUT) {
        char text[64];
        std::snprintf(text, sizeof text, "No answer within %g s", SmbDeadlineMs() / 1000.0);
        return text;
    }
    return std::strerror(code);
}

// Marks host down for run (healthLock held); true when it was not down before.
bool SmbMarkDown(SmbRunState& run, const std::string& host, int code) {
    SmbHost& h = SmbHostRecord(run, host);
    if (h.down) return false;
    h.down = true;
    h.downAt = std::chrono::steady_clock::now();
    h.code = code;
    h.reason = SmbReasonOf(code);
    return true;
}

// Whether host is down now for run (healthLock held). Within a run a host stays down to its end;
// outside one (browsing, a login check) for one deadline, so that the calls waiting on it fail
// together and a host that comes back is tried again.
bool SmbIsDown(SmbRunState& run, const std::string& host) {
    SmbHost& h = SmbHostRecord(run, host);
    if (!h.down) return false;
    if (!run.outside ||
        std::chrono::steady_clock::now() - h.downAt < std::chrono::milliseconds(SmbDeadlineMs()))
        return true;
    h.down = false;
    return false;
}

// The addresses a host's connections go to: its port, else NORVALE_SMB_PORT, else 445 and 139.
std::vector<sockaddr_storage> SmbPeers(const std::string& host) {
    std::string name = host, port;
    if (!name.empty() && name.front() == '[') {
        const size_t close = name.find(']');
        if (close != std::string::npos && close + 1 < name.size() && name[close + 1] == ':')
            port = name.substr(close + 2);
        name = name.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    } else if (const size_t colon = name.find(':'); colon != std::string::npos) {
        port = name.substr(colon + 1);
        name = name.substr(0, colon);
    }
    std::vector<std::string> ports;
    if (!port.empty()) {
        ports.push_back(port);
    } else if (const char* env = std::getenv("NORVALE_SMB_PORT"); env && *env) {
        ports.push_back(env);
    } else {
        ports = {"445", "139"};
    }
    std::vector<sockaddr_storage> peers;
    for (const std::string& p : ports) {
        addrinfo hints = {};
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        if (::getaddrinfo(name.c_str(), p.c_str(), &hints, &found) != 0) continue;
        for (addrinfo* a = found; a; a = a->ai_next) {
            sockaddr_storage peer = {};
            std::memcpy(&peer, a->ai_addr, std::min<size_t>(a->ai_addrlen, sizeof peer));
            peers.push_back(peer);
        }
        ::freeaddrinfo(found);
    }
    return peers;
}

bool SmbSamePeer(const sockaddr_storage& a, const sockaddr_storage& b) {
    if (a.ss_family != b.ss_family) return false;
    if (a.ss_family == AF_INET) {
        const auto& x = reinterpret_cast<const sockaddr_in&>(a);
        const auto& y = reinterpret_cast<const sockaddr_in&>(b);
        return x.sin_port == y.sin_port && x.sin_addr.s_addr == y.sin_addr.s_addr;
    }
    if (a.ss_family == AF_INET6) {
        const auto& x = reinterpret_cast<const sockaddr_in6&>(a);
        const auto& y = reinterpret_cast<const sockaddr_in6&>(b);
        return x.sin6_port == y.sin6_port && std::memcmp(&x.sin6_addr, &y.sin6_addr, sizeof x.sin6_addr) == 0;
    }
    return false;
}

// Shuts (without closing: the library still owns them) every connection of this process to the
// hosts, so that a call blocked on one returns now. The descriptors stay valid, so a number taken
// over by another socket meanwhile is seen for what it is before it is touched.
void SmbCutOff(const std::vector<std::string>& hosts) {
    std::vector<sockaddr_storage> peers;
    for (const std::string& host : hosts) {
        std::vector<sockaddr_storage> more = SmbPeers(host);
        peers.insert(peers.end(), more.begin(), more.end());
    }
    if (peers.empty()) return;
    DIR* fds = ::opendir("/proc/self/fd");
    if (!fds) return;
    const int own = ::dirfd(fds);
    while (const dirent* entry = ::readdir(fds)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (!end || *end || end == entry->d_name || fd == own) continue;
        struct stat st = {};
        if (::fstat(static_cast<int>(fd), &st) != 0 || !S_ISSOCK(st.st_mode)) continue;
        sockaddr_storage peer = {};
        socklen_t length = sizeof peer;
        if (::getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&peer), &length) != 0) continue;
        for (const sockaddr_storage& p : peers) {
            if (!SmbSamePeer(peer, p)) continue;
            ::shutdown(static_cast<int>(fd), SHUT_RDWR);
            break;
        }
    }
    ::closedir(fds);
}

// The hosts whose connections are to be shut now (healthLock held): a call of a run that sees
// the host down or was canceled waits on it, and no run that still sees it up has a call in
// progress to it (shutting the process's connections would fail that call too). For a cancel
// alone the host must also be unused by every other run that sees it up: one of its files may be
// open between two reads.
std::vector<std::string> SmbHostsToCut(SmbState& state) {
    std::vector<std::string> hosts;
    for (const SmbCall& call : state.calls) {
        const std::string& host = call.host;
        if (std::find(hosts.begin(), hosts.end(), host) != hosts.end()) continue;
        bool down = false, canceled = false, busy = false;
        for (const SmbCall& other : state.calls) {
            if (other.host != host) continue;
            const bool sees = SmbIsDown(*other.run, host);
            down = down || sees;
            canceled = canceled || other.run->canceled;
            busy = busy || (!sees && !other.run->canceled);
        }
        if (busy || !(down || canceled)) continue;
        bool used = false;
        for (const SmbRunRef& run : state.runs) {
            if (run->canceled) continue;
            for (const SmbHost& h : run->hosts)
                used = used || (h.host == host && !h.down);
        }
        if (!down && used) continue;
        hosts.push_back(host);
    }
    return hosts;
}

// Waits beside the calls in progress and declares down the host of any that outlives the
// deadline: the library's own time-out restarts with each reconnection it tries.
void SmbWatchdog() {
    SmbState& state = SmbGlobal();
    std::unique_lock<std::mutex> lock(state.healthLock);
    for (;;) {
        if (state.calls.empty()) {
            state.healthWake.wait(lock);
            continue;
        }
        const auto deadline = std::chrono::milliseconds(SmbDeadlineMs());
        const auto now = std::chrono::steady_clock::now();
        // A call that opened its connection after the last cut is cut off on the next round.
        auto next = now + std::chrono::milliseconds(200);
        for (const SmbCall& call : state.calls) {
            if (now - call.start >= deadline) SmbMarkDown(*call.run, call.host, ETIMEDOUT);
            next = std::min(next, call.start + deadline);
        }
        const std::vector<std::string> cut = SmbHostsToCut(state);
        if (!cut.empty()) {
            lock.unlock();
            SmbCutOff(cut);
            lock.lock();
        }
        state.healthWake.wait_until(lock, std::max(next, now + std::chrono::milliseconds(20)));
    }
}

// Runs call on the thread's context, unless run was canceled or sees the host down; a call that
// shows the host gone marks it down for run and cuts off the other calls to it.
template <typename Call>
int SmbGuarded(const std::string& url, SmbContextBox* box, const SmbRunRef& run, Call call) {
    SmbState& state = SmbGlobal();
    const std::string host = SmbHostOf(url);
    uint64_t id = 0;
    {
        std::lock_guard<std::mutex> lock(state.healthLock);
        if (run->canceled) return ECANCELED;
        if (SmbIsDown(*run, host)) return EHOSTDOWN;
        id = state.nextCall++;
        state.calls.push_back({id, host, std::chrono::steady_clock::now(), run});
        if (!state.watchdog) {
            state.watchdog = true;
            std::thread(SmbWatchdog).detach();
        }
    }
    state.healthWake.notify_all();
    int code = 0;
    {
        std::lock_guard<std::mutex> lock(box->lock);
        if (box->generation != state.generation.load()) {
            // An account changed: the idle connections log on again with what is known now.
            Smb()->getFunctionPurgeCachedServers(box->context)(box->context);
            box->generation = state.generation.load();
        }
        errno = 0;
        code = call(box->context);
    }
    std::vector<std::string> cut;
    {
        std::lock_guard<std::mutex> lock(state.healthLock);
        state.calls.erase(std::find_if(state.calls.begin(), state.calls.end(),
                                       [id](const SmbCall& c) { return c.id == id; }));
        if (code != 0) {
            if (run->canceled) {
                code = ECANCELED;
            } else if (SmbIsDown(*run, host)) {
                code = EHOSTDOWN;
            } else if (SmbIsConnectionLoss(code)) {
                if (SmbMarkDown(*run, host, code)) cut = SmbHostsToCut(state);
                code = EHOSTDOWN;
            }
        }
    }
    if (!cut.empty()) SmbCutOff(cut);
    return code;
}

// The account of a login check, handed to its context's auth function as the user data.
struct SmbLoginCheck {
    std::string user;
    std::string password;
};

void SmbCheckAuth(SMBCCTX* context, const char*, const char*, char*, int, char* user, int userLength,
                  char* password, int passwordLength) {
    const auto* check = static_cast<const SmbLoginCheck*>(Smb()->getOptionUserData(context));
    SmbCopyOut(user, userLength, check ? check->user : "");
    SmbCopyOut(password, passwordLength, check ? check->password : "");
}

// Runs call on the thread's context; a refusal of a share for which no credentials are known
// asks the prompt once and tries again.
template <typename Call> int SmbRun(const std::string& url, Call call) {
    SmbContextRef box = SmbThreadContext();
    if (!box) return ENOSYS;
    const SmbRunRef run = SmbCallerRun();
    const int code = SmbGuarded(url, box.get(), run, call);
    if (code != EACCES && code != EPERM) return code;
    SmbState& state = SmbGlobal();
    std::lock_guard<std::mutex> ask(state.promptLock);
    std::string host, share;
    SmbSplitUrl(url, &host, &share);
    SmbClient::Prompt prompt;
    {
        std::lock_guard<std::mutex> lock(state.lock);
        if (!state.prompt || SmbFindCredential(state, host, share)) return code;
        const std::string key = SmbHostKey(host) + "/" + share;
        for (const std::string& asked : state.asked)
            if (asked == key) return code;
        state.asked.push_back(key);
        prompt = state.prompt;
    }
    SmbCredential c{host, share, {}, {}};
    if (!prompt(host, share, &c.user, &c.password)) return code;
    {
        std::lock_guard<std::mutex> lock(state.lock);
        state.credentials.push_back(std::move(c));
        state.generation.fetch_add(1);
    }
    return SmbGuarded(url, box.get(), run, call);
}

void SmbFillStat(const struct stat& st, std::string_view url, FileStat* out) {
    FileStatFromStat(st, out);
    out->device = SmbClient::ShareDevice(url);
    if (out->inode == 0) out->inode = std::hash<std::string_view>()(url) | 1;
    // The server's link count means nothing here: each name is its own file to us.
    out->hardLinks = 1;
}

} // namespace

bool SmbClient::IsSharePath(std::string_view path) {
    if (SmbStartsNoCase(path, "smb://")) return true;
    return path.size() > 2 && path[0] == '/' && path[1] == '/' && path[2] != '/';
}

std::string SmbClient::ToUrl(std::string_view path) {
    if (!IsSharePath(path)) return {};
    std::string_view rest = path.substr(path[0] == '/' ? 2 : 6);
    const std::string_view host = rest.substr(0, rest.find('/'));
    // A user or password in a path would travel into logs and reports: refused.
    if (host.empty() || host.find('@') != std::string_view::npos || host.find(';') != std::string_view::npos)
        return {};
    std::string url = "smb://";
    bool slash = false;
    for (char c : rest) {
        if (c == '/') {
            if (slash) continue;
            slash = true;
        } else {
            slash = false;
        }
        url += c;
    }
    if (url.back() == '/' && url.find('/', 6) != url.size() - 1) url.pop_back();
    if (url.find('/', 6) == std::string::npos) url += '/';
    return url;
}

void SmbClient::SetCredentials(const std::string& share, const std::string& user,
                               const std::string& password) {
    const std::string url = ToUrl(share);
    if (url.empty()) return;
    SmbCredential c;
    SmbSplitUrl(url, &c.host, &c.share);
    c.user = user;
    c.password = password;
    SmbState& state = SmbGlobal();
    std::lock_guard<std::mutex> lock(state.lock);
    for (SmbCredential& old : state.credentials) {
        if (old.host == c.host && old.share == c.share) {
            if (old.user != c.user || old.password != c.password) state.generation.fetch_add(1);
            old = std::move(c);
            return;
        }
    }
    state.credentials.push_back(std::move(c));
    state.generation.fetch_add(1);
}

void SmbClient::ClearCredentials() {
    SmbState& state = SmbGlobal();
    std::lock_guard<std::mutex> lock(state.lock);
    state.credentials.clear();
    state.asked.clear();
    state.generation.fetch_add(1);
}

int SmbClient::CheckLogin(const std::string& share, const std::string& user, const std::string& password) {
    const std::string url = ToUrl(share);
    if (url.empty() || url.find('/', 6) == url.size() - 1) return EINVAL;
    SmbLoginCheck check{user, password};
    // A guest share would let a wrong account in as a guest: with an account, no such fallback.
    SmbContextBox box;
    box.context = SmbNewContext(SmbCheckAuth, user.empty());
    if (!box.context) return ENOSYS;
    box.generation = SmbGlobal().generation.load();
    Smb()->setOptionUserData(box.context, &check);
    struct stat st = {};
    return SmbGuarded(url, &box, SmbCallerRun(), [&](SMBCCTX* context) {
        return Smb()->getFunctionStat(context)(context, url.c_str(), &st) == 0 ? 0 : (errno ? errno : EIO);
    });
}

std::vector<std::string> SmbClient::KnownHosts() {
    SmbState& state = SmbGlobal();
    std::lock_guard<std::mutex> lock(state.lock);
    std::vector<std::string> hosts;
    for (const SmbCredential& c : state.credentials)
        hosts.push_back(c.host);
    return hosts;
}

void SmbClient::SetPrompt(Prompt prompt) {
    SmbState& state = SmbGlobal();
    std::lock_guard<std::mutex> lock(state.lock);
    state.prompt = std::move(prompt);
}

uint64_t SmbClient::ShareDevice(std::string_view url) {
    std::string host, share;
    SmbSplitUrl(url, &host, &share);
    // High bit set: never the number of a local device.
    return (std::hash<std::string>()(host + "/" + share) >> 1) | (1ull << 63);
}

int SmbClient::Stat(const char* path, FileStat* out) {
    const std::string url = ToUrl(path ? path : "");
    if (url.empty()) return EINVAL;
    struct stat st = {};
    const int code = SmbRun(url, [&](SMBCCTX* context) {
        return Smb()->getFunctionStat(context)(context, url.c_str(), &st) == 0 ? 0 : (errno ? errno : EIO);
    });
    if (code == 0 && out) SmbFillStat(st, url, out);
    return code;
}

int SmbClient::List(const char* path, std::vector<Entry>* out) {
    const std::string url = ToUrl(path ? path : "");
    if (url.empty() || !out) return EINVAL;
    std::string host, share;
    SmbSplitUrl(url, &host, &share);
    // Inside a share each entry comes with its facts: no call per file to ask for them.
    if (!share.empty() && Smb()->getFunctionReaddirPlus2) {
        return SmbRun(url, [&](SMBCCTX* context) {
            out->clear();
            SMBCFILE* dir = Smb()->getFunctionOpendir(context)(context, url.c_str());
            if (!dir) return errno ? errno : EIO;
            errno = 0;
            struct stat st = {};
            while (const libsmb_file_info* info =
                       Smb()->getFunctionReaddirPlus2(context)(context, dir, &st)) {
                const std::string name(info->name ? info->name : "");
                if (name.empty() || name == "." || name == "..") continue;
                Entry entry{name,
                            S_ISDIR(st.st_mode)   ? kDirectory
                            : S_ISREG(st.st_mode) ? kFile
                                                  : kOther,
                            {},
                            false};
                SmbFillStat(st, url + "/" + name, &entry.stat);
                entry.hasStat = true;
                out->push_back(std::move(entry));
                st = {};
            }
            const int code = errno;
            Smb()->getFunctionClosedir(context)(context, dir);
            return code == ENOENT ? 0 : code;
        });
    }
    return SmbRun(url, [&](SMBCCTX* context) {
        out->clear();
        SMBCFILE* dir = Smb()->getFunctionOpendir(context)(context, url.c_str());
        if (!dir) return errno ? errno : EIO;
        errno = 0;
        while (struct smbc_dirent* entry = Smb()->getFunctionReaddir(context)(context, dir)) {
            const std::string name(entry->name, strnlen(entry->name, entry->namelen ? entry->namelen : 1024));
            if (name.empty() || name == "." || name == "..") continue;
            uint32_t type = kOther;
            if (entry->smbc_type == SMBC_DIR)
                type = kDirectory;
            else if (entry->smbc_type == SMBC_FILE)
                type = kFile;
            else if (entry->smbc_type == SMBC_FILE_SHARE)
                type = kShare;
            out->push_back({name, type, {}, false});
        }
        const int code = errno;
        Smb()->getFunctionClosedir(context)(context, dir);
        return code == ENOENT ? 0 : code;
    });
}

int SmbClient::ListShares(const std::string& host, std::vector<std::string>* shares) {
    if (!shares) return EINVAL;
    shares->clear();
    std::string url = IsSharePath(host) ? ToUrl(host) : ToUrl("smb://" + host);
    if (url.empty()) return EINVAL;
    std::string name, share;
    SmbSplitUrl(url, &name, &share);
    if (!share.empty()) return EINVAL;
    std::vector<Entry> entries;
    if (const int code = List(url.c_str(), &entries)) return code;
    for (const Entry& e : entries) {
        if (e.type != kShare || e.name.back() == '$') continue;
        shares->push_back(e.name);
    }
    return 0;
}

struct SmbOpenFile {
    SmbContextRef box; // the context that opened it
    SMBCFILE* file = nullptr;
    std::string url;
    SmbRunRef run; // that of the thread that opened it: a reader thread may have none
};

int SmbClient::OpenRead(const char* path, SmbOpenFile** file) {
    const std::string url = ToUrl(path ? path : "");
    if (url.empty() || !file) return EINVAL;
    *file = nullptr;
    SMBCFILE* opened = nullptr;
    const int code = SmbRun(url, [&](SMBCCTX* context) {
        opened = Smb()->getFunctionOpen(context)(context, url.c_str(), O_RDONLY, 0);
        return opened ? 0 : (errno ? errno : EIO);
    });
    if (code) return code;
    auto* handle = new (std::nothrow) SmbOpenFile{SmbThreadContext(), opened, url, SmbCallerRun()};
    if (!handle) {
        SmbContextRef box = SmbThreadContext();
        std::lock_guard<std::mutex> lock(box->lock);
        Smb()->getFunctionClose(box->context)(box->context, opened);
        return ENOMEM;
    }
    *file = handle;
    return 0;
}

int SmbClient::ReadAt(SmbOpenFile* file, void* buffer, uint32_t length, uint64_t offset, uint32_t* done) {
    if (done) *done = 0;
    if (!file || !file->box) return EBADF;
    uint32_t total = 0;
    const int code = SmbGuarded(file->url, file->box.get(), file->run, [&](SMBCCTX* context) {
        if (Smb()->getFunctionLseek(context)(context, file->file, static_cast<off_t>(offset), SEEK_SET) < 0)
            return errno ? errno : EIO;
        while (total < length) {
            const ssize_t n = Smb()->getFunctionRead(context)(
                context, file->file, static_cast<char*>(buffer) + total, length - total);
            if (n < 0) {
                if (errno == EINTR) continue;
                return errno ? errno : EIO;
            }
            if (n == 0) break;
            total += static_cast<uint32_t>(n);
        }
        return 0;
    });
    if (code) return code;
    if (done) *done = total;
    return 0;
}

int SmbClient::StatOpen(SmbOpenFile* file, FileStat* out) {
    if (!file || !file->box) return EBADF;
    struct stat st = {};
    const int code = SmbGuarded(file->url, file->box.get(), file->run, [&](SMBCCTX* context) {
        return Smb()->getFunctionFstat(context)(context, file->file, &st) == 0 ? 0 : (errno ? errno : EIO);
    });
    if (code == 0 && out) SmbFillStat(st, file->url, out);
    return code;
}

int SmbClient::Close(SmbOpenFile* file) {
    if (!file) return EBADF;
    std::unique_ptr<SmbOpenFile> owned(file);
    if (!owned->box) return EBADF;
    // Closing on a host that is down would wait for it: the handle goes with its connection.
    const int code = SmbGuarded(owned->url, owned->box.get(), owned->run, [&](SMBCCTX* context) {
        return Smb()->getFunctionClose(context)(context, owned->file) == 0 ? 0 : (errno ? errno : EIO);
    });
    return code == EHOSTDOWN || code == ECANCELED ? 0 : code;
}

// ---------------------------------------------------------------------------- runs

SmbClient::Run SmbClient::BeginRun() {
    auto run = std::make_shared<SmbRunState>();
    SmbState& state = SmbGlobal();
    std::lock_guard<std::mutex> lock(state.healthLock);
    state.runs.push_back(run);
    return run;
}

void SmbClient::EndRun(const Run& run) {
    if (!run) return;
    SmbState& state = SmbGlobal();
    std::lock_guard<std::mutex> lock(state.healthLock);
    std::erase(state.runs, run);
}

void SmbClient::CancelRun(const Run& run) {
    if (!run) return;
    SmbState& state = SmbGlobal();
    std::vector<std::string> hosts;
    {
        std::lock_guard<std::mutex> lock(state.healthLock);
        run->canceled = true;
        hosts = SmbHostsToCut(state);
    }
    SmbCutOff(hosts);
}

std::vector<SmbClient::DownHost> SmbClient::DownHosts(const Run& run) {
    std::vector<DownHost> down;
    if (!run) return down;
    SmbState& state = SmbGlobal();
    std::lock_guard<std::mutex> lock(state.healthLock);
    for (const SmbHost& h : run->hosts)
        if (h.down) down.push_back({h.host, h.code, h.reason, h.unreached});
    return down;
}

SmbClient::Run SmbClient::CurrentRun() {
    return t_run;
}

SmbClient::RunBinding::RunBinding(Run run) : m_previous(std::move(t_run)) {
    t_run = std::move(run);
}

SmbClient::RunBinding::~RunBinding() {
    t_run = std::move(m_previous);
}

bool SmbClient::IsHostLoss(uint32_t code) {
    return code == EHOSTDOWN || code == ECANCELED;
}

bool SmbClient::IsHostLossAt(const char* path, uint32_t code) {
    return IsHostLoss(code) || (code != 0 && IsSharePath(path ? path : "") && !DownReason(path).empty());
}

void SmbClient::CountUnreached(const char* path) {
    const std::string url = ToUrl(path ? path : "");
    if (url.empty()) return;
    SmbState& state = SmbGlobal();
    std::lock_guard<std::mutex> lock(state.healthLock);
    ++SmbHostRecord(*SmbCallerRun(), SmbHostOf(url)).unreached;
}

std::string SmbClient::DownReason(const char* path) {
    const std::string url = ToUrl(path ? path : "");
    if (url.empty()) return {};
    SmbState& state = SmbGlobal();
    std::lock_guard<std::mutex> lock(state.healthLock);
    const SmbHost& h = SmbHostRecord(*SmbCallerRun(), SmbHostOf(url));
    return h.down ? h.reason : std::string();
}

std::string SmbClient::HostOf(std::string_view path) {
    const std::string url = ToUrl(path);
    return url.empty() ? std::string() : SmbHostOf(url);
}

std::string SmbClient::ShareOf(std::string_view path) {
    const std::string url = ToUrl(path);
    if (url.empty()) return {};
    const size_t slash = url.find('/', 6);
    if (slash == std::string::npos) return url;
    const size_t end = url.find('/', slash + 1);
    return end == std::string::npos ? url : url.substr(0, end);
}

bool SmbClient::HasAccount(std::string_view path) {
    const std::string url = ToUrl(path);
    if (url.empty()) return false;
    std::string host, share;
    SmbSplitUrl(url, &host, &share);
    SmbState& state = SmbGlobal();
    std::lock_guard<std::mutex> lock(state.lock);
    const SmbCredential* c = SmbFindCredential(state, host, share);
    return c && !c->user.empty();
}

uint32_t SmbClient::DeadlineMs() {
    return SmbDeadlineMs();
}

} // namespace norv
