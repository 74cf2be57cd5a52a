// The results window of one duplicate report: a tool bar of large buttons, the set tree fed by a
// display thread and drained by a 100 ms timer (at most 500 rows a tick), the category panel bar
// and tree, and a status bar with the duplicate and selected counters. Its commands choose
// originals and actions, preview and carry them out, and open a set in the set dialog.
//
// Sets are freed only after the feeder and the classifier are stopped and the tree's rows are
// cleared, so that neither a worker thread nor a row reads a freed set; sets whose actions
// failed stay in the report with their process-log entries.
#pragma once

#include "classifier/ZOA_DupClassifier.h"
#include "dialogs/results/ZOA_DupClsView.h"
#include "engine/ZOA_DupDisplay.h"
#include "zoa/core/ZOA_Object.h"
#include "zumgui/resources/ZOA_PixmapFactory.h"

#include <QBoxLayout>
#include <QDialog>

class QAction;
class QComboBox;
class QContextMenuEvent;
class QKeyEvent;
class QLabel;
class QMenu;
class QProgressBar;
class QSplitter;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class ZOA_ConfigObj;
class ZOA_DupConfigUser;
class ZOA_DupReport;
class ZOA_DupView;
class ZOA_SearchRuleSet;
class ZOA_StatusLabelEx;
class ZUM_Config;
class ZUM_MainWindow;
struct tagZOA_DUP_ACTION_LIST;

class ZOA_DupResultsDlg : public QDialog {
    Q_OBJECT
public:
    ZOA_DupResultsDlg(QWidget* parent, ZUM_MainWindow* mainWindow, ZUM_Config* config,
                      ZOA_DupConfigUser* user, ZOA_ConfigObj* params, ZOA_SearchRuleSet* customRules,
                      ZOA_DupReport* report);
    ~ZOA_DupResultsDlg() override;

    // Enables the tools, starts the feed, the classification and the timer; 0 without a timer.
    int UpdateDialog();
    QToolButton* AddToolBarButton(const char* text, const char* icon, uint32_t minimumWidth);
    int AddToolBarSeparator();
    int UpdateStatusBar();
    int ContextMenuEvent(QContextMenuEvent* event);
    int SetAction(uint32_t type, const char* value);
    int CheckReportValid();
    int FileProperties(const char* path);
    // Takes out the sets whose marked files the finished run acted on.
    int RemoveSelectedItems(const tagZOA_DUP_ACTION_LIST& acted);
    int KeyPressEventCls(QKeyEvent* event);
    int DoSaveReport(const char* file, unsigned long format, unsigned long mode, unsigned long maxSets,
                     int compress);
    // Stores the report in the report database as a new report; 1 when stored.
    int DoSaveToDatabase();
    int ContextMenuEventCls(QContextMenuEvent* event);
    // The owner names of the report's files, looked up under a progress window; 1 when loaded.
    int LoadUserNames();
    // The charts menu (ZOA_DupResultsDlgCharts).
    int InitChartsMenu(QMenu* menu);
    int AddChartsAction(QMenu* menu, const char* icon, const char* text, unsigned long mode);
    // The category table to a file of the format (0 HTML, 1 text, 2 CSV, 5 XML, 6 PDF, 9 Excel).
    int ExportFileCategories(unsigned long format);
    int IsFilterActive() const { return m_filterActive; }
    QComboBox* GetClsModeCombo() const { return m_clsMode; }
    ZOA_StatusLabelEx* GetClsStatus() const { return m_clsStatus; }
    ZOA_DupClassifier* GetClassifier() { return &m_classifier; }

    void SetOwnsReport(int owns) { m_ownsReport = owns; }
    ZOA_DupReport* GetReport() const { return m_report; }
    ZOA_DupView* GetDupView() const { return m_dupView; }
    QTreeWidget* GetClsView() const { return m_clsView; }
    QProgressBar* GetProgressBar() const { return m_progress; }
    QToolButton* GetToolButton(const char* text) const;
    QLabel* GetDuplicatesLabel() const { return m_dupLabel; }
    QLabel* GetSelectedLabel() const { return m_selLabel; }
    int IsDisplayActive() const { return m_displayActive; }
    int GetTimerId() const { return m_timerId; }
    uint32_t GetRowsShown() const { return m_rowsShown; }
    ZOA_DupDisplay* GetDisplay() { return &m_display; }

public slots:
    void ClsModeChanged(int index);
    void ClsClearFilters();
    void ClsItemClicked(QTreeWidgetItem* item, int column);
    void ClsSetFilters();
    void ClsEditFilters();
    void SaveReport();
    void ClsCopyToClipboard();
    void ClsExportToDatabase();
    void ClsExportCategoriesPdf();
    void ClsExportCategoriesCsv();
    void ClsExportCategoriesText();
    void ClsExportCategoriesHtml();
    void ClsExportCategoriesXml();
    void ClsExportCategoriesExcel();
    void CopyToClipboard();
    void ExportToDatabase();
    void BatchExportReports();
    void SetClicked(QTreeWidgetItem* item, int column);
    void OpenSet();
    void SelectOldestDuplicates();
    void SelectNewestDuplicates();
    void UnselectAllDuplicates();
    void ClearAllActions();
    void ReplaceWithShortcuts();
    void ReplaceWithHardLinks();
    void MoveDuplicatesTo();
    void CompressDuplicates();
    void CompressAndMoveTo();
    void DeleteDuplicates();
    void PreviewActions();
    void SearchFiles();
    void ViewReportInfo();
    void ChartsMenuTriggered(QAction* action);
    void ViewSlides();

protected:
    int ResetDisplay();
    int ResetAll();
    int CreateDupView();
    int CreateClsPanel();
    int CreateClsView();
    int UpdateDupView(uint32_t maximum);
    int ClassifyDupSets();
    int ClsUpdateProgress();
    int ClsUpdateCompleted();
    int ClsUpdateView();
    int ResetCls();
    int ClsFilterSelectCategories();
    int ClsFilterUnselectCategories();
    QString ClsClipboardText();
    void timerEvent(QTimerEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Refresh();
    void SetToolsEnabled(bool enabled);

    ZUM_MainWindow* m_mainWindow;
    ZUM_Config* m_config;
    ZOA_DupConfigUser* m_user;
    ZOA_ConfigObj* m_params;
    ZOA_SearchRuleSet* m_customRules;
    ZOA_DupReport* m_report;
    int m_ownsReport = 0;
    ZOA_DupDisplay m_display;
    ZOA_DataQueue<ZOA_DupSet*>* m_displayQueue;
    uint32_t m_rowsShown = 0;
    int m_displayActive = 0;
    ZOA_DupClassifier m_classifier;
    int m_localAndCurrent = 0;
    int m_confirmForeign = 1;
    int m_timerId = 0;
    QBoxLayout m_mainLayout{QBoxLayout::TopToBottom};
    QBoxLayout m_toolBarLayout{QBoxLayout::LeftToRight};
    QSplitter* m_splitter = nullptr;
    ZOA_DupView* m_dupView = nullptr;
    ZOA_DupClsView* m_clsView = nullptr;
    QWidget* m_clsPanel = nullptr;
    QComboBox* m_clsMode = nullptr;
    ZOA_StatusLabelEx* m_clsStatus = nullptr;
    QProgressBar* m_progress = nullptr;
    QToolButton* m_clearFilter = nullptr;
    ZOA_SearchRuleList* m_filter;
    int m_filterActive = 0;
    ZOA_PixmapFactory m_icons;
    QToolButton* m_select = nullptr;
    QToolButton* m_actions = nullptr;
    QToolButton* m_execute = nullptr;
    QToolButton* m_charts = nullptr;
    QToolButton* m_slides = nullptr;
    QToolButton* m_search = nullptr;
    QToolButton* m_save = nullptr;
    QToolButton* m_export = nullptr;
    QLabel* m_readyIcon = nullptr;
    QLabel* m_dupLabel = nullptr;
    QLabel* m_selLabel = nullptr;
    QLabel* m_stretchLabel = nullptr;
};
