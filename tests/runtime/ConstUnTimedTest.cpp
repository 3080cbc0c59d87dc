/*
 * Checks the constant source block ConstUnTimed. After each Initialize, every Run first writes
 * InitialDelay zeros to the output and then writes Value. Value is read again on every sample, so
 * a change takes effect at once. A negative delay makes Initialize fail and post a message.
 */
#include "ConstUnTimed.h"
#include "runtime/Wire.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Kestrel::ConstUnTimed;
using KestrelTest::Wire;

// Runs the source once per sample and records what the bound wire holds after each run.
std::vector<double> Emit(ConstUnTimed<double>& source, Wire<double>& out, int samples) {
    std::vector<double> emitted;
    for (int i = 0; i < samples; ++i) {
        EXPECT_TRUE(source.Run());
        emitted.push_back(out.Value());
    }
    return emitted;
}

TEST(ConstUnTimed, EmitsInitialDelayZerosThenValueAfterEveryInitialize) {
    struct Case {
        int delay;
        double value;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {0, 5.0, {5.0, 5.0, 5.0}},
        {2, 7.0, {0.0, 0.0, 7.0, 7.0, 7.0}},
        {1, -0.5, {0.0, -0.5, -0.5}},
    };
    for (const Case& c : cases) {
        ConstUnTimed<double> source;
        source.InitialDelay = c.delay;
        source.Value = c.value;
        // The wire starts at 99.0, a value no case expects, so every recorded sample has to come
        // from the source.
        Wire<double> out(99.0);
        out.Bind(source.Output);
        const int samples = static_cast<int>(c.expected.size());
        for (int pass = 0; pass < 2; ++pass) { // a new Initialize restarts the delay
            testing::internal::CaptureStderr();
            EXPECT_TRUE(source.Initialize());
            EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
            EXPECT_EQ(Emit(source, out, samples), c.expected) << "delay " << c.delay;
        }
    }
}

TEST(ConstUnTimed, StartsAtZeroAndReadsValueOnEverySample) {
    ConstUnTimed<double> source;
    // Both parameters default to zero, so an unconfigured source emits 0.0 from its first sample.
    EXPECT_EQ(source.Value, 0.0);
    EXPECT_EQ(source.InitialDelay, 0);
    Wire<double> out(99.0);
    out.Bind(source.Output);
    ASSERT_TRUE(source.Initialize());
    EXPECT_EQ(Emit(source, out, 1), std::vector<double>{0.0});
    source.Value = 3.25;
    EXPECT_EQ(Emit(source, out, 2), (std::vector<double>{3.25, 3.25}));
}

TEST(ConstUnTimed, NegativeInitialDelayFailsInitialize) {
    ConstUnTimed<double> source;
    source.InitialDelay = -1;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(source.Initialize());
    // The posted text ends in a single newline, which is the format DFErrorHandler writes.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "InitialDelay must be >= 0\n");
}

} // namespace
