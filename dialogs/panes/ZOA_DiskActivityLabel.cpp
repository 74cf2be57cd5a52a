/*
 * Passes the context menu event on as a signal; the event pointer is valid only during the emit.
 */
#include "dialogs/panes/ZOA_DiskActivityLabel.h"

void ZOA_DiskActivityLabel::contextMenuEvent(QContextMenuEvent* event) {
    emit ContextMenuAsked(event);
}
