// Copies its input sample to every output of its bus.
#pragma once

#include "CircularBuffer.h"
#include "DFModel.h"

#include <cstring>

namespace Kestrel {

template <typename BufferT> class Fork : public DFModel {
public:
    BufferT Input;
    // Owns buffer objects, so a Fork cannot be copied.
    CircularBufferBusT<BufferT> Outputs;

    bool Run() override {
        using Sample = typename BufferT::value_type;
        const Sample& in = Input[0];
        for (std::size_t k = 0; k < Outputs.GetSize(); ++k) {
            // A byte copy keeps every bit, a signalling NaN's payload included, on builds
            // where a floating-point load would quiet it.
            std::memcpy(&Outputs[k][0], &in, sizeof(Sample));
        }
        return true;
    }
};

} // namespace Kestrel
