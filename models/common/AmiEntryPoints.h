// The IBIS-AMI entry-point contract that the receiver and the transmitter share: the record
// behind the memory handle, the message and its sentences, the port storage, the
// samples-per-bit rounding, the filters' memory budget and the clock-times output. A model's
// own entry points supply its name, read its parameters and list its filter banks; everything
// else is here, so that every model behaves alike whatever a simulator passes. No exception
// leaves these functions.
#pragma once

#include "AmiMessage.h"
#include "AmiParamParser.h"
#include "FilterMemoryBudget.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Kestrel {
namespace AmiEntryPoints {

inline constexpr double ClockTimesEnd = -1.0;

// Samples per bit, rounded half up, or 0 when the times give no usable count: zero,
// negative or non-finite times, or a ratio beyond the 32-bit range.
inline bool SamplesPerBitFrom(double bitTime, double sampleInterval, int& samplesPerBit) {
    const double ratio = bitTime / sampleInterval + 0.5;
    const bool usable = std::isfinite(bitTime) && bitTime > 0.0 && std::isfinite(sampleInterval) &&
                        sampleInterval > 0.0 && ratio < 2147483648.0;
    samplesPerBit = usable ? static_cast<int>(ratio) : 0;
    return usable;
}

// A number as the "C" locale writes it, whatever locale the host process has set: the
// shortest text that reads back the same, or with `wholeNumber` all its digits and no point.
inline std::string NumberText(double value, bool wholeNumber = false) {
    char text[400]; // a whole number of at most 309 digits
    const auto result =
        wholeNumber ? std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 0)
                    : std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// Why a model refuses a rate whose filters would need more memory than the budget.
inline std::string FilterMemorySentence(const char* modelName, int samplesPerBit, double bitTime,
                                        double needInBytes) {
    const double needInMiB = std::ceil(needInBytes / FilterMemory::BytesPerMiB);
    return std::string("The IBIS-AMI model, ") + modelName + ", cannot run at " +
           std::to_string(samplesPerBit) + " samples per bit with a bit time of " +
           NumberText(bitTime) + " s: its filters would need " + NumberText(needInMiB, true) +
           " MiB, more than the " + NumberText(FilterMemory::BudgetMiB, true) +
           " MiB this model allows. ";
}

// The record behind the AMI memory handle.
template <typename ModelT> struct AMIInstance {
    // The model finds no clock times: the list is its end mark alone, made here once so that
    // AMI_GetWave needs no memory of its own.
    AMIInstance() : ClockTimes(1, ClockTimesEnd) {}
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

    // Reads one model parameter by its path under the model's name; a parameter that is
    // absent or not numeric keeps its default and the message says so.
    void ReadParameter(const AMI::ParamParser& parser, const char* modelName, const char* parameter,
                       double& value) {
        const std::string path = std::string(modelName) + "." + parameter;
        if (!parser.GetValue(value, path.c_str()))
            Message.Append(
                {"The IBIS-AMI model, ", modelName, ", is unable to initialize the parameter ",
                 parameter,
                 " from the AMI_Init arguments.  The model will use the default setting. "});
    }

    ModelT Model;
    AmiMessage Message;
    std::vector<double> ClockTimes;
    int SamplesPerBit = 0;
    // Set when Setup and Initialize succeeded: only then may AMI_GetWave run the network.
    bool Ready = false;
};

// AMI_Init: builds the record, reads the parameters through readParameters(instance, parser),
// sets the model up and hands the record out, also when the model failed. A rate at which the
// filters of `filterBanks` would need more than the budget fails as a Setup does, without
// calling it; a rate that the filters cannot take at all (not finite) they refuse themselves
// in Setup, before allocating.
template <typename ModelT, typename ReadParameters, std::size_t BankCount>
long Init(const char* modelName, ReadParameters readParameters,
          const FilterMemory::ResponseBank (&filterBanks)[BankCount], double sample_interval,
          double bit_time, const char* AMI_parameters_in, void** AMI_memory_handle, char** msg) {
    std::unique_ptr<AMIInstance<ModelT>> instance;
    try {
        instance = std::make_unique<AMIInstance<ModelT>>();
    } catch (...) {
        if (AMI_memory_handle != nullptr)
            *AMI_memory_handle = nullptr;
        return 0;
    }

    // Once the record exists, every failure, a failed allocation included, ends in the
    // sentence of the step it stopped, and the record is handed out as after any failed step.
    const char* step = "Setup";
    bool ok = false;
    try {
        ModelT& model = instance->Model;
        const AMI::ParamParser parser(AMI_parameters_in != nullptr ? AMI_parameters_in : "");

        const bool timesUsable =
            SamplesPerBitFrom(bit_time, sample_interval, instance->SamplesPerBit);
        model.BitTime = bit_time;
        model.SamplesPerBit = instance->SamplesPerBit;

        readParameters(*instance, parser);
        // Parameters that memory ran out for were not read: that is a failure, not a default.
        if (parser.OutOfMemory())
            throw std::bad_alloc();

        instance->BindPorts();

        ok = timesUsable;
        const double sampleRate = FilterMemory::SampleRate(bit_time, model.SamplesPerBit);
        if (ok && std::isfinite(sampleRate)) {
            const double need = FilterMemory::NeedInBytes(filterBanks, sampleRate);
            if (need > FilterMemory::BudgetBytes) {
                instance->Message.Append(
                    {FilterMemorySentence(modelName, instance->SamplesPerBit, bit_time, need)});
                ok = false;
            }
        }
        ok = ok && model.Setup();
        if (ok) {
            step = "Initialize";
            ok = model.Initialize();
        }
    } catch (...) {
        ok = false;
    }
    if (!ok)
        instance->Message.AppendErrorSentence(modelName, step);
    instance->Ready = ok;

    if (AMI_memory_handle == nullptr)
        return 0; // nowhere to hand the record out: it is released here
    if (!instance->Message.Empty() && msg != nullptr)
        *msg = instance->Message.Text();
    *AMI_memory_handle = instance.release();
    return ok ? 1 : 0;
}

// A model that can use the samples still to come (to evaluate ahead, for speed) offers
// SetUpcomingInputs; it is told them before each Run.
template <typename ModelT, typename = void> struct TakesUpcomingInputs : std::false_type {};
template <typename ModelT>
struct TakesUpcomingInputs<ModelT, std::void_t<decltype(std::declval<ModelT&>().SetUpcomingInputs(
                                       std::declval<const double*>(), std::size_t{}))>>
    : std::true_type {};

// The block through the model, sample by sample, in place. False where the block is refused
// or a Run fails, with the reason in the message; nothing here allocates memory.
template <typename ModelT>
bool RunBlock(AMIInstance<ModelT>& instance, const char* modelName, double* wave, long wave_size) {
    AmiMessage& message = instance.Message;
    if (!instance.Ready) {
        message.AppendRefusal(modelName, "waveform", "its AMI_Init failed");
        return false;
    }
    if (wave_size < 0) {
        message.AppendRefusal(modelName, "waveform", "wave_size is ", wave_size);
        return false;
    }
    if (wave == nullptr && wave_size > 0) {
        message.AppendRefusal(modelName, "waveform", "wave is null and wave_size is ", wave_size);
        return false;
    }

    ModelT& model = instance.Model;
    try {
        for (long i = 0; i < wave_size; ++i) {
            model.InputPort[0] = wave[i];
            if constexpr (TakesUpcomingInputs<ModelT>::value)
                model.SetUpcomingInputs(wave + i + 1, static_cast<std::size_t>(wave_size - 1 - i));
            if (!model.Run()) {
                message.AppendErrorSentence(modelName, "Run");
                return false;
            }
            wave[i] = model.OutputPort[0];
        }
    } catch (...) {
        // Only a failing block's own report allocates: memory ran out while it was written.
        message.AppendErrorSentence(modelName, "Run");
        return false;
    }
    return true;
}

// AMI_GetWave: the block through the model. The model reports no clock times: the list that
// goes to clock_times is its end mark alone, written also after a refusal or a failure (at
// most floor(wave_size / samples per bit) + 1 entries, which is always at least that one).
template <typename ModelT>
long GetWave(const char* modelName, double* wave, long wave_size, double* clock_times,
             void* AMI_memory) {
    auto* instance = static_cast<AMIInstance<ModelT>*>(AMI_memory);
    const bool ok = instance != nullptr && RunBlock(*instance, modelName, wave, wave_size);
    if (clock_times != nullptr)
        clock_times[0] = instance != nullptr ? instance->ClockTimes[0] : ClockTimesEnd;
    return ok ? 1 : 0;
}

// AMI_Close: finalizes the model and frees the record; a null handle has nothing to free.
template <typename ModelT> long Close(void* AMI_memory) {
    if (AMI_memory == nullptr)
        return 1;
    std::unique_ptr<AMIInstance<ModelT>> instance(static_cast<AMIInstance<ModelT>*>(AMI_memory));
    try {
        return instance->Model.Finalize() ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

} // namespace AmiEntryPoints
} // namespace Kestrel
