#include "PortableMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

using Kestrel::PortableMath::Tanh;

std::int64_t Bits(double d) {
    std::int64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

// Pseudo-random arguments over the ranges that the argument reduction treats differently.
template <typename Visit> void ForEachArgument(int count, Visit visit) {
    std::uint64_t s = 88172645463325252ull;
    const double scales[] = {60.0, 4.0, 0.02, 1e-6, 2.2};
    for (int i = 0; i < count; ++i) {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        const double u = static_cast<double>(s >> 11) / 9007199254740992.0;
        visit((u - 0.5) * scales[i % 5]);
    }
}

TEST(PortableMath, TanhStaysWithinFourUnitsOfTheLibrary) {
    ForEachArgument(200000, [](double x) {
        const double y = Tanh(x);
        ASSERT_LE(std::llabs(Bits(y) - Bits(std::tanh(x))), 4) << std::hexfloat << x;
        ASSERT_EQ(Bits(Tanh(-x)), Bits(-y)) << std::hexfloat << x;
    });
}

TEST(PortableMath, TanhEdges) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(Tanh(22.0), 1.0);
    EXPECT_EQ(Tanh(-1e300), -1.0);
    EXPECT_EQ(Tanh(inf), 1.0);
    EXPECT_EQ(Tanh(-inf), -1.0);
    EXPECT_TRUE(std::isnan(Tanh(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ(Bits(Tanh(-0.0)), Bits(-0.0));
    EXPECT_EQ(Tanh(1e-10), 1e-10);
    EXPECT_EQ(Tanh(21.9), 1.0);
    EXPECT_LT(Tanh(18.0), 1.0);
}

// The same bits on every build: a digest of many results, computed once on Linux x86-64
// and checked by the 32-bit and Windows test runs alike.
TEST(PortableMath, TanhGivesTheSameBitsOnEveryBuild) {
    std::uint64_t digest = 1469598103934665603ull;
    ForEachArgument(300000, [&digest](double x) {
        digest = (digest ^ static_cast<std::uint64_t>(Bits(Tanh(x)))) * 1099511628211ull;
    });
    EXPECT_EQ(digest, 0x1dda82f9f0dd5dccull);
}

} // namespace
