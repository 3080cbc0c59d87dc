/*
 * Drives two blocks through Wire helpers bound to their ports. Gain writes its input times
 * GainValue on each Run. Fork copies its one input sample to every output in Outputs, and touches
 * nothing when it has none.
 */
#include "Fork.h"
#include "Gain.h"
#include "runtime/Wire.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

namespace {

using Kestrel::CircularBuffer;
using Kestrel::Fork;
using Kestrel::Gain;
using KestrelTest::Wire;

static_assert(!std::is_copy_constructible_v<Fork<CircularBuffer<double>>>,
              "a fork owns its output buffers");

TEST(Gain, MultipliesOnceInDoublePrecision) {
    struct Case {
        double gain, input, expected;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // 0.1 * 3 shows a single rounded double product, 1e300 * 1e10 overflows to infinity, and 0 *
    // -1 gives -0.0, which only the signbit check separates from +0.0.
    const Case cases[] = {
        {0.8327, 1.0, 0.8327}, {-2.0, 3.5, -7.0}, {0.1, 3.0, 0.30000000000000004},
        {1e300, 1e10, inf},    {0.0, -1.0, -0.0},
    };
    for (const Case& c : cases) {
        Gain<double> gain;
        gain.GainValue = c.gain;
        // The output starts at 123, so a Run that writes nothing fails the check.
        Wire<double> in(c.input), out(123.0);
        in.Bind(gain.Input);
        out.Bind(gain.Output);
        EXPECT_TRUE(gain.Run());
        EXPECT_EQ(out.Value(), c.expected) << c.gain << " x " << c.input;
        EXPECT_EQ(std::signbit(out.Value()), std::signbit(c.expected));
    }
}

// Copies the representation into an integer, so outputs are compared bit for bit rather than by
// double equality.
std::uint64_t Bits(double x) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

TEST(Fork, CopiesEveryBitToEveryOutput) {
    const std::uint64_t patterns[] = {0x7ff0000000000001u, 0xfff8000000abcdefu, 0x8000000000000000u,
                                      0x000fffffffffffffu, 0x3ff0000000000000u};
    Fork<CircularBuffer<double>> fork;
    // The outputs are sized before any of them is bound.
    fork.Outputs.Initialize(3);
    Wire<double> in;
    Wire<double> out[3];
    in.Bind(fork.Input);
    for (std::size_t k = 0; k < 3; ++k)
        out[k].Bind(fork.Outputs[k]);

    for (const std::uint64_t bits : patterns) {
        std::memcpy(&in.Value(), &bits, sizeof bits);
        EXPECT_TRUE(fork.Run());
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_EQ(Bits(out[k].Value()), bits) << "output " << k;
    }
}

// Counts the samples asked of it: an unused load from an unbound buffer may be optimized away,
// a counted access may not.
class CountingBuffer : public CircularBuffer<double> {
public:
    double& operator[](std::size_t iIndex) {
        ++reads;
        return CircularBuffer<double>::operator[](iIndex);
    }
    int reads = 0;
};

TEST(Fork, WithoutOutputsSucceedsAndReadsNoPort) {
    // Nothing is bound, not even the input: a fork without outputs must not touch it.
    Fork<CircularBuffer<double>> fork;
    EXPECT_TRUE(fork.Run());
    Fork<CountingBuffer> counted;
    EXPECT_TRUE(counted.Run());
    // No counted read means Run returned without indexing the input.
    EXPECT_EQ(counted.Input.reads, 0);

    // Bound, the input keeps its sample.
    Wire<double> in(4.0);
    in.Bind(fork.Input);
    EXPECT_TRUE(fork.Run());
    EXPECT_EQ(in.Value(), 4.0);
}

} // namespace
