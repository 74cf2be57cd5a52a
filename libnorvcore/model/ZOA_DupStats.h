// The statistics of a multi-report summary: the stored report headers it is given, grouped by
// host and, under each host, by input signature.
//
//   ZOA_DupStats stats;
//   stats.AddReportList(&headers);   // hosts and inputs in the order first met
//   stats.UpdateStats();             // an input's figures are those of its newest report; a host
//                                    // sums its inputs, the statistics sum the hosts
//   stats.SortHosts(7);              // by duplicate space, largest first
//
// Hosts are found by their exact name (byte by byte, case-sensitive: "NAS" and "nas" are two
// hosts), through an index beside the list. The statistics own the hosts and the hosts their
// inputs; the report headers stay the caller's and must outlive the statistics. Counts are 32-bit
// and held at their largest value rather than wrapping. Not thread-safe; not copyable.
#pragma once

#include "model/ZOA_DupStatsHost.h"
#include "zoa/core/ZOA_List.h"
#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"

#include <string_view>
#include <unordered_map>

class ZOA_DupReportInfo;

// Sort modes of SortHosts: by name, total space, total files, duplicate space, duplicate files,
// each ascending (even) and descending (odd).
inline constexpr uint32_t ZOA_STATS_SORT_NAME = 0;
inline constexpr uint32_t ZOA_STATS_SORT_DUP_SPACE_DOWN = 7;
inline constexpr uint32_t ZOA_STATS_SORT_MODES = 10;

class ZOA_DupStats : public ZOA_Object {
public:
    ZOA_DupStats() { m_valid = 1; }
    ~ZOA_DupStats() override { ClearAll(); }

    // Item name = host name; the statistics own the hosts.
    ZOA_List<ZOA_DupStatsHost*>* GetHostList() { return &m_hosts; }
    uint32_t GetHostCount() const { return m_hosts.Count(); }
    uint32_t GetReportCount() const { return m_reportCount; }
    void SetReportCount(uint32_t count) { m_reportCount = count; }
    uint32_t GetTotalFiles() const { return m_totalFiles; }
    void SetTotalFiles(uint32_t count) { m_totalFiles = count; }
    uint64_t GetTotalSpace() const { return m_totalSpace; }
    void SetTotalSpace(uint64_t bytes) { m_totalSpace = bytes; }
    uint32_t GetDupFiles() const { return m_dupFiles; }
    void SetDupFiles(uint32_t count) { m_dupFiles = count; }
    uint64_t GetDupSpace() const { return m_dupSpace; }
    void SetDupSpace(uint64_t bytes) { m_dupSpace = bytes; }

    // AddReport for each header in list order; 0 at the first failure (what was added stays).
    int AddReportList(ZOA_List<ZOA_DupReportInfo*>* reports);
    // Passes the header to the host of its name, made and appended when there is none, and
    // counts it. 0 (reported) when a host or an input cannot be made or listed.
    int AddReport(ZOA_DupReportInfo* report);
    // Updates every host and sums their figures (the report count stays). 1, or 0 when a host's
    // update fails.
    int UpdateStats();
    // Reorders the hosts by a mode of 0 to 9 (see above); the order of equal keys is not
    // specified. Fewer than two hosts: 1 at once. 0 (reported, nothing changed) for another mode
    // or when memory runs out.
    int SortHosts(uint32_t mode);
    // Removes and deletes every host. 1.
    int ClearAll();

private:
    ZOA_DupStatsHost* AddHost(const char* name);

    ZOA_List<ZOA_DupStatsHost*> m_hosts;
    // Keys view the item names, which live as long as their items.
    std::unordered_map<std::string_view, ZOA_DupStatsHost*> m_index;
    uint32_t m_reportCount = 0;
    uint32_t m_totalFiles = 0;
    uint64_t m_totalSpace = 0;
    uint32_t m_dupFiles = 0;
    uint64_t m_dupSpace = 0;
};
