// "Duplicate Files Search Reports": the reports kept in the local report store (the reports
// directory and its index), listed oldest first and narrowed by a one-field text filter, with the
// operations on the chosen reports: open (in a modal results window or a separate one per
// report), summary reports, charts by a file property, export, import and delete.
//
// Who does what:
//   - the list is rebuilt from the index (ZOA_DupReportIndex::FilterReports) under the report
//     manager's lock; each row carries its report id under Qt::UserRole of column 0;
//   - every operation on stored reports runs on a ZOA_DupReportWorker thread under a modal progress
//     dialog; the dialog only gathers the choice, starts the worker and shows the outcome. The
//     headers handed to a worker are copies the operation owns, so a delete running on the worker
//     never leaves the list pointing at freed headers;
//   - separate results windows are Qt children of this dialog, one per report id (m_windows), each
//     owning its report; closing one only hides it, opening the report again brings it back.
//
// Everything here runs on the GUI thread.
#pragma once

#include "zoa/core/ZOA_List.h"
#include "zoa/core/ZOA_Types.h"

#include <QDialog>

class QAction;
class QComboBox;
class QContextMenuEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class QTreeWidgetItem;
class QVBoxLayout;
class ZOA_ConfigObj;
class ZOA_DupConfigUser;
class ZOA_DupReport;
class ZOA_DupReportIndex;
class ZOA_DupReportInfo;
class ZOA_DupReportManager;
class ZOA_DupReportWorker;
class ZOA_DupReportsView;
class ZUM_Config;

class ZOA_DupReportsDlg : public QDialog {
    Q_OBJECT
public:
    ZOA_DupReportsDlg(QWidget* parent, ZUM_Config* config, ZOA_DupConfigUser* userConfig,
                      ZOA_ConfigObj* params, ZOA_DupReportManager* manager);
    ~ZOA_DupReportsDlg() override;

    int LoadReport(uint32_t reportId, uint32_t count, ZOA_DupReport* report);
    int OpenReportDetached(int monitor);
    int PlaceDetachedWindow(QDialog* window, int monitor);
    int SaveSummaryReport(uint32_t format);
    int ViewDiskUsageChart(uint32_t mode);
    int ExportReports(uint32_t format);
    void ShowContextMenu(QContextMenuEvent* event);
    int InitUsageChartsMenu(QMenu* menu);
    int InitExportMenu(QMenu* menu);

    // The results window of a loaded report: modal (the caller keeps the report) or detached (the
    // window owns the report and deletes it with itself). Null when it cannot show the report.
    QDialog* CreateResultsWindow(ZOA_DupReport* report, int ownsReport);

    // For tests and screenshots.
    ZOA_DupReportsView* GetList() const { return m_list; }
    QComboBox* GetFieldBox() const { return m_fieldBox; }
    QComboBox* GetOperatorBox() const { return m_operatorBox; }
    QLineEdit* GetFilterValue() const { return m_filterValue; }
    QLabel* GetReportCountLabel() const { return m_reportCount; }
    QLabel* GetDisplayedLabel() const { return m_displayed; }
    // The separate window shown for a report id; null when none.
    QDialog* GetDetachedWindow(uint32_t reportId) const;
    uint32_t GetDetachedWindowCount() const { return m_windows.Count(); }

public slots:
    void FilterModeChanged(int index);
    void FilterOperatorChanged(int index);
    void FilterReports();
    void SelectFilter();
    void ResetFilter();
    void ItemClicked(QTreeWidgetItem* item, int column);
    void OpenReport();
    void OpenReportDetached();
    void OpenReportDetached(QAction* action);
    void SaveSummaryReportPdf();
    void SaveSummaryReportHtml();
    void SaveSummaryReportExcel();
    void SaveSummaryReportText();
    void SaveSummaryReportCsv();
    void SaveSummaryReportXml();
    void ViewChartExtensions();
    void ViewChartAttributes();
    void ViewChartFileTypes();
    void ViewChartFileSize();
    void ViewChartTopDirs();
    void ViewChartUserNames();
    void ViewChartGroupNames();
    void ViewChartCreationYear();
    void ViewChartModificationYear();
    void ViewChartLastAccessYear();
    void ViewChartCreationHour();
    void ViewChartModificationHour();
    void ViewChartLastAccessHour();
    void SearchFiles();
    void ExportReports(QAction* action);
    void ImportReports();
    void DeleteReports();
    int RefreshView();

private:
    QToolButton* AddButton(const char* text, int minWidth, const char* icon);
    int CreateFilterRow(QVBoxLayout* column);
    int CreateReportList();
    int CreateButtonRow(QVBoxLayout* column);
    // The report id of the current row when it is also selected; false (after the message) when
    // there is none.
    bool CurrentSelectedId(uint32_t* reportId, const char* message);
    // Copies of the headers of the chosen rows (every row when allRows) into out, which owns them;
    // false when an id is not in the index (logged with method).
    bool CollectReports(ZOA_List<ZOA_DupReportInfo*>* out, bool allRows, const char* method);
    // The modal progress run of a started worker and its outcome; 1 on success.
    // A failure is logged as "ZOA_DupReportsDlg::<method>: <failure> (ERR:<code>)".
    int RunWorker(ZOA_DupReportWorker* worker, const char* method, const char* failure);
    // The user's directory, or the system disk.
    static void StartDirectory(char* buffer, uint32_t capacity);

    QWidget* m_window;
    ZUM_Config* m_config;
    ZOA_DupConfigUser* m_userConfig;
    ZOA_ConfigObj* m_params;
    ZOA_DupReportManager* m_manager;
    ZOA_DupReportIndex* m_index;
    QComboBox* m_fieldBox = nullptr;
    QComboBox* m_operatorBox = nullptr;
    QLineEdit* m_filterValue = nullptr;
    QToolButton* m_selectFilter = nullptr;
    QToolButton* m_resetFilter = nullptr;
    ZOA_DupReportsView* m_list = nullptr;
    QToolButton* m_search = nullptr;
    QToolButton* m_summary = nullptr;
    QToolButton* m_charts = nullptr;
    QToolButton* m_import = nullptr;
    QToolButton* m_export = nullptr;
    QToolButton* m_delete = nullptr;
    QLabel* m_reportCount = nullptr;
    QLabel* m_displayed = nullptr;
    QToolButton* m_refresh = nullptr;
    QToolButton* m_close = nullptr;
    QVBoxLayout* m_layout = nullptr;
    ZOA_List<QDialog*> m_windows;
};
