// Scales its input by a constant, one sample per firing.
#pragma once

#include "CircularBuffer.h"
#include "DFModel.h"

namespace Kestrel {

template <typename T> class Gain final : public DFModel {
public:
    // Every owner sets the gain in its Setup; zero only keeps an unset block deterministic.
    T GainValue{};
    CircularBuffer<T> Input;
    CircularBuffer<T> Output;

    bool Run() override {
        Output[0] = GainValue * Input[0];
        return true;
    }
};

} // namespace Kestrel
