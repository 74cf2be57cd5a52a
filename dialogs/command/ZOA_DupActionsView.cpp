/*
 * Passes the context menu event on as a signal.
 */
#include "dialogs/command/ZOA_DupActionsView.h"

void ZOA_DupActionsView::contextMenuEvent(QContextMenuEvent* event) {
    emit ContextMenuAsked(event);
}
