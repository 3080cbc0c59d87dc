/*
 * Tests the mapping from stimulus names to kinds and the waveforms MakeStimulus builds. Each
 * waveform holds bits times samples-per-bit values.
 */
#include "PrbsGenerator.h"
#include "Stimulus.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Kestrel::AmiSim;

TEST(Stimulus, NamesAndShapes) {
    EXPECT_EQ(StimulusFromName("impulse"), StimulusKind::Impulse);
    EXPECT_EQ(StimulusFromName("prbs31"), StimulusKind::Prbs31);
    // Names match only in lower case, and only the listed PRBS orders are known.
    EXPECT_FALSE(StimulusFromName("PRBS7").has_value());
    EXPECT_FALSE(StimulusFromName("prbs9").has_value());

    // Two bits of three samples give six values, and an impulse is 1 only in the very first
    // sample.
    EXPECT_EQ(MakeStimulus(StimulusKind::Impulse, 2, 3),
              (std::vector<double>{1.0, 0.0, 0.0, 0.0, 0.0, 0.0}));
    EXPECT_EQ(MakeStimulus(StimulusKind::Step, 2, 2), (std::vector<double>{1.0, 1.0, 1.0, 1.0}));
}

TEST(Stimulus, PrbsHoldsEachBitForItsSamples) {
    const struct {
        StimulusKind kind;
        int order;
    } cases[] = {{StimulusKind::Prbs7, 7}, {StimulusKind::Prbs15, 15}, {StimulusKind::Prbs31, 31}};
    for (const auto& c : cases) {
        const std::vector<double> wave = MakeStimulus(c.kind, 40, 3);
        ASSERT_EQ(wave.size(), 120u);
        PrbsGenerator generator(c.order);
        for (std::size_t bit = 0; bit < 40; ++bit) {
            // A fresh generator of the same order reproduces the expected bit stream, and each bit
            // maps to +0.5 or -0.5.
            const double level = generator.NextBit() ? 0.5 : -0.5;
            for (std::size_t k = 0; k < 3; ++k)
                ASSERT_EQ(wave[bit * 3 + k], level) << "PRBS" << c.order << " bit " << bit;
        }
    }
}

} // namespace
