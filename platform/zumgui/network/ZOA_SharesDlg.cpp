/*
 * Fills a tree with share rows and turns their check boxes into selection flags on the shares.
 * FillDialog runs the virtual FillRows, which adds rows through AddShareRow with the share's
 * pointer in the user data of column 0. SetAll, UpdateCount, accept and GetSelectedShares walk the
 * tree recursively and act on rows that hold such a pointer, so they work at any depth. A share
 * counts as taken when its row is both checked and enabled. The rows only borrow their shares,
 * which must outlive these walks.
 */
#include "zumgui/network/ZOA_SharesDlg.h"

#include "zum/net/ZOA_NetEnumManager.h"
#include "zumgui/text/GuiMessage.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

namespace {

// A row without a stored pointer, such as the placeholder FillDialog adds, gives null, and that
// marks it as not being a share.
ZOA_NetEnumShare* ShareOf(QTreeWidgetItem* item) {
    return static_cast<ZOA_NetEnumShare*>(item->data(0, Qt::UserRole).value<void*>());
}

// Every share row under item (or item itself), in tree order.
void ForEachShareRow(QTreeWidgetItem* item, const std::function<void(QTreeWidgetItem*)>& visit) {
    if (ShareOf(item)) visit(item);
    for (int i = 0; i < item->childCount(); ++i)
        ForEachShareRow(item->child(i), visit);
}

} // namespace

ZOA_SharesDlg::ZOA_SharesDlg(QWidget* parent, ZUM_Config*, ZUM_ConfigUser*, ZOA_NetEnumManager* manager,
                             const char* icon, const char* buttonText, const char* title)
    : QDialog(parent), m_manager(manager), m_tree(new QTreeWidget(this)), m_count(new QLabel(this)),
      m_accept(new QPushButton(this)) {
    setModal(true);
    setWindowTitle(QString::fromUtf8(title ? title : ""));
    setWindowIcon(QIcon(":/images/web_16px.png"));
    auto* column = new QVBoxLayout(this);
    column->addWidget(new QLabel("Select the network shares to search:", this));
    m_tree->setColumnCount(3);
    m_tree->setHeaderLabels({"Network Share", "Server", "Status"});
    m_tree->setRootIsDecorated(false);
    m_tree->setUniformRowHeights(true);
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_tree->setColumnWidth(1, 150);
    m_tree->setColumnWidth(2, 110);
    m_tree->setMinimumSize(560, 300);
    column->addWidget(m_tree, 1);
    // A change of a row's check box, by the user or by SetAll, recounts here, unless FillDialog is
    // blocking the tree's signals.
    connect(m_tree, &QTreeWidget::itemChanged, this, [this] { UpdateCount(); });
    auto* row = new QHBoxLayout;
    auto* all = new QPushButton("Select All", this);
    auto* none = new QPushButton("Unselect All", this);
    connect(all, &QPushButton::clicked, this, [this] { SetAll(true); });
    connect(none, &QPushButton::clicked, this, [this] { SetAll(false); });
    row->addWidget(all);
    row->addWidget(none);
    row->addWidget(m_count, 1);
    auto* buttons = new QDialogButtonBox(this);
    m_accept->setText(QString::fromUtf8(buttonText ? buttonText : "OK"));
    if (icon && *icon) m_accept->setIcon(QIcon(QString::fromUtf8(icon)));
    m_accept->setDefault(true);
    buttons->addButton(m_accept, QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &ZOA_SharesDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    row->addWidget(buttons);
    column->addLayout(row);
}

int ZOA_SharesDlg::FillDialog() {
    // Building rows changes items many times, and each change would recount the shares. The
    // blocker lasts until the return, so UpdateCount has to be called by hand below.
    const QSignalBlocker block(m_tree);
    m_tree->clear();
    FillRows();
    const bool found = m_tree->topLevelItemCount() > 0;
    if (!found) {
        // An empty list would look like a search still under way.
        auto* none = new QTreeWidgetItem(m_tree, {"No servers detected on the network."});
        none->setFlags(Qt::NoItemFlags);
        none->setIcon(0, QIcon(":/images/info_16px.png"));
    }
    // The flag was read before the placeholder went in, so an empty enumeration disables the
    // button although the tree now has one row.
    m_accept->setEnabled(found);
    m_tree->expandAll();
    UpdateCount();
    return 1;
}

void ZOA_SharesDlg::FillRows() {
    ZOA_List<ZOA_NetEnumShare*> shares(0);
    // Without a manager or a list the tree stays empty, and FillDialog then shows its placeholder.
    if (!m_manager || !m_manager->FillShareList(&shares)) return;
    for (ZOA_ListItem<ZOA_NetEnumShare*>& item : shares)
        AddShareRow(nullptr, item.GetData());
}

QTreeWidgetItem* ZOA_SharesDlg::AddShareRow(QTreeWidgetItem* parent, ZOA_NetEnumShare* share) {
    auto* row = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
    row->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(share)));
    row->setText(0, QString::fromUtf8(share->GetPath()));
    row->setIcon(0, QIcon(":/images/network_drive_16px.png"));
    row->setText(1, QString::fromUtf8(share->GetServer() ? share->GetServer()->GetName() : ""));
    const bool available = share->GetAvailable() != 0;
    row->setText(2, available ? "Available" : "Access Denied");
    Qt::ItemFlags flags = Qt::ItemIsUserCheckable | Qt::ItemIsSelectable;
    // A disabled row ignores clicks, but code can still set its check state, which is why the
    // walks test this flag beside the check.
    if (available) flags |= Qt::ItemIsEnabled;
    row->setFlags(flags);
    // A denied share starts unchecked even if its flag is set, so the next GetSelectedShares
    // clears that flag.
    row->setCheckState(0, available && share->GetSelected() ? Qt::Checked : Qt::Unchecked);
    return row;
}

void ZOA_SharesDlg::SetAll(bool checked) {
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        ForEachShareRow(m_tree->topLevelItem(i), [checked](QTreeWidgetItem* row) {
            if (row->flags() & Qt::ItemIsEnabled)
                row->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
        });
    UpdateCount();
}

// The total includes shares that cannot be opened: with 5 rows, 2 of them denied and the rest
// checked, the label reads "3 of 5 shares selected".
void ZOA_SharesDlg::UpdateCount() {
    int checked = 0, total = 0;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        ForEachShareRow(m_tree->topLevelItem(i), [&](QTreeWidgetItem* row) {
            ++total;
            if (row->checkState(0) == Qt::Checked && (row->flags() & Qt::ItemIsEnabled)) ++checked;
        });
    m_count->setText(QString("%1 of %2 shares selected").arg(checked).arg(total));
}

void ZOA_SharesDlg::accept() {
    bool any = false;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        ForEachShareRow(m_tree->topLevelItem(i), [&](QTreeWidgetItem* row) {
            if (row->checkState(0) == Qt::Checked && (row->flags() & Qt::ItemIsEnabled)) any = true;
        });
    // The window stays open and the shares' flags stay as they were.
    if (!any) {
        norv::ShowInfo(this, "Select at least one network share.");
        return;
    }
    ApplySelection();
    QDialog::accept();
}

// Runs GetSelectedShares only for the flags it sets; the collected list is dropped.
void ZOA_SharesDlg::ApplySelection() {
    ZOA_List<ZOA_NetEnumShare*> ignored(0);
    GetSelectedShares(&ignored);
}

int ZOA_SharesDlg::GetSelectedShares(ZOA_List<ZOA_NetEnumShare*>* shares) {
    if (!shares) return 0;
    // A failed append is remembered but does not end the walk, so the remaining shares still get
    // their flags; the list then lacks that share.
    int ok = 1;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        ForEachShareRow(m_tree->topLevelItem(i), [&](QTreeWidgetItem* row) {
            ZOA_NetEnumShare* share = ShareOf(row);
            // A server row checks its shares that cannot be opened too: they are not taken.
            const bool checked = row->checkState(0) == Qt::Checked && (row->flags() & Qt::ItemIsEnabled);
            share->SetSelected(checked ? 1 : 0);
            if (checked && !shares->AddItemToTail(share, share->GetPath())) ok = 0;
        });
    return ok;
}
