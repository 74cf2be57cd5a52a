/*
 * Appends timestamped lines to a log file and, once one has been opened, adds a last line when a
 * fatal signal arrives. Opening a log publishes its descriptor in g_crashFd and installs the
 * signal handler once per process, while ordinary messages go through the object's own descriptor
 * under its lock. The signal handler takes no lock, because the interrupted thread may hold it,
 * and reads only the atomic descriptor.
 */
#include "zum/logs/ZOA_CrashLog.h"

#include "zoa/files/ZOA_SysDir.h"
#include "zoa/text/ZOA_Text.h"
#include "zoa/text/ZOA_Time.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <time.h>
#include <unistd.h>

namespace {

// The descriptor the crash handler writes to: the log opened last. The handler uses only
// write(), clock_gettime() and sigaction(), which are safe inside a signal handler.
std::atomic<int> g_crashFd{-1};
const int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// Parallel to kCrashSignals: each entry holds the action its signal had before.
struct sigaction g_previous[sizeof kCrashSignals / sizeof kCrashSignals[0]];

// Stands in for snprintf(), which is not signal-safe. Digits come out lowest first and are then
// reversed, so 507 is collected as 7, 0, 5. The do loop gives one digit for zero, and 24 bytes
// hold the 20 digits of the largest value. No terminator is written; the caller goes by the
// returned length.
size_t PutNumber(char* out, uint64_t value) {
    char digits[24];
    size_t n = 0;
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value);
    for (size_t i = 0; i < n; ++i)
        out[i] = digits[n - 1 - i];
    return n;
}

void OnCrashSignal(int signal) {
    const int fd = g_crashFd.load();
    if (fd >= 0) {
        // Room for the longest line: 20 digits, 35 characters of text, the signal number and the
        // line end.
        char line[96];
        size_t used = 0;
        struct timespec now {};
        clock_gettime(CLOCK_REALTIME, &now);
        used += PutNumber(line + used, uint64_t(now.tv_sec));
        const char middle[] = " [5] The program stopped on signal ";
        for (char c : std::string_view(middle))
            line[used++] = c;
        used += PutNumber(line + used, uint64_t(signal));
        line[used++] = '\n';
        [[maybe_unused]] ssize_t ignored = ::write(fd, line, used);
    }
    // The handler that was there before (the default one, or a sanitizer's) takes over.
    for (size_t i = 0; i < sizeof kCrashSignals / sizeof kCrashSignals[0]; ++i)
        if (kCrashSignals[i] == signal) sigaction(signal, &g_previous[i], nullptr);
    // The signal is blocked while its handler runs, so this one stays pending until the return and
    // then meets the restored action.
    raise(signal);
}

void InstallCrashHandler() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_handler = OnCrashSignal;
        sigemptyset(&action.sa_mask);
        // Runs the handler on the thread's alternate stack where one is set up, which matters when
        // the normal stack is exhausted.
        action.sa_flags = SA_ONSTACK;
        for (size_t i = 0; i < sizeof kCrashSignals / sizeof kCrashSignals[0]; ++i)
            sigaction(kCrashSignals[i], &action, &g_previous[i]);
    });
}

} // namespace

ZOA_CrashLog::~ZOA_CrashLog() {
    Close();
}

int ZOA_CrashLog::Init(ZUM_Config*, ZUM_ConfigUser*) {
    char dir[ZOA_MAX_PATH];
    if (!ZOA_GetLogDir(dir, sizeof dir)) return 0;
    std::string path = std::string(dir) + "/" + ZOA_CRASH_LOG_FILE;
    return InitPath(path.c_str());
}

int ZOA_CrashLog::InitPath(const char* path) {
    // The length check makes sure that m_path can hold the whole path of the file opened here.
    if (!path || !*path || std::strlen(path) >= sizeof m_path) return 0;
    int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return 0;
    // The new file is already open at this point, so a failed call leaves an earlier log in use.
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_fd >= 0) ::close(m_fd);
    m_fd = fd;
    norv::CopyText(m_path, sizeof m_path, path);
    g_crashFd.store(fd);
    InstallCrashHandler();
    return 1;
}

void ZOA_CrashLog::Close() {
    std::lock_guard<std::mutex> guard(m_lock);
    int expected = m_fd;
    // Withdraws the handler's descriptor only if it is still this log's, so closing an older log
    // does not cut off one opened later. It comes before close() because the system may reuse the
    // number.
    if (m_fd >= 0) g_crashFd.compare_exchange_strong(expected, -1);
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

int ZOA_CrashLog::IsOpen() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_fd >= 0 ? 1 : 0;
}

int ZOA_CrashLog::AddMessage(int level, const char* format, ...) {
    if (!format) return 0;
    char stamp[ZOA_SHORT_TEXT];
    ZOA_GetDateTimeStringEx(stamp, sizeof stamp, "-", ":");
    char line[ZOA_CRASH_LOG_MAX_LINE];
    int head = std::snprintf(line, sizeof line, "%s [%d] ", stamp, level);
    size_t used = head > 0 ? static_cast<size_t>(head) : 0;
    if (used >= sizeof line - 1) used = 0;

    // The message, cut at a whole character so that one byte stays for the line end.
    char message[ZOA_CRASH_LOG_MAX_LINE];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    // With a 24-byte prefix the copy gets 1024 - 24 - 1 = 999 bytes, which leaves room for the
    // line end.
    norv::CopyText(line + used, sizeof line - used - 1, message);
    size_t length = std::strlen(line);
    for (size_t i = used; i < length; ++i)
        if (line[i] == '\n' || line[i] == '\r') line[i] = ' ';
    line[length++] = '\n';

    std::lock_guard<std::mutex> guard(m_lock);
    if (m_fd < 0) return 0;
    ssize_t written;
    do {
        // EINTR means that nothing was written, so trying again cannot repeat part of the line. A
        // partial write is not continued and gives 0.
        written = ::write(m_fd, line, length);
    } while (written < 0 && errno == EINTR);
    return written == static_cast<ssize_t>(length) ? 1 : 0;
}
