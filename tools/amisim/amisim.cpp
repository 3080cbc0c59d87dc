// amisim: plays the channel simulator for one model library.
//
// Loads the library by path, calls AMI_Init on an impulse matrix, drives a stimulus through
// AMI_GetWave in blocks where the library has it, calls AMI_Close, and prints every return
// code and the model's message. Exit status: 0 when every entry point returned 1, 1 when one
// returned 0, 2 for a usage error, a library that cannot be used, or a file that cannot be
// read or written.
#include "AmiLibrary.h"
#include "SampleFiles.h"
#include "Stimulus.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace {

using namespace Kestrel::AmiSim;

const char* const kUsage =
    "usage: amisim [options] LIBRARY\n"
    "  Loads the model library LIBRARY (a path) and calls it as a channel simulator does.\n"
    "options:\n"
    "  --params TEXT            AMI parameter string given to AMI_Init (default: empty)\n"
    "  --bit-time SECONDS       bit time (default 1e-10)\n"
    "  --samples-per-bit N      sample interval = bit time / N (default 32)\n"
    "  --sample-interval SECONDS  sample interval, instead of --samples-per-bit\n"
    "  --impulse unit|FILE      impulse matrix: a unit impulse (1/sample interval at row 0 of\n"
    "                           the first column, zeros elsewhere) or a text file, one row\n"
    "                           per line, one column per value (default: unit)\n"
    "  --rows N                 rows of the unit impulse matrix (default 1024)\n"
    "  --aggressors N           aggressor columns of the unit impulse matrix (default 0)\n"
    "  --stimulus KIND          waveform for AMI_GetWave: impulse (1.0 then zeros), step\n"
    "                           (1.0 throughout), prbs7, prbs15 or prbs31 (+-0.5 per bit);\n"
    "                           default: none\n"
    "  --bits N                 stimulus length in bits (default 128)\n"
    "  --block N                samples per AMI_GetWave call (default 1024)\n"
    "  --out PREFIX             write PREFIX.impulse.csv and PREFIX.impulse.bin (the impulse\n"
    "                           matrix after AMI_Init, column after column) and, with a\n"
    "                           stimulus, PREFIX.wave.csv and PREFIX.wave.bin (the output)\n"
    "  --help                   show this text\n";

// The largest waveform the stand-in builds: 2^27 samples (1 GiB of input and output).
constexpr std::size_t kMaxSamples = std::size_t{1} << 27;

struct Options {
    bool help = false;
    std::string library;
    std::string params;
    double bitTime = 1e-10;
    // Kept optional so the parser can tell an explicit value from the default of 32 and reject a
    // clash with --sample-interval.
    std::optional<long> samplesPerBit;
    std::optional<double> sampleInterval;
    // Either the word "unit" or a path to a matrix file.
    std::string impulse = "unit";
    // rows and aggressors are optional so that setting either one can be rejected when the impulse
    // is read from a file.
    std::optional<long> rows;
    std::optional<long> aggressors;
    std::optional<StimulusKind> stimulus;
    long bits = 128;
    long block = 1024;
    std::string out;
};

// A separate type so that main can print the usage text for these errors and for no others.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Rejects empty text, trailing characters such as "1e-10s", infinities, NaN, zero and negative
// values.
double ParsePositiveReal(const std::string& option, const std::string& text) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [next, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || next != end || !std::isfinite(value) ||
        value <= 0.0)
        throw UsageError(option + " expects a positive number of seconds, got '" + text + "'");
    return value;
}

// minimum is 1 for lengths and counts that must not be empty, and 0 for rows and aggressors.
long ParseCount(const std::string& option, const std::string& text, long minimum) {
    long value = 0;
    const char* end = text.data() + text.size();
    const auto [next, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || next != end || value < minimum) {
        throw UsageError(option + " expects a whole number of at least " + std::to_string(minimum) +
                         ", got '" + text + "'");
    }
    return value;
}

Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // Help wins at once: the arguments after it are not checked.
        if (argument == "--help" || argument == "-h") {
            options.help = true;
            return options;
        }
        // Any argument not starting with "--" is the library path, including a single-dash word
        // other than "-h".
        if (argument.rfind("--", 0) != 0) {
            if (!options.library.empty())
                throw UsageError("more than one library given: '" + argument + "'");
            options.library = argument;
            continue;
        }
        // Every option takes the next argument as its value, even one starting with "--":
        // "--params --bits" sets params to "--bits".
        if (i + 1 >= argc)
            throw UsageError(argument + " needs a value");
        const std::string value = argv[++i];
        if (argument == "--params") {
            options.params = value;
        } else if (argument == "--bit-time") {
            options.bitTime = ParsePositiveReal(argument, value);
        } else if (argument == "--samples-per-bit") {
            options.samplesPerBit = ParseCount(argument, value, 1);
        } else if (argument == "--sample-interval") {
            options.sampleInterval = ParsePositiveReal(argument, value);
        } else if (argument == "--impulse") {
            options.impulse = value;
        } else if (argument == "--rows") {
            options.rows = ParseCount(argument, value, 0);
        } else if (argument == "--aggressors") {
            options.aggressors = ParseCount(argument, value, 0);
        } else if (argument == "--stimulus") {
            options.stimulus = StimulusFromName(value);
            if (!options.stimulus) {
                throw UsageError("--stimulus expects impulse, step, prbs7, prbs15 or prbs31, "
                                 "got '" +
                                 value + "'");
            }
        } else if (argument == "--bits") {
            options.bits = ParseCount(argument, value, 1);
        } else if (argument == "--block") {
            options.block = ParseCount(argument, value, 1);
        } else if (argument == "--out") {
            options.out = value;
        } else {
            throw UsageError("unknown option '" + argument + "'");
        }
    }
    // These checks run after the whole command line is read, so the order of options does not
    // matter.
    if (options.library.empty())
        throw UsageError("no model library given");
    if (options.samplesPerBit && options.sampleInterval)
        throw UsageError("give either --samples-per-bit or --sample-interval, not both");
    if (options.impulse != "unit" && (options.rows || options.aggressors))
        throw UsageError("--rows and --aggressors apply to the unit impulse only");
    return options;
}

// Builds the impulse matrix from a file or as a unit impulse. Zero rows is allowed and gives a
// matrix with no values.
SampleMatrix MakeImpulseMatrix(const Options& options, double sampleInterval) {
    if (options.impulse != "unit")
        return ReadSampleMatrix(options.impulse);
    SampleMatrix matrix;
    matrix.rows = static_cast<std::size_t>(options.rows.value_or(1024));
    // The first column is the main channel and each aggressor adds one more column.
    matrix.columns = static_cast<std::size_t>(options.aggressors.value_or(0)) + 1;
    // The check divides instead of multiplying so it cannot overflow: with 1024 rows, at most
    // 131072 columns pass.
    if (matrix.columns > kMaxSamples / (matrix.rows > 0 ? matrix.rows : 1))
        throw UsageError("the unit impulse matrix is too large");
    matrix.values.assign(matrix.rows * matrix.columns, 0.0);
    // The unit impulse has area 1 over one sample: with a sample interval of 1e-10 / 32 =
    // 3.125e-12 s, the sample value is 3.2e11.
    if (matrix.rows > 0)
        matrix.values[0] = 1.0 / sampleInterval;
    return matrix;
}

// Drives the wave through AMI_GetWave block by block; returns the first failing block's
// result (0) or 1.
long RunWave(const AmiLibrary& library, void* handle, std::vector<double>& wave, long block) {
    // No call passes more samples than the wave holds, whatever block size was asked for.
    const std::size_t largestCall = std::min(wave.size(), static_cast<std::size_t>(block));
    // clockTimes holds one more entry than the largest call passes, and the same buffer is reused
    // for every call.
    std::vector<double> clockTimes(largestCall + 1, 0.0);
    std::size_t calls = 0;
    // The last block may be shorter: 4096 samples in blocks of 1000 give calls of 1000, 1000,
    // 1000, 1000 and 96.
    for (std::size_t start = 0; start < wave.size(); start += static_cast<std::size_t>(block)) {
        const std::size_t size = std::min(wave.size() - start, static_cast<std::size_t>(block));
        // The parameter string returned by each call is not read.
        char* parametersOut = nullptr;
        const long result = library.GetWave()(wave.data() + start, static_cast<long>(size),
                                              clockTimes.data(), &parametersOut, handle);
        ++calls;
        if (result != 1) {
            std::printf("AMI_GetWave returned %ld on call %zu (samples %zu to %zu)\n", result,
                        calls, start, start + size - 1);
            return result;
        }
    }
    std::printf("AMI_GetWave returned 1 on all %zu calls (%zu samples, blocks of %ld)\n", calls,
                wave.size(), block);
    return 1;
}

int Simulate(const Options& options) {
    // The same rounding as the models' samples per bit.
    const double sampleInterval =
        options.sampleInterval
            ? *options.sampleInterval
            : options.bitTime / static_cast<double>(options.samplesPerBit.value_or(32));
    // The bit time is rounded to the nearest whole count of samples: 1e-10 / 3e-12 = 33.3, so the
    // count is 33. A count of 0, as for 1e-10 / 1e-9 = 0.1, is rejected when a stimulus is asked
    // for.
    const double ratio = std::floor(options.bitTime / sampleInterval + 0.5);
    if (options.stimulus && !(ratio >= 1.0))
        throw UsageError("a stimulus needs at least one sample per bit");
    // Checked before the conversion: a ratio beyond the size range (or infinite) has no count.
    if (options.stimulus && !(ratio <= static_cast<double>(kMaxSamples)))
        throw UsageError("the stimulus is too long (more than 2^27 samples)");
    // Without a stimulus this count is 0 and is never used.
    const std::size_t samplesPerBit = options.stimulus ? static_cast<std::size_t>(ratio) : 0;
    // Dividing keeps bits * samplesPerBit within kMaxSamples without computing a product that
    // could overflow.
    if (options.stimulus && static_cast<std::size_t>(options.bits) > kMaxSamples / samplesPerBit)
        throw UsageError("the stimulus is too long (more than 2^27 samples)");

    // The impulse matrix is built before the library is loaded, so a bad impulse file fails
    // without touching the library.
    SampleMatrix impulse = MakeImpulseMatrix(options, sampleInterval);
    AmiLibrary library(options.library);

    // The parameter string is passed as a writable, NUL-terminated copy.
    std::vector<char> params(options.params.begin(), options.params.end());
    params.push_back('\0');
    char* parametersOut = nullptr;
    void* handle = nullptr;
    char* message = nullptr;
    // The aggressor count passed to AMI_Init is the column count minus the main column.
    const long initResult =
        library.Init()(impulse.values.data(), static_cast<long>(impulse.rows),
                       static_cast<long>(impulse.columns - 1), sampleInterval, options.bitTime,
                       params.data(), &parametersOut, &handle, &message);
    std::printf("AMI_Init returned %ld\n", initResult);
    // The message pointer may stay null, which is printed as "(none)".
    std::printf("AMI_Init message: %s\n", message != nullptr ? message : "(none)");
    std::vector<std::string> written;
    // The impulse matrix is written as AMI_Init left it, whatever AMI_Init returned.
    if (!options.out.empty()) {
        WriteMatrixCsv(options.out + ".impulse.csv", impulse, sampleInterval);
        WriteRaw(options.out + ".impulse.bin", impulse.values);
        written.push_back(options.out + ".impulse.csv");
        written.push_back(options.out + ".impulse.bin");
    }

    // Starts at 1 so that a stimulus that is not run, or no stimulus at all, leaves the exit
    // status to AMI_Init and AMI_Close.
    long waveResult = 1;
    if (options.stimulus && library.GetWave() == nullptr) {
        std::printf("AMI_GetWave: the library has none; the stimulus is not run\n");
    } else if (options.stimulus && initResult != 1) {
        std::printf("AMI_GetWave: not called, since AMI_Init failed\n");
    } else if (options.stimulus) {
        const std::vector<double> input =
            MakeStimulus(*options.stimulus, static_cast<std::size_t>(options.bits), samplesPerBit);
        // RunWave overwrites this copy in place, and the untouched input is kept for the CSV file.
        std::vector<double> output = input;
        waveResult = RunWave(library, handle, output, options.block);
        if (!options.out.empty()) {
            WriteWaveCsv(options.out + ".wave.csv", input, output, sampleInterval);
            WriteRaw(options.out + ".wave.bin", output);
            written.push_back(options.out + ".wave.csv");
            written.push_back(options.out + ".wave.bin");
        }
    }

    // AMI_Close is called on every path that reaches this point, even after AMI_Init failed, with
    // whatever handle AMI_Init left.
    const long closeResult = library.Close()(handle);
    std::printf("AMI_Close returned %ld\n", closeResult);
    for (const std::string& path : written)
        std::printf("Wrote %s\n", path.c_str());
    // Any result other than 1 from any of the three calls gives exit status 1.
    return initResult == 1 && waveResult == 1 && closeResult == 1 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    try {
        const Options options = ParseOptions(argc, argv);
        if (options.help) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        return Simulate(options);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "amisim: %s\n%s", error.what(), kUsage);
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "amisim: %s\n", error.what());
        return 2;
    }
}
