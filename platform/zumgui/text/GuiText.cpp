#include "zumgui/text/GuiText.h"

#include "zoa/text/ZOA_Text.h"

#include <QString>

namespace norv {

bool CopyWidgetText(const QString& text, char* dst, size_t capacity) {
    const QByteArray utf8 = text.toUtf8();
    return CopyText(dst, capacity, std::string_view(utf8.constData(), size_t(utf8.size())));
}

} // namespace norv
