// What the model benchmarks share: the model driven as AMI_GetWave drives it, one AMI
// instance through the entry points linked into the program, and the throughput counters.
#pragma once

#include "KestrelExport.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <vector>

KESTREL_AMI_EXPORT long AMI_Init(double* impulse_matrix, long row_size, long aggressors,
                                 double sample_interval, double bit_time, char* AMI_parameters_in,
                                 char** AMI_parameters_out, void** AMI_memory_handle, char** msg);
KESTREL_AMI_EXPORT long AMI_GetWave(double* wave, long wave_size, double* clock_times,
                                    char** AMI_parameters_out, void* AMI_memory);
KESTREL_AMI_EXPORT long AMI_Close(void* AMI_memory);

namespace KestrelBench {

// Samples per AMI_GetWave call, as a simulator typically passes them.
constexpr std::size_t kModelBlock = 1024;

// "samples/s" and "MAC/s" over the blocks run so far.
inline void SetModelCounters(benchmark::State& state, double multiplyAddsPerSample) {
    const double samples = static_cast<double>(state.iterations()) * kModelBlock;
    state.counters["samples/s"] = benchmark::Counter(samples, benchmark::Counter::kIsRate);
    state.counters["MAC/s"] =
        benchmark::Counter(samples * multiplyAddsPerSample, benchmark::Counter::kIsRate);
}

// One AMI instance, from AMI_Init to AMI_Close.
class AmiInstance {
public:
    AmiInstance(const std::string& parameters, double bitTime, double samplesPerBit) {
        std::vector<char> text(parameters.begin(), parameters.end());
        text.push_back('\0');
        char* message = nullptr;
        m_bReady = AMI_Init(nullptr, 0, 0, bitTime / samplesPerBit, bitTime, text.data(), nullptr,
                            &m_pHandle, &message) == 1;
    }
    ~AmiInstance() { AMI_Close(m_pHandle); }
    AmiInstance(const AmiInstance&) = delete;
    AmiInstance& operator=(const AmiInstance&) = delete;

    bool Ready() const { return m_bReady; }
    void GetWave(std::vector<double>& wave) {
        AMI_GetWave(wave.data(), static_cast<long>(wave.size()), m_adClockTimes, nullptr,
                    m_pHandle);
    }

private:
    void* m_pHandle = nullptr;
    bool m_bReady = false;
    double m_adClockTimes[kModelBlock + 1] = {};
};

// Blocks of `input` through AMI_GetWave.
inline void BenchmarkGetWave(benchmark::State& state, const std::string& parameters,
                             const std::vector<double>& input, double bitTime, double samplesPerBit,
                             double multiplyAddsPerSample) {
    AmiInstance instance(parameters, bitTime, samplesPerBit);
    if (!instance.Ready()) {
        state.SkipWithError("AMI_Init failed");
        return;
    }
    std::vector<double> wave(input.size());
    for (auto _ : state) {
        wave = input;
        instance.GetWave(wave);
        benchmark::DoNotOptimize(wave.data());
        benchmark::ClobberMemory();
    }
    SetModelCounters(state, multiplyAddsPerSample);
}

// Blocks of `input` through the model class at its default levels, sample by sample with the
// rest of the block told as upcoming inputs. Argument: 1 for the reference evaluation, 0 for
// the fast one.
template <typename ModelT>
void BenchmarkModelRun(benchmark::State& state, const std::vector<double>& input, double bitTime,
                       double samplesPerBit, double multiplyAddsPerSample) {
    const bool reference = state.range(0) != 0;
    state.SetLabel(reference ? "reference" : "fast");
    ModelT model;
    double in = 0.0;
    double out = 0.0;
    model.BitTime = bitTime;
    model.SamplesPerBit = samplesPerBit;
    model.ReferenceEvaluation = reference;
    model.InputPort.SetBuffer(&in, 1, 1, 0);
    model.OutputPort.SetBuffer(&out, 1, 1, 0);
    if (!model.Setup() || !model.Initialize()) {
        state.SkipWithError("Setup or Initialize failed");
        return;
    }
    const std::size_t size = input.size();
    std::vector<double> wave(size);
    for (auto _ : state) {
        wave = input;
        for (std::size_t i = 0; i < size; ++i) {
            model.InputPort[0] = wave[i];
            model.SetUpcomingInputs(wave.data() + i + 1, size - 1 - i);
            model.Run();
            wave[i] = model.OutputPort[0];
        }
        benchmark::DoNotOptimize(wave.data());
        benchmark::ClobberMemory();
    }
    model.Finalize();
    SetModelCounters(state, multiplyAddsPerSample);
}

} // namespace KestrelBench
