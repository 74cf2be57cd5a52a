/*
 * Keeps the newest lines in a queue guarded by one mutex and numbers them, so a reader can pass
 * the last number it saw to Since and get only what is new. The error count is a separate atomic,
 * read without the lock.
 */
#include "zumgui/text/ReportedMessages.h"

#include "zoa/core/ZOA_Report.h"

#include <ctime>

namespace norv {

void ReportedMessages::Add(const ReportLine& line) {
    // Debug lines are for whoever asked for them (NORVALE_LOG_LEVEL=2), not for routine use.
    if (line.level < ZOA_LEVEL_NOTICE && line.level < ZOA_GetReportLevel()) return;
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    if (line.level >= ZOA_LEVEL_ERROR) m_errors.fetch_add(1);
    std::lock_guard guard(m_lock);
    // The number is assigned under the lock, so queue order and number order agree even when
    // several threads add lines.
    m_lines.push_back(
        {++m_last, stamp, line.level, line.source + ":" + std::to_string(line.line), line.text});
    while (m_lines.size() > m_max)
        m_lines.pop_front();
}

std::vector<ConsoleMessage> ReportedMessages::Since(uint64_t after) const {
    std::lock_guard guard(m_lock);
    std::vector<ConsoleMessage> lines;
    for (const ConsoleMessage& message : m_lines)
        if (message.number > after) lines.push_back(message);
    return lines;
}

// m_last is kept, so numbering continues and a number a reader remembers stays valid.
void ReportedMessages::Clear() {
    std::lock_guard guard(m_lock);
    m_lines.clear();
}

void ReportedMessages::SetMaxMessages(uint32_t maxMessages) {
    std::lock_guard guard(m_lock);
    m_max = maxMessages ? maxMessages : 1;
    while (m_lines.size() > m_max)
        m_lines.pop_front();
}

uint64_t ReportedMessages::GetLastNumber() const {
    std::lock_guard guard(m_lock);
    return m_last;
}

} // namespace norv
