// A connection object that backs no operation: each one calls Unbacked with its name, which
// answers 0 unless a host overrides it. Hosts derive from it and override what they back, so an
// operation they do not back can never succeed by accident.
#pragma once

#include "protocol/ZOA_NorvaleVirtual.h"

namespace norv {

class NorvaleUnbacked : public ZOA_NorvaleVirtual {
public:
    NorvaleUnbacked() { m_valid = 1; }
    // The hook for every operation not overridden; 0.
    virtual int Unbacked(const char* operation) {
        (void)operation;
        return 0;
    }

#define NORV_UNBACKED_OP(op, ...) int op(NORV_OP_EACH(NORV_OP_DECL, __VA_ARGS__)) override;
    NORV_OPERATIONS(NORV_UNBACKED_OP)
#undef NORV_UNBACKED_OP
};

} // namespace norv
