#include "zum/commands/ZOA_ClsCommand.h"

#include "zum/commands/CommandCopy.h"
#include "zum/config/ZUM_ConfigUser.h"
#include "zum/records/RecordForm.h"

#include <iterator>

ZOA_ClsCommand::ZOA_ClsCommand(ZUM_ConfigUser* user)
    : ZUM_Command(user), m_copyCommand(user), m_delCommand(user) {
    if (user) m_reportHistory = user->GetMaxReportFiles();
    m_valid = ZUM_Command::IsValid() && m_copyCommand.IsValid() && m_delCommand.IsValid() ? 1 : 0;
}

ZOA_ClsCommand::~ZOA_ClsCommand() = default;

int ZOA_ClsCommand::SetPerfMode(uint32_t mode) {
    m_perfMode = mode;
    m_fileDelay = mode == 1 ? 1 : mode == 2 ? 50 : 0;
    m_blockDelay = mode == 1 ? 1 : mode == 2 ? 20 : 0;
    return 1;
}

const char* ZOA_ClsCommand::GetProcessModeName(uint32_t mode) {
    static const char* const names[] = {"CLASSIFY", "LINK",   "COPY", "MOVE",     "MOVE-AND-LINK",
                                        "EXECUTE",  "DELETE", "ZIP",  "ZIP-COPY", "ZIP-MOVE"};
    return mode < std::size(names) ? names[mode] : "INV";
}

int ZOA_ClsCommand::Serialize(ZOA_ConfigObj* obj) {
    if (!ZUM_Command::Serialize(obj)) return 0;
    bool ok =
        obj->AddField("ProcessMode", m_processMode) && obj->AddField("DirScanThreads", m_dirScanThreads) &&
        obj->AddField("DirScanMode", m_dirScanMode) && obj->AddField("SortingMode", m_sortingMode) &&
        obj->AddField("DscMode", m_dscMode) && obj->AddField("ReportLevels", m_reportLevels) &&
        obj->AddField("FilesPerClass", m_filesPerClass) && obj->AddField("StreamCount", m_streamCount) &&
        obj->AddField("PerfMode", m_perfMode) && obj->AddField("FileDelay", m_fileDelay) &&
        obj->AddField("BlockDelay", m_blockDelay) && obj->AddField("LastReportId", m_lastReportId) &&
        obj->AddField("TotalFiles", m_totalFiles) && obj->AddField("TotalSpace", m_totalSpace) &&
        obj->AddField("LastStartDate", m_lastStartDate) && obj->AddField("LastStartTime", m_lastStartTime) &&
        obj->AddField("ShowUsers", int32_t(m_showUsers)) &&
        obj->AddField("SaveReport", int32_t(m_saveReport)) &&
        obj->AddField("SaveReportFormat", m_saveReportFormat) &&
        obj->AddField("SaveReportMode", m_saveReportMode) &&
        obj->AddField("SaveReportFile", m_saveReportFile) &&
        obj->AddField("SendReport", int32_t(m_sendReport)) &&
        obj->AddField("SendReportFormat", m_sendReportFormat) &&
        obj->AddField("SendReportMode", m_sendReportMode) &&
        obj->AddField("SendReportAddress", m_sendReportAddress) &&
        m_sendReportOptions.Serialize(obj, "SendReport") && obj->AddField("ReportHistory", m_reportHistory) &&
        obj->AddField("ExportLevels", m_exportLevels) && obj->AddField("ExportPerLevel", m_exportPerLevel) &&
        obj->AddField("ReportTitle", m_reportTitle) && obj->AddField("ActionValue", m_actionValue) &&
        obj->AddField("PluginName", m_pluginName) && obj->AddField("HostName", m_hostName) &&
        SerializeInputs(obj, &m_inputs);
    if (!ok) return 0;
    ZOA_ConfigObj* copy = obj->AddConfigObj("CopyCommand");
    if (!copy || !m_copyCommand.Serialize(copy)) return 0;
    ZOA_ConfigObj* del = obj->AddConfigObj("DelCommand");
    return del && m_delCommand.Serialize(del) ? 1 : 0;
}

int ZOA_ClsCommand::Deserialize(ZOA_ConfigObj* obj) {
    m_inputs.Clear();
    ClearAll();
    if (!ZUM_Command::Deserialize(obj)) return 0;
    obj->GetField("ProcessMode", &m_processMode);
    obj->GetField("DirScanThreads", &m_dirScanThreads);
    obj->GetField("DirScanMode", &m_dirScanMode);
    obj->GetField("SortingMode", &m_sortingMode);
    obj->GetField("DscMode", &m_dscMode);
    obj->GetField("ReportLevels", &m_reportLevels);
    obj->GetField("FilesPerClass", &m_filesPerClass);
    obj->GetField("StreamCount", &m_streamCount);
    obj->GetField("PerfMode", &m_perfMode);
    obj->GetField("FileDelay", &m_fileDelay);
    obj->GetField("BlockDelay", &m_blockDelay);
    obj->GetField("LastReportId", &m_lastReportId);
    obj->GetField("TotalFiles", &m_totalFiles);
    obj->GetField("TotalSpace", &m_totalSpace);
    norv::ReadRecordText(obj, "LastStartDate", m_lastStartDate, sizeof m_lastStartDate);
    norv::ReadRecordText(obj, "LastStartTime", m_lastStartTime, sizeof m_lastStartTime);
    obj->GetField("ShowUsers", &m_showUsers);
    obj->GetField("SaveReport", &m_saveReport);
    obj->GetField("SaveReportFormat", &m_saveReportFormat);
    obj->GetField("SaveReportMode", &m_saveReportMode);
    norv::ReadRecordText(obj, "SaveReportFile", m_saveReportFile, sizeof m_saveReportFile);
    obj->GetField("SendReport", &m_sendReport);
    obj->GetField("SendReportFormat", &m_sendReportFormat);
    obj->GetField("SendReportMode", &m_sendReportMode);
    norv::ReadRecordText(obj, "SendReportAddress", m_sendReportAddress, sizeof m_sendReportAddress);
    m_sendReportOptions.Deserialize(obj, "SendReport");
    obj->GetField("ReportHistory", &m_reportHistory);
    obj->GetField("ExportLevels", &m_exportLevels);
    obj->GetField("ExportPerLevel", &m_exportPerLevel);
    norv::ReadRecordText(obj, "ReportTitle", m_reportTitle, sizeof m_reportTitle);
    norv::ReadRecordText(obj, "ActionValue", m_actionValue, sizeof m_actionValue);
    norv::ReadRecordText(obj, "PluginName", m_pluginName, sizeof m_pluginName);
    norv::ReadRecordText(obj, "HostName", m_hostName, sizeof m_hostName);
    if (!DeserializeInputs(obj, &m_inputs)) return 0;
    ZOA_ConfigObj* child = nullptr;
    if (obj->GetField("CopyCommand", &child) && !m_copyCommand.Deserialize(child)) return 0;
    if (obj->GetField("DelCommand", &child) && !m_delCommand.Deserialize(child)) return 0;
    return 1;
}

int ZOA_ClsCommand::SetContent(ZOA_ClsCommand* other) {
    return norv::CopyCommandContent(this, other);
}

ZOA_ClsCommand* ZOA_ClsCommand::Clone() {
    return norv::CloneCommand(this);
}
