// A model with a firing counter that its owner steps, and latency and characterization
// operations that report, by their result code alone, that they are not implemented.
#pragma once

#include "DFModel.h"
#include "KestrelExport.h"

#include <cstdint>

namespace Kestrel {

// The platform's "not implemented" result code, 0x80004001, as a signed 32-bit value; the
// same number on every build.
inline constexpr std::int32_t ResultNotImplemented = -0x7FFFBFFF;

class KESTREL_API TimedDFModel : public DFModel {
public:
    TimedDFModel();
    TimedDFModel(const TimedDFModel& other);
    TimedDFModel& operator=(const TimedDFModel& other);
    ~TimedDFModel() override;

    virtual std::int32_t CalculateLatency();
    virtual std::int32_t PropagateCharacterizationFrequency();

    void Advance();
    std::uint64_t GetCount() const;

private:
    std::uint64_t m_iCount = 0;
};

} // namespace Kestrel
