/*
 * Turns each report into one line of text and sends it on. ZOA_GetReportFunction notes the source
 * place and returns reportHook, which formats the message and then, under one lock, serves the
 * listener, the capture or else standard error, and the log file. That lock keeps the lines of
 * different threads from mixing. Listener and capture are held by pointer, so they must be
 * unregistered before what they point to goes away.
 */
#include "zoa/core/ZOA_Report.h"
#include "zoa/text/Utf8.h"
#include "zoa/text/ZOA_Text.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Kept per thread because one call stores the place and a later one reads it; a report from
// another thread in between must not replace it. Only the pointer is kept, so the file name must
// live until the hook has run.
thread_local const char* t_reportFile = "";
thread_local int t_reportLine = 0;

struct ReportState {
    // Guards the fields below except minLevel, which is atomic and is read and set without it.
    std::mutex lock;
    int logFd = -1;
    std::string logPath;
    uint64_t logSize = 0;
    uint64_t logLimit = 0;
    norv::ReportCapture* capture = nullptr;
    norv::ReportListener listener = nullptr;
    void* listenerContext = nullptr;
    std::atomic<int> minLevel{initialLevel()};

    static int initialLevel() {
        // Only a value that starts with a digit counts; "debug" or "-1" leaves the level at
        // warning.
        const char* env = std::getenv("NORVALE_LOG_LEVEL");
        if (env && *env >= '0' && *env <= '9') return std::atoi(env);
        return ZOA_LEVEL_WARNING;
    }
};

ReportState& reportState() {
    static ReportState state;
    return state;
}

const char* baseName(const char* path) {
    const char* slash = path ? std::strrchr(path, '/') : nullptr;
    return slash ? slash + 1 : (path ? path : "");
}

const char* levelWord(int level) {
    switch (level) {
    case ZOA_LEVEL_ERROR:
        return "error";
    case ZOA_LEVEL_WARNING:
        return "warning";
    case ZOA_LEVEL_NOTICE:
        return "notice";
    default:
        return "debug";
    }
}

// One line per call: line breaks inside a message become spaces, and any other control byte (or
// a byte that is not UTF-8) is escaped, since messages carry names that came from outside.
__attribute__((format(printf, 1, 0))) std::string formatMessage(const char* format, va_list args) {
    std::string text = norv::FormatString(format, args);
    // Trailing breaks go first, so "done\r\n" becomes "done" rather than "done" and two spaces.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return norv::EscapeControlText(text);
}

void writeAll(int fd, const std::string& s) {
    const char* p = s.data();
    size_t left = s.size();
    while (left > 0) {
        ssize_t w = ::write(fd, p, left);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        p += w;
        left -= static_cast<size_t>(w);
    }
}

__attribute__((format(printf, 2, 3))) void reportHook(int level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = formatMessage(format, args);
    va_end(args);
    const char* source = baseName(t_reportFile);
    int line = t_reportLine;

    ReportState& st = reportState();
    std::lock_guard<std::mutex> guard(st.lock);
    // The listener runs with the report lock held, so it must not report or call a function that
    // takes this lock.
    if (st.listener) st.listener(st.listenerContext, {level, source, line, text});
    if (st.capture) {
        st.capture->Add({level, source, line, text});
    } else if (level >= st.minLevel.load(std::memory_order_relaxed)) {
        writeAll(2, "norvale: " + std::string(levelWord(level)) + ": " + text + "\n");
    }
    if (st.logFd >= 0) {
        char stamp[64];
        std::time_t now = std::time(nullptr);
        std::tm tmv;
        gmtime_r(&now, &tmv);
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tmv);
        char head[160];
        std::snprintf(head, sizeof head, "%s L%d [%ld] %s:%d ", stamp, level,
                      static_cast<long>(::syscall(SYS_gettid)), source, line);
        const std::string entry = head + text + "\n";
        // Past its size the file moves to "<name>.1" (replacing the one before) and a new one starts.
        if (st.logLimit && st.logSize > 0 && st.logSize + entry.size() > st.logLimit) {
            // With a limit of 1000 and 950 bytes written, an entry of 80 bytes moves the file and
            // becomes the first of the new one. An entry longer than the limit still goes into an
            // empty file, as the size must be above 0 to move it.
            const std::string old = st.logPath + ".1";
            int fd = ::rename(st.logPath.c_str(), old.c_str()) == 0
                         ? ::open(st.logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600)
                         : -1;
            // The old descriptor is closed only once the new file is open; if the move fails,
            // entries keep going to the old one.
            if (fd >= 0) {
                ::close(st.logFd);
                st.logFd = fd;
                st.logSize = 0;
            }
        }
        writeAll(st.logFd, entry);
        st.logSize += entry.size();
    }
}

} // namespace

ZOA_ReportFunc ZOA_GetReportFunction(const char* sourceFile, int line) {
    t_reportFile = sourceFile;
    t_reportLine = line;
    return &reportHook;
}

// The level holds back only what goes to standard error; listener, capture and log file get
// reports of every level.
void ZOA_SetReportLevel(int minLevel) {
    reportState().minLevel.store(minLevel);
}

int ZOA_GetReportLevel() {
    return reportState().minLevel.load();
}

// The current file is closed before the path is looked at, so a null or empty path turns file
// logging off and returns 1. A failed open also leaves it off, but returns 0.
int ZOA_SetReportLogFile(const char* path) {
    ReportState& st = reportState();
    std::lock_guard<std::mutex> guard(st.lock);
    if (st.logFd >= 0) {
        ::close(st.logFd);
        st.logFd = -1;
    }
    if (!path || !*path) return 1;
    st.logFd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    st.logPath = path;
    struct stat info {};
    // The file is opened for appending, so what it already holds counts towards the limit.
    st.logSize = st.logFd >= 0 && fstat(st.logFd, &info) == 0 ? static_cast<uint64_t>(info.st_size) : 0;
    return st.logFd >= 0 ? 1 : 0;
}

void ZOA_SetReportLogLimit(uint64_t maxBytes) {
    ReportState& st = reportState();
    std::lock_guard<std::mutex> guard(st.lock);
    st.logLimit = maxBytes;
}

namespace norv {

void SetReportListener(ReportListener listener, void* context) {
    ReportState& st = reportState();
    std::lock_guard<std::mutex> guard(st.lock);
    st.listener = listener;
    st.listenerContext = listener ? context : nullptr;
}

// Does nothing when another context has been registered since. Listeners run under the same lock,
// so once this returns none is still using the given context.
void ClearReportListener(void* context) {
    ReportState& st = reportState();
    std::lock_guard<std::mutex> guard(st.lock);
    if (st.listenerContext != context) return;
    st.listener = nullptr;
    st.listenerContext = nullptr;
}

ReportCapture::ReportCapture() {
    ReportState& st = reportState();
    std::lock_guard<std::mutex> guard(st.lock);
    st.capture = this;
}

ReportCapture::~ReportCapture() {
    ReportState& st = reportState();
    std::lock_guard<std::mutex> guard(st.lock);
    // A capture made later may have taken the place; it stays registered.
    if (st.capture == this) st.capture = nullptr;
}

void ReportCapture::Add(ReportLine line) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_lines.push_back(std::move(line));
}

std::vector<ReportLine> ReportCapture::Lines() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_lines;
}

bool ReportCapture::Contains(const std::string& text, int level) const {
    std::lock_guard<std::mutex> guard(m_lock);
    for (const ReportLine& l : m_lines)
        if ((level == 0 || l.level == level) && l.text.find(text) != std::string::npos) return true;
    return false;
}

size_t ReportCapture::Count() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_lines.size();
}

void ReportCapture::Clear() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_lines.clear();
}

} // namespace norv
