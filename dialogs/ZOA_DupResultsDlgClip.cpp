// The results window's clipboard text of the selected categories: name, files, bytes and share,
// tab-separated, one line each.
#include "dialogs/CategoryRows.h"
#include "dialogs/ZOA_DupResultsDlg.h"
#include "zum/classify/ZOA_ClsCategory.h"
#include "zumgui/GuiMessage.h"

#include <QApplication>
#include <QClipboard>
#include <QTreeWidgetItemIterator>

#include <cinttypes>
#include <cstdio>

QString ZOA_DupResultsDlg::ClsClipboardText() {
    QString text;
    const uint64_t total = m_classifier.GetTotalSpace();
    for (QTreeWidgetItemIterator it(m_clsView, QTreeWidgetItemIterator::Selected); *it; ++it) {
        const tagZOA_CLS_CATEGORY* c = norv::CategoryOfRow(*it);
        if (!c) continue;
        const double percent = c->space && total ? double(c->space) / double(total) * 100.0 : 0.0;
        // Formatted by hand so that the share keeps its decimal point in every locale.
        char line[128];
        std::snprintf(line, sizeof line, "\t%" PRIu32 "\t%" PRIu64 "\t", c->fileCount, c->space);
        text += QString::fromUtf8(c->name ? c->name : "") + line + QString::number(percent, 'f', 4) + "\n";
    }
    return text;
}

void ZOA_DupResultsDlg::ClsCopyToClipboard() {
    QTreeWidgetItem* current = m_clsView->currentItem();
    if (!current || !current->isSelected()) {
        norv::ShowInfo(this, "Select one or more categories to copy to the clipboard.");
        return;
    }
    const QString text = ClsClipboardText();
    if (text.isEmpty()) {
        norv::ShowMessage(this, norv::MessageKind::Warning, "Message",
                          "No information to copy to the clipboard.");
        return;
    }
    QApplication::clipboard()->setText(text, QClipboard::Clipboard);
    norv::ShowInfo(this, "Selected categories copied to the clipboard.");
}
