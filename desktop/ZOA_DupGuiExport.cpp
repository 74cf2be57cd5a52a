// The main window's exports: the selected sets or categories to the clipboard and into a
// database table, the category table to a file, and one report per selected category. None runs
// while a search is going on.
#include "desktop/ZOA_DupGui.h"
#include "desktop/ZOA_DupMainView.h"
#include "dialogs/shared/DupExports.h"
#include "dialogs/shared/DupSetRows.h"
#include "model/ZOA_DupReport.h"
#include "zumgui/text/GuiMessage.h"

#include <QApplication>
#include <QClipboard>
#include <QTreeWidget>

namespace {

// Each export first makes sure that no search is running, then collects its input from a tree or
// the classifier and leaves the output to a norv helper. This test guards the exports that work on
// a selection. Qt keeps the current row apart from the selected ones, so a row can be current
// without being selected; both are required here, and a tree without a current row also fails.
bool CurrentSelected(QTreeWidget* tree) {
    QTreeWidgetItem* current = tree->currentItem();
    return current && current->isSelected();
}

} // namespace

void ZOA_DupGui::CopyToClipboard() {
    if (!CheckSearchIdle()) return;
    if (!CurrentSelected(m_setTree)) {
        norv::ShowInfo(this, "Select one or more duplicate file sets to copy to the clipboard.");
        return;
    }
    // The rows are turned into text here, while the report they refer to is idle; PutOnClipboard
    // gets that text and the message for the user.
    norv::PutOnClipboard(
        this, norv::SetsClipboardText(m_report, norv::SelectedSets(m_setTree), "Duplicate Disk Space"),
        "Selected information copied to the clipboard.");
}

void ZOA_DupGui::ClsCopyToClipboard() {
    if (!CheckSearchIdle()) return;
    if (!CurrentSelected(m_clsTree)) {
        norv::ShowInfo(this, "Select one or more categories to copy to the clipboard.");
        return;
    }
    // The total space of the whole classification goes along with the selected records, not the
    // sum of the selection.
    norv::PutOnClipboard(
        this,
        norv::CategoriesClipboardText(norv::SelectedCategoryRecords(m_clsTree), m_classifier.GetTotalSpace()),
        "Selected categories copied to the clipboard.");
}

void ZOA_DupGui::ExportToDatabase() {
    if (!CheckSearchIdle()) return;
    if (!CurrentSelected(m_setTree)) {
        norv::ShowInfo(this, "Select one or more duplicate file sets to export to the database.");
        return;
    }
    norv::ExportSetsToDatabase({this, GetConfig(), GetUserConfig(), GetParams()}, m_report,
                               norv::SelectedSets(m_setTree));
}

void ZOA_DupGui::ClsExportToDatabase() {
    if (!CheckSearchIdle()) return;
    if (!CurrentSelected(m_clsTree)) {
        norv::ShowInfo(this, "Select one or more categories to copy to the SQL database.");
        return;
    }
    norv::ExportCategoriesToDatabase({this, GetConfig(), GetUserConfig(), GetParams()},
                                     norv::SelectedCategoryRecords(m_clsTree), m_classifier.GetTotalSpace());
}

// Takes the whole classifier, so it needs no selected row. Returns 0 without exporting while a
// search runs, otherwise the result of the helper.
int ZOA_DupGui::ExportFileCategories(unsigned long format) {
    if (m_searchRunning) {
        norv::ShowInfo(this, "Please, wait for the operation to complete.");
        return 0;
    }
    return norv::ExportCategoryFile(this, GetConfig(), GetUserConfig(), &m_classifier, uint32_t(format));
}

// This handler and the five after it differ only in the format number. The numbers in use are 0,
// 1, 2, 5, 6 and 9, so a new format needs the number ExportCategoryFile knows, not simply the next
// one.
void ZOA_DupGui::ClsExportCategoriesHtml() {
    ExportFileCategories(0);
}
void ZOA_DupGui::ClsExportCategoriesText() {
    ExportFileCategories(1);
}
void ZOA_DupGui::ClsExportCategoriesCsv() {
    ExportFileCategories(2);
}
void ZOA_DupGui::ClsExportCategoriesXml() {
    ExportFileCategories(5);
}
void ZOA_DupGui::ClsExportCategoriesPdf() {
    ExportFileCategories(6);
}
void ZOA_DupGui::ClsExportCategoriesExcel() {
    ExportFileCategories(9);
}

void ZOA_DupGui::BatchExportReports() {
    if (!CheckSearchIdle()) return;
    // With no files in the engine there is nothing to report on, and the command ends without a
    // message.
    if (m_engine.GetTotalFiles() == 0) return;
    if (!CurrentSelected(m_clsTree)) {
        norv::ShowInfo(this, "Please, select one or more file categories.\n");
        return;
    }
    norv::BatchExport batch;
    batch.parent = this;
    batch.config = GetConfig();
    batch.user = GetUserConfig();
    batch.params = GetParams();
    batch.customRules = m_userConfig.GetCustomRules();
    batch.report = m_report;
    batch.mode = m_classifier.GetClsMode();
    batch.className = "ZOA_DupGui";
    // Only top-level rows are looked at. The names are copied out of column 1 as UTF-8 strings, so
    // the batch does not depend on the tree items while it runs.
    for (int i = 0; i < m_clsTree->topLevelItemCount(); ++i)
        if (m_clsTree->topLevelItem(i)->isSelected())
            batch.names.push_back(m_clsTree->topLevelItem(i)->text(1).toStdString());
    // Once the rules were built the filter and the selection go, whatever the outcome.
    if (norv::RunBatchExport(batch) >= 0) ClsClearFilters();
}
