// The main window's entries whose features are built elsewhere. Each says so instead
// of pretending to work; the file shrinks as the features arrive.
#include "desktop/ZOA_DupGui.h"

#include "zoa/core/ZOA_Report.h"
#include "zumgui/GuiMessage.h"

void ZOA_DupGui::NotBuilt(const char* what) {
    ZOA_REPORT(ZOA_LEVEL_NOTICE, "ZOA_DupGui: %s is not part of this build", what);
    norv::ShowInfo(this, QString("%1 is not available in this version.").arg(what));
}

void ZOA_DupGui::ManagePlugins() {
    NotBuilt("Plug-in management");
}
