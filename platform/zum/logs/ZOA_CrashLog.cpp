#include "zum/logs/ZOA_CrashLog.h"

#include "zoa/files/ZOA_SysDir.h"
#include "zoa/text/ZOA_Text.h"
#include "zoa/text/ZOA_Time.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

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
    if (!path || !*path || std::strlen(path) >= sizeof m_path) return 0;
    int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return 0;
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_fd >= 0) ::close(m_fd);
    m_fd = fd;
    norv::CopyText(m_path, sizeof m_path, path);
    return 1;
}

void ZOA_CrashLog::Close() {
    std::lock_guard<std::mutex> guard(m_lock);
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
    norv::CopyText(line + used, sizeof line - used - 1, message);
    size_t length = std::strlen(line);
    for (size_t i = used; i < length; ++i)
        if (line[i] == '\n' || line[i] == '\r') line[i] = ' ';
    line[length++] = '\n';

    std::lock_guard<std::mutex> guard(m_lock);
    if (m_fd < 0) return 0;
    ssize_t written;
    do {
        written = ::write(m_fd, line, length);
    } while (written < 0 && errno == EINTR);
    return written == static_cast<ssize_t>(length) ? 1 : 0;
}
