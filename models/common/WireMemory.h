// The memory of a model's wires: one zeroed sample per wire, all side by side, so that the
// blocks fired on every sample touch a few cache lines instead of one allocation each.
#pragma once

#include "ConnectionTable.h"

#include <cstddef>
#include <memory>
#include <new>

namespace Kestrel {

template <std::size_t WireCount> class WireMemory {
public:
    // Gives each wire of the table its own zeroed sample, the integer kind for control wires;
    // zeroed, so that blocks behind a failing Mux read a defined value on the first Run.
    // False when the memory cannot be had: every buffer of the table is then left unbound, so
    // that none of them points into memory released before.
    bool Connect(const ConnectionTable<WireCount>& table) {
        m_pdSamples.reset(new (std::nothrow) double[WireCount]());
        m_piControls.reset(new (std::nothrow) int[WireCount]());
        if (m_pdSamples == nullptr || m_piControls == nullptr) {
            Release();
            for (std::size_t w = 0; w < table.Size(); ++w) {
                table[w].Producer->SetBuffer(nullptr, 0, 1, 0);
                table[w].Consumer->SetBuffer(nullptr, 0, 1, 0);
            }
            return false;
        }
        for (std::size_t w = 0; w < table.Size(); ++w) {
            void* memory = table[w].IsInteger ? static_cast<void*>(&m_piControls[w])
                                              : static_cast<void*>(&m_pdSamples[w]);
            table[w].Producer->SetBuffer(memory, 1, 1, 0);
            table[w].Consumer->SetBuffer(memory, 1, 1, 0);
        }
        return true;
    }

    void Release() {
        m_pdSamples.reset();
        m_piControls.reset();
    }

private:
    // Indexed by wire; each wire uses the entry of its kind only.
    std::unique_ptr<double[]> m_pdSamples;
    std::unique_ptr<int[]> m_piControls;
};

} // namespace Kestrel
