// The pass-through transmitter's AMI_Init when one of its allocations fails.
#include "FailingAllocation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

extern "C" {
long AMI_Init(double* impulse_matrix, long row_size, long aggressors, double sample_interval,
              double bit_time, char* AMI_parameters_in, char** AMI_parameters_out,
              void** AMI_memory_handle, char** msg);
long AMI_Close(void* AMI_memory);
}

namespace {

// Each allocation of AMI_Init fails in turn, from the first on until one AMI_Init makes no
// more. Only the record's own (the record and the room for its message) may leave no record.
// After them a failure either changes nothing (the parameter string's: nothing is read from
// it) or fails the step it stopped, Setup (the port storage among it) or Initialize, with its
// sentence; the record is handed out and AMI_Close frees it (leaks show under the sanitizer
// build).
TEST(PloverAllocation, EveryFailedAllocationInInitIsSaid) {
    const std::vector<double> column = {0.25, -3.0, 1.5, -0.0};
    char parameters[] = "(Plover (Anything 1))";
    std::size_t withoutRecord = 0;
    std::vector<std::string> said;
    for (std::size_t nth = 1;; ++nth) {
        SCOPED_TRACE("allocation " + std::to_string(nth) + " fails");
        std::vector<double> matrix = column;
        void* handle = nullptr;
        char* message = nullptr;
        FailingAllocation::FailNth(nth);
        const long result = AMI_Init(matrix.data(), static_cast<long>(matrix.size()), 0, 25e-12,
                                     100e-12, parameters, nullptr, &handle, &message);
        const bool failed = FailingAllocation::Disarm();
        EXPECT_EQ(matrix, column);
        if (!failed) {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(message, nullptr);
            EXPECT_EQ(AMI_Close(handle), 1);
            break;
        }
        if (handle == nullptr) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(withoutRecord, nth - 1) << "a record was handed out for an earlier one";
            withoutRecord = nth;
            continue;
        }
        if (result == 1) {
            EXPECT_EQ(message, nullptr);
        } else {
            ASSERT_NE(message, nullptr);
            said.push_back(message);
        }
        EXPECT_EQ(AMI_Close(handle), 1);
    }
    EXPECT_EQ(withoutRecord, 2u);
    // The two ports' storage, then the two wires.
    EXPECT_EQ(said, (std::vector<std::string>{"Error occurred in Plover::Setup(). ",
                                              "Error occurred in Plover::Setup(). ",
                                              "Error occurred in Plover::Initialize(). ",
                                              "Error occurred in Plover::Initialize(). "}));
}

} // namespace
