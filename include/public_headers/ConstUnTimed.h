// A constant source: InitialDelay zeros after each Initialize, then Value on every sample.
#pragma once

#include "CircularBuffer.h"
#include "DFErrorHandler.h"
#include "DFModel.h"

#include <cstdint>

namespace Kestrel {

template <typename T, typename BufferT> class ConstUnTimedBase : public DFModel {
public:
    BufferT Output;
    // Read on every Run, so the owner may change it between samples.
    T Value{};
    int InitialDelay = 0;

    bool Initialize() override {
        m_iSampleCount = 0;
        return UpdateDynamicParameters();
    }

    bool Run() override {
        if (InitialDelay > 0 && m_iSampleCount < static_cast<std::uint64_t>(InitialDelay))
            SetOutputToZero();
        else
            Output[0] = Value;
        ++m_iSampleCount;
        return true;
    }

    bool UpdateDynamicParameters() override {
        if (InitialDelay < 0) {
            DFErrorHandler::PostError(this, "InitialDelay must be >= 0");
            return false;
        }
        return true;
    }

    ~ConstUnTimedBase() override = default;
    virtual void SetOutputToZero() = 0;

protected:
    std::uint64_t m_iSampleCount = 0;
};

template <typename T> class ConstUnTimed final : public ConstUnTimedBase<T, CircularBuffer<T>> {
public:
    void SetOutputToZero() override { this->Output[0] = T(0); }
};

} // namespace Kestrel
