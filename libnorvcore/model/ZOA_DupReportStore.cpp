// The native report file and the transfer form of ZOA_DupReport, with the state object they share.
#include "model/ZOA_DupReport.h"

#include "zoa/core/ZOA_ProgressObj.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/files/ZOA_StringStor.h"
#include "zum/tables/TableStoreHelpers.h"

#include <cstring>
#include <string_view>
#include <unordered_set>

namespace norv {

// Tells whether a set id was seen before. Ids of a written report rise, so the common case needs
// no memory; the first id out of order starts a hash set of all ids seen.
class DupReportSetIds {
public:
    // The list must be the one that accepted sets are appended to under their set ids, since a
    // late start of the hash set fills it from there.
    explicit DupReportSetIds(const ZOA_List<ZOA_DupSet*>* sets) : m_sets(sets) {}
    // False when the id was seen before.
    bool Add(uint32_t id) {
        // For the ids 3, 7, 5, 7 the first two only move m_last. 5 is not above 7, so the hash set
        // is filled with 3 and 7 from the list and 5 goes in as new; the second 7 is then found
        // and gives false. An immediate repeat such as 7, 7 takes the same path.
        if (!m_spread) {
            if (m_empty || id > m_last) {
                m_empty = false;
                m_last = id;
                return true;
            }
            m_spread = true;
            for (const ZOA_ListItem<ZOA_DupSet*>& item : *m_sets)
                m_seen.insert(item.GetId());
        }
        return m_seen.insert(id).second;
    }

private:
    // Each accepted id must be in this list before the next Add, or the switch to the hash set
    // would miss it.
    const ZOA_List<ZOA_DupSet*>* m_sets; // the sets read so far
    bool m_empty = true;
    bool m_spread = false;
    // Has a meaning only once m_empty is false; without that flag a first id of 0 would not count
    // as rising.
    uint32_t m_last = 0;
    std::unordered_set<uint32_t> m_seen;
};

} // namespace norv

namespace {

// Sets the progress target for the length of one save or load.
class DupReportProgressScope {
public:
    DupReportProgressScope(ZOA_ProgressObj** slot, ZOA_ProgressObj* progress) : m_slot(slot) {
        *slot = progress;
    }
    ~DupReportProgressScope() { *m_slot = nullptr; }
    DupReportProgressScope(const DupReportProgressScope&) = delete;
    DupReportProgressScope& operator=(const DupReportProgressScope&) = delete;

private:
    ZOA_ProgressObj** m_slot;
};

// Lets callers pass null when they do not want the error code.
void dupReportSetError(uint32_t* error, uint32_t code) {
    if (error) *error = code;
}

} // namespace

// ---- The state object ----

int ZOA_DupReport::SerializeReportState(ZOA_ConfigObj* state) const {
    if (!state) return 0;
    // Fields left from an earlier use would otherwise stand beside the new ones.
    state->Clear();
    // The file and transfer loads check this field before they take anything else from the state,
    // so it must be written in each form.
    state->AddField("FileType", static_cast<int32_t>(ZOA_DUP_REPORT_TYPE));
    state->AddField("Version", ZOA_DUP_SET_VERSION);
    state->AddField("AbsTime", m_absTime);
    state->AddField("Date", m_date);
    state->AddField("Time", m_time);
    state->AddField("HostName", m_hostName);
    state->AddField("UserName", m_userName);
    state->AddField("ReportTitle", m_reportTitle);
    state->AddField("CommandName", m_commandName);
    state->AddField("SignatureType", m_signatureType);
    state->AddField("Label", m_label);
    state->AddField("Comment", m_comment);
    state->AddField("TotalDirs", m_totalDirs);
    state->AddField("TotalFiles", m_totalFiles);
    state->AddField("TotalSpace", m_totalSpace);
    state->AddField("DupSets", m_dupSets);
    state->AddField("DupFiles", m_dupFiles);
    state->AddField("WastedSpace", m_diskSpace);
    state->AddField("SelectedSpace", m_selectedSpace);
    state->AddField("SelectedFiles", m_selectedFiles);
    state->AddField("ProcessTime", m_processTime);
    state->AddField("FilesPerSec", m_filesPerSec);
    state->AddField("MaxDisplaySet", m_maxDisplaySet);
    state->AddField("ShowUsers", static_cast<int32_t>(m_showUsers));
    state->AddField("InputDescription", m_inputDescription);
    state->AddField("InputSignature", m_inputSignature);
    // Each input adds a field of its own, so the same key can occur many times. Data 1 marks a
    // file, any other value a directory.
    for (const ZOA_ListItem<uint32_t>& item : m_inputs)
        state->AddField(item.GetData() == 1 ? "InputFile" : "InputDir", item.GetName() ? item.GetName() : "");
    return 1;
}

// Fills the members from the state object and returns 0 for a null state or an invalid input. By
// then the other fields have already been overwritten, so callers clear the report first and treat
// a 0 as a failed load.
int ZOA_DupReport::DeserializeReportState(const ZOA_ConfigObj* state) {
    if (!state) return 0;
    state->GetField("AbsTime", &m_absTime);
    state->GetField("Date", m_date, sizeof m_date);
    state->GetField("Time", m_time, sizeof m_time);
    // Kept apart from the version that saving writes: the native set list is refused or read
    // according to this text, so the state has to be loaded before the sets.
    state->GetField("Version", m_storedVersion, sizeof m_storedVersion);
    state->GetField("HostName", m_hostName, sizeof m_hostName);
    state->GetField("UserName", m_userName, sizeof m_userName);
    state->GetField("ReportTitle", m_reportTitle, sizeof m_reportTitle);
    // Passing the text through the setter gives a loaded title the same treatment as one set by a
    // caller.
    SetReportTitle(m_reportTitle);
    state->GetField("CommandName", m_commandName, sizeof m_commandName);
    state->GetField("SignatureType", &m_signatureType);
    state->GetField("Label", m_label, sizeof m_label);
    // The comment comes back whole, as it was stored.
    state->GetField("Comment", m_comment, sizeof m_comment);
    state->GetField("TotalDirs", &m_totalDirs);
    state->GetField("TotalFiles", &m_totalFiles);
    state->GetField("TotalSpace", &m_totalSpace);
    state->GetField("DupSets", &m_dupSets);
    state->GetField("DupFiles", &m_dupFiles);
    state->GetField("WastedSpace", &m_diskSpace);
    state->GetField("SelectedSpace", &m_selectedSpace);
    state->GetField("SelectedFiles", &m_selectedFiles);
    state->GetField("ProcessTime", &m_processTime);
    state->GetField("FilesPerSec", &m_filesPerSec);
    state->GetField("MaxDisplaySet", &m_maxDisplaySet);
    int32_t showUsers = 0;
    // Goes through a local so that a state without this key leaves m_showUsers as it is.
    if (state->GetField("ShowUsers", &showUsers)) m_showUsers = showUsers;
    state->GetField("InputDescription", m_inputDescription, sizeof m_inputDescription);
    state->GetField("InputSignature", m_inputSignature, sizeof m_inputSignature);
    m_inputs.Clear();
    // The input keys repeat, so the fields are walked in order and not looked up by name. This
    // also restores files and directories in their stored order.
    for (const ZOA_Field* field = state->GetHead(); field; field = field->GetNext()) {
        if (field->IsObject()) continue;
        const bool isDir = std::strcmp(field->GetName(), "InputDir") == 0;
        if (!isDir && std::strcmp(field->GetName(), "InputFile") != 0) continue;
        const char* path = field->GetValue() ? field->GetValue() : "";
        // A length that differs from strlen means a zero byte inside the path, which would cut it
        // short; such a state is refused. A null value is read as an empty path.
        if (std::strlen(path) != field->GetValueLength() || !m_inputs.AddItemToTail(isDir ? 0u : 1u, path)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReport::DeserializeReportState: invalid input - %s", path);
            return 0;
        }
    }
    return 1;
}

// ---- Native report file ----

int ZOA_DupReport::SerializeSetList(ZOA_StringStor* store) {
    // The count goes first, on a line of its own, because the reader needs it to know how many
    // sets follow.
    if (!store->WriteString("%" PRIu32, m_sets.Count())) {
        ZOA_REPORT(ZOA_LEVEL_ERROR,
                   "ZOA_DupReport::SerializeSetList: cannot write set list descriptor string");
        return 0;
    }
    for (const ZOA_ListItem<ZOA_DupSet*>& item : m_sets)
        if (!item.GetData()->Serialize(store, this)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReport::SerializeSetList: cannot serialize dup set");
            return 0;
        }
    return 1;
}

// Takes over the set: it either ends up at the tail of m_sets or is destroyed here, so callers
// must not touch it after a 0. Both set list readers, native and transfer, pass their sets through
// this method.
int ZOA_DupReport::AddLoadedSet(ZOA_DupSet* set, norv::DupReportSetIds* ids) {
    const uint32_t id = set->GetSetId();
    const char* why = nullptr;
    // Three states share one pointer: null means accepted, an empty text means failed but already
    // reported, and any other text is the reason still to be reported. The id is tested before it
    // is appended, because DupReportSetIds may fill itself from m_sets and would then find the new
    // id there.
    if (!CheckLoadedSet(set, "DeserializeSetList"))
        why = ""; // reported
    else if (id == ZOA_NO_ID)
        why = "invalid set id";
    else if (!ids->Add(id))
        why = "duplicate set id";
    else if (!m_sets.AddItemToTail(set, id))
        why = "Cannot create list item";
    if (!why) return 1;
    if (*why) ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReport::%s: %s - %" PRIu32, __func__, why, id);
    ZOA_Destroy(set);
    return 0;
}

// Reads the count line and then that many sets. Sets accepted before a failure stay in m_sets, and
// the caller reports the load as failed.
int ZOA_DupReport::DeserializeSetList(ZOA_StringStor* store) {
    const char* line = nullptr;
    if (!store->GetNextString(&line)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR,
                   "ZOA_DupReport::SerializeSetList: cannot read set list descriptor string");
        return 0;
    }
    uint32_t count = 0;
    if (!norv::ParseStoredNumber(std::string_view(line), &count)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReport::DeserializeSetList: invalid set count - %s", line);
        return 0;
    }
    // A report of an unknown version is refused even when it lists no set.
    if (!ZOA_DupSet::IsKnownVersion(m_storedVersion)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReport::DeserializeSetList: unknown report version - %s",
                   m_storedVersion);
        return 0;
    }
    // Prepares the checks that AddLoadedSet makes through CheckLoadedSet, so it must come before
    // the first set.
    PrepareLoadCheck();
    norv::DupReportSetIds ids(&m_sets);
    // The count only bounds the loop: every set needs lines of its own.
    for (uint32_t n = 0; n < count; ++n) {
        // The nothrow form gives null instead of an exception, so lack of memory ends the load
        // with a report and a 0.
        auto* set = new (std::nothrow) ZOA_DupSet();
        if (!set || !set->IsValid()) {
            ZOA_Destroy(set);
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReport::DeserializeSetList: Cannot create ZOA_DupSet object");
            return 0;
        }
        // Until AddLoadedSet is called the set belongs to this loop, which therefore destroys it
        // on a failure here.
        if (!set->Deserialize(store, this, m_storedVersion)) {
            ZOA_Destroy(set);
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReport::DeserializeSetList: Cannot deserialize dup set");
            return 0;
        }
        if (!AddLoadedSet(set, &ids)) return 0;
    }
    UpdateSelectedCounters();
    return 1;
}

// Writes state, users, paths and sets one after another. The file has no index, so this order is
// the format: Load must read the parts in the same sequence. The error code is written only on
// failure.
int ZOA_DupReport::Save(const char* fileName, ZOA_ProgressObj* progress, uint32_t* error) {
    DupReportProgressScope scope(&m_progress, progress);
    m_processedFiles = 0;
    const char* path = fileName ? fileName : "";
    ZOA_StringStor store;
    uint32_t code = 0;
    if (!store.Create(path, &code)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReport::Save: Cannot create (ERR:%" PRIu32 ") report file - %s",
                   code, path);
        dupReportSetError(error, code);
        return 0;
    }
    ZOA_ConfigObj state("DupState");
    if (!SerializeReportState(&state) || !state.Serialize(&store) || !m_users.Serialize(&store) ||
        !m_paths.Serialize(&store) || !SerializeSetList(&store)) {
        dupReportSetError(error, ZOA_ERR_FILE_IO);
        return 0; // the store drops its temporary file: nothing is left behind
    }
    // Closing can still fail after every part was written, so the report counts as saved only once
    // Close succeeds.
    if (!store.Close(&code)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReport::Save: Cannot close (ERR:%" PRIu32 ") report file - %s",
                   code, path);
        dupReportSetError(error, code);
        return 0;
    }
    m_saved = 1;
    return 1;
}

// Reads a native file in the order Save wrote it. With loadSets 0 it stops after the users and
// reads neither paths nor sets, which gives the header data without the cost of the set list; such
// a report is marked loaded too.
int ZOA_DupReport::Load(const char* fileName, ZOA_ProgressObj* progress, int loadSets, uint32_t* error) {
    DupReportProgressScope scope(&m_progress, progress);
    m_processedFiles = 0;
    // The old content goes before the file is even opened, so a missing file also leaves a cleared
    // report.
    ClearAll();
    // The version of an earlier load must not decide how the sets of this file are read.
    m_storedVersion[0] = '\0';
    const char* path = fileName ? fileName : "";
    ZOA_StringStor store;
    uint32_t code = 0;
    if (!store.Open(path, &code)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReport::Load: Cannot open (ERR:%" PRIu32 ") report file - %s",
                   code, path);
        dupReportSetError(error, code);
        return 0;
    }
    ZOA_ConfigObj state("DupState");
    uint32_t fileType = 0;
    // The type is checked on the raw state object, before any member is filled from it, so a file
    // of another kind is turned away early.
    if (!state.Deserialize(&store) || !state.GetField("FileType", &fileType) ||
        fileType != ZOA_DUP_REPORT_TYPE) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Unable to load results file (Invalid File Type).");
        dupReportSetError(error, ZOA_ERR_FILE_IO);
        return 0;
    }
    if (!DeserializeReportState(&state)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Error loading results file - %s", path);
        dupReportSetError(error, ZOA_ERR_FILE_IO);
        return 0;
    }
    if (!m_users.Deserialize(&store)) {
        dupReportSetError(error, ZOA_ERR_FILE_IO);
        return 0;
    }
    if (loadSets) {
        // The paths stand before the sets in the file, so they cannot be left out when the sets
        // are wanted.
        if (!m_paths.Deserialize(&store)) {
            dupReportSetError(error, ZOA_ERR_FILE_IO);
            return 0;
        }
        if (!DeserializeSetList(&store)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "Error results file - %s", path);
            dupReportSetError(error, ZOA_ERR_FILE_IO);
            return 0;
        }
    }
    if (!store.Close(&code)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReport::Load: Cannot close (ERR:%" PRIu32 ") report file - %s",
                   code, path);
        return 0;
    }
    UpdateResults();
    m_loaded = 1;
    return 1;
}

// ---- Transfer form ----

int ZOA_DupReport::SerializeSetList(ZOA_ConfigObj* list) {
    // Enough for any id: the largest 32-bit number has 10 digits, and the end mark makes 11.
    char name[16];
    for (const ZOA_ListItem<ZOA_DupSet*>& item : m_sets) {
        std::snprintf(name, sizeof name, "%" PRIu32, item.GetData()->GetSetId());
        // Each set becomes a child object named by its id. The reader goes by the child objects
        // and takes the id from the set itself, not from this name.
        ZOA_ConfigObj* child = list->AddConfigObj(name);
        if (!child) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReport::SerializeSetList: cannot add set config object");
            return 0;
        }
        if (!item.GetData()->Serialize(child)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReport::SerializeSetList: cannot serialize dup set");
            return 0;
        }
    }
    return 1;
}

// Needs no count: each child object is one set, and plain fields between them are passed over.
int ZOA_DupReport::DeserializeSetList(const ZOA_ConfigObj* list) {
    PrepareLoadCheck();
    norv::DupReportSetIds ids(&m_sets);
    for (const ZOA_Field* field = list->GetHead(); field; field = field->GetNext()) {
        if (!field->IsObject()) continue;
        auto* set = new (std::nothrow) ZOA_DupSet();
        if (!set || !set->IsValid()) {
            ZOA_Destroy(set);
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReport::DeserializeSetList: Cannot create dup set object");
            return 0;
        }
        // The cast relies on the IsObject test above.
        if (!set->Deserialize(static_cast<const ZOA_ConfigObj*>(field))) {
            ZOA_Destroy(set);
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_DupReport::DeserializeSetList: Cannot deserialize dup set object");
            return 0;
        }
        // This form of Deserialize is not given the report, so progress is counted here, one call
        // for each file. It has to happen before AddLoadedSet, which may destroy the set.
        for (uint32_t i = 0; i < set->GetFileCount(); ++i)
            AddProcessFile();
        if (!AddLoadedSet(set, &ids)) return 0;
    }
    return 1;
}

// Adds four children, State, UserList, PathHash and SetList, to the target, which the caller
// provides. On failure the children added so far stay in it, so a target must be thrown away after
// a 0. Unlike the file form, this one does not set m_saved.
int ZOA_DupReport::Save(ZOA_ConfigObj* target, ZOA_ProgressObj* progress) {
    if (!target) return 0;
    DupReportProgressScope scope(&m_progress, progress);
    m_processedFiles = 0;
    ZOA_ConfigObj* state = target->AddConfigObj("State");
    if (!state || !SerializeReportState(state)) return 0;
    ZOA_ConfigObj* users = target->AddConfigObj("UserList");
    if (!users || !m_users.Serialize(users)) return 0;
    ZOA_ConfigObj* paths = target->AddConfigObj("PathHash");
    if (!paths || !m_paths.Serialize(paths)) return 0;
    ZOA_ConfigObj* sets = target->AddConfigObj("SetList");
    if (!sets || !SerializeSetList(sets)) return 0;
    return 1;
}

namespace {

// The first child object of that exact name.
const ZOA_ConfigObj* dupReportChild(const ZOA_ConfigObj* parent, const char* name) {
    // The object test comes first: it passes over a plain field of the same name and makes the
    // cast valid.
    for (const ZOA_Field* field = parent->GetHead(); field; field = field->GetNext())
        if (field->IsObject() && std::strcmp(field->GetName(), name) == 0)
            return static_cast<const ZOA_ConfigObj*>(field);
    return nullptr;
}

} // namespace

// Reverses the transfer Save. The parts are found by name, so their order in the source does not
// matter, but all four must be present. The report is cleared before the source is looked at, so
// even a null source empties it.
int ZOA_DupReport::Load(const ZOA_ConfigObj* source, ZOA_ProgressObj* progress) {
    DupReportProgressScope scope(&m_progress, progress);
    m_processedFiles = 0;
    ClearAll();
    if (!source) return 0;
    const ZOA_ConfigObj* state = dupReportChild(source, "State");
    if (!state) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReport::Load: Unable to get report state object.");
        return 0;
    }
    uint32_t fileType = 0;
    if (!state->GetField("FileType", &fileType) || fileType != ZOA_DUP_REPORT_TYPE) {
        ZOA_REPORT(ZOA_LEVEL_ERROR,
                   "ZOA_DupReport::Load: Unable to parse report state object (Invalid File Type).");
        return 0;
    }
    if (!DeserializeReportState(state)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReport::Load: Unable to parse report state object.");
        return 0;
    }
    // Users and paths are restored before the sets, as in the other two loads, so that they are in
    // place when the sets are checked.
    const ZOA_ConfigObj* users = dupReportChild(source, "UserList");
    if (!users || !m_users.Deserialize(users)) return 0;
    const ZOA_ConfigObj* paths = dupReportChild(source, "PathHash");
    if (!paths || !m_paths.Deserialize(paths)) return 0;
    const ZOA_ConfigObj* sets = dupReportChild(source, "SetList");
    if (!sets || !DeserializeSetList(sets)) return 0;
    // Runs only after all sets have been accepted; a failed load returns earlier and does not set
    // m_loaded.
    UpdateResults();
    m_loaded = 1;
    return 1;
}
