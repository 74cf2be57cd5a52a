/*
 * Edits one set of duplicates: which file is the original, which others are marked, and what is to
 * be done with the marked ones. FillDialog must follow construction to load the controls from the
 * set. The marks live in the ZOA_DupFile objects and the rows only mirror them, so the commands
 * change the set first and then rebuild the list. A new action type goes to the set as soon as it
 * is chosen, while a typed directory is checked and stored when the dialog closes or UpdateDupSet
 * runs.
 */
#include "dialogs/sets/ZOA_DupSetDlg.h"

#include "dialogs/sets/ZOA_DupSetFileView.h"
#include "dialogs/shared/DialogStyle.h"
#include "model/ZOA_DupReport.h"
#include "model/ZOA_DupSet.h"
#include "zoa/core/ZOA_Types.h"
#include "zoa/files/ZOA_FileOwner.h"
#include "zoa/files/ZOA_FileUtil.h"
#include "zoa/files/ZOA_PathUtil.h"
#include "zoa/files/ZOA_SysDir.h"
#include "zoa/text/ZOA_Format.h"
#include "zoa/text/ZOA_Time.h"
#include "zum/config/ZUM_Format.h"
#include "zumgui/text/GuiMessage.h"
#include "zumgui/text/ZOA_ShellExecute.h"
#include "zumgui/widgets/PathElideDelegate.h"
#include "zumgui/widgets/ZOA_FilePropDlg.h"
#include "zumgui/widgets/ZOA_StatusLabel.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QToolButton>
#include <QTreeWidgetItemIterator>

#include <cstring>

namespace {

const char* const kLastFileMessage =
    "Unable to select the last duplicate file.\nAt least one file should be unselected.";

// A time of 0 or one that cannot be converted gives an empty text, since the buffer starts zeroed
// and is then not written.
QString DateTimeText(uint64_t absTime) {
    ZOA_DATE date{};
    ZOA_TIME time{};
    char text[ZOA_MAX_NAME] = {};
    if (absTime && ZOA_ConvertAbsTime(absTime, &date, &time))
        ZUM_BuildDateTimeString(&date, &time, text, sizeof text);
    return QString::fromUtf8(text);
}

struct ActionItem {
    uint32_t type;
    const char* text;
    const char* icon;
};
// The order here is the order in the combo box. The type travels as item data and is looked up by
// value, so reordering the entries does not change what is stored in a set.
const ActionItem kActions[] = {
    {norv::DupActionNone, "Select an Action to Perform", ":/images/ask_16px.png"},
    {norv::DupActionShortcut, "Replace Duplicates With Shortcuts", ":/images/link_16px.png"},
    {norv::DupActionHardLink, "Replace Duplicates With Hard Links", ":/images/hard_link_16px.png"},
    {norv::DupActionMove, "Move Duplicates To Directory", ":/images/file_move_16px.png"},
    {norv::DupActionCompress, "Compress Duplicate Files", ":/images/gzip_file_16px.png"},
    {norv::DupActionCompressMove, "Compress and Move To", ":/images/gzip_move_16px.png"},
    {norv::DupActionDelete, "Delete All Duplicate Files", ":/images/file_delete_16px.png"},
};

// Decides in one place whether the directory field is enabled, checked on closing and stored. A
// new action that needs a directory has to be added here.
bool NeedsDirectory(uint32_t type) {
    return type == norv::DupActionMove || type == norv::DupActionCompressMove;
}

} // namespace

// The view leaves the menu to the dialog, which builds it from the current row.
void ZOA_DupSetFileView::contextMenuEvent(QContextMenuEvent* event) {
    m_dialog->ctxEvent(event);
}

ZOA_DupSetDlg::ZOA_DupSetDlg(QWidget* parent, ZUM_Config* config, ZUM_ConfigUser* user, ZOA_ConfigObj* params,
                             ZOA_DupReport* report, ZOA_DupSet* set)
    : QDialog(parent, Qt::Dialog | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      m_config(config), m_user(user), m_params(params), m_report(report), m_set(set) {
    setWindowTitle("Duplicate Files Set");
    setSizeGripEnabled(true);
    // The main layout is a member, not a heap object. Members are destroyed before the QDialog
    // base, and the layout leaves its parent then, so Qt does not delete it a second time.
    setLayout(&m_mainLayout);
    m_status = new ZOA_StatusLabel(this);
    m_status->setFixedHeight(48);
    char space[ZOA_MAX_NAME] = {};
    // This line is built once from the set; changing marks or the original later does not rewrite
    // it.
    ZOA_FormatSize(set->GetDiskSpace(), space, sizeof space);
    m_status->SetStatusString(4, QString("%1 Duplicate Files, %2 Disk Space")
                                     .arg(set->GetFileCount())
                                     .arg(space)
                                     .toUtf8()
                                     .constData());
    m_mainLayout.addWidget(m_status);
    CreateFileList();
    m_mainLayout.addWidget(m_files, 1);
    m_mainLayout.addLayout(&m_bottomLayout);

    m_size = new QLineEdit("File Size:", this);
    m_size->setReadOnly(true);
    m_size->setFixedSize(128, 24);
    m_signature = new QLineEdit(this);
    m_signature->setReadOnly(true);
    m_signature->setFixedSize(200, 24);
    m_action = new QComboBox(this);
    m_action->setFixedSize(220, 24);
    // Connected while the box is still empty. UpdateActionList later fills it with m_updating set,
    // so that filling does not count as a choice by the user.
    connect(m_action, &QComboBox::currentIndexChanged, this, &ZOA_DupSetDlg::ActionTypeChanged);
    m_value = new QLineEdit(this);
    m_value->setMaxLength(260);
    m_value->setFixedHeight(24);
    m_browse = new QToolButton(this);
    m_browse->setText("...");
    m_browse->setMinimumWidth(24);
    m_browse->setFixedHeight(24);
    connect(m_browse, &QToolButton::clicked, this, &ZOA_DupSetDlg::BrowseActionValue);
    m_bottomLayout.addWidget(m_size);
    m_bottomLayout.addWidget(m_signature);
    m_bottomLayout.addWidget(m_action);
    m_bottomLayout.addWidget(m_value, 1);
    m_bottomLayout.addWidget(m_browse);
    resize(760, 400);
    setMinimumSize(760, 400);
    m_valid = 1;
}

ZOA_DupSetDlg::~ZOA_DupSetDlg() = default;

int ZOA_DupSetDlg::CreateFileList() {
    m_files = new ZOA_DupSetFileView(this, this);
    m_files->setStyleSheet(norv::kTreeViewSelectionStyle);
    m_files->setRootIsDecorated(false);
    m_files->setUniformRowHeights(true);
    m_files->setSortingEnabled(false);
    m_files->setItemsExpandable(false);
    m_files->setAllColumnsShowFocus(true);
    m_files->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_files->setTextElideMode(Qt::ElideMiddle);
    // Setting a delegate does not hand over ownership, so the view is made its parent and deletes
    // it.
    m_files->setItemDelegateForColumn(1, new norv::PathElideDelegate(m_files));
    m_files->setColumnCount(5);
    m_files->setHeaderLabels({"", "Duplicate File", "User Name", "Created", "Last Modified"});
    // A date and time in the desktop's font needs a little more than 124 pixels; the path takes
    // what the other columns leave.
    const int widths[] = {24, 160, 100, 136, 136};
    for (int i = 0; i < 5; ++i)
        m_files->header()->resizeSection(i, widths[i]);
    m_files->header()->setStretchLastSection(false);
    // The path column takes the room the others leave, so its 160 pixels are only a starting
    // value. The last column must not stretch as well, hence the line above.
    m_files->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    connect(m_files, &QTreeWidget::itemDoubleClicked, this, &ZOA_DupSetDlg::FileClicked);
    connect(m_files, &QTreeWidget::itemClicked, this, &ZOA_DupSetDlg::FileSelected);
    // Fires on each change of an item, including the view's own toggling of a box, which
    // ShowStoredMark then puts back.
    connect(m_files, &QTreeWidget::itemChanged, this, &ZOA_DupSetDlg::ShowStoredMark);
    return 1;
}

int ZOA_DupSetDlg::FillDialog() {
    UpdateActionList();
    UpdateFileList();
    // UpdateActionList muted the combo's signal, so the directory field and its button are set for
    // the loaded type by this direct call. The argument is ignored; the slot reads the current
    // entry.
    ActionTypeChanged(0);
    m_value->setText(QString::fromUtf8(m_set->GetActionValue()));
    char size[ZOA_MAX_NAME] = {};
    ZOA_FormatSize(m_set->GetFileSize(), size, sizeof size);
    m_size->setText(QString("File Size: ") + QString::fromUtf8(size));
    // A report with no signature type leaves the signature field empty.
    if (m_report->GetSignatureType() != ZOA_NO_ID)
        m_signature->setText(QString::fromUtf8(m_set->GetSignature()));
    return 1;
}

int ZOA_DupSetDlg::UpdateActionList() {
    // Without this flag, adding the first entry to the empty box would make it current and raise
    // the signal. ActionTypeChanged would then write "no action" into the set before its real type
    // is read below.
    m_updating = 1;
    m_action->clear();
    for (const ActionItem& item : kActions)
        m_action->addItem(QIcon(item.icon), item.text, QVariant::fromValue(qulonglong(item.type)));
    // A type missing from the list gives index -1 and an empty box. The other methods test for a
    // negative index and then leave the set's type alone.
    m_action->setCurrentIndex(m_action->findData(QVariant::fromValue(qulonglong(m_set->GetActionType()))));
    m_updating = 0;
    return 1;
}

// Joins the directory, kept as an id in the report's path table, with the file's name. The buffer
// starts zeroed, so nothing written means an empty path.
QString ZOA_DupSetDlg::PathOf(ZOA_DupFile* file) const {
    char path[ZOA_MAX_PATH] = {};
    m_report->GetPathHash()->BuildFullName(file->GetDirId(), file->GetName(), path, sizeof path);
    return QString::fromUtf8(path);
}

int ZOA_DupSetDlg::UpdateFileList() {
    // Only the widget's own signals are blocked. The model still informs the view, so the new rows
    // appear.
    const QSignalBlocker quiet(m_files); // the rows are built from the marks, not edits of them
    m_files->clear();
    for (ZOA_ListItem<ZOA_DupFile*>* item = m_set->GetFileList()->GetHead(); item; item = item->GetNext()) {
        ZOA_DupFile* file = item->GetData();
        auto* row = new QTreeWidgetItem;
        // The original gets a lock in place of a check box, so it cannot be ticked for the action.
        if (file == m_set->GetOriginalFile()) {
            row->setIcon(0, QIcon(":/images/lock_16px.png"));
        } else {
            row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
            row->setCheckState(0, file->IsSelected() ? Qt::Checked : Qt::Unchecked);
        }
        const QString path = PathOf(file);
        row->setText(1, path);
        row->setToolTip(1, path);
        QString owner;
        ZOA_UserInfo* info = nullptr;
        // The report's user list is asked first, and only if the report shows users. Without a
        // name from there the file system is asked for the owner, and "---" stands for a failed
        // lookup.
        if (m_report->GetShowUsers() && m_report->GetUserList()->GetUserInfo(file->GetUserId(), &info) &&
            info)
            owner = QString::fromUtf8(info->GetUserName());
        if (owner.isEmpty()) {
            char name[ZOA_MAX_NAME] = {};
            uint32_t error = 0;
            owner = ZOA_GetFileUser(path.toUtf8().constData(), name, sizeof name, &error)
                        ? QString::fromUtf8(name)
                        : QString("---");
        }
        row->setText(2, owner);
        // Reports of file systems without birth times may carry the Unix epoch: no date either.
        const uint64_t created = file->GetCreationDate();
        // A creation date of 0 comes out blank too, through DateTimeText.
        row->setText(3, created == ZOA_UnixTimeToAbsTime(0, 0) ? QString() : DateTimeText(created));
        row->setText(4, DateTimeText(file->GetModificationDate()));
        // The row borrows the file object; FileOf reads the pointer back for the commands.
        row->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(file)));
        m_files->addTopLevelItem(row);
    }
    return 1;
}

void ZOA_DupSetDlg::ActionTypeChanged(int) {
    if (m_updating) return;
    const uint32_t type = uint32_t(m_action->currentData().toULongLong());
    // With no current entry the data converts to 0, which is not a choice, so the set keeps its
    // type and the directory controls are disabled.
    if (m_action->currentIndex() >= 0) m_set->SetActionType(type);
    const bool directory = m_action->currentIndex() >= 0 && NeedsDirectory(type);
    m_value->setEnabled(directory);
    m_browse->setEnabled(directory);
}

void ZOA_DupSetDlg::BrowseActionValue() {
    char path[ZOA_MAX_PATH] = {};
    // A cancelled choice leaves the set and the field as they were. A chosen directory goes to
    // both at once.
    if (!norv::ChooseDirectory(this, "Select a Directory to Move Duplicate Files To", path, sizeof path))
        return;
    m_set->SetActionValue(path);
    m_value->setText(QString::fromUtf8(path));
}

// Accepts null, so callers can pass CurrentSelected() straight in and test only the file.
ZOA_DupFile* ZOA_DupSetDlg::FileOf(QTreeWidgetItem* row) const {
    return row ? static_cast<ZOA_DupFile*>(row->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

// The current row counts only while it is highlighted, since Qt can keep an unselected row
// current.
QTreeWidgetItem* ZOA_DupSetDlg::CurrentSelected() const {
    QTreeWidgetItem* row = m_files->currentItem();
    return row && row->isSelected() ? row : nullptr;
}

// Keeps at least one file unmarked. With 3 files and 1 marked, 1 + 1 < 3 allows another; with 2
// marked, 2 + 1 < 3 fails and the third is refused.
bool ZOA_DupSetDlg::MaySelectOneMore() const {
    return m_set->GetSelectedFileCount() + 1 < m_set->GetFileCount();
}

// On a click on an empty box the view ticks it, and this slot takes the tick back because the file
// is not marked yet. Then itemClicked runs FileSelected, which marks the file and calls here again
// to show the tick. The space key gets only the first half, so the box returns to its old state.
void ZOA_DupSetDlg::ShowStoredMark(QTreeWidgetItem* item, int column) {
    if (column != 0 || !item) return;
    ZOA_DupFile* file = FileOf(item);
    if (!file || file == m_set->GetOriginalFile()) return;
    // The view toggles a box on its own (a click on it, the space key); only FileSelected
    // changes the mark, and the box always shows the mark.
    const Qt::CheckState stored = file->IsSelected() ? Qt::Checked : Qt::Unchecked;
    if (item->checkState(0) == stored) return;
    // Keeps setCheckState from raising itemChanged and entering this slot again; the view still
    // repaints, because the model is not blocked.
    const QSignalBlocker quiet(m_files);
    item->setCheckState(0, stored);
}

void ZOA_DupSetDlg::FileSelected(QTreeWidgetItem* item, int column) {
    // A click that takes the row out of the selection does not touch the mark. Within column 0 it
    // does not matter whether the click hits the box or the space beside it.
    if (column != 0 || !item || !item->isSelected()) return;
    ZOA_DupFile* file = FileOf(item);
    if (!file || file == m_set->GetOriginalFile()) return;
    // Removing a mark is always possible; only adding one is limited by MaySelectOneMore.
    if (file->IsSelected()) {
        file->SetSelected(0);
    } else if (MaySelectOneMore()) {
        file->SetSelected(1);
    } else {
        // The box is set right before the message opens, so it does not show a refused tick while
        // the user reads.
        ShowStoredMark(item, 0);
        norv::ShowInfo(this, kLastFileMessage);
        return;
    }
    ShowStoredMark(item, 0);
}

void ZOA_DupSetDlg::FileClicked(QTreeWidgetItem*, int) {
    FileProperties();
}

void ZOA_DupSetDlg::ctxEvent(QContextMenuEvent* event) {
    QTreeWidgetItem* row = CurrentSelected();
    // The commands that change a single file need a highlighted row that is not the original. The
    // others are offered in any case, and the file commands shown here check the row again
    // themselves.
    const bool fileRow = row && FileOf(row) != m_set->GetOriginalFile();
    QMenu menu(this);
    menu.addAction("Open With ...", this, &ZOA_DupSetDlg::OpenFileWith);
    menu.addAction(QIcon(":/images/folder_16px.png"), "Open File Location in Explorer ...", this,
                   &ZOA_DupSetDlg::OpenFileLocation);
    if (fileRow) {
        menu.addSeparator();
        menu.addAction(QIcon(":/images/lock_16px.png"), "Set as Original File", this,
                       &ZOA_DupSetDlg::SetOriginalFile);
        menu.addSeparator();
        menu.addAction(QIcon(":/images/ok_16px.png"), "Select File", this, &ZOA_DupSetDlg::SelectFile);
        menu.addAction("Unselect File", this, &ZOA_DupSetDlg::UnselectFile);
    }
    menu.addSeparator();
    menu.addAction(QIcon(":/images/ok_16px.png"), "Select All Files", this, &ZOA_DupSetDlg::SelectAllFiles);
    menu.addAction("Unselect All Files", this, &ZOA_DupSetDlg::UnselectAllFiles);
    menu.addSeparator();
    menu.addAction(QIcon(":/images/select_16px.png"), "Select Newest Files as Duplicates", this,
                   &ZOA_DupSetDlg::SelectNewestDuplicates);
    menu.addAction("Select Oldest Files as Duplicates", this, &ZOA_DupSetDlg::SelectOldestDuplicates);
    menu.addSeparator();
    menu.addAction(QIcon(":/images/attr_16px.png"), "Hash Signatures ...", this,
                   &ZOA_DupSetDlg::HashSignatures);
    menu.addAction(QIcon(":/images/copy_16px.png"), "Compare Files ...", this, &ZOA_DupSetDlg::CompareFiles);
    menu.addAction(QIcon(":/images/options_16px.png"), "Properties ...", this,
                   &ZOA_DupSetDlg::FileProperties);
    menu.exec(event->globalPos());
}

void ZOA_DupSetDlg::SetOriginalFile() {
    ZOA_DupFile* file = FileOf(CurrentSelected());
    if (!file || file == m_set->GetOriginalFile()) return;
    // The old original takes over the mark of the file that replaces it, so the number of marks
    // stays the same. If A is the original, B is marked and C is not, making B the original marks
    // A and clears B. The mark has to be read here, before it is cleared below.
    if (ZOA_DupFile* old = m_set->GetOriginalFile()) old->SetSelected(file->IsSelected());
    m_set->SetOriginalFile(file);
    file->SetSelected(0);
    // Rebuilding moves the lock to the new original. It also drops the highlight, so a further
    // file command needs a new click.
    UpdateFileList();
}

void ZOA_DupSetDlg::SelectFile() {
    ZOA_DupFile* file = FileOf(CurrentSelected());
    if (!file || file == m_set->GetOriginalFile() || file->IsSelected()) return;
    // The same limit as for a click, but tested only for a file that is not marked yet.
    if (!MaySelectOneMore()) {
        norv::ShowMessage(this, norv::MessageKind::Critical, "Message", kLastFileMessage);
        return;
    }
    file->SetSelected(1);
    UpdateFileList();
}

void ZOA_DupSetDlg::UnselectFile() {
    ZOA_DupFile* file = FileOf(CurrentSelected());
    if (!file || file == m_set->GetOriginalFile()) return;
    // Needs no limit check, since fewer marks cannot break the rule of one unmarked file.
    file->SetSelected(0);
    UpdateFileList();
}

void ZOA_DupSetDlg::SelectAllFiles() {
    // Here and in the three commands below, the set decides which files get a mark. The rebuild
    // afterwards is needed because the boxes do not follow the marks by themselves.
    m_set->SelectAll();
    UpdateFileList();
}

void ZOA_DupSetDlg::UnselectAllFiles() {
    m_set->UnselectAll();
    UpdateFileList();
}

void ZOA_DupSetDlg::SelectNewestDuplicates() {
    m_set->SelectNewestDuplicates();
    UpdateFileList();
}

void ZOA_DupSetDlg::SelectOldestDuplicates() {
    m_set->SelectOldestDuplicates();
    UpdateFileList();
}

void ZOA_DupSetDlg::OpenFileWith() {
    ZOA_DupFile* file = FileOf(CurrentSelected());
    if (!file) return;
    uint32_t error = 0;
    // The path comes from the file object and the report's path table, not from the row's text.
    ZOA_ShellExecuteEx(PathOf(file).toUtf8().constData(), nullptr, nullptr, 1, &error);
}

void ZOA_DupSetDlg::OpenFileLocation() {
    ZOA_DupFile* file = FileOf(CurrentSelected());
    if (!file) return;
    char dir[ZOA_MAX_PATH] = {};
    // Without a directory part nothing is opened.
    if (!ZOA_GetDirName(PathOf(file).toUtf8().constData(), dir, sizeof dir)) return;
    uint32_t error = 0;
    ZOA_ShellExecuteEx(dir, nullptr, nullptr, 0, &error);
}

void ZOA_DupSetDlg::FileProperties() {
    ZOA_DupFile* file = FileOf(CurrentSelected());
    if (!file) return;
    ZOA_FilePropDlg dialog(this, m_config, m_user, m_params);
    // If Init returns 0 the properties are not shown.
    if (dialog.Init(PathOf(file).toUtf8().constData(), 0)) dialog.exec();
}

// "Selected" means highlighted rows here, not marked files, so the original can be among them. The
// paths are the texts of column 1, in row order.
QStringList ZOA_DupSetDlg::SelectedPaths() const {
    QStringList paths;
    for (QTreeWidgetItemIterator it(m_files, QTreeWidgetItemIterator::Selected); *it; ++it)
        paths.append((*it)->text(1));
    return paths;
}

// Returns 1 when the dialog may close. Actions that need no directory pass at once, whatever the
// field holds; an empty field and a missing directory each get their own message.
int ZOA_DupSetDlg::ValidateSelection() {
    const uint32_t type = uint32_t(m_action->currentData().toULongLong());
    if (m_action->currentIndex() < 0 || !NeedsDirectory(type)) return 1;
    if (m_value->text().isEmpty()) {
        norv::ShowInfo(this, "Enter a destination directory to move duplicates to.");
        return 0;
    }
    char path[ZOA_MAX_PATH] = {};
    if (ZOA_NormalizePath(m_value->text().toUtf8().constData(), path, sizeof path, ZOA_NORMALIZE_ABSOLUTE) &&
        ZOA_IsPathExists(path)) {
        // The set receives the normalized path, not the text as typed; the field keeps the typed
        // text.
        m_set->SetActionValue(path);
        return 1;
    }
    norv::ShowInfo(this, "The specified destination directory does not exist.\nEnter an existing destination "
                         "directory to move duplicates to.");
    return 0;
}

void ZOA_DupSetDlg::closeEvent(QCloseEvent* event) {
    if (ValidateSelection())
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void ZOA_DupSetDlg::CloseDialog() {
    // accept() does not go through closeEvent, so the check is made here as well.
    if (ValidateSelection()) accept();
}

// Writes the chosen action into the set without any message. It returns 0 only when a needed
// directory is not usable.
int ZOA_DupSetDlg::UpdateDupSet() {
    if (m_action->currentIndex() < 0) return 1; // a type the list does not know stays as it is
    const uint32_t type = uint32_t(m_action->currentData().toULongLong());
    m_set->SetActionType(type);
    if (!NeedsDirectory(type)) {
        // A directory left over from an earlier move action is cleared, so it does not stay with
        // an action that has no target.
        m_set->SetActionValue("");
        return 1;
    }
    char path[ZOA_MAX_PATH] = {};
    if (ZOA_NormalizePath(m_value->text().toUtf8().constData(), path, sizeof path, ZOA_NORMALIZE_ABSOLUTE) &&
        ZOA_IsPathExists(path)) {
        m_set->SetActionValue(path);
        return 1;
    }
    // Takes back the type written above. A move to a directory that does not exist ends as "no
    // action" with an empty value, so the set does not keep a move without a target.
    m_set->SetActionType(norv::DupActionNone);
    m_set->SetActionValue("");
    return 0;
}
