// The main window of norvwin. It embeds, in this order, the user configuration, the report
// manager, the icon factory, the display feeder, the classifier and the engine, and owns them
// for the whole run. Its start-up (ZOA_DupGuiInit.cpp) loads the configurations and runs one of
// three starts: normal, "-execute <profile>" or "-shell <request file>".
#pragma once

#include "classifier/ZOA_DupClassifier.h"
#include "engine/ZOA_DupDisplay.h"
#include "engine/ZOA_DupManager.h"
#include "model/ZOA_DupConfigUser.h"
#include "reports/ZOA_DupReportManager.h"
#include "zoa/core/ZOA_Object.h"
#include "zumgui/ZOA_PixmapFactory.h"
#include "zumgui/ZUM_MainWindow.h"

class QApplication;
class QLabel;
class QSplitter;
class QTreeWidget;
class ZOA_DupReport;
class ZOA_StatusLabel;

class ZOA_DupGui : public ZUM_MainWindow, public ZOA_Object {
    Q_OBJECT
public:
    ZOA_DupGui();
    ~ZOA_DupGui() override;

    // Parses the command line, initialises and runs one start; 1 after the event loop ended.
    int Run(QApplication* app, int argc, char** argv);
    int Init();
    int ApplyUserOptions();
    int InitGui(QApplication* app);
    int RunNormal(QApplication* app);
    int RunProfileFromCommandLine(QApplication* app, const char* profile);
    int RunShellCommand(QApplication* app, const char* requestFile);
    // One entry dialog; 1 only when accepted with a non-empty text (buffer "" first).
    int AskText(const char* title, const char* label, const char* text, char* buffer, uint32_t capacity);

    ZOA_DupConfigUser* GetUserConfig() { return &m_userConfig; }
    ZOA_ConfigObj* GetGuiState() override;
    QTreeWidget* GetSetTree() const { return m_setTree; }

public slots:
    void ShowFirstStartDialog();
    void Exit();
    void DoProcess();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    int CreateWidgets();
    int SaveGuiConfig();
    // The profile named "Default Profile"; null when there is none.
    ZOA_DupCommand* DefaultProfile();

    int m_timerId = -1;
    int m_tickCount = 0;
    int m_clsMode = 0;
    ZOA_DupConfigUser m_userConfig;
    ZOA_DupReportManager m_reportManager;
    int m_startedWithoutEditor = 0;
    int m_initialized = 0;
    int m_userConfigReady = 0;
    int m_layoutId = 0;
    int m_currentProfileId = -1;
    int m_profileToRun = -1;
    ZOA_StatusLabel* m_statusText = nullptr;
    QLabel* m_totalLabel = nullptr;
    QLabel* m_duplicatesLabel = nullptr;
    QLabel* m_selectedLabel = nullptr;
    QSplitter* m_splitter = nullptr;
    QTreeWidget* m_setTree = nullptr;
    QTreeWidget* m_clsTree = nullptr;
    ZOA_PixmapFactory m_icons;
    ZOA_DupDisplay m_display;
    ZOA_SearchRuleList* m_displayFilter;
    int m_filtersActive = 0;
    ZOA_DataQueue<ZOA_DupSet*>* m_displayQueue;
    int m_setsAdded = 0;
    int m_displayRunning = 0;
    ZOA_DupClassifier m_classifier;
    ZOA_DupManager m_engine;
    ZOA_DupReport* m_report;
    int m_searchRunning = 0;
    int m_paused = 0;
    int m_finishing = 0;
    int m_confirmOnClose = 1;
};
