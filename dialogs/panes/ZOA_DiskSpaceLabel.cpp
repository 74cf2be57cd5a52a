/*
 * Turns the context menu event into a signal; receivers must use the event before the emit
 * returns.
 */
#include "dialogs/panes/ZOA_DiskSpaceLabel.h"

void ZOA_DiskSpaceLabel::contextMenuEvent(QContextMenuEvent* event) {
    emit ContextMenuAsked(event);
}
