/*
 * Carries the steps around an action on duplicate files: choosing a directory, running a process
 * under its window, asking about protected locations and dropping finished sets from the report.
 * The protected check first copies the selected files' directories out of the report, tests them
 * on a separate thread and then counts the sets concerned, so the report is read only on the
 * calling thread. RemoveActedSets belongs after the actions, when their list tells what was done.
 */
#include "dialogs/shared/GuiFlows.h"

#include "model/ZOA_DupActionRecord.h"
#include "model/ZOA_DupReport.h"
#include "model/ZOA_DupSet.h"
#include "zoa/core/ZOA_Types.h"
#include "zum/tasks/ZUM_ProcManager.h"
#include "zumgui/progress/ZOA_ProcessDlg.h"
#include "zumgui/text/GuiMessage.h"
#include "zumgui/widgets/ZOA_DirEntryDlg.h"
#include "zumgui/window/ZUM_MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTimer>

#include <sys/statvfs.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace norv {

namespace {

// A static inside the function is built on first use, so the prompt can be set even while other
// static objects are still being constructed.
DirectoryPrompt& Prompt() {
    static DirectoryPrompt prompt;
    return prompt;
}

bool StartsWithDir(const std::string& path, const char* dir) {
    const size_t n = std::strlen(dir);
    // The character after the prefix must end a path component: "/usr" and "/usr/share" match
    // "/usr", "/usrdata" does not. A path shorter than dir already fails the compare, so path[n]
    // is read only when it exists.
    return path.compare(0, n, dir) == 0 && (path.size() == n || path[n] == '/');
}

} // namespace

void SetDirectoryPrompt(DirectoryPrompt prompt) {
    Prompt() = std::move(prompt);
}

// Go by the return value, not by the buffer: after a refused prompt the buffer can still hold the
// suggestion. An empty answer counts as no choice.
int AskDirectory(QWidget* parent, const char* title, char* buffer, uint32_t size, const char* initial) {
    if (!buffer || size == 0) return 0;
    buffer[0] = '\0';
    if (Prompt()) {
        // The prompt starts from the suggestion, as the dialog's line does.
        if (initial) std::snprintf(buffer, size, "%s", initial);
        return Prompt()(title, buffer, size) && buffer[0] ? 1 : 0;
    }
    ZOA_DirEntryDlg dialog(parent, title, initial && *initial ? initial : nullptr, 1);
    if (dialog.exec() != QDialog::Accepted) return 0;
    return dialog.GetData(buffer, size) && buffer[0] ? 1 : 0;
}

int RunProcessWindow(QWidget* parent, ZUM_MainWindow* mainWindow, ZUM_Config* config, ZUM_ConfigUser* user,
                     ZOA_ConfigObj* params, ZUM_ProcManager* manager, const char* title, int option) {
    std::function<void(uint32_t)> playSound;
    // The callback holds a bare pointer, so the main window must live until the dialog is gone;
    // without a main window the function stays empty.
    if (mainWindow) playSound = [mainWindow](uint32_t type) { mainWindow->PlayNotificationSound(type); };
    ZOA_ProcessDlg dialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint, std::move(playSound),
                          config, user, params, manager, title, 282);
    // Set before the start, so that the choice is in place however soon the process ends.
    dialog.m_closeWhenDone = option;
    dialog.StartProcess();
    dialog.exec();
    return 1;
}

bool IsProtectedLocation(const char* directory) {
    // The tests below compare text from the root, so a relative or empty path is answered with
    // false.
    if (!directory || directory[0] != '/') return false;
    const std::string path = directory;
    static const char* const kSystem[] = {"/usr", "/etc", "/boot", "/bin", "/sbin", "/var/lib"};
    for (const char* dir : kSystem)
        if (StartsWithDir(path, dir)) return true;
    // "/lib", "/lib32", "/lib64", "/libx32" and any other top-level "lib" directory.
    if (path.compare(0, 4, "/lib") == 0) return true;
    struct statvfs info {};
    // Asks about the mount only after the name tests, which need no file system call. A failed
    // statvfs, as for a directory that no longer exists, counts as not protected.
    return ::statvfs(directory, &info) == 0 && (info.f_flag & ST_RDONLY);
}

namespace {

// The selected files' directories, copied out of the report: the thread that asks the file system
// about them reads nothing the window may change, and may be left behind on a hung mount.
struct SelectedDirs {
    // Each directory id is listed once, however many files lie in it, so it is tested once.
    std::vector<std::string> paths;
    std::vector<std::vector<uint32_t>> sets; // per set with selected files: indexes into paths
};

// With one set selected in directories 7 and 9 and another in 9, paths gets two entries and sets
// becomes {0, 1} and {1}. Sets without a selected file are left out.
SelectedDirs CollectSelectedDirs(ZOA_DupReport* report) {
    SelectedDirs out;
    std::unordered_map<uint32_t, uint32_t> index; // by directory id
    for (ZOA_ListItem<ZOA_DupSet*>* item = report->GetSetList()->GetHead(); item; item = item->GetNext()) {
        std::vector<uint32_t> dirs;
        for (ZOA_ListItem<ZOA_DupFile*>* f = item->GetData()->GetFileList()->GetHead(); f; f = f->GetNext()) {
            ZOA_DupFile* file = f->GetData();
            if (!file->IsSelected()) continue;
            // The size before the append is the index the new path will get; for a known id
            // nothing is inserted and the old index is used.
            auto [it, added] = index.try_emplace(file->GetDirId(), uint32_t(out.paths.size()));
            if (added) {
                const char* path = report->GetPathHash()->GetPath(file->GetDirId());
                // An unknown path still takes its place as empty text, or later indexes would
                // point to the wrong directory.
                out.paths.emplace_back(path ? path : "");
            }
            dirs.push_back(it->second);
        }
        if (!dirs.empty()) out.sets.push_back(std::move(dirs));
    }
    return out;
}

// What the check's thread shares with the window; either may be the last to let go.
struct ProtectedCheck {
    std::vector<std::string> paths;
    // Must be as long as paths before the thread starts, because the thread writes by index. The
    // window reads it only after done is true.
    std::vector<char> protectedDir;
    std::atomic<bool> done{false};
};

uint32_t CountSets(const SelectedDirs& selected, const std::vector<char>& protectedDir) {
    uint32_t count = 0;
    for (const std::vector<uint32_t>& dirs : selected.sets)
        for (uint32_t dir : dirs)
            if (protectedDir[dir]) {
                ++count;
                // One protected directory is enough: a set with indexes {0, 0, 1} counts once even
                // if both directories are protected.
                break;
            }
    return count;
}

// Runs the check on a thread of its own while the window goes on drawing (input held back); past
// a moment, a window says what is going on and lets the user give up. False when given up.
bool CheckOffTheGuiThread(QWidget* parent, const std::shared_ptr<ProtectedCheck>& check) {
    // Detached, because a join would wait for a hung mount. The lambda holds its own shared_ptr,
    // so the data survives when the user gives up and this function returns first.
    std::thread([check] {
        for (size_t i = 0; i < check->paths.size(); ++i)
            check->protectedDir[i] = IsProtectedLocation(check->paths[i].c_str()) ? 1 : 0;
        // Stored last: a reader that sees true also sees the finished flags.
        check->done.store(true);
    }).detach();
    QElapsedTimer clock;
    clock.start();
    // Minimum and maximum of 0 give a busy bar, as no progress is reported.
    QProgressDialog wait("Checking the locations of the selected duplicate files ...", "Cancel", 0, 0,
                         parent);
    wait.setWindowModality(Qt::WindowModal);
    wait.setMinimumDuration(0);
    wait.hide();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (check->done.load() || wait.wasCanceled()) {
            loop.quit();
        } else if (clock.elapsed() >= 300 && !wait.isVisible()) {
            wait.show();
            loop.quit(); // on again, taking input now that the window holds it
        }
    });
    poll.start(5);
    // The first loop ends when the check is done or, after about 300 ms, when the window appears.
    // Input arriving meanwhile is not lost but delivered later.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Runs only if the first loop ended to show the window; now Cancel can be clicked, and the
    // poll ends the loop on done or cancel.
    if (!check->done.load() && !wait.wasCanceled()) loop.exec();
    return check->done.load();
}

} // namespace

// Tests the directories on the calling thread and so can block on a slow mount;
// ConfirmProtectedLocations does the same count without holding up the window.
uint32_t CountProtectedSets(ZOA_DupReport* report) {
    const SelectedDirs selected = CollectSelectedDirs(report);
    std::vector<char> protectedDir(selected.paths.size());
    for (size_t i = 0; i < selected.paths.size(); ++i)
        protectedDir[i] = IsProtectedLocation(selected.paths[i].c_str()) ? 1 : 0;
    return CountSets(selected, protectedDir);
}

int ConfirmProtectedLocations(QWidget* parent, ZOA_DupReport* report) {
    // A statvfs per directory may take long, or hang on a dead network mount: never on this thread.
    const SelectedDirs selected = CollectSelectedDirs(report);
    if (selected.sets.empty()) return 1;
    auto check = std::make_shared<ProtectedCheck>();
    // Copied, since the thread may outlive this call and its local list.
    check->paths = selected.paths;
    check->protectedDir.assign(selected.paths.size(), 0);
    // Giving up the check counts as a no: nothing is known about the locations yet.
    if (!CheckOffTheGuiThread(parent, check)) return 0;
    const uint32_t count = CountSets(selected, check->protectedDir);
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

uint32_t RemoveActedSets(ZOA_DupReport* report, const tagZOA_DUP_ACTION_LIST& acted) {
    std::unordered_map<uint32_t, uint32_t> doneBySet;
    // Counts per set the actions that were both selected and reported done.
    for (const tagZOA_DUP_ACTION* action = acted.head; action; action = action->next)
        if (action->selected == 1 && action->done) ++doneBySet[action->setId];
    std::vector<uint32_t> gone;
    uint32_t kept = 0;
    for (ZOA_ListItem<ZOA_DupSet*>* item = report->GetSetList()->GetHead(); item; item = item->GetNext()) {
        ZOA_DupSet* set = item->GetData();
        const uint32_t marked = set->GetSelectedFileCount();
        // Sets without marks were not part of the action: they are neither deleted nor counted as
        // kept.
        if (marked == 0) continue;
        const auto done = doneBySet.find(set->GetSetId());
        // With three files marked, three finished actions remove the set and two keep it.
        if (done != doneBySet.end() && done->second >= marked)
            gone.push_back(set->GetSetId());
        else
            ++kept;
    }
    // Deleted after the walk, because removing a set during it could take away the list item that
    // GetNext is called on.
    for (uint32_t id : gone)
        report->DeleteSet(id);
    report->UpdateSelectedCounters();
    return kept;
}

} // namespace norv
