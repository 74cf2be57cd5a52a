#include "zoa/files/SmbClient.h"

#include "zoa/files/ZOA_FileInfo.h"

#include <libsmbclient.h>

#include <dlfcn.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>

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
    decltype(&::smbc_init_context) initContext = nullptr;
    decltype(&::smbc_free_context) freeContext = nullptr;
    decltype(&::smbc_getFunctionPurgeCachedServers) getFunctionPurgeCachedServers = nullptr;
    decltype(&::smbc_getOptionUserData) getOptionUserData = nullptr;
    decltype(&::smbc_setOptionUserData) setOptionUserData = nullptr;
    decltype(&::smbc_getFunctionStat) getFunctionStat = nullptr;
    decltype(&::smbc_getFunctionOpendir) getFunctionOpendir = nullptr;
    decltype(&::smbc_getFunctionReaddir) getFunctionReaddir = nullptr;
    decltype(&::smbc_getFunctionClosedir) getFunctionClosedir = nullptr;
    decltype(&::smbc_getFunctionOpen) getFunctionOpen = nullptr;
    decltype(&::smbc_getFunctionLseek) getFunctionLseek = nullptr;
    decltype(&::smbc_getFunctionRead) getFunctionRead = nullptr;
    decltype(&::smbc_getFunctionFstat) getFunctionFstat = nullptr;
    decltype(&::smbc_getFunctionClose) getFunctionClose = nullptr;
};

template <class F> bool Bind(void* handle, const char* name, F* out) {
    *out = reinterpret_cast<F>(::dlsym(handle, name));
    return *out != nullptr;
}

const SmbApi* Smb() {
    static const SmbApi* loaded = []() -> const SmbApi* {
        void* handle = ::dlopen("libsmbclient.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!handle) return nullptr;
        static SmbApi api;
        if (!(Bind(handle, "smbc_new_context", &api.newContext) &&
              Bind(handle, "smbc_setDebug", &api.setDebug) &&
              Bind(handle, "smbc_setFunctionAuthDataWithContext", &api.setFunctionAuthDataWithContext) &&
              Bind(handle, "smbc_setOptionUseKerberos", &api.setOptionUseKerberos) &&
              Bind(handle, "smbc_setOptionFallbackAfterKerberos", &api.setOptionFallbackAfterKerberos) &&
              Bind(handle, "smbc_setOptionNoAutoAnonymousLogin", &api.setOptionNoAutoAnonymousLogin) &&
              Bind(handle, "smbc_setPort", &api.setPort) &&
              Bind(handle, "smbc_init_context", &api.initContext) &&
              Bind(handle, "smbc_free_context", &api.freeContext) &&
              Bind(handle, "smbc_getFunctionPurgeCachedServers", &api.getFunctionPurgeCachedServers) &&
              Bind(handle, "smbc_getOptionUserData", &api.getOptionUserData) &&
              Bind(handle, "smbc_setOptionUserData", &api.setOptionUserData) &&
              Bind(handle, "smbc_getFunctionStat", &api.getFunctionStat) &&
              Bind(handle, "smbc_getFunctionOpendir", &api.getFunctionOpendir) &&
              Bind(handle, "smbc_getFunctionReaddir", &api.getFunctionReaddir) &&
              Bind(handle, "smbc_getFunctionClosedir", &api.getFunctionClosedir) &&
              Bind(handle, "smbc_getFunctionOpen", &api.getFunctionOpen) &&
              Bind(handle, "smbc_getFunctionLseek", &api.getFunctionLseek) &&
              Bind(handle, "smbc_getFunctionRead", &api.getFunctionRead) &&
              Bind(handle, "smbc_getFunctionFstat", &api.getFunctionFstat) &&
              Bind(handle, "smbc_getFunctionClose", &api.getFunctionClose))) {
            ::dlclose(handle);
            return nullptr;
        }
        return &api; // stays loaded for the process's life
    }();
    return loaded;
}

struct SmbCredential {
    std::string host;  // lower case, with ":port" when one was given
    std::string share; // lower case; empty: every share of the host
    std::string user;
    std::string password;
};

struct SmbState {
    std::mutex lock; // the context, the credentials and the prompt
    SMBCCTX* context = nullptr;
    bool failed = false;
    std::vector<SmbCredential> credentials;
    SmbClient::Prompt prompt;
    std::vector<std::string> asked; // "host/share" keys the prompt was asked for
};

SmbState& SmbGlobal() {
    static SmbState state;
    return state;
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

// Called by the library (with the state's lock held) before it connects to a server's share.
void SmbAuth(SMBCCTX*, const char* server, const char* share, char* workgroup, int workgroupLength,
             char* user, int userLength, char* password, int passwordLength) {
    (void)workgroup;
    (void)workgroupLength;
    SmbState& state = SmbGlobal();
    std::string shareKey = SmbLower(share ? share : "");
    if (shareKey == "ipc$") shareKey.clear();
    const SmbCredential* c = SmbFindCredential(state, SmbLower(server ? server : ""), shareKey);
    if (!c) {
        SmbCopyOut(user, userLength, "");
        SmbCopyOut(password, passwordLength, "");
        return;
    }
    SmbCopyOut(user, userLength, c->user);
    SmbCopyOut(password, passwordLength, c->password);
}

// A ready context that asks auth for accounts; null when the library cannot make one.
SMBCCTX* SmbNewContext(smbc_get_auth_data_with_context_fn auth, bool anonymousFallback) {
    const SmbApi* api = Smb();
    if (!api) return nullptr;
    SMBCCTX* context = api->newContext();
    if (!context) return nullptr;
    api->setDebug(context, 0);
    api->setFunctionAuthDataWithContext(context, auth);
    api->setOptionUseKerberos(context, 0);
    api->setOptionFallbackAfterKerberos(context, 1);
    api->setOptionNoAutoAnonymousLogin(context, anonymousFallback ? 0 : 1);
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

SMBCCTX* SmbContext(SmbState& state) {
    if (state.context || state.failed) return state.context;
    state.context = SmbNewContext(SmbAuth, true);
    state.failed = state.context == nullptr;
    return state.context;
}

// Drops the idle connections of the shared context after an account changed, so that the next
// call logs on again with what is known now (connections with open files stay).
void SmbPurgeIdle(SmbState& state) {
    if (state.context) Smb()->getFunctionPurgeCachedServers(state.context)(state.context);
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

// Runs call under the lock; a refusal of a share for which no credentials are known asks the
// prompt once and tries again.
template <typename Call> int SmbRun(const std::string& url, Call call) {
    SmbState& state = SmbGlobal();
    std::lock_guard<std::mutex> lock(state.lock);
    SMBCCTX* context = SmbContext(state);
    if (!context) return ENOSYS;
    int code = call(context);
    if ((code != EACCES && code != EPERM) || !state.prompt) return code;
    std::string host, share;
    SmbSplitUrl(url, &host, &share);
    if (SmbFindCredential(state, host, share)) return code;
    const std::string key = SmbHostKey(host) + "/" + share;
    for (const std::string& asked : state.asked)
        if (asked == key) return code;
    state.asked.push_back(key);
    SmbCredential c{host, share, {}, {}};
    if (!state.prompt(host, share, &c.user, &c.password)) return code;
    state.credentials.push_back(std::move(c));
    return call(context);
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
            if (old.user != c.user || old.password != c.password) SmbPurgeIdle(state);
            old = std::move(c);
            return;
        }
    }
    state.credentials.push_back(std::move(c));
    SmbPurgeIdle(state);
}

void SmbClient::ClearCredentials() {
    SmbState& state = SmbGlobal();
    std::lock_guard<std::mutex> lock(state.lock);
    state.credentials.clear();
    state.asked.clear();
    SmbPurgeIdle(state);
}

int SmbClient::CheckLogin(const std::string& share, const std::string& user, const std::string& password) {
    const std::string url = ToUrl(share);
    if (url.empty() || url.find('/', 6) == url.size() - 1) return EINVAL;
    SmbLoginCheck check{user, password};
    SmbState& state = SmbGlobal();
    // One library user at a time, also across contexts.
    std::lock_guard<std::mutex> lock(state.lock);
    // A guest share would let a wrong account in as a guest: with an account, no such fallback.
    SMBCCTX* context = SmbNewContext(SmbCheckAuth, user.empty());
    if (!context) return ENOSYS;
    Smb()->setOptionUserData(context, &check);
    struct stat st = {};
    const int code =
        Smb()->getFunctionStat(context)(context, url.c_str(), &st) == 0 ? 0 : (errno ? errno : EIO);
    Smb()->freeContext(context, 1);
    return code;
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
        return Smb()->getFunctionStat(context)(context, url.c_str(), &st) == 0 ? 0 : errno;
    });
    if (code == 0 && out) SmbFillStat(st, url, out);
    return code;
}

int SmbClient::List(const char* path, std::vector<Entry>* out) {
    const std::string url = ToUrl(path ? path : "");
    if (url.empty() || !out) return EINVAL;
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
            out->push_back({name, type});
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

int SmbClient::OpenRead(const char* path, _SMBCFILE** file) {
    const std::string url = ToUrl(path ? path : "");
    if (url.empty() || !file) return EINVAL;
    *file = nullptr;
    return SmbRun(url, [&](SMBCCTX* context) {
        *file = Smb()->getFunctionOpen(context)(context, url.c_str(), O_RDONLY, 0);
        return *file ? 0 : (errno ? errno : EIO);
    });
}

int SmbClient::ReadAt(_SMBCFILE* file, void* buffer, uint32_t length, uint64_t offset, uint32_t* done) {
    if (done) *done = 0;
    SmbState& state = SmbGlobal();
    std::lock_guard<std::mutex> lock(state.lock);
    SMBCCTX* context = SmbContext(state);
    if (!context || !file) return EBADF;
    if (Smb()->getFunctionLseek(context)(context, file, static_cast<off_t>(offset), SEEK_SET) < 0)
        return errno;
    uint32_t total = 0;
    while (total < length) {
        const ssize_t n = Smb()->getFunctionRead(context)(context, file, static_cast<char*>(buffer) + total,
                                                          length - total);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno ? errno : EIO;
        }
        if (n == 0) break;
        total += static_cast<uint32_t>(n);
    }
    if (done) *done = total;
    return 0;
}

int SmbClient::StatOpen(_SMBCFILE* file, const char* path, FileStat* out) {
    const std::string url = ToUrl(path ? path : "");
    SmbState& state = SmbGlobal();
    std::lock_guard<std::mutex> lock(state.lock);
    SMBCCTX* context = SmbContext(state);
    if (!context || !file) return EBADF;
    struct stat st = {};
    if (Smb()->getFunctionFstat(context)(context, file, &st) != 0) return errno ? errno : EIO;
    if (out) SmbFillStat(st, url, out);
    return 0;
}

int SmbClient::Close(_SMBCFILE* file) {
    SmbState& state = SmbGlobal();
    std::lock_guard<std::mutex> lock(state.lock);
    SMBCCTX* context = SmbContext(state);
    if (!context || !file) return EBADF;
    return Smb()->getFunctionClose(context)(context, file) == 0 ? 0 : (errno ? errno : EIO);
}

} // namespace norv
