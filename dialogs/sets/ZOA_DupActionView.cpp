/*
 * Passes the list's context menu event on as a signal.
 */
#include "dialogs/sets/ZOA_DupActionView.h"

void ZOA_DupActionView::contextMenuEvent(QContextMenuEvent* event) {
    emit ContextMenuAsked(event);
}
