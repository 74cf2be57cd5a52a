/*
 * Expands the operation list into table rows in list order, so a kOp_ value indexes its own row.
 */
#include "protocol/NorvaleOperations.h"

#include "protocol/NorvaleOperationTable.h"

namespace norv {

#define NORV_OP_INFO(i, p) NORV_OP_INFO_ p
#define NORV_OP_INFO_(kind, name)                                                                            \
    { OpKind_##kind, #name }
#define NORV_OP_ROW(op, ...) {#op, {NORV_OP_EACH(NORV_OP_INFO, __VA_ARGS__)}},

// Unused parameter places are zeroed, hence the null name; SetupSmtpServer fills all ten, so
// readers must also stop at kMaxOpParams.
const OperationInfo kNorvaleOperations[kOperationCount] = {NORV_OPERATIONS(NORV_OP_ROW)};

#undef NORV_OP_ROW
#undef NORV_OP_INFO_
#undef NORV_OP_INFO

} // namespace norv
