/*
 * Decides, for the duplicate sets of a report, which file is kept and what happens to the rest, by
 * the rules of a search command. AnalyzeDuplicates prepares the whole rule list, then tries the
 * rules on a set in list order. ActionMatchSet asks MatchOriginal for the file to keep and
 * MatchSelect for the file conditions; the first rule to pass both goes to ApplyActionToSet, which
 * writes the outcome into the set. A set that failed for want of an original under a location goes
 * to NotePassedOver.
 */
#include "engine/ZOA_DupActionManager.h"

#include "engine/DupFileTask.h"
#include "model/ZOA_DupAction.h"
#include "model/ZOA_DupCommand.h"
#include "model/ZOA_DupReport.h"
#include "model/ZOA_DupSet.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/files/ZOA_PathUtil.h"
#include "zum/logs/ZOA_ProcessLog.h"
#include "zum/tables/ZUM_PathHash.h"
#include "zum/tasks/ZOA_FileTask.h"

#include <cstring>
#include <new>
#include <string>

namespace norv {

namespace {

// Normal form of a path for the location test. Names are compared as bytes: on this system
// "Keep" and "keep" are two directories, and a folded compare would keep the wrong copy.
bool LocationForm(const char* path, char* out, size_t capacity) {
    return ZOA_NormalizePath(path, out, capacity, ZOA_NORMALIZE_ABSOLUTE) != 0;
}

// The path lies in the location directory: the location followed by a '/' or the end.
bool IsUnderLocation(const char* path, const char* location, size_t locationLength) {
    // With the location /data, the path /data/a.txt passes because the byte after the prefix is
    // '/', while /data2/a.txt fails on the '2'. A location that itself ends in '/', such as the
    // root, has its separator inside the prefix, so the next byte is not tested.
    if (std::strncmp(path, location, locationLength) != 0) return false;
    if (locationLength > 0 && location[locationLength - 1] == '/') return true;
    return path[locationLength] == '\0' || path[locationLength] == '/';
}

} // namespace

} // namespace norv

ZOA_DupActionManager::ZOA_DupActionManager(ZUM_Config* config, ZUM_ConfigUser* user,
                                           ZOA_ConfigObj* parameters)
    : m_config(config), m_user(user), m_parameters(parameters) {
    m_valid = 1;
}

ZOA_DupActionManager::~ZOA_DupActionManager() = default;

int ZOA_DupActionManager::AnalyzeDuplicates(ZOA_DupCommand* command, ZOA_DupReport* report,
                                            ZOA_ProcessLog* passedOver) {
    // Having nothing to do counts as success. The rules are not initialised in that case, so a bad
    // rule gives 0 only when there is a set to apply it to.
    if (!command || !report || report->GetDupSetCount() == 0 || command->GetActionList()->Count() == 0)
        return 1;
    ZOA_List<ZOA_DupAction*>* rules = command->GetActionList();
    // The rules are prepared before the first set changes, so a failure here leaves the report as
    // it was. Init also works out the file-info flags that MatchFile passes on.
    for (ZOA_ListItem<ZOA_DupAction*>& item : *rules)
        if (!item.GetData() || !item.GetData()->Init(m_config, m_parameters)) return 0;
    const ZUM_PathHash* paths = report->GetPathHash();
    for (ZOA_ListItem<ZOA_DupSet*>& setItem : *report->GetSetList()) {
        ZOA_DupSet* set = setItem.GetData();
        // Marks left from an earlier analysis go first; otherwise a set that no rule takes now
        // would keep them.
        set->UnselectAll();
        bool matched = false;
        // List order is priority: the first match ends the search, so moving a rule in the list
        // can change the outcome.
        for (ZOA_ListItem<ZOA_DupAction*>& item : *rules) {
            ZOA_DupFile* original = nullptr;
            if (ActionMatchSet(paths, item.GetData(), set, &original)) {
                ApplyActionToSet(item.GetData(), set, original);
                matched = true;
                break;
            }
        }
        if (!matched && passedOver) NotePassedOver(paths, rules, set, passedOver);
    }
    return 1;
}

void ZOA_DupActionManager::NotePassedOver(const ZUM_PathHash* paths, ZOA_List<ZOA_DupAction*>* rules,
                                          ZOA_DupSet* set, ZOA_ProcessLog* passedOver) {
    for (ZOA_ListItem<ZOA_DupAction*>& item : *rules) {
        ZOA_DupAction* rule = item.GetData();
        // No rule matched this set, so a location rule whose select rules pass can have failed in
        // MatchOriginal alone. The first such rule is logged and the search ends, which keeps it
        // to one entry per set.
        if (rule->GetOriginalMode() != ZOA_ORIGINAL_LOCATION || !MatchSelect(paths, rule, set)) continue;
        const ZOA_ListItem<ZOA_DupFile*>* first = set->GetFileList()->GetHead();
        char path[ZOA_MAX_PATH] = {};
        if (first && paths)
            paths->BuildFullName(first->GetData()->GetDirId(), first->GetData()->GetName(), path,
                                 sizeof path);
        passedOver->AddError(path, "Skipped, No Copy Under The Original Folder - %s",
                             rule->GetOriginalLocation());
        return;
    }
}

int ZOA_DupActionManager::ActionMatchSet(const ZUM_PathHash* paths, ZOA_DupAction* rule, ZOA_DupSet* set,
                                         ZOA_DupFile** original) {
    // MatchOriginal may sort the set, and that order stays even if the select rules then refuse
    // it. *original can also be filled by then, so it counts only together with a result of 1.
    if (!MatchOriginal(paths, rule, set, original)) return 0;
    return MatchSelect(paths, rule, set);
}

int ZOA_DupActionManager::MatchSelect(const ZUM_PathHash* paths, ZOA_DupAction* rule, ZOA_DupSet* set) {
    if (rule->GetSelectRules()->GetRuleCount() == 0) return 1;
    const uint32_t mode = rule->GetSelectMode();
    if (mode != ZOA_SELECT_ALL_FILES && mode != ZOA_SELECT_ANY_FILE) return 1;
    // Both modes stop at the first file that settles the answer. If only the second of three files
    // matches, ALL returns 0 at the first file and ANY returns 1 at the second. The return after
    // the loop covers a list in which no file settled it.
    for (ZOA_ListItem<ZOA_DupFile*>& item : *set->GetFileList()) {
        const int matched = MatchFile(paths, rule, item.GetData());
        if (mode == ZOA_SELECT_ALL_FILES && !matched) return 0;
        if (mode == ZOA_SELECT_ANY_FILE && matched) return 1;
    }
    return mode == ZOA_SELECT_ALL_FILES ? 1 : 0;
}

int ZOA_DupActionManager::MatchOriginal(const ZUM_PathHash* paths, ZOA_DupAction* rule, ZOA_DupSet* set,
                                        ZOA_DupFile** original) {
    *original = nullptr;
    const uint32_t mode = rule->GetOriginalMode();
    if (mode == ZOA_ORIGINAL_OLDEST || mode == ZOA_ORIGINAL_NEWEST) {
        // The head of the list is read below, so an empty set has to leave here.
        if (set->GetFileCount() == 0) return 0;
        if (!set->SortFiles(mode == ZOA_ORIGINAL_OLDEST ? ZOA_DUP_SORT_OLDEST_FIRST
                                                        : ZOA_DUP_SORT_NEWEST_FIRST))
            return 0;
        *original = set->GetFileList()->GetHead()->GetData();
        return 1;
    }
    if (mode != ZOA_ORIGINAL_LOCATION) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Invalid original selection mode - %ld", static_cast<long>(mode));
        return 0;
    }
    char location[ZOA_MAX_PATH];
    // The location and the file paths go through the same normal form, since the prefix test
    // compares bytes and would miss two spellings of one directory.
    if (!norv::LocationForm(rule->GetOriginalLocation(), location, sizeof location)) return 0;
    const size_t locationLength = std::strlen(location);
    char path[ZOA_MAX_PATH];
    char normal[ZOA_MAX_PATH];
    for (ZOA_ListItem<ZOA_DupFile*>& item : *set->GetFileList()) {
        ZOA_DupFile* file = item.GetData();
        // A file whose directory is unknown or whose path does not fit cannot be the original.
        if (!paths || !paths->BuildFullName(file->GetDirId(), file->GetName(), path, sizeof path)) continue;
        if (!norv::LocationForm(path, normal, sizeof normal)) continue;
        if (norv::IsUnderLocation(normal, location, locationLength)) {
            *original = file;
            return 1;
        }
    }
    return 0;
}

int ZOA_DupActionManager::MatchFile(const ZUM_PathHash* paths, ZOA_DupAction* rule, ZOA_DupFile* file) {
    if (!m_task) {
        m_task.reset(new (std::nothrow) ZOA_FileTask(ZOA_TASK_SCAN));
        if (!m_task) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupActionManager::MatchFile: Cannot create ZOA_FileTask object");
            return 0;
        }
    }
    // A file whose task cannot be filled counts as not matching: it rules the set out under ALL
    // and is passed by under ANY.
    if (!norv::FillDupActionTask(m_task.get(), paths, file, rule->GetFileInfoFlags())) return 0;
    uint32_t error = 0;
    return rule->GetSelectRules()->Evaluate(m_task.get(), nullptr, 0, &error) ? 1 : 0;
}

int ZOA_DupActionManager::ApplyActionToSet(ZOA_DupAction* rule, ZOA_DupSet* set, ZOA_DupFile* original) {
    // The original is named before SelectAll, so that the set knows which file to leave unmarked.
    set->SetOriginalFile(original);
    set->SelectAll();
    set->SetActionType(rule->GetActionType());
    set->SetActionValue(rule->GetActionValue());
    return 1;
}
