/*
 * Shows the outcome of a finished search as a sortable list and runs desktop actions on its rows.
 * The constructor only builds empty widgets; UpdateDialog fills them from the report. Besides its
 * shown text, a row carries hidden data: the full path in the name cell, and the raw number in the
 * size and time cells. Sorting compares those numbers, while opening a file, copying and
 * properties work from the stored path, so none of them parse formatted text.
 */
#include "zumgui/search/ZOA_SearchResultsDlg.h"

#include "zoa/text/ZOA_Format.h"
#include "zoa/text/ZOA_Time.h"
#include "zum/config/ZUM_Format.h"
#include "zum/search/ZOA_SearchReport.h"
#include "zumgui/text/GuiMessage.h"
#include "zumgui/text/ZOA_ShellExecute.h"
#include "zumgui/widgets/ZOA_FilePropDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstring>

namespace {

// A time of zero, or one that cannot be converted, leaves the zero-filled buffer untouched, so the
// cell stays blank instead of showing a wrong date.
QString FoundTimeText(uint64_t absTime) {
    ZOA_DATE date{};
    ZOA_TIME time{};
    char text[ZOA_MAX_NAME] = {};
    if (absTime && ZOA_ConvertAbsTime(absTime, &date, &time))
        ZUM_BuildDateTimeString(&date, &time, text, sizeof text);
    return QString::fromUtf8(text);
}

// Adds a slash only when the directory lacks one: "/data" and "a.txt" give "/data/a.txt", and "/"
// gives "/a.txt". A null or empty directory also gives "/a.txt"; the empty test must come first
// because back() needs a character.
QString FoundPath(const char* dir, const std::string& name) {
    std::string path = dir ? dir : "";
    if (path.empty() || path.back() != '/') path += '/';
    return QString::fromStdString(path + name);
}

// Sorts sizes and times by their numbers, not their texts.
class FoundRow : public QTreeWidgetItem {
public:
    // Qt calls this for each comparison of a sort. Cells with a stored number compare by it, so
    // 900 comes before 10000 although the text "10000" would sort first; the others fall back to
    // Qt's text comparison. A zero time, shown blank, sorts as the smallest.
    bool operator<(const QTreeWidgetItem& other) const override {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        const QVariant mine = data(column, Qt::UserRole + 1);
        if (mine.isValid()) return mine.toULongLong() < other.data(column, Qt::UserRole + 1).toULongLong();
        return QTreeWidgetItem::operator<(other);
    }
};

// The number has its own role, next to Qt::UserRole, which holds the path in the name cell. Set
// text and number together, or the column sorts by something other than what it shows.
void SetFoundNumber(QTreeWidgetItem* row, int column, const QString& text, uint64_t value) {
    row->setText(column, text);
    row->setData(column, Qt::UserRole + 1, QVariant::fromValue<qulonglong>(value));
}

} // namespace

ZOA_SearchResultsDlg::ZOA_SearchResultsDlg(QWidget* parent, ZUM_MainWindow*, ZUM_Config* config,
                                           ZUM_ConfigUser* user, ZOA_ConfigObj* params,
                                           ZOA_SearchReport* report, ZOA_SearchRuleSet*)
    : QDialog(parent, Qt::Dialog | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      m_config(config), m_user(user), m_params(params), m_report(report) {
    setWindowTitle("Search Results");
    setSizeGripEnabled(true);
    auto* column = new QVBoxLayout(this);
    m_view = new QTreeWidget(this);
    m_view->setRootIsDecorated(false);
    m_view->setUniformRowHeights(true);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setColumnCount(ColCount);
    m_view->setHeaderLabels({"File Name", "Directory", "File Size", "Modified", "Created", "Last Access",
                             "Owner", "Matching Rule"});
    // One width for each entry of the Column enum, in its order; a new column needs a width and a
    // header label at the same position.
    const int widths[ColCount] = {190, 260, 80, 150, 150, 150, 90, 160};
    for (int i = 0; i < ColCount; ++i)
        m_view->header()->resizeSection(i, widths[i]);
    m_view->setSortingEnabled(true);
    // The clicked item is ignored because the double click has already made its row the current
    // one, which is what OpenFile reads.
    connect(m_view, &QTreeWidget::itemDoubleClicked, this, [this] { OpenFile(); });
    column->addWidget(m_view, 1);
    m_summary = new QLabel(this);
    m_summary->setWordWrap(true);
    column->addWidget(m_summary);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    resize(1000, 460);
}

ZOA_SearchResultsDlg::~ZOA_SearchResultsDlg() = default;

// Clears the list and summary first, so a repeated call replaces the old rows. When there is
// nothing to show, the window keeps its title and both stay empty.
int ZOA_SearchResultsDlg::UpdateDialog() {
    m_view->clear();
    m_summary->clear();
    const ZOA_SearchFilePool* pool = m_report ? m_report->GetFilePool() : nullptr;
    if (!pool || pool->GetResultCount() == 0) return 0;
    const uint32_t total = pool->GetResultCount();
    const uint32_t most = m_report->GetMaxDisplayResults();
    // A maximum of 0 means no limit. With 5000 files found, a maximum of 1000 shows 1000, while 0
    // or 8000 shows all 5000.
    const uint32_t shown = most != 0 && most < total ? most : total;
    const bool showRule = (m_report->GetSearchFlags() & 0x4) != 0;
    m_view->setColumnHidden(ColRule, !showRule);
    m_view->setColumnHidden(ColOwner, !m_report->GetShowUsers());
    // Sorting is off while rows go in, so the view does not reorder itself during the insertion.
    m_view->setSortingEnabled(false);
    QList<QTreeWidgetItem*> rows;
    rows.reserve(static_cast<int>(shown));
    const QIcon fileIcon(":/images/file_16px.png");
    for (uint32_t i = 0; i < shown; ++i) {
        const ZOA_SEARCH_FILE* file = pool->GetFile(i);
        if (!file) continue;
        auto* row = new FoundRow;
        row->setIcon(ColName, fileIcon);
        row->setText(ColName, QString::fromStdString(file->name));
        const char* dir = m_report->GetPathHash()->GetPath(file->dirId);
        row->setText(ColDirectory, QString::fromUtf8(dir ? dir : ""));
        // The path travels with the row, so it still belongs to the right file after the user
        // sorts by another column.
        row->setData(ColName, Qt::UserRole, FoundPath(dir, file->name));
        char size[ZOA_MAX_NAME] = {};
        SetFoundNumber(row, ColSize, QString::fromUtf8(ZOA_FormatSize(file->size, size, sizeof size)),
                       file->size);
        row->setTextAlignment(ColSize, Qt::AlignRight | Qt::AlignVCenter);
        SetFoundNumber(row, ColModified, FoundTimeText(file->modificationTime), file->modificationTime);
        SetFoundNumber(row, ColCreated, FoundTimeText(file->creationTime), file->creationTime);
        SetFoundNumber(row, ColAccessed, FoundTimeText(file->accessTime), file->accessTime);
        ZOA_UserInfo* owner = nullptr;
        // A user id the report's list does not know leaves the owner cell blank.
        if (m_report->GetUserList()->GetUserInfo(file->userId, &owner) && owner)
            row->setText(ColOwner, QString::fromUtf8(owner->GetUserName()));
        if (showRule) row->setText(ColRule, QString::fromStdString(file->ruleDescriptor));
        rows.append(row);
    }
    // The rows are built outside the tree and inserted in one batch; from here the tree owns them.
    m_view->addTopLevelItems(rows);
    m_view->setSortingEnabled(true);
    m_view->sortByColumn(-1, Qt::AscendingOrder); // keep the order the search found them in

    char space[ZOA_MAX_NAME] = {};
    ZOA_FormatSize(m_report->GetResultSpace(), space, sizeof space);
    // The figures cover the whole result, not just the shown rows. Each arg call fills the lowest
    // placeholder left, so the calls must keep this order: 1 file in 1 directory out of 30 reads
    // "Found 1 file, (size), in 1 directory of 30 files searched."
    QString summary =
        QString("Found %1 file%2, %3, in %4 of %5 files searched.")
            .arg(total)
            .arg(total == 1 ? "" : "s")
            .arg(QString::fromUtf8(space))
            .arg(m_report->GetResultDirs() == 1 ? QString("1 directory")
                                                : QString("%1 directories").arg(m_report->GetResultDirs()))
            .arg(m_report->GetTotalFiles());
    if (shown < total) summary += QString(" The first %1 are shown.").arg(shown);
    m_summary->setText(summary);
    setWindowTitle(QString("Search Results - %1 File%2").arg(total).arg(total == 1 ? "" : "s"));
    return 1;
}

// An empty string means that no row is current, and callers take it as nothing to do.
QString ZOA_SearchResultsDlg::CurrentPath() const {
    const QTreeWidgetItem* row = m_view->currentItem();
    return row ? row->data(ColName, Qt::UserRole).toString() : QString();
}

// Walks the rows from top to bottom rather than asking for the selection, which has no promised
// order, so the paths follow the list as currently sorted.
QStringList ZOA_SearchResultsDlg::SelectedPaths() const {
    QStringList paths;
    for (int i = 0; i < m_view->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = m_view->topLevelItem(i);
        if (row->isSelected()) paths << row->data(ColName, Qt::UserRole).toString();
    }
    if (paths.isEmpty() && m_view->currentItem()) paths << CurrentPath();
    return paths;
}

// Two chosen rows put "/a/x" and "/a/y" on the clipboard, each ended by a newline, and return 2.
// With no row chosen the clipboard keeps its content.
int ZOA_SearchResultsDlg::CopyPaths() {
    const QStringList paths = SelectedPaths();
    if (paths.isEmpty()) return 0;
    QApplication::clipboard()->setText(paths.join('\n') + '\n');
    return static_cast<int>(paths.size());
}

int ZOA_SearchResultsDlg::OpenContainingFolder() {
    const QTreeWidgetItem* row = m_view->currentItem();
    if (!row) return 0;
    // Kept in a named variable so that the pointer passed on stays valid through the call.
    const QByteArray dir = row->text(ColDirectory).toUtf8();
    uint32_t error = 0;
    if (ZOA_ShellExecuteEx(dir.constData(), nullptr, nullptr, 0, &error)) return 1;
    // Both values go in through a single arg call, so a "%2" inside a folder name is not taken for
    // a placeholder.
    norv::ShowError(
        this, QString("Cannot open the folder %1: %2").arg(row->text(ColDirectory), strerror(int(error))));
    return 0;
}

int ZOA_SearchResultsDlg::OpenFile() {
    const QString path = CurrentPath();
    if (path.isEmpty()) return 0;
    uint32_t error = 0;
    if (ZOA_ShellExecuteEx(path.toUtf8().constData(), nullptr, nullptr, 0, &error)) return 1;
    norv::ShowError(this, QString("Cannot open %1: %2").arg(path, strerror(int(error))));
    return 0;
}

// Init must succeed before the dialog is shown. The result is 1 once it has been shown, however
// the user closes it.
int ZOA_SearchResultsDlg::FileProperties() {
    const QString path = CurrentPath();
    if (path.isEmpty()) return 0;
    ZOA_FilePropDlg dialog(this, m_config, m_user, m_params);
    if (!dialog.Init(path.toUtf8().constData(), 0)) {
        norv::ShowInfo(this, QString("The file %1 cannot be read.").arg(path));
        return 0;
    }
    dialog.exec();
    return 1;
}

// Without a current row no menu appears, as its actions need one. Copy Path takes the whole
// selection, the other actions just the current row. exec waits until the menu closes, so the menu
// can live on the stack.
void ZOA_SearchResultsDlg::contextMenuEvent(QContextMenuEvent* event) {
    if (!m_view->currentItem()) return;
    QMenu menu(this);
    menu.addAction(QIcon(":/images/file_16px.png"), "Open File", this, [this] { OpenFile(); });
    menu.addAction(QIcon(":/images/folder_16px.png"), "Open Containing Folder", this,
                   [this] { OpenContainingFolder(); });
    menu.addSeparator();
    menu.addAction(QIcon(":/images/copy_16px.png"), "Copy Path", this, [this] { CopyPaths(); });
    menu.addSeparator();
    menu.addAction(QIcon(":/images/options_16px.png"), "File Properties ...", this,
                   [this] { FileProperties(); });
    menu.exec(event->globalPos());
}
