// One host in the statistics of a multi-report summary: its inputs (one per input signature, in
// the order first met) and the sums of their figures. The host owns its inputs.
//
// An input is found by its exact signature (byte by byte, case-sensitive); an index beside the
// list keeps that a hash lookup while the list keeps the order. Not thread-safe.
#pragma once

#include "model/ZOA_DupStatsInput.h"
#include "zoa/core/ZOA_List.h"
#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"

#include <string_view>
#include <unordered_map>

class ZOA_DupReportInfo;

class ZOA_DupStatsHost : public ZOA_Object {
public:
    // The name is copied (cut to 259 bytes at a whole character); null reads as "".
    explicit ZOA_DupStatsHost(const char* hostName);
    ~ZOA_DupStatsHost() override { ClearAll(); }

    const char* GetHostName() const { return m_hostName; }
    void SetHostName(const char* text) { norv::CopyText(m_hostName, text ? text : ""); }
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
    // Item name = input signature; the host owns the inputs.
    ZOA_List<ZOA_DupStatsInput*>* GetInputList() { return &m_inputs; }
    uint32_t GetInputCount() const { return m_inputs.Count(); }

    // Passes the header to the input of its signature, made (with the header's description) when
    // there is none yet, and counts it. 0 (reported) when an input cannot be made or listed.
    int AddReport(ZOA_DupReportInfo* report);
    // Updates every input and sums their figures. 1, or 0 when an input's update fails.
    int UpdateStats();
    // The newest of the inputs' newest reports as the last UpdateStats left them (of equal times
    // the input later in the list). 1 with the header, or 0 with null when no input has one.
    int GetLastReport(ZOA_DupReportInfo** out) const;
    // Removes and deletes every input. 1.
    int ClearAll();

private:
    // A new input listed and indexed; null (reported) when it cannot be.
    ZOA_DupStatsInput* AddInput(const char* signature, const ZOA_DupReportInfo* report);

    char m_hostName[ZOA_MAX_NAME] = {};
    uint32_t m_reportCount = 0;
    uint32_t m_totalFiles = 0;
    uint64_t m_totalSpace = 0;
    uint32_t m_dupFiles = 0;
    uint64_t m_dupSpace = 0;
    ZOA_List<ZOA_DupStatsInput*> m_inputs;
    // Keys view the item names, which live as long as their items.
    std::unordered_map<std::string_view, ZOA_DupStatsInput*> m_index;
};
