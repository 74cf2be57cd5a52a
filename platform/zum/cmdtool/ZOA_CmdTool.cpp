#include "zum/cmdtool/ZOA_CmdTool.h"
#include "zoa/files/SmbClient.h"
#include "zoa/files/ZOA_FileUtil.h"
#include "zum/scan/ZOA_ExcludeDirs.h"

#include "zoa/config/ZOA_Field.h"
#include "zoa/core/ZOA_Keyboard.h"
#include "zoa/core/ZOA_Report.h"
#include "zum/logs/ZOA_ProcessLog.h"

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

ZOA_CmdTool::ZOA_CmdTool(const char* toolName) : m_toolName(toolName ? toolName : "") {
    m_valid = 1;
}

ZOA_CmdTool::~ZOA_CmdTool() = default;

uint32_t ZOA_CmdTool::GetOptionKind(const char*) {
    return ZOA_CMD_OPTION_OPTIONAL;
}

int ZOA_CmdTool::IsOptionPresent(const char* name) {
    ZOA_Field* field = nullptr;
    return m_options.GetFieldByName(name, &field) ? 1 : 0;
}

int ZOA_CmdTool::StoreOption(const char* name, const char* value) {
    while (m_options.IsFieldExists(name))
        m_options.DeleteField(name);
    return m_options.AddField(name, value);
}

namespace {

bool IsCmdOptionArg(const char* arg) {
    return arg[0] == '-';
}

// The components of a path, without empty ones and ".".
std::vector<std::string> CmdPathParts(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        if (!part.empty() && part != ".") parts.push_back(std::move(part));
        start = end + 1;
    }
    return parts;
}

std::string CmdJoinParts(std::string head, const std::vector<std::string>& parts, size_t from) {
    for (size_t i = from; i < parts.size(); ++i) {
        if (head.empty() || head.back() != '/') head += '/';
        head += parts[i];
    }
    return head.empty() ? "/" : head;
}

// "smb://user:pw@host/..." or "//domain;user@host/...": a host part naming an account.
bool CmdShareHoldsAccount(std::string_view path) {
    if (!norv::SmbClient::IsSharePath(path)) return false;
    std::string_view rest = path.substr(path[0] == '/' ? 2 : 6);
    rest = rest.substr(0, rest.find('/'));
    return rest.find('@') != std::string_view::npos || rest.find(';') != std::string_view::npos;
}

// The absolute form of an input as the system reads it. Only ".." depends on what is on disk:
// the part up to the last ".." is resolved by the system (realpath), the rest is cleaned of "."
// and repeated slashes, and the bytes of each name stay as they are. When that part does not
// resolve, the path is kept as given, so the search meets what the system would.
std::string CmdInputPath(const char* arg) {
    std::string path = arg;
    // A share reached without a mount has no local form. One that carries a user or password is
    // refused without being echoed: accounts come from the share list or the prompt.
    if (norv::SmbClient::IsSharePath(path))
        return norv::SmbClient::ToUrl(path).empty() ? std::string() : norv::NormalizeScanPath(path);
    if (path.front() != '/') {
        // Without a current directory the system cannot read it either: kept as given.
        char cwd[PATH_MAX];
        if (!getcwd(cwd, sizeof cwd)) return path;
        path = std::string(cwd) + "/" + path;
    }
    const std::vector<std::string> parts = CmdPathParts(path);
    size_t lastUp = parts.size();
    for (size_t i = 0; i < parts.size(); ++i)
        if (parts[i] == "..") lastUp = i;
    if (lastUp == parts.size()) return CmdJoinParts("", parts, 0);
    const std::string head =
        CmdJoinParts("", std::vector<std::string>(parts.begin(), parts.begin() + lastUp + 1), 0);
    char resolved[PATH_MAX];
    if (!realpath(head.c_str(), resolved)) {
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        return path;
    }
    return CmdJoinParts(resolved, parts, lastUp + 1);
}

uint32_t CmdInputType(const std::string& path) {
    if (norv::SmbClient::IsSharePath(path)) return ZOA_IsFileExists(path.c_str()) ? 1u : 0u;
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? 1u : 0u;
}

} // namespace

void ZOA_CmdTool::ParseFailed(const std::string& why, bool) {
    ZOA_REPORT(5, "%s", why.c_str());
}

int ZOA_CmdTool::ParseCommandLine(int argc, char** argv) {
    return ParseCommandLine(argc, argv, nullptr);
}

int ZOA_CmdTool::ParseCommandLine(int argc, char** argv, ZOA_List<uint32_t>* inputs) {
    m_options.Clear();
    m_inputRefused = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (!IsCmdOptionArg(arg) || arg[1] == '\0') {
            ParseFailed(m_toolName + ": unexpected command line argument - " + arg, false);
            return 0;
        }
        const char* name = arg + 1;
        const uint32_t kind = GetOptionKind(name);
        if (kind == ZOA_CMD_OPTION_UNKNOWN) {
            ParseFailed(m_toolName + ": unknown option - " + arg, true);
            return 0;
        }
        const char* value = "";
        if (kind == ZOA_CMD_OPTION_VALUE) {
            if (i + 1 < argc) value = argv[++i];
        } else if (kind == ZOA_CMD_OPTION_OPTIONAL) {
            if (i + 1 < argc && !IsCmdOptionArg(argv[i + 1])) value = argv[++i];
        } else if (kind == ZOA_CMD_OPTION_INPUTS) {
            int count = 0;
            while (i + 1 < argc && !IsCmdOptionArg(argv[i + 1])) {
                // An empty path (an unset variable in a script) would mean the current directory.
                const std::string path = *argv[++i] ? CmdInputPath(argv[i]) : std::string();
                if (path.empty() && CmdShareHoldsAccount(argv[i])) {
                    // The path is not echoed: it may hold the password.
                    ZOA_REPORT(5,
                               "%s: account details in a share path are refused; give the account in "
                               "the share list of the user configuration, or at the prompt on a "
                               "terminal",
                               m_toolName.c_str());
                    m_inputRefused = true;
                    return 0;
                }
                if (!inputs || path.empty() || !inputs->AddItemToTail(CmdInputType(path), path.c_str())) {
                    ParseFailed(m_toolName + ": cannot take the input - " + path, false);
                    return 0;
                }
                ++count;
            }
            if (count == 0) {
                ParseFailed(m_toolName + ": -" + name + " needs one or more paths", false);
                return 0;
            }
        }
        if (!StoreOption(name, value)) return 0;
    }
    return 1;
}

int ZOA_CmdTool::ShowResults(ZOA_ConfigObj* results) {
    if (!results) return 0;
    std::printf("\n");
    for (ZOA_Field* f = results->GetHead(); f; f = f->GetNext()) {
        if (f->IsObject()) continue;
        const char* value = f->GetValue();
        if (value && *value)
            std::printf("%-30s - %s\n", f->GetName(), value);
        else
            std::printf("%-30s\n", f->GetName());
    }
    return 1;
}

int ZOA_CmdTool::ShowProcessErrors(ZOA_ProcessLog* log) {
    if (!log) return 0;
    const uint32_t total = log->GetErrorCount();
    std::printf("\nProcess Errors (%" PRIu32 "):\n\n", total);
    uint32_t shown = 0;
    for (auto& item : *log->GetOperationList()) {
        const ZOA_ProcessOp* op = item.GetData();
        std::printf("%s %s | %s | %s\n", op->GetDate(), op->GetTime(), op->GetName(), op->GetDescription());
        ++shown;
    }
    if (total > shown) std::printf("... %" PRIu32 " more not listed\n", total - shown);
    return 1;
}

namespace norv {

InPlaceText::InPlaceText() : m_live(isatty(STDOUT_FILENO) == 1) {}

void InPlaceText::Erase() {
    for (; m_shown > 0; --m_shown)
        std::fputc('\b', stdout);
}

void InPlaceText::Show(const char* text) {
    if (!m_live) return;
    Erase();
    m_shown = static_cast<size_t>(std::printf("%s", text));
    std::fflush(stdout);
}

void InPlaceText::Finish(const char* text) {
    Erase();
    std::printf("%s        \n", text);
    std::fflush(stdout);
}

int EscapePressed() {
    int escape = 0;
    while (ZOA_KbHit()) {
        if (ZOA_GetChar() == ZOA_KEY_ESCAPE) escape = 1;
    }
    return escape;
}

namespace {

volatile std::sig_atomic_t g_stopSignal = 0;

void CmdStopHandler(int signal) {
    g_stopSignal = signal;
}

} // namespace

void WatchStopSignals() {
    struct sigaction action {};
    action.sa_handler = CmdStopHandler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigset_t watched;
    sigemptyset(&watched);
    for (const int signal : {SIGINT, SIGTERM}) {
        // A signal ignored by whoever started us (a background job of a script) stays ignored.
        struct sigaction old {};
        if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        if (sigaction(signal, &action, nullptr) == 0) sigaddset(&watched, signal);
    }
    // One that came before, held back by an inherited mask, is seen now.
    pthread_sigmask(SIG_UNBLOCK, &watched, nullptr);
}

int StopSignalled() {
    return g_stopSignal != 0 ? 1 : 0;
}

} // namespace norv
