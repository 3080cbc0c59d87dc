// Characterization tables of the transmitter's de-emphasis bank: eight impulse responses, one
// per de-emphasis setting, sampled every 4 ps from 0 to 316 ps. The values live in
// DoradoTables.cpp, which tools/generate_deemphasis_tables.py writes.
#pragma once

namespace Kestrel {
namespace DoradoTables {

inline constexpr int DeemphasisTableCount = 8;
inline constexpr int DeemphasisPointCount = 80;

// Shared by every table, in seconds: entry i is i * 4 ps.
extern const double DeemphasisTimeStamps[DeemphasisPointCount];

// Impulse responses in 1/s. Row k serves filter k, i.e. table T(k+1), selected when DE_Level
// rounds to 7 - k; row 0 has the largest high-frequency boost, row 7 is flat.
extern const double DeemphasisResponses[DeemphasisTableCount][DeemphasisPointCount];

} // namespace DoradoTables
} // namespace Kestrel
