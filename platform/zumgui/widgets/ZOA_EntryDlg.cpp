/*
 * Builds a modal form whose rows the caller adds one at a time before showing it. The index
 * returned for a row is its position in m_entries and stays valid because rows are only appended;
 * the caller uses it afterwards to read the text back.
 */
#include "zumgui/widgets/ZOA_EntryDlg.h"

#include "zumgui/text/GuiText.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIcon>
#include <QLineEdit>
#include <QVBoxLayout>

ZOA_EntryDlg::ZOA_EntryDlg(QWidget* parent, const char* title) : QDialog(parent), m_form(new QFormLayout) {
    setModal(true);
    setWindowTitle(QString::fromUtf8(title ? title : ""));
    setWindowIcon(QIcon(":/images/norvwin_16px.png"));
    auto* column = new QVBoxLayout(this);
    // The form was created without a parent; adding it here hands its ownership to the dialog's
    // layout.
    column->addLayout(m_form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    setMinimumWidth(360);
}

int ZOA_EntryDlg::AddEntry(const char* label, const char* text, uint32_t maxLength) {
    auto* edit = new QLineEdit(QString::fromUtf8(text ? text : ""), this);
    if (maxLength) edit->setMaxLength(int(maxLength));
    m_form->addRow(QString::fromUtf8(label ? label : ""), edit);
    m_entries.push_back(edit);
    // The first row takes the focus, so typing can start there at once.
    if (m_entries.size() == 1) edit->setFocus();
    return int(m_entries.size() - 1);
}

int ZOA_EntryDlg::GetEntryValue(uint32_t index, char* buffer, uint32_t capacity) const {
    if (!buffer || capacity == 0 || index >= m_entries.size()) return 0;
    return norv::CopyWidgetText(m_entries[index]->text(), buffer, capacity) ? 1 : 0;
}
