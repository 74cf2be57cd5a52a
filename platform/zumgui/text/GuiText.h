// Text between Qt widgets and the system's fixed UTF-8 fields.
#pragma once

#include <cstddef>

class QString;

namespace norv {

// The widget text as UTF-8 in dst[capacity]; a text that does not fit is cut before the first
// UTF-8 sequence that would not fit whole. True when all of it fit.
bool CopyWidgetText(const QString& text, char* dst, size_t capacity);

} // namespace norv
