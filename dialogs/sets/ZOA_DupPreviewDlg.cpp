/*
 * Lists the planned removal actions and lets the user tick which of them are to run. UpdateDialog
 * has to follow construction: it walks the linked list of records, builds a row for each and
 * stores the record's pointer in that row. From then on mouse, keyboard and menu commands all end
 * in SetRowTick, which keeps the check box, the record's selected flag and the two running totals
 * in step. The totals feed the status line and decide whether Execute is enabled. No file is
 * removed here; the ticked records are the result.
 */
#include "dialogs/sets/ZOA_DupPreviewDlg.h"

#include "dialogs/sets/ZOA_DupActionView.h"
#include "dialogs/shared/DialogStyle.h"
#include "model/ZOA_DupActionRecord.h"
#include "zoa/text/ZOA_Format.h"
#include "zoa/text/ZOA_Text.h"
#include "zum/tables/ZUM_PathHash.h"
#include "zumgui/text/GuiMessage.h"
#include "zumgui/text/ZOA_ShellExecute.h"
#include "zumgui/widgets/ZOA_FilePropDlg.h"
#include "zumgui/widgets/ZOA_StatusLabel.h"

#include <QContextMenuEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include <cinttypes>

namespace {

// Reads back the pointer UpdateDupView stored in column 0. The row only borrows the record, so the
// action list must outlive the rows. A row whose pointer is not stored yet gives null.
tagZOA_DUP_ACTION* RecordOf(const QTreeWidgetItem* row) {
    return static_cast<tagZOA_DUP_ACTION*>(row->data(0, Qt::UserRole).value<void*>());
}

// "dir/name" of a duplicate or original, joined without doubling the separator at "/".
std::string JoinPath(ZUM_PathHash* paths, uint32_t dirId, const char* name) {
    // "/home" and "a.txt" give "/home/a.txt", while "/" and "a.txt" give "/a.txt". A missing path
    // table or a null directory counts as empty, and the result then starts at "/" too.
    const char* dir = paths ? paths->GetPath(dirId) : nullptr;
    std::string full = dir ? dir : "";
    if (full.empty() || full.back() != '/') full += '/';
    full += name ? name : "";
    return full;
}

// Sends the text through a buffer of ZOA_MAX_PATH bytes before it is shown, so the limit counts
// UTF-8 bytes, not characters.
QString Cut(const std::string& text) {
    char buffer[ZOA_MAX_PATH];
    norv::CopyText(buffer, sizeof buffer, text);
    return QString::fromUtf8(buffer);
}

} // namespace

ZOA_DupPreviewDlg::ZOA_DupPreviewDlg(QWidget* parent, ZUM_Config* config, ZUM_ConfigUser* user,
                                     ZOA_ConfigObj* params, ZUM_PathHash* paths,
                                     tagZOA_DUP_ACTION_LIST* actions)
    : QDialog(parent), m_config(config), m_user(user), m_params(params), m_paths(paths), m_actions(actions) {
    setModal(true);
    setWindowTitle("Duplicate Files Removal Actions");
    setSizeGripEnabled(true);
    auto* column = new QVBoxLayout(this);
    m_status = new ZOA_StatusLabel(this);
    m_status->setFixedHeight(48);
    m_status->SetStatusString(3, "Select Actions and Press 'Execute'");
    column->addWidget(m_status);
    m_view = new ZOA_DupActionView(this);
    // The view has no menu of its own. It only signals the event, and ContextMenuEvent builds the
    // menu from the highlighted row.
    connect(m_view, &ZOA_DupActionView::ContextMenuAsked, this, &ZOA_DupPreviewDlg::ContextMenuEvent);
    // Needs m_view, so it follows its creation. It sets up the columns and signals but adds no
    // rows.
    CreateDupView();
    column->addWidget(m_view, 1);
    auto* line = new QFrame(this);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    line->setFixedHeight(14);
    column->addWidget(line);

    auto* row = new QHBoxLayout;
    m_select = new QToolButton(this);
    m_select->setText("Select");
    m_select->setMinimumWidth(64);
    m_select->setFixedHeight(24);
    m_select->setIcon(QIcon(":/images/show_more_16px.png"));
    m_select->setIconSize(QSize(16, 16));
    m_select->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // A click on the button opens the menu at once, so the button needs no clicked handler of its
    // own.
    m_select->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(m_select);
    menu->addAction(QIcon(":/images/ok_16px.png"), "Select All Actions", this,
                    &ZOA_DupPreviewDlg::SelectAllActions);
    menu->addAction("Unselect All Actions", this, &ZOA_DupPreviewDlg::UnselectAllActions);
    menu->addSeparator();
    menu->addAction(QIcon(":/images/file_delete_16px.png"), "Select All Delete Actions", this,
                    &ZOA_DupPreviewDlg::SelectAllDeleteActions);
    menu->addAction("Unselect All Delete Actions", this, &ZOA_DupPreviewDlg::UnselectAllDeleteActions);
    m_select->setMenu(menu);
    m_execute = new QToolButton(this);
    m_execute->setText("Execute");
    m_execute->setMinimumWidth(74);
    m_execute->setFixedHeight(24);
    m_execute->setIcon(QIcon(":/images/play_16px.png"));
    m_execute->setIconSize(QSize(16, 16));
    m_execute->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_close = new QToolButton(this);
    m_close->setText("Close");
    m_close->setMinimumWidth(60);
    m_close->setFixedHeight(24);
    row->addWidget(m_select);
    row->addStretch(1);
    row->addWidget(m_execute);
    row->addWidget(m_close);
    column->addLayout(row);
    connect(m_execute, &QToolButton::clicked, this, &ZOA_DupPreviewDlg::ExecuteActions);
    connect(m_close, &QToolButton::clicked, this, &QDialog::reject);
    resize(680, 340);
    setMinimumSize(680, 340);
    // Set as the last step, when the widgets the other methods use exist.
    m_valid = 1;
}

int ZOA_DupPreviewDlg::CreateDupView() {
    m_view->setStyleSheet(norv::kTreeViewSelectionStyle);
    m_view->setRootIsDecorated(false);
    m_view->setUniformRowHeights(true);
    m_view->setSortingEnabled(false);
    m_view->setItemsExpandable(false);
    m_view->setAllColumnsShowFocus(true);
    m_view->setIconSize(QSize(16, 16));
    m_view->setColumnCount(4);
    // The columns are the tick, the duplicate's path, the operation's icon and its text.
    // UpdateDupView fills them by these positions, and FileProperties reads the path back from
    // column 1.
    m_view->setHeaderLabels({"", "Duplicate File", "", "Operation"});
    const int widths[] = {24, 340, 24, 100};
    for (int i = 0; i < 4; ++i)
        m_view->header()->resizeSection(i, widths[i]);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->header()->setSectionsMovable(false);
    connect(m_view, &QTreeWidget::itemClicked, this, &ZOA_DupPreviewDlg::ActionClicked);
    connect(m_view, &QTreeWidget::itemDoubleClicked, this, &ZOA_DupPreviewDlg::ActionDoubleClicked);
    // A tick set with the keyboard (Space) changes the row without a click: count it too.
    connect(m_view, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        // While UpdateDupView builds a row, setting its check state already raises this signal,
        // but the record is not stored yet, so RecordOf gives null and the change is ignored. A
        // mouse click on the box arrives here and through itemClicked; the second call finds box
        // and record in agreement and counts nothing.
        if (column == 0 && RecordOf(item)) ActionClicked(item, 0);
    });
    return 1;
}

int ZOA_DupPreviewDlg::UpdateDialog() {
    return UpdateDupView();
}

int ZOA_DupPreviewDlg::UpdateDupView() {
    m_view->clear();
    // A null action list gives an empty table, and UpdateStatus then disables Execute.
    for (tagZOA_DUP_ACTION* record = m_actions ? m_actions->head : nullptr; record; record = record->next) {
        auto* row = new QTreeWidgetItem(m_view);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        // Only the value 1 counts as ticked. The box, the file count and the size are taken from
        // the record together, so they agree from the start.
        if (record->selected == 1) {
            row->setCheckState(0, Qt::Checked);
            m_selectedFiles += 1;
            m_selectedSpace += record->fileSize;
        } else {
            row->setCheckState(0, Qt::Unchecked);
        }
        row->setText(1, Cut(JoinPath(m_paths, record->dupDirId, record->dupName)));
        const char* icon = ":/images/errors_16px.png";
        QString operation;
        const QString value = QString::fromUtf8(record->actionValue ? record->actionValue : "");
        // Types 1 and 6 point to the original file and show its path, 3 and 5 show the record's
        // action value as the target, and 2 and 4 need no target. Any other type keeps the error
        // icon and shows its number.
        switch (record->actionType) {
        case 1:
            icon = ":/images/link_16px.png";
            operation = "Shortcut To: " + Cut(JoinPath(m_paths, record->orgDirId, record->orgName));
            break;
        case 2:
            icon = ":/images/file_delete_16px.png";
            operation = "Delete Duplicate";
            break;
        case 3:
            icon = ":/images/file_move_16px.png";
            operation = "Move To: " + value;
            break;
        case 4:
            icon = ":/images/gzip_file_16px.png";
            operation = "Compress Duplicate";
            break;
        case 5:
            icon = ":/images/gzip_move_16px.png";
            operation = "Compress and Move To: " + value;
            break;
        case 6:
            icon = ":/images/hard_link_16px.png";
            operation = "Hard Link To: " + Cut(JoinPath(m_paths, record->orgDirId, record->orgName));
            break;
        default:
            operation = QString("Invalid action type - %1").arg(record->actionType);
            break;
        }
        row->setIcon(2, QIcon(icon));
        row->setText(3, operation);
        // Stored last: from here on a change of the row's tick reaches ActionClicked with a record
        // to update.
        row->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(record)));
    }
    UpdateStatus(1);
    return 1;
}

// Turns the totals into the status line: a count of 1 reads "1 Duplicate", 3 reads "3 Duplicates",
// and 0 gets its own text. With enableExecute at 0 the button keeps its state; otherwise it is
// enabled only while something is ticked.
int ZOA_DupPreviewDlg::UpdateStatus(int enableExecute) {
    if (m_selectedFiles != 0) {
        char size[ZOA_MAX_NAME];
        ZOA_FormatSize(m_selectedSpace, size, sizeof size);
        char text[ZOA_MAX_PATH];
        norv::FormatText(text, sizeof text, "%" PRIu32 " Duplicate%s, %s - Selected For Removal",
                         m_selectedFiles, m_selectedFiles > 1 ? "s" : "", size);
        m_status->SetStatusString(4, text);
    } else {
        m_status->SetStatusString(3, "No Duplicates Selected For Removal");
    }
    if (enableExecute) m_execute->setEnabled(m_selectedFiles != 0);
    return 1;
}

// The totals move only when the record really changes state, so asking twice for the same state
// counts once. With 3 files and 5000 bytes ticked, unticking a file of 1000 bytes leaves 2 and
// 4000.
void ZOA_DupPreviewDlg::SetRowTick(QTreeWidgetItem* row, bool on) {
    tagZOA_DUP_ACTION* record = RecordOf(row);
    if (!record) return;
    if (on && record->selected != 1) {
        record->selected = 1;
        m_selectedFiles += 1;
        m_selectedSpace += record->fileSize;
    } else if (!on && record->selected == 1) {
        record->selected = 0;
        m_selectedFiles -= 1;
        m_selectedSpace -= record->fileSize;
    }
    // The record is updated before the box. setCheckState raises itemChanged, which calls
    // ActionClicked again; that call finds the two in agreement and stops there. With the order
    // reversed it would see a difference and start a second change.
    const Qt::CheckState state = on ? Qt::Checked : Qt::Unchecked;
    if (row->checkState(0) != state) row->setCheckState(0, state);
}

void ZOA_DupPreviewDlg::ActionClicked(QTreeWidgetItem* item, int column) {
    // Clicks on the path or operation columns only highlight the row.
    if (!item || column != 0) return;
    tagZOA_DUP_ACTION* record = RecordOf(item);
    if (!record) return;
    // Here the box leads and the record follows: Qt has already toggled the box when the signal
    // arrives.
    const bool checked = item->checkState(0) == Qt::Checked;
    if (checked && record->selected == 0)
        SetRowTick(item, true);
    else if (!checked && record->selected == 1)
        SetRowTick(item, false);
    UpdateStatus(1);
}

// The type test comes after the state test, so only rows that would really change are looked up.
// For TickRows(true, false, 2) a ticked delete row is skipped as done, an unticked row of type 3
// is skipped by type, and an unticked row of type 2 gets its tick.
void ZOA_DupPreviewDlg::TickRows(bool on, bool highlightedOnly, uint32_t onlyType) {
    for (int i = 0; i < m_view->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = m_view->topLevelItem(i);
        if (highlightedOnly && !row->isSelected()) continue;
        const bool checked = row->checkState(0) == Qt::Checked;
        if (checked == on) continue;
        tagZOA_DUP_ACTION* record = RecordOf(row);
        // With a type filter, a row without a record cannot match and is left alone.
        if (onlyType && (!record || record->actionType != onlyType)) continue;
        SetRowTick(row, on);
    }
    UpdateStatus(1);
}

void ZOA_DupPreviewDlg::SelectAllActions() {
    TickRows(true, false, 0);
}
void ZOA_DupPreviewDlg::UnselectAllActions() {
    TickRows(false, false, 0);
}
void ZOA_DupPreviewDlg::SelectAllDeleteActions() {
    // Type 2 is the one UpdateDupView shows as "Delete Duplicate".
    TickRows(true, false, 2);
}
void ZOA_DupPreviewDlg::UnselectAllDeleteActions() {
    TickRows(false, false, 2);
}
void ZOA_DupPreviewDlg::SelectActions() {
    // Used by the context menu: works on the highlighted rows, whatever their action type.
    TickRows(true, true, 0);
}
void ZOA_DupPreviewDlg::UnselectActions() {
    TickRows(false, true, 0);
}

// A row can stay current after a Ctrl-click has taken its highlight away; it then counts as none.
// The context menu and its single-file commands rely on this test.
QTreeWidgetItem* ZOA_DupPreviewDlg::HighlightedCurrent() const {
    QTreeWidgetItem* row = m_view->currentItem();
    return row && row->isSelected() ? row : nullptr;
}

// Returns 0 without a menu when no row is highlighted. exec() waits for the choice, so the menu
// may live on the stack and its command has run before this returns.
int ZOA_DupPreviewDlg::ContextMenuEvent(QContextMenuEvent* event) {
    if (!HighlightedCurrent()) return 0;
    QMenu menu(this);
    menu.addAction("Open With ...", this, &ZOA_DupPreviewDlg::OpenFileWith);
    menu.addSeparator();
    menu.addAction("Select Actions", this, &ZOA_DupPreviewDlg::SelectActions);
    menu.addAction("Unselect Actions", this, &ZOA_DupPreviewDlg::UnselectActions);
    menu.addSeparator();
    menu.addAction("File Properties ...", this, &ZOA_DupPreviewDlg::FileProperties);
    menu.exec(event->globalPos());
    return 1;
}

void ZOA_DupPreviewDlg::OpenFileWith() {
    QTreeWidgetItem* row = HighlightedCurrent();
    tagZOA_DUP_ACTION* record = row ? RecordOf(row) : nullptr;
    if (!record) return;
    uint32_t error = 0;
    // Opens the duplicate, not the original, with its path rebuilt from the record rather than
    // read from the row.
    ZOA_ShellExecuteEx(JoinPath(m_paths, record->dupDirId, record->dupName).c_str(), nullptr, nullptr, 1,
                       &error);
}

void ZOA_DupPreviewDlg::FileProperties() {
    QTreeWidgetItem* row = HighlightedCurrent();
    if (!row) return;
    ZOA_FilePropDlg dialog(this, m_config, m_user, m_params);
    // Takes the path as the row shows it. If Init returns 0 the dialog is not opened.
    if (dialog.Init(row->text(1).toUtf8().constData(), 0)) dialog.exec();
}

void ZOA_DupPreviewDlg::ActionDoubleClicked(QTreeWidgetItem*, int) {
    // The arguments are not needed: the double-click has already made its row current, and
    // FileProperties works on that row.
    FileProperties();
}

void ZOA_DupPreviewDlg::ExecuteActions() {
    // Yes ends the dialog as accepted. Any other answer leaves it open with the ticks as they
    // were.
    if (norv::AskYesNo(this,
                       "There will be no way to restore deleted or moved files.\nAre you sure you want to "
                       "continue?"))
        accept();
}
