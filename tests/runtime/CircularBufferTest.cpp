/*
 * Checks the circular buffer views that blocks use over memory they do not own. A buffer is bound
 * to an array at a location, and logical index i reads physical slot (location + i) mod size. The
 * tests cover the rate and history-depth rules, Advance, wrapped Copy and Zero, memory release,
 * and a bus that holds a counted set of such buffers. Every buffer here is bound to test-owned
 * memory, so each test can check the physical slots directly.
 */
#include "CircularBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <numeric>
#include <type_traits>
#include <vector>

namespace {

using Kestrel::CircularBuffer;
using Kestrel::CircularBufferBase;
using Kestrel::CircularBufferBusT;
using Kestrel::DoubleCircularBuffer;

// A bus holds its buffers by value, and other blocks keep pointers into them, so a copy would not
// carry those bindings over.
static_assert(!std::is_copy_constructible_v<CircularBufferBusT<DoubleCircularBuffer>>,
              "a bus owns its buffer objects");
static_assert(!std::is_copy_assignable_v<CircularBufferBusT<DoubleCircularBuffer>>,
              "a bus owns its buffer objects");

// A buffer of the given size and position over its own memory, filled with distinct values
// in physical order.
struct BoundBuffer {
    // Filling the slots with first, first+1, and so on makes each read value show which physical
    // slot it came from.
    BoundBuffer(std::size_t size, std::size_t location, double first) : memory(size) {
        std::iota(memory.begin(), memory.end(), first);
        buffer.SetBuffer(memory.data(), size, 1, location);
    }
    std::vector<double> memory;
    DoubleCircularBuffer buffer;
};

// A default buffer has no memory, so its size and location are zero until SetBuffer binds it.
TEST(CircularBuffer, StartsUnboundWithRateAndDepthOne) {
    const DoubleCircularBuffer buffer;
    EXPECT_EQ(buffer.GetRate(), 1u);
    EXPECT_EQ(buffer.GetHistoryDepth(), 1u);
    EXPECT_EQ(buffer.GetLocation(), 0u);
    EXPECT_EQ(buffer.GetBufferMemory(), nullptr);
    EXPECT_EQ(buffer.GetSize(), 0u);
}

// SetRate lifts the history depth to at least the rate, and lowering the rate leaves a larger
// depth in place.
TEST(CircularBuffer, RateRaisesHistoryDepthButNeverLowersIt) {
    DoubleCircularBuffer buffer;
    buffer.SetRate(4);
    EXPECT_EQ(buffer.GetRate(), 4u);
    EXPECT_EQ(buffer.GetHistoryDepth(), 4u);
    buffer.SetRate(2);
    EXPECT_EQ(buffer.GetRate(), 2u);
    EXPECT_EQ(buffer.GetHistoryDepth(), 4u);
    buffer.SetHistoryDepth(7);
    EXPECT_EQ(buffer.GetHistoryDepth(), 7u);
    buffer.SetHistoryDepth(2); // may lower it, down to the rate
    EXPECT_EQ(buffer.GetHistoryDepth(), 2u);

    // Binding a one-sample wire sets the rate back to 1 and keeps the declared depth.
    buffer.SetRate(4);
    double sample = 0.0;
    buffer.SetBuffer(&sample, 1, 1, 0);
    EXPECT_EQ(buffer.GetRate(), 1u);
    EXPECT_EQ(buffer.GetHistoryDepth(), 4u);
    EXPECT_EQ(buffer.GetSize(), 1u);
    EXPECT_EQ(buffer.GetBufferMemory(), &sample);
}

TEST(CircularBuffer, IndexAtWrapsOnce) {
    // Size 5 at location 3, so logical i maps to (3 + i) mod 5, giving 3, 4, 0, 1, 2, 3, 4 for i
    // from 0 to 6. Because the values start at 0.0, bound.buffer[i] equals that slot number.
    BoundBuffer bound(5, 3, 0.0);
    const std::size_t expected[] = {3, 4, 0, 1, 2, 3, 4};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(bound.buffer.IndexAt(i), expected[i]) << "logical " << i;
        EXPECT_EQ(bound.buffer[i], static_cast<double>(expected[i])) << "logical " << i;
    }
}

TEST(CircularBuffer, AdvanceMovesByTheRate) {
    struct Case {
        std::size_t rate, expectedLocation;
    };
    // The new location is (3 + rate) mod 5: rate 2 gives 0, 5 gives 3, 0 leaves it at 3, 1 gives 4
    // and 4 gives 2.
    for (const Case c : {Case{2, 0}, Case{5, 3}, Case{0, 3}, Case{1, 4}, Case{4, 2}}) {
        BoundBuffer bound(5, 3, 0.0);
        bound.buffer.SetRate(c.rate);
        bound.buffer.Advance();
        EXPECT_EQ(bound.buffer.GetLocation(), c.expectedLocation) << "rate " << c.rate;
    }
}

// Copy takes a source start, a destination, a destination start and an item count, all as logical
// positions. The expected image is built from IndexAt and operator[], so the test checks the
// logical mapping, not any one way of splitting the copy into chunks.
TEST(CircularBuffer, CopyBreaksChunksWhereEitherSideWraps) {
    struct Case {
        const char* name;
        std::size_t sourceSize, sourceLocation, sourceStart;
        std::size_t destinationSize, destinationLocation, destinationStart;
        std::size_t items;
    };
    // In "start beyond the end wraps", source size 4 at location 2 with start 3 begins reading at
    // physical slot (2 + 3) mod 4 = 1.
    const Case cases[] = {
        {"three one-element chunks", 4, 3, 0, 3, 1, 0, 3},
        {"no wrap", 6, 0, 1, 6, 0, 2, 3},
        {"source wraps", 5, 3, 0, 8, 0, 0, 5},
        {"destination wraps", 8, 0, 0, 5, 4, 0, 5},
        {"both wrap at different places", 6, 4, 1, 7, 3, 2, 6},
        {"start beyond the end wraps", 4, 2, 3, 4, 3, 2, 2},
        {"one element", 3, 2, 2, 9, 8, 0, 1},
        {"nothing", 4, 1, 0, 4, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoundBuffer source(c.sourceSize, c.sourceLocation, 100.0);
        // Filling with -1.0 makes any slot the copy should not touch visible in the comparison.
        std::vector<double> memory(c.destinationSize, -1.0);
        DoubleCircularBuffer destination;
        destination.SetBuffer(memory.data(), memory.size(), 1, c.destinationLocation);

        source.buffer.Copy(c.sourceStart, destination, c.destinationStart, c.items);

        std::vector<double> expected(c.destinationSize, -1.0);
        for (std::size_t i = 0; i < c.items; ++i)
            expected[destination.IndexAt(c.destinationStart + i)] =
                source.buffer[c.sourceStart + i];
        EXPECT_EQ(memory, expected);
        // Neither buffer moves.
        EXPECT_EQ(source.buffer.GetLocation(), c.sourceLocation);
        EXPECT_EQ(destination.GetLocation(), c.destinationLocation);
    }
}

TEST(CircularBuffer, SingleSampleCopyKeepsEveryBitOfANaN) {
    const std::uint64_t patterns[] = {0x7ff0000000000001u, 0xfff8000000abcdefu, 0x8000000000000000u,
                                      0x0000000000000001u};
    // Results are compared as integer bit patterns, so a copy that changed any bit of a NaN, or
    // the sign of a zero, fails even though floating-point comparison could not detect it.
    for (const std::uint64_t bits : patterns) {
        double in = 0.0;
        double out = 1.0;
        std::memcpy(&in, &bits, sizeof in);
        DoubleCircularBuffer source;
        DoubleCircularBuffer destination;
        source.SetBuffer(&in, 1, 1, 0);
        destination.SetBuffer(&out, 1, 1, 0);
        source.Copy(0, destination, 0, 1);
        std::uint64_t copied = 0;
        std::memcpy(&copied, &out, sizeof copied);
        EXPECT_EQ(copied, bits);
    }
}

TEST(CircularBuffer, ZeroClearsLogicalRangeWithWrap) {
    struct Case {
        std::size_t location, start, items;
        std::vector<int> expected; // physical
    };
    // With four slots, location 0, start 2 and 4 items clear physical slots 2, 3, 0 and 1.
    // Location 3, start 0 and 2 items clear slots 3 and 0. Location 1, start 2 and 1 item clears
    // slot 3 only. A zero count changes nothing and still returns true.
    const Case cases[] = {
        {0, 2, 4, {0, 0, 0, 0}},
        {3, 0, 2, {0, 2, 3, 0}},
        {1, 2, 1, {1, 2, 3, 0}},
        {2, 1, 0, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        std::vector<int> memory = {1, 2, 3, 4};
        CircularBuffer<int> buffer;
        buffer.SetBuffer(memory.data(), memory.size(), 1, c.location);
        EXPECT_TRUE(buffer.Zero(c.start, c.items));
        EXPECT_EQ(memory, c.expected) << "location " << c.location << " start " << c.start;
    }
}

// DeallocateMemory(nullptr) releases whatever is bound and resets the size and location, while the
// rate and history depth stay. Given a pointer, it releases only that array and leaves the binding
// as it is.
TEST(CircularBuffer, DeallocateMemoryReleasesBoundOrGivenArray) {
    DoubleCircularBuffer buffer;
    buffer.SetRate(3);
    buffer.DeallocateMemory(nullptr); // nothing bound: no effect
    EXPECT_EQ(buffer.GetBufferMemory(), nullptr);

    void* memory = buffer.AllocateMemory(3);
    buffer.SetBuffer(memory, 3, 3, 2);
    void* other = buffer.AllocateMemory(2);
    buffer.DeallocateMemory(other); // released, binding untouched
    EXPECT_EQ(buffer.GetBufferMemory(), memory);

    buffer.DeallocateMemory(nullptr);
    EXPECT_EQ(buffer.GetBufferMemory(), nullptr);
    EXPECT_EQ(buffer.GetSize(), 0u);
    EXPECT_EQ(buffer.GetLocation(), 0u);
    EXPECT_EQ(buffer.GetRate(), 3u);
    EXPECT_EQ(buffer.GetHistoryDepth(), 3u);
}

// Destroying a buffer does not release the memory it is bound to, which is what lets a producer
// and a consumer share one sample slot.
TEST(CircularBuffer, DestroyingABoundBufferLeavesTheSharedMemory) {
    double sample = 0.0;
    DoubleCircularBuffer consumer;
    consumer.SetBuffer(&sample, 1, 1, 0);
    {
        DoubleCircularBuffer producer;
        producer.SetBuffer(&sample, 1, 1, 0);
        producer[0] = 2.5;
    }
    EXPECT_EQ(consumer[0], 2.5);
}

// Calling Initialize again with the same count keeps the buffer objects at the same addresses
// along with their bindings. A different count gives fresh buffers that are unbound and at rate 1,
// and a count of 0 leaves the bus empty.
TEST(CircularBufferBus, SameCountKeepsBuffersAndBindings) {
    CircularBufferBusT<DoubleCircularBuffer> bus;
    EXPECT_EQ(bus.GetSize(), 0u);

    double samples[3] = {1.0, 2.0, 3.0};
    bus.Initialize(3);
    const DoubleCircularBuffer* first = &bus[0];
    for (std::size_t i = 0; i < 3; ++i)
        bus[i].SetBuffer(&samples[i], 1, 1, 0);

    bus.Initialize(3);
    ASSERT_EQ(bus.GetSize(), 3u);
    EXPECT_EQ(&bus[0], first);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(&bus.Get(i), &bus[i]);
        EXPECT_EQ(bus[i].GetBufferMemory(), &samples[i]);
    }

    bus.Initialize(2);
    ASSERT_EQ(bus.GetSize(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(bus[i].GetBufferMemory(), nullptr);
        EXPECT_EQ(bus[i].GetRate(), 1u);
    }

    bus.Initialize(0);
    EXPECT_EQ(bus.GetSize(), 0u);
    EXPECT_EQ(samples[2], 3.0); // the bus never owned the sample memory
}

} // namespace
