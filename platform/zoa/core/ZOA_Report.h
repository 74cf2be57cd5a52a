// The report hook: one log line per call, levels 5 error, 4 warning, 3 notice, 2 diagnostic.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

inline constexpr int ZOA_LEVEL_ERROR = 5;
inline constexpr int ZOA_LEVEL_WARNING = 4;
inline constexpr int ZOA_LEVEL_NOTICE = 3;
inline constexpr int ZOA_LEVEL_DIAGNOSTIC = 2;

typedef void (*ZOA_ReportFunc)(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Gives the hook for a place in the source; call it at once:
//   ZOA_GetReportFunction(__FILE__, __LINE__)(5, "ZOA_X::Y: cannot open %s", path);
ZOA_ReportFunc ZOA_GetReportFunction(const char* sourceFile, int line);

#define ZOA_REPORT ZOA_GetReportFunction(__FILE__, __LINE__)

// Lowest level written to stderr (default 4; NORVALE_LOG_LEVEL overrides it at start).
void ZOA_SetReportLevel(int minLevel);
int ZOA_GetReportLevel();
// Also append every line (all levels) to this file; null or "" closes it. 1 on success.
int ZOA_SetReportLogFile(const char* path);
// Rotates the log file once it would pass this size: it becomes "<path>.1" (one old file is kept)
// and a new file starts. 0 lets it grow.
void ZOA_SetReportLogLimit(uint64_t maxBytes);

namespace norv {

struct ReportLine {
    int level;
    std::string source; // base name of the source file
    int line;
    std::string text;
};

// While alive, every reported line is kept here (and not written to stderr).
// One capture at a time; it is thread-safe.
class ReportCapture {
public:
    ReportCapture();
    ~ReportCapture();
    ReportCapture(const ReportCapture&) = delete;
    ReportCapture& operator=(const ReportCapture&) = delete;

    std::vector<ReportLine> Lines() const;
    // True when a line of the given level (any level when 0) contains the text.
    bool Contains(const std::string& text, int level = 0) const;
    size_t Count() const;
    void Clear();

    void Add(ReportLine line);

private:
    mutable std::mutex m_lock;
    std::vector<ReportLine> m_lines;
};

// Also hands every reported line (all levels, captured or not) to listener(context, line), on
// the reporting thread and under the hook's lock: a listener copies the line and returns; it
// never reports itself. One listener at a time; null removes it. ClearReportListener removes
// the listener only while context is still the one installed.
using ReportListener = void (*)(void* context, const ReportLine& line);
void SetReportListener(ReportListener listener, void* context);
void ClearReportListener(void* context);

} // namespace norv
