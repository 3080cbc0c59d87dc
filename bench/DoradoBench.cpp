// Samples per second through the transmitter at 64 samples per bit, in blocks of 1024
// samples: through AMI_GetWave as a simulator calls it, and through the model driven the same
// way with its banks evaluated side by side (fast) or with every filter block fired on its own
// (reference). Counter "MAC/s": the 1,608 multiply-adds of the 14 filters per sample.
#include "Dorado.h"
#include "ModelBench.h"
#include "RandomValues.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

namespace {

constexpr double kBitTime = 1.25e-10;
constexpr std::size_t kSamplesPerBit = 64;
constexpr std::size_t kBlock = KestrelBench::kModelBlock;
constexpr double kMultiplyAddsPerSample = 8 * 162 + 6 * 52;

// One level of +-0.5 per bit, the bits from reproducible random values.
std::vector<double> Wave(std::size_t size) {
    const std::vector<double> bits = KestrelBench::RandomValues(size / kSamplesPerBit + 1, 7);
    std::vector<double> wave(size);
    for (std::size_t i = 0; i < size; ++i)
        wave[i] = bits[i / kSamplesPerBit] < 0.0 ? -0.5 : 0.5;
    return wave;
}

void BM_DoradoRun(benchmark::State& state) {
    KestrelBench::BenchmarkModelRun<Dorado>(state, Wave(kBlock), kBitTime, kSamplesPerBit,
                                            kMultiplyAddsPerSample);
}

void BM_DoradoGetWave(benchmark::State& state) {
    KestrelBench::BenchmarkGetWave(state, "(Dorado (VOD_Level 7) (DE_Level 1) (gain_debugonly 1))",
                                   Wave(kBlock), kBitTime, kSamplesPerBit, kMultiplyAddsPerSample);
}

BENCHMARK(BM_DoradoGetWave);
BENCHMARK(BM_DoradoRun)->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();
