// The main window's reports: saving the current report to a file or into the report database,
// and replacing it in place by a native report file or a report from the database.
//
// Safety: every file goes through the exporters' temporary file and is renamed into place; a file
// already at the target is replaced only after the user agreed; the database is read and written
// by the reporter with bound values only, a save in one transaction.
#include "desktop/ZOA_DupGui.h"
#include "desktop/ZOA_DupMainView.h"
#include "dialogs/ZOA_DupSaveReportDlg.h"
#include "dialogs/ZOA_DupSideBar.h"
#include "exporters/ZOA_DupReporter.h"
#include "reports/ZOA_DupReportWorker.h"
#include "reports/ZOA_DupReporterSql.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/files/ZOA_PathUtil.h"
#include "zoa/files/ZOA_SysDir.h"
#include "zum/sql/ZOA_SqlManager.h"
#include "zumgui/GuiMessage.h"
#include "zumgui/ZOA_ProgressDlg.h"
#include "zumgui/ZOA_ProgressDlgEx.h"
#include "zumgui/ZOA_SqlReportsDlg.h"

#include <QComboBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QToolButton>

#include <cinttypes>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {

// Report files with at least this many duplicate files load on a worker under a progress dialog.
constexpr uint32_t kWorkerLoadFiles = 100000;
// Database reports with more stored files than this load under a progress dialog.
constexpr uint32_t kDialogLoadFiles = 50000;

bool ReportFileIsZipName(const char* file) {
    const char* ext = ZOA_GetExtension(file);
    if (!ext) return false;
    std::string upper = ext;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return upper == "ZIP";
}

QString ReportsStartDirectory() {
    char dir[4096] = {};
    if (!ZOA_GetUserDir(dir, sizeof dir)) ZOA_GetSystemDisk(dir, sizeof dir);
    return QString::fromUtf8(dir);
}

} // namespace

// ---- Saving ----

void ZOA_DupGui::SaveReport() {
    if (!StopSearchIfRunning()) return;
    if (m_report->GetDupSetCount() == 0) {
        norv::ShowInfo(this, "No data to save a report.\nSearch duplicate files and try again.");
        return;
    }
    ZOA_DupSaveReportDlg dialog(this, GetConfig(), &m_userConfig, 1);
    if (!dialog.InitDialog(m_report)) return;
    if (dialog.exec() != QDialog::Accepted) return;
    unsigned long format = 0, mode = 0;
    char file[4096] = {};
    if (!dialog.GetData(&format, &mode, file, sizeof file)) return;
    m_report->SetReportTitle(dialog.options.title[0] ? dialog.options.title
                                                     : "Duplicate Files Search Report");
    int compress = dialog.options.compress;
    if (format == ZOA_REPORT_FORMAT_NATIVE || format == ZOA_REPORT_FORMAT_SQL) compress = 0;
    if (compress && !ReportFileIsZipName(file) && std::strlen(file) + 5 < sizeof file)
        std::strcat(file, ".zip");
    if (format == ZOA_REPORT_FORMAT_SQL)
        DoExportDatabase();
    else
        DoExportFile(file, uint32_t(format), uint32_t(mode), uint32_t(dialog.options.maxSets), compress);
}

int ZOA_DupGui::DoExportFile(const char* file, uint32_t format, uint32_t mode, uint32_t maxSets,
                             int compress) {
    // The save dialog asks only when its file chooser was used, and compression may change the name.
    struct stat st {};
    if (::stat(file, &st) == 0 &&
        !norv::AskYesNo(this, QString("The file \"%1\" already exists.\nDo you want to replace it?")
                                  .arg(QString::fromUtf8(file))))
        return 0;
    ZOA_DupReporter reporter(GetConfig(), &m_userConfig, GetParams());
    reporter.SetCompress(compress);
    reporter.SetMaxSet(maxSets);
    reporter.SetFilterActive(m_filtersActive);
    reporter.SetFilteredSets(m_display.GetFilteredSets());
    reporter.SetMaxFilteredSpace(m_display.GetMaxFilteredSpace());
    if (m_classifier.GetCatCount() > 0) {
        reporter.SetCategories(m_classifier.GetCatHash());
        reporter.SetCatSpace(m_classifier.GetTotalSpace());
        reporter.SetCatMode(m_clsModeCombo->currentData().toUInt());
    }
    if (!reporter.StartExport(m_report, format, mode, file)) return 0;
    ZOA_ProgressDlgEx progress(this, &reporter, 0, 1);
    if (!progress.StartProcess()) {
        reporter.StopAll();
        return 0;
    }
    progress.exec();
    const uint32_t status = reporter.GetProcessStatus();
    if (status == ZOA_STATUS_RUNNING) {
        reporter.StopAll();
        norv::ShowInfo(this, "Operation Canceled");
        return 0;
    }
    if (status == ZOA_STATUS_COMPLETED) return 1;
    ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupGui::DoExportFile: Cannot save report file - %s", file);
    return 0;
}

int ZOA_DupGui::DoExportDatabase() {
    ZOA_SqlManager sql(GetConfig(), &m_userConfig, GetParams());
    if (!m_userConfig.GetEnableOdbc()) {
        norv::ShowInfo(this, "In order to enable database export, open the 'Options' dialog\n"
                             "and specify a valid ODBC data source, user name and password.");
        return 0;
    }
    char error[4096] = {};
    if (!sql.Connect(m_userConfig.GetOdbcDataSource(), m_userConfig.GetOdbcUser(),
                     m_userConfig.GetOdbcPassword(), error, sizeof error)) {
        QString text = "Unable to connect to the specified ODBC data source.";
        if (error[0]) text += "\n" + QString::fromUtf8(error);
        norv::ShowError(this, text);
        return 0;
    }
    uint32_t id = ZOA_NO_ID;
    if (sql.IsReportExists(ZOA_DUP_REPORT_TYPE, m_report->GetDate(), m_report->GetTime(),
                           m_report->GetHostName(), &id)) {
        norv::ShowInfo(this, "This report is already in the database.");
        return 0;
    }
    ZOA_DupReporter reporter(GetConfig(), &m_userConfig, GetParams());
    if (!reporter.StartProcess(&sql, m_report, ZOA_NO_ID, ZOA_REPORT_DB_SAVE)) return 0;
    ZOA_ProgressDlgEx progress(this, &reporter, 0, 1);
    if (!progress.StartProcess()) {
        reporter.StopAll();
        return 0;
    }
    progress.exec();
    const uint32_t status = reporter.GetProcessStatus();
    if (status == ZOA_STATUS_RUNNING) {
        reporter.StopAll();
        norv::ShowInfo(this, "Operation Canceled");
        return 0;
    }
    if (status == ZOA_STATUS_COMPLETED) return 1;
    ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupGui::DoExportDatabase: Cannot save database report");
    return 0;
}

// ---- Replacing the current report ----

int ZOA_DupGui::AskToLoseCurrentList() {
    if (m_report->GetDupFiles() == 0 || m_report->IsSaved() || m_report->IsLoaded()) return 1;
    return norv::ShowMessage(this, norv::MessageKind::Warning, "Warning",
                             "The current list of duplicate files will be lost.\n"
                             "Are you sure you want to continue?",
                             QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

void ZOA_DupGui::ClearCurrentReport() {
    if (m_filtersActive) ClsClearFilters();
    // Nothing may read the sets the engine is about to free: the feeder, the classifier and the
    // rows go first.
    StopDisplay();
    m_runtimeDisplay.Clear();
    m_runtimeFilters.Clear();
    m_setTree->clear();
    m_setsAdded = 0;
    ResetCls();
    m_engine.ClearAll();
    m_engine.ResetAll();
    if (m_sideBar) m_sideBar->ClearStatus();
    m_processErrors->hide();
    m_showActionLog = 0;
    UpdateTotals();
}

void ZOA_DupGui::ShowLoadedReport() {
    if (m_sideBar) m_sideBar->UpdateStatus(m_report->GetResults());
    RestartDisplay();
    ClassifyDupSets();
    UpdateTotals();
}

void ZOA_DupGui::LoadResults() {
    if (!StopSearchIfRunning()) return;
    const QString start = ReportsStartDirectory();
    if (!AskToLoseCurrentList()) return;
    const QString chosen = QFileDialog::getOpenFileName(this, "Load Results", start, "(*.kvr)");
    if (chosen.isEmpty()) return;
    char path[4096] = {};
    ZOA_NormalizePath(chosen.toUtf8().constData(), path, sizeof path, 1);
    ClearCurrentReport();
    if (!path[0] || !LoadReport(path, m_report)) {
        // A load that failed half-way leaves nothing behind either.
        m_engine.ClearAll();
        UpdateTotals();
        return;
    }
    ShowLoadedReport();
}

int ZOA_DupGui::LoadReport(const char* path, ZOA_DupReport* report) {
    uint32_t error = 0;
    {
        ZOA_DupReport header(GetConfig(), &m_userConfig, GetParams());
        if (!header.Load(path, nullptr, 0, &error)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_DupGui::LoadReport: cannot load report file (ERR:%" PRIu32 ") - %s", error, path);
            return 0;
        }
        if (header.GetDupFiles() < kWorkerLoadFiles) {
            if (report->Load(path, nullptr, 1, &error)) return 1;
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_DupGui::LoadReport: cannot load report file (ERR:%" PRIu32 ") - %s", error, path);
            return 0;
        }
    }
    ZOA_DupReportWorker worker(GetConfig(), &m_userConfig, GetParams(), &m_reportManager);
    worker.SetStatusString("Loading Duplicate Files Report ...");
    if (!worker.LoadReportFile(path, report)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupGui::LoadReport: Cannot start load operation");
        return 0;
    }
    ZOA_ProgressDlgEx progress(this, &worker, 1, 1);
    if (!progress.StartProcess()) {
        worker.StopAll();
        return 0;
    }
    progress.exec();
    const uint32_t status = worker.GetProcessStatus();
    if (status == ZOA_STATUS_RUNNING) {
        worker.StopAll();
        norv::ShowInfo(this, "Operation Canceled");
        return 0;
    }
    if (status == ZOA_STATUS_COMPLETED) return 1;
    ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupGui::LoadReport: Cannot load report file (ERR:%" PRIu32 ") - %s",
               worker.GetStatusCode(), path);
    return 0;
}

void ZOA_DupGui::OpenReportDatabase() {
    if (!m_userConfig.GetEnableOdbc()) {
        norv::ShowInfo(this, "In order to enable the reports database, open the 'Options' dialog\n"
                             "and specify a valid ODBC data source, user name and password.");
        return;
    }
    if (!StopSearchIfRunning()) return;
    ZOA_SqlManager sql(GetConfig(), &m_userConfig, GetParams());
    char error[4096] = {};
    if (!sql.Connect(m_userConfig.GetOdbcDataSource(), m_userConfig.GetOdbcUser(),
                     m_userConfig.GetOdbcPassword(), error, sizeof error)) {
        QString text = "Unable to connect to the specified ODBC data source.";
        if (error[0]) text += "\n" + QString::fromUtf8(error);
        norv::ShowError(this, text);
        return;
    }
    ZOA_DupReporterSql sqlReporter(GetConfig(), &m_userConfig, GetParams(), &sql);
    ZOA_SqlReportInfo chosen;
    {
        ZOA_SqlReportsDlg reports(this, GetConfig(), &m_userConfig, GetParams(), &sql, &sqlReporter,
                                  ZOA_DUP_REPORT_TYPE);
        if (!reports.FillDialog()) return;
        if (reports.exec() != QDialog::Accepted || reports.resultFlag != 0 || !reports.GetChosenReport())
            return;
        chosen = *reports.GetChosenReport();
    }
    if (chosen.GetReportType() != ZOA_DUP_REPORT_TYPE) {
        norv::ShowError(this, "Unsupported report type.");
        return;
    }
    if (!AskToLoseCurrentList()) return;
    ClearCurrentReport();
    ZOA_DupReporter reporter(GetConfig(), &m_userConfig, GetParams());
    if (!reporter.StartProcess(&sql, m_report, chosen.GetReportId(), ZOA_REPORT_DB_LOAD)) return;
    if (chosen.GetTotalFiles() <= kDialogLoadFiles) {
        // A small report: the window waits for it without a dialog.
        reporter.WaitForExport();
    } else {
        ZOA_ProgressDlg progress(this, &reporter, 1, 1);
        if (progress.StartProcess()) progress.exec();
    }
    const uint32_t status = reporter.GetProcessStatus();
    if (status == ZOA_STATUS_COMPLETED) {
        ShowLoadedReport();
        return;
    }
    // Cancelled or failed: the half-loaded report goes, the window stays empty.
    reporter.StopAll();
    m_engine.ClearAll();
    UpdateTotals();
    if (status == ZOA_STATUS_RUNNING)
        norv::ShowInfo(this, "Operation Canceled");
    else
        ZOA_REPORT(ZOA_LEVEL_ERROR,
                   "ZOA_DupGui::OpenReportDatabase: Cannot load database report %" PRIu32 " - %s",
                   chosen.GetReportId(), reporter.GetFailureText().c_str());
}
