// The receiver's IBIS-AMI entry points. Everything an instance needs lives in its
// AMIInstance, so instances are independent; no exception leaves an entry point.
#include "AmiParamParser.h"
#include "Corvina.h"
#include "KestrelExport.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Room reserved for the message once: the address handed out by AMI_Init must stay valid
// until AMI_Close, so the text never reallocates; failing AMI_GetWave calls append their
// sentence only while it fits.
constexpr std::size_t MessageCapacity = 4096;

const char* const EqLevelMissing =
    "The IBIS-AMI model, Corvina, is unable to initialize the parameter EQ_Level from the "
    "AMI_Init arguments.  The model will use the default setting. ";
const char* const LimitMissing =
    "The IBIS-AMI model, Corvina, is unable to initialize the parameter Limit from the "
    "AMI_Init arguments.  The model will use the default setting. ";
const char* const SetupFailed = "Error occurred in Corvina::Setup(). ";
const char* const InitializeFailed = "Error occurred in Corvina::Initialize(). ";
const std::string RunFailed = "Error occurred in Corvina::Run(). ";

constexpr double ClockTimesEnd = -1.0;

// Samples per bit, rounded half up, or 0 when the times give no usable count: zero,
// negative or non-finite times, or a ratio beyond the 32-bit range.
bool SamplesPerBitFrom(double bitTime, double sampleInterval, int& samplesPerBit) {
    const double ratio = bitTime / sampleInterval + 0.5;
    const bool usable = std::isfinite(bitTime) && bitTime > 0.0 && std::isfinite(sampleInterval) &&
                        sampleInterval > 0.0 && ratio < 2147483648.0;
    samplesPerBit = usable ? static_cast<int>(ratio) : 0;
    return usable;
}

} // namespace

struct AMIInstance {
    AMIInstance() { Message.reserve(MessageCapacity); }
    AMIInstance(const AMIInstance&) = delete;
    AMIInstance& operator=(const AMIInstance&) = delete;
    // The port storage belongs to the entry points, not to the model.
    ~AMIInstance() {
        Model.InputPort.DeallocateMemory(nullptr);
        Model.OutputPort.DeallocateMemory(nullptr);
    }

    void BindPorts() {
        Model.InputPort.SetBuffer(new double[1], 1, 1, 0);
        Model.OutputPort.SetBuffer(new double[1], 1, 1, 0);
    }

    void AppendIfRoom(const std::string& sentence) {
        if (Message.size() + sentence.size() <= Message.capacity())
            Message += sentence;
    }

    Corvina Model;
    std::string Message;
    std::vector<double> ClockTimes;
    int SamplesPerBit = 0;
    // Set when Setup and Initialize succeeded: only then may AMI_GetWave run the network.
    bool Ready = false;
};

KESTREL_AMI_EXPORT long AMI_Init(double* /*impulse_matrix*/, long /*row_size*/, long /*aggressors*/,
                                 double sample_interval, double bit_time, char* AMI_parameters_in,
                                 char** /*AMI_parameters_out*/, void** AMI_memory_handle,
                                 char** msg) {
    try {
        auto instance = std::make_unique<AMIInstance>();
        Corvina& model = instance->Model;
        const Kestrel::AMI::ParamParser parser(AMI_parameters_in);

        const bool timesUsable =
            SamplesPerBitFrom(bit_time, sample_interval, instance->SamplesPerBit);
        model.BitTime = bit_time;
        model.SamplesPerBit = instance->SamplesPerBit;

        if (!parser.GetValue(model.EQ_Level, "Corvina.EQ_Level"))
            instance->Message += EqLevelMissing;
        if (!parser.GetValue(model.Limit, "Corvina.Limit"))
            instance->Message += LimitMissing;

        instance->BindPorts();

        bool ok = timesUsable && model.Setup();
        if (!ok) {
            instance->Message += SetupFailed;
        } else {
            ok = model.Initialize();
            if (!ok)
                instance->Message += InitializeFailed;
        }
        instance->Ready = ok;

        if (AMI_memory_handle == nullptr)
            return 0;
        if (!instance->Message.empty() && msg != nullptr)
            *msg = &instance->Message[0];
        *AMI_memory_handle = instance.release();
        return ok ? 1 : 0;
    } catch (...) {
        if (AMI_memory_handle != nullptr)
            *AMI_memory_handle = nullptr;
        return 0;
    }
}

KESTREL_AMI_EXPORT long AMI_GetWave(double* wave, long wave_size, double* clock_times,
                                    char** /*AMI_parameters_out*/, void* AMI_memory) {
    auto* instance = static_cast<AMIInstance*>(AMI_memory);
    auto endClockTimes = [clock_times]() {
        if (clock_times != nullptr)
            clock_times[0] = ClockTimesEnd;
    };
    if (instance == nullptr || !instance->Ready || wave_size < 0 ||
        (wave == nullptr && wave_size > 0)) {
        endClockTimes();
        return 0;
    }

    try {
        // The model reports no clock times: the list is only its end mark.
        instance->ClockTimes.resize(static_cast<std::size_t>(wave_size) + 1, 0.0);
        instance->ClockTimes[0] = ClockTimesEnd;

        Corvina& model = instance->Model;
        bool ok = true;
        for (long i = 0; i < wave_size; ++i) {
            model.InputPort[0] = wave[i];
            model.SetUpcomingInputs(wave + i + 1, static_cast<std::size_t>(wave_size - 1 - i));
            if (!model.Run()) {
                instance->AppendIfRoom(RunFailed);
                ok = false;
                break;
            }
            wave[i] = model.OutputPort[0];
        }

        // At most floor(wave_size / samples per bit) + 1 entries, which is always at least
        // the one entry of the list.
        if (clock_times != nullptr)
            clock_times[0] = instance->ClockTimes[0];
        return ok ? 1 : 0;
    } catch (...) {
        endClockTimes();
        return 0;
    }
}

KESTREL_AMI_EXPORT long AMI_Close(void* AMI_memory) {
    if (AMI_memory == nullptr)
        return 1;
    std::unique_ptr<AMIInstance> instance(static_cast<AMIInstance*>(AMI_memory));
    try {
        return instance->Model.Finalize() ? 1 : 0;
    } catch (...) {
        return 0;
    }
}
