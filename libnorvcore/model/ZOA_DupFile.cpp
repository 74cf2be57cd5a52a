#include "model/ZOA_DupFile.h"

#include "zoa/core/ZOA_Report.h"

#include <cstdlib>
#include <cstring>

ZOA_DupFile::ZOA_DupFile() {
    m_valid = 1;
}

ZOA_DupFile::~ZOA_DupFile() {
    std::free(m_name);
}

int ZOA_DupFile::SetName(const char* name) {
    std::free(m_name);
    m_name = nullptr;
    if (!name || !*name) return 1;
    const size_t bytes = std::strlen(name) + 1;
    m_name = static_cast<char*>(std::malloc(bytes));
    if (!m_name) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot alloc %ld bytes of memory", static_cast<long>(bytes));
        return 0;
    }
    std::memcpy(m_name, name, bytes);
    return 1;
}
