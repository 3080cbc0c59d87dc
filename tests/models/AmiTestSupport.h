// What the tests of a model library need to drive it as a simulator does: the library loaded
// at run time, standard error captured, stimuli, and a plain evaluation of the filters (taps
// as the time-response filter derives them, sums in tap order) to compare with bit for bit.
#pragma once

#include "TimeResponseFIR.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

// The test that a block needs no memory of its own limits the address space of a child process:
// it is built only on Linux x86-64 without sanitizers. Windows has no such limit, qemu-i386 does
// not apply it, and the sanitizers reserve address space of their own.
#if defined(__linux__) && defined(__x86_64__) && !defined(KESTREL_TEST_SANITIZED)
#define KESTREL_TEST_ADDRESS_SPACE_LIMIT
#include <sys/resource.h>
#endif

namespace AmiTestSupport {

using InitFunction = long (*)(double*, long, long, double, double, char*, char**, void**, char**);
using GetWaveFunction = long (*)(double*, long, double*, char**, void*);
using CloseFunction = long (*)(void*);

// The three entry points of one model library, loaded once for the whole program.
class Library {
public:
    explicit Library(const char* path) {
#if defined(_WIN32)
        HMODULE handle = LoadLibraryA(path);
        auto symbol = [handle](const char* name) {
            return handle ? reinterpret_cast<void*>(GetProcAddress(handle, name)) : nullptr;
        };
#else
        void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        auto symbol = [handle](const char* name) { return handle ? dlsym(handle, name) : nullptr; };
#endif
        Init = reinterpret_cast<InitFunction>(symbol("AMI_Init"));
        GetWave = reinterpret_cast<GetWaveFunction>(symbol("AMI_GetWave"));
        Close = reinterpret_cast<CloseFunction>(symbol("AMI_Close"));
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    InitFunction Init = nullptr;
    GetWaveFunction GetWave = nullptr;
    CloseFunction Close = nullptr;
};

// One AMI instance of a loaded library, from AMI_Init to AMI_Close.
class Instance {
public:
    static constexpr double ClockSentinel = 12345.0;

    Instance(Library& library, const std::string& parameters, double bitTime, double sampleInterval)
        : m_Library(library) {
        std::vector<char> text(parameters.begin(), parameters.end());
        text.push_back('\0');
        InitResult = library.Init(nullptr, 0, 0, sampleInterval, bitTime, text.data(), nullptr,
                                  &Handle, &Message);
    }
    ~Instance() {
        if (Handle != nullptr) {
            EXPECT_EQ(m_Library.Close(Handle), 1);
        }
    }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    // Runs one block in place; checks that only the first clock time is written.
    long GetWave(std::vector<double>& wave) {
        double clockTimes[3] = {ClockSentinel, ClockSentinel, ClockSentinel};
        const long result = m_Library.GetWave(wave.data(), static_cast<long>(wave.size()),
                                              clockTimes, nullptr, Handle);
        EXPECT_EQ(clockTimes[0], -1.0);
        EXPECT_EQ(clockTimes[1], ClockSentinel);
        EXPECT_EQ(clockTimes[2], ClockSentinel);
        return result;
    }

    // The message as AMI_Init handed it out; empty when msg was left untouched.
    std::string MessageText() const { return Message == Untouched ? "" : Message; }

    static inline char Untouched[] = "untouched";
    long InitResult = -1;
    void* Handle = nullptr;
    char* Message = Untouched;

private:
    Library& m_Library;
};

// Everything written to standard error between construction and Text().
class StderrCapture {
public:
    StderrCapture() {
        std::fflush(stderr);
        m_iSaved = dup(2);
        m_pFile = std::tmpfile();
        dup2(fileno(m_pFile), 2);
    }
    ~StderrCapture() {
        Restore();
        if (m_pFile != nullptr)
            std::fclose(m_pFile);
    }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    std::string Text() {
        Restore();
        std::string text;
        std::rewind(m_pFile);
        char chunk[4096];
        std::size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, m_pFile)) > 0)
            text.append(chunk, n);
        return text;
    }

private:
    void Restore() {
        if (m_iSaved < 0)
            return;
        std::fflush(stderr);
        dup2(m_iSaved, 2);
        close(m_iSaved);
        m_iSaved = -1;
    }
    int m_iSaved = -1;
    std::FILE* m_pFile = nullptr;
};

// An instance whose Run fails on every sample: AMI_GetWave returns 0 and leaves the whole
// block as it was, the only lines on standard error are those of the first sample, and msg
// stays untouched (AMI_Init had nothing to say).
inline void ExpectBlockRejected(Instance& instance, const std::string& linesOfOneSample) {
    ASSERT_EQ(instance.InitResult, 1);
    const std::vector<double> input = {0.5, -0.5, 0.25, 1.0, 0.0};
    std::vector<double> wave = input;
    StderrCapture capture;
    EXPECT_EQ(instance.GetWave(wave), 0);
    EXPECT_EQ(capture.Text(), linesOfOneSample);
    EXPECT_EQ(std::memcmp(wave.data(), input.data(), input.size() * sizeof(double)), 0);
    EXPECT_EQ(instance.Message, Instance::Untouched);
}

// An instance whose Run fails on every sample and whose AMI_Init handed out `initMessage`:
// each failing AMI_GetWave appends `runSentence` at that same address, until the room
// reserved for the message is used up; the text never moves and never grows without bound.
inline void ExpectRunSentencesAppendedInPlace(Instance& instance, const std::string& initMessage,
                                              const std::string& runSentence) {
    ASSERT_EQ(instance.InitResult, 1);
    const char* const handedOut = instance.Message;
    ASSERT_EQ(instance.MessageText(), initMessage);

    StderrCapture capture;
    std::vector<double> wave(10, 0.25);
    EXPECT_EQ(instance.GetWave(wave), 0);
    EXPECT_EQ(std::string(handedOut), initMessage + runSentence);
    EXPECT_EQ(instance.GetWave(wave), 0);
    EXPECT_EQ(std::string(handedOut), initMessage + runSentence + runSentence);
    for (double y : wave)
        EXPECT_EQ(y, 0.25);

    for (int call = 0; call < 1000; ++call)
        ASSERT_EQ(instance.GetWave(wave), 0);
    const std::string text(handedOut);
    EXPECT_GT(text.size(), initMessage.size() + 10 * runSentence.size());
    EXPECT_LT(text.size(), initMessage.size() + 1000 * runSentence.size());
    EXPECT_EQ(text.compare(0, initMessage.size(), initMessage), 0);
    EXPECT_EQ((text.size() - initMessage.size()) % runSentence.size(), 0u);
}

inline std::vector<double> Impulse(std::size_t n) {
    std::vector<double> wave(n, 0.0);
    wave[0] = 1.0;
    return wave;
}

// A deterministic two-level waveform: a 7-bit PRBS at samplesPerBit samples per bit.
inline std::vector<double> Prbs(std::size_t n, std::size_t samplesPerBit = 64) {
    std::vector<double> wave(n);
    unsigned state = 0x7f;
    int bit = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (i % samplesPerBit == 0) {
            const unsigned next = ((state >> 6) ^ (state >> 5)) & 1u;
            state = ((state << 1) | next) & 0x7f;
            bit = static_cast<int>(next);
        }
        wave[i] = bit ? 0.5 : -0.5;
    }
    return wave;
}

// Taps of a response table as the time-response filter derives them at sampleRate.
inline std::vector<double> Taps(const double* response, const double* timeStamps, int count,
                                double sampleRate) {
    std::vector<double> r(response, response + count);
    std::vector<double> t(timeStamps, timeStamps + count);
    Kestrel::TimeResponseFIR filter;
    filter.ResponseType = 0;
    filter.m_pdResponse = r.data();
    filter.m_pdTimeStamps = t.data();
    filter.m_iResponseSize = count;
    filter.m_iTimeStampsSize = count;
    filter.SampleRate = sampleRate;
    EXPECT_TRUE(filter.Setup());
    std::vector<double> taps(filter.m_pdTaps, filter.m_pdTaps + filter.NumberOfTaps);
    // The arrays are the test's own; the filter must not free them.
    filter.m_pdResponse = nullptr;
    filter.m_pdTimeStamps = nullptr;
    return taps;
}

// y[n] = sum over m of h[m] x[n - m], from 0.0 in tap order, as the filters sum.
inline std::vector<double> Convolve(const std::vector<double>& taps, const std::vector<double>& x) {
    std::vector<double> y(x.size());
    for (std::size_t n = 0; n < x.size(); ++n) {
        double sum = 0.0;
        for (std::size_t m = 0; m < taps.size(); ++m)
            sum = sum + taps[m] * (m <= n ? x[n - m] : 0.0);
        y[n] = sum;
    }
    return y;
}

inline void ExpectSameBits(const std::vector<double>& actual, const std::vector<double>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        ASSERT_EQ(std::memcmp(&actual[i], &expected[i], sizeof(double)), 0)
            << "sample " << i << ": " << actual[i] << " instead of " << expected[i];
}

// AMI_Init with each parameter text succeeds; msg carries the expected sentences, or stays
// untouched where none are expected (an empty message).
struct ParameterMessageCase {
    const char* parameters;
    std::string message;
};
inline void ExpectParameterMessages(Library& library, double bitTime,
                                    const std::vector<ParameterMessageCase>& cases) {
    for (const ParameterMessageCase& c : cases) {
        SCOPED_TRACE(c.parameters);
        Instance instance(library, c.parameters, bitTime, bitTime / 64);
        EXPECT_EQ(instance.InitResult, 1);
        EXPECT_NE(instance.Handle, nullptr);
        if (c.message.empty())
            EXPECT_EQ(instance.Message, Instance::Untouched);
        else
            EXPECT_EQ(instance.MessageText(), c.message);
    }
}

// The sentence AMI_GetWave adds to the message of `modelName` where it refuses a block.
inline std::string RefusalSentence(const std::string& modelName, const std::string& reason) {
    return "The IBIS-AMI model, " + modelName + ", cannot process the waveform: " + reason + ". ";
}

// Bit and sample times from which no sample rate follows: AMI_Init still hands out an
// instance but reports the failed setup, and every AMI_GetWave leaves the wave as it was and
// says why.
inline void ExpectTimesWithoutSampleRateFailSetup(Library& library, const std::string& modelName,
                                                  const std::string& parameters) {
    const std::string setupSentence = "Error occurred in " + modelName + "::Setup(). ";
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double bitTime;
        double sampleInterval;
    };
    // In the last, 1 / bit time overflows: the bit rate is infinite.
    const Case cases[] = {
        {0.0, 1e-12},  {-1.25e-10, 1e-12}, {1.25e-10, 0.0},  {1.25e-10, -1e-12},
        {nan, 1e-12},  {1.25e-10, nan},    {inf, 1e-12},     {1.25e-10, inf},
        {1.0, 1e-300}, {1.0, 4e-10},       {1e-320, 1e-321},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("bit time " + std::to_string(c.bitTime) + ", sample interval " +
                     std::to_string(c.sampleInterval));
        Instance instance(library, parameters, c.bitTime, c.sampleInterval);
        EXPECT_EQ(instance.InitResult, 0);
        ASSERT_NE(instance.Handle, nullptr);
        EXPECT_EQ(instance.MessageText(), setupSentence);

        std::vector<double> wave(8, 0.5);
        EXPECT_EQ(instance.GetWave(wave), 0);
        ExpectSameBits(wave, std::vector<double>(8, 0.5));
        EXPECT_EQ(instance.MessageText(),
                  setupSentence + RefusalSentence(modelName, "its AMI_Init failed"));
    }
}

// A sample interval above two bit times: each of the `filterCount` filters reports its
// sample rate on standard error, AMI_Init reports the failed setup and runs are refused.
inline void ExpectSetupFailsInEveryFilter(Library& library, const std::string& parameters,
                                          int filterCount, const std::string& setupSentence) {
    std::string lines;
    for (int filter = 0; filter < filterCount; ++filter)
        lines += "SampleRate must be > 0.0\n";
    StderrCapture capture;
    Instance instance(library, parameters, 1e-12, 2.5e-12);
    EXPECT_EQ(capture.Text(), lines);
    EXPECT_EQ(instance.InitResult, 0);
    ASSERT_NE(instance.Handle, nullptr);
    EXPECT_EQ(instance.MessageText(), setupSentence);
    std::vector<double> wave(4, 1.0);
    EXPECT_EQ(instance.GetWave(wave), 0);
    ExpectSameBits(wave, std::vector<double>(4, 1.0));
}

// A bank of a model's time-response filters that share one time-stamp table.
struct FilterBankShape {
    std::uint64_t filters;
    const double* timeStamps;
    int pointCount;
};

// Bytes that the filters of `banks` allocate at a sample rate: each filter's taps and history
// (2 (taps + 2) samples), and each bank's FIRBank (the taps in lanes of 8 filters, 64 rows of
// outputs, an input history of taps + 2 + 1024 samples rounded up to 8, and 8 for alignment).
inline std::uint64_t FilterBytes(const std::vector<FilterBankShape>& banks, double bitTime,
                                 int samplesPerBit) {
    const double sampleRate = 1.0 / bitTime * samplesPerBit;
    std::uint64_t samples = 0;
    for (const FilterBankShape& bank : banks) {
        const double span = bank.timeStamps[bank.pointCount - 1] - bank.timeStamps[0];
        const std::uint64_t taps = static_cast<std::uint64_t>(sampleRate * span) + 1;
        const std::uint64_t lanes = (bank.filters + 7) / 8 * 8;
        samples += bank.filters * (taps + 2 * (taps + 2));
        samples += lanes * (taps + 64) + (taps + 2 + 1024 + 7) / 8 * 8 + 8;
    }
    return samples * sizeof(double);
}

// The memory one instance may take for its filters: rates whose filters would need more are
// refused by AMI_Init at once, with the sentence that says so and the Setup sentence, before
// any filter is set up (no filter reports anything); the instance is still handed out, runs
// nothing and closes. 1024 and 4096 samples per bit run, and so does the largest rate that
// fits, `largestThatFits` samples per bit at 125 ps; the next one is refused. The runs are
// a few samples long: at the largest rate each filter has a hundred thousand taps or more.
inline void ExpectFilterMemoryBudget(Library& library, const std::string& modelName,
                                     const std::string& parameters,
                                     const std::vector<FilterBankShape>& banks,
                                     int largestThatFits) {
    constexpr double bitTime = 1.25e-10;
    constexpr std::uint64_t budget = std::uint64_t{128} << 20;
    EXPECT_LE(FilterBytes(banks, bitTime, largestThatFits), budget);
    EXPECT_GT(FilterBytes(banks, bitTime, largestThatFits + 1), budget);

    const std::string setupSentence = "Error occurred in " + modelName + "::Setup(). ";
    struct Case {
        double samplesPerBit;
        bool runs;
    };
    const Case cases[] = {
        {1024, true},
        {4096, true},
        {static_cast<double>(largestThatFits), true},
        {largestThatFits + 1.0, false},
        {1e7, false},
        {2e9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("samples per bit " + std::to_string(c.samplesPerBit));
        StderrCapture capture;
        Instance instance(library, parameters, bitTime, bitTime / c.samplesPerBit);
        EXPECT_EQ(capture.Text(), "");
        ASSERT_NE(instance.Handle, nullptr);
        std::vector<double> wave = {1.0, 0.5, -0.5, 0.25};
        if (c.runs) {
            EXPECT_EQ(instance.InitResult, 1);
            EXPECT_EQ(instance.Message, Instance::Untouched);
            EXPECT_EQ(instance.GetWave(wave), 1);
            continue;
        }
        const int samplesPerBit = static_cast<int>(c.samplesPerBit);
        const std::uint64_t needInMiB =
            (FilterBytes(banks, bitTime, samplesPerBit) + (std::uint64_t{1} << 20) - 1) >> 20;
        EXPECT_EQ(instance.InitResult, 0);
        EXPECT_EQ(instance.MessageText(),
                  "The IBIS-AMI model, " + modelName + ", cannot run at " +
                      std::to_string(samplesPerBit) +
                      " samples per bit with a bit time of 1.25e-10 s: its filters would need " +
                      std::to_string(needInMiB) +
                      " MiB, more than the 128 MiB this model allows. " + setupSentence);
        const std::vector<double> input = wave;
        EXPECT_EQ(instance.GetWave(wave), 0);
        ExpectSameBits(wave, input);
    }

    // A bit time so short that the need has some 290 digits: refused all the same, the figure
    // written out in full.
    StderrCapture capture;
    Instance instance(library, parameters, 1e-300, 1e-302);
    EXPECT_EQ(capture.Text(), "");
    EXPECT_EQ(instance.InitResult, 0);
    const std::string text = instance.MessageText();
    const std::string head = "The IBIS-AMI model, " + modelName +
                             ", cannot run at 100 samples per bit with a bit time of 1e-300 s: "
                             "its filters would need ";
    const std::string tail = " MiB, more than the 128 MiB this model allows. " + setupSentence;
    ASSERT_GT(text.size(), head.size() + tail.size());
    EXPECT_EQ(text.substr(0, head.size()), head);
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    const std::string figure = text.substr(head.size(), text.size() - head.size() - tail.size());
    EXPECT_EQ(figure.find_first_not_of("0123456789"), std::string::npos) << figure;
    EXPECT_GT(figure.size(), 280u);
}

// Two instances fed block by block in turn give the same bits as each run alone.
inline void ExpectInterleavedInstancesEqualEachRunAlone(Library& library, double bitTime,
                                                        const std::string& parametersA,
                                                        const std::string& parametersB) {
    const std::vector<double> input = Prbs(2048);
    auto alone = [&](const std::string& parameters) {
        Instance instance(library, parameters, bitTime, bitTime / 64);
        std::vector<double> wave = input;
        EXPECT_EQ(instance.GetWave(wave), 1);
        return wave;
    };
    const std::vector<double> aloneA = alone(parametersA);
    const std::vector<double> aloneB = alone(parametersB);

    Instance a(library, parametersA, bitTime, bitTime / 64);
    Instance b(library, parametersB, bitTime, bitTime / 64);
    std::vector<double> outA, outB;
    for (std::size_t start = 0; start < input.size(); start += 256) {
        std::vector<double> blockA(input.begin() + start, input.begin() + start + 256);
        std::vector<double> blockB = blockA;
        ASSERT_EQ(a.GetWave(blockA), 1);
        ASSERT_EQ(b.GetWave(blockB), 1);
        outA.insert(outA.end(), blockA.begin(), blockA.end());
        outB.insert(outB.end(), blockB.begin(), blockB.end());
    }
    ExpectSameBits(outA, aloneA);
    ExpectSameBits(outB, aloneB);
}

// Null handles, null or negative-sized waves, null clock times and a null msg: the entry
// points refuse or skip what they cannot use, say why where they have a message, and never
// crash. `parameters` must be valid.
inline void ExpectCallerMistakesNeverCrash(Library& library, const std::string& modelName,
                                           double bitTime, const std::string& parameters) {
    constexpr double ClockSentinel = Instance::ClockSentinel;
    EXPECT_EQ(library.Close(nullptr), 1);

    double clockTimes[2] = {ClockSentinel, ClockSentinel};
    double sample = 0.5;
    EXPECT_EQ(library.GetWave(&sample, 1, clockTimes, nullptr, nullptr), 0);
    EXPECT_EQ(clockTimes[0], -1.0);
    EXPECT_EQ(clockTimes[1], ClockSentinel);
    EXPECT_EQ(sample, 0.5);

    // A null parameter text reads as an empty one; null msg is not written.
    void* handle = nullptr;
    EXPECT_EQ(
        library.Init(nullptr, 0, 0, bitTime / 64, bitTime, nullptr, nullptr, &handle, nullptr), 1);
    ASSERT_NE(handle, nullptr);

    clockTimes[0] = ClockSentinel;
    EXPECT_EQ(library.GetWave(&sample, -1, clockTimes, nullptr, handle), 0);
    EXPECT_EQ(clockTimes[0], -1.0);
    EXPECT_EQ(sample, 0.5);
    clockTimes[0] = ClockSentinel;
    EXPECT_EQ(library.GetWave(nullptr, 4, clockTimes, nullptr, handle), 0);
    EXPECT_EQ(clockTimes[0], -1.0);
    clockTimes[0] = ClockSentinel;
    EXPECT_EQ(library.GetWave(nullptr, 0, clockTimes, nullptr, handle), 1);
    EXPECT_EQ(clockTimes[0], -1.0);
    EXPECT_EQ(library.GetWave(&sample, 1, nullptr, nullptr, handle), 1);
    EXPECT_EQ(clockTimes[1], ClockSentinel);
    EXPECT_EQ(library.Close(handle), 1);

    // Where AMI_Init handed out a message (here: every parameter missing), each refused block
    // adds its reason to it.
    Instance told(library, "", bitTime, bitTime / 64);
    ASSERT_EQ(told.InitResult, 1);
    std::string expected = told.MessageText();
    ASSERT_FALSE(expected.empty());
    sample = 0.5;
    struct Refused {
        double* wave;
        long size;
        const char* reason;
    };
    const Refused refused[] = {{&sample, -1, "wave_size is -1"},
                               {nullptr, 4, "wave is null and wave_size is 4"},
                               {&sample, -2147483647 - 1, "wave_size is -2147483648"}};
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.reason);
        clockTimes[0] = ClockSentinel;
        EXPECT_EQ(library.GetWave(r.wave, r.size, clockTimes, nullptr, told.Handle), 0);
        EXPECT_EQ(clockTimes[0], -1.0);
        EXPECT_EQ(sample, 0.5);
        expected += RefusalSentence(modelName, r.reason);
        EXPECT_EQ(told.MessageText(), expected);
    }

    // With nowhere to store the handle the instance is released at once.
    char* message = nullptr;
    std::vector<char> text(parameters.begin(), parameters.end());
    text.push_back('\0');
    EXPECT_EQ(
        library.Init(nullptr, 0, 0, bitTime / 64, bitTime, text.data(), nullptr, nullptr, &message),
        0);
}

// The whole input in one block gives the same bits as in blocks of each list of sizes
// (empty blocks among them).
inline void
ExpectBlockSplitsDoNotChangeTheWaveform(Library& library, double bitTime,
                                        const std::string& parameters,
                                        const std::vector<std::vector<std::size_t>>& splits) {
    const std::vector<double> input = Prbs(1024);
    Instance whole(library, parameters, bitTime, bitTime / 64);
    std::vector<double> once = input;
    ASSERT_EQ(whole.GetWave(once), 1);

    for (const auto& sizes : splits) {
        SCOPED_TRACE("blocks: " + std::to_string(sizes.size()));
        Instance pieces(library, parameters, bitTime, bitTime / 64);
        std::vector<double> joined;
        std::size_t start = 0;
        for (std::size_t n : sizes) {
            std::vector<double> block(input.begin() + start, input.begin() + start + n);
            ASSERT_EQ(pieces.GetWave(block), 1);
            joined.insert(joined.end(), block.begin(), block.end());
            start += n;
        }
        ExpectSameBits(joined, once);
    }
}

#if defined(KESTREL_TEST_ADDRESS_SPACE_LIMIT)
// The address space this process holds, in bytes; 0 where it cannot be read.
inline std::uint64_t AddressSpaceInUse() {
    unsigned long long kiB = 0;
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status) != nullptr)
            if (std::sscanf(line, "VmSize: %llu kB", &kiB) == 1)
                break;
        std::fclose(status);
    }
    return static_cast<std::uint64_t>(kiB) * 1024;
}

// AMI_GetWave needs no memory in proportion to its block: an 8 Mi-sample block (64 MiB) runs
// with the address space limited to what the process already holds plus 4 MiB. The limit is
// set in a child process.
inline void ExpectLargeBlockNeedsNoMemory(Library& library, const std::string& parameters,
                                          double bitTime) {
    constexpr long samples = long{8} << 20;
    EXPECT_EXIT(
        {
            std::vector<double> wave = Prbs(static_cast<std::size_t>(samples), 8);
            void* handle = nullptr;
            std::vector<char> text(parameters.begin(), parameters.end());
            text.push_back('\0');
            if (library.Init(nullptr, 0, 0, bitTime / 8, bitTime, text.data(), nullptr, &handle,
                             nullptr) != 1)
                std::_Exit(2);
            const std::uint64_t limit = AddressSpaceInUse() + (std::uint64_t{4} << 20);
            rlimit addressSpace{};
            getrlimit(RLIMIT_AS, &addressSpace);
            addressSpace.rlim_cur = static_cast<rlim_t>(limit);
            if (limit <= (std::uint64_t{4} << 20) || setrlimit(RLIMIT_AS, &addressSpace) != 0)
                std::_Exit(3);
            const double lastInput = wave[samples - 1];
            double clockTimes[1] = {0.0};
            const long result = library.GetWave(wave.data(), samples, clockTimes, nullptr, handle);
            std::_Exit(result == 1 && clockTimes[0] == -1.0 && wave[samples - 1] != lastInput ? 0
                                                                                              : 1);
        },
        testing::ExitedWithCode(0), "");
}
#endif

// The line a selector of `inputs` inputs writes for each rejected control value.
inline std::string RangeLine(const std::string& value, int inputs) {
    return "Control input signal value is equal to " + value + ".  There are " +
           std::to_string(inputs) + " inputs connected.  The valid control input range is [0," +
           std::to_string(inputs - 1) + "].\n";
}

// Index of the last non-zero sample plus one: how long an impulse response lasts.
inline std::size_t ResponseLength(const std::vector<double>& wave) {
    std::size_t last = 0;
    for (std::size_t i = 0; i < wave.size(); ++i)
        if (wave[i] != 0.0)
            last = i;
    return last + 1;
}

} // namespace AmiTestSupport
