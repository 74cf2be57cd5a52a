#include "zum/records/ZUM_ValueTrend.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The record owns its values: a copy has its own, outlives its source, and the source's later
// changes do not reach it (under AddressSanitizer a shared value would be freed twice).
TEST(ValueTrend, OwnsItsValuesAndCopiesThem) {
    auto source = std::make_unique<ZUM_ValueTrend>();
    EXPECT_EQ(source->GetLastValue(), 0u);
    ASSERT_EQ(source->AddValue(100, 5000), 1);
    ASSERT_EQ(source->AddValue(200, 7000), 1);
    source->SetStatusCode(2);
    source->SetStatusTrend(40.0);
    source->SetTrendString(std::string(400, 'x').c_str());
    EXPECT_EQ(std::string(source->GetTrendString()).size(), 259u);
    EXPECT_EQ(source->GetLastValue(), 7000u);

    ZUM_ValueTrend copy(*source);
    ZUM_ValueTrend assigned;
    ASSERT_EQ(assigned.AddValue(1, 1), 1);
    assigned = *source;
    source->ClearValues();
    EXPECT_EQ(source->GetLastValue(), 0u);
    source.reset();

    for (const ZUM_ValueTrend* trend : {&copy, &assigned}) {
        EXPECT_EQ(trend->GetValues()->Count(), 2u);
        EXPECT_EQ(trend->GetValues()->GetHead()->GetData()->time, 100u);
        EXPECT_EQ(trend->GetLastValue(), 7000u);
        EXPECT_EQ(trend->GetStatusCode(), 2u);
        EXPECT_EQ(trend->GetStatusTrend(), 40.0);
        EXPECT_EQ(std::string(trend->GetTrendString()).size(), 259u);
        EXPECT_EQ(trend->IsValid(), 1);
    }
}

} // namespace
