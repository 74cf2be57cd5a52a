#include "ZOA_DupExcludeView.h"

#include "ZOA_DupCommandTabE.h"

void ZOA_DupExcludeView::contextMenuEvent(QContextMenuEvent* event) {
    m_owner->ContextMenuEvent(event);
}
