/*
 * Replaces the tree's own context menu handling with a signal; slots must run directly, as the
 * event does not outlive the call.
 */
#include "zumgui/widgets/MenuTree.h"

namespace norv {

void MenuTree::contextMenuEvent(QContextMenuEvent* event) {
    emit ContextMenuAsked(event);
}

} // namespace norv
