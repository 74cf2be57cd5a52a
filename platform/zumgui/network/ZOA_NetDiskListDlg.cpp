/*
 * Shows a list of drives and acts on the current row. Rows carry only the disk id, and each action
 * looks the drive up in the shared list again by that id instead of keeping pointers in the tree.
 * After a connection attempt or a removal the whole table is rebuilt by FillDialog, which also
 * restores the selection and the button states. The constructor leaves the table empty, so
 * FillDialog has to be called before the window is of use.
 */
#include "zumgui/network/ZOA_NetDiskListDlg.h"

#include "zoa/text/ZOA_Time.h"
#include "zum/net/ZOA_NetDiskManager.h"
#include "zum/records/ZOA_NetDiskList.h"
#include "zumgui/progress/ZOA_ProgressDlg.h"
#include "zumgui/text/GuiMessage.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

// A time of 0 stands for a drive that was not connected yet; a time that cannot be converted gives
// an empty cell instead of a wrong date.
QString LastConnected(uint64_t time) {
    if (!time) return "Never";
    ZOA_DATE date{};
    ZOA_TIME clock{};
    if (!ZOA_ConvertAbsTime(time, &date, &clock)) return "";
    char day[64] = {}, hour[64] = {};
    ZOA_FormatDateString(&date, 0, nullptr, day, sizeof day);
    ZOA_FormatTimeString(&clock, hour, sizeof hour);
    return QString::fromUtf8(day) + " " + QString::fromUtf8(hour);
}

} // namespace

ZOA_NetDiskListDlg::ZOA_NetDiskListDlg(QWidget* parent, ZUM_Config*, ZUM_ConfigUser*, ZOA_NetDiskList* disks)
    : QDialog(parent), m_disks(disks), m_tree(new QTreeWidget(this)),
      m_reconnect(new QPushButton(QIcon(":/images/connect_16px.png"), "Connect", this)),
      m_remove(new QPushButton("Remove", this)) {
    setModal(true);
    setWindowTitle("Network Drives");
    setWindowIcon(QIcon(":/images/network_drive_16px.png"));
    auto* column = new QVBoxLayout(this);
    m_tree->setColumnCount(5);
    m_tree->setHeaderLabels({"Name", "Network Share", "User Name", "Status", "Last Connected"});
    m_tree->setRootIsDecorated(false);
    m_tree->setUniformRowHeights(true);
    m_tree->setColumnWidth(0, 110);
    m_tree->setColumnWidth(1, 230);
    m_tree->setColumnWidth(2, 100);
    m_tree->setColumnWidth(3, 210);
    m_tree->setColumnWidth(4, 150);
    m_tree->setMinimumSize(820, 260);
    column->addWidget(m_tree, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(m_reconnect);
    row->addWidget(m_remove);
    row->addStretch(1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, yet it ends the window as accepted. Escape still goes
    // through reject, so the two ways out give different results.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::accept);
    row->addWidget(buttons);
    column->addLayout(row);
    connect(m_reconnect, &QPushButton::clicked, this, [this] { ReconnectCurrent(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { RemoveCurrent(); });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { UpdateButtons(); });
}

int ZOA_NetDiskListDlg::FillDialog() {
    // The id has to be read before clear, which deletes the row items. 0 stands for no selection.
    const uint32_t current =
        m_tree->currentItem() ? m_tree->currentItem()->data(0, Qt::UserRole).toUInt() : 0;
    m_tree->clear();
    if (!m_disks) return 0;
    for (ZOA_ListItem<ZOA_NetDisk*>& item : *m_disks) {
        const ZOA_NetDisk* disk = item.GetData();
        if (!disk) continue;
        auto* row = new QTreeWidgetItem(m_tree);
        row->setData(0, Qt::UserRole, disk->GetDiskId());
        row->setIcon(0, QIcon(":/images/network_drive_16px.png"));
        // Empty strings get a readable substitute here and in the status column. The first
        // character is read directly, so the drive must return a string, not null.
        row->setText(0, *disk->GetDriveLetter() ? QString::fromUtf8(disk->GetDriveLetter()) : QString("-"));
        row->setText(1, QString::fromUtf8(disk->GetShareName()));
        row->setText(2,
                     disk->GetUseCustomLogin() ? QString::fromUtf8(disk->GetUserName()) : QString("Guest"));
        row->setIcon(3, QIcon(QString::fromUtf8(disk->GetStatusIcon())));
        row->setText(3, *disk->GetStatusString() ? QString::fromUtf8(disk->GetStatusString())
                                                 : QString("Unknown"));
        row->setText(4, LastConnected(disk->GetLastConnectTime()));
        // Selects the same drive again by id, since its row is a new item and may have moved.
        if (disk->GetDiskId() == current) m_tree->setCurrentItem(row);
    }
    // Reached with no selection when the earlier drive is gone or nothing was selected; the first
    // row is taken so that the buttons have a target.
    if (!m_tree->currentItem() && m_tree->topLevelItemCount())
        m_tree->setCurrentItem(m_tree->topLevelItem(0));
    UpdateButtons();
    return 1;
}

void ZOA_NetDiskListDlg::UpdateButtons() {
    m_reconnect->setEnabled(m_tree->currentItem() != nullptr);
    m_remove->setEnabled(m_tree->currentItem() != nullptr);
}

// The row test comes first: FillDialog adds rows only from a list that is not null, so a current
// row means that m_disks can be used.
int ZOA_NetDiskListDlg::ReconnectCurrent() {
    ZOA_NetDisk* disk = nullptr;
    if (!m_tree->currentItem() ||
        !m_disks->GetDisk(m_tree->currentItem()->data(0, Qt::UserRole).toUInt(), &disk) || !disk)
        return 0;
    ZOA_NetDiskManager manager;
    // The manager has to be started before it is given the drive. If either step fails, the rows
    // are rebuilt to show the drive's present state and no progress window opens.
    if (!manager.StartProcess(1) || !manager.ConnectDisk(disk)) {
        FillDialog();
        return 0;
    }
    ZOA_ProgressDlg progress(this, disk->GetProgressObj(), 0, 0);
    // exec runs only if the progress window could start; anything but Accepted, a cancel included,
    // counts as not connected.
    const bool done = progress.StartProcess() && progress.exec() == QDialog::Accepted;
    // The manager is stopped before the rows are read again, and the rows are rebuilt before the
    // message, so the table behind the message already shows the new state.
    manager.StopAll();
    FillDialog();
    if (!done)
        norv::ShowMessage(this, norv::MessageKind::Warning, "Message",
                          QString::fromUtf8(disk->GetProgressObj()->GetStatusString()));
    return done ? 1 : 0;
}

int ZOA_NetDiskListDlg::RemoveCurrent() {
    if (!m_tree->currentItem()) return 0;
    const uint32_t id = m_tree->currentItem()->data(0, Qt::UserRole).toUInt();
    ZOA_NetDisk* disk = nullptr;
    if (!m_disks->GetDisk(id, &disk) || !disk) return 0;
    if (!norv::AskYesNo(this,
                        QString("Remove the network drive %1?").arg(QString::fromUtf8(disk->GetShareName()))))
        return 0;
    // The drive leaves the list before it is destroyed. FillDialog then walks a list that no
    // longer refers to it.
    m_disks->DeleteItem(id, &disk);
    disk->Destroy();
    FillDialog();
    return 1;
}
