// Base of the desktop program's main window: the product configuration and the parameter object
// (the command line's options as named text fields) that the window hands to every engine
// object, the window title and geometry, and the state that the window's timer reads.
//
// Command line: "-execute <profile>", "-shell <request file>" and "-update <package>" each take
// the next argument as their value; anything else is refused.
#pragma once

#include "zoa/config/ZOA_ConfigObj.h"
#include "zum/config/ZUM_Config.h"
#include "zum/records/ZUM_Update.h"
#include "zumgui/text/ReportedMessages.h"

#include <QMainWindow>
#include <QPointer>

class QApplication;
class QStackedWidget;
class ZUM_ConfigUser;
class ZUM_MessageConsole;
class ZUM_UpdateManager;

class ZUM_MainWindow : public QMainWindow {
public:
    explicit ZUM_MainWindow(ZUM_ConfigUser* user);
    ~ZUM_MainWindow() override;

    // Fills the parameter object from the arguments; 0 (reported) for an argument it does not know.
    int ParseCommandLine(int argc, char** argv);
    // Updates come from the system's package manager: the update manager only records the
    // running version, which the timer then reads (and finds nothing newer). 1.
    int DoCheckUpdates();
    // "<product name>" as the window title. 1.
    int UpdateWindowTitle();
    // Restores the saved size and place (fields of GetGuiState), or centres the window on the
    // screen; *maximized tells whether it was maximized. 1.
    int SetupGeometry(QApplication* app, int* maximized);
    // Stores size, place and the maximized state for SetupGeometry. 1.
    int SaveGeometry();
    // Plays the user's sound for a sound type; the base plays none. 1.
    virtual int PlayNotificationSound(uint32_t soundType);
    // Where the window keeps its geometry; the base keeps none.
    virtual ZOA_ConfigObj* GetGuiState() { return nullptr; }

    // Appends the Help menu (online help, the message console, about) to the menu bar. 1.
    int AddHelpMenu();
    // Opens the message console, or raises it when it is open. 1.
    int ViewMessageConsole();
    // Brings the console forward for errors reported since it was last opened, unless the user
    // turned that off. Never over a modal dialog: the errors wait until it has closed. 1 shown.
    int ShowConsoleOnNewErrors();
    // Opens the product's online help address with the desktop's browser; without one, says
    // so. 1 when the browser was started.
    int OnlineHelp();
    // The product's name, version and address. 1.
    int About();

    // Lines reported while the window lives (all threads), for the message console.
    norv::ReportedMessages* GetMessages() { return &m_messages; }
    uint32_t GetReportedErrors() const { return m_messages.GetErrorCount(); }
    uint32_t GetConsoleErrors() const { return m_consoleErrors; }
    void SetConsoleErrors(uint32_t count) { m_consoleErrors = count; }
    int GetConsoleSuppressed() const { return m_consoleSuppressed; }
    void SetConsoleSuppressed(int value) { m_consoleSuppressed = value; }
    // The console once ViewMessageConsole opened it (closing only hides it); null before.
    ZUM_MessageConsole* GetMessageConsole() const;

    ZUM_UpdateManager* GetUpdateManager() { return m_updateManager; }
    ZUM_Update* GetUpdate() { return &m_update; }
    QStackedWidget* GetUpdateStack() { return m_updateStack; }
    QWidget* GetUpdatePage() { return m_updatePage; }

    ZUM_Config* GetConfig() { return &m_config; }
    ZOA_ConfigObj* GetParams() { return &m_params; }
    ZUM_ConfigUser* GetConfigUser() { return m_user; }

    uint32_t GetMaxLogMessages() const { return m_maxLogMessages; }
    void SetMaxLogMessages(uint32_t count) {
        m_maxLogMessages = count;
        m_messages.SetMaxMessages(count);
    }
    int GetBaseInitialized() const { return m_baseInitialized; }
    void SetBaseInitialized(int value) { m_baseInitialized = value; }
    int GetCommandLineRun() const { return m_commandLineRun; }
    void SetCommandLineRun(int value) { m_commandLineRun = value; }

protected:
    ZUM_Config m_config;
    ZOA_ConfigObj m_params{"Parameters"};
    ZUM_ConfigUser* m_user;
    uint32_t m_maxLogMessages = 1000;
    int m_baseInitialized = 0;
    int m_commandLineRun = 0;
    norv::ReportedMessages m_messages{1000};
    uint32_t m_consoleErrors = 0;
    int m_consoleSuppressed = 0;
    QPointer<ZUM_MessageConsole> m_console;
    // Owned; whoever reads the finished check deletes it and clears the pointer.
    ZUM_UpdateManager* m_updateManager = nullptr;
    ZUM_Update m_update;
    // A window that shows the update notice in a page of its own sets these; the base has none.
    QStackedWidget* m_updateStack = nullptr;
    QWidget* m_updatePage = nullptr;
};
