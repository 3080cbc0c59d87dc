#include "PrbsGenerator.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

using Kestrel::AmiSim::PrbsGenerator;

std::vector<bool> Sequence(int order, std::size_t count) {
    PrbsGenerator generator(order);
    std::vector<bool> bits(count);
    for (std::size_t i = 0; i < count; ++i)
        bits[i] = generator.NextBit();
    return bits;
}

// A maximal-length sequence repeats after exactly 2^n - 1 bits, of which 2^(n-1) are ones.
TEST(PrbsGenerator, ShortOrdersHaveMaximalPeriodAndBalance) {
    for (int order : {7, 15}) {
        const std::size_t period = (std::size_t{1} << order) - 1;
        const std::vector<bool> bits = Sequence(order, 2 * period + 1);
        std::size_t ones = 0;
        for (std::size_t i = 0; i < period; ++i)
            ones += bits[i] ? 1 : 0;
        EXPECT_EQ(ones, std::size_t{1} << (order - 1)) << "PRBS" << order;
        for (std::size_t i = 0; i + period < bits.size(); ++i)
            ASSERT_EQ(bits[i], bits[i + period]) << "PRBS" << order << " bit " << i;
        // No shorter period: the proper divisors of 127 and 32767 are 1, 7, 31, 151, 217, 1057...
        for (std::size_t shorter : {std::size_t{1}, std::size_t{7}, std::size_t{31}}) {
            bool repeats = true;
            for (std::size_t i = 0; i + shorter < bits.size() && repeats; ++i)
                repeats = bits[i] == bits[i + shorter];
            EXPECT_FALSE(repeats) << "PRBS" << order << " repeats after " << shorter;
        }
    }
}

// Each bit of an n-stage sequence with taps n and t is the sum of the bits n and t places back.
TEST(PrbsGenerator, FollowsItsPolynomial) {
    struct Polynomial {
        int order;
        int tap;
    };
    for (const Polynomial p : {Polynomial{7, 6}, Polynomial{15, 14}, Polynomial{31, 28}}) {
        const std::vector<bool> bits = Sequence(p.order, 4000);
        for (std::size_t i = static_cast<std::size_t>(p.order); i < bits.size(); ++i) {
            ASSERT_EQ(bits[i], bits[i - static_cast<std::size_t>(p.order)] !=
                                   bits[i - static_cast<std::size_t>(p.tap)])
                << "PRBS" << p.order << " bit " << i;
        }
    }
}

TEST(PrbsGenerator, RejectsOtherOrders) {
    for (int order : {0, 8, 23, 32})
        EXPECT_THROW(PrbsGenerator{order}, std::invalid_argument) << order;
}

} // namespace
