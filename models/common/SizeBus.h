// Sizing the bus of a Mux or a Fork in a sub-network's Setup.
#pragma once

#include "DFErrorHandler.h"
#include "DFModel.h"

#include <cstddef>

namespace Kestrel {

// The bus of `block` gets `count` buffers. Where they cannot be had the bus keeps its old
// buffers, the block says so and the Setup it belongs to fails, so that the model never wires
// a bus of the wrong size.
template <typename Bus> bool SizeBus(DFModel& block, Bus& bus, std::size_t count) {
    bus.Initialize(count);
    if (bus.GetSize() == count)
        return true;
    DFErrorHandler::PostError(&block, "Unable to allocate the block's buffers");
    return false;
}

} // namespace Kestrel
