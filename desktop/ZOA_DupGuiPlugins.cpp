// The classification plug-ins from the main window's Tools menu.
#include "desktop/ZOA_DupGui.h"

#include "zumgui/window/ZOA_ClsPluginsDlg.h"

void ZOA_DupGui::ManagePlugins() {
    // The dialog works on the live configuration; what it changed is saved with it.
    ZOA_ClsPluginsDlg dialog(this, GetConfig(), &m_userConfig, GetParams());
    dialog.FillDialog();
    dialog.exec();
}
