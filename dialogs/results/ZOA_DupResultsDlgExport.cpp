// The results window's exports: the selected sets or categories into a database table, the
// category table to a file, and one report per selected category.
#include "dialogs/results/ZOA_DupResultsDlg.h"
#include "dialogs/results/ZOA_DupView.h"
#include "dialogs/shared/DupExports.h"
#include "dialogs/shared/DupSetRows.h"
#include "model/ZOA_DupConfigUser.h"
#include "model/ZOA_DupReport.h"
#include "zumgui/text/GuiMessage.h"

#include <QComboBox>

// In Qt the current row can be unselected, for instance after a Ctrl-click that takes it out of
// the selection, so being current is not enough to count as a choice.
void ZOA_DupResultsDlg::ExportToDatabase() {
    QTreeWidgetItem* current = m_dupView->currentItem();
    if (!current || !current->isSelected()) {
        norv::ShowInfo(this, "Select one or more duplicate file sets to export to the database.");
        return;
    }
    norv::ExportSetsToDatabase({this, m_config, m_user, m_params}, m_report, norv::SelectedSets(m_dupView));
}

void ZOA_DupResultsDlg::ClsExportToDatabase() {
    QTreeWidgetItem* current = m_clsView->currentItem();
    if (!current || !current->isSelected()) {
        norv::ShowInfo(this, "Select one or more categories to copy to the SQL database.");
        return;
    }
    // The space total passed on is the classifier's own figure; it is not summed from the selected
    // records.
    norv::ExportCategoriesToDatabase({this, m_config, m_user, m_params},
                                     norv::SelectedCategoryRecords(m_clsView), m_classifier.GetTotalSpace());
}

// Common end of the slots below. Each passes its fixed format number, narrowed here to 32 bits,
// and drops the result.
int ZOA_DupResultsDlg::ExportFileCategories(unsigned long format) {
    return norv::ExportCategoryFile(this, m_config, m_user, &m_classifier, uint32_t(format));
}

void ZOA_DupResultsDlg::ClsExportCategoriesHtml() {
    ExportFileCategories(0);
}
void ZOA_DupResultsDlg::ClsExportCategoriesText() {
    ExportFileCategories(1);
}
void ZOA_DupResultsDlg::ClsExportCategoriesCsv() {
    ExportFileCategories(2);
}
void ZOA_DupResultsDlg::ClsExportCategoriesXml() {
    ExportFileCategories(5);
}
void ZOA_DupResultsDlg::ClsExportCategoriesPdf() {
    ExportFileCategories(6);
}
void ZOA_DupResultsDlg::ClsExportCategoriesExcel() {
    ExportFileCategories(9);
}

void ZOA_DupResultsDlg::BatchExportReports() {
    // A report without files ends the command silently, before the selection is looked at.
    if (m_report->GetTotalFiles() == 0) return;
    QTreeWidgetItem* current = m_clsView->currentItem();
    if (!current || !current->isSelected()) {
        norv::ShowInfo(this, "Please, select one or more file categories.\n");
        return;
    }
    norv::BatchExport batch;
    batch.parent = this;
    batch.config = m_config;
    batch.user = m_user;
    batch.params = m_params;
    batch.customRules = m_customRules;
    batch.className = "ZOA_DupResultsDlg";
    batch.report = m_report;
    batch.mode = m_classifier.GetClsMode();
    // Walks the top-level rows from top to bottom, so the names go out in display order, not in
    // the order they were clicked. The name is the text of column 1; the current row serves only
    // as the check above and adds nothing by itself.
    for (int i = 0; i < m_clsView->topLevelItemCount(); ++i)
        if (m_clsView->topLevelItem(i)->isSelected())
            batch.names.push_back(m_clsView->topLevelItem(i)->text(1).toStdString());
    // Once the rules were built the filter and the selection go, whatever the outcome.
    if (norv::RunBatchExport(batch) >= 0) ClsClearFilters();
}
