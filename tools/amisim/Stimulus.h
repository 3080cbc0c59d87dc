// Waveforms that the stand-in drives through AMI_GetWave.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace Kestrel {
namespace AmiSim {

enum class StimulusKind { Impulse, Step, Prbs7, Prbs15, Prbs31 };

// "impulse", "step", "prbs7", "prbs15" or "prbs31"; nothing for any other name.
std::optional<StimulusKind> StimulusFromName(const std::string& name);

// bits * samplesPerBit samples:
//   impulse: 1.0 at sample 0, 0.0 elsewhere;
//   step:    1.0 from sample 0 on;
//   prbsN:   +0.5 for a one bit and -0.5 for a zero bit, each held for samplesPerBit samples.
std::vector<double> MakeStimulus(StimulusKind kind, std::size_t bits, std::size_t samplesPerBit);

} // namespace AmiSim
} // namespace Kestrel
