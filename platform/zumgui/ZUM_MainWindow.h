// Base of the desktop program's main window: the product configuration and the parameter object
// (the command line's options as named text fields) that the window hands to every engine
// object, the window title and geometry, and the state that the window's timer reads.
//
// Command line: "-execute <profile>", "-shell <request file>" and "-update <package>" each take
// the next argument as their value; anything else is refused.
#pragma once

#include "zoa/config/ZOA_ConfigObj.h"
#include "zum/config/ZUM_Config.h"

#include <QMainWindow>

class QApplication;
class ZUM_ConfigUser;

class ZUM_MainWindow : public QMainWindow {
public:
    explicit ZUM_MainWindow(ZUM_ConfigUser* user);
    ~ZUM_MainWindow() override;

    // Fills the parameter object from the arguments; 0 (reported) for an argument it does not know.
    int ParseCommandLine(int argc, char** argv);
    // Updates come from the system's package manager: nothing to look for here. 1.
    int DoCheckUpdates() { return 1; }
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

    ZUM_Config* GetConfig() { return &m_config; }
    ZOA_ConfigObj* GetParams() { return &m_params; }
    ZUM_ConfigUser* GetConfigUser() { return m_user; }

    uint32_t GetMaxLogMessages() const { return m_maxLogMessages; }
    void SetMaxLogMessages(uint32_t count) { m_maxLogMessages = count; }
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
};
