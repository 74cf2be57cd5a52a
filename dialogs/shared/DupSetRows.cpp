/*
 * Fills a tree with one row per duplicate set and turns the user's rows back into sets for the
 * commands. DrainSetQueue, called again and again, pops sets from a queue, has MakeSetRow build a
 * row with a painted size bar and appends the batch to the tree. The row keeps a bare pointer to
 * its set, which SetOfRow reads back for SelectedSets and ChosenSets, so a set has to outlive the
 * use of its row. The Apply functions change the sets but not the rows; RefreshSetRow brings a row
 * up to date afterwards.
 */
#include "dialogs/shared/DupSetRows.h"

#include "model/ZOA_DupReport.h"
#include "model/ZOA_DupSet.h"
#include "zoa/core/ZOA_Types.h"
#include "zoa/text/ZOA_Format.h"
#include "zumgui/widgets/PathElideDelegate.h"

#include <QHeaderView>
#include <QIcon>
#include <QPainter>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <QElapsedTimer>
#include <QHash>

#include <cinttypes>
#include <cstdio>

namespace norv {

// A chunk width of 1px lets the fill grow pixel by pixel instead of in blocks.
const char* const kProgressIdleStyle =
    "QProgressBar { color: #101010; font-weight: normal; border: 1px solid #808080; text-align: center;} "
    "QProgressBar::chunk { background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0.0 "
    "#f8fdff, stop: 0.5 #d8dddf, stop: 0.7 #d8dddf, stop: 1.0 #f8fdff); width: 1px; }";
const char* const kProgressRunningStyle =
    "QProgressBar { color: #302010; font-weight: bold; border: 1px solid #AE912D; text-align: center;} "
    "QProgressBar::chunk { background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0.0 "
    "#F2EBBB, stop: 0.5 #F2DA55, stop: 1.0 #F2EBBB); width: 1px; }";

SetBarPainter::SetBarPainter(SetBarStyle style) : m_style(style) {}

void DrawRowBar(QPainter* painter, int frameWidth, int barLength, const QString& label, int textMid) {
    static const QLinearGradient frame = [] {
        QLinearGradient g(0, 0, 0, 12);
        g.setColorAt(0.0, QColor("#E8F0F8"));
        g.setColorAt(0.2, QColor("#fdfeff"));
        g.setColorAt(0.9, QColor("#fdfeff"));
        g.setColorAt(1.0, QColor("#E8F0F8"));
        return g;
    }();
    static const QLinearGradient bar = [] {
        QLinearGradient g(0, 0, 0, 12);
        g.setColorAt(0.0, QColor("#E8F0F8"));
        g.setColorAt(0.6, QColor("#B8D8E8"));
        g.setColorAt(1.0, QColor("#E8F0F8"));
        return g;
    }();
    painter->setBrush(frame);
    // A one-pixel pen makes drawRect cover one pixel more than the size given: a frameWidth of 118
    // paints columns 0 to 118 and rows 0 to 12, which fits the 120 x 14 picture.
    painter->setPen(QColor("#4080A0"));
    painter->drawRect(0, 0, frameWidth, 12);
    if (barLength > 0) painter->fillRect(1, 1, barLength, 12, bar);
    painter->setPen(QColor("#204060"));
    // drawText takes the left end of the baseline, so half the text width is taken off: a label 40
    // pixels wide around 60 starts at 40.
    painter->drawText(textMid - painter->fontMetrics().horizontalAdvance(label) / 2, 11, label);
}

// Scales into the inside of the frame and cuts off the fraction: at width 120, space 50 against
// 200 gives 0.25 * 118 = 29.5, so 29 pixels. The result is not capped; it stays within width - 2
// as long as reference is the largest space.
int SetBarPainter::BarLength(uint64_t space, uint64_t reference) const {
    if (reference == 0) return 0;
    return static_cast<int>(static_cast<double>(space) / static_cast<double>(reference) *
                            static_cast<double>(m_style.width - 2));
}

QImage SetBarPainter::Draw(uint64_t space, uint64_t reference) {
    QImage image(m_style.width, 14, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so what the bar leaves unpainted must be cleared first.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    char text[ZOA_MAX_NAME] = {};
    ZOA_FormatSize(space, text, sizeof text);
    DrawRowBar(&painter, m_style.width - 2, BarLength(space, reference), QString::fromUtf8(text),
               m_style.textMid);
    return image;
}

namespace {

// One icon object per resource: rows share it, so an SVG is parsed and drawn once.
const QIcon& Icon(const char* name) {
    // The key is the address of the name, not its text, so names must be strings that stay in
    // place with the same content. There is no lock: calls belong on the GUI thread. Use the
    // returned reference at once, since a later insert may move the entries.
    static QHash<const char*, QIcon> icons;
    auto it = icons.find(name);
    if (it == icons.end()) it = icons.insert(name, QIcon(name));
    return *it;
}

// A refresh stops taking sets after this long, so that a timer tick stays short; the rest wait
// for the next tick.
constexpr qint64 kDrainBudgetMs = 25;

} // namespace

void SetupSetTree(QTreeWidget* tree, const int widths[7], const char* styleSheet) {
    tree->setStyleSheet(styleSheet);
    tree->setRootIsDecorated(false);
    // Lets the view measure one row and use its height for the others, which matters with many
    // sets.
    tree->setUniformRowHeights(true);
    // Rows stay in the order in which they were added, which is the order the sets left the queue.
    tree->setSortingEnabled(false);
    tree->setItemsExpandable(false);
    tree->setAllColumnsShowFocus(true);
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree->setIconSize(QSize(16, 16));
    // A long path loses the middle of its directories, never the file name at its end.
    tree->setTextElideMode(Qt::ElideMiddle);
    tree->setItemDelegateForColumn(1, new PathElideDelegate(tree));
    tree->setColumnCount(7);
    tree->setHeaderLabels({"", "Original File", "", "Action", "Duplicates", "File Size", "Disk Space"});
    for (int i = 0; i < 7; ++i)
        tree->header()->resizeSection(i, widths[i]);
    tree->header()->setSectionsMovable(false);
}

ZOA_DupSet* SetOfRow(const QTreeWidgetItem* row) {
    // The value must have been stored as void*, as MakeSetRow does; a row without it yields null
    // here, which the walks below skip.
    return row ? static_cast<ZOA_DupSet*>(row->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

void RefreshSetRow(QTreeWidgetItem* row, ZOA_DupReport* report, ZOA_DupSet* set) {
    row->setIcon(0, Icon(set->GetSelectedFileCount() > 0 ? ":/images/dupset_sel_16px.png"
                                                         : ":/images/dupset_16px.png"));
    ZOA_DupFile* shown = set->GetOriginalFile();
    // A set without an original shows its first file instead; with an empty file list the path
    // stays empty.
    if (!shown && set->GetFileList()->GetHead()) shown = set->GetFileList()->GetHead()->GetData();
    char path[ZOA_MAX_PATH] = {};
    if (shown) report->GetPathHash()->BuildFullName(shown->GetDirId(), shown->GetName(), path, sizeof path);
    row->setText(1, QString::fromUtf8(path));
    row->setToolTip(1, row->text(1));
    row->setIcon(2, Icon(set->GetActionTypeIcon()));
    char action[ZOA_MAX_PATH] = {};
    set->BuildActionTypeDescr(report->GetPathHash(), action, sizeof action);
    row->setText(3, QString::fromUtf8(action));
}

// The new row belongs to the caller until a tree takes it. Columns 4 to 6 are filled only here, so
// a later RefreshSetRow leaves count, size and bar as they were.
QTreeWidgetItem* MakeSetRow(ZOA_DupReport* report, ZOA_DupSet* set, SetBarPainter* bars, uint64_t reference) {
    auto* row = new QTreeWidgetItem;
    RefreshSetRow(row, report, set);
    row->setText(4, QString::number(set->GetFileCount()));
    char size[ZOA_MAX_NAME] = {};
    ZOA_FormatSize(set->GetFileSize(), size, sizeof size);
    row->setText(5, QString::fromUtf8(size));
    row->setData(6, Qt::DecorationRole, bars->Draw(set->GetDiskSpace(), reference));
    row->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(set)));
    return row;
}

uint64_t ReferenceSpace(ZOA_DupReport* report) {
    // Reads the head of the list without searching, so the bars are in proportion only while the
    // largest set comes first.
    const ZOA_ListItem<ZOA_DupSet*>* head = report ? report->GetSetList()->GetHead() : nullptr;
    return head ? head->GetData()->GetDiskSpace() : 0;
}

uint32_t DrainSetQueue(QTreeWidget* tree, ZOA_DataQueue<ZOA_DupSet*>* queue, ZOA_DupReport* report,
                       uint32_t maximum, SetBarStyle style, uint32_t* rowsShown) {
    if (maximum == 0 || !queue) return 0;
    SetBarPainter bars(style);
    // Read once per call and used for the whole batch; rows from earlier calls keep the bar they
    // were drawn with.
    const uint64_t reference = ReferenceSpace(report);
    QList<QTreeWidgetItem*> rows;
    QElapsedTimer clock;
    clock.start();
    ZOA_DupSet* set = nullptr;
    // The limits are tested before Pop, so no set is taken from the queue without getting a row.
    // The time is looked at between rows only; a slow row, or adding the batch to the tree, can
    // run past the budget.
    while (uint32_t(rows.size()) < maximum && clock.elapsed() < kDrainBudgetMs && queue->Pop(&set, 0) == 1)
        rows.append(MakeSetRow(report, set, &bars, reference));
    if (rows.isEmpty()) return 0;
    // One insertion for the batch spares the view an update per row; the tree owns the rows from
    // here on.
    tree->addTopLevelItems(rows);
    if (rowsShown) *rowsShown += uint32_t(rows.size());
    return uint32_t(rows.size());
}

std::vector<ZOA_DupSet*> SelectedSets(QTreeWidget* tree) {
    std::vector<ZOA_DupSet*> sets;
    // The iterator walks from top to bottom, whereas selectedItems() promises no order.
    for (QTreeWidgetItemIterator it(tree, QTreeWidgetItemIterator::Selected); *it; ++it)
        if (ZOA_DupSet* set = SetOfRow(*it)) sets.push_back(set);
    return sets;
}

std::vector<ZOA_DupSet*> ChosenSets(QTreeWidget* tree) {
    std::vector<ZOA_DupSet*> sets = SelectedSets(tree);
    // The test is on the sets found, not on the rows selected: if the selected rows stand for no
    // set, the command takes every set in the tree.
    if (!sets.empty()) return sets;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (ZOA_DupSet* set = SetOfRow(*it)) sets.push_back(set);
    return sets;
}

// Marks are adjusted so that a set with an action has files to act on: with two files marked, a
// change from one action to another keeps those two. A null value is stored as empty text.
void ApplySetAction(ZOA_DupSet* set, uint32_t type, const char* value) {
    set->SetActionType(type);
    set->SetActionValue(value ? value : "");
    if (type == norv::DupActionNone)
        set->UnselectAll();
    else if (set->GetSelectedFileCount() == 0)
        set->SelectNewestDuplicates();
}

void ApplySetSelection(const std::vector<ZOA_DupSet*>& sets, SetSelection selection) {
    for (ZOA_DupSet* set : sets) {
        switch (selection) {
        case SetSelection::Newest:
            set->SelectNewestDuplicates();
            break;
        case SetSelection::Oldest:
            set->SelectOldestDuplicates();
            break;
        // Unmarks the files without setting an action type here, unlike ApplySetAction with
        // DupActionNone.
        case SetSelection::None:
            set->UnselectAll();
            break;
        }
    }
}

} // namespace norv
