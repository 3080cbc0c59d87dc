// The pass-through transmitter's library, loaded and called as a channel simulator does.
#include "AmiLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

namespace {

using Kestrel::AmiSim::AmiLibrary;

std::uint64_t Bits(const double& value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

double FromBits(std::uint64_t bits) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Signalling NaNs with distinct payloads mark memory that must stay untouched: multiplying
// one (as the unity gain does) would turn it quiet, and moving one would show the payload
// elsewhere.
std::uint64_t Sentinel(std::size_t i) {
    return 0x7FF0000000000100u + i;
}

std::vector<double> Sentinels(std::size_t count) {
    // Written byte-wise: on 32-bit x86 a double returned by value passes through the x87
    // stack, which would quiet it.
    std::vector<double> values(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t bits = Sentinel(i);
        std::memcpy(&values[i], &bits, sizeof bits);
    }
    return values;
}

class PloverLibrary : public testing::Test {
protected:
    AmiLibrary library{KESTREL_MODEL_PLOVER};

    // AMI_Init as a simulator calls it, with a sentinel behind msg.
    long Init(double* matrix, long rows, long aggressors, void** handle, char** msg,
              const char* parameters = "") {
        std::vector<char> text(parameters, parameters + std::strlen(parameters) + 1);
        char* parametersOut = nullptr;
        return library.Init()(matrix, rows, aggressors, 25e-12, 100e-12, text.data(),
                              &parametersOut, handle, msg);
    }
};

TEST_F(PloverLibrary, ExportsInitAndCloseButNoGetWave) {
    EXPECT_TRUE(library.Exports("AMI_Init"));
    EXPECT_TRUE(library.Exports("AMI_Close"));
    EXPECT_FALSE(library.Exports("AMI_GetWave"));
    EXPECT_EQ(library.GetWave(), nullptr);
}

TEST_F(PloverLibrary, FirstColumnPassesBitForBitAndNothingElseIsTouched) {
    const double values[] = {0.25,
                             -3.0,
                             -0.0,
                             0.0,
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             FromBits(0x7FF8000000000123u), // quiet NaN with a payload
                             FromBits(0xFFF8000000000000u), // negative quiet NaN
                             std::numeric_limits<double>::denorm_min(),
                             -std::numeric_limits<double>::max(),
                             1e-300};
    const long rows = static_cast<long>(std::size(values));
    const long aggressors = 2;
    // The matrix, followed by guard values that lie past its end.
    std::vector<double> matrix = Sentinels(static_cast<std::size_t>(rows * (aggressors + 1) + 4));
    std::copy(std::begin(values), std::end(values), matrix.begin());
    const std::vector<double> before = matrix;

    void* handle = nullptr;
    char callerText[] = "caller's";
    char* msg = callerText;
    ASSERT_EQ(Init(matrix.data(), rows, aggressors, &handle, &msg), 1);
    EXPECT_NE(handle, nullptr);
    EXPECT_EQ(msg, callerText) << "an empty message must leave msg as it was";
    for (std::size_t i = 0; i < matrix.size(); ++i)
        EXPECT_EQ(Bits(matrix[i]), Bits(before[i])) << "value " << i;
    EXPECT_EQ(library.Close()(handle), 1);
}

TEST_F(PloverLibrary, OnlyRowSizeValuesAreRead) {
    // Sentinels everywhere: a processed one would come back quiet.
    struct Case {
        long rows;
        std::size_t processed;
    };
    for (const Case c : {Case{0, 0}, Case{-1, 0}, Case{-1000, 0}, Case{4, 4}}) {
        std::vector<double> matrix = Sentinels(12);
        void* handle = nullptr;
        char* msg = nullptr;
        EXPECT_EQ(Init(matrix.data(), c.rows, 2, &handle, &msg), 1) << c.rows;
        EXPECT_EQ(msg, nullptr);
        for (std::size_t i = 0; i < matrix.size(); ++i) {
            const std::uint64_t expected =
                i < c.processed ? Sentinel(i) | 0x0008000000000000u : Sentinel(i);
            EXPECT_EQ(Bits(matrix[i]), expected) << "row_size " << c.rows << ", value " << i;
        }
        EXPECT_EQ(library.Close()(handle), 1);
    }
}

TEST_F(PloverLibrary, ParameterTextMakesNoDifference) {
    for (const char* parameters : {"", "(Plover)", "(((", "not a tree", "(Plover (Gain 2))"}) {
        double sample = 0.5;
        void* handle = nullptr;
        char* msg = nullptr;
        EXPECT_EQ(Init(&sample, 1, 0, &handle, &msg, parameters), 1) << parameters;
        EXPECT_EQ(sample, 0.5);
        EXPECT_EQ(msg, nullptr);
        EXPECT_EQ(library.Close()(handle), 1);
    }
}

TEST_F(PloverLibrary, NullPointersFromTheSimulatorNeverCrash) {
    double sample = -0.0;
    char* parametersOut = nullptr;
    void* handle = nullptr;
    char* msg = nullptr;
    const auto init = library.Init();

    // A null parameter text reads as empty; a null msg is not written.
    EXPECT_EQ(init(&sample, 1, 0, 25e-12, 100e-12, nullptr, &parametersOut, &handle, nullptr), 1);
    EXPECT_EQ(Bits(sample), Bits(-0.0));
    EXPECT_EQ(library.Close()(handle), 1);

    // Nowhere to store the handle: the instance is released and the call fails.
    EXPECT_EQ(init(&sample, 1, 0, 25e-12, 100e-12, nullptr, &parametersOut, nullptr, &msg), 0);
    EXPECT_EQ(msg, nullptr);

    // A null matrix with rows to process fails, and says so; with none it is fine.
    handle = nullptr;
    EXPECT_EQ(init(nullptr, 3, 0, 25e-12, 100e-12, nullptr, &parametersOut, &handle, &msg), 0);
    EXPECT_NE(handle, nullptr);
    ASSERT_NE(msg, nullptr);
    EXPECT_STREQ(msg, "The IBIS-AMI model, Plover, cannot process the impulse response: "
                      "impulse_matrix is null and row_size is 3. ");
    EXPECT_EQ(library.Close()(handle), 1);
    msg = nullptr;
    handle = nullptr;
    EXPECT_EQ(init(nullptr, 0, 0, 25e-12, 100e-12, nullptr, &parametersOut, &handle, &msg), 1);
    EXPECT_EQ(library.Close()(handle), 1);

    EXPECT_EQ(library.Close()(nullptr), 1);
}

} // namespace
