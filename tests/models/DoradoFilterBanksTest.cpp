// The transmitter's filter banks evaluated side by side (FIRBank) against every filter block
// fired on its own: the same bits for every DE_Level and several sample rates, with the model
// driven as AMI_GetWave drives it (upcoming inputs told, uneven blocks).
#include "Dorado.h"
#include "FilterBankTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace FilterBankTestSupport;

Driven<Dorado> Transmitter(double samplesPerBit, double deLevel, double vodLevel, bool reference) {
    return Driven<Dorado>(samplesPerBit, reference, [&](Dorado& model) {
        model.DE_Level = deLevel;
        model.VOD_Level = vodLevel;
    });
}

TEST(DoradoFilterBanks, SideBySideGivesTheBitsOfEveryFilterFiredAlone) {
    for (double samplesPerBit : {8.0, 32.0, 64.0}) {
        // Long enough to fill the longest history and to move the bank's window.
        const std::size_t size = static_cast<std::size_t>(samplesPerBit) * 24;
        const std::vector<double> input = RandomWave(size, static_cast<unsigned>(samplesPerBit));
        for (int level = 0; level < Dorado::DeemphasisFilterCount; ++level) {
            const double vodLevel = level; // each amplitude level once along the way
            SCOPED_TRACE("SamplesPerBit " + std::to_string(samplesPerBit) + ", DE_Level " +
                         std::to_string(level));
            std::vector<double> expected = input;
            Transmitter(samplesPerBit, level, vodLevel, true).Filter(expected.data(), size);

            std::vector<double> actual = input;
            Transmitter(samplesPerBit, level, vodLevel, false).FilterInUnevenBlocks(actual);
            ExpectSameBits(actual, expected);
        }
    }
}

TEST(DoradoFilterBanks, UpcomingInputsToldWrongCostSpeedOnly) {
    // The de-emphasis bank, and the output-pole bank behind it, drop what they evaluated ahead.
    const std::size_t size = 64 * 12;
    const std::vector<double> input = RandomWave(size, 3);
    const std::vector<double> told = ToldWrongEvery37th(input);
    for (double deLevel : {0.0, 4.0, 7.0}) {
        SCOPED_TRACE("DE_Level " + std::to_string(deLevel));
        std::vector<double> expected = input;
        Transmitter(64.0, deLevel, 7.0, true).Filter(expected.data(), size);
        std::vector<double> actual = input;
        Transmitter(64.0, deLevel, 7.0, false).Filter(actual.data(), size, told.data());
        ExpectSameBits(actual, expected);
    }
}

TEST(DoradoFilterBanks, SideBySideFollowsEveryLifeCycle) {
    ExpectSideBySideFollowsEveryLifeCycle<Dorado>({
        {"DE_Level 1 to 6", [](Dorado& m) { m.DE_Level = 6; }},
        {"VOD_Level 7 to 2", [](Dorado& m) { m.VOD_Level = 2; }},
        {"gain_debugonly 1 to 0.37", [](Dorado& m) { m.gain_debugonly = 0.37; }},
    });
}

} // namespace
