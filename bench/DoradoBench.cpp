// Samples per second through the transmitter at 64 samples per bit, in blocks of 1024
// samples: through AMI_GetWave as a simulator calls it, and through the model driven the same
// way with its banks evaluated side by side (fast) or with every filter block fired on its own
// (reference). Counter "MAC/s": the 1,608 multiply-adds of the 14 filters per sample.
#include "Dorado.h"
#include "KestrelExport.h"
#include "RandomValues.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

KESTREL_AMI_EXPORT long AMI_Init(double* impulse_matrix, long row_size, long aggressors,
                                 double sample_interval, double bit_time, char* AMI_parameters_in,
                                 char** AMI_parameters_out, void** AMI_memory_handle, char** msg);
KESTREL_AMI_EXPORT long AMI_GetWave(double* wave, long wave_size, double* clock_times,
                                    char** AMI_parameters_out, void* AMI_memory);
KESTREL_AMI_EXPORT long AMI_Close(void* AMI_memory);

namespace {

constexpr double kBitTime = 1.25e-10;
constexpr std::size_t kSamplesPerBit = 64;
constexpr std::size_t kBlock = 1024;
constexpr double kMultiplyAddsPerSample = 8 * 162 + 6 * 52;

// One level of +-0.5 per bit, the bits from reproducible random values.
std::vector<double> Wave(std::size_t size) {
    const std::vector<double> bits = KestrelBench::RandomValues(size / kSamplesPerBit + 1, 7);
    std::vector<double> wave(size);
    for (std::size_t i = 0; i < size; ++i)
        wave[i] = bits[i / kSamplesPerBit] < 0.0 ? -0.5 : 0.5;
    return wave;
}

void SetCounters(benchmark::State& state) {
    const double samples = static_cast<double>(state.iterations()) * kBlock;
    state.counters["samples/s"] = benchmark::Counter(samples, benchmark::Counter::kIsRate);
    state.counters["MAC/s"] =
        benchmark::Counter(samples * kMultiplyAddsPerSample, benchmark::Counter::kIsRate);
}

// Argument: 1 for the reference evaluation, 0 for the fast one.
void BM_DoradoRun(benchmark::State& state) {
    const bool reference = state.range(0) != 0;
    state.SetLabel(reference ? "reference" : "fast");
    Dorado model;
    double in = 0.0;
    double out = 0.0;
    model.BitTime = kBitTime;
    model.SamplesPerBit = kSamplesPerBit;
    model.ReferenceEvaluation = reference;
    model.InputPort.SetBuffer(&in, 1, 1, 0);
    model.OutputPort.SetBuffer(&out, 1, 1, 0);
    if (!model.Setup() || !model.Initialize()) {
        state.SkipWithError("Setup or Initialize failed");
        return;
    }
    const std::vector<double> input = Wave(kBlock);
    std::vector<double> wave(kBlock);
    for (auto _ : state) {
        wave = input;
        for (std::size_t i = 0; i < kBlock; ++i) {
            model.InputPort[0] = wave[i];
            model.SetUpcomingInputs(wave.data() + i + 1, kBlock - 1 - i);
            model.Run();
            wave[i] = model.OutputPort[0];
        }
        benchmark::DoNotOptimize(wave.data());
        benchmark::ClobberMemory();
    }
    model.Finalize();
    SetCounters(state);
}

void BM_DoradoGetWave(benchmark::State& state) {
    char parameters[] = "(Dorado (VOD_Level 7) (DE_Level 1) (gain_debugonly 1))";
    char* message = nullptr;
    void* handle = nullptr;
    if (AMI_Init(nullptr, 0, 0, kBitTime / kSamplesPerBit, kBitTime, parameters, nullptr, &handle,
                 &message) != 1) {
        AMI_Close(handle);
        state.SkipWithError("AMI_Init failed");
        return;
    }
    const std::vector<double> input = Wave(kBlock);
    std::vector<double> wave(kBlock);
    double clockTimes[kBlock + 1] = {};
    for (auto _ : state) {
        wave = input;
        AMI_GetWave(wave.data(), static_cast<long>(wave.size()), clockTimes, nullptr, handle);
        benchmark::DoNotOptimize(wave.data());
        benchmark::ClobberMemory();
    }
    AMI_Close(handle);
    SetCounters(state);
}

BENCHMARK(BM_DoradoGetWave);
BENCHMARK(BM_DoradoRun)->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();
