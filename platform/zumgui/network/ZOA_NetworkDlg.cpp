/*
 * Shows the shares as a tree below their servers, on top of the base class's share rows. The
 * server column is hidden because the parent row already names the server.
 */
#include "zumgui/network/ZOA_NetworkDlg.h"

#include "zum/net/ZOA_NetEnumManager.h"

#include <QIcon>
#include <QTreeWidget>

ZOA_NetworkDlg::ZOA_NetworkDlg(QWidget* parent, ZUM_Config* config, ZUM_ConfigUser* user,
                               ZOA_NetEnumManager* manager, const char* icon, const char* buttonText,
                               const char* title)
    : ZOA_SharesDlg(parent, config, user, manager, icon, buttonText, title) {
    m_tree->setRootIsDecorated(true);
    m_tree->setHeaderLabels({"Network", "Server", "Status"});
    m_tree->setColumnHidden(1, true);
}

void ZOA_NetworkDlg::FillRows() {
    ZOA_List<ZOA_NetEnumShare*> shares(0);
    if (!m_manager || !m_manager->FillShareList(&shares)) return;
    for (ZOA_ListItem<ZOA_NetEnumServer*>& item : *m_manager->GetServerList()) {
        ZOA_NetEnumServer* server = item.GetData();
        auto* row = new QTreeWidgetItem(m_tree);
        row->setText(0, QString::fromUtf8(server->GetName()));
        row->setIcon(0, QIcon(":/images/server_16px.png"));
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
        int count = 0;
        // The full share list is scanned once per server, and a share belongs to a row when it
        // points to that very server object.
        for (ZOA_ListItem<ZOA_NetEnumShare*>& s : shares)
            if (s.GetData()->GetServer() == server) {
                AddShareRow(row, s.GetData());
                ++count;
            }
        // The count is known only after the loop: 1 gives "1 Share", 0 gives "0 Shares". An error
        // replaces the count.
        row->setText(2, server->GetError() ? QString("Not Reachable")
                                           : QString("%1 Share%2").arg(count).arg(count == 1 ? "" : "s"));
        // With auto-tristate a server's box follows its share rows. Without such rows there is no
        // state to follow, so one is set to make the box appear.
        if (!count) row->setCheckState(0, Qt::Unchecked);
    }
}
