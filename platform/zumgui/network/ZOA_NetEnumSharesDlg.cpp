/*
 * Takes a line of host names and a mode from the user and hands both out as plain values. The
 * constructor checks neither mode button, so FillDialog should run first to clear the line and set
 * the default. The hosts are neither split nor checked here: OK accepts an empty line too, and
 * GetData then returns 1 with an empty text.
 */
#include "zumgui/network/ZOA_NetEnumSharesDlg.h"

#include "zumgui/text/GuiText.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

ZOA_NetEnumSharesDlg::ZOA_NetEnumSharesDlg(QWidget* parent, const char* title)
    : QDialog(parent), m_hosts(new QLineEdit(this)),
      m_checkMode(new QRadioButton("Only shares that I can open", this)),
      m_listMode(new QRadioButton("Every listed share (faster, shares are not opened)", this)) {
    setModal(true);
    setWindowTitle("Add Servers or NAS Devices");
    setWindowIcon(QIcon(":/images/connect_16px.png"));
    auto* column = new QVBoxLayout(this);
    column->addWidget(new QLabel(QString::fromUtf8(title ? title : ""), this));
    m_hosts->setPlaceholderText("nas.local; 192.168.1.20");
    // This limit counts UTF-16 units, while GetData's capacity is for UTF-8 text, which can be
    // longer: 300 letters "ä" fit in the line but take 600 bytes.
    m_hosts->setMaxLength(519);
    m_hosts->setMinimumWidth(380);
    column->addWidget(m_hosts);
    auto* mode = new QGroupBox("Shares", this);
    auto* modeColumn = new QVBoxLayout(mode);
    modeColumn->addWidget(m_checkMode);
    modeColumn->addWidget(m_listMode);
    column->addWidget(mode);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
}

int ZOA_NetEnumSharesDlg::FillDialog() {
    m_hosts->clear();
    m_checkMode->setChecked(true);
    m_hosts->setFocus();
    return 1;
}

int ZOA_NetEnumSharesDlg::GetData(uint32_t* mode, char* text, uint32_t capacity) const {
    // A capacity of 0 is refused because not even the terminating zero would fit.
    if (!mode || !text || capacity == 0) return 0;
    *mode = m_listMode->isChecked() ? 1 : 0;
    norv::CopyWidgetText(m_hosts->text().trimmed(), text, capacity);
    return 1;
}
