// The receiver's filter banks evaluated side by side (FIRBank) against every filter block
// fired on its own: the same bits for every EQ_Level, both Limit values and several sample
// rates, with the model driven as AMI_GetWave drives it (upcoming inputs told, uneven blocks).
#include "Corvina.h"
#include "FilterBankTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace FilterBankTestSupport;

Driven<Corvina> Receiver(double samplesPerBit, double eqLevel, double limit, bool reference) {
    return Driven<Corvina>(samplesPerBit, reference, [&](Corvina& model) {
        model.EQ_Level = eqLevel;
        model.Limit = limit;
    });
}

TEST(CorvinaFilterBanks, SideBySideGivesTheBitsOfEveryFilterFiredAlone) {
    for (double samplesPerBit : {8.0, 32.0, 64.0}) {
        // Long enough to fill the longest history and to move the bank's window.
        const std::size_t size = static_cast<std::size_t>(samplesPerBit) * 24;
        const std::vector<double> input = RandomWave(size, static_cast<unsigned>(samplesPerBit));
        for (double limit : {0.0, 1.0}) {
            for (int level = 0; level < 16; ++level) {
                SCOPED_TRACE("SamplesPerBit " + std::to_string(samplesPerBit) + ", EQ_Level " +
                             std::to_string(level) + ", Limit " + std::to_string(limit));
                std::vector<double> expected = input;
                Receiver(samplesPerBit, level, limit, true).Filter(expected.data(), size);

                std::vector<double> actual = input;
                Receiver(samplesPerBit, level, limit, false).FilterInUnevenBlocks(actual);
                ExpectSameBits(actual, expected);
            }
        }
    }
}

TEST(CorvinaFilterBanks, UpcomingInputsToldWrongCostSpeedOnly) {
    // The equalizer banks, and the pole bank behind them, drop what they evaluated ahead.
    const std::size_t size = 64 * 12;
    const std::vector<double> input = RandomWave(size, 3);
    const std::vector<double> told = ToldWrongEvery37th(input);
    for (double limit : {0.0, 1.0}) {
        SCOPED_TRACE("Limit " + std::to_string(limit));
        std::vector<double> expected = input;
        Receiver(64.0, 9.0, limit, true).Filter(expected.data(), size);
        std::vector<double> actual = input;
        Receiver(64.0, 9.0, limit, false).Filter(actual.data(), size, told.data());
        ExpectSameBits(actual, expected);
    }
}

TEST(CorvinaFilterBanks, SideBySideFollowsEveryLifeCycle) {
    ExpectSideBySideFollowsEveryLifeCycle<Corvina>({
        {"Limit 0 to 1", [](Corvina& m) { m.Limit = 1; }},
        {"EQ_Level 5 to 14", [](Corvina& m) { m.EQ_Level = 14; }},
        {"EQ_Level 5 to 0", [](Corvina& m) { m.EQ_Level = 0; }},
    });
}

} // namespace
