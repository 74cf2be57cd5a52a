// Keeps a window's bars readable at any width: status fields are dropped, least important
// first, rather than drawn over each other, and tool buttons lose their text, last first, rather
// than fall into the tool bar's overflow menu.
#pragma once

#include <QList>

class QStatusBar;
class QToolBar;
class QWidget;

namespace norv {

// Shows the fields of the status bar in order of importance (the first always) as long as the
// minimum widths of all shown fields fit its width; the others are hidden. A field that was
// hidden by the caller for another reason is not in the list.
void FitStatusFields(QStatusBar* bar, const QList<QWidget*>& byImportance, int width);

// Gives every button of the tool bar its style (the bar's own), then turns buttons from the
// last one back to icons only until the bar's buttons fit width.
void FitToolButtons(QToolBar* bar, int width);

} // namespace norv
