// The main window's file search inside the current results.
#include "desktop/ZOA_DupGui.h"

#include "dialogs/shared/ReportFileSearch.h"
#include "model/ZOA_DupReport.h"
#include "zumgui/text/GuiMessage.h"

// Stops a running search, then gives the current report, the inputs of the search command and the
// custom rules to SearchReportFiles; a null report or one without duplicate files ends in a
// message instead.
void ZOA_DupGui::SearchFiles() {
    if (!StopSearchIfRunning()) return;
    if (!m_report || m_report->GetDupFiles() == 0) {
        norv::ShowInfo(this, "No data to search.");
        return;
    }
    norv::SearchWindows windows;
    windows.parent = this;
    windows.mainWindow = this;
    windows.config = &m_config;
    windows.user = &m_userConfig;
    windows.params = &m_params;
    windows.customRules = m_userConfig.GetCustomRules();
    norv::SearchReportFiles(windows, m_report, m_engine.GetDupCommand()->GetInputs(), "ZOA_DupGui");
}
