// Voltage-controlled oscillator block: the input sample moves the phase of a cosine of fixed
// amplitude and free-running frequency; LogicOutput gives the cosine's sign as a logic level.
//
// Neither the time term nor the accumulated phase is reduced modulo 2*pi: the cosine's
// argument grows with the sample index, and the products are formed in a fixed order, so
// every build produces the same bits.
#pragma once

#include "CircularBuffer.h"
#include "DFModel.h"
#include "KestrelExport.h"

#include <cstdint>

namespace Kestrel {

class KESTREL_API VCO : public DFModel {
public:
    VCO();
    VCO(const VCO& other);
    VCO& operator=(const VCO& other);
    ~VCO() override;

    // Loads InitialPhase and restarts the sample index, then checks SampleInterval.
    bool Initialize() override;
    bool Run() override;
    bool Finalize() override;

    CircularBuffer<double> Input;
    CircularBuffer<double> Output;
    CircularBuffer<int> LogicOutput;

    double SampleInterval = 1e-10;     // seconds
    double Amplitude = 1.0;            // peak value of Output
    double FreeRunningFrequency = 1e9; // Hz, with the input at zero
    double Sensitivity = 1.0;          // Hz per input unit
    double InitialPhase = 0.0;         // radians

private:
    double m_dPhase = 0.0;            // radians
    std::uint64_t m_iSampleCount = 0; // Run calls since Initialize
};

} // namespace Kestrel
