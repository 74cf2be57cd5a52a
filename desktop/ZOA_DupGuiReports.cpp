// The main window's reports: saving the current report to a file or into the report database,
// and replacing it in place by a native report file or a report from the database.
//
// Safety: every file goes through the exporters' temporary file and is renamed into place; a file
// already at the target is replaced only after the user agreed; the database is read and written
// by the reporter with bound values only, a save in one transaction.
#include "desktop/ZOA_DupGui.h"
#include "desktop/ZOA_DupMainView.h"
#include "dialogs/shared/ReportSaving.h"
#include "dialogs/sidebar/ZOA_DupSideBar.h"
#include "exporters/ZOA_DupReporter.h"
#include "reports/ZOA_DupReportWorker.h"
#include "reports/ZOA_DupReporterSql.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/files/ZOA_PathUtil.h"
#include "zoa/files/ZOA_SysDir.h"
#include "zum/sql/ZOA_SqlManager.h"
#include "zumgui/progress/ZOA_ProgressDlg.h"
#include "zumgui/reports/ZOA_SqlReportsDlg.h"
#include "zumgui/text/GuiMessage.h"

#include <QComboBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QToolButton>

#include <cinttypes>
#include <string>

namespace {

// Report files with at least this many duplicate files load on a worker under a progress dialog.
constexpr uint32_t kWorkerLoadFiles = 100000;
// Database reports with more stored files than this load under a progress dialog.
constexpr uint32_t kDialogLoadFiles = 50000;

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
    norv::ReportSaveChoice choice;
    if (!norv::AskReportSave({this, GetConfig(), &m_userConfig, GetParams(), m_report}, true, &choice))
        return;
    if (choice.format == ZOA_REPORT_FORMAT_SQL)
        DoExportDatabase();
    else
        DoExportFile(choice.file, uint32_t(choice.format), uint32_t(choice.mode), uint32_t(choice.maxSets),
                     choice.compress);
}

int ZOA_DupGui::DoExportFile(const char* file, uint32_t format, uint32_t mode, uint32_t maxSets,
                             int compress) {
    const norv::ReportSaveChoice choice = norv::ReportSaveChoice::Of(file, format, mode, maxSets, compress);
    norv::ReportSaveView view;
    view.filterActive = m_filtersActive;
    view.filteredSets = m_display.GetFilteredSets();
    view.maxFilteredSpace = m_display.GetMaxFilteredSpace();
    view.classifier = &m_classifier;
    view.catMode = m_clsModeCombo->currentData().toUInt();
    return norv::SaveReportFile({this, GetConfig(), &m_userConfig, GetParams(), m_report}, choice, view,
                                "ZOA_DupGui::DoExportFile");
}

int ZOA_DupGui::DoExportDatabase() {
    return norv::SaveReportToDatabase(
        {this, GetConfig(), &m_userConfig, GetParams(), m_report},
        [](const char* error) {
            QString text = "Unable to connect to the specified ODBC data source.";
            if (error[0]) text += "\n" + QString::fromUtf8(error);
            return text;
        },
        "ZOA_DupGui::DoExportDatabase");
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
    const norv::ProgressEnd end = norv::RunUnderProgress(
        this, &worker, [&] { worker.StopAll(); }, 1, 1);
    if (end == norv::ProgressEnd::Completed) return 1;
    if (end == norv::ProgressEnd::Failed)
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
