// The program's crash log: an append-only text file under the state (log) directory that records
// the start and end of long operations, so that the last line tells what ran when a process died.
//
// The file is opened with O_APPEND | O_CLOEXEC | O_NOFOLLOW and mode 0600; each message is one
// line, cut to a bounded length, with line breaks inside it replaced by blanks, and written with
// one write() under the log's lock, so lines from several threads never interleave. The log owns
// an open descriptor and a lock: it is not copyable.
// Once a log is open, a fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) appends
// "<seconds> [5] The program stopped on signal <n>" to the log opened last, written with
// signal-safe calls only, before the handler that was there before runs.
#pragma once

#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"

#include <mutex>

class ZUM_Config;
class ZUM_ConfigUser;

// Name of the crash log file in the log directory.
inline constexpr const char* ZOA_CRASH_LOG_FILE = "crash.log";
// Longest line written, line end included; longer messages are cut.
inline constexpr size_t ZOA_CRASH_LOG_MAX_LINE = 1024;

class ZOA_CrashLog : public ZOA_Object {
public:
    ZOA_CrashLog() { m_valid = 1; }
    ~ZOA_CrashLog() override;

    // Opens (creating when needed) the crash log in the log directory (ZOA_GetLogDir). The two
    // configurations are not needed on this platform and may be null. 1 on success; 0 leaves
    // the log closed.
    int Init(ZUM_Config* config, ZUM_ConfigUser* userConfig);
    // Opens the log at an explicit path instead (tests, tools).
    int InitPath(const char* path);
    void Close();
    int IsOpen() const;
    // The log file's path; "" until Init succeeded.
    const char* GetPath() const { return m_path; }

    // Appends "<date> <time> [<level>] <message>". 0 when the log is not open or the write
    // failed; a message to a closed log is dropped.
    int AddMessage(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));

private:
    mutable std::mutex m_lock;
    int m_fd = -1;
    char m_path[ZOA_MAX_PATH] = {};
};
