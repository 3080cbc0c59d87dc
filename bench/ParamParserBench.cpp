// The AMI parameter reader over a long but well-formed string, about 2 MB: the root Corvina
// holds one branch with a 1,000,000-character name and 100,000 groups (b (c 1)) under it, then
// (EQ_Level 3). BM_ParamParse constructs the reader, which parses the string;
// BM_ParamParseAndRead constructs it and reads what the receiver's AMI_Init reads, EQ_Level
// (found after the long branch) and Limit (absent), plus a path that runs into the long name,
// so its time beyond BM_ParamParse is the lookups'. Counter "bytes/s": the string per second.
#include "AmiParamParser.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

namespace {

const std::string& LongText() {
    static const std::string text = [] {
        const std::string group = " (b (c 1))";
        std::string t = "(Corvina (";
        t.reserve(2200000);
        t.append(1000000, 'N');
        for (int i = 0; i < 100000; ++i) {
            t += group;
        }
        return t + ") (EQ_Level 3))";
    }();
    return text;
}

void SetBytesCounter(benchmark::State& state) {
    state.counters["bytes/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * LongText().size()), benchmark::Counter::kIsRate);
}

void BM_ParamParse(benchmark::State& state) {
    const std::string& text = LongText();
    for (auto _ : state) {
        const Kestrel::AMI::ParamParser reader(text.c_str());
        benchmark::DoNotOptimize(&reader);
    }
    SetBytesCounter(state);
}

void BM_ParamParseAndRead(benchmark::State& state) {
    const std::string& text = LongText();
    const std::string longPath = "Corvina." + std::string(999999, 'N') + "M.b.c";
    for (auto _ : state) {
        const Kestrel::AMI::ParamParser reader(text.c_str());
        double level = 0.0;
        double limit = 0.0;
        double other = 0.0;
        const bool found = reader.GetValue(level, "Corvina.EQ_Level");
        const bool absent = !reader.GetValue(limit, "Corvina.Limit");
        const bool missed = !reader.GetValue(other, longPath.c_str());
        if (!found || level != 3.0 || !absent || !missed) {
            state.SkipWithError("the reader did not find what the string holds");
            return;
        }
    }
    SetBytesCounter(state);
}

BENCHMARK(BM_ParamParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParamParseAndRead)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
