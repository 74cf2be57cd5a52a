/*
 * Hands the view's context menu event on to its owner.
 */
#include "dialogs/ZOA_DupExcludeView.h"

#include "dialogs/ZOA_DupCommandTabE.h"

void ZOA_DupExcludeView::contextMenuEvent(QContextMenuEvent* event) {
    m_owner->ContextMenuEvent(event);
}
