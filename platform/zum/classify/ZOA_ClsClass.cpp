#include "zum/classify/ZOA_ClsClass.h"

#include "zoa/core/ZOA_Report.h"

#include <cstdlib>
#include <cstring>

ZOA_ClsClass::ZOA_ClsClass(ZUM_ConfigUser* user) : m_rules(user) {
    m_valid = 1;
}

ZOA_ClsClass::~ZOA_ClsClass() {
    std::free(m_name);
}

void ZOA_ClsClass::SetClassName(const char* name) {
    std::free(m_name);
    m_name = nullptr;
    if (!name || !*name) return;
    const size_t length = std::strlen(name) + 1;
    m_name = static_cast<char*>(std::malloc(length));
    if (!m_name) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot alloc %ld bytes of memory", static_cast<long>(length));
        return;
    }
    std::memcpy(m_name, name, length);
}
