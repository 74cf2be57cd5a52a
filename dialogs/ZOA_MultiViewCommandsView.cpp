/*
 * Hands the view's context menu event to the pane, if set.
 */
#include "dialogs/ZOA_MultiViewCommandsView.h"

#include "dialogs/ZOA_MultiViewCommands.h"

void ZOA_MultiViewCommandsView::contextMenuEvent(QContextMenuEvent* event) {
    if (m_pane) m_pane->ShowContextMenu(event);
}
