#include "dialogs/panes/ZOA_SystemStatusLabel.h"

#include "dialogs/panes/ZOA_MultiViewSystem.h"

void ZOA_SystemStatusLabel::contextMenuEvent(QContextMenuEvent* event) {
    // No menu: the system status has nothing to choose.
    (void)event;
}
