/*
 * Checks the double-to-int rounding of TypeConverterRound, first against a table of edge values
 * and then through a ScalarToScalar block. The block is wired to one-sample test wires, and its
 * output must equal Convert for each input, NaN included.
 */
#include "TypeConverter.h"
#include "runtime/Wire.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace {

using Kestrel::CircularBuffer;
using Kestrel::TypeConverterRound;
using KestrelTest::Wire;

// The expected values are symmetric in sign: the magnitude has one half added and is then rounded
// down. So 2147483646.5 gives INT_MAX, while 2147483647.5 reaches 2147483648, which does not fit
// and gives INT_MIN. On the negative side a magnitude of 2147483648 still fits as INT_MIN.
TEST(TypeConverterRound, RoundsHalfAwayFromZeroAfterAddingOneHalf) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double x;
        int expected;
    };
    const Case cases[] = {
        // around one half
        {2.5, 3},
        {-2.5, -3},
        {0.5, 1},
        {-0.5, -1},
        {1.4999999999999998, 1},
        {-1.4999999999999998, -1},
        {0.49999999999999994, 1}, // x + 0.5 rounds to 1.0 before floor
        {-0.49999999999999994, -1},
        {0.4, 0},
        {-0.4, 0},
        {0.0, 0},
        {-0.0, 0},
        {5.0, 5},
        {15.6, 16},
        // the 32-bit limits
        {2147483647.0, INT_MAX},
        {2147483647.4, INT_MAX},
        {2147483646.5, INT_MAX},
        {-2147483648.0, INT_MIN},
        {-2147483648.4, INT_MIN},
        {-2147483647.5, INT_MIN},
        {-2147483647.4, -2147483647},
        // beyond them, and NaN: INT_MIN, which no selector accepts
        {2147483647.5, INT_MIN},
        {2147483648.0, INT_MIN},
        {-2147483648.5, INT_MIN},
        {-2147483649.0, INT_MIN},
        {1e300, INT_MIN},
        {-1e300, INT_MIN},
        {inf, INT_MIN},
        {-inf, INT_MIN},
        {nan, INT_MIN},
        {-nan, INT_MIN},
    };
    // Hexfloat prints the exact bits of a failing input, since decimal output can hide the
    // last-place differences that several cases depend on.
    for (const Case& c : cases)
        EXPECT_EQ(TypeConverterRound::Convert(c.x), c.expected) << std::hexfloat << c.x;
}

TEST(ScalarToScalar, WritesTheRoundedSampleToAnIntegerWire) {
    Kestrel::ScalarToScalar<CircularBuffer<double>, CircularBuffer<int>, TypeConverterRound>
        converter;
    Wire<double> in;
    // The output wire starts at -1, which differs from the first expected value of 5, so a Run
    // that never writes its output is caught.
    Wire<int> out(-1);
    // Each wire is bound only to the block's side, and the test plays the other side through
    // Value(): it acts as producer for the input and as consumer for the output.
    in.Bind(converter.Input);
    out.Bind(converter.Output);
    for (const double x : {4.5, -0.5, 0.49999999999999994, std::nan("")}) {
        in.Value() = x;
        EXPECT_TRUE(converter.Run());
        EXPECT_EQ(out.Value(), TypeConverterRound::Convert(x));
    }
}

} // namespace
