#include "dialogs/panes/ZOA_SystemStatusLabel.h"

void ZOA_SystemStatusLabel::contextMenuEvent(QContextMenuEvent* event) {
    // No menu: the system status has nothing to choose.
    (void)event;
}
