// A stored disk-space analysis command: its inputs and rules, how fast it runs, what its report
// shows and where the report goes, and the figures of its last run.
#pragma once

#include "zum/commands/ReportOutputFields.h"
#include "zum/commands/ZUM_Command.h"
#include "zum/records/ZOA_SizeActionList.h"

class ZOA_SizeCommand : public ZUM_Command, public norv::ReportOutputFields {
public:
    explicit ZOA_SizeCommand(ZUM_ConfigUser* user) : ZUM_Command(user), m_inputs(0) { m_valid = 1; }
    ZOA_SizeCommand(const ZOA_SizeCommand&) = delete;
    ZOA_SizeCommand& operator=(const ZOA_SizeCommand&) = delete;

    // Mode 1 waits 1 ms between files and blocks, mode 2 50 ms between files and 20 between
    // blocks; any other mode runs at full speed.
    int SetPerfMode(uint32_t mode) override;
    uint32_t GetPerfMode() const override { return m_perfMode; }
    uint32_t GetFileDelay() const override { return m_fileDelay; }
    uint32_t GetBlockDelay() const override { return m_blockDelay; }

    ZOA_List<uint32_t>* GetInputs() { return &m_inputs; }
    ZOA_SizeActionList* GetActionList() { return &m_actionList; }
    int GetShowUsers() const { return m_showUsers; }
    void SetShowUsers(int value) { m_showUsers = value; }
    uint32_t GetReportHistory() const { return m_reportHistory; }
    void SetReportHistory(uint32_t value) { m_reportHistory = value; }
    uint32_t GetReportLevels() const { return m_reportLevels; }
    uint32_t GetExportPerLevel() const { return m_exportPerLevel; }
    void SetExportPerLevel(uint32_t value) { m_exportPerLevel = value; }
    const char* GetLastStartDate() const { return m_lastStartDate; }
    void SetLastStartDate(const char* text) { norv::CopyText(m_lastStartDate, text ? text : ""); }
    const char* GetLastStartTime() const { return m_lastStartTime; }
    void SetLastStartTime(const char* text) { norv::CopyText(m_lastStartTime, text ? text : ""); }
    uint32_t GetTotalFiles() const { return m_totalFiles; }
    void SetTotalFiles(uint32_t value) { m_totalFiles = value; }
    uint64_t GetTotalSpace() const { return m_totalSpace; }
    void SetTotalSpace(uint64_t value) { m_totalSpace = value; }

private:
    uint32_t m_perfMode = 0;
    uint32_t m_fileDelay = 0;
    uint32_t m_blockDelay = 0;
    ZOA_List<uint32_t> m_inputs;
    ZOA_SizeActionList m_actionList;
    int m_showUsers = 0;
    uint32_t m_reportHistory = 0;
    uint32_t m_reportLevels = 0;
    uint32_t m_exportPerLevel = 0;
    char m_lastStartDate[ZOA_SHORT_TEXT] = {};
    char m_lastStartTime[ZOA_SHORT_TEXT] = {};
    uint32_t m_totalFiles = 0;
    uint64_t m_totalSpace = 0;
};
