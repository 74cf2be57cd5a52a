// The results window's clipboard texts: the selected sets with their files, and the selected
// categories with their files, bytes and share, tab-separated.
#include "dialogs/results/ZOA_DupResultsDlg.h"
#include "dialogs/results/ZOA_DupView.h"
#include "dialogs/shared/DupExports.h"
#include "dialogs/shared/DupSetRows.h"
#include "zumgui/text/GuiMessage.h"

#include <QApplication>
#include <QClipboard>

// Turns the selected rows of the category tree or the set tree into text and hands it to the
// clipboard helper. Both copy commands test the tree's current row first, and without a usable one
// they show a message and leave the clipboard as it was.
QString ZOA_DupResultsDlg::ClsClipboardText() {
    return QString::fromUtf8(
        norv::CategoriesClipboardText(norv::SelectedCategoryRecords(m_clsView), m_classifier.GetTotalSpace())
            .c_str());
}

void ZOA_DupResultsDlg::ClsCopyToClipboard() {
    QTreeWidgetItem* current = m_clsView->currentItem();
    // Qt keeps the current row apart from the selection, so a row can be current yet unselected;
    // both conditions are tested.
    if (!current || !current->isSelected()) {
        norv::ShowInfo(this, "Select one or more categories to copy to the clipboard.");
        return;
    }
    norv::PutOnClipboard(this, ClsClipboardText().toStdString(),
                         "Selected categories copied to the clipboard.");
}

void ZOA_DupResultsDlg::CopyToClipboard() {
    QTreeWidgetItem* current = m_dupView->currentItem();
    if (!current || !current->isSelected()) {
        norv::ShowInfo(this, "Select one or more duplicate file sets to copy to the clipboard.");
        return;
    }
    // The text is built from the report's sets, not from the strings shown in the rows.
    norv::PutOnClipboard(this, norv::SetsClipboardText(m_report, norv::SelectedSets(m_dupView), "Disk Space"),
                         "Selected information copied to the clipboard.");
}
