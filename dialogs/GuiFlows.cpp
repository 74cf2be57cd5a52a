/*
 * Holds the steps the windows share around file actions: asking for a directory, running a process
 * window, warning before protected places are touched, and dropping sets from a report once their
 * actions are done. The protection check goes from set to selected file to directory, and the user
 * is asked only when at least one set is hit. The directory prompt is one process-wide hook that,
 * when set, takes the place of the dialog.
 */
#include "dialogs/GuiFlows.h"

#include "model/ZOA_DupActionRecord.h"
#include "model/ZOA_DupReport.h"
#include "model/ZOA_DupSet.h"
#include "zoa/core/ZOA_Types.h"
#include "zum/tasks/ZUM_ProcManager.h"
#include "zumgui/GuiMessage.h"
#include "zumgui/ZOA_DirEntryDlg.h"
#include "zumgui/ZOA_ProcessDlg.h"

#include <QMessageBox>

#include <sys/statvfs.h>

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace norv {

namespace {

// Returns a reference to a single static that is created on first use, so a prompt can be set at
// any point during startup.
DirectoryPrompt& Prompt() {
    static DirectoryPrompt prompt;
    return prompt;
}

// Matches whole path components: "/usr" covers "/usr" and "/usr/share" but not "/usrlocal".
bool StartsWithDir(const std::string& path, const char* dir) {
    const size_t n = std::strlen(dir);
    return path.compare(0, n, dir) == 0 && (path.size() == n || path[n] == '/');
}

} // namespace

void SetDirectoryPrompt(DirectoryPrompt prompt) {
    Prompt() = std::move(prompt);
}

// Returns 1 only with text in the buffer. It is emptied first, so a cancelled dialog leaves an
// empty string, not old content.
int AskDirectory(QWidget* parent, const char* title, char* buffer, uint32_t size) {
    if (!buffer || size == 0) return 0;
    buffer[0] = '\0';
    if (Prompt()) return Prompt()(title, buffer, size) && buffer[0] ? 1 : 0;
    ZOA_DirEntryDlg dialog(parent, title, nullptr, 1);
    if (dialog.exec() != QDialog::Accepted) return 0;
    return dialog.GetData(buffer, size) && buffer[0] ? 1 : 0;
}

// Blocks until the dialog is closed. The 1 it returns says nothing about how the process ended.
int RunProcessWindow(QWidget* parent, ZUM_MainWindow* mainWindow, ZUM_Config* config, ZUM_ConfigUser* user,
                     ZOA_ConfigObj* params, ZUM_ProcManager* manager, const char* title, int option) {
    ZOA_ProcessDlg dialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint, mainWindow, config, user,
                          params, manager, title, 282);
    dialog.m_closeWhenDone = option;
    dialog.StartProcess();
    dialog.exec();
    return 1;
}

// Null and relative paths count as not protected. The name checks come first, so listed
// directories never need the file system call.
bool IsProtectedLocation(const char* directory) {
    if (!directory || directory[0] != '/') return false;
    const std::string path = directory;
    static const char* const kSystem[] = {"/usr", "/etc", "/boot", "/bin", "/sbin", "/var/lib"};
    for (const char* dir : kSystem)
        if (StartsWithDir(path, dir)) return true;
    // "/lib", "/lib32", "/lib64", "/libx32" and any other top-level "lib" directory.
    if (path.compare(0, 4, "/lib") == 0) return true;
    // Any other directory is protected only if its mount is read-only; when statvfs fails the
    // answer is false.
    struct statvfs info {};
    return ::statvfs(directory, &info) == 0 && (info.f_flag & ST_RDONLY);
}

// Counts sets, not files: the first selected file in a protected directory counts its set and ends
// the walk through it, so a set with three such files adds 1.
uint32_t CountProtectedSets(ZOA_DupReport* report) {
    uint32_t count = 0;
    std::unordered_map<uint32_t, bool> seen; // by directory id: a statvfs per directory only
    for (ZOA_ListItem<ZOA_DupSet*>* item = report->GetSetList()->GetHead(); item; item = item->GetNext()) {
        ZOA_DupSet* set = item->GetData();
        for (ZOA_ListItem<ZOA_DupFile*>* f = set->GetFileList()->GetHead(); f; f = f->GetNext()) {
            ZOA_DupFile* file = f->GetData();
            if (!file->IsSelected()) continue;
            // An entry is inserted only for a directory id not met before, and only then is the
            // path looked up; later files of that directory reuse the stored answer.
            auto [it, added] = seen.try_emplace(file->GetDirId(), false);
            if (added) it->second = IsProtectedLocation(report->GetPathHash()->GetPath(file->GetDirId()));
            if (it->second) {
                ++count;
                break;
            }
        }
    }
    return count;
}

// Returns 1 to go on, also without a question when no set is affected, and 0 unless the user
// answers Yes.
int ConfirmProtectedLocations(QWidget* parent, ZOA_DupReport* report) {
    const uint32_t count = CountProtectedSets(report);
    if (count == 0) return 1;
    const QString text = QString("Duplicate files in %1 selected duplicate file set%2 are located in\n")
                             .arg(count)
                             .arg(count == 1 ? "" : "s") +
                         "protected system locations (system directories or read-only mounts).\n"
                         "Files in these locations are critical for proper operation of the operating\n"
                         "system and it is dangerous to touch any of these duplicate files.\n"
                         "Are you sure you want to continue?\n";
    return ShowMessage(parent, MessageKind::Critical, "Warning", text, QMessageBox::Yes | QMessageBox::No) ==
                   QMessageBox::Yes
               ? 1
               : 0;
}

// A set goes once its finished actions reach its selected file count: with 3 selected, 3 done
// removes it, while 2 done keeps it and adds 1 to the result. Sets without a selection are neither
// removed nor counted.
uint32_t RemoveActedSets(ZOA_DupReport* report, const tagZOA_DUP_ACTION_LIST& acted) {
    std::unordered_map<uint32_t, uint32_t> doneBySet;
    for (const tagZOA_DUP_ACTION* action = acted.head; action; action = action->next)
        if (action->selected == 1 && action->done) ++doneBySet[action->setId];
    // The ids are gathered first, because deleting a set inside the loop would remove the list
    // item the loop is standing on.
    std::vector<uint32_t> gone;
    uint32_t kept = 0;
    for (ZOA_ListItem<ZOA_DupSet*>* item = report->GetSetList()->GetHead(); item; item = item->GetNext()) {
        ZOA_DupSet* set = item->GetData();
        const uint32_t marked = set->GetSelectedFileCount();
        if (marked == 0) continue;
        const auto done = doneBySet.find(set->GetSetId());
        if (done != doneBySet.end() && done->second >= marked)
            gone.push_back(set->GetSetId());
        else
            ++kept;
    }
    for (uint32_t id : gone)
        report->DeleteSet(id);
    report->UpdateSelectedCounters();
    return kept;
}

} // namespace norv
