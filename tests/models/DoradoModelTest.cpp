// The transmitter model's life cycle: repeated Setup and Initialize, Finalize before the
// destructor, destruction right after construction; and what the model keeps fixed whatever
// its parameters. Leaks and double frees show under the sanitizer build.
#include "Dorado.h"
#include "ModelLifeCycleChecks.h"

#include <gtest/gtest.h>

namespace {

using namespace ModelLifeCycleChecks;

TEST(DoradoModel, RepeatedSetupAndInitializeRestartFromZeroState) {
    ExpectRepeatedSetupAndInitializeRestartFromZeroState<Dorado>([](Dorado& model) {
        model.DE_Level = 5;
        model.VOD_Level = 2;
    });
}

TEST(DoradoModel, DestructionAtAnyStageFreesEverythingOnce) {
    ExpectDestructionAtAnyStageFreesEverythingOnce<Dorado>();
}

TEST(DoradoModel, OutputPoleStaysAt12Point5GHzAndTapsFollowTheRate) {
    struct Case {
        double samplesPerBit;
        int deemphasisTaps;
        int poleTaps;
    };
    const Case cases[] = {{8, 21, 7}, {16, 41, 13}, {32, 81, 26}, {64, 162, 52}, {128, 324, 103}};
    for (const Case& c : cases) {
        for (double level : {0.0, 7.0}) {
            Dorado model;
            model.SamplesPerBit = c.samplesPerBit;
            model.DE_Level = level;
            ASSERT_TRUE(model.Setup());
            EXPECT_EQ(model.Subnetwork3.Selector, 3.0);
            EXPECT_EQ(model.Subnetwork3.Level.Value, 3.0);
            for (const auto& filter : model.Subnetwork1.Filters)
                EXPECT_EQ(filter.NumberOfTaps, c.deemphasisTaps);
            for (const auto& filter : model.Subnetwork3.Filters)
                EXPECT_EQ(filter.NumberOfTaps, c.poleTaps);
        }
    }
    Dorado model;
    ASSERT_TRUE(model.Setup());
    EXPECT_EQ(model.Subnetwork1.BitRate, 7999999999.999999);
    EXPECT_EQ(model.Subnetwork1.Filters[0].SampleRate, 511999999999.99994);
}

} // namespace
