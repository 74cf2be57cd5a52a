// The results window's file search inside its report, the report properties and the owner names
// of the report's files.
#include "dialogs/results/ZOA_DupResultsDlg.h"
#include "dialogs/shared/ReportFileSearch.h"
#include "model/ZOA_DupReport.h"
#include "zumgui/reports/ZOA_ReportInfoDlg.h"

namespace {

// Gathers the pointers that the file search and the owner loading both hand to the shared helpers.
// Only pointers are copied, so the bundle owns none of these objects.
norv::SearchWindows SearchWindowsOf(ZOA_DupResultsDlg* window, ZUM_MainWindow* mainWindow, ZUM_Config* config,
                                    ZOA_DupConfigUser* user, ZOA_ConfigObj* params,
                                    ZOA_SearchRuleSet* rules) {
    norv::SearchWindows windows;
    windows.parent = window;
    windows.mainWindow = mainWindow;
    windows.config = config;
    windows.user = user;
    windows.params = params;
    windows.customRules = rules;
    return windows;
}

} // namespace

void ZOA_DupResultsDlg::SearchFiles() {
    norv::SearchReportFiles(SearchWindowsOf(this, m_mainWindow, m_config, m_user, m_params, m_customRules),
                            m_report, m_report->GetInputs(), "ZOA_DupResultsDlg");
}

// The dialog lives on the stack and must be filled before exec(), which does not return until the
// user closes it.
void ZOA_DupResultsDlg::ViewReportInfo() {
    ZOA_ReportInfoDlg dialog(this, "Report Info", 1);
    dialog.FillDialog(m_report->GetResults());
    dialog.exec();
}

// Passes the helper's result on unchanged. It works on the window's own report, the same one
// SearchFiles searches.
int ZOA_DupResultsDlg::LoadUserNames() {
    return norv::LoadReportOwners(
        SearchWindowsOf(this, m_mainWindow, m_config, m_user, m_params, m_customRules), m_report,
        "ZOA_DupResultsDlg");
}
