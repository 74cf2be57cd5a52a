#include "dialogs/command/ZOA_DupExcludeView.h"

#include "dialogs/command/ZOA_DupCommandTabE.h"

void ZOA_DupExcludeView::contextMenuEvent(QContextMenuEvent* event) {
    m_owner->ContextMenuEvent(event);
}
