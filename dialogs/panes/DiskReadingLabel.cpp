/*
 * Turns the label's context menu event into a signal.
 */
#include "dialogs/panes/DiskReadingLabel.h"

namespace norv {

void DiskReadingLabel::contextMenuEvent(QContextMenuEvent* event) {
    emit ContextMenuAsked(event);
}

} // namespace norv
