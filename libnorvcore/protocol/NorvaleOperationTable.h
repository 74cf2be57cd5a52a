// The operation list as data: names, parameter kinds and field names in order, for the client's
// and the server's generic exchange and for checks.
#pragma once

#include "protocol/NorvaleOperations.h"

#include <cstdint>

class ZOA_ConfigObj;

namespace norv {

enum OpKind : uint8_t {
    OpKind_TI,
    OpKind_PI,
    OpKind_UI,
    OpKind_OI,
    OpKind_TO,
    OpKind_UO,
    OpKind_QO,
    OpKind_OO
};

inline constexpr uint32_t kMaxOpParams = 10;

struct OpParam {
    OpKind kind;
    const char* name; // null past the last parameter
};

struct OperationInfo {
    const char* name;
    OpParam params[kMaxOpParams];
};

inline int IsInputKind(OpKind kind) {
    return kind <= OpKind_OI ? 1 : 0;
}

// One argument of a client call: an input value or where an output goes.
struct OpSlot {
    const char* text = nullptr;
    uint32_t u32 = 0;
    ZOA_ConfigObj* obj = nullptr;
    void* out = nullptr;
    static OpSlot Text(const char* t) {
        OpSlot s;
        s.text = t;
        return s;
    }
    static OpSlot U32(uint32_t v) {
        OpSlot s;
        s.u32 = v;
        return s;
    }
    static OpSlot Obj(ZOA_ConfigObj* o) {
        OpSlot s;
        s.obj = o;
        return s;
    }
    static OpSlot Out(void* p) {
        OpSlot s;
        s.out = p;
        return s;
    }
};

#define NORV_OP_ENUM(op, ...) kOp_##op,
enum OperationIndex : uint32_t { NORV_OPERATIONS(NORV_OP_ENUM) kOperationCount };
#undef NORV_OP_ENUM

extern const OperationInfo kNorvaleOperations[kOperationCount];

} // namespace norv
