// The main window's category panel: its bar and tree, the classification of the finished report,
// the category filter (a double-click narrows the set tree to the sets holding such files; the
// clear button or menu entry brings every set back) and the tree's context menu.
#include "desktop/ZOA_DupGui.h"
#include "desktop/ZOA_DupMainView.h"
#include "dialogs/shared/CategoryFilter.h"
#include "dialogs/shared/CategoryRows.h"
#include "dialogs/shared/DialogStyle.h"
#include "dialogs/shared/DupSetRows.h"
#include "model/ZOA_DupReport.h"
#include "zum/classify/ZOA_ClsCategory.h"
#include "zum/rules/ZOA_SearchRuleList.h"
#include "zumgui/search/ZOA_SearchRulesSetDlg.h"
#include "zumgui/widgets/ZOA_StatusLabelEx.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QProgressBar>
#include <QSplitter>
#include <QToolButton>

int ZOA_DupGui::CreateClsPanel() {
    const norv::CategoryBar bar =
        norv::BuildCategoryBar(m_splitter, norv::kMainPanel, norv::kMainCategoryBar);
    m_clsPanel = bar.panel;
    m_clsModeCombo = bar.mode;
    m_clsStatus = bar.status;
    m_progress = bar.progress;
    m_clearFilter = bar.clear;
    // Connected after the bar is built, so index changes made while building it do not reach
    // ClsModeChanged. The tree must exist before the user can change the mode: ResetCls uses it
    // without a null check.
    connect(m_clsModeCombo, &QComboBox::currentIndexChanged, this, &ZOA_DupGui::ClsModeChanged);
    connect(m_clearFilter, &QToolButton::clicked, this, &ZOA_DupGui::ClsClearFilters);
    return 1;
}

int ZOA_DupGui::CreateClsView() {
    m_clsTree = new ZOA_ClsView(m_splitter, this);
    m_clsTree->setStyleSheet(norv::kTreeViewSelectionStyle);
    m_clsTree->setRootIsDecorated(false);
    m_clsTree->setUniformRowHeights(true);
    m_clsTree->setSortingEnabled(false);
    // The list is flat: the filter methods below walk top-level rows only, so a category placed
    // under another row would be missed.
    m_clsTree->setItemsExpandable(false);
    m_clsTree->setAllColumnsShowFocus(true);
    // Several categories can be selected together; ClsSetFilters puts all of them into one filter.
    m_clsTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_clsTree->setIconSize(QSize(16, 16));
    m_clsTree->setColumnCount(5);
    // Column 1 has to stay the category name: ClsSetFilters reads its text to build the filter.
    m_clsTree->setHeaderLabels({"", "Category", "Files", "Space", "Space (%)"});
    const int widths[] = {22, 280, 79, 80, 80};
    for (int i = 0; i < 5; ++i)
        m_clsTree->header()->resizeSection(i, widths[i]);
    m_clsTree->header()->setSectionsMovable(false);
    m_clsTree->setHeaderHidden(true);
    connect(m_clsTree, &QTreeWidget::itemDoubleClicked, this, &ZOA_DupGui::ClsItemClicked);
    return 1;
}

// ---- Classification of the finished report ----

int ZOA_DupGui::ResetCls() {
    const uint32_t mode = m_clsModeCombo->currentData().toUInt();
    // The classifier works on its own thread, so it has to stop before its categories are cleared.
    if (m_classifier.GetProcessStatus() != ZOA_STATUS_IDLE) m_classifier.StopProcess();
    m_classifier.ClearAll();
    m_runtimeFilters.Clear();
    m_clsTree->clear();
    m_clsTree->SetTotal(0, 0);
    m_clsStatus->m_active = 0;
    m_clsStatus->SetStatusString(0, "File Categories");
    m_progress->setValue(0);
    m_progress->setStyleSheet(norv::kProgressIdleStyle);
    m_filtersActive = 0;
    m_clearFilter->setEnabled(false);
    // Runs on the way back from ClsEditFilters too, through ClsModeChanged, so the classifier is
    // set up again after the custom rules were edited.
    if (mode == ZOA_CLS_MODE_RULES) m_classifier.InitCustomRules();
    return 1;
}

// Only starts the work: the rows and the total appear when ClsUpdateCompleted runs. An empty
// report returns 0 before anything in the panel is touched.
int ZOA_DupGui::ClassifyDupSets() {
    if (m_report->GetDupSetCount() == 0) return 0;
    const uint32_t mode = m_clsModeCombo->currentData().toUInt();
    if (m_classifier.GetProcessStatus() != ZOA_STATUS_IDLE) m_classifier.StopProcess();
    m_classifier.ClearAll();
    m_runtimeFilters.Clear();
    m_clsTree->clear();
    m_clsTree->SetTotal(0, 0);
    m_clsStatus->m_active = 1;
    m_clsStatus->SetStatusString(4, "Updating File Categories ...");
    // The progress bar is shared with the display feed, which keeps it while it runs; the
    // classifier's progress and completion methods make the same test.
    if (!m_displayRunning) {
        m_progress->setValue(0);
        m_progress->setStyleSheet(norv::kProgressRunningStyle);
    }
    return m_classifier.Classify(m_report, mode, 0, nullptr);
}

int ZOA_DupGui::ClsUpdateProgress() {
    if (!m_displayRunning) m_progress->setValue(int(m_classifier.GetProgress()));
    return 1;
}

int ZOA_DupGui::ClsUpdateCompleted() {
    // Stopped first, so that ClsUpdateView reads categories and totals that no thread is still
    // changing.
    m_classifier.StopProcess();
    ClsUpdateView();
    m_clsStatus->m_active = 0;
    m_clsStatus->SetStatusString(0, "File Categories");
    if (!m_displayRunning) {
        m_progress->setValue(100);
        m_progress->setStyleSheet(norv::kProgressIdleStyle);
    }
    return 1;
}

int ZOA_DupGui::ClsUpdateView() {
    // The live rows of a search belong to the runtime view; the finished tree is built anew.
    m_runtimeFilters.Clear();
    const int filled = norv::FillCategoryTree(
        m_clsTree, &m_classifier, m_clsModeCombo->currentData().toUInt(), &m_icons, norv::kMainPanel);
    // Zero files is enough to hide the line, whatever the space: SetTotal(0, 5000) produces an
    // empty text.
    m_clsTree->SetTotal(filled ? m_classifier.GetTotalFiles() : 0, m_classifier.GetTotalSpace());
    return filled;
}

// The index is ignored and the mode is read from the combo box's data, which lets ClsEditFilters
// call this with 0 to classify again in the current mode.
void ZOA_DupGui::ClsModeChanged(int) {
    if (m_searchRunning) return;
    // Kept now because ResetCls sets the flag to 0.
    const int wasFiltered = m_filtersActive;
    ResetCls();
    // All sets come back first, even when the owner names below cannot be loaded.
    if (wasFiltered) RestartDisplay();
    if (m_report->GetDupSetCount() == 0) return;
    const uint32_t mode = m_clsModeCombo->currentData().toUInt();
    // Owner names are loaded only for the user mode, and only when the report does not show them
    // already. If loading fails, the panel stays reset with no classification.
    if (mode == ZOA_CLS_MODE_USER && !m_report->GetShowUsers() && !LoadUserNames()) return;
    ClassifyDupSets();
}

// ---- The category filter ----

void ZOA_DupGui::ClsItemClicked(QTreeWidgetItem*, int) {
    // The clicked row is not used: the filter takes the whole selection, so a double-click and the
    // menu entry act alike.
    ClsSetFilters();
}

void ZOA_DupGui::ClsSetFilters() {
    if (!CheckSearchIdle()) return;
    if (m_report->GetDupSetCount() == 0 || m_classifier.GetTotalFiles() == 0) return;
    // A filtered run still feeding reads the rules it started with; stop it before they change.
    m_display.StopProcess(0);
    m_displayFilter->ClearAll();
    norv::CategoryFilterInput input;
    input.mode = m_clsModeCombo->currentData().toUInt();
    input.user = GetUserConfig();
    input.customRules = m_userConfig.GetCustomRules();
    for (int i = 0; i < m_clsTree->topLevelItemCount(); ++i)
        if (m_clsTree->topLevelItem(i)->isSelected())
            input.names.push_back(m_clsTree->topLevelItem(i)->text(1).toStdString());
    if (!norv::BuildCategoryFilter(input, m_displayFilter, nullptr)) {
        // The rules already added would narrow a later run: the list stays empty instead.
        m_displayFilter->ClearAll();
        if (m_filtersActive) RestartDisplay();
        return;
    }
    // Copies the tree's selection into the categories' own marks, once the rules for those names
    // have been built.
    ClsFilterSelectCategories();
    if (!m_displayFilter->Init(GetConfig(), GetUserConfig(), GetParams())) {
        m_displayFilter->ClearAll();
        if (m_filtersActive) RestartDisplay();
        return;
    }
    // Raised only after the rules were built and initialised, so a first filter that fails at
    // either step leaves the clear button disabled and the status unchanged.
    m_filtersActive = 1;
    m_clsStatus->m_active = 1;
    m_clsStatus->SetStatusString(3, "File Filter is Active");
    RestartDisplay();
    UpdateTotals();
    m_clearFilter->setEnabled(true);
}

// Drops the flag and the marks before the display restarts. It does not empty m_displayFilter
// itself; ClsSetFilters does that before it builds the next filter.
void ZOA_DupGui::ClsClearFilters() {
    m_filtersActive = 0;
    m_clearFilter->setEnabled(false);
    m_clsStatus->m_active = 0;
    m_clsStatus->SetStatusString(0, "File Categories");
    m_clsTree->clearSelection();
    m_clsTree->setCurrentItem(nullptr);
    ClsFilterUnselectCategories();
    RestartDisplay();
    UpdateTotals();
}

int ZOA_DupGui::ClsFilterSelectCategories() {
    for (int i = 0; i < m_clsTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = m_clsTree->topLevelItem(i);
        // Unselected rows are written too, which removes the marks of an earlier filter: after one
        // on A, a filter on B alone sets A to 0 and B to 1. Rows without a category are skipped.
        if (tagZOA_CLS_CATEGORY* c = norv::CategoryOfRow(row)) c->selected = row->isSelected() ? 1 : 0;
    }
    return 1;
}

// Changes the marks only; the highlighted rows are cleared separately by ClsClearFilters.
int ZOA_DupGui::ClsFilterUnselectCategories() {
    for (int i = 0; i < m_clsTree->topLevelItemCount(); ++i)
        if (tagZOA_CLS_CATEGORY* c = norv::CategoryOfRow(m_clsTree->topLevelItem(i))) c->selected = 0;
    return 1;
}

void ZOA_DupGui::ClsEditFilters() {
    ZOA_SearchRuleSet* custom = m_userConfig.GetCustomRules();
    ZOA_SearchRulesSetDlg editor(this, GetConfig(), &m_userConfig, GetParams(), "Custom File Filters",
                                 "Custom Filter");
    // The custom rules change only in UpdateSet, after the dialog was accepted. A failed fill, a
    // cancelled dialog or a zero from UpdateSet leaves the present classification in place.
    if (!editor.FillDialog(custom)) return;
    if (editor.exec() != QDialog::Accepted) return;
    if (editor.UpdateSet(custom)) ClsModeChanged(0);
}

// ---- The tree's context menu ----

int ZOA_DupGui::ContextMenuEventCls(QContextMenuEvent* event) {
    // Read once as the menu opens. Applying and exporting need classified files, while clearing
    // depends only on an active filter.
    const bool classified = m_classifier.GetTotalFiles() > 0;
    QMenu menu(this);
    menu.addAction(QIcon(":/images/profiles_16px.png"), "Apply Selected Filters ...", this,
                   &ZOA_DupGui::ClsSetFilters)
        ->setEnabled(classified);
    menu.addAction(QIcon(":/images/clear_16px.png"), "Clear Selected Filters", this,
                   &ZOA_DupGui::ClsClearFilters)
        ->setEnabled(m_filtersActive != 0);
    if (m_clsModeCombo->currentData().toUInt() == ZOA_CLS_MODE_RULES) {
        menu.addSeparator();
        menu.addAction(QIcon(":/images/options_16px.png"), "Edit Custom Filters ...", this,
                       &ZOA_DupGui::ClsEditFilters);
    }
    menu.addSeparator();
    QMenu* exports = menu.addMenu(QIcon(":/images/save_16px.png"), "Export Categories");
    // Disabling the submenu covers every export entry in it, so none of them needs its own test.
    exports->setEnabled(classified);
    exports->addAction(QIcon(":/images/file_html_16px.png"), "To HTML Report ...", this,
                       &ZOA_DupGui::ClsExportCategoriesHtml);
    exports->addAction(QIcon(":/images/file_pdf_16px.png"), "To PDF Report ...", this,
                       &ZOA_DupGui::ClsExportCategoriesPdf);
    exports->addAction(QIcon(":/images/file_excel_16px.png"), "To Excel Report ...", this,
                       &ZOA_DupGui::ClsExportCategoriesExcel);
    exports->addAction(QIcon(":/images/file_text_16px.png"), "To Text Report ...", this,
                       &ZOA_DupGui::ClsExportCategoriesText);
    exports->addAction(QIcon(":/images/file_csv_16px.png"), "To CSV Report ...", this,
                       &ZOA_DupGui::ClsExportCategoriesCsv);
    exports->addAction(QIcon(":/images/file_xml_16px.png"), "To XML Report ...", this,
                       &ZOA_DupGui::ClsExportCategoriesXml);
    exports->addSeparator();
    exports->addAction(QIcon(":/images/database_16px.png"), "To SQL Database ...", this,
                       &ZOA_DupGui::ClsExportToDatabase);
    exports->addAction("Copy To Clipboard", this, &ZOA_DupGui::ClsCopyToClipboard);
    menu.addAction(QIcon(":/images/folder_16px.png"), "Export Reports ...", this,
                   &ZOA_DupGui::BatchExportReports)
        ->setEnabled(classified);
    // Blocks until the menu closes. The chosen slot runs inside this call, so the menu on the
    // stack outlives it.
    menu.exec(event->globalPos());
    return 1;
}
