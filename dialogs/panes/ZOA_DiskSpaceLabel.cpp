#include "dialogs/panes/ZOA_DiskSpaceLabel.h"

#include "dialogs/panes/ZOA_MultiViewSpace.h"

void ZOA_DiskSpaceLabel::contextMenuEvent(QContextMenuEvent* event) {
    if (m_tool) m_tool->ShowDiskMenu(event);
}
