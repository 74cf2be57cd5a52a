/*
 * Files each report header under the input of its signature and later totals the inputs' figures.
 * AddReport only stores and counts, so UpdateStats has to run after it before the sums or
 * GetLastReport reflect the new header. The list and the index hold the same inputs and must
 * change together, because the index keys point into the list's item names.
 */
#include "model/ZOA_DupStatsHost.h"

#include "model/ZOA_DupReportInfo.h"
#include "zoa/core/ZOA_Report.h"

#include <new>

ZOA_DupStatsHost::ZOA_DupStatsHost(const char* hostName) {
    SetHostName(hostName);
    m_valid = 1;
}

int ZOA_DupStatsHost::AddReport(ZOA_DupReportInfo* report) {
    if (!report) return 0;
    const char* signature = report->GetInputSignature();
    auto found = m_index.find(signature);
    ZOA_DupStatsInput* input = found != m_index.end() ? found->second : AddInput(signature, report);
    // A refused header is not counted, though an input just made for it stays listed.
    if (!input || !input->AddReport(report)) return 0;
    ++m_reportCount;
    return 1;
}

ZOA_DupStatsInput* ZOA_DupStatsHost::AddInput(const char* signature, const ZOA_DupReportInfo* report) {
    auto* input = new (std::nothrow) ZOA_DupStatsInput(signature, report->GetInputDescription());
    if (!ZOA_IsCreated(input)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupStatsHost::AddReport: cannot create input object");
        delete input;
        return nullptr;
    }
    ZOA_ListItem<ZOA_DupStatsInput*>* item = nullptr;
    if (m_inputs.AddItemToTail(input, signature, &item)) {
        try {
            // Keyed by the item's name, not by signature, whose text comes from the caller's
            // header.
            m_index.emplace(item->GetName(), input);
            return input;
        } catch (const std::bad_alloc&) {
            // Takes the item out again so that the list does not keep a pointer to the input
            // deleted below.
            m_inputs.DeleteListItem(item);
        }
    }
    ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupStats::AddReport: cannot add input object");
    delete input;
    return nullptr;
}

int ZOA_DupStatsHost::UpdateStats() {
    m_totalFiles = 0;
    m_totalSpace = 0;
    m_dupFiles = 0;
    m_dupSpace = 0;
    for (ZOA_ListItem<ZOA_DupStatsInput*>& item : m_inputs) {
        ZOA_DupStatsInput* input = item.GetData();
        if (!input || !input->UpdateStats()) return 0;
        // Held at the limit: 4294967290 + 10 gives 4294967295, not 4.
        m_totalFiles = norv::StatsAddCount(m_totalFiles, input->GetTotalFiles());
        m_totalSpace = norv::StatsAddSpace(m_totalSpace, input->GetTotalSpace());
        m_dupFiles = norv::StatsAddCount(m_dupFiles, input->GetDupFiles());
        m_dupSpace = norv::StatsAddSpace(m_dupSpace, input->GetDupSpace());
    }
    return 1;
}

int ZOA_DupStatsHost::GetLastReport(ZOA_DupReportInfo** out) const {
    ZOA_DupReportInfo* best = nullptr;
    uint64_t bestTime = 0;
    for (const ZOA_ListItem<ZOA_DupStatsInput*>& item : m_inputs) {
        ZOA_DupReportInfo* last = item.GetData() ? item.GetData()->GetLastReport() : nullptr;
        // With bestTime starting at 0, >= also lets a report of time 0 be chosen.
        if (last && last->GetAbsTime() >= bestTime) {
            best = last;
            bestTime = last->GetAbsTime();
        }
    }
    if (out) *out = best;
    return best ? 1 : 0;
}

// The report count and the sums keep their values.
int ZOA_DupStatsHost::ClearAll() {
    for (ZOA_ListItem<ZOA_DupStatsInput*>& item : m_inputs)
        delete item.GetData();
    m_inputs.Clear();
    m_index.clear();
    return 1;
}
