// One FIR<double, false> filter, fired one sample at a time through its one-sample ports
// as the models fire it: the baseline for faster evaluations of the same sums.
//
// Counters: "MAC/s" multiply-adds per second (one per tap per sample), "samples/s".
#include "FIR.h"
#include "RandomValues.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

namespace {

using KestrelBench::RandomValues;

// Argument: taps.
void BM_FIRRun(benchmark::State& state) {
    const auto taps = static_cast<std::size_t>(state.range(0));
    std::vector<double> tapValues = RandomValues(taps, 1);
    Kestrel::FIR<double, false> fir;
    fir.m_pdTaps = tapValues.data();
    fir.NumberOfTaps = static_cast<int>(taps);
    double in = 0.0;
    double out = 0.0;
    if (!fir.Setup()) {
        state.SkipWithError("Setup failed");
        return;
    }
    fir.Input.SetBuffer(&in, 1, 1, 0);
    fir.Output.SetBuffer(&out, 1, 1, 0);
    fir.Initialize();
    const std::size_t samples = 1024;
    const std::vector<double> input = RandomValues(samples, 2);
    double total = 0.0;

    for (auto _ : state) {
        for (std::size_t n = 0; n < samples; ++n) {
            in = input[n];
            fir.Run();
            total += out;
        }
        benchmark::DoNotOptimize(total);
    }
    const double fired = static_cast<double>(state.iterations()) * samples;
    state.counters["MAC/s"] =
        benchmark::Counter(fired * static_cast<double>(taps), benchmark::Counter::kIsRate);
    state.counters["samples/s"] = benchmark::Counter(fired, benchmark::Counter::kIsRate);
    fir.Finalize();
}
BENCHMARK(BM_FIRRun)->Arg(52)->Arg(162)->Arg(324);

} // namespace

BENCHMARK_MAIN();
