// The results window's charts menu and slide show.
#include "dialogs/results/ZOA_DupResultsDlg.h"
#include "dialogs/shared/ChartFlows.h"
#include "model/ZOA_DupReport.h"
#include "zumgui/text/GuiMessage.h"

#include <QAction>
#include <QMenu>

// Fills a menu with chart entries and opens the chart or slide view on the window's report. Each
// entry carries its chart mode as action data, so one trigger handler serves the whole menu.
int ZOA_DupResultsDlg::AddChartsAction(QMenu* menu, const char* icon, const char* text, unsigned long mode) {
    QAction* action = menu->addAction(QIcon(icon), QString::fromUtf8(text));
    action->setData(QVariant::fromValue(static_cast<qulonglong>(mode)));
    return 1;
}

int ZOA_DupResultsDlg::InitChartsMenu(QMenu* menu) {
    for (const norv::ChartsMenuRow& row : norv::kChartsMenuRows) {
        AddChartsAction(menu, row.icon, row.text, row.mode);
        if (row.separatorAfter) menu->addSeparator();
    }
    return 1;
}

// The mode comes back from the data AddChartsAction stored, narrowed to 32 bits, and the filter
// flag goes along with it. A null action is ignored.
void ZOA_DupResultsDlg::ChartsMenuTriggered(QAction* action) {
    if (!action) return;
    norv::ChartContext context{this, m_config, m_user, m_params, nullptr, m_report, "ZOA_DupResultsDlg"};
    norv::ShowCategoryCharts(context, static_cast<uint32_t>(action->data().toULongLong()), m_filterActive);
}

void ZOA_DupResultsDlg::ViewSlides() {
    // A report with zero files ends here with a message, before a slide context is built.
    if (m_report->GetTotalFiles() == 0) {
        norv::ShowInfo(this, "No slides to display.");
        return;
    }
    norv::ChartContext context{this, m_config, m_user, m_params, nullptr, m_report, "ZOA_DupResultsDlg"};
    norv::ShowReportSlides(context, "Processing File Classification Report ...");
}
