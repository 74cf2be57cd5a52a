/*
 * Holds the outcome of a duplicate search in memory and turns it into console text and a list of
 * planned file actions. AddSet allocates sets that the report owns through raw pointers in its
 * list; DeleteSetItem and ClearData destroy them. A run record or a command fills the header, and
 * both paths end in the parameterless UpdateResults, which rebuilds the display fields from the
 * members. Deleting a set refreshes neither those fields nor the selected counters.
 * BuildActionList writes plain records into a caller's pool. When stored sets are read,
 * PrepareLoadCheck has to run before CheckLoadedSet.
 */
#include "model/ZOA_DupReport.h"

#include "model/ZOA_DupCommand.h"

#include "zoa/core/ZOA_MemPool.h"
#include "zoa/core/ZOA_ProgressObj.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/core/ZOA_System.h"
#include "zoa/text/ZOA_Format.h"
#include "zoa/text/ZOA_Text.h"
#include "zoa/text/ZOA_Time.h"
#include "zum/logs/ZOA_ProcessLog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <unordered_set>
#include <vector>

namespace {

// A pool copy of a text; null when the pool has no room.
const char* dupReportPoolText(ZOA_MemPool* pool, const char* text) {
    const size_t length = std::strlen(text ? text : "");
    // A text of ZOA_MAX_PATH bytes or more is refused with the same null as a full pool, so
    // callers report both as a failed allocation. The limit also keeps length + 1 well inside 32
    // bits.
    if (length >= ZOA_MAX_PATH) return nullptr;
    auto* copy = reinterpret_cast<char*>(pool->AllocBuffer(static_cast<uint32_t>(length + 1)));
    if (copy) std::memcpy(copy, text ? text : "", length + 1);
    return copy;
}

} // namespace

ZOA_DupReport::ZOA_DupReport(ZUM_Config* config, ZUM_ConfigUser* userConfig, ZOA_ConfigObj* params)
    : m_config(config), m_userConfig(userConfig), m_params(params), m_results("Results") {
    SetReportTitle(ZOA_DUP_REPORT_TITLE);
    m_valid = 1;
}

ZOA_DupReport::~ZOA_DupReport() {
    // The list holds only pointers, so the sets have to be destroyed explicitly before the members
    // go.
    ClearAll();
}

// Leaves the counters, the inputs and the next set id as they are; ClearAll resets those first and
// then ends here.
int ZOA_DupReport::ClearData() {
    // The sets go before the list is cleared, because afterwards no pointer to them would be left.
    for (ZOA_ListItem<ZOA_DupSet*>& item : m_sets)
        ZOA_Destroy(item.GetData());
    m_sets.Clear();
    m_paths.ClearAll();
    m_users.ClearAll();
    return 1;
}

int ZOA_DupReport::ClearAll() {
    m_results.Clear();
    m_inputs.Clear();
    // Ids may start again at 0 because the ClearData call below removes the sets that used the old
    // ones.
    m_nextSetId = 0;
    m_totalDirs = m_totalFiles = m_dupSets = m_dupFiles = 0;
    m_totalSpace = m_diskSpace = 0;
    m_selectedFiles = 0;
    m_selectedSpace = 0;
    m_processTime = 0;
    m_filesPerSec = 0;
    m_saved = m_loaded = 0;
    m_processedFiles = 0;
    return ClearData();
}

int ZOA_DupReport::UpdateResults(const norv::DupReportRun& run) {
    // Inputs of an earlier run must go first, since the host text, the description and the
    // signature below are all built from m_inputs. For the same reason the new inputs are added
    // before any of the three.
    m_inputs.Clear();
    m_absTime = ZOA_GetAbsTime();
    SetReportTitle(run.reportTitle.c_str());
    SetCommandName(run.commandName.c_str());
    SetLabel(run.commandName.c_str());
    ZOA_GetDateString(m_date, sizeof m_date);
    ZOA_GetTimeString(m_time, sizeof m_time);
    for (const auto& [path, kind] : run.inputs)
        m_inputs.AddItemToTail(kind, path.c_str());
    if (run.hostName == norv::kDupAutoSelectHost) {
        // The mount table tells which inputs lie on network mounts.
        SetHostName(
            norv::BuildHostText(norv::CollectInputServers(m_inputs, norv::ReadOwnMountTable())).c_str());
    } else {
        SetHostName(run.hostName.c_str());
    }
    ZOA_GetUserName(m_userName, sizeof m_userName);
    norv::BuildInputDescription(m_inputs, 128, m_inputDescription, sizeof m_inputDescription);
    norv::BuildInputSignature(m_inputs, m_inputSignature, sizeof m_inputSignature);
    m_showUsers = run.showUsers;
    m_signatureType = run.signatureType;
    // Comes last because the display fields are copies of the header members set above. The run's
    // counters are not touched here, so the engine's figures must already be in place.
    return UpdateResults();
}

// Translates the command into the same run record that the other overload takes, so both ways of
// filling the header share one code path.
int ZOA_DupReport::UpdateResults(ZOA_DupCommand* command) {
    if (!command) return 0;
    norv::DupReportRun run;
    run.commandName = command->GetName();
    run.reportTitle = command->GetReportTitle();
    run.hostName = command->GetHostName();
    // The list item carries the path as its name and the kind as its data. A null name becomes an
    // empty text, because a string must not be built from a null pointer.
    for (const ZOA_ListItem<uint32_t>& item : *command->GetInputs())
        run.inputs.emplace_back(item.GetName() ? item.GetName() : "", item.GetData());
    run.showUsers = command->GetShowUsers();
    run.signatureType = command->GetSignatureType();
    return UpdateResults(run);
}

int ZOA_DupReport::UpdateResults() {
    m_results.Clear();
    char text[ZOA_MAX_NAME];
    m_results.AddField("Date", m_date);
    m_results.AddField("Time", m_time);
    m_results.AddField("Total Dirs", m_totalDirs, 1);
    m_results.AddField("Total Files", m_totalFiles, 1);
    m_results.AddField("Total Space", ZOA_FormatSize(m_totalSpace, text, sizeof text), 1);
    m_results.AddField("Duplicates", m_dupFiles, 1);
    m_results.AddField("Disk Space", ZOA_FormatSize(m_diskSpace, text, sizeof text), 1);
    // The rate is shown without decimals.
    m_results.AddField("Performance", (norv::FormatFixed(m_filesPerSec, 0) + " Files/Sec").c_str(), 1);
    // Process time is kept in 100-ns units; the formatter takes milliseconds.
    m_results.AddField("Process Time", ZOA_FormatTime(m_processTime / 10000, text, sizeof text), 1);
    m_results.AddField("Command Name", m_commandName);
    m_results.AddField("Host Name", m_hostName);
    m_results.AddField("User Name", m_userName);
    m_results.AddField("Input Dirs", ZOA_BuildShortName(m_inputDescription, 28, text, sizeof text));
    return 1;
}

// Recounts from zero instead of adjusting, so it can be called again after marks change or sets
// are deleted. One file size stands for the whole set: 3 marked files of 500 bytes add 3 to the
// files and 1500 to the space.
int ZOA_DupReport::UpdateSelectedCounters() {
    m_selectedFiles = 0;
    m_selectedSpace = 0;
    for (const ZOA_ListItem<ZOA_DupSet*>& item : m_sets) {
        const uint32_t selected = item.GetData()->GetSelectedFileCount();
        m_selectedFiles += selected;
        m_selectedSpace += static_cast<uint64_t>(selected) * item.GetData()->GetFileSize();
    }
    return 1;
}

// Differs from m_dupFiles, which leaves one file per set out: a set of three files counts 3 here,
// but DeleteSetItem takes only 2 off m_dupFiles for it.
uint32_t ZOA_DupReport::CalcCurrentDupFileCount() const {
    uint32_t count = 0;
    for (const ZOA_ListItem<ZOA_DupSet*>& item : m_sets)
        count += item.GetData()->GetFileCount();
    return count;
}

// The set belongs to the report; the caller gets only a pointer for filling it, which ends with
// the set's deletion. On failure *set is not written.
int ZOA_DupReport::AddSet(ZOA_DupSet** set) {
    auto* added = new (std::nothrow) ZOA_DupSet();
    const uint32_t id = static_cast<uint32_t>(m_nextSetId);
    if (!added || !added->IsValid() || !m_sets.AddItemToTail(added, id)) {
        ZOA_Destroy(added);
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReport::AddSet: Cannot create ZOA_DupSet object");
        return 0;
    }
    // The id is given and the counter raised only after the set is in the list, so a failed
    // attempt uses up no id. The list item and the set carry the same id, which is how DeleteSet
    // finds the item.
    added->SetSetId(id);
    ++m_nextSetId;
    if (set) *set = added;
    return 1;
}

void ZOA_DupReport::DeleteSetItem(ZOA_ListItem<ZOA_DupSet*>* item) {
    ZOA_DupSet* set = item->GetData();
    // One file of the set is the copy that stays, so it is no duplicate. Deleting a set of three
    // files of 10 bytes takes 1 off the sets, 2 off the duplicates and 20 off the disk space. An
    // empty set gives 0 instead of wrapping.
    const uint32_t duplicates = set->GetFileCount() > 0 ? set->GetFileCount() - 1 : 0;
    // The counters never wrap below zero, whatever a loaded header said.
    m_dupSets -= std::min<uint32_t>(m_dupSets, 1);
    m_dupFiles -= std::min(m_dupFiles, duplicates);
    m_diskSpace -= std::min(m_diskSpace, static_cast<uint64_t>(duplicates) * set->GetFileSize());
    // The item leaves the list before the set is destroyed, so the list never points to a dead
    // set. The file count and size had to be read earlier for the counters.
    m_sets.DeleteListItem(item);
    ZOA_Destroy(set);
}

int ZOA_DupReport::DeleteSet(uint32_t setId) {
    ZOA_ListItem<ZOA_DupSet*>* item = m_sets.GetListItem(setId);
    if (!item) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReport::DeleteSet: Invalid dup set id - %" PRIu32, setId);
        return 0;
    }
    DeleteSetItem(item);
    return 1;
}

int ZOA_DupReport::RemoveSelectedSets() {
    for (ZOA_ListItem<ZOA_DupSet*>* item = m_sets.GetHead(); item;) {
        // The successor is fetched first, because DeleteSetItem takes the current item out of the
        // list.
        ZOA_ListItem<ZOA_DupSet*>* next = item->GetNext();
        if (item->GetData()->GetSelectedFileCount() > 0) DeleteSetItem(item);
        item = next;
    }
    return 1;
}

// A set that plans an action but cannot safely get one: no original to keep, or every file
// marked (the original too), so that nobody can tell which copy is to stay.
static const char* dupReportUnsafeSet(const ZOA_DupSet* set) {
    // A set without an action or without marks is not unsafe, just idle: null here means no
    // complaint, and the caller still has to filter such sets itself.
    if (set->GetActionType() == norv::DupActionNone || set->GetSelectedFileCount() == 0) return nullptr;
    const ZOA_DupFile* original = set->GetOriginalFile();
    if (!original) return "Skipped, The Set Has No Original";
    // A marked original refuses the set by itself, even when other files are unmarked, since the
    // actions are planned against that file as the one that stays.
    if (original->IsSelected() || set->GetSelectedFileCount() >= set->GetFileCount())
        return "Skipped, Every File Of The Set Is Marked";
    return nullptr;
}

// Each set passes the refusal test, then the idle test, and then yields one action per marked file
// other than the original. A set of four files with two marked duplicates gives two actions, which
// share one pool copy of the original's name and of the action value. New actions go behind those
// already in the list, so several reports can fill one list.
int ZOA_DupReport::BuildActionList(ZOA_MemPool* pool, tagZOA_DUP_ACTION_LIST* list, ZOA_ProcessLog* skipped) {
    if (!pool || !list) return 0;
    for (const ZOA_ListItem<ZOA_DupSet*>& item : m_sets) {
        const ZOA_DupSet* set = item.GetData();
        const ZOA_DupFile* original = set->GetOriginalFile();
        const uint32_t type = set->GetActionType();
        if (const char* why = dupReportUnsafeSet(set)) {
            if (skipped) {
                // Without an original the first file names the set. The list has a head here,
                // because a set with nothing marked is never refused.
                const ZOA_DupFile* named = original ? original : set->GetFileList()->GetHead()->GetData();
                char path[ZOA_MAX_PATH];
                m_paths.BuildFullName(named->GetDirId(), named->GetName(), path, sizeof path);
                skipped->AddError(path, "%s", why);
            }
            continue;
        }
        // Catches the idle sets that the test above let through. A set with an original and an
        // action but no marks goes on, and simply adds nothing in the file loop.
        if (!original || type == norv::DupActionNone) continue;
        const char* originalName = dupReportPoolText(pool, original->GetName());
        if (!originalName) {
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_DupReport::BuildActionList: cannot alloc original file name buffer");
            return 0;
        }
        // Stays null for action types other than the two moves, so only those records carry a
        // value.
        const char* value = nullptr;
        if (type == norv::DupActionMove || type == norv::DupActionCompressMove) {
            value = dupReportPoolText(pool, set->GetActionValue());
            if (!value) {
                ZOA_REPORT(ZOA_LEVEL_ERROR,
                           "ZOA_DupReport::BuildActionList: cannot alloc action value buffer");
                return 0;
            }
        }
        for (const ZOA_ListItem<ZOA_DupFile*>& fileItem : *set->GetFileList()) {
            const ZOA_DupFile* file = fileItem.GetData();
            if (file == original || !file->IsSelected()) continue;
            auto* action = reinterpret_cast<tagZOA_DUP_ACTION*>(pool->AllocBuffer(sizeof(tagZOA_DUP_ACTION)));
            if (!action) {
                ZOA_REPORT(ZOA_LEVEL_ERROR,
                           "ZOA_DupReport::BuildActionList: cannot action to the action list");
                return 0;
            }
            *action = tagZOA_DUP_ACTION{};
            action->actionType = type;
            action->selected = 1;
            action->orgDirId = original->GetDirId();
            action->orgName = originalName;
            action->dupDirId = file->GetDirId();
            action->actionValue = value;
            action->fileSize = file->GetFileSize();
            action->dupModTime = file->GetModificationDate();
            action->orgModTime = original->GetModificationDate();
            action->orgSize = original->GetFileSize();
            action->dupDevice = file->GetDevice();
            action->dupInode = file->GetInode();
            action->dupChangeTime = file->GetChangeTime();
            action->orgDevice = original->GetDevice();
            action->orgInode = original->GetInode();
            action->orgChangeTime = original->GetChangeTime();
            action->setId = set->GetSetId();
            action->dupName = dupReportPoolText(pool, file->GetName());
            // Linked only once it is whole, so the list never holds a half-filled record.
            if (!action->dupName) {
                ZOA_REPORT(ZOA_LEVEL_ERROR,
                           "ZOA_DupReport::BuildActionList: cannot alloc duplicate file name buffer");
                return 0;
            }
            // Appending at the tail keeps the order of the sets and of the files within them. The
            // first action of an empty list becomes both head and tail.
            if (list->tail)
                list->tail->next = action;
            else
                list->head = action;
            list->tail = action;
            ++list->count;
        }
    }
    return 1;
}

// The names must match exactly, case included; when this computer's name cannot be read the answer
// is 0.
int ZOA_DupReport::IsLocal() const {
    char host[ZOA_MAX_NAME];
    return ZOA_GetHostName(host, sizeof host) && std::strcmp(host, m_hostName) == 0 ? 1 : 0;
}

int ZOA_DupReport::IsCurrent() const {
    char today[ZOA_SHORT_TEXT];
    // Both dates are compared as text, which works because UpdateResults fills m_date through the
    // same function.
    ZOA_GetDateString(today, sizeof today);
    return std::strcmp(today, m_date) == 0 ? 1 : 0;
}

void ZOA_DupReport::AddProcessFile() {
    ++m_processedFiles;
    // The file is counted even with no progress object. The test for zero duplicates also guards
    // the division below: 150 processed of 200 duplicates shows 75, and 250 of 200 shows 100.
    if (!m_progress || m_dupFiles == 0) return;
    // Originals are read too, so the count can pass the duplicates: the bar stops at 100.
    double percent = static_cast<double>(m_processedFiles) / m_dupFiles * 100.0;
    m_progress->SetProgress(percent >= 100.0 ? 100u : static_cast<uint32_t>(percent));
}

int ZOA_DupReport::ShowResults() {
    for (const ZOA_Field* field = m_results.GetHead(); field; field = field->GetNext()) {
        const char* value = field->GetValue();
        // A field without a value is printed as its bare name, without the dash.
        if (value && *value)
            std::printf("%-30s - %s\n", field->GetName(), value);
        else
            std::printf("%-30s\n", field->GetName());
    }
    return 1;
}

int ZOA_DupReport::ShowDuplicates() {
    if (m_sets.Count() == 0) return 1;
    // Fewer sets in the list than the counter tells means that only part of them is held: 100
    // listed of 250 counted is headed "Top 100".
    if (m_sets.Count() < m_dupSets)
        std::printf("\nTop %" PRIu32 " Duplicate File Sets:\n", m_sets.Count());
    else
        std::printf("\n%" PRIu32 " Duplicate File Sets:\n", m_sets.Count());
    uint32_t setNumber = 0;
    char space[64];
    char full[ZOA_MAX_PATH];
    for (const ZOA_ListItem<ZOA_DupSet*>& item : m_sets) {
        const ZOA_DupSet* set = item.GetData();
        // The printed number is a running one from 1, not the set id, which can have gaps after
        // deletions.
        std::printf("\nDuplicate Set %5" PRIu32 " : Disk Space - %s\n\n", ++setNumber,
                    ZOA_FormatSize(set->GetDiskSpace(), space, sizeof space));
        uint32_t fileNumber = 0;
        for (const ZOA_ListItem<ZOA_DupFile*>& fileItem : *set->GetFileList()) {
            const ZOA_DupFile* file = fileItem.GetData();
            const char* name = file->GetName() ? file->GetName() : "";
            // When no full name can be built, the bare file name is printed, so the line is never
            // left with the previous file's path.
            if (!m_paths.BuildFullName(file->GetDirId(), name, full, sizeof full)) norv::CopyText(full, name);
            std::printf("%3" PRIu32 " : %s\n", ++fileNumber, full);
        }
    }
    return 1;
}

void ZOA_DupReport::PrepareLoadCheck() {
    m_checkUserIds.clear();
    for (const ZOA_ListItem<ZOA_UserInfo*>& item : m_users)
        m_checkUserIds.push_back(item.GetId());
    // CheckLoadedSet uses a binary search, which needs this order. Owners added after this call
    // would be taken as unknown.
    std::sort(m_checkUserIds.begin(), m_checkUserIds.end());
}

// The first reason found ends the checks and is the only one reported. The set is neither changed
// nor destroyed here; that is left to the caller.
int ZOA_DupReport::CheckLoadedSet(const ZOA_DupSet* set, const char* method) {
    const char* why = nullptr;
    if (set->GetFileCount() < 2) why = "a duplicate set holds fewer than two files";
    std::vector<uint32_t> ids;
    ids.reserve(set->GetFileCount());
    for (const ZOA_ListItem<ZOA_DupFile*>& item : *set->GetFileList()) {
        // Also stops at once when the file count was already too low.
        if (why) break;
        const ZOA_DupFile* file = item.GetData();
        ids.push_back(file->GetFileId());
        if (!m_paths.GetPath(file->GetDirId()))
            why = "a file's directory id is not in the path table";
        else if (!std::binary_search(m_checkUserIds.begin(), m_checkUserIds.end(), file->GetUserId()))
            why = "a file's owner id is not in the user list";
    }
    if (!why) {
        // Sorting brings equal ids side by side: 7, 3, 7 becomes 3, 7, 7 and the pair is found. It
        // runs only when no reason was found, so the ids of the whole list have been collected by
        // then.
        std::sort(ids.begin(), ids.end());
        if (std::adjacent_find(ids.begin(), ids.end()) != ids.end()) why = "a file id appears twice in a set";
    }
    if (!why) return 1;
    ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReport::%s: %s (set %" PRIu32 ")", method, why, set->GetSetId());
    return 0;
}
