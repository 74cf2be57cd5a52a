#include "dialogs/panes/ZOA_MultiViewCommandsView.h"

#include "dialogs/panes/ZOA_MultiViewCommands.h"

void ZOA_MultiViewCommandsView::contextMenuEvent(QContextMenuEvent* event) {
    if (m_pane) m_pane->ShowContextMenu(event);
}
