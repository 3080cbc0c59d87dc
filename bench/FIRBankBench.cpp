// Throughput of the FIR bank kernel against a plain scalar evaluation of the same sums and
// against the machine's peak of unfused vector multiply-adds.
//
// Counters: "MAC/s" multiply-adds per second (one per tap per filter per sample),
// "samples/s" input samples per second.
#include "FIRBank.h"
#include "PeakMulAdd.h"
#include "PlainScalarFilters.h"
#include "RandomValues.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using Kestrel::FIRBank;
using KestrelBench::RandomValues;

void SetCounters(benchmark::State& state, double multiplyAddsPerSample, double samples) {
    state.counters["MAC/s"] =
        benchmark::Counter(multiplyAddsPerSample * samples, benchmark::Counter::kIsRate);
    state.counters["samples/s"] = benchmark::Counter(samples, benchmark::Counter::kIsRate);
}

// Arguments: kernel, filters, taps per filter, samples per Run call (1: the single-sample Run;
// 0: the single-sample Run told the upcoming inputs).
void BM_FIRBank(benchmark::State& state) {
    const auto kernel = static_cast<FIRBank::Kernel>(state.range(0));
    const auto filters = static_cast<std::size_t>(state.range(1));
    const int taps = static_cast<int>(state.range(2));
    const auto block = static_cast<std::size_t>(state.range(3));
    FIRBank bank;
    if (!bank.SelectKernel(kernel)) {
        state.SkipWithError("not supported by this processor");
        return;
    }
    state.SetLabel(FIRBank::Name(kernel));
    const std::vector<double> tapValues = RandomValues(filters * static_cast<std::size_t>(taps), 1);
    std::vector<const double*> tapPointers;
    for (std::size_t k = 0; k < filters; ++k)
        tapPointers.push_back(tapValues.data() + k * static_cast<std::size_t>(taps));
    const std::vector<int> counts(filters, taps);
    bank.Setup(filters, tapPointers.data(), counts.data());
    const std::size_t samples = 1024;
    const std::vector<double> input = RandomValues(samples, 2);
    std::vector<double> output(samples * filters);

    for (auto _ : state) {
        if (block == 0) {
            for (std::size_t n = 0; n < samples; ++n) {
                bank.Run(input[n], input.data() + n + 1, samples - n - 1);
                output[n] = bank.Output(n % filters);
            }
        } else if (block == 1) {
            for (std::size_t n = 0; n < samples; ++n) {
                bank.Run(input[n]);
                output[n] = bank.Output(n % filters);
            }
        } else {
            for (std::size_t n = 0; n < samples; n += block)
                bank.Run(input.data() + n, block, output.data() + n * filters);
        }
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    SetCounters(state, static_cast<double>(filters) * taps,
                static_cast<double>(state.iterations()) * samples);
}

// The same sums the plain way. Arguments: pairs of (filters, taps per filter), two of them;
// the receiver's sums are 32 x 324 and 6 x 52.
void BM_PlainScalarFilters(benchmark::State& state) {
    std::vector<std::size_t> tapCounts;
    for (int a = 0; a < 4; a += 2)
        for (std::int64_t k = 0; k < state.range(a); ++k)
            tapCounts.push_back(static_cast<std::size_t>(state.range(a + 1)));
    KestrelBench::PlainScalarFilters filters(tapCounts);
    const std::size_t samples = 1024;
    const std::vector<double> input = RandomValues(samples, 2);
    std::vector<double> output(samples * filters.NumberOfFilters());
    for (auto _ : state) {
        filters.Run(input.data(), samples, output.data());
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    SetCounters(state, filters.MultiplyAddsPerSample(),
                static_cast<double>(state.iterations()) * samples);
}

// Argument: kernel.
void BM_PeakMulAdd(benchmark::State& state) {
    const auto kernel = static_cast<FIRBank::Kernel>(state.range(0));
    if (!FIRBank::IsSupported(kernel)) {
        state.SkipWithError("not supported by this processor");
        return;
    }
    state.SetLabel(FIRBank::Name(kernel));
    KestrelBench::PeakLoop peak(kernel);
    double multiplyAdds = 0.0;
    for (auto _ : state)
        multiplyAdds += peak.Run(64);
    benchmark::DoNotOptimize(peak.Total());
    state.counters["MAC/s"] = benchmark::Counter(multiplyAdds, benchmark::Counter::kIsRate);
}

constexpr int kSSE2 = static_cast<int>(FIRBank::Kernel::SSE2);
constexpr int kAVX2 = static_cast<int>(FIRBank::Kernel::AVX2);
constexpr int kAVX512 = static_cast<int>(FIRBank::Kernel::AVX512);

void BankArguments(benchmark::internal::Benchmark* b) {
    // The receiver's banks: an equalizer bank (16 x 324 taps at 64 samples per bit), both
    // equalizer banks as one (32 x 324), the pole bank (6 x 52).
    const int banks[][2] = {{16, 324}, {32, 324}, {6, 52}};
    for (int kernel : {kSSE2, kAVX2, kAVX512})
        for (const auto& bank : banks)
            for (int block : {1, 0, 1024})
                b->Args({kernel, bank[0], bank[1], block});
}

BENCHMARK(BM_PeakMulAdd)->Arg(kSSE2)->Arg(kAVX2)->Arg(kAVX512);
BENCHMARK(BM_FIRBank)->Apply(BankArguments);
BENCHMARK(BM_PlainScalarFilters)->Args({16, 324, 0, 0})->Args({32, 324, 6, 52});

} // namespace

BENCHMARK_MAIN();
