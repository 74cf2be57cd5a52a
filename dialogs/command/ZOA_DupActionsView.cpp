#include "dialogs/command/ZOA_DupActionsView.h"

#include "dialogs/command/ZOA_DupCommandTabA.h"

void ZOA_DupActionsView::contextMenuEvent(QContextMenuEvent* event) {
    m_owner->ContextMenuEvent(event);
}
