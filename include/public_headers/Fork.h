// Copies its input sample to every output of its bus.
#pragma once

#include "CircularBuffer.h"
#include "DFModel.h"

#include <cstring>

namespace Kestrel {

template <typename BufferT> class Fork final : public DFModel {
public:
    BufferT Input;
    // Owns buffer objects, so a Fork cannot be copied.
    CircularBufferBusT<BufferT> Outputs;

    bool Run() override {
        using Sample = typename BufferT::value_type;
        // Bytes, not a Sample: a byte copy keeps every bit, a signalling NaN's payload
        // included, on builds where a floating-point load would quiet it. The sample and the
        // count are read once, since the stores could alias them as far as the compiler knows.
        // Without outputs the input is not read at all: it need not even be bound.
        const std::size_t count = Outputs.GetSize();
        if (count == 0)
            return true;
        unsigned char in[sizeof(Sample)];
        std::memcpy(in, &Input[0], sizeof(Sample));
        for (std::size_t k = 0; k < count; ++k)
            std::memcpy(&Outputs[k][0], in, sizeof(Sample));
        return true;
    }
};

} // namespace Kestrel
