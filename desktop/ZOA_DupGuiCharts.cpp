// The main window's charts menus and slide show: as in the results window, on the window's
// current report, after stopping a running search when the user agrees.
#include "desktop/ZOA_DupGui.h"

#include "dialogs/shared/ChartFlows.h"
#include "model/ZOA_DupReport.h"
#include "zumgui/text/GuiMessage.h"

#include <QAction>
#include <QMenu>

int ZOA_DupGui::AddChartsAction(QMenu* menu, const char* icon, const char* text, unsigned long mode) {
    QAction* action = menu->addAction(QIcon(icon), QString::fromUtf8(text));
    // The mode travels as the action's data: ChartsMenuTriggered reads it back with toULongLong
    // and narrows it to 32 bits, so a mode has to fit in those.
    action->setData(QVariant::fromValue(static_cast<qulonglong>(mode)));
    return 1;
}

int ZOA_DupGui::InitChartsMenu(QMenu* menu) {
    for (const norv::ChartsMenuRow& row : norv::kChartsMenuRows) {
        AddChartsAction(menu, row.icon, row.text, row.mode);
        if (row.separatorAfter) menu->addSeparator();
    }
    return 1;
}

void ZOA_DupGui::ChartsMenuTriggered(QAction* action) {
    // A zero from StopSearchIfRunning ends the command. The flag is tested as well, so the charts
    // never open on a report that a search is still filling.
    if (!action || !StopSearchIfRunning() || m_searchRunning) return;
    norv::ChartContext context{this,     GetConfig(), &m_userConfig, GetParams(), &m_reportManager,
                               m_report, "ZOA_DupGui"};
    norv::ShowCategoryCharts(context, static_cast<uint32_t>(action->data().toULongLong()), m_filtersActive);
}

void ZOA_DupGui::ViewSlides() {
    if (!StopSearchIfRunning() || m_searchRunning) return;
    // The search is stopped before the files are counted, because a running one could still change
    // the number. A report with sets but no duplicate files also ends here.
    if (!m_report || m_report->GetDupFiles() == 0) {
        norv::ShowInfo(this, "No slides to display.");
        return;
    }
    norv::ChartContext context{this,     GetConfig(), &m_userConfig, GetParams(), &m_reportManager,
                               m_report, "ZOA_DupGui"};
    norv::ShowReportSlides(context, "Processing Duplicate Files Report ...");
}
