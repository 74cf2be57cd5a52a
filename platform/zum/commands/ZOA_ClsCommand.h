// The file classification command: inputs, how files are classified and what is done with them
// (the process mode), how the classification report is saved and sent, and the copy and delete
// commands that the process modes use.
//
// Stored form: the base fields (ZUM_Command), one field per member named as the member (the last
// task id is run-time data and is not stored), the e-mail options with the prefix "SendReport",
// the inputs (ZUM_Command::SerializeInputs) and the children "CopyCommand" and "DelCommand".
#pragma once

#include "zum/commands/ReportOutputFields.h"
#include "zum/commands/ZOA_CopyCommand.h"
#include "zum/commands/ZOA_DelCommand.h"
#include "zum/records/ZOA_EmailOptions.h"

#include <span>

namespace norv {
template <class R> class RecordField;
}

// Process modes: what is done with the classified files.
inline constexpr uint32_t ZOA_CLS_PROCESS_CLASSIFY = 0;
inline constexpr uint32_t ZOA_CLS_PROCESS_ZIP_MOVE = 9;

class ZOA_ClsCommand : public ZUM_Command, public norv::ReportOutputFields {
public:
    explicit ZOA_ClsCommand(ZUM_ConfigUser* user);
    ~ZOA_ClsCommand() override;

    int Serialize(ZOA_ConfigObj* obj) override;
    int Deserialize(ZOA_ConfigObj* obj) override;
    // Mode 1: file delay 1, block delay 1; mode 2: 50 and 20; any other: 0 and 0. Returns 1.
    int SetPerfMode(uint32_t mode) override;
    uint32_t GetPerfMode() const override { return m_perfMode; }
    uint32_t GetFileDelay() const override { return m_fileDelay; }
    uint32_t GetBlockDelay() const override { return m_blockDelay; }

    int SetContent(ZOA_ClsCommand* other);
    ZOA_ClsCommand* Clone();

    // "CLASSIFY", "LINK", "COPY", "MOVE", "MOVE-AND-LINK", "EXECUTE", "DELETE", "ZIP", "ZIP-COPY",
    // "ZIP-MOVE" for 0-9; "INV" otherwise.
    static const char* GetProcessModeName(uint32_t mode);
    const char* GetProcessModeName() const { return GetProcessModeName(m_processMode); }

    ZOA_CopyCommand* GetCopyCommand() { return &m_copyCommand; }
    ZOA_DelCommand* GetDelCommand() { return &m_delCommand; }
    uint32_t GetCopyMetaData() const { return m_copyCommand.GetCopyMetaData(); }
    int AreAdminPrivilegesRequired() const { return m_copyCommand.AreAdminPrivilegesRequired(); }
    ZOA_List<uint32_t>* GetInputs() { return &m_inputs; }
    // Append an input without looking for an equal one.
    int AddInputDir(const char* path) { return AddInput(ZUM_INPUT_DIRECTORY, path); }
    int AddInput(uint32_t type, const char* path) { return path ? m_inputs.AddItemToTail(type, path) : 0; }

    uint32_t GetProcessMode() const { return m_processMode; }
    void SetProcessMode(uint32_t value) { m_processMode = value; }
    uint32_t GetDirScanThreads() const { return m_dirScanThreads; }
    void SetDirScanThreads(uint32_t value) { m_dirScanThreads = value; }
    uint32_t GetDirScanMode() const { return m_dirScanMode; }
    void SetDirScanMode(uint32_t value) { m_dirScanMode = value; }
    uint32_t GetSortingMode() const { return m_sortingMode; }
    void SetSortingMode(uint32_t value) { m_sortingMode = value; }
    uint32_t GetDscMode() const { return m_dscMode; }
    void SetDscMode(uint32_t value) { m_dscMode = value; }
    uint32_t GetReportLevels() const { return m_reportLevels; }
    void SetReportLevels(uint32_t value) { m_reportLevels = value; }
    uint32_t GetFilesPerClass() const { return m_filesPerClass; }
    void SetFilesPerClass(uint32_t value) { m_filesPerClass = value; }
    uint32_t GetStreamCount() const { return m_streamCount; }
    void SetStreamCount(uint32_t value) { m_streamCount = value; }
    void SetFileDelay(uint32_t value) { m_fileDelay = value; }
    void SetBlockDelay(uint32_t value) { m_blockDelay = value; }
    uint32_t GetTotalFiles() const { return m_totalFiles; }
    void SetTotalFiles(uint32_t value) { m_totalFiles = value; }
    uint64_t GetTotalSpace() const { return m_totalSpace; }
    void SetTotalSpace(uint64_t value) { m_totalSpace = value; }
    const char* GetLastStartDate() const { return m_lastStartDate; }
    void SetLastStartDate(const char* text) {
        norv::CopyText(m_lastStartDate, sizeof m_lastStartDate, text ? text : "");
    }
    const char* GetLastStartTime() const { return m_lastStartTime; }
    void SetLastStartTime(const char* text) {
        norv::CopyText(m_lastStartTime, sizeof m_lastStartTime, text ? text : "");
    }
    int GetShowUsers() const { return m_showUsers; }
    void SetShowUsers(int value) { m_showUsers = value; }
    uint32_t GetReportHistory() const { return m_reportHistory; }
    void SetReportHistory(uint32_t value) { m_reportHistory = value; }
    uint32_t GetExportLevels() const { return m_exportLevels; }
    void SetExportLevels(uint32_t value) { m_exportLevels = value; }
    uint32_t GetExportPerLevel() const { return m_exportPerLevel; }
    void SetExportPerLevel(uint32_t value) { m_exportPerLevel = value; }
    const char* GetActionValue() const { return m_actionValue; }
    void SetActionValue(const char* text) {
        norv::CopyText(m_actionValue, sizeof m_actionValue, text ? text : "");
    }
    const char* GetPluginName() const { return m_pluginName; }
    void SetPluginName(const char* text) {
        norv::CopyText(m_pluginName, sizeof m_pluginName, text ? text : "");
    }

private:
    // The plain fields and e-mail options: stored name, member and default, each listed once.
    static std::span<const norv::RecordField<ZOA_ClsCommand>> StoredFields();

    uint32_t m_processMode = 0;
    uint32_t m_dirScanThreads = 0;
    uint32_t m_dirScanMode = 0;
    uint32_t m_sortingMode = 0;
    uint32_t m_dscMode = 0;
    uint32_t m_reportLevels = 0;
    uint32_t m_filesPerClass = 0;
    uint32_t m_streamCount = 0;
    uint32_t m_perfMode = 0;
    uint32_t m_fileDelay = 0;
    uint32_t m_blockDelay = 0;
    uint32_t m_totalFiles = 0;
    uint64_t m_totalSpace = 0;
    char m_lastStartDate[ZOA_SHORT_TEXT] = {};
    char m_lastStartTime[ZOA_SHORT_TEXT] = {};
    int m_showUsers = 0;
    uint32_t m_reportHistory = 0;
    uint32_t m_exportLevels = 0;
    uint32_t m_exportPerLevel = 0;
    char m_actionValue[ZOA_MAX_PATH] = {};
    char m_pluginName[ZOA_MAX_NAME] = {};
    ZOA_CopyCommand m_copyCommand;
    ZOA_DelCommand m_delCommand;
    ZOA_List<uint32_t> m_inputs;
};
