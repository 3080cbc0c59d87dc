// Pseudo-random bit sequences of order 7, 15 and 31 (x^7+x^6+1, x^15+x^14+1, x^31+x^28+1),
// from a shift register that starts with all ones.
#pragma once

#include <cstdint>

namespace Kestrel {
namespace AmiSim {

class PrbsGenerator {
public:
    // order is 7, 15 or 31; anything else throws std::invalid_argument.
    explicit PrbsGenerator(int order);

    // The next bit of the sequence; the sequence repeats after 2^order - 1 bits.
    bool NextBit();

private:
    int m_iOrder;
    int m_iTap;
    std::uint32_t m_uState;
};

} // namespace AmiSim
} // namespace Kestrel
