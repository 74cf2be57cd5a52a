/*
 * Hands the label's context menu event to its tool, if set.
 */
#include "dialogs/ZOA_DiskSpaceLabel.h"

#include "dialogs/ZOA_MultiViewSpace.h"

void ZOA_DiskSpaceLabel::contextMenuEvent(QContextMenuEvent* event) {
    if (m_tool) m_tool->ShowDiskMenu(event);
}
