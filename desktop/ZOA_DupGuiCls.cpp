// The main window's category filter: a double-click on categories narrows the set tree to the
// sets holding such files, Escape or the clear entry brings every set back.
#include "desktop/ZOA_DupGui.h"
#include "dialogs/CategoryFilter.h"
#include "dialogs/CategoryRows.h"
#include "zum/classify/ZOA_ClsCategory.h"
#include "zumgui/ZOA_StatusLabelEx.h"

void ZOA_DupGui::ClsItemClicked(QTreeWidgetItem*, int) {
    ClsSetFilters();
}

void ZOA_DupGui::ClsSetFilters() {
    if (m_searchRunning || m_report->GetDupSetCount() == 0 || m_classifier.GetTotalFiles() == 0) return;
    // A filtered run still feeding reads the rules it started with; stop it before they change.
    m_display.StopProcess(0);
    m_displayFilter->ClearAll();
    norv::CategoryFilterInput input;
    input.mode = m_classifier.GetClsMode();
    input.user = GetUserConfig();
    input.customRules = m_userConfig.GetCustomRules();
    for (int i = 0; i < m_clsTree->topLevelItemCount(); ++i)
        if (m_clsTree->topLevelItem(i)->isSelected())
            input.names.push_back(m_clsTree->topLevelItem(i)->text(1).toStdString());
    if (!norv::BuildCategoryFilter(input, m_displayFilter, nullptr) ||
        !m_displayFilter->Init(GetConfig(), GetUserConfig(), GetParams())) {
        m_displayFilter->ClearAll();
        if (m_filtersActive) RestartDisplay();
        return;
    }
    for (int i = 0; i < m_clsTree->topLevelItemCount(); ++i)
        if (tagZOA_CLS_CATEGORY* c = norv::CategoryOfRow(m_clsTree->topLevelItem(i)))
            c->selected = m_clsTree->topLevelItem(i)->isSelected() ? 1 : 0;
    m_filtersActive = 1;
    m_clsStatus->m_active = 1;
    m_clsStatus->SetStatusString(3, "File Filter is Active");
    RestartDisplay();
}

void ZOA_DupGui::ClsClearFilters() {
    if (!m_filtersActive) {
        m_clsTree->clearSelection();
        return;
    }
    m_filtersActive = 0;
    m_clsStatus->m_active = 0;
    m_clsStatus->SetStatusString(0, "File Categories");
    m_clsTree->clearSelection();
    for (int i = 0; i < m_clsTree->topLevelItemCount(); ++i)
        if (tagZOA_CLS_CATEGORY* c = norv::CategoryOfRow(m_clsTree->topLevelItem(i))) c->selected = 0;
    RestartDisplay();
}
