/*
 * Checks that TimedDFModel's sample count grows only through Advance and is copied by value on
 * construction and assignment. The base life-cycle calls all return true without changing the
 * count. The latency and characterization queries both return one fixed negative code.
 */
#include "TimedDFModel.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using Kestrel::TimedDFModel;

TEST(TimedDFModel, CountsOnlyWhenAdvancedAndCopiesTheCount) {
    TimedDFModel model;
    EXPECT_EQ(model.GetCount(), 0u);
    for (int k = 0; k < 3; ++k)
        model.Advance();
    EXPECT_EQ(model.GetCount(), 3u);

    const TimedDFModel copy(model);
    EXPECT_EQ(copy.GetCount(), 3u);
    TimedDFModel assigned;
    assigned = model;
    EXPECT_EQ(assigned.GetCount(), 3u);

    model.Advance();
    EXPECT_EQ(model.GetCount(), 4u);
    EXPECT_EQ(copy.GetCount(), 3u);
}

TEST(TimedDFModel, LatencyAndCharacterizationReportNotImplemented) {
    TimedDFModel model;
    model.Advance();
    TimedDFModel& timed = model;
    EXPECT_EQ(timed.CalculateLatency(), -2147467263);
    EXPECT_EQ(timed.PropagateCharacterizationFrequency(), -2147467263);
    // The same code as an unsigned 32-bit pattern, pinned so that a change in either
    // representation fails.
    EXPECT_EQ(static_cast<std::uint32_t>(timed.CalculateLatency()), 0x80004001u);
    EXPECT_EQ(model.GetCount(), 1u);

    Kestrel::DFModel& base = model;
    EXPECT_TRUE(base.Setup());
    EXPECT_TRUE(base.Initialize());
    EXPECT_TRUE(base.Run());
    EXPECT_TRUE(base.Finalize());
    EXPECT_TRUE(base.UpdateDynamicParameters());
    EXPECT_EQ(model.GetCount(), 1u);
}

} // namespace
