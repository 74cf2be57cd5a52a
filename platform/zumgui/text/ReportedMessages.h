// The program's reported lines (the report hook's), kept for the message console: errors,
// warnings and notices (debug lines only at a debug report level), the newest ones up to a bound,
// each with its local time, and a count of the errors (level 5) reported since the store began,
// which also counts lines the bound has pushed out.
//
// Lines arrive on any thread; every member is safe to call from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace norv {

struct ReportLine;

struct ConsoleMessage {
    uint64_t number;  // 1 for the first line ever added, then one more per line
    std::string time; // "YYYY-MM-DD HH:MM:SS", local time
    int level;
    std::string source; // "file.cpp:123"
    std::string text;
};

class ReportedMessages {
public:
    explicit ReportedMessages(uint32_t maxMessages = 1000) : m_max(maxMessages ? maxMessages : 1) {}

    void Add(const ReportLine& line);
    // The kept lines numbered above after, oldest first.
    std::vector<ConsoleMessage> Since(uint64_t after) const;
    // Forgets the kept lines; the error count stays.
    void Clear();
    // A smaller bound drops the oldest lines at once.
    void SetMaxMessages(uint32_t maxMessages);

    uint32_t GetErrorCount() const { return m_errors.load(); }
    uint64_t GetLastNumber() const;

private:
    mutable std::mutex m_lock;
    std::deque<ConsoleMessage> m_lines;
    uint64_t m_last = 0;
    uint32_t m_max;
    std::atomic<uint32_t> m_errors{0};
};

} // namespace norv
