/*
 * Groups duplicate reports by host name and adds the hosts' figures up to overall totals.
 * AddReport finds the host through m_index or creates it, and UpdateStats then recomputes the
 * hosts and the sums. Sorting compares the hosts' current figures, so UpdateStats belongs before
 * SortHosts. The list owns the host objects' lifetime through ClearAll, while the index only
 * refers to them.
 */
#include "model/ZOA_DupStats.h"

#include "model/ZOA_DupReportInfo.h"
#include "zoa/core/ZOA_Report.h"

#include <cinttypes>
#include <cstring>
#include <new>

namespace {

using StatsHostItem = ZOA_ListItem<ZOA_DupStatsHost*>;

const ZOA_DupStatsHost* statsHostOf(const void* record) {
    return static_cast<const StatsHostItem*>(static_cast<const norv::ListSortRecord*>(record)->item)
        ->GetData();
}

// Comparing instead of subtracting avoids squeezing a large difference into an int.
template <class Key> int statsCompare(const Key& a, const Key& b) {
    return a < b ? -1 : b < a ? 1 : 0;
}

// One comparison per sort mode: the key of the mode, ascending for even modes and descending for
// odd ones.
template <uint32_t Mode> int statsCompareHosts(const void* a, const void* b) {
    // Odd modes swap the operands. Mode 3 uses key 1, total space: for a with 10 and b with 20 the
    // result is 1, so b comes first.
    const ZOA_DupStatsHost* x = statsHostOf(Mode % 2 ? b : a);
    const ZOA_DupStatsHost* y = statsHostOf(Mode % 2 ? a : b);
    switch (Mode / 2) {
    case 0:
        return std::strcmp(x->GetHostName(), y->GetHostName()); // unsigned bytes
    case 1:
        return statsCompare(x->GetTotalSpace(), y->GetTotalSpace());
    case 2:
        return statsCompare(x->GetTotalFiles(), y->GetTotalFiles());
    case 3:
        return statsCompare(x->GetDupSpace(), y->GetDupSpace());
    default:
        return statsCompare(x->GetDupFiles(), y->GetDupFiles());
    }
}

// The position in this table is the sort mode, so the order must follow the template numbers.
constexpr int (*kStatsComparisons[ZOA_STATS_SORT_MODES])(const void*, const void*) = {
    statsCompareHosts<0>, statsCompareHosts<1>, statsCompareHosts<2>, statsCompareHosts<3>,
    statsCompareHosts<4>, statsCompareHosts<5>, statsCompareHosts<6>, statsCompareHosts<7>,
    statsCompareHosts<8>, statsCompareHosts<9>,
};

} // namespace

// Stops at the first report that fails; those added before it stay counted.
int ZOA_DupStats::AddReportList(ZOA_List<ZOA_DupReportInfo*>* reports) {
    if (!reports) return 0;
    for (ZOA_ListItem<ZOA_DupReportInfo*>& item : *reports)
        if (!AddReport(item.GetData())) return 0;
    return 1;
}

int ZOA_DupStats::AddReport(ZOA_DupReportInfo* report) {
    if (!report) return 0;
    const char* name = report->GetHostName();
    auto found = m_index.find(name);
    ZOA_DupStatsHost* host = found != m_index.end() ? found->second : AddHost(name);
    if (!host || !host->AddReport(report)) return 0;
    ++m_reportCount;
    return 1;
}

ZOA_DupStatsHost* ZOA_DupStats::AddHost(const char* name) {
    auto* host = new (std::nothrow) ZOA_DupStatsHost(name);
    if (!ZOA_IsCreated(host)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupStats::AddReport: cannot create host object");
        delete host;
        return nullptr;
    }
    StatsHostItem* item = nullptr;
    if (m_hosts.AddItemToTail(host, name, &item)) {
        try {
            // The key views the name held by the list item, not the caller's string, so it stays
            // valid as long as the item does.
            m_index.emplace(item->GetName(), host);
            return host;
        } catch (const std::bad_alloc&) {
            // The item must leave the list before the host is deleted below, or the list would
            // keep a dangling pointer.
            m_hosts.DeleteListItem(item);
        }
    }
    ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupStats::AddReport: cannot add host object");
    delete host;
    return nullptr;
}

int ZOA_DupStats::UpdateStats() {
    // Starting from zero lets the method be called again after more reports without counting hosts
    // twice.
    m_totalFiles = 0;
    m_totalSpace = 0;
    m_dupFiles = 0;
    m_dupSpace = 0;
    for (StatsHostItem& item : m_hosts) {
        ZOA_DupStatsHost* host = item.GetData();
        if (!host || !host->UpdateStats()) return 0;
        m_totalFiles = norv::StatsAddCount(m_totalFiles, host->GetTotalFiles());
        m_totalSpace = norv::StatsAddSpace(m_totalSpace, host->GetTotalSpace());
        m_dupFiles = norv::StatsAddCount(m_dupFiles, host->GetDupFiles());
        m_dupSpace = norv::StatsAddSpace(m_dupSpace, host->GetDupSpace());
    }
    return 1;
}

int ZOA_DupStats::SortHosts(uint32_t mode) {
    // With fewer than two hosts the mode is not even checked.
    if (m_hosts.Count() < 2) return 1;
    if (mode >= ZOA_STATS_SORT_MODES) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupStats::SortHosts: invalid sorting mode - %" PRIu32, mode);
        return 0;
    }
    // The list reorders its own items, so the item names (and the index that views them) stay.
    if (!m_hosts.SortItems(kStatsComparisons[mode])) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupStats::SortHostss: Cannot alloc %zu bytes of memory",
                   m_hosts.Count() * sizeof(ZOA_DupStatsHost*));
        return 0;
    }
    return 1;
}

int ZOA_DupStats::ClearAll() {
    for (StatsHostItem& item : m_hosts)
        delete item.GetData();
    m_hosts.Clear();
    // The index must go too, since its keys and host pointers refer to what was just removed.
    m_index.clear();
    return 1;
}
