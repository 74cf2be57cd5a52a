// What the side bar needs of the main window, and the report database window it opens.
#include "desktop/ZOA_DupGui.h"
#include "dialogs/reports/ZOA_DupReportsDlg.h"
#include "dialogs/sidebar/ZOA_DupSideBar.h"

ZUM_ProcManager* ZOA_DupGui::HostProcess() {
    return &m_engine;
}

QWidget* ZOA_DupGui::GetSideBarPlace() const {
    return m_sideBar;
}

void ZOA_DupGui::ViewReports() {
    ZOA_DupReportsDlg reports(this, GetConfig(), &m_userConfig, GetParams(), &m_reportManager);
    reports.RefreshView();
    reports.exec();
}
