/*
 * Defines the overrides of NorvaleUnbacked from the operation list, each passing its own name to
 * Unbacked and returning the answer.
 */
#include "protocol/NorvaleUnbacked.h"

namespace norv {

#define NORV_OP_UNNAMED(i, p) NORV_OP_UNNAMED_ p
// The empty argument leaves only the type, so the unused parameters have no names: (UI, Index)
// becomes uint32_t.
#define NORV_OP_UNNAMED_(kind, name) NORV_OP_DECL_##kind()
#define NORV_UNBACKED_OP(op, ...)                                                                            \
    int NorvaleUnbacked::op(NORV_OP_EACH(NORV_OP_UNNAMED, __VA_ARGS__)) {                                    \
        return Unbacked(#op);                                                                                \
    }
NORV_OPERATIONS(NORV_UNBACKED_OP)

} // namespace norv
