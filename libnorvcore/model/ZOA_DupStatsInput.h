// One input of one host in the statistics of a multi-report summary: the stored reports of one
// input signature, and the figures of the newest of them (an input's later reports replace its
// earlier ones, they do not add up).
//
// The report headers belong to the caller's report list and must outlive the input; the input
// keeps pointers only. Not thread-safe.
#pragma once

#include "model/ZOA_DupReportInfo.h"
#include "zoa/core/ZOA_List.h"
#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"

namespace norv {
// a + b for the 32-bit counters of the statistics, held at the largest value instead of wrapping
// when many reports add up past it.
inline uint32_t StatsAddCount(uint32_t a, uint64_t b) {
    const uint64_t sum = uint64_t{a} + b;
    return sum > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(sum);
}
inline uint64_t StatsAddSpace(uint64_t a, uint64_t b) {
    return a + b < a ? ~uint64_t{0} : a + b;
}
} // namespace norv

class ZOA_DupStatsInput : public ZOA_Object {
public:
    // The texts are copied (cut to 259 bytes at a whole character); null reads as "".
    ZOA_DupStatsInput(const char* inputSignature, const char* inputDescription);
    ~ZOA_DupStatsInput() override { ClearAll(); }

    const char* GetInputSignature() const { return m_inputSignature; }
    void SetInputSignature(const char* text) { norv::CopyText(m_inputSignature, text ? text : ""); }
    const char* GetInputDescription() const { return m_inputDescription; }
    void SetInputDescription(const char* text) { norv::CopyText(m_inputDescription, text ? text : ""); }
    // Item id = report id; the headers are not owned.
    ZOA_List<ZOA_DupReportInfo*>* GetReportList() { return &m_reports; }
    uint32_t GetReportCount() const { return m_reports.Count(); }
    // The newest report as the last UpdateStats chose it; null before.
    ZOA_DupReportInfo* GetLastReport() const { return m_lastReport; }
    uint32_t GetTotalFiles() const { return m_totalFiles; }
    void SetTotalFiles(uint32_t count) { m_totalFiles = count; }
    uint64_t GetTotalSpace() const { return m_totalSpace; }
    void SetTotalSpace(uint64_t bytes) { m_totalSpace = bytes; }
    uint32_t GetDupFiles() const { return m_dupFiles; }
    void SetDupFiles(uint32_t count) { m_dupFiles = count; }
    uint64_t GetDupSpace() const { return m_dupSpace; }
    void SetDupSpace(uint64_t bytes) { m_dupSpace = bytes; }

    // Appends the header with its report id as item id. 1, or 0 for a null header or no memory.
    int AddReport(ZOA_DupReportInfo* report);
    // Chooses the newest report (the greatest time, the first of equal times, never one of time
    // 0; the last added when none has a time) and takes its four figures. 1.
    int UpdateStats();
    // Removes every report item (the headers stay the caller's). 1.
    int ClearAll();

private:
    char m_inputSignature[ZOA_MAX_NAME] = {};
    char m_inputDescription[ZOA_MAX_NAME] = {};
    ZOA_List<ZOA_DupReportInfo*> m_reports;
    ZOA_DupReportInfo* m_lastReport = nullptr;
    uint32_t m_totalFiles = 0;
    uint64_t m_totalSpace = 0;
    uint32_t m_dupFiles = 0;
    uint64_t m_dupSpace = 0;
};
