/*
 * Checks the compiled operation table against the text list in the test data directory, so a
 * change made on one side only fails here. Describe turns a table entry into the list's line
 * format with the help of KindName, and the first test compares those strings in file order. The
 * second test pins one entry's raw parameter order.
 */
#include "protocol/NorvaleOperationTable.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

const char* KindName(norv::OpKind kind) {
    switch (kind) {
    case norv::OpKind_TI:
    case norv::OpKind_TO:
        return "text";
    case norv::OpKind_PI:
        return "path";
    case norv::OpKind_UI:
    case norv::OpKind_UO:
        return "u32";
    case norv::OpKind_QO:
        return "u64";
    default:
        return "obj";
    }
}

// The table written as the data file writes it: name, request fields, "->", reply fields.
std::string Describe(const norv::OperationInfo& op) {
    std::string request = op.name, reply;
    for (uint32_t i = 0; i < norv::kMaxOpParams && op.params[i].name; ++i) {
        std::string field = std::string(" ") + op.params[i].name + ":" + KindName(op.params[i].kind);
        (norv::IsInputKind(op.params[i].kind) ? request : reply) += field;
    }
    return request + " ->" + reply;
}

TEST(OperationTable, MatchesTheOperationListInOrderWithEveryFieldNameAndKind) {
    std::istringstream data(norv::test::ReadFile(norv::test::DataDir() + "/protocol/operations.txt"));
    std::string line;
    uint32_t index = 0;
    while (std::getline(data, line)) {
        if (line.empty() || line[0] == '#') continue;
        // Stops before the index runs past the table when the list is longer.
        ASSERT_LT(index, uint32_t(norv::kOperationCount)) << line;
        EXPECT_EQ(Describe(norv::kNorvaleOperations[index]), line) << "operation " << index + 1;
        ++index;
    }
    // Catches a list shorter than the table, which the loop would pass.
    EXPECT_EQ(index, 115u);
    EXPECT_EQ(uint32_t(norv::kOperationCount), 115u);
}

// Describe sorts fields by direction, so the text comparison cannot see this order.
TEST(OperationTable, SpaceMonitorListTakesItsObjectResultBeforeItsInput) {
    const norv::OperationInfo& op = norv::kNorvaleOperations[norv::kOp_GetSpaceMonitorListObj];
    EXPECT_EQ(op.params[0].kind, norv::OpKind_OO);
    EXPECT_EQ(op.params[1].kind, norv::OpKind_UI);
}

} // namespace
