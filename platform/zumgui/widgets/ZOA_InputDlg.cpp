/*
 * Asks for one line of text, with a directory chooser beside it when the kind is 1. The
 * constructor leaves the line empty; FillDialog may preset it, Ok goes through TryAccept, and
 * GetInputValue reads the line as it stands, without trimming it.
 */
#include "zumgui/widgets/ZOA_InputDlg.h"

#include "zumgui/text/GuiText.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

ZOA_InputDlg::ZOA_InputDlg(QWidget* parent, const char* title, uint32_t kind, uint32_t required)
    : QDialog(parent), m_edit(new QLineEdit(this)), m_required(required) {
    setModal(true);
    setWindowTitle(QString::fromUtf8(title ? title : ""));
    auto* column = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    // The limit counts characters, not UTF-8 bytes: 4096 letters of two bytes each need 8192 bytes
    // in the caller's buffer.
    m_edit->setMaxLength(4096);
    m_edit->setFixedHeight(24);
    row->addWidget(m_edit, 1);
    if (kind == 1) {
        auto* browse = new QToolButton(this);
        browse->setIcon(QIcon(":/images/dir_16px.png"));
        browse->setToolTip("Select Directory");
        browse->setFixedSize(24, 24);
        connect(browse, &QToolButton::clicked, this, &ZOA_InputDlg::Browse);
        row->addWidget(browse);
    }
    column->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &ZOA_InputDlg::TryAccept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    resize(420, sizeHint().height());
}

int ZOA_InputDlg::FillDialog(const char* text) {
    m_edit->setText(QString::fromUtf8(text ? text : ""));
    return 1;
}

int ZOA_InputDlg::GetInputValue(char* buffer, uint32_t capacity, uint32_t) const {
    if (!buffer || capacity == 0) return 0;
    return norv::CopyWidgetText(m_edit->text(), buffer, capacity) ? 1 : 0;
}

void ZOA_InputDlg::Browse() {
    // The chooser opens at the typed directory; cancelling it returns an empty string and keeps
    // the line.
    const QString dir = QFileDialog::getExistingDirectory(this, "Select Directory", m_edit->text());
    if (!dir.isEmpty()) m_edit->setText(dir);
}

void ZOA_InputDlg::TryAccept() {
    // Ok does nothing while a required value is missing, and the dialog stays open. A single blank
    // counts as a value.
    if (m_required && m_edit->text().isEmpty()) return;
    accept();
}
