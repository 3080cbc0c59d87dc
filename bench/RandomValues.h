// Reproducible benchmark data.
#pragma once

#include <cstddef>
#include <random>
#include <vector>

namespace KestrelBench {

// count values uniform in [-1, 1), the same for the same seed.
inline std::vector<double> RandomValues(std::size_t count, unsigned seed) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::vector<double> values(count);
    for (double& v : values)
        v = value(random);
    return values;
}

} // namespace KestrelBench
