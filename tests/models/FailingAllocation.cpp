/*
 * Replaces the global operator new and delete forms so a test can make one chosen allocation fail.
 * FailNth arms a countdown that each allocation decrements; the one reaching zero returns null and
 * sets the failed flag, which Disarm reports. Every delete form calls free, matching the malloc
 * behind every new.
 */
#include "FailingAllocation.h"

#include <cstdlib>
#include <new>

namespace {

std::size_t s_iCountdown = 0; // 0: no allocation is to fail
bool s_bFailed = false;

// Null where this allocation is the chosen one.
void* Allocate(std::size_t iSize) {
    // With a countdown of 3, two allocations pass and the third fails; the count then stays at
    // zero, so later allocations succeed.
    if (s_iCountdown > 0 && --s_iCountdown == 0) {
        s_bFailed = true;
        return nullptr;
    }
    // A zero-byte request asks malloc for 1 byte, so a null return from malloc(0) cannot be read
    // as a failure.
    return std::malloc(iSize > 0 ? iSize : 1);
}

void* AllocateOrThrow(std::size_t iSize) {
    void* p = Allocate(iSize);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

} // namespace

namespace FailingAllocation {

void FailNth(std::size_t iNth) {
    s_iCountdown = iNth;
    s_bFailed = false;
}

bool Disarm() {
    s_iCountdown = 0;
    return s_bFailed;
}

} // namespace FailingAllocation

void* operator new(std::size_t iSize) {
    return AllocateOrThrow(iSize);
}
void* operator new[](std::size_t iSize) {
    return AllocateOrThrow(iSize);
}
void* operator new(std::size_t iSize, const std::nothrow_t&) noexcept {
    return Allocate(iSize);
}
void* operator new[](std::size_t iSize, const std::nothrow_t&) noexcept {
    return Allocate(iSize);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
