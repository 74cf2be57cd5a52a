// The operations of the report database window on its chosen reports.
#include "dialogs/reports/ZOA_DupReportsDlg.h"

#include "classifier/ZOA_DupClassifier.h"
#include "dialogs/reports/ZOA_DupReportsView.h"
#include "dialogs/shared/ReportFileSearch.h"
#include "model/ZOA_DupConfigUser.h"
#include "model/ZOA_DupReport.h"
#include "model/ZOA_DupReportInfo.h"
#include "reports/ZOA_DupReportIndex.h"
#include "reports/ZOA_DupReportManager.h"
#include "reports/ZOA_DupReportWorker.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/core/ZOA_System.h"
#include "zoa/files/ZOA_PathUtil.h"
#include "zoa/files/ZOA_SysDir.h"
#include "zoa/text/ZOA_Time.h"
#include "zum/classify/ZOA_CatReport.h"
#include "zum/search/ZOA_SearchCommand.h"
#include "zum/search/ZOA_SearchReport.h"
#include "zumgui/charts/ZOA_BarsChartDlg.h"
#include "zumgui/charts/ZOA_ChartDlg.h"
#include "zumgui/progress/ZOA_ProgressDlgEx.h"
#include "zumgui/reports/ZOA_SummaryReportDlg.h"
#include "zumgui/text/GuiMessage.h"
#include "zumgui/window/ZUM_MainWindow.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QDate>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

#include <cinttypes>
#include <memory>
#include <string>

namespace {

// Reports above this many files load on the worker under a progress dialog.
constexpr uint32_t kDirectLoadFiles = 99999;

// Copies of headers that an operation owns for its length.
struct OwnedHeaders {
    // The copies come from CollectReports and are deleted when the operation returns, by whichever
    // path. The operations declare this struct before their worker, so the worker is destroyed
    // first and the headers it was given stay valid until it is gone.
    ZOA_List<ZOA_DupReportInfo*> list;
    ~OwnedHeaders() {
        for (ZOA_ListItem<ZOA_DupReportInfo*>& item : list)
            delete item.GetData();
        list.Clear();
    }
};

struct ReportFormat {
    uint32_t id;
    const char* filter;
    const char* extension;
};
constexpr ReportFormat kSummaryFormats[] = {
    {0, "HTML Files (*.html)", "html"}, {1, "Text Files (*.txt)", "txt"}, {2, "CSV Files (*.csv)", "csv"},
    {5, "XML Files (*.xml)", "xml"},    {6, "PDF Files (*.pdf)", "pdf"},  {9, "Excel Files (*.xlsx)", "xlsx"},
};

// One row of the export submenu. The format number becomes the data of the menu action and
// ExportReports reads it back from there, so another format takes a new row here and no new slot.
struct ExportEntry {
    const char* text;
    const char* icon;
    uint32_t format;
};
constexpr ExportEntry kExportEntries[] = {
    {"HTML Format ...", ":/images/file_html_16px.png", 0},
    {"PDF Format ...", ":/images/file_pdf_16px.png", 6},
    {"Excel Format ...", ":/images/file_excel_16px.png", 9},
    {"Text Format ...", ":/images/file_text_16px.png", 1},
    {"CSV Format ...", ":/images/file_csv_16px.png", 2},
    {"XML Format ...", ":/images/file_xml_16px.png", 5},
};

// One row of the chart submenu. Each row carries the member function that its action is connected
// to, and that slot passes a fixed classification mode to ViewDiskUsageChart.
struct ChartEntry {
    const char* text;
    const char* icon;
    void (ZOA_DupReportsDlg::*slot)();
};
// A null text is a separator.
constexpr ChartEntry kChartEntries[] = {
    {"Duplicates Per File Category ...", ":/images/plugin_16px.png", &ZOA_DupReportsDlg::ViewChartFileTypes},
    {"Duplicates Per File Extension ...", ":/images/filter_all_16px.png",
     &ZOA_DupReportsDlg::ViewChartExtensions},
    {"Duplicates Per File Attributes ...", ":/images/file_attr_16px.png",
     &ZOA_DupReportsDlg::ViewChartAttributes},
    {"Duplicates Per Top Directory ...", ":/images/folder_16px.png", &ZOA_DupReportsDlg::ViewChartTopDirs},
    {"Duplicates Per File Size ...", ":/images/size_16px.png", &ZOA_DupReportsDlg::ViewChartFileSize},
    {nullptr, nullptr, nullptr},
    {"Duplicates Per Creation Year ...", ":/images/year_16px.png", &ZOA_DupReportsDlg::ViewChartCreationYear},
    {"Duplicates Per Modification Year ...", ":/images/year_16px.png",
     &ZOA_DupReportsDlg::ViewChartModificationYear},
    {"Duplicates Per Last Access Year ...", ":/images/year_16px.png",
     &ZOA_DupReportsDlg::ViewChartLastAccessYear},
    {nullptr, nullptr, nullptr},
    {"Duplicates Per Creation Hour ...", ":/images/time_16px.png", &ZOA_DupReportsDlg::ViewChartCreationHour},
    {"Duplicates Per Modification Hour ...", ":/images/time_16px.png",
     &ZOA_DupReportsDlg::ViewChartModificationHour},
    {"Duplicates Per Last Access Hour ...", ":/images/time_16px.png",
     &ZOA_DupReportsDlg::ViewChartLastAccessHour},
    {nullptr, nullptr, nullptr},
    {"Duplicates Per User Name ...", ":/images/user_16px.png", &ZOA_DupReportsDlg::ViewChartUserNames},
    {"Duplicates Per Group Name ...", ":/images/user_16px.png", &ZOA_DupReportsDlg::ViewChartGroupNames},
};

} // namespace

// Fills the buffer with the folder where the file dialogs begin: the user directory, or the system
// disk when that cannot be had.
void ZOA_DupReportsDlg::StartDirectory(char* buffer, uint32_t capacity) {
    if (!ZOA_GetUserDir(buffer, capacity)) ZOA_GetSystemDisk(buffer, capacity);
}

// Succeeds only if the current row is also selected, since a tree can have a current row outside
// the selection. With a null message the refusal is silent. The operations on several reports use
// it just as a check and ignore the id; CollectReports then reads the whole selection.
bool ZOA_DupReportsDlg::CurrentSelectedId(uint32_t* reportId, const char* message) {
    QTreeWidgetItem* current = m_list->currentItem();
    if (!current || !current->isSelected()) {
        if (message) norv::ShowInfo(this, message);
        return false;
    }
    *reportId = current->data(0, Qt::UserRole).toUInt();
    return true;
}

// Appends a private copy of the header of each selected row, or of every row with allRows, in tree
// order. It gives up at the first header that cannot be read; copies already in the list stay
// there, and the caller's OwnedHeaders frees them.
bool ZOA_DupReportsDlg::CollectReports(ZOA_List<ZOA_DupReportInfo*>* out, bool allRows, const char* method) {
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = m_list->topLevelItem(i);
        if (!allRows && !row->isSelected()) continue;
        const uint32_t id = row->data(0, Qt::UserRole).toUInt();
        auto copy = std::make_unique<ZOA_DupReportInfo>();
        if (!m_manager->GetReportInfoCopy(ZOA_REPORTS_LOCAL, id, copy.get())) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportsDlg::%s: cannot access report info - %" PRIu32, method,
                       id);
            return false;
        }
        // The list takes over the copy only when it accepts it; otherwise the unique_ptr keeps it
        // and deletes it at the end of this round.
        if (out->AddItemToTail(copy.get())) copy.release();
    }
    return true;
}

// Shows the progress dialog for a worker whose operation the caller has already set up, and turns
// the final status into 1 for completed and 0 for all else, a cancel included.
int ZOA_DupReportsDlg::RunWorker(ZOA_DupReportWorker* worker, const char* method, const char* failure) {
    ZOA_ProgressDlgEx progress(this, worker, 1, 1);
    if (!progress.StartProcess()) return 0;
    progress.exec();
    const uint32_t status = worker->GetProcessStatus();
    // If the worker still runs when exec returns, the dialog was closed before the work ended. The
    // worker is then stopped before this method returns, because the callers keep it and the data
    // it works on in local variables.
    if (status == ZOA_STATUS_RUNNING) {
        worker->StopAll();
        norv::ShowInfo(this, "Operation Canceled");
        return 0;
    }
    if (status == ZOA_STATUS_COMPLETED) return 1;
    ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportsDlg::%s: %s (ERR:%" PRIu32 ")", method, failure,
               worker->GetStatusCode());
    return 0;
}

// Fills a report that the caller has created and still owns, whichever way it is loaded. On 0 it
// may be filled only in part, as after a cancel, so both open methods return without showing it.
int ZOA_DupReportsDlg::LoadReport(uint32_t reportId, uint32_t count, ZOA_DupReport* report) {
    // The limit itself still loads directly: 99999 files take this branch, 100000 go to the
    // worker. The direct call blocks the window until it returns.
    if (count <= kDirectLoadFiles) {
        if (m_manager->LoadReport(ZOA_REPORTS_LOCAL, reportId, report, nullptr)) return 1;
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportsDlg::LoadReport: Cannot load report - %" PRIu32, reportId);
        return 0;
    }
    ZOA_DupReportWorker worker(m_config, m_userConfig, m_params, m_manager);
    worker.SetStatusString("%s", "Loading Duplicate Files Report ...");
    if (!worker.LoadReport(reportId, report)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportsDlg::LoadReport: Cannot start load operation");
        return 0;
    }
    char failure[ZOA_MAX_NAME];
    std::snprintf(failure, sizeof failure, "Cannot load report - %" PRIu32, reportId);
    return RunWorker(&worker, "LoadReport", failure);
}

// Loads the current report and shows it in a modal window. The report lives on this stack frame,
// so CreateResultsWindow is told not to own it, and exec holds the frame until the window closes.
void ZOA_DupReportsDlg::OpenReport() {
    uint32_t id = 0;
    if (!CurrentSelectedId(&id, "Select a report to open")) return;
    ZOA_DupReportInfo info;
    if (!m_manager->GetReportInfoCopy(ZOA_REPORTS_LOCAL, id, &info)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportsDlg::OpenReport: Cannot access report info - %" PRIu32,
                   id);
        return;
    }
    ZOA_DupReport report(m_config, m_userConfig, m_params);
    if (!LoadReport(id, info.GetDupFiles(), &report)) return;
    // The window is declared after the report and so destroyed before it. That order matters: the
    // window's destructor stops its display and classifier and clears rows that point into the
    // report.
    std::unique_ptr<QDialog> window(CreateResultsWindow(&report, 0));
    if (window) window->exec();
}

void ZOA_DupReportsDlg::OpenReportDetached() {
    OpenReportDetached(-1);
}

// Reached from the monitor actions of the context menu, whose data is a zero-based screen index. A
// null action means -1, no chosen monitor.
void ZOA_DupReportsDlg::OpenReportDetached(QAction* action) {
    OpenReportDetached(action ? action->data().toInt() : -1);
}

// Shows the current report in a non-modal window of its own. Unlike in OpenReport, the report must
// outlive this call, so it is built on the heap and handed to the window.
int ZOA_DupReportsDlg::OpenReportDetached(int monitor) {
    uint32_t id = 0;
    if (!CurrentSelectedId(&id, "Select a report to open")) return 0;
    ZOA_DupReportInfo info;
    if (!m_manager->GetReportInfoCopy(ZOA_REPORTS_LOCAL, id, &info)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR,
                   "ZOA_DupReportsDlg::OpenReportDetached: Cannot get report info - %" PRIu32, id);
        return 0;
    }
    // Asked before loading, so a second request for the same report costs no load and opens no
    // second window. The chosen monitor still applies, so an open window can be moved this way.
    if (QDialog* open = GetDetachedWindow(id)) return PlaceDetachedWindow(open, monitor);
    auto report = std::make_unique<ZOA_DupReport>(m_config, m_userConfig, m_params);
    if (!LoadReport(id, info.GetTotalFiles(), report.get())) return 0;
    QDialog* window = CreateResultsWindow(report.get(), 1);
    if (!window) return 0;
    // The window owns the report once CreateResultsWindow has succeeded, so the unique_ptr must
    // let go here or the report would be deleted twice. On the null return above nothing was
    // handed over and the unique_ptr still frees it.
    report.release();
    m_windows.AddItemToHead(window, id);
    return PlaceDetachedWindow(window, monitor);
}

// Moves the window to the chosen screen, if any, then shows it and brings it to the front. A
// monitor of -1, or an index past the screens present now, leaves the position alone; the list is
// read afresh because a screen may have gone since the menu was built.
int ZOA_DupReportsDlg::PlaceDetachedWindow(QDialog* window, int monitor) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (monitor != -1 && monitor >= 0 && monitor < screens.size()) {
        const QRect area = screens[monitor]->availableGeometry();
        const QRect frame = window->frameGeometry();
        // A window smaller than the free area in both directions is centred. For an area of 1920
        // by 1040 at (1920, 0) and a frame of 722 by 506, left is 1920 + 960 - 361 = 2519 and top
        // is 0 + 520 - 253 = 267. Otherwise the top left corners meet, which keeps the title bar
        // on the screen.
        if (frame.width() < area.width() && frame.height() < area.height())
            window->move(area.left() + area.width() / 2 - frame.width() / 2,
                         area.top() + area.height() / 2 - frame.height() / 2);
        else
            window->move(area.topLeft());
    }
    window->setModal(false);
    window->show();
    window->raise();
    window->activateWindow();
    return 1;
}

// Builds the menu anew on each call, so the monitor entries match the screens connected at that
// moment. The menu is a local object and exec blocks until it closes, so its submenus and action
// group last just as long. A null event opens it at the mouse pointer.
void ZOA_DupReportsDlg::ShowContextMenu(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.addAction(QIcon(":/images/options_16px.png"), "Open Report ...", this,
                   &ZOA_DupReportsDlg::OpenReport);
    const QList<QScreen*> screens = QGuiApplication::screens();
    // With one screen a single plain entry is enough and names no monitor. With more, each screen
    // gets an entry: the label counts from 1 and the data from 0, so Monitor 2 carries index 1.
    if (screens.size() < 2) {
        menu.addAction(QIcon(":/images/display_16px.png"), "Open Detached ...", this,
                       qOverload<>(&ZOA_DupReportsDlg::OpenReportDetached));
    } else {
        menu.addSeparator();
        auto* group = new QActionGroup(&menu);
        for (int i = 0; i < screens.size(); ++i) {
            QAction* action = menu.addAction(QIcon(":/images/display_16px.png"),
                                             QString("Open Detached on Monitor %1").arg(i + 1));
            action->setData(i);
            group->addAction(action);
        }
        connect(group, &QActionGroup::triggered, this,
                qOverload<QAction*>(&ZOA_DupReportsDlg::OpenReportDetached));
    }
    menu.addSeparator();
    menu.addAction(QIcon(":/images/search_16px.png"), "Search Files In Reports ...", this,
                   &ZOA_DupReportsDlg::SearchFiles);
    menu.addSeparator();
    QMenu* charts = menu.addMenu(QIcon(":/images/disk_space_16px.png"), "View Disk Space Usage By");
    InitUsageChartsMenu(charts);
    QMenu* summary = menu.addMenu(QIcon(":/images/reports_16px.png"), "Save Summary Report To");
    summary->addAction(QIcon(":/images/file_html_16px.png"), "HTML Format ...", this,
                       &ZOA_DupReportsDlg::SaveSummaryReportHtml);
    summary->addAction(QIcon(":/images/file_excel_16px.png"), "Excel Format ...", this,
                       &ZOA_DupReportsDlg::SaveSummaryReportExcel);
    summary->addAction(QIcon(":/images/file_pdf_16px.png"), "PDF Format ...", this,
                       &ZOA_DupReportsDlg::SaveSummaryReportPdf);
    summary->addAction(QIcon(":/images/file_text_16px.png"), "Text Format ...", this,
                       &ZOA_DupReportsDlg::SaveSummaryReportText);
    summary->addAction(QIcon(":/images/file_csv_16px.png"), "CSV Format ...", this,
                       &ZOA_DupReportsDlg::SaveSummaryReportCsv);
    summary->addAction(QIcon(":/images/file_xml_16px.png"), "XML Format ...", this,
                       &ZOA_DupReportsDlg::SaveSummaryReportXml);
    menu.addSeparator();
    QMenu* exports = menu.addMenu(QIcon(":/images/save_16px.png"), "Export Reports To");
    InitExportMenu(exports);
    // The export entries have no slots of their own. The submenu reports which action was
    // triggered, and the QAction overload of ExportReports takes the format from its data.
    connect(exports, &QMenu::triggered, this, qOverload<QAction*>(&ZOA_DupReportsDlg::ExportReports));
    menu.addAction(QIcon(":/images/add_blue_16px.png"), "Import Reports ...", this,
                   &ZOA_DupReportsDlg::ImportReports);
    menu.addSeparator();
    menu.addAction(QIcon(":/images/close_16px.png"), "Delete Reports", this,
                   &ZOA_DupReportsDlg::DeleteReports);
    menu.exec(event ? event->globalPos() : QCursor::pos());
}

int ZOA_DupReportsDlg::InitUsageChartsMenu(QMenu* menu) {
    for (const ChartEntry& entry : kChartEntries) {
        if (!entry.text)
            menu->addSeparator();
        else
            menu->addAction(QIcon(entry.icon), entry.text, this, entry.slot);
    }
    return 1;
}

int ZOA_DupReportsDlg::InitExportMenu(QMenu* menu) {
    menu->addAction(QIcon(":/images/norvwin_16px.png"), "Norvale Format ...")->setData(3u);
    menu->addSeparator();
    for (const ExportEntry& entry : kExportEntries)
        menu->addAction(QIcon(entry.icon), entry.text)->setData(entry.format);
    return 1;
}

// The numbers in these six slots must match ids in kSummaryFormats, or SaveSummaryReport refuses
// them before any dialog appears.
void ZOA_DupReportsDlg::SaveSummaryReportPdf() {
    SaveSummaryReport(6);
}
void ZOA_DupReportsDlg::SaveSummaryReportHtml() {
    SaveSummaryReport(0);
}
void ZOA_DupReportsDlg::SaveSummaryReportExcel() {
    SaveSummaryReport(9);
}
void ZOA_DupReportsDlg::SaveSummaryReportText() {
    SaveSummaryReport(1);
}
void ZOA_DupReportsDlg::SaveSummaryReportCsv() {
    SaveSummaryReport(2);
}
void ZOA_DupReportsDlg::SaveSummaryReportXml() {
    SaveSummaryReport(5);
}

// Asks for options and a file name, then has a worker write one summary over the listed reports.
// Both dialogs can be cancelled, and the worker is not created until they have been answered.
// Returns 1 only when the worker has completed.
int ZOA_DupReportsDlg::SaveSummaryReport(uint32_t format) {
    const ReportFormat* chosen = nullptr;
    for (const ReportFormat& entry : kSummaryFormats)
        if (entry.id == format) chosen = &entry;
    if (!chosen) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportsDlg::SaveSummaryReport: invalid report format - %" PRIu32,
                   format);
        return 0;
    }
    if (m_list->topLevelItemCount() == 0) {
        norv::ShowInfo(this, "No data to save a summary report.");
        return 0;
    }
    ZOA_SummaryReportDlg options(this);
    options.UpdateDialog(1);
    if (options.exec() != QDialog::Accepted) return 0;
    uint32_t chartFlags = 1, days = 30;
    if (!options.GetReportData(&chartFlags, &days)) return 0;

    char directory[ZOA_MAX_PATH];
    StartDirectory(directory, sizeof directory);
    char stamp[ZOA_SHORT_TEXT];
    ZOA_GetDateTimeStringEx(stamp, sizeof stamp, "-", "-");
    const QString proposal =
        QString("%1/Norvale Summary Report %2.%3")
            .arg(QString::fromUtf8(directory), QString::fromUtf8(stamp), chosen->extension);
    QString filter = chosen->filter;
    const QString file =
        QFileDialog::getSaveFileName(this, "Enter Report File Name", proposal, filter, &filter);
    if (file.isEmpty()) return 0;
    char path[ZOA_MAX_PATH];
    if (!ZOA_NormalizePath(file.toUtf8().constData(), path, sizeof path, ZOA_NORMALIZE_ABSOLUTE)) return 0;

    // Unlike the other operations on several reports, this one does not insist on a selection. The
    // current row decides: if there is none or it is not selected, all rows are summarised,
    // otherwise just the selected ones.
    QTreeWidgetItem* current = m_list->currentItem();
    const bool allRows = !current || !current->isSelected();
    OwnedHeaders reports;
    if (!CollectReports(&reports.list, allRows, "SaveSummaryReport")) return 0;
    ZOA_DupReportWorker worker(m_config, m_userConfig, m_params, m_manager);
    worker.SetStatusString("%s", "Saving Summary Report ...");
    if (!worker.SaveSummaryReport(&reports.list, path, format, chartFlags, days)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportsDlg::SaveSummaryReport: Cannot start operation");
        return 0;
    }
    return RunWorker(&worker, "SaveSummaryReport", "Cannot save summary report");
}

void ZOA_DupReportsDlg::ViewChartExtensions() {
    ViewDiskUsageChart(ZOA_CLS_MODE_EXTENSION);
}
void ZOA_DupReportsDlg::ViewChartAttributes() {
    ViewDiskUsageChart(ZOA_CLS_MODE_ATTRIBUTES);
}
void ZOA_DupReportsDlg::ViewChartFileTypes() {
    ViewDiskUsageChart(ZOA_CLS_MODE_PLUGIN);
}
void ZOA_DupReportsDlg::ViewChartFileSize() {
    ViewDiskUsageChart(ZOA_CLS_MODE_SIZE);
}
void ZOA_DupReportsDlg::ViewChartTopDirs() {
    ViewDiskUsageChart(ZOA_CLS_MODE_DIRECTORY);
}
void ZOA_DupReportsDlg::ViewChartUserNames() {
    ViewDiskUsageChart(ZOA_CLS_MODE_USER);
}
void ZOA_DupReportsDlg::ViewChartGroupNames() {
    ViewDiskUsageChart(ZOA_CLS_MODE_GROUP);
}
void ZOA_DupReportsDlg::ViewChartCreationYear() {
    ViewDiskUsageChart(ZOA_CLS_MODE_CREATION_YEAR);
}
void ZOA_DupReportsDlg::ViewChartModificationYear() {
    ViewDiskUsageChart(ZOA_CLS_MODE_MODIFICATION_YEAR);
}
void ZOA_DupReportsDlg::ViewChartLastAccessYear() {
    ViewDiskUsageChart(ZOA_CLS_MODE_ACCESS_YEAR);
}
void ZOA_DupReportsDlg::ViewChartCreationHour() {
    ViewDiskUsageChart(ZOA_CLS_MODE_CREATION_HOUR);
}
void ZOA_DupReportsDlg::ViewChartModificationHour() {
    ViewDiskUsageChart(ZOA_CLS_MODE_MODIFICATION_HOUR);
}
void ZOA_DupReportsDlg::ViewChartLastAccessHour() {
    ViewDiskUsageChart(ZOA_CLS_MODE_ACCESS_HOUR);
}

// Classifies the files of the selected reports by one mode and shows two charts from the same
// category table, one for disk space and one for file counts. It returns 1 also when there are no
// files to chart, since the run itself succeeded; 0 means no selection, a cancel or a failure.
int ZOA_DupReportsDlg::ViewDiskUsageChart(uint32_t mode) {
    // Declared before the worker and so destroyed after it: the worker is given this classifier to
    // work with, and the charts read its table after the run.
    ZOA_DupClassifier classifier(m_config, m_userConfig, m_params, nullptr);
    uint32_t id = 0;
    if (!CurrentSelectedId(&id, "Select one or more disk space analysis reports.")) return 0;
    OwnedHeaders reports;
    if (!CollectReports(&reports.list, false, "ViewDiskUsageChart")) return 0;
    if (ZUM_GetClsModeChartType(mode) == 1) {
        classifier.SetBuildShortNames(1);
        classifier.SetPreBuildCategories(1);
        // The test relies on the three year modes lying together in the mode constants, creation
        // first and access last. The range spans 16 years: in 2024 it runs from 2009 to 2024.
        if (mode >= ZOA_CLS_MODE_CREATION_YEAR && mode <= ZOA_CLS_MODE_ACCESS_YEAR) {
            const uint32_t year = static_cast<uint32_t>(QDate::currentDate().year());
            classifier.SetMinYear(year - 15);
            classifier.SetMaxYear(year);
        }
    }
    if (!classifier.Init()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportsDlg::ViewDiskUsageChart: Cannot init classifier");
        return 0;
    }
    ZOA_DupReportWorker worker(m_config, m_userConfig, m_params, m_manager);
    worker.SetStatusString("%s", "Processing Analysis Reports ...");
    if (!worker.ClassifyReports(&reports.list, &classifier, mode)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportsDlg::ViewDiskUsageChart: Cannot start operation");
        return 0;
    }
    if (!RunWorker(&worker, "ViewDiskUsageChart", "Cannot build disk space usage chart")) return 0;
    if (classifier.GetTotalFiles() == 0) {
        norv::ShowInfo(this, "No data to display.");
        return 1;
    }
    char date[32];
    char time[32];
    char host[ZOA_MAX_NAME];
    ZOA_GetDateString(date, sizeof date);
    ZOA_GetTimeString(time, sizeof time);
    // The host name only labels the charts, so a failure gives an empty label and does not stop
    // the method.
    if (!ZOA_GetHostName(host, sizeof host)) host[0] = 0;
    const char* description = ZUM_GetClsModeDescription(classifier.GetClsMode());
    const std::string space = std::string("Disk Space Usage Per ") + description;
    const std::string files = std::string("Number of Files Per ") + description;
    ZOA_NameHashTable<tagZOA_CLS_CATEGORY*>* table = classifier.GetCatHash();
    if (ZUM_GetClsModeChartType(mode) == 1) {
        ZOA_BarsChartDlg window(this, m_config, 1);
        if (!window.AddChart(space.c_str(), nullptr, date, time, host, space.c_str(), table, description, 0,
                             "Disk Space Usage", 1) ||
            !window.AddChart(files.c_str(), nullptr, date, time, host, files.c_str(), table, description, 1,
                             "Number Of Files", 1))
            return 0;
        window.FillDialog();
        window.exec();
        return 1;
    }
    ZOA_ChartDlg window(this, m_config, 1);
    if (!window.AddChart(space.c_str(), nullptr, date, time, host, space.c_str(), table, description, 0,
                         "Disk Space Usage") ||
        !window.AddChart(files.c_str(), nullptr, date, time, host, files.c_str(), table, description, 1,
                         "Number of Files"))
        return 0;
    window.FillDialog();
    window.exec();
    return 1;
}

// Searches the selected reports for files that match criteria the user enters. The criteria go
// into the command, the worker is given found for the matches, and ShowSearchResults presents
// them. The selection is checked first so that nobody fills in criteria for nothing.
void ZOA_DupReportsDlg::SearchFiles() {
    norv::SearchWindows windows;
    windows.parent = this;
    windows.mainWindow = dynamic_cast<ZUM_MainWindow*>(m_window);
    windows.config = m_config;
    windows.user = m_userConfig;
    windows.params = m_params;
    windows.customRules = m_userConfig ? m_userConfig->GetCustomRules() : nullptr;
    ZOA_SearchReport found(m_config, m_userConfig, m_params);
    ZOA_SearchCommand command(m_userConfig);
    uint32_t id = 0;
    if (!CurrentSelectedId(&id, "Select one or more duplicate files reports.")) return;
    command.SetName("Search Duplicate Files Results");
    if (!norv::AskSearchCriteria(windows, &command)) return;
    OwnedHeaders reports;
    if (!CollectReports(&reports.list, false, "SearchFiles")) return;
    ZOA_DupReportWorker worker(m_config, m_userConfig, m_params, m_manager);
    worker.SetStatusString("%s", "Processing Duplicate Files Reports ...");
    if (!worker.SearchFiles(&reports.list, &command, &found)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportsDlg::SearchFiles: Cannot start operation");
        return;
    }
    if (!RunWorker(&worker, "SearchFiles", "Cannot perform search operation")) return;
    // An empty outcome is said rather than left as a window that never opens.
    if (!norv::ShowSearchResults(windows, &found)) norv::ShowInfo(this, "No search results to display.");
}

void ZOA_DupReportsDlg::ExportReports(QAction* action) {
    if (action) ExportReports(action->data().toUInt());
}

// Exports the selected reports in one format. The user picks only a folder; the file names inside
// it are left to the worker.
int ZOA_DupReportsDlg::ExportReports(uint32_t format) {
    uint32_t id = 0;
    if (!CurrentSelectedId(&id, "Select one or more reports to export.")) return 0;
    char start[ZOA_MAX_PATH];
    StartDirectory(start, sizeof start);
    const QString dir = QFileDialog::getExistingDirectory(
        this, "Select a Directory To Export Reports To", QString::fromUtf8(start), QFileDialog::ShowDirsOnly);
    if (dir.isEmpty()) return 0;
    char directory[ZOA_MAX_PATH];
    if (!ZOA_NormalizePath(dir.toUtf8().constData(), directory, sizeof directory, ZOA_NORMALIZE_ABSOLUTE))
        return 0;
    OwnedHeaders reports;
    if (!CollectReports(&reports.list, false, "ExportReports")) return 0;
    ZOA_DupReportWorker worker(m_config, m_userConfig, m_params, m_manager);
    worker.SetStatusString("%s", "Exporting File Search Reports ...");
    if (!worker.ExportReports(&reports.list, format, directory)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportsDlg::ExportReports: Cannot start export operation");
        return 0;
    }
    return RunWorker(&worker, "ExportReports", "Cannot export reports");
}

void ZOA_DupReportsDlg::ImportReports() {
    char start[ZOA_MAX_PATH];
    StartDirectory(start, sizeof start);
    const QStringList files = QFileDialog::getOpenFileNames(this, "Import Reports", QString::fromUtf8(start),
                                                            "Report Files (*.kvr)");
    if (files.isEmpty()) return;
    ZOA_List<uint32_t> list;
    // Each path is normalised on its own, and one that fails is left out while the rest go on. The
    // item key is the index in the chosen files, so a skipped file leaves a gap: if the second of
    // three fails, the keys are 0 and 2.
    for (int i = 0; i < files.size(); ++i) {
        char path[ZOA_MAX_PATH];
        if (ZOA_NormalizePath(files[i].toUtf8().constData(), path, sizeof path, ZOA_NORMALIZE_ABSOLUTE))
            list.AddItemToTail(static_cast<uint32_t>(i), path);
    }
    ZOA_DupReportWorker worker(m_config, m_userConfig, m_params, m_manager);
    worker.SetStatusString("%s", "Importing File Search Reports ...");
    if (!worker.ImportReports(&list)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportsDlg::ImportReports: Cannot start import operation");
        return;
    }
    // The result is not tested because the list is refreshed in any case: a cancelled or failed
    // run may already have added some reports.
    RunWorker(&worker, "ImportReports", "Cannot import reports");
    RefreshView();
}

// The headers are collected before the question is asked, so the number shown to the user is the
// number of reports that will be handed to the worker.
void ZOA_DupReportsDlg::DeleteReports() {
    uint32_t id = 0;
    if (!CurrentSelectedId(&id, "Select one or more reports to delete.")) return;
    OwnedHeaders reports;
    if (!CollectReports(&reports.list, false, "DeleteReports")) return;
    const uint32_t count = reports.list.Count();
    const QString question = QString("Are you sure you want to delete %1 selected report%2?")
                                 .arg(count)
                                 .arg(count == 1 ? "" : "s");
    if (norv::ShowMessage(this, norv::MessageKind::Warning, "Warning", question, 0x00004000 | 0x00010000) !=
        0x00004000)
        return;
    // A separate window of a deleted report goes with it.
    for (ZOA_ListItem<ZOA_DupReportInfo*>& item : reports.list) {
        if (QDialog* window = GetDetachedWindow(item.GetData()->GetReportId())) {
            // The entry leaves m_windows before the window is deleted, so the list holds no
            // pointer to a dead window. A detached window owns its loaded report and takes it
            // along; the header used here is a separate copy.
            m_windows.DeleteItem(item.GetData()->GetReportId());
            delete window;
        }
    }
    ZOA_DupReportWorker worker(m_config, m_userConfig, m_params, m_manager);
    worker.SetStatusString("%s", "Deleting File Search Reports ...");
    if (!worker.DeleteReports(&reports.list)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportsDlg::DeleteReports: Cannot start delete operation");
        return;
    }
    RunWorker(&worker, "DeleteReports", "Cannot delete reports");
    RefreshView();
}
