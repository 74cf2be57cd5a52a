// Steps the windows of the dialog library and the desktop program share: asking for a
// directory, running a started process under the progress window, and the question before
// acting on files in protected system locations.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class QWidget;
class ZOA_ConfigObj;
class ZOA_DupReport;
class ZOA_DupFile;
class ZOA_DupSet;
class ZUM_Config;
class ZUM_ConfigUser;
class ZUM_MainWindow;
class ZUM_ProcManager;
struct tagZOA_DUP_ACTION_LIST;

namespace norv {

// A directory chosen by the user into buffer, starting from initial (null: an empty line); 1 when
// one was chosen.
int AskDirectory(QWidget* parent, const char* title, char* buffer, uint32_t size,
                 const char* initial = nullptr);
// Replaces the directory question (tests answer it without a dialog; buffer holds the suggestion);
// an empty function restores the dialog.
using DirectoryPrompt = std::function<int(const char* title, char* buffer, uint32_t size)>;
void SetDirectoryPrompt(DirectoryPrompt prompt);

// Shows the progress window of a started process manager until the user closes it; with option
// 1 the window closes by itself once the manager has ended (the caller shows the outcome). The
// manager has ended when this returns. 1 when the window ran.
int RunProcessWindow(QWidget* parent, ZUM_MainWindow* mainWindow, ZUM_Config* config, ZUM_ConfigUser* user,
                     ZOA_ConfigObj* params, ZUM_ProcManager* manager, const char* title, int option = 0);

// A directory that belongs to the system (/usr, /etc, /boot, /bin, /sbin, /lib*, /var/lib) or
// lies on a read-only mount.
bool IsProtectedLocation(const char* directory);
// The sets with a selected file in a protected location.
uint32_t CountProtectedSets(ZOA_DupReport* report);
// When sets with selected files lie in protected locations, asks before acting; 1 to go on.
int ConfirmProtectedLocations(QWidget* parent, ZOA_DupReport* report);

// After the removal actions ran: deletes from the report every set with selected files whose
// actions the workers all reported done; a set with a selected file that was not acted on (it
// failed, was skipped or was unticked in the preview) stays, so its entry is still there beside
// its log line. A file gone from its path proves nothing: a share path or a directory that may
// not be searched never resolves here. The caller has joined the action workers, stopped every
// thread that reads the sets and cleared the rows. The number of sets kept.
uint32_t RemoveActedSets(ZOA_DupReport* report, const tagZOA_DUP_ACTION_LIST& acted);

} // namespace norv
