// The remote-operations interface through which a client administers a server: the operations of
// NorvaleOperations.h in their fixed order, all pure. Each returns 1 on success and 0 on failure;
// text outputs go into the caller's 260-byte buffers, object results belong to the caller.
#pragma once

#include "protocol/NorvaleOperations.h"
#include "zoa/core/ZOA_Object.h"

#include <cstdint>

class ZOA_ConfigObj;

class ZOA_NorvaleVirtual : public ZOA_Object {
public:
    ~ZOA_NorvaleVirtual() override = default;

#define NORV_VIRTUAL_OP(op, ...) virtual int op(NORV_OP_EACH(NORV_OP_DECL, __VA_ARGS__)) = 0;
    NORV_OPERATIONS(NORV_VIRTUAL_OP)
#undef NORV_VIRTUAL_OP
};
