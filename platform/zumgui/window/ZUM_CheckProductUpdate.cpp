/*
 * Compares an update record with the running version and shows one message box when the record is
 * newer.
 */
#include "zumgui/window/ZUM_CheckProductUpdate.h"

#include "zum/config/ZUM_Config.h"
#include "zum/records/ZUM_Update.h"
#include "zumgui/text/GuiMessage.h"

#include <QString>

int ZUM_CheckProductUpdate(QWidget* parent, ZUM_Config* config, ZUM_ConfigUser*, ZUM_Update* update) {
    if (!update) return 0;
    // A version number given in the record wins; zero means it is worked out from the version
    // text.
    const uint32_t newer =
        update->GetAbsVersion() ? update->GetAbsVersion() : ZOA_GetAbsVersion(update->GetVersion());
    if (newer <= ZOA_GetAbsVersion(ZUM_PRODUCT_VERSION)) return 1;
    const QString product =
        QString::fromUtf8(config && config->GetProductName()[0] ? config->GetProductName() : "Norvale");
    // The three-argument arg() replaces in one pass, so a percent sign in the product name is not
    // taken for a placeholder.
    QString text =
        QString("%1 %2 is available (this is %3).\n\n"
                "Updates are installed through the system's package manager.")
            .arg(product, QString::fromUtf8(update->GetVersion()), QString::fromLatin1(ZUM_PRODUCT_VERSION));
    if (update->GetReleaseNotesUrl()[0])
        text += "\n\nRelease notes: " + QString::fromUtf8(update->GetReleaseNotesUrl());
    norv::ShowMessage(parent, norv::MessageKind::Information, "Product Update", text);
    return 1;
}
