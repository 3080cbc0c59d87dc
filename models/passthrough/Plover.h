// The pass-through transmitter: one unity gain between the model's input and output.
#pragma once

#include "CircularBuffer.h"
#include "DFModel.h"
#include "Gain.h"

#include <memory>

namespace Kestrel {

class Plover : public DFModel {
public:
    Plover() = default;
    Plover(const Plover&) = delete;
    Plover& operator=(const Plover&) = delete;
    ~Plover() override = default;

    bool Setup() override;
    bool Initialize() override;
    bool Run() override;
    bool Finalize() override;

    // Bound by the entry point to port storage that it owns.
    CircularBuffer<double> InputPort;
    CircularBuffer<double> OutputPort;

    Gain<double> UnityGain;

    // Each wire's memory is owned here and shared by the two buffers bound to it.
    std::unique_ptr<double[]> m_pdNetworkInputWire;
    CircularBuffer<double> NetworkInput;
    std::unique_ptr<double[]> m_pdNetworkOutputWire;
    CircularBuffer<double> NetworkOutput;

private:
    void ReleaseWires();
};

} // namespace Kestrel
