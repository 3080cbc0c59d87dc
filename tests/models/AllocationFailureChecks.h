// What a failed allocation leaves behind, in AMI_Init and in the model class itself, for a
// model whose class and entry points are linked into the test program (so that
// FailingAllocation reaches every allocation they make).
#pragma once

#include "FailingAllocation.h"

#include <gtest/gtest.h>

#include <cstring>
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
    // The record itself, its clock-times list and the room for its message.
    EXPECT_LE(withoutRecord, 3u) << "allocations that leave no record";
    EXPECT_TRUE(reachedInitialize);
    // Only the side-by-side banks may fail unseen.
    EXPECT_LE(unseen, 3u);
}

// The model class driven directly, as a test or a tool would: one sample of port storage each.
template <typename ModelT> class PortedModel {
public:
    explicit PortedModel(void (*configure)(ModelT&)) {
        configure(Model);
        Model.SamplesPerBit = 8.0;
        Model.InputPort.SetBuffer(&m_dInput, 1, 1, 0);
        Model.OutputPort.SetBuffer(&m_dOutput, 1, 1, 0);
    }
    PortedModel(const PortedModel&) = delete;
    PortedModel& operator=(const PortedModel&) = delete;

    // The output of a successful Run of every sample.
    std::vector<double> Run() {
        std::vector<double> output;
        for (double x : {0.25, -0.5, 0.5, 0.5, -0.25, 0.0, 1e-3, -0.5, 0.75, 0.1}) {
            m_dInput = x;
            EXPECT_TRUE(Model.Run());
            output.push_back(m_dOutput);
        }
        return output;
    }
    // A Run that must fail and leave the ports as they are.
    void ExpectRunRefused() {
        m_dInput = 0.5;
        m_dOutput = 1234.5;
        EXPECT_FALSE(Model.Run());
        EXPECT_EQ(m_dOutput, 1234.5);
    }

    ModelT Model;

private:
    double m_dInput = 0.0;
    double m_dOutput = 0.0;
};

inline bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// Each allocation of one step of the model's life cycle fails in turn: of a first Setup, of a
// second Setup, and of an Initialize on a running model. The step then either succeeds all the
// same (the filters fire one by one instead of side by side: the same output) or fails; after
// a failed step Initialize and Run fail and Run touches nothing (no freed or unsized memory
// is reached: the sanitizer build shows it). Finalize, then a new Setup, Initialize and Run
// give the bits of a model that never failed, and destruction frees everything once.
template <typename ModelT>
void ExpectEveryFailedAllocationLeavesTheModelSound(void (*configure)(ModelT&)) {
    PortedModel<ModelT> fresh(configure);
    ASSERT_TRUE(fresh.Model.Setup());
    ASSERT_TRUE(fresh.Model.Initialize());
    const std::vector<double> expected = fresh.Run();

    enum class Step { FirstSetup, SecondSetup, InitializeWhileRunning };
    const struct {
        Step step;
        const char* name;
    } cases[] = {{Step::FirstSetup, "first Setup"},
                 {Step::SecondSetup, "second Setup"},
                 {Step::InitializeWhileRunning, "Initialize on a running model"}};
    for (const auto& c : cases) {
        std::size_t failures = 0;
        for (std::size_t nth = 1;; ++nth) {
            SCOPED_TRACE(std::string(c.name) + ", allocation " + std::to_string(nth) + " fails");
            PortedModel<ModelT> driven(configure);
            ModelT& model = driven.Model;
            if (c.step != Step::FirstSetup) {
                ASSERT_TRUE(model.Setup());
                ASSERT_TRUE(model.Initialize());
                driven.Run();
            }

            testing::internal::CaptureStderr();
            FailingAllocation::FailNth(nth);
            bool succeeded = false;
            EXPECT_NO_THROW(succeeded = c.step == Step::InitializeWhileRunning ? model.Initialize()
                                                                               : model.Setup());
            const bool failed = FailingAllocation::Disarm();
            if (!failed) {
                testing::internal::GetCapturedStderr();
                EXPECT_TRUE(succeeded);
                break;
            }
            ++failures;

            // The rest of the life cycle: Run, or Initialize and Run after a Setup.
            bool initialized = succeeded;
            if (c.step != Step::InitializeWhileRunning) {
                if (!succeeded)
                    driven.ExpectRunRefused();
                initialized = model.Initialize();
                EXPECT_EQ(initialized, succeeded) << "Initialize after a failed Setup";
            }
            if (initialized)
                EXPECT_TRUE(SameBits(driven.Run(), expected));
            else
                driven.ExpectRunRefused();
            EXPECT_TRUE(model.Finalize());
            driven.ExpectRunRefused();
            testing::internal::GetCapturedStderr();

            // A new life cycle.
            ASSERT_TRUE(model.Setup());
            ASSERT_TRUE(model.Initialize());
            EXPECT_TRUE(SameBits(driven.Run(), expected));
        }
        EXPECT_GT(failures, 0u) << c.name << " allocates nothing";
    }
}

} // namespace AllocationFailureChecks
