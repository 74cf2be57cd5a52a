/*
 * Manages the heap copy of a class's name: SetClassName replaces it through SetHeapText, and the
 * destructor releases it with std::free.
 */
#include "zum/classify/ZOA_ClsClass.h"

#include "zoa/core/HeapText.h"
#include "zoa/core/ZOA_Report.h"

#include <cstdlib>

ZOA_ClsClass::ZOA_ClsClass(ZUM_ConfigUser* user) : m_rules(user) {
    m_valid = 1;
}

ZOA_ClsClass::~ZOA_ClsClass() {
    std::free(m_name);
}

void ZOA_ClsClass::SetClassName(const char* name) {
    size_t length = 0;
    if (!norv::SetHeapText(&m_name, name, &length))
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot alloc %ld bytes of memory", static_cast<long>(length));
}
