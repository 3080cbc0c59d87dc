#include "VCO.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using Kestrel::VCO;

constexpr double TwoPI = 6.283185307179586;

// A VCO bound to its own one-sample wires, as an owner binds it.
struct Rig {
    VCO vco;
    double in = 0.0;
    double out = 0.0;
    int logic = -1;

    Rig() { Bind(vco); }
    void Bind(VCO& block) {
        block.Input.SetBuffer(&in, 1, 1, 0);
        block.Output.SetBuffer(&out, 1, 1, 0);
        block.LogicOutput.SetBuffer(&logic, 1, 1, 0);
    }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;
};

// One period of the free-running waveform: ten samples per cycle at 1 GHz and 0.1 ns.
const double Cycle[] = {1.0,  0.80901699,  0.30901699,  -0.30901699, -0.80901699,
                        -1.0, -0.80901699, -0.30901699, 0.30901699,  0.80901699};
const int CycleLogic[] = {1, 1, 1, 0, 0, 0, 0, 0, 1, 1};

TEST(VCO, FreeRunsOneCycleEveryTenSamplesWithItsSignAsLogic) {
    struct AmplitudeCase {
        double amplitude;
        bool inverted;
    };
    for (AmplitudeCase c :
         {AmplitudeCase{1.0, false}, AmplitudeCase{2.0, false}, AmplitudeCase{-1.0, true}}) {
        SCOPED_TRACE(c.amplitude);
        Rig rig;
        rig.vco.Amplitude = c.amplitude;
        ASSERT_TRUE(rig.vco.Initialize());
        for (int k = 0; k < 21; ++k) {
            EXPECT_TRUE(rig.vco.Run());
            EXPECT_NEAR(rig.out, c.amplitude * Cycle[k % 10], 1e-7) << k;
            EXPECT_EQ(rig.logic, c.inverted ? 1 - CycleLogic[k % 10] : CycleLogic[k % 10]) << k;
        }
    }
}

// The input shifts the frequency by Sensitivity per unit: with the defaults, 1e8 units add
// 2*pi*0.01 per sample, 1.1 GHz in all. The bits follow the stated order of the products
// (the second case's parameters round differently under any other order), and the argument
// is never reduced.
TEST(VCO, InputMovesThePhaseInTheStatedOrderOfProducts) {
    struct Setting {
        double frequency, interval, sensitivity, input;
    };
    for (Setting c : {Setting{1e9, 1e-10, 1.0, 1e8}, Setting{5.551e9, 6.491e-11, 0.82, 6.44e8}}) {
        SCOPED_TRACE(c.frequency);
        Rig rig;
        rig.vco.FreeRunningFrequency = c.frequency;
        rig.vco.SampleInterval = c.interval;
        rig.vco.Sensitivity = c.sensitivity;
        rig.vco.Amplitude = 1.5;
        rig.vco.InitialPhase = 0.3;
        ASSERT_TRUE(rig.vco.Initialize());
        double phase = 0.3;
        for (int k = 0; k < 2000; ++k) {
            rig.in = c.input;
            ASSERT_TRUE(rig.vco.Run());
            phase = phase + ((c.sensitivity * TwoPI) * c.interval) * c.input;
            const double n = k;
            const double expected =
                std::cos(((c.frequency * TwoPI) * c.interval) * n + phase) * 1.5;
            ASSERT_EQ(rig.out, expected) << k;
            ASSERT_EQ(rig.logic, expected > 0.0 ? 1 : 0) << k;
            const double step = c.sensitivity * c.input * c.interval; // cycles per sample
            const double cycles = c.frequency * c.interval * k + step * (k + 1);
            ASSERT_NEAR(rig.out, 1.5 * std::cos(TwoPI * cycles + 0.3), 1e-8) << k;
        }
    }
}

TEST(VCO, InitializeRestartsTheWaveformAndRejectsANonPositiveInterval) {
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    struct IntervalCase {
        double interval;
        bool ok;
    };
    const IntervalCase cases[] = {
        {1e-10, true}, {0.0, false}, {-0.0, false}, {-1e-10, false}, {NaN, true}};

    // The first sample of a freshly initialized block.
    Rig fresh;
    fresh.vco.InitialPhase = 0.25;
    ASSERT_TRUE(fresh.vco.Initialize());
    fresh.in = 0.5;
    fresh.vco.Run();
    const double first = fresh.out;

    for (IntervalCase c : cases) {
        SCOPED_TRACE(c.interval);
        Rig rig;
        rig.vco.InitialPhase = 0.25;
        ASSERT_TRUE(rig.vco.Initialize());
        rig.in = 0.5;
        for (int k = 0; k < 3; ++k)
            rig.vco.Run();

        rig.vco.SampleInterval = c.interval;
        testing::internal::CaptureStderr();
        EXPECT_EQ(rig.vco.Initialize(), c.ok);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  c.ok ? "" : "SampleInterval must be a positive number.\n");

        // Phase and index were reset either way: the next sample is the first one again.
        rig.vco.SampleInterval = 1e-10;
        rig.vco.Run();
        EXPECT_EQ(rig.out, first);
    }
}

TEST(VCO, CopiesCarryOnFromTheSamePhaseOverTheSameWires) {
    Rig rig;
    ASSERT_TRUE(rig.vco.Initialize());
    rig.in = 2e7;
    for (int k = 0; k < 3; ++k)
        rig.vco.Run();

    VCO copy(rig.vco); // same wires, same phase and index
    VCO assigned;
    assigned = rig.vco;
    std::vector<double> original;
    for (int k = 0; k < 4; ++k) {
        rig.vco.Run();
        original.push_back(rig.out);
    }
    for (VCO* block : {&copy, &assigned}) {
        for (int k = 0; k < 4; ++k) {
            block->Run(); // writes the shared output wire
            EXPECT_EQ(rig.out, original[k]) << k;
        }
    }
    EXPECT_TRUE(copy.Setup());
    EXPECT_TRUE(copy.Finalize());
}

} // namespace
