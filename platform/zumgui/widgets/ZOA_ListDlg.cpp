/*
 * Shows the fields of an object as rows of name and value and lets the user pick one. UpdateDialog
 * fills the rows, a double click or the Select button ends in Accept, which keeps the chosen name
 * in m_chosen, and GetData hands that name out after the dialog has closed. Cancel leaves m_chosen
 * as it was.
 */
#include "zumgui/widgets/ZOA_ListDlg.h"

#include "zoa/config/ZOA_ConfigObj.h"
#include "zumgui/text/GuiText.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

ZOA_ListDlg::ZOA_ListDlg(QWidget* parent, const char* title, const char* icon)
    : QDialog(parent), m_list(new QTreeWidget(this)) {
    setModal(true);
    setWindowTitle(QString::fromUtf8(title));
    if (icon && *icon) setWindowIcon(QIcon(QString::fromUtf8(icon)));
    auto* column = new QVBoxLayout(this);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({"Value", "Reports"});
    m_list->header()->resizeSection(0, 220);
    m_list->header()->setStretchLastSection(true);
    column->addWidget(m_list, 1);
    auto* row = new QHBoxLayout;
    auto* select = new QToolButton(this);
    select->setText("Select");
    select->setMinimumWidth(60);
    auto* cancel = new QToolButton(this);
    cancel->setText("Cancel");
    cancel->setMinimumWidth(60);
    row->addStretch(1);
    row->addWidget(select);
    row->addWidget(cancel);
    column->addLayout(row);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &ZOA_ListDlg::ItemClicked);
    connect(select, &QToolButton::clicked, this, &ZOA_ListDlg::Accept);
    connect(cancel, &QToolButton::clicked, this, &QDialog::reject);
    resize(340, 260);
}

int ZOA_ListDlg::UpdateDialog(ZOA_ConfigObj* object) {
    m_list->clear();
    if (!object) return 1;
    for (ZOA_Field* field = object->GetHead(); field; field = field->GetNext()) {
        auto* item = new QTreeWidgetItem(m_list);
        item->setText(0, QString::fromUtf8(field->GetName()));
        // A field that holds an object has no single value to show, so its cell stays empty.
        item->setText(1, field->IsObject() ? QString()
                                           : QString::fromUtf8(field->GetValue() ? field->GetValue() : ""));
        // Keeps the name's own bytes beside the displayed text; Accept takes the choice from here.
        item->setData(0, Qt::UserRole, QByteArray(field->GetName()));
    }
    // Makes the first row current, so Select works without a click.
    if (m_list->topLevelItemCount() > 0) m_list->setCurrentItem(m_list->topLevelItem(0));
    return 1;
}

void ZOA_ListDlg::ItemClicked(QTreeWidgetItem* item, int) {
    if (!item) return;
    // Accept reads the current item, so the clicked row is made current first.
    m_list->setCurrentItem(item);
    Accept();
}

void ZOA_ListDlg::Accept() {
    QTreeWidgetItem* item = m_list->currentItem();
    // An empty list has no current item; Select then does nothing and the dialog stays open.
    if (!item) return;
    // Copied out of the row, so the choice outlasts a later refill of the list.
    m_chosen = item->data(0, Qt::UserRole).toByteArray();
    accept();
}

int ZOA_ListDlg::GetData(char* buffer, uint32_t capacity) const {
    if (!buffer || capacity == 0) return 0;
    // The buffer holds an empty string even when nothing was chosen and the result is 0.
    buffer[0] = 0;
    if (m_chosen.isEmpty()) return 0;
    return norv::CopyWidgetText(QString::fromUtf8(m_chosen), buffer, capacity) ? 1 : 0;
}
