/*
 * Hands the label's context menu event to its tool, if set.
 */
#include "dialogs/ZOA_DiskActivityLabel.h"

#include "dialogs/ZOA_MultiViewActivity.h"

void ZOA_DiskActivityLabel::contextMenuEvent(QContextMenuEvent* event) {
    if (m_tool) m_tool->ShowDiskMenu(event);
}
