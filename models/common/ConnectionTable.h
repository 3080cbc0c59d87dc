// The wires of a model's network, each binding one producer's buffer to one consumer's
// buffer. Fan-out always goes through a Fork, so no buffer appears twice as a consumer. A
// model lists its wires once, in the order in which its Initialize creates them.
#pragma once

#include "CircularBuffer.h"

#include <array>
#include <cassert>
#include <cstddef>

namespace Kestrel {

template <std::size_t WireCount> class ConnectionTable {
public:
    struct Row {
        CircularBufferBase* Producer;
        CircularBufferBase* Consumer;
        bool IsInteger;
    };

    void Wire(CircularBufferBase& producer, CircularBufferBase& consumer) {
        Add(producer, consumer, false);
    }
    void IntegerWire(CircularBufferBase& producer, CircularBufferBase& consumer) {
        Add(producer, consumer, true);
    }

    std::size_t Size() const { return m_iCount; }
    const Row& operator[](std::size_t i) const { return m_Rows[i]; }

private:
    void Add(CircularBufferBase& producer, CircularBufferBase& consumer, bool isInteger) {
        assert(m_iCount < m_Rows.size());
        m_Rows[m_iCount++] = Row{&producer, &consumer, isInteger};
    }

    std::array<Row, WireCount> m_Rows{};
    std::size_t m_iCount = 0;
};

} // namespace Kestrel
