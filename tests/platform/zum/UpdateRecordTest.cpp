// The update record and check: versions compare as numbers, texts stay bounded, and the check
// records the running version without looking anywhere.
#include "zum/config/ZUM_Config.h"
#include "zum/records/ZUM_Update.h"
#include "zum/tasks/ZUM_UpdateManager.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each part has three decimal digits of room, so 16.9.26 becomes 16 * 1000000 + 9 * 1000 + 26 =
// 16009026. Missing parts count as zero, a middle part of 5000 is capped at 999 so it can't spill
// into the major number, and empty, null or non-numeric text gives 0.
TEST(UpdateRecordTest, AbsoluteVersionsCompareAsNumbers) {
    struct Case {
        const char* text;
        uint32_t value;
    } cases[] = {
        {"16.9.26", 16009026u},
        {"16.10.0", 16010000u},
        {"17", 17000000u},
        {"1.2", 1002000u},
        {"2.5000.1", 2999001u},
        {"", 0u},
        {"x.1", 0u},
        {nullptr, 0u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZOA_GetAbsVersion(c.text), c.value) << (c.text ? c.text : "null");
    // Compared as text, "16.10.1" would sort before "16.9.26" because '1' is less than '9'; as
    // numbers it is 16010001 against 16009026.
    EXPECT_GT(ZOA_GetAbsVersion("16.10.1"), ZOA_GetAbsVersion("16.9.26"));
}

TEST(UpdateRecordTest, PackageTypeNamesAndBoundedTexts) {
    ZUM_Update update;
    const char* names[] = {"Update", "Setup", "INV"};
    for (uint32_t type = 0; type < 3; ++type) {
        update.SetPackageType(type);
        EXPECT_STREQ(update.GetPackageTypeName(), names[type]);
    }
    // Overlong text is cut, not refused, leaving one place for the terminator.
    update.SetVersion(std::string(400, 'v').c_str());
    EXPECT_EQ(std::string(update.GetVersion()).size(), ZOA_MAX_NAME - 1);
    update.SetLocalFileName(std::string(5000, 'p').c_str());
    EXPECT_EQ(std::string(update.GetLocalFileName()).size(), ZOA_MAX_PATH - 1);
    // Null is stored as empty text, so the getter still returns a readable string.
    update.SetFtpPassword(nullptr);
    EXPECT_STREQ(update.GetFtpPassword(), "");
}

TEST(UpdateRecordTest, CheckRecordsTheRunningVersionAndEnds) {
    ZUM_UpdateManager manager(ZUM_PRODUCT_DESKTOP);
    EXPECT_EQ(manager.GetProcessStatus(), ZOA_STATUS_IDLE);
    ZUM_Update update;
    ASSERT_EQ(manager.Check(&update), 1);
    EXPECT_EQ(manager.GetProcessStatus(), ZOA_STATUS_COMPLETED);
    // A zero timeout means the event must already be signalled when Check returns.
    EXPECT_EQ(manager.GetReadyEvent()->Wait(0), 1u);
    EXPECT_STREQ(update.GetVersion(), ZUM_PRODUCT_VERSION);
    EXPECT_STREQ(ZUM_UPDATE_OWN_VERSION, ZUM_PRODUCT_VERSION);
    EXPECT_EQ(update.GetAbsVersion(), ZOA_GetAbsVersion(ZUM_PRODUCT_VERSION));
    EXPECT_EQ(update.GetProductType(), ZUM_PRODUCT_DESKTOP);
    // Stopping also resets a completed check to idle.
    manager.StopAll();
    EXPECT_EQ(manager.GetProcessStatus(), ZOA_STATUS_IDLE);
}

} // namespace
