/*
 * Generates PRBS bits from an all-ones shift register of order stages, with the top bit masked off
 * on each shift. Each new bit is the XOR of stages order and tap.
 */
#include "PrbsGenerator.h"

#include <stdexcept>

namespace Kestrel {
namespace AmiSim {

namespace {

int TapOf(int order) {
    switch (order) {
    case 7:
        return 6;
    case 15:
        return 14;
    case 31:
        return 28;
    default:
        throw std::invalid_argument("PRBS order must be 7, 15 or 31");
    }
}

} // namespace

PrbsGenerator::PrbsGenerator(int order)
    : m_iOrder(order), m_iTap(TapOf(order)), m_uState((std::uint32_t{1} << order) - 1) {}

bool PrbsGenerator::NextBit() {
    const std::uint32_t bit = ((m_uState >> (m_iOrder - 1)) ^ (m_uState >> (m_iTap - 1))) & 1u;
    // The new bit enters at the low end, and the mask keeps only order bits, so the oldest stage
    // drops out.
    m_uState = ((m_uState << 1) | bit) & ((std::uint32_t{1} << m_iOrder) - 1);
    return bit != 0;
}

} // namespace AmiSim
} // namespace Kestrel
