/*
 * Forwards the tree's context menu event as a signal to the pane.
 */
#include "dialogs/panes/ZOA_MultiViewCommandsView.h"

void ZOA_MultiViewCommandsView::contextMenuEvent(QContextMenuEvent* event) {
    emit ContextMenuAsked(event);
}
