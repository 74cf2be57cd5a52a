// The product-update entry presents an update only for operations 3, 4 and 5.
#include "support/GuiTestApp.h"
#include "dialogs/shared/ZOA_DupCheckProductUpdate.h"
#include "zum/config/ZUM_Config.h"
#include "zum/records/ZUM_Update.h"

#include <gtest/gtest.h>

namespace {

TEST(ProductUpdateTest, OnlyOperationsThreeToFivePresentTheUpdate) {
    ZUM_Config config(ZUM_PRODUCT_DESKTOP);
    ZUM_Update update;
    update.SetVersion("99.1.0");
    for (uint32_t op = 0; op <= 7; ++op) {
        norv::test::MessageRecorder messages;
        update.SetOpCode(op);
        EXPECT_EQ(ZOA_DupCheckProductUpdate(nullptr, &config, nullptr, &update), 1) << op;
        EXPECT_EQ(messages.Messages().size(), op >= 3 && op <= 5 ? 1 : 0) << op;
    }
    norv::test::MessageRecorder messages;
    EXPECT_EQ(ZOA_DupCheckProductUpdate(nullptr, &config, nullptr, nullptr), 1);
    EXPECT_TRUE(messages.Messages().isEmpty());
}

} // namespace
