// The rows of a duplicate-set tree, shared by the results window and the desktop's main window:
// one row per set with its icons, original file, action, count, file size and a size bar drawn
// against the largest set; and the walk over the sets a command acts on.
#pragma once

#include "zoa/threads/ZOA_DataQueue.h"

#include <QColor>
#include <QImage>
#include <QLinearGradient>

#include <cstdint>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;
class ZOA_DupReport;
class ZOA_DupSet;

class QPainter;

namespace norv {

// Geometry of the size bar: the picture is width x 14, the bar at most width - 2 long.
struct SetBarStyle {
    int width;   // 120 in the results window, 101 in the main window
    int textMid; // 60 and 50: the text is centred on this x
};
inline constexpr SetBarStyle kResultsBar{120, 60};
inline constexpr SetBarStyle kMainBar{101, 50};

// Draws size bars of one refresh; gradients and the image are made once.
class SetBarPainter {
public:
    explicit SetBarPainter(SetBarStyle style);
    // The picture of a set of total space against the reference space (the largest set).
    QImage Draw(uint64_t space, uint64_t reference);
    // Bar length for space against reference (0 when reference is 0).
    int BarLength(uint64_t space, uint64_t reference) const;

private:
    SetBarStyle m_style;
};

// The bar of the set and category rows: a frame frameWidth wide, filled barLength pixels from the
// left, with label centred on textMid.
void DrawRowBar(QPainter* painter, int frameWidth, int barLength, const QString& label, int textMid);

// Column settings, header labels and widths of a set tree; styleSheet is the selection look.
void SetupSetTree(QTreeWidget* tree, const int widths[7], const char* styleSheet);

// The set a row stands for (column 0, user role), or null.
ZOA_DupSet* SetOfRow(const QTreeWidgetItem* row);
// Icons and texts of columns 0-3 from the set (what a set dialog may change).
void RefreshSetRow(QTreeWidgetItem* row, ZOA_DupReport* report, ZOA_DupSet* set);
// A new row for the set, every column filled.
QTreeWidgetItem* MakeSetRow(ZOA_DupReport* report, ZOA_DupSet* set, SetBarPainter* bars, uint64_t reference);
// The total space of the first set of the report (its largest), 0 without sets.
uint64_t ReferenceSpace(ZOA_DupReport* report);

// Moves at most maximum sets from the queue into the tree, all at once at its end, without
// waiting for the feeder; it stops early once it has taken 25 ms, so that the timer tick that
// calls it stays short. Adds the number of rows made to *rowsShown; returns it.
uint32_t DrainSetQueue(QTreeWidget* tree, ZOA_DataQueue<ZOA_DupSet*>* queue, ZOA_DupReport* report,
                       uint32_t maximum, SetBarStyle style, uint32_t* rowsShown);

// The sets a command acts on: those of the selected rows in tree order, or of every row when
// none is selected.
std::vector<ZOA_DupSet*> ChosenSets(QTreeWidget* tree);
// The sets of the selected rows only.
std::vector<ZOA_DupSet*> SelectedSets(QTreeWidget* tree);

// Gives the set an action: none unmarks every file; any other keeps existing marks, and a set
// without marks gets the newest files marked.
void ApplySetAction(ZOA_DupSet* set, uint32_t type, const char* value);

// The walk of the selection commands over the chosen sets.
enum class SetSelection { Newest, Oldest, None };
void ApplySetSelection(const std::vector<ZOA_DupSet*>& sets, SetSelection selection);

// The progress bar looks of the windows and their category panels.
extern const char* const kProgressIdleStyle;
extern const char* const kProgressRunningStyle;

} // namespace norv
