#include "CorvinaTables.h"
#include "SinglePoleTables.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

namespace Pole = Kestrel::SinglePoleTables;

TEST(SinglePoleTables, EveryValueFollowsTheFirstOrderResponse) {
    const double pi = 3.14159265358979323846;
    for (int k = 0; k < Pole::TableCount; ++k) {
        const double omega = 2.0 * pi * Pole::PoleFrequencies[k];
        for (int i = 0; i < Pole::PointCount; ++i) {
            const double expected = omega * std::exp(-omega * (i * 1e-12));
            EXPECT_NEAR(Pole::Responses[k][i], expected, 1.5e-14 * expected)
                << "table T" << k + 1 << ", point " << i;
        }
    }
}

} // namespace
