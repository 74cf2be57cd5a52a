/*
 * Hands the context menu event on as a signal.
 */
#include "dialogs/command/ZOA_DupExcludeView.h"

void ZOA_DupExcludeView::contextMenuEvent(QContextMenuEvent* event) {
    emit ContextMenuAsked(event);
}
