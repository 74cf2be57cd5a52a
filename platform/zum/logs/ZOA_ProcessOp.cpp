/*
 * Stores the texts of one log entry. Date and time are copied into fixed arrays, with null taken
 * as empty, while name and description share a helper that replaces the field's heap copy and
 * passes on a failed allocation as 0. The destructor releases both heap texts.
 */
#include "zum/logs/ZOA_ProcessOp.h"

#include "zoa/core/HeapText.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/text/ZOA_Text.h"

#include <cerrno>
#include <cstdlib>

namespace {

// Replaces *field with a heap copy of text (null for a null or empty text).
int ProcessOpCopyText(char** field, const char* text, int mask) {
    size_t bytes = 0;
    if (!norv::SetHeapText(field, text, &bytes)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot alloc %ld bytes of memory - %ld", static_cast<long>(bytes),
                   static_cast<long>(ENOMEM));
        return 0;
    }
    // Masks the copy in place, so the caller's text stays as it was: "a1.txt" becomes "X1.XXX". A
    // null field ends the loop at once.
    if (mask) {
        for (char* p = *field; p && *p; ++p)
            if ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z')) *p = 'X';
    }
    return 1;
}

} // namespace

ZOA_ProcessOp::ZOA_ProcessOp() {
    m_valid = 1;
}

ZOA_ProcessOp::~ZOA_ProcessOp() {
    std::free(m_name);
    std::free(m_description);
}

void ZOA_ProcessOp::SetDate(const char* date) {
    norv::CopyText(m_date, date ? date : "");
}

void ZOA_ProcessOp::SetTime(const char* time) {
    norv::CopyText(m_time, time ? time : "");
}

int ZOA_ProcessOp::SetName(const char* name, int mask) {
    return ProcessOpCopyText(&m_name, name, mask);
}

int ZOA_ProcessOp::SetDescription(const char* text) {
    return ProcessOpCopyText(&m_description, text, 0);
}
