/*
 * Lets the user tick servers held by an enumeration manager. FillDialog copies each server's
 * selection flag into a check box, and accept copies the boxes back, so a cancelled window leaves
 * the flags as they were. Rows hold plain pointers to the manager's servers, which must therefore
 * stay alive and in place from FillDialog until accept. The mode is kept apart from this and is
 * read with GetData.
 */
#include "zumgui/network/ZOA_NetServersDlg.h"

#include "zum/net/ZOA_NetEnumManager.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

ZOA_NetServersDlg::ZOA_NetServersDlg(QWidget* parent, ZOA_NetEnumManager* manager)
    : QDialog(parent), m_manager(manager), m_tree(new QTreeWidget(this)),
      m_checkMode(new QRadioButton("Only shares that I can open", this)),
      m_listMode(new QRadioButton("Every listed share (faster, shares are not opened)", this)) {
    setModal(true);
    setWindowTitle("Select Servers or NAS Devices");
    setWindowIcon(QIcon(":/images/web_16px.png"));
    auto* column = new QVBoxLayout(this);
    column->addWidget(new QLabel("Select the servers and NAS storage devices whose shares to add:", this));
    m_tree->setHeaderLabels({"Server"});
    m_tree->setRootIsDecorated(false);
    m_tree->setMinimumSize(380, 220);
    column->addWidget(m_tree, 1);
    auto* mode = new QGroupBox("Shares", this);
    auto* modeColumn = new QVBoxLayout(mode);
    modeColumn->addWidget(m_checkMode);
    modeColumn->addWidget(m_listMode);
    // Set here and not in FillDialog, so filling the rows again keeps the mode the user chose.
    m_checkMode->setChecked(true);
    column->addWidget(mode);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText("Search Shares");
    connect(buttons, &QDialogButtonBox::accepted, this, &ZOA_NetServersDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
}

int ZOA_NetServersDlg::FillDialog() {
    // Ticks not yet accepted are lost here, since the new rows start from the servers' flags.
    m_tree->clear();
    if (!m_manager) return 0;
    for (ZOA_ListItem<ZOA_NetEnumServer*>& item : *m_manager->GetServerList()) {
        ZOA_NetEnumServer* server = item.GetData();
        auto* row = new QTreeWidgetItem(m_tree);
        row->setText(0, QString::fromUtf8(server->GetName()));
        row->setIcon(0, QIcon(":/images/server_16px.png"));
        // The pointer is stored as void*, a type QVariant knows without registration. accept has
        // to read it back as void* and cast it to the same server type.
        row->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(server)));
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        row->setCheckState(0, server->GetSelected() ? Qt::Checked : Qt::Unchecked);
    }
    return 1;
}

void ZOA_NetServersDlg::accept() {
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = m_tree->topLevelItem(i);
        auto* server = static_cast<ZOA_NetEnumServer*>(row->data(0, Qt::UserRole).value<void*>());
        // Unticked servers are written as well, which clears flags left from an earlier selection.
        // Accepting with no server ticked is allowed.
        server->SetSelected(row->checkState(0) == Qt::Checked ? 1 : 0);
    }
    QDialog::accept();
}

int ZOA_NetServersDlg::GetData(uint32_t* mode) const {
    if (!mode) return 0;
    *mode = m_listMode->isChecked() ? 1 : 0;
    return 1;
}
