// One duplicate-search command (a profile): what to scan (its inputs), how to scan (set limits,
// signature type, scanner threads, streams, performance mode), what to exclude and which rules
// apply, how to report (title, host, save and send settings, e-mail options), and the duplicate
// actions applied to the result (its action list). It also keeps the figures of its last run.
//
// Inputs: item value = type (0 directory, 1 file), item name = path. A path written
// "\\host\share", "//host/share" or "smb://host/share" is a network share.
//
// Stored form (Serialize / Deserialize): the base part (ZUM_Command), the command's 29 fields
// under their own names ("DupSpace" for DiskSpace; LastTaskId is run-time data and not stored),
// the e-mail options with the prefix "SendReport", the inputs, and the child "ActionList" with one
// child per action named by its decimal id. XML profile: ExportXml / ImportXml (the profile
// file that the desktop program exports and imports and the console runs).
//
// A command owns lists, so it is copied only through its stored form (Clone, SetContent).
#pragma once

#include "model/DupSetLimits.h"
#include "zum/commands/ReportOutputFields.h"
#include "zum/commands/ZUM_Command.h"
#include "zum/records/ZOA_EmailOptions.h"

#include <span>

namespace norv {
template <class R> class RecordField;
}

class ZUM_Config;
class ZOA_DupAction;
class ZOA_XmlElement;

// Actions modes: the actions only mark duplicates, or are carried out.
inline constexpr uint32_t ZOA_ACTIONS_SELECT = 0;
inline constexpr uint32_t ZOA_ACTIONS_EXECUTE = 1;

class ZOA_DupCommand : public ZUM_Command, public norv::ReportOutputFields {
public:
    explicit ZOA_DupCommand(ZUM_ConfigUser* user);
    ~ZOA_DupCommand() override;

    // ---- Virtual operations ----

    int Serialize(ZOA_ConfigObj* obj) override;
    int Deserialize(ZOA_ConfigObj* obj) override;
    // Mode 1: file delay 5, block delay 1; mode 2: 50 and 20; any other: 0 and 0. Returns 1.
    int SetPerfMode(uint32_t mode) override;
    uint32_t GetPerfMode() const override { return m_perfMode; }
    uint32_t GetFileDelay() const override { return m_fileDelay; }
    uint32_t GetBlockDelay() const override { return m_blockDelay; }

    // ---- Whole command ----

    // Every default, and the default exclude directories (the kernel's and the runtime's file
    // systems: /proc, /sys, /dev, /run where they exist). Id, name, shortcut, rules, inputs and
    // actions stay. 1.
    int ResetAll();
    // The base part's ClearAll, then no inputs and no actions. 1.
    int ClearAll();
    // Becomes a copy of other through the stored form (LastTaskId keeps its value); 0 on failure.
    int SetContent(ZOA_DupCommand* other);
    // A new command for the same user configuration with this one's content; null (never a
    // partial copy) on failure. The caller owns it.
    ZOA_DupCommand* Clone();

    // ---- Inputs ----

    int AddInput(uint32_t type, const char* path);
    // Appends a directory input unless one with exactly that path is there; 1 in both cases.
    int AddInputDir(const char* path);
    // Replaces the inputs by directory inputs named as the items of list (their values aside).
    int SetInputDirs(ZOA_List<uint32_t>* list);
    // 1 when an input is a network share.
    int IncludesNetworkLocations() const;
    // Counts the inputs: shares (with the number of shares per server, as decimal text fields of
    // servers, which may be null), disk roots, other directories and files. 0 for no inputs or an
    // input type other than 0 and 1; the outputs are then untouched.
    int AnalyzeCommandInputs(ZOA_ConfigObj* servers, uint32_t* shares, uint32_t* disks, uint32_t* dirs,
                             uint32_t* files);
    // Proposes a name from the inputs ("Search 2 Directories", "Search SRV", ...). 1.
    int GuessCommandName(char* name, uint32_t capacity);
    ZOA_List<uint32_t>* GetInputs() { return &m_inputs; }

    // ---- Runs ----

    // Starts the figures of a run: the task id, zero totals, today's date and the time. 1.
    int UpdateScanTaskData(uint32_t taskId);

    // ---- Actions (owned by the command; item id = the action's id) ----

    // A new default action at the end of the list with the next id; *out gets it.
    int AddAction(ZOA_DupAction** out);
    int DeleteAction(uint32_t id);
    int GetAction(uint32_t id, ZOA_DupAction** out);
    ZOA_List<ZOA_DupAction*>* GetActionList() { return &m_actionList; }
    // "SELECT", "EXECUTE", "INV".
    static const char* GetActionsModeName(uint32_t mode);
    const char* GetActionsModeName() const { return GetActionsModeName(m_actionsMode); }

    // ---- XML profile ----

    // Writes the profile file; 0 when an action cannot be written (nothing is written then) or the
    // file cannot be saved. A failed save leaves an existing file as it was.
    int ExportXml(ZUM_Config* config, const char* file);
    // Replaces the content with the profile in the file; 0 on failure, the command then holding
    // what was read up to the failure (import into a fresh command for all or nothing).
    int ImportXml(ZUM_Config* config, const char* file);

    // ---- Fields ----

    uint32_t GetMaxDupFileSet() const { return m_maxDupFileSet; }
    void SetMaxDupFileSet(uint32_t value) { m_maxDupFileSet = value; }
    uint32_t GetMaxDisplaySet() const { return m_maxDisplaySet; }
    void SetMaxDisplaySet(uint32_t value) { m_maxDisplaySet = value; }
    uint32_t GetSignatureType() const { return m_signatureType; }
    void SetSignatureType(uint32_t value) { m_signatureType = value; }
    uint32_t GetTotalFiles() const { return m_totalFiles; }
    void SetTotalFiles(uint32_t value) { m_totalFiles = value; }
    uint64_t GetTotalSpace() const { return m_totalSpace; }
    void SetTotalSpace(uint64_t value) { m_totalSpace = value; }
    uint32_t GetDupFiles() const { return m_dupFiles; }
    void SetDupFiles(uint32_t value) { m_dupFiles = value; }
    uint64_t GetDiskSpace() const { return m_diskSpace; }
    void SetDiskSpace(uint64_t value) { m_diskSpace = value; }
    const char* GetLastSearchDate() const { return m_lastSearchDate; }
    void SetLastSearchDate(const char* text) { Copy(m_lastSearchDate, sizeof m_lastSearchDate, text); }
    const char* GetLastSearchTime() const { return m_lastSearchTime; }
    void SetLastSearchTime(const char* text) { Copy(m_lastSearchTime, sizeof m_lastSearchTime, text); }
    int GetShowUsers() const { return m_showUsers; }
    void SetShowUsers(int value) { m_showUsers = value; }
    uint32_t GetReportHistory() const { return m_reportHistory; }
    void SetReportHistory(uint32_t value) { m_reportHistory = value; }
    void SetFileDelay(uint32_t value) { m_fileDelay = value; }
    void SetBlockDelay(uint32_t value) { m_blockDelay = value; }
    uint32_t GetDirScanThreads() const { return m_dirScanThreads; }
    void SetDirScanThreads(uint32_t value) { m_dirScanThreads = value; }
    uint32_t GetDirScanMode() const { return m_dirScanMode; }
    void SetDirScanMode(uint32_t value) { m_dirScanMode = value; }
    uint32_t GetStreamCount() const { return m_streamCount; }
    void SetStreamCount(uint32_t value) { m_streamCount = value; }
    uint32_t GetActionsMode() const { return m_actionsMode; }
    void SetActionsMode(uint32_t value) { m_actionsMode = value; }

protected:
    int ClearActionList();
    int SerializeActionList(ZOA_ConfigObj* list);
    int DeserializeActionList(ZOA_ConfigObj* list);

private:
    // The plain fields and e-mail options: stored name, member and default, each listed once.
    static std::span<const norv::RecordField<ZOA_DupCommand>> StoredFields();
    static void Copy(char* target, size_t capacity, const char* text) {
        norv::CopyText(target, capacity, text ? text : "");
    }
    int ImportProfile(ZOA_XmlElement* root);

    uint32_t m_maxDupFileSet = 0;
    uint32_t m_maxDisplaySet = 0;
    uint32_t m_signatureType = 0;
    uint32_t m_totalFiles = 0;
    uint64_t m_totalSpace = 0;
    uint32_t m_dupFiles = 0;
    uint64_t m_diskSpace = 0;
    char m_lastSearchDate[ZOA_SHORT_TEXT] = {};
    char m_lastSearchTime[ZOA_SHORT_TEXT] = {};
    int m_showUsers = 0;
    uint32_t m_reportHistory = 0;
    uint32_t m_perfMode = 0;
    uint32_t m_fileDelay = 0;
    uint32_t m_blockDelay = 0;
    uint32_t m_dirScanThreads = 0;
    uint32_t m_dirScanMode = 0;
    uint32_t m_streamCount = 0;
    ZOA_List<uint32_t> m_inputs;
    ZOA_List<ZOA_DupAction*> m_actionList;
    uint32_t m_actionsMode = 0;
    uint32_t m_nextActionId = 0;
};
