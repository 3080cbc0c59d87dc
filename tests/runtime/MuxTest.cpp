/*
 * Exercises a Mux over double-valued circular buffers through its public fields. Inputs is sized
 * with Initialize, then BlockSize and ControlValue are set. Setup pushes BlockSize into the rate
 * and history depth of every buffer that exists at that moment, and Run copies a block from the
 * input that ControlValue selects to Output. The WiredMux helper binds a one-sample wire to each
 * input and to the output, so each Run is judged by the output wire's value and by the text
 * captured from standard error. Failures must post exact wording and leave the output untouched.
 */
#include "Mux.h"
#include "runtime/Wire.h"

#include <gtest/gtest.h>

#include <climits>
#include <locale>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using Kestrel::CircularBuffer;
using KestrelTest::Wire;
using DoubleMux = Kestrel::Mux<CircularBuffer<double>>;

// Both copy operations must stay unavailable, so adding a copy constructor or copy assignment
// breaks the build here rather than at run time.
static_assert(!std::is_copy_constructible_v<DoubleMux>, "a mux owns its input buffers");
static_assert(!std::is_copy_assignable_v<DoubleMux>, "a mux owns its input buffers");

// A mux whose inputs and output are bound to one-sample wires; input k holds 10 + k.
struct WiredMux {
    // The wire vector is sized in the initializer so each in[k] exists before it is bound.
    // Inputs.Initialize must run before the loop because binding refers to mux.Inputs[k]. With
    // three inputs the wires hold 10, 11 and 12.
    explicit WiredMux(std::size_t inputs) : in(inputs) {
        mux.Inputs.Initialize(inputs);
        for (std::size_t k = 0; k < inputs; ++k) {
            in[k].Value() = 10.0 + static_cast<double>(k);
            in[k].Bind(mux.Inputs[k]);
        }
        out.Bind(mux.Output);
    }
    // Runs with the given control value; returns what went to standard error.
    std::string Run(int control, bool expected) {
        mux.ControlValue = control;
        // Capture brackets only the Run call, so the returned string holds exactly what that one
        // Run posted.
        testing::internal::CaptureStderr();
        EXPECT_EQ(mux.Run(), expected) << "control " << control;
        return testing::internal::GetCapturedStderr();
    }
    DoubleMux mux;
    std::vector<Wire<double>> in;
    // Starts at -1, a value no input holds, so a Run that copies nothing shows up as an unchanged
    // -1.
    Wire<double> out{-1.0};
};

// Setup must reject every non-positive size, INT_MIN included, with one line. It must also leave
// the output and an input at the default rate of 1, so validation happens before any rate is
// written.
TEST(Mux, SetupRejectsBlockSizeBelowOneAndKeepsRates) {
    for (const int blockSize : {0, -1, INT_MIN}) {
        DoubleMux mux;
        mux.Inputs.Initialize(2);
        mux.BlockSize = blockSize;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(mux.Setup());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "BlockSize must be >= 1\n");
        EXPECT_EQ(mux.Output.GetRate(), 1u);
        EXPECT_EQ(mux.Inputs[1].GetRate(), 1u);
    }
}

// After Setup, rate and history depth equal BlockSize on every buffer. A later Initialize adds
// buffers at rate 1, so Setup has to run again whenever Inputs is resized.
TEST(Mux, SetupSetsRatesOfTheBuffersThatExist) {
    DoubleMux mux;
    EXPECT_EQ(mux.BlockSize, 1);
    mux.Inputs.Initialize(2);
    mux.BlockSize = 3;
    EXPECT_TRUE(mux.Setup());
    for (const Kestrel::CircularBufferBase* buffer :
         {&mux.Output, &mux.Inputs[0], &mux.Inputs[1]}) {
        EXPECT_EQ(buffer->GetRate(), 3u);
        EXPECT_EQ(buffer->GetHistoryDepth(), 3u);
    }
    mux.Inputs.Initialize(4); // new buffers: rate 1 until Setup runs again
    EXPECT_EQ(mux.Inputs[3].GetRate(), 1u);
    EXPECT_TRUE(mux.Setup());
    EXPECT_EQ(mux.Inputs[3].GetRate(), 3u);
}

TEST(Mux, PassesTheSelectedInputSilently) {
    WiredMux wired(3);
    // The order 2, 0, 1 changes the selection on every step, so a stale output cannot pass.
    // Control 2 must yield 12.
    for (const int control : {2, 0, 1}) {
        EXPECT_EQ(wired.Run(control, true), "");
        EXPECT_EQ(wired.out.Value(), 10.0 + control);
    }
}

// The range bound is inputs minus one, so 16 inputs gives [0,15]. The wording turns singular for
// one input, and a zero-input mux gets a separate sentence saying no value is valid.
TEST(Mux, OutOfRangeControlPostsTheRangeMessageAndLeavesOutputAlone) {
    struct Case {
        std::size_t inputs;
        int control;
        const char* message;
    };
    const Case cases[] = {
        {16, 16,
         "Control input signal value is equal to 16.  There are 16 inputs connected.  The valid "
         "control input range is [0,15].\n"},
        {2, -1,
         "Control input signal value is equal to -1.  There are 2 inputs connected.  The valid "
         "control input range is [0,1].\n"},
        {1, 1,
         "Control input signal value is equal to 1.  There is 1 input connected.  The valid "
         "control input range is [0,0].\n"},
        {2, INT_MIN,
         "Control input signal value is equal to -2147483648.  There are 2 inputs connected.  "
         "The valid control input range is [0,1].\n"},
        {1000, 123456,
         "Control input signal value is equal to 123456.  There are 1000 inputs connected.  The "
         "valid control input range is [0,999].\n"},
        {0, 0,
         "Control input signal value is equal to 0.  There are no inputs connected.  No control "
         "input value is valid.\n"},
        {0, -7,
         "Control input signal value is equal to -7.  There are no inputs connected.  No control "
         "input value is valid.\n"},
    };
    for (const Case& c : cases) {
        WiredMux wired(c.inputs);
        // A valid run first puts 10 on the output, so the failed run can be seen to keep it. With
        // no inputs nothing is ever copied and the wire keeps -1.
        if (c.inputs > 0) {
            EXPECT_EQ(wired.Run(0, true), "");
            ASSERT_EQ(wired.out.Value(), 10.0);
        }
        EXPECT_EQ(wired.Run(c.control, false), c.message);
        // The output wire still holds the last sample that passed (or its initial value).
        EXPECT_EQ(wired.out.Value(), c.inputs > 0 ? 10.0 : -1.0);
    }
}

// A numeric format that groups thousands, as a simulator's locale may.
struct Grouping : std::numpunct<char> {
    // Grouping by threes would make a locale-aware stream print -123456 as -123,456, while the
    // expected message has no separator.
    char do_thousands_sep() const override { return ','; }
    std::string do_grouping() const override { return "\3"; }
};

TEST(Mux, RangeMessageIgnoresTheGlobalLocale) {
    const std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new Grouping));
    WiredMux wired(1000);
    const std::string message = wired.Run(-123456, false);
    std::locale::global(previous);
    EXPECT_EQ(message, "Control input signal value is equal to -123456.  There are 1000 inputs "
                       "connected.  The valid control input range is [0,999].\n");
}

TEST(Mux, BlockSizeBeyondTheBuffersFailsWithoutCopying) {
    // Run checks BlockSize itself, not only Setup. With one-sample wires, 2 overruns both buffers,
    // and 0 and -5 are below 1. In each case nothing is copied and the wire keeps -1.
    for (const int blockSize : {2, 0, -5}) {
        WiredMux wired(2);
        wired.mux.BlockSize = blockSize; // changed after any Setup: Run must still not overrun
        EXPECT_EQ(wired.Run(1, false),
                  "BlockSize must be >= 1 and fit both the selected input and the output\n");
        EXPECT_EQ(wired.out.Value(), -1.0);
    }
}

TEST(Mux, CopiesABlockOfSamplesAcrossTheWrap) {
    DoubleMux mux;
    mux.Inputs.Initialize(2);
    mux.BlockSize = 3;
    ASSERT_TRUE(mux.Setup());
    double input0[4] = {0.0, 0.0, 0.0, 0.0};
    double input1[4] = {1.0, 2.0, 3.0, 4.0};
    double output[3] = {-1.0, -1.0, -1.0};
    // Input 0 is never selected; only input 1 feeds the output.
    mux.Inputs[0].SetBuffer(input0, 4, 3, 0);
    // Starting at 2 in a four-slot array puts logical samples 0..2 at physical 2, 3, 0, so input 1
    // delivers 3, 4, 1.
    mux.Inputs[1].SetBuffer(input1, 4, 3, 2); // logical 0..2 = 3, 4, 1
    // Both buffers wrap at different points, so Run must map every sample through logical indices:
    // 3 lands in output[1], 4 in output[2] and 1 in output[0].
    mux.Output.SetBuffer(output, 3, 3, 1);    // logical 0..2 = physical 1, 2, 0
    mux.ControlValue = 1;
    EXPECT_TRUE(mux.Run());
    EXPECT_EQ(output[1], 3.0);
    EXPECT_EQ(output[2], 4.0);
    EXPECT_EQ(output[0], 1.0);
}

} // namespace
