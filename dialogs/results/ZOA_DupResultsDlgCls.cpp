// The results window's category panel: mode changes, the category filter and the tree's keys.
#include "dialogs/results/ZOA_DupClsView.h"
#include "dialogs/results/ZOA_DupResultsDlg.h"
#include "dialogs/shared/CategoryFilter.h"
#include "dialogs/shared/CategoryRows.h"
#include "dialogs/shared/DialogStyle.h"
#include "model/ZOA_DupConfigUser.h"
#include "model/ZOA_DupReport.h"
#include "zum/classify/ZOA_ClsCategory.h"
#include "zum/rules/ZOA_SearchRuleList.h"
#include "zumgui/search/ZOA_SearchRulesSetDlg.h"
#include "zumgui/text/GuiMessage.h"
#include "zumgui/widgets/ZOA_StatusLabelEx.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaObject>
#include <QProgressBar>
#include <QToolButton>

// Runs the category tree that sits beside the duplicate sets. The view passes its key and menu
// events to the dialog, which restarts the classification on a mode change and turns the selected
// categories into rules for the set display. Wherever the filter flag changes, it does so before
// ResetDisplay is called, so the refill starts under the new state. The flag, the status text and
// the clear button have to agree with each other.
void ZOA_DupClsView::keyPressEvent(QKeyEvent* event) {
    m_owner->KeyPressEventCls(event);
}

void ZOA_DupClsView::contextMenuEvent(QContextMenuEvent* event) {
    m_owner->ContextMenuEventCls(event);
}

// Leaves the panel empty, idle and unfiltered, but starts nothing. The caller has to refresh the
// set display if a filter was on, and to call ClassifyDupSets for new results.
int ZOA_DupResultsDlg::ResetCls() {
    // The worker has to end before its results and the tree are cleared; otherwise it could still
    // be adding to them.
    m_classifier.StopProcess();
    m_classifier.ClearAll();
    m_clsView->clear();
    m_clsStatus->m_active = 0;
    m_clsStatus->SetStatusString(0, "File Categories");
    m_progress->setValue(0);
    m_progress->setStyleSheet(norv::kProgressIdleStyle);
    m_filterActive = 0;
    m_clearFilter->setEnabled(false);
    // Custom rules are set up again on each reset in this mode, which is how edited rules reach
    // the classifier.
    if (m_clsMode->currentData().toULongLong() == ZOA_CLS_MODE_RULES) m_classifier.InitCustomRules();
    return 1;
}

// The index is ignored and the mode is read from the combo box's item data, so ClsEditFilters can
// pass 0 just to force a fresh run in the current mode.
void ZOA_DupResultsDlg::ClsModeChanged(int) {
    // Saved first because ResetCls sets the flag to 0.
    const int wasFiltered = m_filterActive;
    ResetCls();
    // The filter is gone with the reset: show every set again before anything can stop here.
    if (wasFiltered) {
        ResetDisplay();
        UpdateStatusBar();
    }
    const uint64_t mode = m_clsMode->currentData().toULongLong();
    // Grouping by owner needs the owner names. A report that already shows users skips the lookup;
    // if the lookup fails, the panel stays empty with the mode still chosen.
    if (mode == ZOA_CLS_MODE_USER && !m_report->GetShowUsers() && !LoadUserNames()) return;
    if (m_report->GetDupSetCount() > 0) ClassifyDupSets();
}

void ZOA_DupResultsDlg::ClsItemClicked(QTreeWidgetItem*, int) {
    ClsSetFilters();
}

// Builds the filter in steps that can fail: collect the names of the selected rows, turn them into
// rules, then initialise the rules. The active flag goes up only after the last step succeeds, so
// a half-built rule list is never announced as a filter.
void ZOA_DupResultsDlg::ClsSetFilters() {
    if (m_report->GetDupSetCount() == 0 || m_classifier.GetTotalFiles() == 0) return;
    // A filtered run still feeding reads the rules it started with; stop it before they change.
    m_display.StopProcess(0);
    m_filter->ClearAll();
    norv::CategoryFilterInput input;
    // The mode is the one the classifier ran with, not the combo box's, so that the names in the
    // rows are read in the sense they were produced.
    input.mode = m_classifier.GetClsMode();
    input.user = m_user;
    input.customRules = m_customRules;
    for (int i = 0; i < m_clsView->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = m_clsView->topLevelItem(i);
        if (row->isSelected()) input.names.push_back(row->text(1).toStdString());
    }
    if (!norv::BuildCategoryFilter(input, m_filter, nullptr)) {
        m_filter->ClearAll();
        if (m_filterActive) ResetDisplay();
        return;
    }
    // Copies the selection into the category records once the rules are built; ClsClearFilters
    // takes these marks off again.
    ClsFilterSelectCategories();
    if (!m_filter->Init(m_config, m_user, m_params)) {
        m_filter->ClearAll();
        if (m_filterActive) ResetDisplay();
        return;
    }
    m_filterActive = 1;
    m_clsStatus->m_active = 1;
    m_clsStatus->SetStatusString(3, "File Filter is Active");
    ResetDisplay();
    UpdateStatusBar();
    m_clearFilter->setEnabled(true);
}

// The flag drops before ResetDisplay so that the refill runs unfiltered. The classification
// results stay, and only the selection and its marks are removed.
void ZOA_DupResultsDlg::ClsClearFilters() {
    m_filterActive = 0;
    m_clearFilter->setEnabled(false);
    m_clsStatus->m_active = 0;
    m_clsStatus->SetStatusString(0, "File Categories");
    m_clsView->clearSelection();
    // Clearing the selection does not clear Qt's current item, so it is dropped separately.
    m_clsView->setCurrentItem(nullptr);
    ClsFilterUnselectCategories();
    ResetDisplay();
    UpdateStatusBar();
}

int ZOA_DupResultsDlg::ClsFilterSelectCategories() {
    for (int i = 0; i < m_clsView->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = m_clsView->topLevelItem(i);
        // A row may have no category record behind it; such a row is skipped. Unselected rows are
        // written as 0, so marks from an earlier filter do not linger.
        if (tagZOA_CLS_CATEGORY* c = norv::CategoryOfRow(row)) c->selected = row->isSelected() ? 1 : 0;
    }
    return 1;
}

int ZOA_DupResultsDlg::ClsFilterUnselectCategories() {
    for (int i = 0; i < m_clsView->topLevelItemCount(); ++i)
        if (tagZOA_CLS_CATEGORY* c = norv::CategoryOfRow(m_clsView->topLevelItem(i))) c->selected = 0;
    return 1;
}

// Escape works in two ways: with a filter on it removes the filter together with the selection,
// and without one it only clears the selection, leaving the set display alone.
int ZOA_DupResultsDlg::KeyPressEventCls(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape) return 1;
    if (m_filterActive)
        ClsClearFilters();
    else
        m_clsView->clearSelection();
    return 1;
}

int ZOA_DupResultsDlg::ContextMenuEventCls(QContextMenuEvent* event) {
    // Read once as the menu opens; it enables the entries that need classification results.
    const bool classified = m_classifier.GetTotalFiles() > 0;
    QMenu menu(this);
    menu.addAction(QIcon(":/images/folder_16px.png"), "Export Reports ...", this,
                   &ZOA_DupResultsDlg::BatchExportReports)
        ->setEnabled(classified);
    menu.addSeparator();
    QMenu* exports = menu.addMenu(QIcon(":/images/save_16px.png"), "Export Categories");
    // Disabling the submenu covers all of its entries, so they need no checks of their own.
    exports->setEnabled(classified);
    exports->addAction(QIcon(":/images/file_html_16px.png"), "To HTML Report ...", this,
                       &ZOA_DupResultsDlg::ClsExportCategoriesHtml);
    exports->addAction(QIcon(":/images/file_pdf_16px.png"), "To PDF Report ...", this,
                       &ZOA_DupResultsDlg::ClsExportCategoriesPdf);
    exports->addAction(QIcon(":/images/file_excel_16px.png"), "To Excel Report ...", this,
                       &ZOA_DupResultsDlg::ClsExportCategoriesExcel);
    exports->addAction(QIcon(":/images/file_text_16px.png"), "To Text Report ...", this,
                       &ZOA_DupResultsDlg::ClsExportCategoriesText);
    exports->addAction(QIcon(":/images/file_csv_16px.png"), "To CSV Report ...", this,
                       &ZOA_DupResultsDlg::ClsExportCategoriesCsv);
    exports->addAction(QIcon(":/images/file_xml_16px.png"), "To XML Report ...", this,
                       &ZOA_DupResultsDlg::ClsExportCategoriesXml);
    exports->addSeparator();
    exports->addAction(QIcon(":/images/database_16px.png"), "To SQL Database ...", this,
                       &ZOA_DupResultsDlg::ClsExportToDatabase);
    exports->addAction("Copy To Clipboard", this, &ZOA_DupResultsDlg::ClsCopyToClipboard);
    menu.addSeparator();
    menu.addAction(QIcon(":/images/filter_all_16px.png"), "Apply Selected Filters ...", this,
                   &ZOA_DupResultsDlg::ClsSetFilters)
        ->setEnabled(classified);
    menu.addAction(QIcon(":/images/clear_16px.png"), "Clear Selected Filters", this,
                   &ZOA_DupResultsDlg::ClsClearFilters)
        ->setEnabled(m_filterActive != 0);
    if (m_clsMode->currentData().toULongLong() == ZOA_CLS_MODE_RULES) {
        menu.addSeparator();
        menu.addAction(QIcon(":/images/options_16px.png"), "Edit Custom Filters ...", this,
                       &ZOA_DupResultsDlg::ClsEditFilters);
    }
    // The menu lives on the stack, which works because exec blocks until it is closed.
    menu.exec(event->globalPos());
    return 1;
}

// The rules change only if the editor is accepted and UpdateSet returns nonzero. The mode change
// that follows reclassifies and drops an active filter, whose rules may come from the old set.
void ZOA_DupResultsDlg::ClsEditFilters() {
    if (!m_customRules) return;
    ZOA_SearchRulesSetDlg editor(this, m_config, m_user, m_params, "Custom File Filters", "Custom Filter");
    if (!editor.FillDialog(m_customRules)) return;
    if (editor.exec() != QDialog::Accepted) return;
    if (editor.UpdateSet(m_customRules)) ClsModeChanged(0);
}
