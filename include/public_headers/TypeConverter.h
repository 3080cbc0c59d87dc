// Sample-type converters: a real control value becomes an integer selector.
#pragma once

#include "CircularBuffer.h"
#include "DFModel.h"

#include <climits>
#include <cmath>

namespace Kestrel {

// Rounds half away from zero. The 0.5 is added (or subtracted) as its own rounded operation
// before floor/ceil, so 0.49999999999999994 gives 1, unlike std::round.
struct TypeConverterRound {
    static_assert(sizeof(int) * CHAR_BIT == 32, "control values are 32-bit");

    static int Convert(double x) {
        const double r = x < 0.0 ? std::ceil(x - 0.5) : std::floor(x + 0.5);
        // NaN and values beyond the 32-bit range would make the conversion undefined. They
        // give INT_MIN instead, the same on every build; no selector accepts it.
        if (!(r >= -2147483648.0 && r <= 2147483647.0))
            return INT_MIN;
        return static_cast<int>(r);
    }
};

class TypeConverterBase : public DFModel {};

template <typename InputT, typename OutputT, typename Policy>
class TypeConverter : public TypeConverterBase {
public:
    InputT Input;
    OutputT Output;
};

template <typename InputT, typename OutputT, typename Policy>
class ScalarToScalar final : public TypeConverter<InputT, OutputT, Policy> {
public:
    bool Run() override {
        this->Output[0] = Policy::Convert(this->Input[0]);
        return true;
    }
};

} // namespace Kestrel
