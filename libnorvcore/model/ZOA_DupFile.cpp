/*
 * Manages the name a ZOA_DupFile owns: SetName sets it through SetHeapText, and the destructor
 * releases it with std::free.
 */
#include "model/ZOA_DupFile.h"

#include "zoa/core/HeapText.h"
#include "zoa/core/ZOA_Report.h"

#include <cstdlib>

ZOA_DupFile::ZOA_DupFile() {
    m_valid = 1;
}

ZOA_DupFile::~ZOA_DupFile() {
    std::free(m_name);
}

int ZOA_DupFile::SetName(const char* name) {
    size_t bytes = 0;
    if (norv::SetHeapText(&m_name, name, &bytes)) return 1;
    ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot alloc %ld bytes of memory", static_cast<long>(bytes));
    return 0;
}
