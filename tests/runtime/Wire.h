// A one-sample connection for tests: owns its element and binds it to the producer's and the
// consumer's buffer, the way a model wires its blocks.
#pragma once

#include "CircularBuffer.h"

#include <memory>

namespace KestrelTest {

template <typename T> class Wire {
public:
    explicit Wire(T initial = T(0)) : m_pMemory(new T[1]{initial}) {}

    void Bind(Kestrel::CircularBufferBase& producer, Kestrel::CircularBufferBase& consumer) {
        producer.SetBuffer(m_pMemory.get(), 1, 1, 0);
        consumer.SetBuffer(m_pMemory.get(), 1, 1, 0);
    }
    void Bind(Kestrel::CircularBufferBase& only) { only.SetBuffer(m_pMemory.get(), 1, 1, 0); }

    T& Value() { return m_pMemory[0]; }

private:
    std::unique_ptr<T[]> m_pMemory;
};

} // namespace KestrelTest
