// The receiver model's life cycle, and what it keeps fixed whatever its parameters.
#include "Corvina.h"
#include "ModelLifeCycleChecks.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace ModelLifeCycleChecks;

// EQ_Level 9 is set so the restart is checked away from the default table.
TEST(CorvinaModel, RepeatedSetupAndInitializeRestartFromZeroState) {
    ExpectRepeatedSetupAndInitializeRestartFromZeroState<Corvina>(
        [](Corvina& model) { model.EQ_Level = 9; });
}

TEST(CorvinaModel, DestructionAtAnyStageFreesEverythingOnce) {
    ExpectDestructionAtAnyStageFreesEverythingOnce<Corvina>();
}

// Limit 1 selects bank 2. With cleared histories, zero input must give exactly 0.0 from every
// stage, with no rounding residue.
TEST(CorvinaModel, AllZeroInputGivesAllZeroOutput) {
    Corvina model;
    model.Limit = 1;
    Ports<Corvina> ports(model);
    ASSERT_TRUE(model.Setup());
    ASSERT_TRUE(model.Initialize());
    for (double y : ports.Run(std::vector<double>(400, 0.0)))
        ASSERT_EQ(y, 0.0);
}

TEST(CorvinaModel, PoleStaysAt15GHzAndTapsFollowTheRate) {
    struct Case {
        double samplesPerBit;
        int equalizerTaps;
        int poleTaps;
    };
    const Case cases[] = {{1, 6, 1}, {8, 41, 7}, {32, 162, 26}, {64, 324, 52}, {128, 648, 103}};
    for (const Case& c : cases) {
        // Levels 0, 15 and 16, with Limit 0, 1 and 16/15. Setup still succeeds with EQ_Level 16
        // and Limit above 1, and neither the pole selection nor any tap count depends on either
        // parameter.
        for (double level : {0.0, 15.0, 16.0}) {
            Corvina model;
            model.SamplesPerBit = c.samplesPerBit;
            model.EQ_Level = level;
            model.Limit = level / 15.0;
            ASSERT_TRUE(model.Setup());
            // Pole selection is pinned to table index 4, the 15e9 Hz pole, both as the selector
            // and as its level.
            EXPECT_EQ(model.Subnetwork4.Selector, 4.0);
            EXPECT_EQ(model.Subnetwork4.Level.Value, 4.0);
            for (const auto* bank : {&model.Subnetwork1.Filters, &model.Subnetwork2.Filters})
                for (const auto& filter : *bank)
                    EXPECT_EQ(filter.NumberOfTaps, c.equalizerTaps);
            for (const auto& filter : model.Subnetwork4.Filters)
                EXPECT_EQ(filter.NumberOfTaps, c.poleTaps);
        }
    }
    // With the default settings, Setup must derive these exact doubles: 1 / 1.25e-10 =
    // 7999999999.999999 and times 64 = 511999999999.99994. That is why exact equality is used
    // instead of a tolerance.
    Corvina model;
    ASSERT_TRUE(model.Setup());
    EXPECT_EQ(model.Subnetwork1.BitRate, 7999999999.999999);
    EXPECT_EQ(model.Subnetwork2.Filters[0].SampleRate, 511999999999.99994);
    EXPECT_EQ(model.Subnetwork1.OutputGain.GainValue, 0.8327);
    EXPECT_EQ(model.Subnetwork2.OutputGain.GainValue, 2.985);
}

} // namespace
