/*
 * AskReportSave fills a ReportSaveChoice and sets the title on the report itself, so it has to run
 * before the report is written for that title to be used. SaveReportFile takes the choice, while
 * SaveReportToDatabase needs just the window and its ODBC settings. Both set up a ZOA_DupReporter,
 * start it and pass it to RunUnderProgress, then turn the ProgressEnd into 1 or 0. They log the
 * Failed end; a cancel has already been shown to the user by then.
 */
#include "dialogs/shared/ReportSaving.h"

#include "classifier/ZOA_DupClassifier.h"
#include "dialogs/shared/ZOA_DupSaveReportDlg.h"
#include "exporters/ZOA_DupReporter.h"
#include "model/ZOA_DupConfigUser.h"
#include "model/ZOA_DupReport.h"
#include "zoa/core/ZOA_ProgressObj.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/files/ZOA_PathUtil.h"
#include "zum/sql/ZOA_SqlManager.h"
#include "zumgui/progress/ZOA_ProgressDlgEx.h"
#include "zumgui/text/GuiMessage.h"

#include <cstring>
#include <string>
#include <sys/stat.h>

namespace norv {

namespace {

// Compares the extension without its dot and without regard to ASCII case: "a.zip" and "a.Zip"
// both match, a name with no extension does not.
bool SavedFileIsZipName(const char* file) {
    const char* ext = ZOA_GetExtension(file);
    if (!ext) return false;
    std::string upper = ext;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return upper == "ZIP";
}

} // namespace

// `stop` comes from the caller, which knows the concrete process type. When the dialog does not
// start, `status` is left unwritten, so a caller that passes it should initialise it.
ProgressEnd RunUnderProgress(QWidget* parent, ZOA_ProgressObj* process, const std::function<void()>& stop,
                             int percent, int cancel, uint32_t* status) {
    ZOA_ProgressDlgEx progress(parent, process, percent, cancel);
    if (!progress.StartProcess()) {
        stop();
        return ProgressEnd::NotStarted;
    }
    progress.exec();
    const uint32_t end = process->GetProcessStatus();
    // Stored before any stop, so a cancelled run hands back the running status.
    if (status) *status = end;
    if (end == ZOA_STATUS_RUNNING) {
        stop();
        ShowInfo(parent, "Operation Canceled");
        return ProgressEnd::Canceled;
    }
    return end == ZOA_STATUS_COMPLETED ? ProgressEnd::Completed : ProgressEnd::Failed;
}

int AskReportSave(const ReportSaveWindow& window, bool needFile, ReportSaveChoice* choice) {
    ZOA_DupSaveReportDlg dialog(window.parent, window.config, window.user, 1);
    if (!dialog.InitDialog(window.report)) return 0;
    if (dialog.exec() != QDialog::Accepted) return 0;
    if (!dialog.GetData(&choice->format, &choice->mode, choice->file, sizeof choice->file) && needFile)
        return 0;
    // The options are read after GetData, which first copies an open advanced area into them.
    window.report->SetReportTitle(dialog.options.title[0] ? dialog.options.title
                                                          : "Duplicate Files Search Report");
    int compress = dialog.options.compress;
    if (choice->format == ZOA_REPORT_FORMAT_NATIVE || choice->format == ZOA_REPORT_FORMAT_SQL) compress = 0;
    // The 5 is ".zip" plus its terminator. In the 4096-byte buffer a name of 4090 bytes still gets
    // the suffix (4095 < 4096), one of 4091 keeps its name. "/a/report.html" becomes
    // "/a/report.html.zip".
    if (compress && !SavedFileIsZipName(choice->file) && std::strlen(choice->file) + 5 < sizeof choice->file)
        std::strcat(choice->file, ".zip");
    choice->compress = compress;
    choice->maxSets = dialog.options.maxSets;
    return 1;
}

int SaveReportFile(const ReportSaveWindow& window, const ReportSaveChoice& choice, const ReportSaveView& view,
                   const char* logPrefix) {
    // The save dialog asks only when its file chooser was used, and compression may change the name.
    struct stat st {};
    // A stat that fails for whatever reason counts as no existing file, and no question is asked.
    // Answering no returns before the reporter is created.
    if (::stat(choice.file, &st) == 0 &&
        !AskYesNo(window.parent, QString("The file \"%1\" already exists.\nDo you want to replace it?")
                                     .arg(QString::fromUtf8(choice.file))))
        return 0;
    ZOA_DupReporter reporter(window.config, window.user, window.params);
    reporter.SetCompress(choice.compress);
    reporter.SetMaxSet(uint32_t(choice.maxSets));
    reporter.SetFilterActive(view.filterActive);
    reporter.SetFilteredSets(view.filteredSets);
    reporter.SetMaxFilteredSpace(view.maxFilteredSpace);
    // Without categories the three setters are skipped and the reporter keeps its own defaults.
    if (view.classifier && view.classifier->GetCatCount() > 0) {
        reporter.SetCategories(view.classifier->GetCatHash());
        reporter.SetCatSpace(view.classifier->GetTotalSpace());
        reporter.SetCatMode(view.catMode);
    }
    if (!reporter.StartExport(window.report, uint32_t(choice.format), uint32_t(choice.mode), choice.file))
        return 0;
    // The lambda holds the local reporter by reference, which is valid because RunUnderProgress
    // returns before the reporter is destroyed.
    switch (RunUnderProgress(
        window.parent, &reporter, [&] { reporter.StopAll(); }, 0, 1)) {
    case ProgressEnd::Completed:
        return 1;
    case ProgressEnd::Failed:
        ZOA_REPORT(ZOA_LEVEL_ERROR, "%s: Cannot save report file - %s", logPrefix, choice.file);
        return 0;
    // Canceled and NotStarted both give 0 without a log line.
    default:
        return 0;
    }
}

int SaveReportToDatabase(const ReportSaveWindow& window,
                         const std::function<QString(const char*)>& connectError, const char* logPrefix) {
    ZOA_DupConfigUser* user = window.user;
    ZOA_SqlManager sql(window.config, user, window.params);
    if (!user || !user->GetEnableOdbc()) {
        ShowInfo(window.parent, "In order to enable database export, open the 'Options' dialog\n"
                                "and specify a valid ODBC data source, user name and password.");
        return 0;
    }
    // Zeroed so that connectError gets a terminated string even if nothing is written to it.
    char error[4096] = {};
    if (!sql.Connect(user->GetOdbcDataSource(), user->GetOdbcUser(), user->GetOdbcPassword(), error,
                     sizeof error)) {
        ShowError(window.parent, connectError(error));
        return 0;
    }
    ZOA_DupReport* report = window.report;
    uint32_t id = ZOA_NO_ID;
    // The lookup is given the report type, date, time and host name, not the contents, so these
    // are what identify a stored report here.
    if (sql.IsReportExists(ZOA_DUP_REPORT_TYPE, report->GetDate(), report->GetTime(), report->GetHostName(),
                           &id)) {
        ShowInfo(window.parent, "This report is already in the database.");
        return 0;
    }
    // The reporter writes every value as a bound parameter, the whole report in one transaction.
    ZOA_DupReporter reporter(window.config, user, window.params);
    // The reporter works through `sql`. Being declared later it is destroyed first, so it does not
    // outlive the connection object.
    if (!reporter.StartProcess(&sql, report, ZOA_NO_ID, ZOA_REPORT_DB_SAVE)) return 0;
    switch (RunUnderProgress(
        window.parent, &reporter, [&] { reporter.StopAll(); }, 0, 1)) {
    case ProgressEnd::Completed:
        return 1;
    case ProgressEnd::Failed:
        ZOA_REPORT(ZOA_LEVEL_ERROR, "%s: Cannot save database report", logPrefix);
        return 0;
    default:
        return 0;
    }
}

} // namespace norv
