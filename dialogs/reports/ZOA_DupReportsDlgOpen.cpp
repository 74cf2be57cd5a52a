// Where the report database window shows a loaded report: the results window.
#include "dialogs/reports/ZOA_DupReportsDlg.h"
#include "dialogs/results/ZOA_DupResultsDlg.h"
#include "model/ZOA_DupConfigUser.h"
#include "zumgui/window/ZUM_MainWindow.h"

// Builds a results window for an already loaded report and returns it only once UpdateDialog has
// succeeded. Ownership of the report can pass to the window only after that, so a null return
// leaves the report with the caller.
QDialog* ZOA_DupReportsDlg::CreateResultsWindow(ZOA_DupReport* report, int ownsReport) {
    if (!report) return nullptr;
    auto* window =
        new ZOA_DupResultsDlg(this, dynamic_cast<ZUM_MainWindow*>(m_window), m_config, m_userConfig, m_params,
                              m_userConfig ? m_userConfig->GetCustomRules() : nullptr, report);
    if (!window->UpdateDialog()) {
        delete window;
        return nullptr;
    }
    if (ownsReport) window->SetOwnsReport(1);
    return window;
}
