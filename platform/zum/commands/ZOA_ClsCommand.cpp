/*
 * Keeps the classification command's stored form around one field table: the constructor takes its
 * defaults from it, Serialize writes by it and Deserialize reads by it. The inputs and the two
 * embedded commands stand outside the table and are handled by hand in both directions. SetContent
 * and Clone run over the same pair, so a member that is not stored does not reach a copy this way.
 */
#include "zum/commands/ZOA_ClsCommand.h"

#include "zum/commands/CommandCopy.h"
#include "zum/config/ZUM_ConfigUser.h"
#include "zum/records/RecordFields.h"
#include "zum/records/RecordForm.h"

#include <iterator>

// The plain fields and the report's e-mail options in their stored order, with their defaults (the
// report history comes from the user configuration when there is one).
std::span<const norv::RecordField<ZOA_ClsCommand>> ZOA_ClsCommand::StoredFields() {
    using C = ZOA_ClsCommand;
    // These defaults win over the initialisers in the class, since the constructor applies them
    // later: m_dirScanThreads starts at 0 and becomes 2. "SendReport" appears twice, as the key of
    // the plain switch and as the prefix of the e-mail options.
    static constexpr norv::RecordField<C> kFields[] = {
        {"ProcessMode", &C::m_processMode, ZOA_CLS_PROCESS_CLASSIFY},
        {"DirScanThreads", &C::m_dirScanThreads, 2},
        {"DirScanMode", &C::m_dirScanMode, 0},
        {"SortingMode", &C::m_sortingMode, 0},
        {"DscMode", &C::m_dscMode, 0},
        {"ReportLevels", &C::m_reportLevels, 0},
        {"FilesPerClass", &C::m_filesPerClass, 0},
        {"StreamCount", &C::m_streamCount, 1},
        {"PerfMode", &C::m_perfMode, 0},
        {"FileDelay", &C::m_fileDelay, 0},
        {"BlockDelay", &C::m_blockDelay, 0},
        {nullptr, &C::m_lastTaskId, ZOA_NO_ID}, // run-time data
        {"LastReportId", &C::m_lastReportId, ZOA_NO_ID},
        {"TotalFiles", &C::m_totalFiles, 0},
        {"TotalSpace", &C::m_totalSpace, 0},
        {"LastStartDate", &C::m_lastStartDate, ""},
        {"LastStartTime", &C::m_lastStartTime, ""},
        {"ShowUsers", &C::m_showUsers, 0},
        {"SaveReport", &C::m_saveReport, 0},
        {"SaveReportFormat", &C::m_saveReportFormat, 6},
        {"SaveReportMode", &C::m_saveReportMode, 0},
        {"SaveReportFile", &C::m_saveReportFile, ""},
        {"SendReport", &C::m_sendReport, 0},
        {"SendReportFormat", &C::m_sendReportFormat, 6},
        {"SendReportMode", &C::m_sendReportMode, 0},
        {"SendReportAddress", &C::m_sendReportAddress, ""},
        {"SendReport", &C::m_sendReportOptions},
        {"ReportHistory", &C::m_reportHistory, 100},
        {"ExportLevels", &C::m_exportLevels, 0},
        {"ExportPerLevel", &C::m_exportPerLevel, 0},
        {"ReportTitle", &C::m_reportTitle, "File Classification Report"},
        {"ActionValue", &C::m_actionValue, ""},
        {"PluginName", &C::m_pluginName, ""},
        {"HostName", &C::m_hostName, "AUTO-SELECT"},
    };
    return kFields;
}

ZOA_ClsCommand::ZOA_ClsCommand(ZUM_ConfigUser* user)
    : ZUM_Command(user), m_copyCommand(user), m_delCommand(user) {
    norv::ResetRecordFields(*this, StoredFields());
    // Must follow the reset, which would put the history back to 100.
    if (user) m_reportHistory = user->GetMaxReportFiles();
    m_valid = ZUM_Command::IsValid() && m_copyCommand.IsValid() && m_delCommand.IsValid() ? 1 : 0;
}

ZOA_ClsCommand::~ZOA_ClsCommand() = default;

// Overwrites delays set earlier through SetFileDelay or SetBlockDelay, so custom delays must be
// set afterwards. The embedded copy and delete commands keep their own.
int ZOA_ClsCommand::SetPerfMode(uint32_t mode) {
    m_perfMode = mode;
    m_fileDelay = mode == 1 ? 1 : mode == 2 ? 50 : 0;
    m_blockDelay = mode == 1 ? 1 : mode == 2 ? 20 : 0;
    return 1;
}

// The mode is the index into the table, so the order of the names is fixed: 9 gives "ZIP-MOVE", 10
// is past the end and gives "INV".
const char* ZOA_ClsCommand::GetProcessModeName(uint32_t mode) {
    static const char* const names[] = {"CLASSIFY", "LINK",   "COPY", "MOVE",     "MOVE-AND-LINK",
                                        "EXECUTE",  "DELETE", "ZIP",  "ZIP-COPY", "ZIP-MOVE"};
    return mode < std::size(names) ? names[mode] : "INV";
}

int ZOA_ClsCommand::Serialize(ZOA_ConfigObj* obj) {
    if (!ZUM_Command::Serialize(obj)) return 0;
    if (!norv::WriteRecordFields(*this, StoredFields(), obj) || !SerializeInputs(obj, &m_inputs)) return 0;
    // The embedded commands get their own child objects because they use keys found here too, such
    // as "StreamCount" and "BlockDelay".
    ZOA_ConfigObj* copy = obj->AddConfigObj("CopyCommand");
    if (!copy || !m_copyCommand.Serialize(copy)) return 0;
    ZOA_ConfigObj* del = obj->AddConfigObj("DelCommand");
    return del && m_delCommand.Serialize(del) ? 1 : 0;
}

// The old inputs go before anything is read, so a return of 0 leaves a changed command, not the
// previous one.
int ZOA_ClsCommand::Deserialize(ZOA_ConfigObj* obj) {
    m_inputs.Clear();
    ClearAll();
    if (!ZUM_Command::Deserialize(obj)) return 0;
    norv::ReadRecordFields(*this, StoredFields(), obj);
    if (!DeserializeInputs(obj, &m_inputs)) return 0;
    ZOA_ConfigObj* child = nullptr;
    // A missing child is no error: the embedded command keeps what it held.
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
