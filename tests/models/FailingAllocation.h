// A global allocator that makes one chosen allocation fail, for tests of what a failed
// allocation leaves behind. The throwing forms of operator new then throw std::bad_alloc,
// the nothrow forms return null; every other allocation is served by malloc.
#pragma once

#include <cstddef>

namespace FailingAllocation {

// The iNth allocation from now on (1 for the next one) fails.
void FailNth(std::size_t iNth);
// Stops counting; whether the chosen allocation was reached (and failed).
bool Disarm();

} // namespace FailingAllocation
