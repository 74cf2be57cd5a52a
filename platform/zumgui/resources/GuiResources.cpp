/*
 * Registers the icon resources of a static library with Qt, once per process however often the
 * public function is called.
 */
#include "zumgui/resources/GuiResources.h"

#include <QtCore/qglobal.h>
#include <QtCore/qresource.h>

// Q_INIT_RESOURCE must be called outside any namespace.
static void InitZumGuiResource() {
    Q_INIT_RESOURCE(zumgui);
    Q_INIT_RESOURCE(panes);
    Q_INIT_RESOURCE(zumgui_sets);
    Q_INIT_RESOURCE(network);
    Q_INIT_RESOURCE(charts);
}

void ZUM_InitGuiResources() {
    // The initialiser of a local static runs on the first call only.
    static const bool done = (InitZumGuiResource(), true);
    (void)done;
}
