// Where the report database window shows a loaded report.
#include "dialogs/ReportPreviewWindow.h"
#include "dialogs/ZOA_DupReportsDlg.h"

QDialog* ZOA_DupReportsDlg::CreateResultsWindow(ZOA_DupReport* report, int ownsReport) {
    if (!report) return nullptr;
    return new norv::ReportPreviewWindow(this, report, ownsReport != 0);
}
