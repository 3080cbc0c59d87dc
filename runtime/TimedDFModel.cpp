/*
 * A model whose latency and characterization-frequency calls return ResultNotImplemented; each
 * Advance adds one to a step count that GetCount returns, and copies carry the count along.
 */
#include "TimedDFModel.h"

namespace Kestrel {

namespace {

std::int32_t NotImplemented() {
    return ResultNotImplemented;
}

} // namespace

TimedDFModel::TimedDFModel() = default;
TimedDFModel::TimedDFModel(const TimedDFModel& other) = default;
TimedDFModel& TimedDFModel::operator=(const TimedDFModel& other) = default;
TimedDFModel::~TimedDFModel() = default;

std::int32_t TimedDFModel::CalculateLatency() {
    return NotImplemented();
}

std::int32_t TimedDFModel::PropagateCharacterizationFrequency() {
    return NotImplemented();
}

void TimedDFModel::Advance() {
    ++m_iCount;
}

std::uint64_t TimedDFModel::GetCount() const {
    return m_iCount;
}

} // namespace Kestrel
