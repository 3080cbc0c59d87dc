/*
 * Produces a cosine whose frequency is shifted by its input. Initialize resets the accumulated
 * phase and sample count and rejects a non-positive SampleInterval. Each Run then adds the input
 * to the phase and emits Amplitude·cos(2π·FreeRunningFrequency·SampleInterval·n + phase), plus a
 * 1/0 level for the sign.
 */
#include "VCO.h"

#include "DFErrorHandler.h"
#include "MathConstants.h"

#include <cmath>

namespace Kestrel {

namespace {

constexpr double TwoPI = 2.0 * MathConstants::PI; // 6.283185307179586, exact

} // namespace

VCO::VCO() = default;
VCO::VCO(const VCO& other) = default;
VCO& VCO::operator=(const VCO& other) = default;
VCO::~VCO() = default;

bool VCO::Initialize() {
    // The waveform restarts even when the interval is rejected.
    m_dPhase = InitialPhase;
    m_iSampleCount = 0;
    if (SampleInterval <= 0.0) {
        DFErrorHandler::PostError(this, "SampleInterval must be a positive number.");
        return false;
    }
    return true;
}

bool VCO::Run() {
    // With Sensitivity 10, SampleInterval 0.001 and input 1, each Run adds 2π·0.01 radians to the
    // phase.
    m_dPhase = m_dPhase + ((Sensitivity * TwoPI) * SampleInterval) * Input[0];
    const double n = static_cast<double>(m_iSampleCount);
    Output[0] =
        std::cos(((FreeRunningFrequency * TwoPI) * SampleInterval) * n + m_dPhase) * Amplitude;
    LogicOutput[0] = Output[0] > 0.0 ? 1 : 0;
    ++m_iSampleCount;
    return true;
}

bool VCO::Finalize() {
    return true;
}

} // namespace Kestrel
