/*
 * Offers two independent choices, the view and the mode, each as a pair of radio buttons, and maps
 * them to 0 or 1. FillDialog and GetData are each other's inverse and must keep the same mapping.
 * The constructor ends with both choices at 0, so the window can be used without a further
 * FillDialog.
 */
#include "zumgui/network/ZOA_NetEnumModeDlg.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

ZOA_NetEnumModeDlg::ZOA_NetEnumModeDlg(QWidget* parent)
    : QDialog(parent), m_sharesView(new QRadioButton("All network shares in one list", this)),
      m_serversView(new QRadioButton("Servers and NAS devices with their shares", this)),
      m_checkMode(new QRadioButton("Only shares that I can open", this)),
      m_listMode(new QRadioButton("Every listed share (faster, shares are not opened)", this)) {
    setModal(true);
    setWindowTitle("Find Duplicates on the Network");
    setWindowIcon(QIcon(":/images/web_16px.png"));
    auto* column = new QVBoxLayout(this);
    auto* intro = new QLabel("The servers and NAS storage devices of the network are searched for shares.\n"
                             "Choose how to pick the shares to search for duplicate files.",
                             this);
    column->addWidget(intro);
    auto* view = new QGroupBox("Show", this);
    auto* viewColumn = new QVBoxLayout(view);
    // Adding the buttons to the group box's layout makes the box their parent. Radio buttons
    // exclude each other within one parent, so the two boxes keep the pairs apart; under a common
    // parent only one of the four could be checked.
    viewColumn->addWidget(m_sharesView);
    viewColumn->addWidget(m_serversView);
    column->addWidget(view);
    auto* mode = new QGroupBox("Shares", this);
    auto* modeColumn = new QVBoxLayout(mode);
    modeColumn->addWidget(m_checkMode);
    modeColumn->addWidget(m_listMode);
    column->addWidget(mode);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText("Search Network");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    // Has to follow the layouts: before them all four buttons share the dialog as parent, and
    // checking a mode would clear the view.
    FillDialog(0, 0);
}

// Any value other than 1 selects the first choice: a view of 5 with a mode of 1 gives one list and
// every listed share.
int ZOA_NetEnumModeDlg::FillDialog(uint32_t view, uint32_t mode) {
    (view == 1 ? m_serversView : m_sharesView)->setChecked(true);
    (mode == 1 ? m_listMode : m_checkMode)->setChecked(true);
    return 1;
}

int ZOA_NetEnumModeDlg::GetData(uint32_t* view, uint32_t* mode) const {
    // Both targets are needed; if one is null, neither is written.
    if (!view || !mode) return 0;
    *view = m_serversView->isChecked() ? 1 : 0;
    *mode = m_listMode->isChecked() ? 1 : 0;
    return 1;
}
