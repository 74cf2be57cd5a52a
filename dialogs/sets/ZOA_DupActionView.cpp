#include "dialogs/sets/ZOA_DupActionView.h"

#include "dialogs/sets/ZOA_DupPreviewDlg.h"

void ZOA_DupActionView::contextMenuEvent(QContextMenuEvent* event) {
    m_owner->ContextMenuEvent(event);
}
