/*
 * Carries a search command between its live members and its stored form, and guards its list of
 * inputs. Serialize writes the base part, then the plain fields, e-mail options, inputs, action
 * list and space trend; Deserialize looks them up again by the same names. Copies made by
 * SetContent and Clone go through this form too, so a new member has to be added to both methods
 * or it is lost on saving and on copying. A name changed in one method must change in the other.
 */
#include "zum/search/ZOA_SearchCommand.h"

#include "zum/commands/CommandCopy.h"
#include "zum/records/RecordForm.h"

ZOA_SearchCommand::ZOA_SearchCommand(ZUM_ConfigUser* user) : ZUM_Command(user) {}

ZOA_SearchCommand::~ZOA_SearchCommand() = default;

// Overwrites both delays, so a delay chosen through SetFileDelay or SetBlockDelay has to be set
// after this call to last. The mode is kept as given: mode 7 is stored as 7 with both delays 0.
int ZOA_SearchCommand::SetPerfMode(uint32_t mode) {
    m_perfMode = mode;
    m_fileDelay = mode == 1 ? 5 : mode == 2 ? 50 : 0;
    m_blockDelay = mode == 1 ? 1 : mode == 2 ? 20 : 0;
    return 1;
}

int ZOA_SearchCommand::Init(ZUM_Config* config, ZUM_ConfigUser* user, ZOA_ConfigObj* params) {
    return GetSearchRules()->Init(config, user, params);
}

// Beyond the base part, this empties the lists only. Totals, search flags, limits and delays
// declared in this class keep their values, which matters to Deserialize because it starts from
// here.
int ZOA_SearchCommand::ClearAll() {
    ZUM_Command::ClearAll();
    m_inputs.Clear();
    m_actionList.ClearAll();
    m_spaceTrend.ClearValues();
    return 1;
}

// Whatever Serialize leaves out, such as the running flag, session id and user data, does not come
// over from the other command.
int ZOA_SearchCommand::SetContent(ZOA_SearchCommand* other) {
    return norv::CopyCommandContent(this, other);
}

ZOA_SearchCommand* ZOA_SearchCommand::Clone() {
    return norv::CloneCommand(this);
}

// Type and path together identify an input: adding "/data" twice as type 0 leaves one entry, while
// "/data" as type 1 is a second one. A caller can't tell from the result whether the list grew.
int ZOA_SearchCommand::AddInput(uint32_t type, const char* path) {
    if (!path) return 0;
    if (IsInputExists(&m_inputs, type, path)) return 1;
    return m_inputs.AddItemToTail(type, path);
}

int ZOA_SearchCommand::Serialize(ZOA_ConfigObj* obj) {
    if (!ZUM_Command::Serialize(obj)) return 0;
    // The chain stops at the first field that can't be added, so on a result of 0 the object may
    // hold part of the command and should be dropped.
    const bool fields =
        obj->AddField("TotalDirs", m_totalDirs) && obj->AddField("TotalFiles", m_totalFiles) &&
        obj->AddField("TotalSpace", m_totalSpace) && obj->AddField("ResultDirs", m_resultDirs) &&
        obj->AddField("ResultCount", m_resultCount) && obj->AddField("ResultSpace", m_resultSpace) &&
        obj->AddField("LastSearchDate", m_lastSearchDate) &&
        obj->AddField("LastSearchTime", m_lastSearchTime) && obj->AddField("SearchMode", m_searchMode) &&
        obj->AddField("SearchFlags", m_searchFlags) &&
        obj->AddField("MaxSearchResults", m_maxSearchResults) &&
        obj->AddField("MaxDisplayResults", m_maxDisplayResults) &&
        obj->AddField("DirScanThreads", m_dirScanThreads) && obj->AddField("DirScanMode", m_dirScanMode) &&
        obj->AddField("PerfMode", m_perfMode) && obj->AddField("FileDelay", m_fileDelay) &&
        obj->AddField("BlockDelay", m_blockDelay) && obj->AddField("StreamCount", m_streamCount) &&
        obj->AddField("ReportTitle", m_reportTitle) && obj->AddField("HostName", m_hostName) &&
        obj->AddField("SaveReport", int32_t(m_saveReport)) &&
        obj->AddField("SaveReportFormat", m_saveReportFormat) &&
        obj->AddField("SaveReportMode", m_saveReportMode) &&
        obj->AddField("SaveReportFile", m_saveReportFile) &&
        obj->AddField("SendReport", int32_t(m_sendReport)) &&
        obj->AddField("SendReportFormat", m_sendReportFormat) &&
        obj->AddField("SendReportMode", m_sendReportMode) &&
        obj->AddField("SendReportAddress", m_sendReportAddress) &&
        obj->AddField("LastReportId", m_lastReportId);
    // The children are created only once the plain fields are in. SerializeSpaceTrend itself turns
    // a null child into a failure.
    return fields && m_sendReportOptions.Serialize(obj, "SendReport") && SerializeInputs(obj, &m_inputs) &&
                   m_actionList.Serialize(obj->AddConfigObj("ActionList")) &&
                   SerializeSpaceTrend(obj->AddConfigObj("SpaceTrend"))
               ? 1
               : 0;
}

// A null object is refused before ClearAll, so the command stays as it was. After that point a
// failure leaves the command emptied or partly read, and the caller must not go on using it as the
// old one.
int ZOA_SearchCommand::Deserialize(ZOA_ConfigObj* obj) {
    if (!obj) return 0;
    ClearAll();
    if (!ZUM_Command::Deserialize(obj)) return 0;
    // Results of these lookups are ignored on purpose: a missing plain field does not make the
    // command unreadable.
    obj->GetField("TotalDirs", &m_totalDirs);
    obj->GetField("TotalFiles", &m_totalFiles);
    obj->GetField("TotalSpace", &m_totalSpace);
    obj->GetField("ResultDirs", &m_resultDirs);
    obj->GetField("ResultCount", &m_resultCount);
    obj->GetField("ResultSpace", &m_resultSpace);
    norv::ReadRecordText(obj, "LastSearchDate", m_lastSearchDate, sizeof m_lastSearchDate);
    norv::ReadRecordText(obj, "LastSearchTime", m_lastSearchTime, sizeof m_lastSearchTime);
    obj->GetField("SearchMode", &m_searchMode);
    obj->GetField("SearchFlags", &m_searchFlags);
    obj->GetField("MaxSearchResults", &m_maxSearchResults);
    obj->GetField("MaxDisplayResults", &m_maxDisplayResults);
    obj->GetField("DirScanThreads", &m_dirScanThreads);
    obj->GetField("DirScanMode", &m_dirScanMode);
    // Read straight into the member, not through SetPerfMode, so that the stored delays count:
    // mode 1 saved with a file delay of 12 comes back with 12, not 5.
    obj->GetField("PerfMode", &m_perfMode);
    obj->GetField("FileDelay", &m_fileDelay);
    obj->GetField("BlockDelay", &m_blockDelay);
    obj->GetField("StreamCount", &m_streamCount);
    norv::ReadRecordText(obj, "ReportTitle", m_reportTitle, sizeof m_reportTitle);
    norv::ReadRecordText(obj, "HostName", m_hostName, sizeof m_hostName);
    obj->GetField("SaveReport", &m_saveReport);
    obj->GetField("SaveReportFormat", &m_saveReportFormat);
    obj->GetField("SaveReportMode", &m_saveReportMode);
    norv::ReadRecordText(obj, "SaveReportFile", m_saveReportFile, sizeof m_saveReportFile);
    obj->GetField("SendReport", &m_sendReport);
    obj->GetField("SendReportFormat", &m_sendReportFormat);
    obj->GetField("SendReportMode", &m_sendReportMode);
    norv::ReadRecordText(obj, "SendReportAddress", m_sendReportAddress, sizeof m_sendReportAddress);
    obj->GetField("LastReportId", &m_lastReportId);
    // Unlike the plain fields, the e-mail options and the inputs must read successfully. The
    // prefix has to match the one Serialize passes.
    if (!m_sendReportOptions.Deserialize(obj, "SendReport") || !DeserializeInputs(obj, &m_inputs)) return 0;
    ZOA_ConfigObj* child = nullptr;
    // An absent child is accepted and leaves the list as ClearAll emptied it; a child that is
    // present but can't be read fails the whole command.
    if (obj->GetField("ActionList", &child) && !m_actionList.Deserialize(child)) return 0;
    // Reset so that the action list's object is not carried into the next lookup.
    child = nullptr;
    if (obj->GetField("SpaceTrend", &child) && !DeserializeSpaceTrend(child)) return 0;
    return 1;
}

int ZOA_SearchCommand::SerializeSpaceTrend(ZOA_ConfigObj* obj) const {
    if (!obj) return 0;
    if (!obj->AddField("StatusCode", m_spaceTrend.GetStatusCode()) ||
        !obj->AddField("StatusTrend", m_spaceTrend.GetStatusTrend()) ||
        !obj->AddField("TrendString", m_spaceTrend.GetTrendString()))
        return 0;
    ZOA_ConfigObj* values = obj->AddConfigObj("Values");
    if (!values) return 0;
    // Points are named by position in list order, so three of them become "0", "1" and "2".
    uint32_t index = 0;
    for (const ZOA_ListItem<tagZOA_TREND_VALUE*>& item : *m_spaceTrend.GetValues()) {
        ZOA_ConfigObj* child = values->AddConfigObj(std::to_string(index++).c_str());
        if (!child || !child->AddField("Time", item.GetData()->time) ||
            !child->AddField("Value", item.GetData()->value))
            return 0;
    }
    return 1;
}

int ZOA_SearchCommand::DeserializeSpaceTrend(ZOA_ConfigObj* obj) {
    m_spaceTrend.ClearValues();
    // The current status seeds the locals, so the setters below get defined values even when a
    // field is not stored. The object is not tested for null; Deserialize calls this only after
    // finding the child.
    uint32_t code = m_spaceTrend.GetStatusCode();
    double trend = m_spaceTrend.GetStatusTrend();
    char text[ZOA_MAX_NAME];
    norv::CopyText(text, m_spaceTrend.GetTrendString());
    obj->GetField("StatusCode", &code);
    obj->GetField("StatusTrend", &trend);
    norv::ReadRecordText(obj, "TrendString", text, sizeof text);
    m_spaceTrend.SetStatusCode(code);
    m_spaceTrend.SetStatusTrend(trend);
    m_spaceTrend.SetTrendString(text);
    ZOA_ConfigObj* values = nullptr;
    // A trend without points is valid and stays empty after the ClearValues above.
    if (!obj->GetField("Values", &values)) return 1;
    return norv::ReadItemChildren(values, true, [&](ZOA_ConfigObj* child) {
        uint64_t time = 0, value = 0;
        // A point needs both its time and its value; with either one missing it is rejected.
        if (!child->GetField("Time", &time) || !child->GetField("Value", &value)) return false;
        return m_spaceTrend.AddValue(time, value) != 0;
    });
}
