// A small network built the way the models build theirs: a constant level is rounded onto an
// integer wire and picks one of three gain paths that a fork feeds; every connection is a
// one-sample wire and the network is fired block by block for each sample.
#include "ConstUnTimed.h"
#include "DFModel.h"
#include "Fork.h"
#include "Gain.h"
#include "Mux.h"
#include "TypeConverter.h"
#include "runtime/Wire.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Kestrel::CircularBuffer;
using KestrelTest::Wire;

class LevelSelectNetwork : public Kestrel::DFModel {
public:
    static constexpr std::size_t kPaths = 3;
    static constexpr double kGains[kPaths] = {0.5, -1.0, 2.0};

    double Level = 0.0;
    // Bound by whoever drives the network, one sample each.
    CircularBuffer<double> InputPort;
    CircularBuffer<double> OutputPort;

    bool Setup() override {
        // With no delay the level reaches the selector on the first sample. A delay would emit
        // zeros first and select path 0.
        m_level.InitialDelay = 0;
        m_level.Value = Level;
        m_fork.Outputs.Initialize(kPaths);
        for (std::size_t k = 0; k < kPaths; ++k)
            m_gains[k].GainValue = kGains[k];
        // Only the mux gets a Setup call here, and its result is Setup's result. Setup must run
        // before Initialize, because Initialize binds wires to the fork outputs and mux inputs
        // sized here.
        m_mux.BlockSize = 1;
        m_mux.Inputs.Initialize(kPaths);
        return m_mux.Setup();
    }

    bool Initialize() override {
        m_samples.clear();
        // There are 2 * 3 + 3 = 9 double wires: input to fork, three fork-to-gain and three
        // gain-to-mux, mux to output, and level to rounder. Clearing first means a repeated
        // Initialize binds fresh wires.
        m_samples.resize(2 * kPaths + 3);
        std::size_t next = 0;
        m_samples[next++].Bind(m_networkInput, m_fork.Input);
        for (std::size_t k = 0; k < kPaths; ++k) {
            m_samples[next++].Bind(m_fork.Outputs[k], m_gains[k].Input);
            m_samples[next++].Bind(m_gains[k].Output, m_mux.Inputs[k]);
        }
        m_samples[next++].Bind(m_mux.Output, m_networkOutput);
        m_samples[next++].Bind(m_level.Output, m_round.Input);
        // The rounder produces int, so the control path has its own int wire, ending in
        // m_selector, which Run reads.
        m_control.Bind(m_round.Output, m_selector);

        bool ok = true;
        // The failing call is placed first so that short-circuiting cannot skip a block, and every
        // block is initialized even after one fails.
        for (Kestrel::DFModel* block : Blocks())
            ok = block->Initialize() && ok;
        return ok;
    }

    // Producers fire before their consumers; a failing block does not stop the later ones.
    bool Run() override {
        // Reads one sample, from logical 0 to logical 0, out of the port bound by the driver.
        InputPort.Copy(0, m_networkInput, 0, 1);
        bool ok = m_level.Run();
        ok = m_round.Run() && ok;
        ok = m_fork.Run() && ok;
        for (auto& gain : m_gains)
            ok = gain.Run() && ok;
        // The selector is read after the rounder has run, so the current sample's level picks the
        // path. Out-of-range values are reported by the mux itself.
        m_mux.ControlValue = m_selector[0];
        ok = m_mux.Run() && ok;
        // The output is copied even when the mux fails. The out-of-range test shows it then still
        // holds the previous sample's value.
        m_networkOutput.Copy(0, OutputPort, 0, 1);
        return ok;
    }

    // The owner may change the level while running; the source reads it on every sample.
    void ChangeLevel(double level) { m_level.Value = level; }

private:
    std::vector<Kestrel::DFModel*> Blocks() {
        // This order is also the initialization order, matching the firing order in Run.
        return {&m_level, &m_round, &m_fork, &m_gains[0], &m_gains[1], &m_gains[2], &m_mux};
    }

    CircularBuffer<double> m_networkInput;
    CircularBuffer<double> m_networkOutput;
    Kestrel::ConstUnTimed<double> m_level;
    Kestrel::ScalarToScalar<CircularBuffer<double>, CircularBuffer<int>,
                            Kestrel::TypeConverterRound>
        m_round;
    CircularBuffer<int> m_selector;
    Kestrel::Fork<CircularBuffer<double>> m_fork;
    Kestrel::Gain<double> m_gains[kPaths];
    Kestrel::Mux<CircularBuffer<double>> m_mux;
    std::vector<Wire<double>> m_samples;
    Wire<int> m_control;
};

// Feeds one sample through the network, the way an entry point drives a model.
struct Driver {
    Driver() {
        // Members are constructed in declaration order, so the network exists before these
        // bindings are made.
        in.Bind(network.InputPort);
        out.Bind(network.OutputPort);
    }
    bool Fire(double sample, std::string* posted = nullptr) {
        in.Value() = sample;
        // Messages that blocks post to stderr are captured for each sample. Without `posted`, any
        // message fails the test.
        testing::internal::CaptureStderr();
        const bool ok = network.Run();
        const std::string text = testing::internal::GetCapturedStderr();
        if (posted != nullptr)
            *posted = text;
        else
            EXPECT_EQ(text, "");
        return ok;
    }
    LevelSelectNetwork network;
    Wire<double> in, out;
};

// -0.0 is included because gain -1.0 must give +0.0 and the others -0.0. EXPECT_EQ alone cannot
// tell these apart, so the signbit check does.
const double kSamples[] = {1.0, -2.0, 0.25, 3.0, 0.1, -0.0};

TEST(BlockNetwork, RoundedLevelSelectsTheGainPathSampleBySample) {
    struct Case {
        double level;
        std::size_t path;
    };
    // The levels straddle the rounding boundaries: -0.4 and 0.0 select path 0, 0.5 and the largest
    // double below 1.5 select path 1, and 1.5 and 2.4 select path 2.
    for (const Case c : {Case{0.0, 0}, Case{-0.4, 0}, Case{0.5, 1}, Case{1.4999999999999998, 1},
                         Case{1.5, 2}, Case{2.4, 2}}) {
        SCOPED_TRACE(c.level);
        // A fresh driver per case is needed because Setup is where Level is read.
        Driver driver;
        driver.network.Level = c.level;
        ASSERT_TRUE(driver.network.Setup());
        ASSERT_TRUE(driver.network.Initialize());
        for (const double x : kSamples) {
            ASSERT_TRUE(driver.Fire(x));
            const double expected = LevelSelectNetwork::kGains[c.path] * x;
            EXPECT_EQ(driver.out.Value(), expected);
            EXPECT_EQ(std::signbit(driver.out.Value()), std::signbit(expected));
        }
    }
}

TEST(BlockNetwork, LevelOutOfRangeFailsEverySampleAndHoldsTheLastOutput) {
    Driver driver;
    // Level 2.0 selects gain 2.0, so the first sample gives 1.5 * 2 = 3.0.
    driver.network.Level = 2.0;
    ASSERT_TRUE(driver.network.Setup());
    ASSERT_TRUE(driver.network.Initialize());
    ASSERT_TRUE(driver.Fire(1.5));
    ASSERT_EQ(driver.out.Value(), 3.0);

    struct Case {
        double level;
        const char* message;
    };
    // 2.5 rounds to 3 and -0.5 to -1, both outside [0,2]. NaN and 1e12 have no int value, and the
    // rounder gives -2147483648 for both.
    const Case cases[] = {
        {2.5, "Control input signal value is equal to 3.  There are 3 inputs connected.  The "
              "valid control input range is [0,2].\n"},
        {-0.5, "Control input signal value is equal to -1.  There are 3 inputs connected.  The "
               "valid control input range is [0,2].\n"},
        {std::nan(""), "Control input signal value is equal to -2147483648.  There are 3 inputs "
                       "connected.  The valid control input range is [0,2].\n"},
        {1e12, "Control input signal value is equal to -2147483648.  There are 3 inputs "
               "connected.  The valid control input range is [0,2].\n"},
    };
    for (const Case& c : cases) {
        driver.network.ChangeLevel(c.level);
        // Two samples per level show that the failure repeats on every sample and the output stays
        // at 3.0 throughout.
        for (const double x : {7.0, -7.0}) {
            std::string posted;
            EXPECT_FALSE(driver.Fire(x, &posted));
            EXPECT_EQ(posted, c.message);
            EXPECT_EQ(driver.out.Value(), 3.0);
        }
    }

    driver.network.ChangeLevel(0.0); // recovers on the next sample
    EXPECT_TRUE(driver.Fire(-4.0));
    // Path 0 gives -4.0 * 0.5 = -2.0.
    EXPECT_EQ(driver.out.Value(), -2.0);
}

} // namespace
