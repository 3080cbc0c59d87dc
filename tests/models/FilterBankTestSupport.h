// Driving a model's filter banks as AMI_GetWave drives them, once on the reference evaluation
// (every filter block fired on its own) and once side by side (FIRBank), to compare the bits.
#pragma once

#include "SampleBits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <random>
#include <string>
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

// A change of a parameter that the model's Setup reads.
template <typename ModelT> struct ParameterChange {
    const char* name;
    void (*apply)(ModelT&);
};

// One step of a model's life cycle: a parameter change, a new sample rate, a life-cycle
// operation, or a number of samples run as AMI_GetWave runs them (in blocks of 100, each
// telling the rest of its block as the upcoming inputs).
template <typename ModelT> struct LifeCycleStep {
    enum Kind { Change, Rate, Setup, Initialize, Run, Finalize };
    Kind kind;
    double value = 0.0; // samples to run, or samples per bit
    void (*change)(ModelT&) = nullptr;
};

// Drives one model through the steps and records every result and every output sample.
template <typename ModelT>
std::vector<double> Record(const std::vector<LifeCycleStep<ModelT>>& steps, bool reference) {
    ModelT model;
    model.ReferenceEvaluation = reference;
    double input = 0.0;
    double output = 0.0;
    model.InputPort.SetBuffer(&input, 1, 1, 0);
    model.OutputPort.SetBuffer(&output, 1, 1, 0);
    std::vector<double> record;
    unsigned seed = 1;
    for (const LifeCycleStep<ModelT>& step : steps) {
        switch (step.kind) {
        case LifeCycleStep<ModelT>::Change:
            step.change(model);
            break;
        case LifeCycleStep<ModelT>::Rate:
            model.SamplesPerBit = step.value;
            break;
        case LifeCycleStep<ModelT>::Setup:
            record.push_back(model.Setup() ? 1.0 : 0.0);
            break;
        case LifeCycleStep<ModelT>::Initialize:
            record.push_back(model.Initialize() ? 1.0 : 0.0);
            break;
        case LifeCycleStep<ModelT>::Finalize:
            record.push_back(model.Finalize() ? 1.0 : 0.0);
            break;
        case LifeCycleStep<ModelT>::Run: {
            const auto samples = static_cast<std::size_t>(step.value);
            const std::vector<double> wave = RandomWave(samples, ++seed);
            for (std::size_t i = 0; i < wave.size(); ++i) {
                const std::size_t blockEnd = std::min(wave.size(), (i / 100 + 1) * 100);
                input = wave[i];
                model.SetUpcomingInputs(wave.data() + i + 1, blockEnd - i - 1);
                record.push_back(model.Run() ? 1.0 : 0.0);
                record.push_back(output);
            }
            break;
        }
        }
    }
    return record;
}

// The side-by-side evaluation gives the results of every filter block fired alone, whatever
// the sequence of Setup, Initialize, Run and Finalize, failing ones included, and whatever
// changes between them: each of the model's own parameter changes, and the sample rate
// (SamplesPerBit 0 makes Setup fail). Run only ever follows a successful Initialize.
template <typename ModelT>
void ExpectSideBySideFollowsEveryLifeCycle(std::initializer_list<ParameterChange<ModelT>> changes) {
    using Step = LifeCycleStep<ModelT>;
    const Step S{Step::Setup};
    const Step I{Step::Initialize};
    const Step F{Step::Finalize};
    const auto R = [](double samples) { return Step{Step::Run, samples}; };
    const auto rate = [](double samplesPerBit) { return Step{Step::Rate, samplesPerBit}; };
    struct Case {
        std::string name;
        std::vector<Step> steps;
    };
    std::vector<Case> cases = {
        {"64 to 8 samples per bit, then Setup alone", {S, I, R(1000), rate(8), S, R(300)}},
        {"8 to 64 samples per bit, then Setup alone", {rate(8), S, I, R(500), rate(64), S, R(300)}},
        {"a failing Setup, Run, then Setup and Initialize",
         {S, I, R(1000), rate(0), S, R(100), rate(64), S, I, R(300)}},
        {"a failing Setup, then Initialize alone", {S, I, R(700), rate(0), S, I, R(300)}},
    };
    for (const ParameterChange<ModelT>& c : changes) {
        const Step change{Step::Change, 0.0, c.apply};
        const std::string name = c.name;
        cases.push_back({name + ", then Setup alone", {S, I, R(1000), change, S, R(300)}});
        cases.push_back({name + ", then Setup and Initialize, then Initialize alone",
                         {S, I, R(700), change, S, I, R(300), I, R(200)}});
        cases.push_back({name + " and Setup, then 8 samples per bit and Setup, then Initialize",
                         {S, I, R(300), change, S, R(100), rate(8), S, R(200), I, R(100)}});
        cases.push_back({"Finalize, then " + name + " in a second life cycle",
                         {S, I, R(500), F, change, S, I, R(300), F}});
    }

    for (const Case& lifeCycle : cases) {
        SCOPED_TRACE(lifeCycle.name);
        const std::vector<double> expected = Record(lifeCycle.steps, true);
        const std::vector<double> actual = Record(lifeCycle.steps, false);
        ExpectSameBits(actual, expected);
    }
}

} // namespace FilterBankTestSupport
