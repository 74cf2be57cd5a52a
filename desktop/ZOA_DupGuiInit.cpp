// Start-up of the main window: configurations, the three starts, the widgets and the first-start
// dialog.
#include "desktop/ZOA_DupGui.h"

#include "dialogs/command/ZOA_DupDlg.h"
#include "dialogs/sidebar/ZOA_DupSideBar.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/core/ZOA_Types.h"
#include "zoa/files/ZOA_SysDir.h"
#include "zoa/text/ZOA_Text.h"
#include "zumgui/text/GuiMessage.h"
#include "zumgui/widgets/ZOA_EntryDlg.h"
#include "zumgui/widgets/ZOA_StatusLabel.h"
#include "zumgui/window/ZOA_FirstStartDlg.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <charconv>
#include <cstdio>
#include <string>
#include <sys/stat.h>

namespace {

// A decimal number made of digits only; false for anything else.
bool ParseId(const char* text, uint32_t* id) {
    // The text has to be a valid C string, as string_view measures it up to its terminating zero.
    const std::string_view v = text;
    // from_chars stops at the first character that is no digit and still reports success, so
    // without this test "12 files" would be read as 12.
    if (v.empty() || v.find_first_not_of("0123456789") != std::string_view::npos) return false;
    // A number that does not fit 32 bits, such as 4294967296, gives result_out_of_range: the
    // answer is false and *id keeps its old value.
    return std::from_chars(v.data(), v.data() + v.size(), *id).ec == std::errc();
}

} // namespace

// Takes the command line first, then Init, then exactly one of the three starts, which holds the
// event loop until the program quits. The result is 0 when one of these steps fails or the user
// cancels the start, and 1 after the event loop has ended.
int ZOA_DupGui::Run(QApplication* app, int argc, char** argv) {
    if (!ParseCommandLine(argc, argv)) return 0;
    if (!Init()) return 0;
    m_baseInitialized = 1;
    char value[ZOA_MAX_PATH] = {};
    int result = 0;
    // "execute" wins when both fields are given. A field that is present but empty counts as
    // absent, so an empty "execute" falls through to "shell" and an empty "shell" to the normal
    // start.
    if (m_params.GetField("execute", value, sizeof value) && value[0])
        result = RunProfileFromCommandLine(app, value);
    else if (m_params.GetField("shell", value, sizeof value) && value[0])
        result = RunShellCommand(app, value);
    else
        result = RunNormal(app);
    // Init has set this flag already; a start that failed afterwards takes it back.
    if (!result) m_initialized = 0;
    return result;
}

// The product configuration comes first because the user configuration is set up from it. The
// options and the report manager follow once a user configuration, loaded or default, is in place.
// The first failure returns 0 and leaves m_initialized unset.
int ZOA_DupGui::Init() {
    if (!m_config.Init("norvwin") || !m_config.LoadConfig()) {
        norv::ShowError(this, "Unable to load product configuration.");
        return 0;
    }
    if (!m_userConfig.Init(&m_config, nullptr)) {
        norv::ShowError(this, "Unable to load user configuration file.");
        return 0;
    }
    uint32_t error = 0;
    if (m_userConfig.LoadConfig(&m_config, &error)) {
        m_userConfigReady = 1;
    } else {
        // Only a missing file, or a damaged one whose copy is safe, is replaced by the defaults;
        // any other stays as it is and this run keeps the defaults in memory only.
        const int replace = m_userConfig.MayReplaceStoredFile();
        if (!replace) {
            norv::ShowMessage(
                this, norv::MessageKind::Warning, "Error",
                QString("The user configuration file is left as it is - %1: %2.\nThis run uses the "
                        "default configuration, which is not saved.")
                    .arg(QString::fromUtf8(m_userConfig.GetConfigFileName()),
                         QString::fromUtf8(m_userConfig.GetLoadProblem())));
        } else if (error != ZOA_ERR_CONFIG_NOT_FOUND) {
            // A first run has no file yet: it gets the defaults without a message.
            norv::ShowMessage(
                this, norv::MessageKind::Warning, "Error",
                "User configuration file is corrupted.\nReseting the current user profile to the "
                "default configuration.");
        }
        // The failed load is followed by a second Init, so the defaults go into a configuration
        // that was set up anew.
        if (!m_userConfig.Init(&m_config, nullptr) || !m_userConfig.InitDefConfig(&m_config)) {
            norv::ShowError(this, "Unable to reset user configuration file.");
            return 0;
        }
        // A file that must stay untouched does not end the start: the defaults are only barred
        // from being saved. Where the file may be replaced, a failed save does end it.
        if (!replace) {
            m_userConfig.KeepInMemoryOnly(
                (std::string("the stored file was left as it is, since ") + m_userConfig.GetLoadProblem())
                    .c_str());
        } else if (!m_userConfig.SaveConfig()) {
            norv::ShowError(this, "Unable to reset user configuration file.");
            return 0;
        }
        // Reached with the defaults in place, whether they were saved or are held in memory only.
        m_userConfigReady = 1;
    }
    if (!m_userConfig.GetReportsDirectory()[0]) {
        // The defaults carry no reports directory: a reset configuration gets the user's one.
        char dir[ZOA_MAX_PATH] = {};
        // A failure here is no reason to stop: the directory stays empty and the start goes on.
        if (ZOA_GetReportsDir(dir, sizeof dir)) m_userConfig.SetReportsDirectory(dir);
    }
    ApplyUserOptions();
    if (!m_reportManager.Init()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupGui::Init: Cannot initialize report manager.");
        return 0;
    }
    m_initialized = 1;
    return 1;
}

// Hands the settings that the window keeps in members of its own, or that other parts hold, on
// from the user configuration. Changing the configuration alone does not reach them; this has to
// run afterwards.
int ZOA_DupGui::ApplyUserOptions() {
    SetMaxLogMessages(m_userConfig.GetMaxLogMessage());
    m_confirmOnClose = m_userConfig.GetAdvancedOption("Show Confirmation Dialog on Close");
    // Saved share and drive accounts reach the share back-end before any search of a share.
    ApplyShareAccess();
    return 1;
}

// The frame (menus, tool bar, status bar, layouts, key commands) is in ZOA_DupGuiFrame.cpp.

int ZOA_DupGui::InitGui(QApplication* app) {
    CreateWidgets();
    char update[ZOA_MAX_PATH] = {};
    // The presence of the field is enough: unlike "execute", its value is not looked at, so an
    // empty one shows the message too.
    if (m_params.GetField("update", update, sizeof update)) {
        // Updates come from the system's package manager: the file named here is never deleted.
        norv::ShowInfo(this, "Update Package Successfully Installed");
    }
    UpdateWindowTitle();
    InitLayout(int(m_userConfig.GetLayoutId()));
    int maximized = 0;
    // SetupGeometry answers through maximized; it stays 0 for a window shown at its normal size.
    SetupGeometry(app, &maximized);
    if (maximized)
        showMaximized();
    else
        show();
    ResizeColumns();
    // Ten ticks a second. The running search is followed and finished from this timer, so a window
    // without it is of no use and the start fails. Qt returns 0 when it cannot start a timer; the
    // member then holds -1.
    m_timerId = startTimer(100);
    if (m_timerId == 0) {
        m_timerId = -1;
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupGui::InitGui: Cannot start update timer");
        return 0;
    }
    m_baseInitialized = 1;
    ZOA_REPORT(ZOA_LEVEL_NOTICE, "%s Started ...", m_config.GetProductName());
    // An automatic run prints what it did and closes by itself. The output is flushed at once,
    // since a redirected stdout is buffered in blocks. The close is queued because the event loop
    // starts only after InitGui has returned.
    if (norv::TestAutoClose()) {
        std::printf("[norvwin] window shown: %s\n", windowTitle().toUtf8().constData());
        std::fflush(stdout);
        char execute[ZOA_MAX_PATH] = {};
        if (m_params.GetField("execute", execute, sizeof execute) && execute[0])
            m_autoCloseAfterSearch = 1; // the timer closes the window once the search is shown
        else
            QTimer::singleShot(0, this, &ZOA_DupGui::close);
    }
    return 1;
}

// The start without a task: the window opens with the default profile selected and waits for the
// user. Only a failing InitGui makes the result 0.
int ZOA_DupGui::RunNormal(QApplication* app) {
    DoCheckUpdates();
    if (!InitGui(app)) return 0;
    if (m_sideBar) m_sideBar->Init();
    // A missing default profile is accepted here and merely leaves nothing selected;
    // RunShellCommand cannot work without one.
    if (ZOA_DupCommand* profile = DefaultProfile(); profile && m_sideBar)
        m_sideBar->SelectCommand(profile->GetId(), 1);
    QApplication::exec();
    return 1;
}

// The profile is looked up before the window is built, so a wrong argument ends in a message and 0
// with no main window shown.
int ZOA_DupGui::RunProfileFromCommandLine(QApplication* app, const char* text) {
    ZOA_DupCommand* profile = nullptr;
    uint32_t id = 0;
    if (ParseId(text, &id)) m_userConfig.GetCommand(id, &profile);
    // A number that is no known id is tried as a name as well: "2024" runs the profile with id
    // 2024 if there is one, otherwise the profile called "2024".
    if (!profile) m_userConfig.GetCommand(text, &profile);
    if (!profile) {
        norv::ShowMessage(this, norv::MessageKind::Warning, "Error", "Invalid Command Line");
        return 0;
    }
    m_profileToRun = int(profile->GetId());
    DoCheckUpdates();
    if (!InitGui(app)) return 0;
    m_commandLineRun = 1;
    m_config.SetCommandMode(1);
    // Makes StartSearch skip the profile editor. DoProcess clears it after this one run, so a
    // later search from the window opens the editor again.
    m_startedWithoutEditor = 1;
    // Queued, so the search starts once the event loop below is running.
    QTimer::singleShot(0, this, &ZOA_DupGui::DoProcess);
    QApplication::exec();
    return 1;
}

// Puts the requested paths into the default profile, lets the user edit it and then opens the
// window and searches. The argument is either a directory or a request file that names the paths.
int ZOA_DupGui::RunShellCommand(QApplication* app, const char* requestFile) {
    ZOA_ConfigObj request("ShellCommand");
    uint32_t error = 0;
    // The file managers' action passes the chosen directory itself.
    struct stat st {};
    if (requestFile && ::stat(requestFile, &st) == 0 && S_ISDIR(st.st_mode))
        request.AddField("Inputs", requestFile);
    else if (!request.Load(requestFile, ZOA_GetDck(), &error))
        return 0;
    ZOA_DupCommand* profile = DefaultProfile();
    if (!profile) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot access default profile");
        return 0;
    }
    ZOA_Field* inputs = nullptr;
    // The profile's own inputs are dropped only when the request brings some; otherwise the editor
    // opens with those it had.
    if (request.GetFieldByName("Inputs", &inputs) && inputs) {
        profile->GetInputs()->Clear();
        ZOA_ConfigObj* list = nullptr;
        // "Inputs" may be a nested object with one path per field, or a single text, which is also
        // the form made above for a directory. Empty paths are skipped in both.
        if (request.GetField("Inputs", &list) && list) {
            for (ZOA_Field* path = list->GetHead(); path; path = path->GetNext()) {
                char text[ZOA_MAX_PATH] = {};
                if (list->GetField(path->GetName(), text, sizeof text) && text[0]) profile->AddInput(0, text);
            }
        } else {
            char text[ZOA_MAX_PATH] = {};
            if (request.GetField("Inputs", text, sizeof text) && text[0]) profile->AddInput(0, text);
        }
    }
    // The editor has no parent, as the main window is built only further down; for the same reason
    // it sets its own icon.
    ZOA_DupDlg editor(nullptr, &m_config, &m_userConfig, &m_params, profile, 0);
    editor.setWindowIcon(QIcon(":/images/norvwin_16px.png"));
    editor.FillDialog(profile);
    // Cancelling ends the program without showing the main window.
    if (editor.exec() != QDialog::Accepted || !editor.UpdateCommand(profile)) return 0;
    m_profileToRun = int(profile->GetId());
    m_commandLineRun = 1;
    // The user has just been through the editor, so StartSearch must not open it a second time.
    m_startedWithoutEditor = 1;
    DoCheckUpdates();
    if (!InitGui(app)) return 0;
    QTimer::singleShot(0, this, &ZOA_DupGui::DoProcess);
    QApplication::exec();
    return 1;
}

void ZOA_DupGui::ShowFirstStartDialog() {
    ZOA_FirstStartDlg dialog(this, &m_config, &m_userConfig);
    dialog.AddOption("Process System Files");
    dialog.AddOption("Process Directory Links and Junctions");
    dialog.AddOption("Show Directory and File Scanning Errors");
    dialog.exec();
    // Runs whatever exec returned, so the dialog's choices are taken over and saved even when it
    // was just closed.
    dialog.UpdateConfig();
    if (!m_userConfig.SaveConfig())
        ZOA_REPORT(ZOA_LEVEL_ERROR,
                   "ZOA_DupGui::ShowFirstStartDialog: Cannot save product configuration file");
}

// Returns 1 only for a confirmed, non-empty text. A cancelled dialog and an empty entry both give
// 0.
int ZOA_DupGui::AskText(const char* title, const char* label, const char* text, char* buffer,
                        uint32_t capacity, uint32_t maxLength) {
    if (!buffer || capacity == 0) return 0;
    // Emptied before the dialog opens, so the buffer holds a terminated string after a cancel too.
    buffer[0] = '\0';
    ZOA_EntryDlg dialog(this, title);
    // A maxLength of 0 stands for no limit of the caller's own; the buffer's capacity is used
    // instead.
    dialog.AddEntry(label, text, maxLength ? maxLength : capacity);
    if (dialog.exec() != QDialog::Accepted) return 0;
    dialog.GetEntryValue(0, buffer, capacity);
    return buffer[0] ? 1 : 0;
}
