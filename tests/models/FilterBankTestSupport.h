// Driving a model's filter banks as AMI_GetWave drives them, once on the reference evaluation
// (every filter block fired on its own) and once side by side (FIRBank), to compare the bits.
#pragma once

#include "SampleBits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

namespace FilterBankTestSupport {

// One model with one-sample ports, set up and initialized; `configure` sets its levels.
template <typename ModelT> class Driven {
public:
    template <typename Configure>
    Driven(double samplesPerBit, bool reference, Configure configure) {
        m_Model.SamplesPerBit = samplesPerBit;
        configure(m_Model);
        m_Model.ReferenceEvaluation = reference;
        m_Model.InputPort.SetBuffer(&m_dInput, 1, 1, 0);
        m_Model.OutputPort.SetBuffer(&m_dOutput, 1, 1, 0);
        EXPECT_TRUE(m_Model.Setup());
        EXPECT_TRUE(m_Model.Initialize());
    }
    ~Driven() { m_Model.Finalize(); }
    Driven(const Driven&) = delete;
    Driven& operator=(const Driven&) = delete;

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

    // The wave split into uneven blocks, one AMI_GetWave call each.
    void FilterInUnevenBlocks(std::vector<double>& wave) {
        const std::size_t blocks[] = {1, 200, 7, 1024, 63, 65};
        for (std::size_t done = 0, i = 0; done < wave.size(); ++i) {
            const std::size_t count = std::min(blocks[i % std::size(blocks)], wave.size() - done);
            Filter(wave.data() + done, count);
            done += count;
        }
    }

private:
    ModelT m_Model;
    double m_dInput = 0.0;
    double m_dOutput = 0.0;
};

inline std::vector<double> RandomWave(std::size_t size, unsigned seed) {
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

// Every 37th upcoming input told differs from the one that comes.
inline std::vector<double> ToldWrongEvery37th(const std::vector<double>& input) {
    std::vector<double> told = input;
    for (std::size_t n = 5; n < told.size(); n += 37)
        told[n] = -told[n];
    return told;
}

inline void ExpectSameBits(const std::vector<double>& actual, const std::vector<double>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t n = 0; n < actual.size(); ++n)
        ASSERT_EQ(KestrelTest::SampleBits(actual[n]), KestrelTest::SampleBits(expected[n]))
            << "sample " << n;
}

} // namespace FilterBankTestSupport
