// Circular buffers: views on sample memory that someone else owns, and buses of them.
//
// A buffer never allocates, owns or frees the memory it is bound to. Two buffers bound to
// the same memory see the same samples; every connection between two blocks is made that
// way. Logical indices count from the current position and wrap once.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstring>
#include <new>

namespace Kestrel {

class CircularBufferBase {
public:
    CircularBufferBase() = default;
    CircularBufferBase(const CircularBufferBase&) = default;
    CircularBufferBase& operator=(const CircularBufferBase&) = default;
    virtual ~CircularBufferBase() = default;

    virtual void Copy(const void* pSource, void* pDestination, std::size_t iNumberItems) = 0;
    virtual void Copy(std::size_t iStart, CircularBufferBase& pDestination,
                      std::size_t iDestinationStart, std::size_t iNumberItems) = 0;
    virtual bool Zero(std::size_t iStart, std::size_t iNumberItems, void* pIgnored = nullptr) = 0;
    virtual void* AllocateMemory(std::size_t iNumberItems) = 0;
    virtual void DeallocateMemory(void* pBuffer) = 0;

    // Binds memory; the history depth is kept, the memory is neither cleared nor owned.
    void SetBuffer(void* pBuffer, std::size_t iNumberItems, std::size_t iAdvanceRate,
                   std::size_t iStartLocation) {
        assert((pBuffer == nullptr && iNumberItems == 0 && iStartLocation == 0) ||
               (iStartLocation < iNumberItems && iAdvanceRate <= iNumberItems));
        m_pBuffer = pBuffer;
        m_iSize = iNumberItems;
        m_iRate = iAdvanceRate;
        m_iLocation = iStartLocation;
    }

    // Raises the history depth to the rate, never lowers it.
    void SetRate(std::size_t iRate) {
        m_iRate = iRate;
        if (m_iHistoryDepth < iRate)
            m_iHistoryDepth = iRate;
    }
    std::size_t GetRate() const { return m_iRate; }

    void SetHistoryDepth(std::size_t iHistoryDepth) {
        assert(iHistoryDepth >= m_iRate);
        m_iHistoryDepth = iHistoryDepth;
    }
    std::size_t GetHistoryDepth() const { return m_iHistoryDepth; }

    // Physical index of logical element iIndex: at most one wrap.
    std::size_t IndexAt(std::size_t iIndex) const {
        assert(iIndex < 2 * m_iSize || (iIndex == 0 && m_iSize == 0));
        if (iIndex == 0)
            return m_iLocation;
        std::size_t j = m_iLocation + iIndex;
        if (j >= m_iSize)
            j -= m_iSize;
        assert(j < m_iSize);
        return j;
    }

    void Advance() { m_iLocation = IndexAt(m_iRate); }

    void* GetBufferMemory() const { return m_pBuffer; }
    std::size_t GetSize() const { return m_iSize; }
    std::size_t GetLocation() const { return m_iLocation; }

protected:
    std::size_t m_iRate = 1;
    std::size_t m_iHistoryDepth = 1;
    std::size_t m_iLocation = 0;
    void* m_pBuffer = nullptr;
    std::size_t m_iSize = 0;
};

template <typename T> class CircularBuffer : public CircularBufferBase {
public:
    using value_type = T;

    T& operator[](std::size_t iIndex) { return Data()[IndexAt(iIndex)]; }
    const T& operator[](std::size_t iIndex) const { return Data()[IndexAt(iIndex)]; }

    void Copy(const void* pSource, void* pDestination, std::size_t iNumberItems) override {
        std::memcpy(pDestination, pSource, iNumberItems * sizeof(T));
    }

    // Copies iNumberItems elements from logical iStart of this buffer to logical
    // iDestinationStart of the destination, in contiguous chunks that break wherever either
    // side wraps.
    void Copy(std::size_t iStart, CircularBufferBase& pDestination, std::size_t iDestinationStart,
              std::size_t iNumberItems) override {
        assert(dynamic_cast<CircularBuffer<T>*>(&pDestination) != nullptr);
        assert(iNumberItems <= m_iSize && iNumberItems <= pDestination.GetSize());
        auto& destination = static_cast<CircularBuffer<T>&>(pDestination);
        std::size_t s = IndexAt(iStart);
        std::size_t d = destination.IndexAt(iDestinationStart);
        if (iNumberItems == 1) {
            // Byte copy: a floating-point load could quiet a signalling NaN on some builds.
            std::memcpy(destination.Data() + d, Data() + s, sizeof(T));
            return;
        }
        std::size_t remaining = iNumberItems;
        while (remaining > 0) {
            std::size_t chunk = remaining;
            if (m_iSize - s < chunk)
                chunk = m_iSize - s;
            if (destination.m_iSize - d < chunk)
                chunk = destination.m_iSize - d;
            std::memmove(destination.Data() + d, Data() + s, chunk * sizeof(T));
            d += chunk;
            if (d == destination.m_iSize)
                d = 0;
            s += chunk;
            if (s == m_iSize)
                s = 0;
            remaining -= chunk;
        }
    }

    bool Zero(std::size_t iStart, std::size_t iNumberItems, void* = nullptr) override {
        for (std::size_t i = 0; i < iNumberItems; ++i)
            Data()[IndexAt(iStart + i)] = T(0);
        return true;
    }

    void* AllocateMemory(std::size_t iNumberItems) override { return new T[iNumberItems]; }

    void DeallocateMemory(void* pBuffer) override {
        if (pBuffer != nullptr) {
            assert(pBuffer != m_pBuffer);
            delete[] static_cast<T*>(pBuffer);
            return;
        }
        delete[] static_cast<T*>(m_pBuffer);
        m_pBuffer = nullptr;
        m_iLocation = 0;
        m_iSize = 0;
    }

    T* Data() const { return static_cast<T*>(m_pBuffer); }
};

using DoubleCircularBuffer = CircularBuffer<double>;

class CircularBufferBus {
public:
    CircularBufferBus() = default;
    CircularBufferBus(const CircularBufferBus&) = delete;
    CircularBufferBus& operator=(const CircularBufferBus&) = delete;

    virtual void Initialize(std::size_t iCount) = 0;
    virtual ~CircularBufferBus() = default;
    virtual CircularBufferBase& Get(std::size_t iIndex) = 0;
};

// An indexed set of buffers. The bus owns its buffer objects, not the memory they are bound
// to. Re-initialising it with the count it already has keeps the buffers and their bindings.
// Where the new buffers cannot be had, the bus stays as it was: its owner sees that in
// GetSize().
template <typename T> class CircularBufferBusT : public CircularBufferBus {
public:
    CircularBufferBusT() = default;
    ~CircularBufferBusT() override { delete[] m_pBuffers; }

    void Initialize(std::size_t iCount) override {
        if (iCount == m_iSize)
            return;
        T* replacement = nullptr;
        if (iCount > 0) {
            replacement = new (std::nothrow) T[iCount];
            if (replacement == nullptr)
                return;
        }
        delete[] m_pBuffers;
        m_pBuffers = replacement;
        m_iSize = iCount;
    }

    CircularBufferBase& Get(std::size_t iIndex) override { return (*this)[iIndex]; }

    T& operator[](std::size_t iIndex) {
        assert(iIndex < m_iSize);
        return m_pBuffers[iIndex];
    }
    const T& operator[](std::size_t iIndex) const {
        assert(iIndex < m_iSize);
        return m_pBuffers[iIndex];
    }

    std::size_t GetSize() const { return m_iSize; }

private:
    std::size_t m_iSize = 0;
    T* m_pBuffers = nullptr;
};

} // namespace Kestrel
