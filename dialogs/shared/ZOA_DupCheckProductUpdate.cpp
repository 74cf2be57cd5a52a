/*
 * Passes operations 3 to 5 on to ZUM_CheckProductUpdate; a null update counts as operation 0 and
 * gives 1.
 */
#include "dialogs/shared/ZOA_DupCheckProductUpdate.h"

#include "zum/records/ZUM_Update.h"
#include "zumgui/window/ZUM_CheckProductUpdate.h"

int ZOA_DupCheckProductUpdate(QWidget* parent, ZUM_Config* config, ZUM_ConfigUser* user, ZUM_Update* update) {
    const uint32_t op = update ? update->GetOpCode() : 0;
    if (op >= 3 && op <= 5) return ZUM_CheckProductUpdate(parent, config, user, update);
    return 1;
}
