/*
 * Maps a view mode to a newly created pane tool, the one place here that names the concrete tool
 * classes.
 */
#include "dialogs/panes/PaneTools.h"

#include "dialogs/panes/ZOA_MultiView.h"
#include "dialogs/panes/ZOA_MultiViewActivity.h"
#include "dialogs/panes/ZOA_MultiViewCommand.h"
#include "dialogs/panes/ZOA_MultiViewCommands.h"
#include "dialogs/panes/ZOA_MultiViewSpace.h"
#include "dialogs/panes/ZOA_MultiViewStatus.h"
#include "dialogs/panes/ZOA_MultiViewSystem.h"

namespace norv {

ZOA_MultiViewTool* CreatePaneTool(ZOA_MultiView* pane, uint32_t viewMode) {
    switch (viewMode) {
    // Two class names differ by one letter: the profiles mode takes the plural Commands tool, the
    // directories mode the singular Command one.
    case ZOA_VIEW_PROFILES:
        return new ZOA_MultiViewCommands(pane);
    case ZOA_VIEW_DIRECTORIES:
        return new ZOA_MultiViewCommand(pane);
    case ZOA_VIEW_STATUS:
        return new ZOA_MultiViewStatus(pane);
    case ZOA_VIEW_SPACE:
        return new ZOA_MultiViewSpace(pane);
    case ZOA_VIEW_ACTIVITY:
        return new ZOA_MultiViewActivity(pane);
    case ZOA_VIEW_SYSTEM:
        return new ZOA_MultiViewSystem(pane);
    // Callers must check for null, as an unknown mode ends here.
    default:
        return nullptr;
    }
}

} // namespace norv
