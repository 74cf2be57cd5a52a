/*
 * Converts widget text to bounded UTF-8 buffers and builds the count-and-size text of status
 * lines.
 */
#include "zumgui/text/GuiText.h"

#include "zoa/text/ZOA_Format.h"
#include "zoa/text/ZOA_Text.h"

#include <QString>

namespace norv {

bool CopyWidgetText(const QString& text, char* dst, size_t capacity) {
    const QByteArray utf8 = text.toUtf8();
    return CopyText(dst, capacity, std::string_view(utf8.constData(), size_t(utf8.size())));
}

// Only a count of exactly 1 is singular: 0 gives "0 Files", 1 gives "1 File".
QString FilesCounterText(const char* what, uint64_t files, uint64_t space) {
    char size[ZOA_MAX_NAME] = {};
    ZOA_FormatSize(space, size, sizeof size);
    return QString("%1: %2 File%3, %4")
        .arg(what)
        .arg(files)
        .arg(files == 1 ? "" : "s")
        .arg(QString::fromUtf8(size));
}

} // namespace norv
