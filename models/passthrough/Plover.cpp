#include "Plover.h"

namespace Kestrel {

bool Plover::Setup() {
    UnityGain.GainValue = 1.0;
    const bool bResult = UnityGain.Setup();
    InputPort.SetRate(1);
    OutputPort.SetRate(1);
    return bResult;
}

bool Plover::Initialize() {
    // A second Initialize must not leak the wires of the first.
    ReleaseWires();

    m_pdNetworkInputWire.reset(new double[1]());
    NetworkInput.SetBuffer(m_pdNetworkInputWire.get(), 1, 1, 0);
    UnityGain.Input.SetBuffer(m_pdNetworkInputWire.get(), 1, 1, 0);

    m_pdNetworkOutputWire.reset(new double[1]());
    NetworkOutput.SetBuffer(m_pdNetworkOutputWire.get(), 1, 1, 0);
    UnityGain.Output.SetBuffer(m_pdNetworkOutputWire.get(), 1, 1, 0);

    return UnityGain.Initialize();
}

bool Plover::Run() {
    InputPort.Copy(0, NetworkInput, 0, 1);
    const bool bResult = UnityGain.Run();
    NetworkOutput.Copy(0, OutputPort, 0, 1);
    return bResult;
}

bool Plover::Finalize() {
    const bool bResult = UnityGain.Finalize();
    // The buffers keep pointing at the released wires; nothing reads them before the next
    // Initialize binds new ones.
    ReleaseWires();
    return bResult;
}

void Plover::ReleaseWires() {
    m_pdNetworkInputWire.reset();
    m_pdNetworkOutputWire.reset();
}

} // namespace Kestrel
