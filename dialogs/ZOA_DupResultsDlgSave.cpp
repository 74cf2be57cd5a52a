// The results window's report saving: the save-report dialog, then the reporter on its thread
// under a progress dialog. The exporters write through a temporary file renamed into place; an
// existing file is replaced only after the user agreed.
#include "dialogs/ZOA_DupResultsDlg.h"
#include "dialogs/ZOA_DupSaveReportDlg.h"
#include "exporters/ZOA_DupReporter.h"
#include "model/ZOA_DupConfigUser.h"
#include "model/ZOA_DupReport.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/files/ZOA_PathUtil.h"
#include "zum/sql/ZOA_SqlManager.h"
#include "zumgui/GuiMessage.h"
#include "zumgui/ZOA_ProgressDlgEx.h"

#include <QToolButton>

#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {

// Ignores case by raising ASCII letters only, so "Zip" and "zip" both match whatever the locale. A
// name without an extension is not a zip name.
bool IsZipName(const char* file) {
    const char* ext = ZOA_GetExtension(file);
    if (!ext) return false;
    std::string upper = ext;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return upper == "ZIP";
}

} // namespace

// Collects the user's choices and passes them to the file or the database path. Nothing is
// exported when the report has no sets or the dialog is cancelled.
void ZOA_DupResultsDlg::SaveReport() {
    if (m_report->GetDupSetCount() == 0) {
        norv::ShowInfo(
            this, "No data to save a report.\nSearch duplicates in one or more directories and try again.");
        return;
    }
    ZOA_DupSaveReportDlg dialog(this, m_config, m_user, 1);
    if (!dialog.InitDialog(m_report)) return;
    if (dialog.exec() != QDialog::Accepted) return;
    unsigned long format = 0, mode = 0;
    char file[4096] = {};
    dialog.GetData(&format, &mode, file, sizeof file);
    // The title is stored in the report itself, so it stays there even if the export is later
    // declined or cancelled.
    m_report->SetReportTitle(dialog.options.title[0] ? dialog.options.title
                                                     : "Duplicate Files Search Report");
    int compress = dialog.options.compress;
    // Native and database reports are never compressed, whatever the dialog's option says.
    if (format == ZOA_REPORT_FORMAT_NATIVE || format == ZOA_REPORT_FORMAT_SQL) compress = 0;
    // The 5 covers ".zip" and the terminating zero. "a.html" becomes "a.html.zip", while a name
    // longer than 4090 characters keeps its form so that the buffer cannot overflow.
    if (compress && !IsZipName(file) && std::strlen(file) + 5 < sizeof file) std::strcat(file, ".zip");
    if (format == ZOA_REPORT_FORMAT_SQL) {
        DoSaveToDatabase();
        return;
    }
    DoSaveReport(file, format, mode, dialog.options.maxSets, compress);
}

// Returns 1 only when the export completed; a declined replacement, a failed start, a cancel and
// an export error all give 0.
int ZOA_DupResultsDlg::DoSaveReport(const char* file, unsigned long format, unsigned long mode,
                                    unsigned long maxSets, int compress) {
    struct stat st {};
    // The name already carries any added ".zip" here, so the question is about the file that will
    // really be replaced.
    if (::stat(file, &st) == 0 &&
        !norv::AskYesNo(this, QString("The file \"%1\" already exists.\nDo you want to replace it?")
                                  .arg(QString::fromUtf8(file))))
        return 0;
    ZOA_DupReporter reporter(m_config, m_user, m_params);
    reporter.SetCompress(compress);
    reporter.SetMaxSet(uint32_t(maxSets));
    reporter.SetFilterActive(m_filterActive);
    reporter.SetFilteredSets(m_display.GetFilteredSets());
    reporter.SetMaxFilteredSpace(m_display.GetMaxFilteredSpace());
    // Category data is passed on only if a classification has produced categories; otherwise the
    // reporter's category settings are left alone.
    if (m_classifier.GetCatCount() > 0) {
        reporter.SetCategories(m_classifier.GetCatHash());
        reporter.SetCatSpace(m_classifier.GetTotalSpace());
        reporter.SetCatMode(m_classifier.GetClsMode());
    }
    if (!reporter.StartExport(m_report, uint32_t(format), uint32_t(mode), file)) return 0;
    // Declared after the reporter it works with, so the dialog is destroyed first.
    ZOA_ProgressDlgEx progress(this, &reporter, 0, 1);
    if (!progress.StartProcess()) {
        reporter.StopAll();
        return 0;
    }
    progress.exec();
    const uint32_t status = reporter.GetProcessStatus();
    // A reporter still running after the dialog has closed means the user left early. It has to be
    // stopped before this function returns, because the reporter is a local object.
    if (status == ZOA_STATUS_RUNNING) {
        reporter.StopAll();
        norv::ShowInfo(this, "Operation Canceled");
        return 0;
    }
    if (status == ZOA_STATUS_COMPLETED) return 1;
    ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupResultsDlg::DoSaveReport: Cannot save report file - %s", file);
    return 0;
}

// Exports the report through ODBC and returns 1 only on completion. The setting, the connection
// and the duplicate check must all pass before the reporter is started.
int ZOA_DupResultsDlg::DoSaveToDatabase() {
    ZOA_SqlManager sql(m_config, m_user, m_params);
    if (!m_user || !m_user->GetEnableOdbc()) {
        norv::ShowInfo(this, "In order to enable database export, open the 'Options' dialog\n"
                             "and specify a valid ODBC data source, user name and password.");
        return 0;
    }
    char error[4096] = {};
    if (!sql.Connect(m_user->GetOdbcDataSource(), m_user->GetOdbcUser(), m_user->GetOdbcPassword(), error,
                     sizeof error)) {
        norv::ShowError(this, QString("Unable to connect to the specified ODBC data source:\n\n") +
                                  QString::fromUtf8(error));
        return 0;
    }
    uint32_t id = ZOA_NO_ID;
    // A report counts as already saved when its type, date, time and host name match, so saving
    // the same one twice stops here. The id that comes back is not needed.
    if (sql.IsReportExists(ZOA_DUP_REPORT_TYPE, m_report->GetDate(), m_report->GetTime(),
                           m_report->GetHostName(), &id)) {
        norv::ShowInfo(this, "This report is already in the database.");
        return 0;
    }
    // The reporter writes every value as a bound parameter, the whole report in one transaction.
    ZOA_DupReporter reporter(m_config, m_user, m_params);
    if (!reporter.StartProcess(&sql, m_report, ZOA_NO_ID, ZOA_REPORT_DB_SAVE)) return 0;
    ZOA_ProgressDlgEx progress(this, &reporter, 0, 1);
    if (!progress.StartProcess()) {
        reporter.StopAll();
        return 0;
    }
    progress.exec();
    const uint32_t status = reporter.GetProcessStatus();
    // Stopping here also matters for the connection, which is a local object the reporter uses.
    if (status == ZOA_STATUS_RUNNING) {
        reporter.StopAll();
        norv::ShowInfo(this, "Operation Canceled");
        return 0;
    }
    if (status == ZOA_STATUS_COMPLETED) return 1;
    ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupResultsDlg::DoSaveToDatabase: Cannot save database report");
    return 0;
}
