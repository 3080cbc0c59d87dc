// Samples per second through the receiver at 64 samples per bit, in blocks of 1024 samples:
// through AMI_GetWave as a simulator calls it, and through the model driven the same way
// with its banks evaluated side by side (fast) or with every filter block fired on its own
// (reference). Counter "MAC/s": the 10,680 multiply-adds of the 38 filters per sample.
// BM_CorvinaShareOfPeak sets AMI_GetWave against the machine's peak and the plain scalar
// sums.
#include "Corvina.h"
#include "ModelBench.h"
#include "PeakMulAdd.h"
#include "PlainScalarFilters.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <random>
#include <vector>

namespace {

constexpr double kBitTime = 1.25e-10;
constexpr double kSamplesPerBit = 64.0;
constexpr std::size_t kBlock = KestrelBench::kModelBlock;
constexpr double kMultiplyAddsPerSample = 32 * 324 + 6 * 52;
constexpr const char* kParameters = "(Corvina (EQ_Level 5) (Limit 0))";

// A pseudo-random bit pattern, one level of +-0.5 per bit.
std::vector<double> Wave(std::size_t size) {
    std::mt19937 random(7);
    std::vector<double> wave(size);
    double level = 0.0;
    for (std::size_t i = 0; i < size; ++i) {
        if (i % static_cast<std::size_t>(kSamplesPerBit) == 0)
            level = (random() & 1u) != 0 ? 0.5 : -0.5;
        wave[i] = level;
    }
    return wave;
}

void BM_CorvinaRun(benchmark::State& state) {
    KestrelBench::BenchmarkModelRun<Corvina>(state, Wave(kBlock), kBitTime, kSamplesPerBit,
                                             kMultiplyAddsPerSample);
}

// The receiver's AMI_GetWave, the machine's peak (widest vectors) and the plain scalar sums,
// timed in turn within each iteration so that all three see the same load on a shared
// machine. Counters: "of peak" and "x plain", the receiver's multiply-add rate over each.
void BM_CorvinaShareOfPeak(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    KestrelBench::AmiInstance receiver(kParameters, kBitTime, kSamplesPerBit);
    if (!receiver.Ready()) {
        state.SkipWithError("AMI_Init failed");
        return;
    }
    KestrelBench::PeakLoop peak(Kestrel::FIRBank::Best());
    std::vector<std::size_t> tapCounts(32, 324);
    tapCounts.insert(tapCounts.end(), 6, 52);
    KestrelBench::PlainScalarFilters plain(tapCounts);
    const std::size_t plainSamples = 64;
    std::vector<double> plainOutputs(plainSamples * plain.NumberOfFilters());
    const std::vector<double> input = Wave(kBlock);
    std::vector<double> wave(kBlock);
    double receiverSeconds = 0.0;
    double peakSeconds = 0.0;
    double peakMultiplyAdds = 0.0;
    double plainSeconds = 0.0;
    for (auto _ : state) {
        wave = input;
        const auto start = Clock::now();
        receiver.GetWave(wave);
        const auto received = Clock::now();
        peakMultiplyAdds += peak.Run(2048);
        const auto peaked = Clock::now();
        plain.Run(input.data(), plainSamples, plainOutputs.data());
        const auto plained = Clock::now();
        receiverSeconds += std::chrono::duration<double>(received - start).count();
        peakSeconds += std::chrono::duration<double>(peaked - received).count();
        plainSeconds += std::chrono::duration<double>(plained - peaked).count();
        benchmark::DoNotOptimize(wave.data());
        benchmark::DoNotOptimize(plainOutputs.data());
    }
    benchmark::DoNotOptimize(peak.Total());
    const double receiverRate =
        static_cast<double>(state.iterations()) * kBlock * kMultiplyAddsPerSample / receiverSeconds;
    const double peakRate = peakMultiplyAdds / peakSeconds;
    const double plainRate = static_cast<double>(state.iterations()) * plainSamples *
                             plain.MultiplyAddsPerSample() / plainSeconds;
    state.counters["receiver MAC/s"] = receiverRate;
    state.counters["peak MAC/s"] = peakRate;
    state.counters["plain MAC/s"] = plainRate;
    state.counters["of peak"] = receiverRate / peakRate;
    state.counters["x plain"] = receiverRate / plainRate;
    state.SetLabel(Kestrel::FIRBank::Name(Kestrel::FIRBank::Best()));
}

void BM_CorvinaGetWave(benchmark::State& state) {
    KestrelBench::BenchmarkGetWave(state, kParameters, Wave(kBlock), kBitTime, kSamplesPerBit,
                                   kMultiplyAddsPerSample);
}

BENCHMARK(BM_CorvinaGetWave);
BENCHMARK(BM_CorvinaShareOfPeak)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CorvinaRun)->Arg(0)->Arg(1);

} // namespace
