#include "dialogs/panes/ZOA_DiskActivityLabel.h"

#include "dialogs/panes/ZOA_MultiViewActivity.h"

void ZOA_DiskActivityLabel::contextMenuEvent(QContextMenuEvent* event) {
    if (m_tool) m_tool->ShowDiskMenu(event);
}
