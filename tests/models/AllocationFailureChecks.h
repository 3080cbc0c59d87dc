// What a failed allocation inside AMI_Init leaves behind, for a model whose entry points are
// linked into the test program (so that FailingAllocation reaches every allocation they make).
#pragma once

#include "FailingAllocation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

extern "C" {
long AMI_Init(double* impulse_matrix, long row_size, long aggressors, double sample_interval,
              double bit_time, char* AMI_parameters_in, char** AMI_parameters_out,
              void** AMI_memory_handle, char** msg);
long AMI_GetWave(double* wave, long wave_size, double* clock_times, char** AMI_parameters_out,
                 void* AMI_memory);
long AMI_Close(void* AMI_memory);
}

namespace AllocationFailureChecks {

// One AMI_GetWave of a short wave through a fresh instance.
inline std::vector<double> FilteredWave(void* handle) {
    std::vector<double> wave = {0.25, -0.5, 0.5, 0.5, -0.25, 0.0, 1e-3, -0.5};
    double clockTimes[1] = {0.0};
    EXPECT_EQ(AMI_GetWave(wave.data(), static_cast<long>(wave.size()), clockTimes, nullptr, handle),
              1);
    return wave;
}

// Each allocation of AMI_Init fails in turn, from the first on until one AMI_Init makes no
// more. Only the record's own allocations may leave no record (a null handle). After them,
// a failure either changes nothing that can be seen (the filters then fire one by one instead
// of side by side: the same output) or is reported as a failed step, in the order of the steps
// (Setup, then Initialize), leaving a record that AMI_GetWave refuses and AMI_Close frees
// (leaks show under the sanitizer build).
inline void ExpectEveryFailedAllocationInInitIsReported(const std::string& modelName,
                                                        const std::string& parameters) {
    const std::string setup = "Error occurred in " + modelName + "::Setup(). ";
    const std::string initialize = "Error occurred in " + modelName + "::Initialize(). ";
    std::vector<char> text(parameters.begin(), parameters.end());
    text.push_back('\0');
    auto init = [&text](void*& handle, char*& message) {
        return AMI_Init(nullptr, 0, 0, 1.25e-10 / 8, 1.25e-10, text.data(), nullptr, &handle,
                        &message);
    };
    void* handle = nullptr;
    char* message = nullptr;
    ASSERT_EQ(init(handle, message), 1);
    const std::vector<double> expected = FilteredWave(handle);
    ASSERT_EQ(AMI_Close(handle), 1);

    std::size_t withoutRecord = 0;
    std::size_t unseen = 0;
    bool reachedInitialize = false;
    for (std::size_t nth = 1;; ++nth) {
        SCOPED_TRACE("allocation " + std::to_string(nth) + " fails");
        handle = nullptr;
        message = nullptr;
        testing::internal::CaptureStderr();
        FailingAllocation::FailNth(nth);
        const long result = init(handle, message);
        const bool failed = FailingAllocation::Disarm();
        testing::internal::GetCapturedStderr();
        if (!failed) {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(AMI_Close(handle), 1);
            EXPECT_GT(nth, 10u) << "AMI_Init allocates more than that";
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
            EXPECT_EQ(FilteredWave(handle), expected);
            EXPECT_EQ(AMI_Close(handle), 1);
            ++unseen;
            continue;
        }
        ASSERT_NE(message, nullptr);
        const std::string said = message;
        auto endsWith = [&said](const std::string& sentence) {
            return said.size() >= sentence.size() &&
                   said.compare(said.size() - sentence.size(), sentence.size(), sentence) == 0;
        };
        const bool inSetup = endsWith(setup);
        const bool inInitialize = endsWith(initialize);
        EXPECT_TRUE(inSetup || inInitialize) << said;
        EXPECT_FALSE(inSetup && reachedInitialize) << "Setup failed after Initialize did";
        reachedInitialize = reachedInitialize || inInitialize;

        std::vector<double> wave = {0.25, -0.5};
        double clockTimes[1] = {0.0};
        EXPECT_EQ(AMI_GetWave(wave.data(), 2, clockTimes, nullptr, handle), 0);
        EXPECT_EQ(wave, (std::vector<double>{0.25, -0.5}));
        EXPECT_EQ(AMI_Close(handle), 1);
    }
    EXPECT_LE(withoutRecord, 2u) << "allocations that leave no record";
    EXPECT_TRUE(reachedInitialize);
    // Only the side-by-side banks may fail unseen.
    EXPECT_LE(unseen, 3u);
}

} // namespace AllocationFailureChecks
