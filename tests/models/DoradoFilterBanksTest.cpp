// The transmitter's filter banks evaluated side by side (FIRBank) against every filter block
// fired on its own: the same bits for every DE_Level and several sample rates, with the model
// driven as AMI_GetWave drives it (upcoming inputs told, uneven blocks).
#include "Dorado.h"

#include "SampleBits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using KestrelTest::SampleBits;

class Transmitter {
public:
    Transmitter(double samplesPerBit, double deLevel, double vodLevel, bool reference) {
        m_Model.SamplesPerBit = samplesPerBit;
        m_Model.DE_Level = deLevel;
        m_Model.VOD_Level = vodLevel;
        m_Model.ReferenceEvaluation = reference;
        m_Model.InputPort.SetBuffer(&m_dInput, 1, 1, 0);
        m_Model.OutputPort.SetBuffer(&m_dOutput, 1, 1, 0);
        EXPECT_TRUE(m_Model.Setup());
        EXPECT_TRUE(m_Model.Initialize());
    }
    ~Transmitter() { m_Model.Finalize(); }
    Transmitter(const Transmitter&) = delete;
    Transmitter& operator=(const Transmitter&) = delete;

    // In place, as AMI_GetWave filters a wave, telling the model the rest of the wave as the
    // upcoming inputs, or else the rest of `told`.
    void Filter(double* wave, std::size_t size, const double* told = nullptr) {
        for (std::size_t i = 0; i < size; ++i) {
            m_Model.InputPort[0] = wave[i];
            m_Model.SetUpcomingInputs((told != nullptr ? told : wave) + i + 1, size - 1 - i);
            ASSERT_TRUE(m_Model.Run());
            wave[i] = m_Model.OutputPort[0];
        }
    }

private:
    Dorado m_Model;
    double m_dInput = 0.0;
    double m_dOutput = 0.0;
};

std::vector<double> RandomWave(std::size_t size, unsigned seed) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> level(-0.6, 0.6);
    std::vector<double> wave(size);
    for (double& v : wave)
        v = level(random);
    // Awkward values among them: they must pass through both evaluations alike.
    wave[size / 3] = -0.0;
    wave[size / 2] = std::numeric_limits<double>::denorm_min();
    return wave;
}

void ExpectSameBits(const std::vector<double>& actual, const std::vector<double>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t n = 0; n < actual.size(); ++n)
        ASSERT_EQ(SampleBits(actual[n]), SampleBits(expected[n])) << "sample " << n;
}

TEST(DoradoFilterBanks, SideBySideGivesTheBitsOfEveryFilterFiredAlone) {
    const std::size_t blocks[] = {1, 200, 7, 1024, 63, 65};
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
            Transmitter fast(samplesPerBit, level, vodLevel, false);
            for (std::size_t done = 0, i = 0; done < size; ++i) {
                const std::size_t count = std::min(blocks[i % std::size(blocks)], size - done);
                fast.Filter(actual.data() + done, count);
                done += count;
            }
            ExpectSameBits(actual, expected);
        }
    }
}

TEST(DoradoFilterBanks, UpcomingInputsToldWrongCostSpeedOnly) {
    // Every 37th upcoming input told differs from the one that comes: the de-emphasis bank,
    // and the output-pole bank behind it, drop what they evaluated ahead.
    const std::size_t size = 64 * 12;
    const std::vector<double> input = RandomWave(size, 3);
    std::vector<double> told = input;
    for (std::size_t n = 5; n < size; n += 37)
        told[n] = -told[n];
    for (double deLevel : {0.0, 4.0, 7.0}) {
        SCOPED_TRACE("DE_Level " + std::to_string(deLevel));
        std::vector<double> expected = input;
        Transmitter(64.0, deLevel, 7.0, true).Filter(expected.data(), size);
        std::vector<double> actual = input;
        Transmitter(64.0, deLevel, 7.0, false).Filter(actual.data(), size, told.data());
        ExpectSameBits(actual, expected);
    }
}

} // namespace
