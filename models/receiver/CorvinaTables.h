// Characterization tables of the receiver's two equalizer banks: sixteen impulse responses per
// bank, one per equalizer level, sampled every 8 ps from 0 to 632 ps. The values live in
// CorvinaTables.cpp, which tools/generate_response_tables.py writes.
#pragma once

namespace Kestrel {
namespace CorvinaTables {

inline constexpr int EqualizerTableCount = 16;
inline constexpr int EqualizerPointCount = 80;

// Shared by every table of both banks, in seconds: entry i is i * 8 ps.
extern const double EqualizerTimeStamps[EqualizerPointCount];

// Impulse responses in 1/s. Row k serves filter k, i.e. table T(k+1), used when the
// equalizer level rounds to k; row 0 has the least high-frequency boost.
extern const double Equalizer1Responses[EqualizerTableCount][EqualizerPointCount];
extern const double Equalizer2Responses[EqualizerTableCount][EqualizerPointCount];

} // namespace CorvinaTables
} // namespace Kestrel
