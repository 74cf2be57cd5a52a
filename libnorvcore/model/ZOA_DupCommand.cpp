/*
 * Keeps the settings, inputs and planned actions of a duplicate search and carries them to and
 * from a stored object tree and an XML profile. One field table drives the defaults, the writing
 * and the reading of the stored form, and copies of a command are made through that form as well.
 * Loading clears the command before it reads, so a load that fails midway leaves it partly filled.
 * The command owns its actions: the list holds bare pointers, which must be destroyed whenever
 * their items are removed.
 */
#include "model/ZOA_DupCommand.h"

#include "model/ZOA_DupAction.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/files/ZOA_DiskVolumes.h"
#include "zoa/files/ZOA_PathUtil.h"
#include "zoa/files/ZOA_SignatureType.h"
#include "zoa/files/ZOA_SysDir.h"
#include "zoa/text/ZOA_Time.h"
#include "zoa/xml/ZOA_XmlFile.h"
#include "zoa/xml/ZOA_XmlParser.h"
#include "zum/config/ZUM_ConfigUser.h"
#include "zum/records/RecordFields.h"
#include "zum/records/RecordForm.h"
#include "zum/rules/ZOA_SearchRuleFactory.h"
#include "zum/xml/ZOA_XmlExporter.h"
#include "zum/xml/ZOA_XmlImporter.h"

#include <cinttypes>
#include <new>
#include <string>
#include <string_view>

namespace norv {

// System directories that a new command excludes: the kernel's and the runtime's file systems.
static const uint32_t kDupCommandExcludeKinds[] = {ZOA_SYSDIR_PROC, ZOA_SYSDIR_SYS, ZOA_SYSDIR_DEV,
                                                   ZOA_SYSDIR_RUN};

} // namespace norv

// The plain fields and the report's e-mail options in their stored order, with their defaults (the
// report history comes from the user configuration when there is one).
std::span<const norv::RecordField<ZOA_DupCommand>> ZOA_DupCommand::StoredFields() {
    using C = ZOA_DupCommand;
    // The span returned below points into this array, so it must have static storage. ResetAll,
    // Serialize and Deserialize all walk it, so a plain member left out would get no default here,
    // would not be stored and would be lost in SetContent and Clone. Some keys differ from their
    // members: DupSpace holds m_diskSpace.
    static constexpr norv::RecordField<C> kFields[] = {
        {"MaxDupFileSet", &C::m_maxDupFileSet, ZOA_DUP_DEFAULT_MAX_SETS},
        {"MaxDisplaySet", &C::m_maxDisplaySet, ZOA_DUP_DEFAULT_MAX_SETS},
        {"SignatureType", &C::m_signatureType, 0},
        {"DirScanThreads", &C::m_dirScanThreads, 2},
        {"DirScanMode", &C::m_dirScanMode, 0},
        {"StreamCount", &C::m_streamCount, 1},
        {"PerfMode", &C::m_perfMode, 0},
        {"FileDelay", &C::m_fileDelay, 0},
        {"BlockDelay", &C::m_blockDelay, 0},
        {"ShowUsers", &C::m_showUsers, 0},
        {"ReportTitle", &C::m_reportTitle, "Duplicate Files Report"},
        {"HostName", &C::m_hostName, "AUTO-SELECT"},
        {"ActionsMode", &C::m_actionsMode, ZOA_ACTIONS_SELECT},
        {"ReportHistory", &C::m_reportHistory, 100},
        {nullptr, &C::m_lastTaskId, ZOA_NO_ID}, // run-time data
        {"LastReportId", &C::m_lastReportId, ZOA_NO_ID},
        {"LastSearchDate", &C::m_lastSearchDate, ""},
        {"LastSearchTime", &C::m_lastSearchTime, ""},
        {"TotalFiles", &C::m_totalFiles, 0},
        {"TotalSpace", &C::m_totalSpace, 0},
        {"DupFiles", &C::m_dupFiles, 0},
        {"DupSpace", &C::m_diskSpace, 0},
        {"SaveReport", &C::m_saveReport, 0},
        {"SaveReportFormat", &C::m_saveReportFormat, 6},
        {"SaveReportMode", &C::m_saveReportMode, 0},
        // The whole path (up to 4095 bytes): a cut path would save the report somewhere else.
        {"SaveReportFile", &C::m_saveReportFile, ""},
        {"SendReport", &C::m_sendReport, 0},
        {"SendReportFormat", &C::m_sendReportFormat, 6},
        {"SendReportMode", &C::m_sendReportMode, 0},
        {"SendReportAddress", &C::m_sendReportAddress, ""},
        {"SendReport", &C::m_sendReportOptions},
    };
    return kFields;
}

ZOA_DupCommand::ZOA_DupCommand(ZUM_ConfigUser* user) : ZUM_Command(user) {
    // The object counts as invalid while it is being set up, and becomes valid only when both the
    // base class and the e-mail options are.
    const int baseValid = m_valid;
    m_valid = 0;
    ResetAll();
    m_valid = baseValid && m_sendReportOptions.IsValid() ? 1 : 0;
}

ZOA_DupCommand::~ZOA_DupCommand() {
    ClearAll();
}

// ---- Whole command ----

int ZOA_DupCommand::ResetAll() {
    // Restores the fields and the excluded directories only; inputs and actions stay until
    // ClearAll, which is why ImportXml calls both.
    norv::ResetRecordFields(*this, StoredFields());
    // Must follow the table reset, which would put the fixed 100 back.
    if (GetConfigUser()) m_reportHistory = GetConfigUser()->GetMaxReportFiles();

    ZOA_ConfigObj* excludes = GetExcludeDirs();
    excludes->Clear();
    for (uint32_t kind : norv::kDupCommandExcludeKinds) {
        char dir[ZOA_MAX_PATH];
        ZOA_Field* field = nullptr;
        // The directory is the field's name and its value is empty. A kind that yields no
        // directory is passed over, and the lookup keeps a path from being entered twice when two
        // kinds resolve to the same one.
        if (ZOA_GetSysDirectory(kind, 0, dir, sizeof dir) && !excludes->GetFieldByName(dir, &field))
            excludes->AddField(dir, "");
    }
    return 1;
}

int ZOA_DupCommand::ClearAll() {
    ZUM_Command::ClearAll();
    m_inputs.Clear();
    ClearActionList();
    return 1;
}

int ZOA_DupCommand::ClearActionList() {
    // The pointer is read before its list item goes, since the item is what holds it. Taking the
    // head each time keeps the loop clear of removed items.
    while (ZOA_ListItem<ZOA_DupAction*>* item = m_actionList.GetHead()) {
        ZOA_DupAction* action = item->GetData();
        m_actionList.DeleteListItem(item);
        ZOA_Destroy(action);
    }
    m_nextActionId = 0;
    return 1;
}

int ZOA_DupCommand::SetContent(ZOA_DupCommand* other) {
    if (!other) return 0;
    if (other == this) return 1;
    // Copies by writing the other command into a temporary form and reading it back. A failed
    // write leaves this command untouched; a failed read comes after Deserialize has cleared it.
    ZOA_ConfigObj form("Command");
    if (!other->Serialize(&form)) return 0;
    return Deserialize(&form);
}

ZOA_DupCommand* ZOA_DupCommand::Clone() {
    ZOA_DupCommand* copy = new (std::nothrow) ZOA_DupCommand(GetConfigUser());
    if (!copy || !copy->IsValid()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot create command object");
        ZOA_Destroy(copy);
        return nullptr;
    }
    if (!copy->SetContent(this)) {
        copy->Destroy();
        return nullptr;
    }
    return copy;
}

// The two delays follow from the mode: 1 gives 5 and 1, 2 gives 50 and 20, and everything else
// gives no delay. The mode is stored as given, without a range check, and delays set earlier are
// overwritten.
int ZOA_DupCommand::SetPerfMode(uint32_t mode) {
    m_perfMode = mode;
    m_fileDelay = mode == 1 ? 5 : mode == 2 ? 50 : 0;
    m_blockDelay = mode == 1 ? 1 : mode == 2 ? 20 : 0;
    return 1;
}

// ---- Inputs ----

int ZOA_DupCommand::AddInput(uint32_t type, const char* path) {
    return path && m_inputs.AddItemToTail(type, path) ? 1 : 0;
}

int ZOA_DupCommand::AddInputDir(const char* path) {
    if (!path) return 0;
    // A directory already in the list counts as added, so repeated calls succeed and leave one
    // entry.
    if (IsInputExists(&m_inputs, ZUM_INPUT_DIRECTORY, path)) return 1;
    return AddInput(ZUM_INPUT_DIRECTORY, path);
}

int ZOA_DupCommand::SetInputDirs(ZOA_List<uint32_t>* list) {
    if (!list) return 0;
    // Clearing m_inputs would empty the source before it is read, so the command's own list is
    // copied first. The inner call gets the copy and cannot come here again.
    if (list == &m_inputs) {
        ZOA_List<uint32_t> copy;
        return CopyInputs(list, &copy) && SetInputDirs(&copy) ? 1 : 0;
    }
    m_inputs.Clear();
    // Every item is entered as a directory, whatever kind it carried, and doubles are dropped. An
    // item without a name ends the loop with 0, with the earlier ones already in place.
    for (ZOA_ListItem<uint32_t>& item : *list)
        if (!AddInputDir(item.GetName())) return 0;
    return 1;
}

int ZOA_DupCommand::IncludesNetworkLocations() const {
    for (const ZOA_ListItem<uint32_t>& item : m_inputs)
        if (ZOA_IsNetworkPath(item.GetName())) return 1;
    return 0;
}

int ZOA_DupCommand::AnalyzeCommandInputs(ZOA_ConfigObj* servers, uint32_t* shares, uint32_t* disks,
                                         uint32_t* dirs, uint32_t* files) {
    if (m_inputs.Count() == 0) return 0;
    // All kinds are checked before anything is counted, so that an invalid input leaves the
    // servers object and the output values as they were.
    for (const ZOA_ListItem<uint32_t>& item : m_inputs) {
        if (item.GetData() != ZUM_INPUT_DIRECTORY && item.GetData() != ZUM_INPUT_FILE) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupCommand::AnalyzeCommandInputs: invalid input type - %" PRIu32,
                       item.GetData());
            return 0;
        }
    }
    uint32_t nShares = 0, nDisks = 0, nDirs = 0, nFiles = 0;
    for (const ZOA_ListItem<uint32_t>& item : m_inputs) {
        const char* path = item.GetName() ? item.GetName() : "";
        // The tests run from special to general: a file counts as a file even on a network path, a
        // network directory as a share, a disk root as a disk, and only the rest as directories.
        if (item.GetData() == ZUM_INPUT_FILE) {
            ++nFiles;
        } else if (ZOA_IsNetworkPath(path)) {
            ++nShares;
            char server[ZOA_MAX_NAME];
            // The share is already counted, so one whose server cannot be told, or for which no
            // servers object was passed, still adds to the total.
            if (!servers || !ZOA_GetNetworkServer(path, server, sizeof server)) continue;
            ZOA_Field* field = nullptr;
            uint32_t count = 0;
            // Each server has one field whose value is its number of shares: two shares of one
            // server give a field with 2, while the field count gives the number of different
            // servers. Counts already in the object are continued.
            if (servers->GetFieldByName(server, &field) && !field->IsObject() && field->GetValue(&count)) {
                field->SetTextValue(std::to_string(count + 1).c_str());
            } else if (!servers->AddField(server, uint32_t(1))) {
                ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupCommand::AnalyzeCommandInputs: cannot add server field");
                return 0;
            }
        } else if (ZOA_IsDiskRoot(path)) {
            ++nDisks;
        } else {
            ++nDirs;
        }
    }
    if (shares) *shares = nShares;
    if (disks) *disks = nDisks;
    if (dirs) *dirs = nDirs;
    if (files) *files = nFiles;
    return 1;
}

int ZOA_DupCommand::GuessCommandName(char* name, uint32_t capacity) {
    if (!name || capacity == 0) return 1;
    ZOA_ConfigObj servers("Servers");
    uint32_t shares = 0, disks = 0, dirs = 0, files = 0;
    std::string text = "Search Duplicate Files";
    // The branches rank the inputs. Two directories, a file and a disk give "Search 2 Directories,
    // 1 File": the disk, like a share, goes unmentioned. Disks mixed with shares keep the general
    // text set above.
    if (!AnalyzeCommandInputs(&servers, &shares, &disks, &dirs, &files)) {
        // no inputs, or an input of an unknown type
    } else if (dirs || files) {
        text = "Search ";
        if (dirs) text += std::to_string(dirs) + (dirs == 1 ? " Directory" : " Directories");
        if (files) text += (dirs ? ", " : "") + std::to_string(files) + (files == 1 ? " File" : " Files");
    } else if (disks) {
        if (!shares) text = "Search " + std::to_string(disks) + (disks == 1 ? " Disk" : " Disks");
    } else if (shares > 1 && servers.GetFieldCount() == 1) {
        char server[ZOA_MAX_NAME];
        norv::CopyText(server, sizeof server, servers.GetHead()->GetName());
        text = std::string("Search ") + ZOA_StrToUpper(server);
    } else if (shares == 1 && servers.GetFieldCount() == 1) {
        // No directories, files or disks are present in this branch, so the first input is the one
        // share.
        text = std::string("Search Share ") + m_inputs.GetItemNameByPos(0);
    } else if (servers.GetFieldCount() >= 2) {
        text = "Search " + std::to_string(shares) + (shares == 1 ? " Share" : " Shares");
    }
    norv::CopyText(name, capacity, text);
    return 1;
}

// ---- Runs ----

int ZOA_DupCommand::UpdateScanTaskData(uint32_t taskId) {
    // Ties the command to a new task: the totals go to zero so that figures of the run before are
    // not shown as those of this one. The last report id is left alone.
    m_lastTaskId = taskId;
    m_totalFiles = 0;
    m_totalSpace = 0;
    m_dupFiles = 0;
    m_diskSpace = 0;
    ZOA_GetDateString(m_lastSearchDate, sizeof m_lastSearchDate);
    ZOA_GetTimeString(m_lastSearchTime, sizeof m_lastSearchTime);
    return 1;
}

// ---- Actions ----

const char* ZOA_DupCommand::GetActionsModeName(uint32_t mode) {
    return mode == ZOA_ACTIONS_SELECT ? "SELECT" : mode == ZOA_ACTIONS_EXECUTE ? "EXECUTE" : "INV";
}

int ZOA_DupCommand::AddAction(ZOA_DupAction** out) {
    ZOA_DupAction* action = new (std::nothrow) ZOA_DupAction(GetConfigUser());
    // The list item gets the same id as the action, which lets GetAction and DeleteAction find it.
    // The counter moves on only after success, so a failed attempt uses up no id.
    if (!action || !action->IsValid() || !m_actionList.AddItemToTail(action, m_nextActionId)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot create dup action");
        ZOA_Destroy(action);
        return 0;
    }
    action->SetActionId(m_nextActionId++);
    // The pointer is lent; the list keeps the action, and DeleteAction or a clearing of the list
    // makes it invalid.
    if (out) *out = action;
    return 1;
}

// The other actions keep their ids and the counter is not lowered, so a deleted id is not given
// out again before the list is cleared.
int ZOA_DupCommand::DeleteAction(uint32_t id) {
    ZOA_ListItem<ZOA_DupAction*>* item = m_actionList.GetListItem(id);
    if (!item) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Invalid action id - %" PRIu32, id);
        return 0;
    }
    ZOA_DupAction* action = item->GetData();
    m_actionList.DeleteListItem(item);
    ZOA_Destroy(action);
    return 1;
}

int ZOA_DupCommand::GetAction(uint32_t id, ZOA_DupAction** out) {
    return m_actionList.GetItem(id, out);
}

// ---- Stored form ----

int ZOA_DupCommand::Serialize(ZOA_ConfigObj* obj) {
    if (!ZUM_Command::Serialize(obj)) return 0;
    norv::WriteRecordFields(*this, StoredFields(), obj);
    if (!SerializeInputs(obj, &m_inputs)) return 0;
    return SerializeActionList(obj->AddConfigObj("ActionList"));
}

int ZOA_DupCommand::SerializeActionList(ZOA_ConfigObj* list) {
    if (!list) return 0;
    for (ZOA_ListItem<ZOA_DupAction*>& item : m_actionList) {
        ZOA_DupAction* action = item.GetData();
        ZOA_ConfigObj* child = list->AddConfigObj(std::to_string(action->GetActionId()).c_str());
        if (!child) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot create dup action config object");
            return 0;
        }
        if (!action->Serialize(child)) {
            // Taken out of the list before it is deleted, so that the list never points at freed
            // memory.
            list->RemoveField(child);
            delete child;
            return 0;
        }
    }
    return 1;
}

int ZOA_DupCommand::Deserialize(ZOA_ConfigObj* obj) {
    if (!obj) return 0;
    // Comes after the null check, so a null object leaves the command unchanged, while every later
    // failure finds it already emptied.
    ClearAll();
    if (!ZUM_Command::Deserialize(obj)) return 0;
    norv::ReadRecordFields(*this, StoredFields(), obj);
    if (!DeserializeInputs(obj, &m_inputs)) return 0;
    ZOA_ConfigObj* list = nullptr;
    if (!obj->GetField("ActionList", &list)) return 1;
    return DeserializeActionList(list);
}

int ZOA_DupCommand::DeserializeActionList(ZOA_ConfigObj* list) {
    ClearActionList();
    // Fields that are no objects are skipped. The counter ends above the highest id read: ids 2
    // and 7 leave it at 8, so AddAction cannot hand out one of them.
    for (ZOA_Field* field = list->GetHead(); field; field = field->GetNext()) {
        if (!field->IsObject()) continue;
        ZOA_DupAction* action = new (std::nothrow) ZOA_DupAction(GetConfigUser());
        if (!action || !action->IsValid()) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot create dup action object");
            ZOA_Destroy(action);
            return 0;
        }
        if (!action->Deserialize(static_cast<ZOA_ConfigObj*>(field)) ||
            !m_actionList.AddItemToTail(action, action->GetActionId())) {
            // The action is not in the list yet, so ClearActionList would not reach it.
            action->Destroy();
            return 0;
        }
        // An id of all ones would wrap the counter back to 0.
        if (action->GetActionId() != ZOA_NO_ID && action->GetActionId() >= m_nextActionId)
            m_nextActionId = action->GetActionId() + 1;
    }
    return 1;
}

// ---- XML profile ----

namespace norv {

static const ZOA_XML_ENUM kProfileSignatures[] = {
    {ZOA_SIGNATURE_SHA256, "SHA256"},
    {ZOA_SIGNATURE_SHA512, "SHA512"},
    {ZOA_SIGNATURE_SHA1, "SHA1"},
    {ZOA_SIGNATURE_MD5, "MD5"},
    {ZOA_SIGNATURE_BLAKE2S, "BLAKE2S"},
    {ZOA_SIGNATURE_BLAKE2B, "BLAKE2B"},
    {0, nullptr},
};
static const ZOA_XML_ENUM kProfileSpeeds[] = {{0, "FULL"}, {1, "MEDIUM"}, {2, "LOW"}, {0, nullptr}};
static const ZOA_XML_ENUM kProfileActionsModes[] = {
    {ZOA_ACTIONS_SELECT, "SELECT"}, {ZOA_ACTIONS_EXECUTE, "EXECUTE"}, {0, nullptr}};

// A value of the profile that does not read as its type stops the import.
static int ProfileValueRead(int ok, const char* element) {
    if (!ok) ZOA_REPORT(ZOA_LEVEL_ERROR, "Invalid %s value in profile XML file.", element);
    return ok;
}

} // namespace norv

int ZOA_DupCommand::ExportXml(ZUM_Config* config, const char* file) {
    ZOA_XmlExporter out(config);
    // Each part runs only while ok holds, and SaveFile is called only when every part has
    // succeeded. The delays are not exported: the import derives them from the speed.
    bool ok = out.AddString(0, "<duplicates name='%s'>", GetName()) && out.AddString(0, "%s", "") &&
              out.AddString(1, "<directories>");
    for (ZOA_ListItem<uint32_t>& item : m_inputs)
        ok = ok && out.AddString(2, "<directory>%s</directory>", item.GetName() ? item.GetName() : "");
    ok = ok && out.AddString(1, "</directories>") && out.AddString(0, "%s", "") &&
         out.AddString(1, "<signature>%s</signature>", ZOA_GetSignatureSName(m_signatureType)) &&
         out.AddString(1, "<max-dup-set>%" PRIu32 "</max-dup-set>", m_maxDupFileSet) &&
         out.AddString(1, "<max-disp-set>%" PRIu32 "</max-disp-set>", m_maxDisplaySet) &&
         out.AddString(1, "<show-users>%s</show-users>", m_showUsers ? "yes" : "no") &&
         out.AddString(1, "<speed>%s</speed>", GetPerfModeName(m_perfMode)) &&
         out.AddString(1, "<streams>%" PRIu32 "</streams>", m_streamCount) &&
         out.AddString(1, "<scanners mode='%" PRIu32 "'>%" PRIu32 "</scanners>", m_dirScanMode,
                       m_dirScanThreads) &&
         out.AddString(1, "<host>%s</host>", m_hostName);
    if (ok && *GetShortcut()) ok = out.AddString(1, "<shortcut>%s</shortcut>", GetShortcut());
    // The element itself carries the switch: it is written only when saving is on, and the import
    // turns saving on when it finds it. The send-report element works alike.
    if (ok && m_saveReport)
        ok = out.AddString(1, "<save-report format='%" PRIu32 "' mode='%" PRIu32 "'>%s</save-report>",
                           m_saveReportFormat, m_saveReportMode, m_saveReportFile);
    if (ok && m_sendReport)
        ok = out.AddString(1, "<send-report format='%" PRIu32 "' mode='%" PRIu32 "'>%s</send-report>",
                           m_sendReportFormat, m_sendReportMode, m_sendReportAddress) &&
             out.AddEmailOptions(1, "send-report-options", &m_sendReportOptions);
    if (ok && GetSearchRules()->GetRuleCount() > 0)
        ok = out.AddString(0, "%s", "") && GetSearchRules()->ExportXml(1, &out);
    if (ok && GetExcludeDirs()->GetFieldCount() > 0)
        ok = out.AddString(0, "%s", "") && out.AddExcludeDirs(1, GetExcludeDirs());
    if (ok && m_actionList.Count() > 0) {
        ok = out.AddString(0, "%s", "") && out.AddString(1, "<actions mode='%s'>", GetActionsModeName());
        for (ZOA_ListItem<ZOA_DupAction*>& item : m_actionList)
            if (ok && !item.GetData()->ExportXml(&out)) return 0;
        ok = ok && out.AddString(1, "</actions>");
    }
    ok = ok && out.AddString(0, "%s", "") && out.AddString(0, "</duplicates>");
    return ok && out.SaveFile(file) ? 1 : 0;
}

int ZOA_DupCommand::ImportXml(ZUM_Config*, const char* file) {
    ZOA_XmlParser parser(1, 1);
    ZOA_XmlFile document;
    // The command is emptied before the file is opened, so a profile that cannot be loaded leaves
    // the defaults and not the old settings.
    ClearAll();
    ResetAll();
    if (!file || !parser.LoadXmlFile(file, &document)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Error loading XML command file - %s", file ? file : "");
        return 0;
    }
    ZOA_XmlElement* root = document.GetRootElement();
    if (!root || !root->GetName() || std::string_view(root->GetName()) != "DUPLICATES") {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Invalid profile XML file.");
        return 0;
    }
    return ImportProfile(root);
}

int ZOA_DupCommand::ImportProfile(ZOA_XmlElement* root) {
    ZOA_XmlImporter in;
    ZOA_SearchRuleFactory factory(GetConfigUser(), 1);
    char name[ZOA_MAX_NAME];
    if (!in.GetStringProperty(root, "NAME", name, sizeof name)) return 0;
    SetName(name);

    ZOA_XmlElement* dirs = nullptr;
    if (!root->GetElement("DIRECTORIES", &dirs)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Invalid profile XML file.");
        return 0;
    }
    for (ZOA_ListItem<ZOA_XmlElement*>& item : *dirs) {
        std::string path(ZOA_MAX_PATH, '\0');
        if (!in.GetStringValue(item.GetData(), nullptr, path.data(), ZOA_MAX_PATH) ||
            !AddInput(ZUM_INPUT_DIRECTORY, path.c_str()))
            return 0;
    }

    char shortcut[ZOA_MAX_NAME];
    // The chain stops at the first value that cannot be read, and the last argument of each read
    // is the default. Values read before the stop stay in the command.
    if (!norv::ProfileValueRead(
            in.GetEnumValue(root, "SIGNATURE", norv::kProfileSignatures, &m_signatureType, 0), "SIGNATURE") ||
        !norv::ProfileValueRead(
            in.GetNumValue(root, "MAX-DUP-SET", &m_maxDupFileSet, ZOA_DUP_DEFAULT_MAX_SETS), "MAX-DUP-SET") ||
        !norv::ProfileValueRead(
            in.GetNumValue(root, "MAX-DISP-SET", &m_maxDisplaySet, ZOA_DUP_DEFAULT_MAX_SETS),
            "MAX-DISP-SET") ||
        !norv::ProfileValueRead(in.GetEnumValue(root, "SPEED", norv::kProfileSpeeds, &m_perfMode, 0),
                                "SPEED") ||
        !norv::ProfileValueRead(in.GetNumValue(root, "STREAMS", &m_streamCount, 1u), "STREAMS") ||
        !norv::ProfileValueRead(in.GetStringValue(root, "SHORTCUT", shortcut, sizeof shortcut, ""),
                                "SHORTCUT") ||
        !norv::ProfileValueRead(in.GetStringValue(root, "REPORT-TITLE", m_reportTitle, sizeof m_reportTitle,
                                                  "Duplicate Files Report"),
                                "REPORT-TITLE") ||
        !norv::ProfileValueRead(in.GetStringValue(root, "HOST", m_hostName, sizeof m_hostName, "AUTO-SELECT"),
                                "HOST") ||
        !norv::ProfileValueRead(in.GetBoolValue(root, "SHOW-USERS", &m_showUsers, 0), "SHOW-USERS"))
        return 0;
    SetShortcut(shortcut);

    ZOA_XmlElement* element = nullptr;
    // Thread count in the text and mode in the attribute, as ExportXml writes them; without the
    // element the values from ResetAll stay.
    if (root->GetElement("SCANNERS", &element) &&
        (!norv::ProfileValueRead(in.GetNumValue(element, nullptr, &m_dirScanThreads, 2u), "SCANNERS") ||
         !norv::ProfileValueRead(in.GetNumProperty(element, "MODE", &m_dirScanMode, 0), "SCANNERS")))
        return 0;
    // Reading SPEED sets only the mode. This call adds the delays: LOW is 2 and gives 50 and 20.
    SetPerfMode(m_perfMode);

    if (root->GetElement("SAVE-REPORT", &element)) {
        m_saveReport = 1;
        // The whole path, as the stored form keeps it.
        if (!norv::ProfileValueRead(in.GetNumProperty(element, "FORMAT", &m_saveReportFormat, 6),
                                    "SAVE-REPORT") ||
            !norv::ProfileValueRead(in.GetNumProperty(element, "MODE", &m_saveReportMode, 0),
                                    "SAVE-REPORT") ||
            !norv::ProfileValueRead(
                in.GetStringValue(element, nullptr, m_saveReportFile, sizeof m_saveReportFile),
                "SAVE-REPORT"))
            return 0;
    }
    if (root->GetElement("SEND-REPORT", &element)) {
        m_sendReport = 1;
        if (!norv::ProfileValueRead(in.GetNumProperty(element, "FORMAT", &m_sendReportFormat, 6),
                                    "SEND-REPORT") ||
            !norv::ProfileValueRead(in.GetNumProperty(element, "MODE", &m_sendReportMode, 0),
                                    "SEND-REPORT") ||
            !norv::ProfileValueRead(
                in.GetStringValue(element, nullptr, m_sendReportAddress, sizeof m_sendReportAddress),
                "SEND-REPORT"))
            return 0;
    }
    if (root->GetElement("EXCLUDE", &element) && !in.GetExcludes(element, GetExcludeDirs())) return 0;
    if (root->GetElement("RULES", &element) && !GetSearchRules()->ImportXml(element, &factory)) return 0;
    // Profiles without actions end here, so an optional element that is to be read for them must
    // come before this line.
    if (!root->GetElement("ACTIONS", &element)) return 1;
    if (!in.GetEnumProperty(element, "MODE", norv::kProfileActionsModes, &m_actionsMode, ZOA_NO_ID, 1))
        return 0;
    for (ZOA_ListItem<ZOA_XmlElement*>& item : *element) {
        ZOA_XmlElement* child = item.GetData();
        if (!child->GetName() || std::string_view(child->GetName()) != "ACTION") {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "Invalid element '%s' in dup actions list",
                       child->GetName() ? child->GetName() : "");
            return 0;
        }
        ZOA_DupAction* action = nullptr;
        // AddAction has already put the action into the list, so the command still owns it and
        // frees it later when its import fails.
        if (!AddAction(&action) || !action->ImportXml(child)) return 0;
    }
    return 1;
}
