#include "zum/logs/ZOA_ProcessOp.h"

#include "zoa/core/ZOA_Report.h"
#include "zoa/text/ZOA_Text.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// Replaces *field with a heap copy of text (null for a null or empty text).
int ProcessOpCopyText(char** field, const char* text, int mask) {
    std::free(*field);
    *field = nullptr;
    if (!text || !*text) return 1;
    const size_t bytes = std::strlen(text) + 1;
    char* copy = static_cast<char*>(std::malloc(bytes));
    if (!copy) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot alloc %ld bytes of memory - %ld", static_cast<long>(bytes),
                   static_cast<long>(ENOMEM));
        return 0;
    }
    std::memcpy(copy, text, bytes);
    if (mask) {
        for (char* p = copy; *p; ++p)
            if ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z')) *p = 'X';
    }
    *field = copy;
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
