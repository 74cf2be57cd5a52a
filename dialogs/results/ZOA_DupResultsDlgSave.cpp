// The results window's report saving: the save-report dialog, then the reporter on its thread
// under a progress dialog. The exporters write through a temporary file renamed into place; an
// existing file is replaced only after the user agreed.
#include "dialogs/results/ZOA_DupResultsDlg.h"
#include "dialogs/shared/ReportSaving.h"
#include "exporters/ZOA_DupReporter.h"
#include "model/ZOA_DupReport.h"
#include "zumgui/text/GuiMessage.h"

void ZOA_DupResultsDlg::SaveReport() {
    // An empty report is refused before the save dialog opens, so the user is not asked for a file
    // or format in vain.
    if (m_report->GetDupSetCount() == 0) {
        norv::ShowInfo(
            this, "No data to save a report.\nSearch duplicates in one or more directories and try again.");
        return;
    }
    norv::ReportSaveChoice choice;
    if (!norv::AskReportSave(norv::ReportSaveWindow{this, m_config, m_user, m_params, m_report}, false,
                             &choice))
        return;
    // SQL is the one format that writes no file. It takes the database path, and the file name,
    // mode, set limit and compression in the choice are not used.
    if (choice.format == ZOA_REPORT_FORMAT_SQL) {
        DoSaveToDatabase();
        return;
    }
    DoSaveReport(choice.file, choice.format, choice.mode, choice.maxSets, choice.compress);
}

// Packs plain arguments back into a choice, so a save can also start without the dialog. The view
// adds what the window currently shows: the filter's state and figures, and the category mode. The
// classifier goes by address, not as a copy.
int ZOA_DupResultsDlg::DoSaveReport(const char* file, unsigned long format, unsigned long mode,
                                    unsigned long maxSets, int compress) {
    const norv::ReportSaveChoice choice = norv::ReportSaveChoice::Of(file, format, mode, maxSets, compress);
    norv::ReportSaveView view;
    view.filterActive = m_filterActive;
    view.filteredSets = m_display.GetFilteredSets();
    view.maxFilteredSpace = m_display.GetMaxFilteredSpace();
    view.classifier = &m_classifier;
    view.catMode = m_classifier.GetClsMode();
    return norv::SaveReportFile(norv::ReportSaveWindow{this, m_config, m_user, m_params, m_report}, choice,
                                view, "ZOA_DupResultsDlg::DoSaveReport");
}

int ZOA_DupResultsDlg::DoSaveToDatabase() {
    // The lambda words the message for a failed connection: a fixed first part, then the error
    // text read as UTF-8.
    return norv::SaveReportToDatabase(
        norv::ReportSaveWindow{this, m_config, m_user, m_params, m_report},
        [](const char* error) {
            return QString("Unable to connect to the specified ODBC data source:\n\n") +
                   QString::fromUtf8(error);
        },
        "ZOA_DupResultsDlg::DoSaveToDatabase");
}
