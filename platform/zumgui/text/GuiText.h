// Text between Qt widgets and the system's fixed UTF-8 fields.
#pragma once

#include <cstddef>
#include <cstdint>

class QString;

namespace norv {

// The widget text as UTF-8 in dst[capacity]; a text that does not fit is cut before the first
// UTF-8 sequence that would not fit whole. True when all of it fit.
bool CopyWidgetText(const QString& text, char* dst, size_t capacity);

// "What: N Files, 1.23 MB", the form of every file count with its size on a status line.
QString FilesCounterText(const char* what, uint64_t files, uint64_t space);

} // namespace norv
