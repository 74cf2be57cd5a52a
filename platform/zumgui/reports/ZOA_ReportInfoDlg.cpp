/*
 * Shows a report's plain fields as two-column rows and puts the same rows on the clipboard as
 * text. The constructor builds an empty list, FillDialog replaces its content, and RowsText reads
 * back what the list holds at that moment, so the copied text follows the rows shown. The dialog
 * keeps no pointer to the object it was filled from.
 */
#include "zumgui/reports/ZOA_ReportInfoDlg.h"

#include "zoa/config/ZOA_ConfigObj.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QIcon>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

ZOA_ReportInfoDlg::ZOA_ReportInfoDlg(QWidget* parent, const char* title, uint32_t flags)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setWindowTitle(QString::fromUtf8(title ? title : ""));
    setSizeGripEnabled((flags & 1) != 0);
    auto* column = new QVBoxLayout(this);
    m_view = new QTreeWidget(this);
    m_view->setRootIsDecorated(false);
    m_view->setUniformRowHeights(true);
    m_view->setColumnCount(2);
    m_view->setHeaderLabels({"Property", "Value"});
    m_view->header()->resizeSection(0, 160);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    column->addWidget(m_view, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton* copy = buttons->addButton("Copy", QDialogButtonBox::ActionRole);
    copy->setIcon(QIcon(":/images/copy_16px.png"));
    connect(copy, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(RowsText()); });
    // Close has the reject role, so the button box reports it through rejected and not accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    resize(440, 380);
}

int ZOA_ReportInfoDlg::FillDialog(ZOA_ConfigObj* results) {
    // Cleared before the null check, so a null object leaves an empty list and not the rows of the
    // report shown before.
    m_view->clear();
    if (!results) return 0;
    const QIcon icon(":/images/info_16px.png");
    for (const ZOA_Field* field = results->GetHead(); field; field = field->GetNext()) {
        if (field->IsObject()) continue;
        // The tree as parent both appends the row and owns it; clear() deletes it.
        auto* row = new QTreeWidgetItem(m_view);
        row->setIcon(0, icon);
        row->setText(0, QString::fromUtf8(field->GetName()));
        row->setText(1, QString::fromUtf8(field->GetValue() ? field->GetValue() : ""));
    }
    return 1;
}

// An empty list gives an empty string; otherwise the last line ends in a newline too.
QString ZOA_ReportInfoDlg::RowsText() const {
    QString text;
    for (int i = 0; i < m_view->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = m_view->topLevelItem(i);
        text += row->text(0) + '\t' + row->text(1) + '\n';
    }
    return text;
}
