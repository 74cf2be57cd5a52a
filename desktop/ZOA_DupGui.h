// The main window of norvwin. It embeds, in this order, the user configuration, the report
// manager, the icon factory, the live lists of the running search, the display feeder, the
// classifier and the engine, and owns them for the whole run. Its members are spread over
// source files by topic: start-up and frame (ZOA_DupGuiInit), search control (ZOA_DupGuiProc),
// the live feed and the timer (ZOA_DupGuiUpdate), the commands on the result sets
// (ZOA_DupGuiResults), sounds (ZOA_DupGuiSound), the side bar and the report database window
// (ZOA_DupGuiSideBar), network search and drives (ZOA_DupGuiNetwork), and the entries whose features are
// built elsewhere (ZOA_DupGuiPending).
//
// Threads: the engine calls back on its own threads (OnScanTask, OnNewDuplicate); those only
// queue records and update the live list and the classifier under their locks. The search
// thread also stores its finished report (StoreFinishedReport) through the report manager, whose
// lock the report database window shares, and leaves the outcome in an atomic. Everything else,
// and every widget, belongs to the GUI thread; its 100 ms timer drains what the threads left.
#pragma once

#include "classifier/ZOA_DupClassifier.h"
#include "desktop/ZOA_ClsView.h"
#include "desktop/ZOA_DupRuntimeDisplay.h"
#include "desktop/ZOA_DupRuntimeFilters.h"
#include "dialogs/panes/SideBarHost.h"
#include "engine/ZOA_DupDisplay.h"
#include "engine/ZOA_DupManager.h"
#include "model/ZOA_DupConfigUser.h"
#include "reports/ZOA_DupReportManager.h"
#include "zoa/core/ZOA_Object.h"
#include "zoa/threads/ZOA_DataQueue.h"
#include "zumgui/resources/ZOA_PixmapFactory.h"
#include "zumgui/window/ZUM_MainWindow.h"

#include <atomic>
#include <memory>

class QAction;
class QApplication;
class QComboBox;
class QContextMenuEvent;
class QLabel;
class QMenu;
class QProgressBar;
class QSplitter;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class ZOA_DupMainView;
class ZOA_DupSideBar;
class ZOA_DupReport;
class ZOA_FileScanTask;
class ZOA_StatusIcon;
class ZOA_StatusLabelEx;
class ZUM_Command;
struct tagZOA_DUP_ACTION_LIST;
namespace norv {
class SoundPlayer;
}

// One directory-status record, from a scanner thread to the timer.
typedef struct tagZOA_SCAN_TASK_EVENT {
    char path[4096];
    uint32_t taskResult;    // 1 completed
    uint32_t taskError;     // 100123 canceled
    uint32_t scannerStatus; // 0 started, 1 ended
} ZOA_SCAN_TASK_EVENT;

inline constexpr uint32_t ZOA_SCAN_TASK_QUEUE = 4096;

class ZOA_DupGui : public ZUM_MainWindow, public ZOA_Object, public norv::SideBarHost {
    Q_OBJECT
public:
    ZOA_DupGui();
    ~ZOA_DupGui() override;

    // ---- Start-up (ZOA_DupGuiInit) ----
    int Run(QApplication* app, int argc, char** argv);
    int Init();
    int ApplyUserOptions();
    int InitGui(QApplication* app);
    int RunNormal(QApplication* app);
    int RunProfileFromCommandLine(QApplication* app, const char* profile);
    int RunShellCommand(QApplication* app, const char* requestFile);
    // One line of text into buffer; the line takes maxLength characters (0: capacity). 1 when not empty.
    int AskText(const char* title, const char* label, const char* text, char* buffer, uint32_t capacity,
                uint32_t maxLength = 0);

    // ---- Frame (ZOA_DupGuiInit) ----
    int CreateWidgets();
    int CreateMenus();
    int CreateToolBar();
    int CreateStatusBar();
    int InitLayout(int id);
    int UpdateToolBarButtons();
    int HandleShortcut(QKeyEvent* event);
    int ResizeColumns();

    // ---- Search control (ZOA_DupGuiProc) ----
    int RunProfile(int id);
    int StartSearch(ZOA_DupCommand* command);
    int FinishSearch(int cancel, int ask);
    int StopSearchIfRunning();
    int CheckSearchIdle();
    int DoSaveReport(ZOA_DupCommand* command, ZOA_DupReport* report);
    // The search thread stores the finished report (at most 100000 duplicate files) before its
    // run shows it has ended, so no tick waits on the store.
    static void RunEndCallback(ZOA_DupReport* report, ZOA_DupCommand* command, void* context);
    void StoreFinishedReport(ZOA_DupReport* report, ZOA_DupCommand* command);
    // 1 while the search thread stores the report of its run.
    int IsStoringReport() const { return m_store.load() == kStoring; }
    // 1 while the window waits for a stopping search to end before it closes.
    int IsClosingAfterStop() const { return m_closeWhenStopped; }

    // ---- Live feed and timer (ZOA_DupGuiUpdate) ----
    static int ScanTaskCallback(ZOA_FileScanTask* task, uint32_t status, void* context);
    static int UpdateCallback(tagZOA_DUP_SIGNATURE* signature, tagZOA_DUP_FILE* file, void* context);
    int OnScanTask(ZOA_FileScanTask* task, uint32_t status);
    int OnNewDuplicate(tagZOA_DUP_SIGNATURE* signature, tagZOA_DUP_FILE* file);
    int ProcessScanTaskEvents();
    int UpdateRuntimeViews();
    int UpdateTotals();
    int RestartDisplay();
    int StopDisplay();

    // ---- Result sets (ZOA_DupGuiResults) ----
    int CreateDupView();
    int UpdateDupView(uint32_t maximum);
    int ContextMenuEvent(QContextMenuEvent* event);
    int SetAction(uint32_t type, const char* value);
    int RemoveSelectedItems(const tagZOA_DUP_ACTION_LIST& acted);
    int CheckReportValid();
    int ResetCls();
    int ClassifyDupSets();
    int ClsUpdateProgress();
    int ClsUpdateCompleted();
    // ---- Charts and slides (ZOA_DupGuiCharts) ----
    int InitChartsMenu(QMenu* menu);
    int AddChartsAction(QMenu* menu, const char* icon, const char* text, unsigned long mode);
    // ---- Exports (ZOA_DupGuiExport) ----
    // The category table to a file of the format (0 HTML, 1 text, 2 CSV, 5 XML, 6 PDF, 9 Excel).
    int ExportFileCategories(unsigned long format);

    // ---- Category panel (ZOA_DupGuiCls) ----
    int CreateClsPanel();
    int CreateClsView();
    int ClsUpdateView();
    int ClsFilterSelectCategories();
    int ClsFilterUnselectCategories();
    int ContextMenuEventCls(QContextMenuEvent* event);
    int IsFilterActive() const { return m_filtersActive; }
    QComboBox* GetClsModeCombo() const { return m_clsModeCombo; }
    QToolButton* GetClearFilterButton() const { return m_clearFilter; }
    ZOA_StatusLabelEx* GetClsStatus() const { return m_clsStatus; }
    ZOA_DupClassifier* GetClassifier() { return &m_classifier; }

    // ---- Owner names (ZOA_DupGuiUsers) ----
    int LoadUserNames();

    int PlayNotificationSound(uint32_t soundType) override;

    // ---- Reports (ZOA_DupGuiReports) ----
    // Loads a native report file into report, on a worker under a progress dialog when its header
    // counts 100000 duplicate files or more. 1 loaded.
    int LoadReport(const char* path, ZOA_DupReport* report);
    // Writes the current report in a format and mode; 1 written.
    int DoExportFile(const char* file, uint32_t format, uint32_t mode, uint32_t maxSets, int compress);
    // Stores the current report in the report database as a new report; 1 stored.
    int DoExportDatabase();
    // ---- Network search and drives (ZOA_DupGuiNetwork) ----
    // Hands the accounts of the user's shares and network drives to the share back-end. 1.
    int ApplyShareAccess();

    // ---- Configuration (ZOA_DupGuiConf) ----
    // ---- Search wizard (ZOA_DupGuiWizard) ----
    // The wizard menu's entries, each with its preset id as data.
    void FillWizardMenu(QMenu* menu);
    // Sets up the profile for a preset: 1 when it may run, 0 on a rule failure or a cancelled name.
    int WizardSetupCommand(uint32_t preset, ZUM_Command* command);

    // Writes or removes the file-manager action after its option changed. 1 on success.
    int UpdateShellExtension();

    ZOA_DupConfigUser* GetUserConfig() { return &m_userConfig; }
    ZOA_ConfigObj* GetGuiState() override;
    ZOA_DupMainView* GetSetTree() const { return m_setTree; }
    QTreeWidget* GetClsTree() const { return m_clsTree; }
    // The place of the side bar: the left child of the central splitter.
    QWidget* GetSideBarPlace() const;
    ZOA_DupSideBar* GetSideBar() const { return m_sideBar; }

    // ---- What the side bar needs of the window (ZOA_DupGuiSideBar) ----
    QWidget* HostWindow() override { return this; }
    ZUM_Config* HostConfig() override { return GetConfig(); }
    ZOA_DupConfigUser* HostUserConfig() override { return &m_userConfig; }
    ZOA_ConfigObj* HostParams() override { return GetParams(); }
    ZUM_ProcManager* HostProcess() override;
    int HostCurrentProfileId() override { return m_currentProfileId; }
    void HostSetCurrentProfileId(int id) override { m_currentProfileId = id; }
    int HostSearchRunning() override { return m_searchRunning; }
    int HostStopSearchIfRunning() override { return StopSearchIfRunning(); }
    int HostRunProfile(uint32_t id) override { return RunProfile(static_cast<int>(id)); }
    QSplitter* GetMainSplitter() const { return m_mainSplitter; }
    QToolBar* GetToolBar() const { return m_toolBar; }
    QLabel* GetStatusText() const { return m_statusText; }
    ZOA_StatusIcon* GetStatusIcon() const { return m_statusIcon; }
    QLabel* GetTotalLabel() const { return m_totalLabel; }
    QLabel* GetDuplicatesLabel() const { return m_duplicatesLabel; }
    QLabel* GetSelectedLabel() const { return m_selectedLabel; }
    QToolButton* GetProcessErrorsButton() const { return m_processErrors; }
    QAction* GetFindAction() const { return m_findAction; }
    QAction* GetPauseAction() const { return m_pauseAction; }
    QAction* GetStopAction() const { return m_stopAction; }
    ZOA_DupManager* GetEngine() { return &m_engine; }
    ZOA_DupReportManager* GetReportManager() { return &m_reportManager; }
    ZOA_DupReport* GetReport() const { return m_report; }
    ZOA_DupRuntimeDisplay* GetRuntimeDisplay() { return &m_runtimeDisplay; }
    ZOA_DupDisplay* GetDisplay() { return &m_display; }
    int IsSearchRunning() const { return m_searchRunning; }
    int IsPaused() const { return m_paused; }
    int IsDisplayRunning() const { return m_displayRunning; }
    uint32_t GetSearchesFinished() const { return m_searchesFinished; }
    // 1: the next search starts without the search editor.
    void SetStartedWithoutEditor(int value) { m_startedWithoutEditor = value; }
    int GetLayoutId() const { return m_layoutId; }
    int GetTimerId() const { return m_timerId; }
    void SetCurrentProfileId(int id) { m_currentProfileId = id; }
    // The longest timer tick in microseconds, leaving out the ticks that finished a search (they
    // stop the engine and store the report), and the longest of those (the benchmark reads them).
    uint64_t GetLongestTickUs() const { return m_longestTickUs; }
    uint64_t GetLongestFinishTickUs() const { return m_longestFinishTickUs; }
    uint64_t GetTickCount() const { return m_ticks; }
    // Ticks, finishing ones left out, that took longer than 50 ms.
    uint64_t GetSlowTickCount() const { return m_slowTicks; }
    // Where the last finish of a search spent its time on the GUI thread, in microseconds.
    struct FinishTimes {
        uint64_t engineUs = 0; // StopProcess
        uint64_t storeUs = 0;  // the report stored in the report list
        uint64_t restUs = 0;   // status, action rules, display and classifier restarted
    };
    const FinishTimes& GetFinishTimes() const { return m_finishTimes; }

public slots:
    void SetClicked(QTreeWidgetItem* item, int column);
    void OpenSet();
    void ClsItemClicked(QTreeWidgetItem* item, int column);
    void ClsModeChanged(int index);
    void ClsSetFilters();
    void ClsEditFilters();
    void ClsClearFilters();
    void ClsCopyToClipboard();
    void ClsExportToDatabase();
    void ClsExportCategoriesPdf();
    void ClsExportCategoriesCsv();
    void ClsExportCategoriesText();
    void ClsExportCategoriesHtml();
    void ClsExportCategoriesXml();
    void ClsExportCategoriesExcel();
    void ShowFirstStartDialog();
    void CopyToClipboard();
    void ExportToDatabase();
    void LoadResults();
    void OpenReportDatabase();
    void Exit();
    void FindDuplicates();
    void OpenFileNavigator();
    void FindNetworkDuplicates();
    void WizardActionTriggered(QAction* action);
    void ChartsMenuTriggered(QAction* action);
    void DoProcess();
    void ContinueProcess();
    void PauseProcess();
    void StopProcess();
    void ViewProcessErrors();
    void BatchExportReports();
    void SaveReport();
    void ExecuteActions();
    void SearchFiles();
    void ViewReports();
    void ViewSlides();
    void SelectNewestDuplicates();
    void SelectOldestDuplicates();
    void SelectOriginalByLocation();
    void SelectDuplicatesByLocation();
    void UnselectAllDuplicates();
    void ExcludeSelectedSets();
    void ExcludeDuplicatesByLocation();
    void ExcludeDuplicatesByExtension();
    void ExcludeDuplicatesByFileName();
    void ReplaceWithShortcuts();
    void ReplaceWithHardLinks();
    void MoveDuplicatesTo();
    void DeleteDuplicates();
    void CompressDuplicates();
    void CompressAndMoveTo();
    void ClearAllActions();
    void SwitchLayout();
    void ManagePlugins();
    void AdvancedOptions();
    void NotificationSounds();
    void BackupConfiguration();
    void RestoreConfiguration();
    void ConnectNetworkDrive();
    void ManageNetworkDrives();

protected:
    void closeEvent(QCloseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int SaveGuiConfig();
    // Fits the tool bar and the status bar's fields to the window's width.
    void FitBars();
    // The profile named "Default Profile"; null when there is none.
    ZOA_DupCommand* DefaultProfile();
    // The current profile, or the default one.
    ZOA_DupCommand* CurrentOrDefaultProfile();
    // Widgets of the three states of a search (Idle, Running, Paused).
    enum class SearchState { Idle, Running, Paused };
    void ShowSearchState(SearchState state);
    // A search that did not start says why: the errors reported since reportedBefore.
    void ShowSearchNotStarted(uint64_t reportedBefore);
    // The stop question (the run pauses while it is up); true for Yes.
    bool ConfirmStop();
    // Asks the run to stop and returns at once: the timer finishes it once it has ended.
    void AskSearchToStop();
    // The commands' common checks; "No duplicate files to process." (or to exclude) when empty.
    bool CommandReady(const char* emptyText);
    void RefreshSets();
    // Removes the sets of the ids after stopping every reader of the sets.
    void RemoveSets(const std::vector<uint32_t>& ids);
    void ExcludeMatching(int kind);
    // Before the current report is replaced: 1 when it may go (nothing unsaved, or the user agreed).
    int AskToLoseCurrentList();
    // Empties the engine's report and every view of it; the window then shows nothing.
    void ClearCurrentReport();
    // Shows the report just loaded: side bar, set tree, categories and totals.
    void ShowLoadedReport();
    // After sets left the report: the process status pane shows what is left.
    void FollowReportInPanes();
    void SelectByLocation(bool originals);

    int m_timerId = -1;
    int m_tickCount = 0;
    uint32_t m_clsMode = 0;
    ZOA_DupConfigUser m_userConfig;
    ZOA_DupReportManager m_reportManager;
    int m_startedWithoutEditor = 0;
    int m_initialized = 0;
    int m_userConfigReady = 0;
    int m_layoutId = 0;
    int m_currentProfileId = -1;
    int m_profileToRun = -1;
    ZOA_StatusIcon* m_statusIcon = nullptr;
    QLabel* m_statusText = nullptr;
    QLabel* m_totalLabel = nullptr;
    QLabel* m_duplicatesLabel = nullptr;
    QLabel* m_selectedLabel = nullptr;
    QToolBar* m_toolBar = nullptr;
    QSplitter* m_mainSplitter = nullptr;
    QSplitter* m_splitter = nullptr;
    ZOA_DupSideBar* m_sideBar = nullptr;
    ZOA_DupMainView* m_setTree = nullptr;
    QAction* m_findAction = nullptr;
    QAction* m_pauseAction = nullptr;
    QAction* m_stopAction = nullptr;
    QAction* m_duplicatesButton = nullptr;
    QAction* m_wizardButton = nullptr;
    QAction* m_pauseButton = nullptr;
    QAction* m_stopButton = nullptr;
    QToolButton* m_processErrors = nullptr;
    QWidget* m_clsPanel = nullptr;
    QComboBox* m_clsModeCombo = nullptr;
    ZOA_StatusLabelEx* m_clsStatus = nullptr;
    QProgressBar* m_progress = nullptr;
    QToolButton* m_clearFilter = nullptr;
    ZOA_ClsView* m_clsTree = nullptr;
    ZOA_SearchRuleList* m_displayFilter;
    int m_filtersActive = 0;
    ZOA_PixmapFactory m_icons;
    ZOA_DupRuntimeDisplay m_runtimeDisplay;
    ZOA_DupRuntimeFilters m_runtimeFilters;
    ZOA_DupDisplay m_display;
    ZOA_DataQueue<ZOA_DupSet*>* m_displayQueue;
    uint32_t m_setsAdded = 0;
    int m_displayRunning = 0;
    ZOA_DupClassifier m_classifier;
    ZOA_DupManager m_engine;
    ZOA_DupReport* m_report;
    int m_searchRunning = 0;
    int m_paused = 0;
    int m_finishing = 0;
    // The user stopped the run: the engine ends it on its own thread and the timer finishes it.
    int m_stopAsked = 0;
    int m_confirmOnClose = 1;
    // The window was closed during a search: it closes once the search has been finished.
    int m_closeWhenStopped = 0;
    // The store of the finished report on the search thread, and the last line reported before it.
    enum StoreState : int { kNotStored = 0, kStoring, kStored, kStoreFailed };
    std::atomic<int> m_store{kNotStored};
    std::atomic<uint64_t> m_storeReportedBefore{0};
    // The process log of the last removal run, shown by the process-errors button after it.
    ZOA_ProcessLog m_actionLog;
    int m_showActionLog = 0;
    ZOA_DataQueue<tagZOA_SCAN_TASK_EVENT*> m_scanEvents{ZOA_SCAN_TASK_QUEUE};
    std::unique_ptr<norv::SoundPlayer> m_sounds;
    // Unattended test runs of "-execute": print the outcome and close once the search is shown.
    int m_autoCloseAfterSearch = 0;
    uint32_t m_searchesFinished = 0;
    void PrintOutcomeAndClose();
    int m_autoClosePrintCategories = 0;
    void PrintCategoriesAndClose();
    uint64_t m_longestTickUs = 0;
    uint64_t m_longestFinishTickUs = 0;
    FinishTimes m_finishTimes;
    uint64_t m_slowTicks = 0;
    uint64_t m_ticks = 0;
};
