/*
 * Two dialog helpers: one selects a combo entry by its item data rather than its text, the other
 * normalises the path from the directory chooser before handing it to the caller.
 */
#include "dialogs/shared/DialogStyle.h"

#include "zoa/core/ZOA_Types.h"
#include "zoa/files/ZOA_PathUtil.h"
#include "zoa/files/ZOA_SysDir.h"

#include <QComboBox>
#include <QFileDialog>

namespace norv {

int SelectComboData(QComboBox* combo, unsigned value) {
    const int at = combo->findData(value);
    if (at < 0) return 0;
    combo->setCurrentIndex(at);
    return 1;
}

int ChooseDirectory(QWidget* parent, const char* caption, char* buffer, unsigned capacity) {
    char start[ZOA_MAX_PATH] = {};
    if (!ZOA_GetUserDir(start, sizeof start)) ZOA_GetSystemDisk(start, sizeof start);
    const QString dir = QFileDialog::getExistingDirectory(
        parent, QString::fromUtf8(caption), QString::fromUtf8(start), QFileDialog::ShowDirsOnly);
    // Qt returns an empty string for a cancelled chooser; buffer is then left untouched.
    if (dir.isEmpty()) return 0;
    return ZOA_NormalizePath(dir.toUtf8().constData(), buffer, capacity, 1);
}

} // namespace norv
