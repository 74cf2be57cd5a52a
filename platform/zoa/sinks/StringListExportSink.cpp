/*
 * Appends each line straight to the borrowed list; the first failure is kept and refuses every
 * later line.
 */
#include "zoa/sinks/StringListExportSink.h"

#include "zoa/core/ZOA_StringList.h"

#include <cerrno>

namespace norv {

bool StringListExportSink::WriteLine(const char* text) {
    if (m_error) return false;
    if (!m_list) return SetError(EINVAL);
    return m_list->AddString(text ? text : "") ? true : SetError(ENOMEM);
}

} // namespace norv
