// The entry points of the pass-through transmitter. All the work happens in AMI_Init, which
// runs the model's whole life cycle over the first column of the impulse matrix; AMI_Close
// only frees what AMI_Init handed out. There is no AMI_GetWave. No exception leaves an entry
// point: once the record exists, every failure, a failed allocation included, is said in the
// message and the record is handed out.
#include "AmiMessage.h"
#include "AmiParamParser.h"
#include "KestrelExport.h"
#include "Plover.h"

#include <memory>

namespace {

constexpr const char* ModelName = "Plover";

// The record behind the AMI memory handle.
struct AMIInstance {
    Kestrel::Plover model;
    Kestrel::AmiMessage message;
};

// One life-cycle step: a failed allocation fails it as a false result does.
template <typename Step> bool Succeeds(Step step) {
    try {
        return step();
    } catch (...) {
        return false;
    }
}

// Setup, Initialize, Run over every sample, and Finalize in every case. The port storage
// belongs to this call and is gone when it returns; it is made as part of the set-up.
bool PassImpulseResponse(AMIInstance& instance, double* impulse_matrix, long row_size) {
    Kestrel::Plover& model = instance.model;
    Kestrel::AmiMessage& message = instance.message;
    std::unique_ptr<double[]> inputPort;
    std::unique_ptr<double[]> outputPort;
    const auto setup = [&] {
        inputPort.reset(new double[1]());
        outputPort.reset(new double[1]());
        model.InputPort.SetBuffer(inputPort.get(), 1, 1, 0);
        model.OutputPort.SetBuffer(outputPort.get(), 1, 1, 0);
        return model.Setup();
    };

    bool bSuccess = true;
    if (!Succeeds(setup)) {
        message.AppendErrorSentence(ModelName, "Setup");
        bSuccess = false;
    } else if (!Succeeds([&model] { return model.Initialize(); })) {
        message.AppendErrorSentence(ModelName, "Initialize");
        bSuccess = false;
    } else if (impulse_matrix == nullptr && row_size > 0) {
        // No column to pass through: nothing is processed and the call fails.
        message.AppendRefusal(ModelName, "impulse response",
                              "impulse_matrix is null and row_size is ", row_size);
        bSuccess = false;
    } else {
        for (long i = 0; i < row_size; ++i) {
            model.InputPort[0] = impulse_matrix[i];
            if (!model.Run()) {
                message.AppendErrorSentence(ModelName, "Run");
                bSuccess = false;
                break;
            }
            impulse_matrix[i] = model.OutputPort[0];
        }
    }
    if (!Succeeds([&model] { return model.Finalize(); })) {
        message.AppendErrorSentence(ModelName, "Finalize");
        bSuccess = false;
    }
    return bSuccess;
}

} // namespace

KESTREL_AMI_EXPORT long AMI_Init(double* impulse_matrix, long row_size, long /*aggressors*/,
                                 double /*sample_interval*/, double /*bit_time*/,
                                 char* AMI_parameters_in, char** /*AMI_parameters_out*/,
                                 void** AMI_memory_handle, char** msg) {
    std::unique_ptr<AMIInstance> instance;
    try {
        instance = std::make_unique<AMIInstance>();
    } catch (...) {
        // No record: a later AMI_Close of the stored null does nothing.
        if (AMI_memory_handle != nullptr)
            *AMI_memory_handle = nullptr;
        return 0;
    }
    // The model reads no parameter; the string is parsed all the same, and whether it parses
    // (memory permitting or not) changes nothing.
    const Kestrel::AMI::ParamParser parser(AMI_parameters_in != nullptr ? AMI_parameters_in : "");
    const bool bSuccess = PassImpulseResponse(*instance, impulse_matrix, row_size);
    if (AMI_memory_handle == nullptr)
        return 0; // nowhere to hand the record out: it is released here
    AMIInstance* record = instance.release();
    *AMI_memory_handle = record;
    if (msg != nullptr && !record->message.Empty())
        *msg = record->message.Text();
    return bSuccess ? 1 : 0;
}

KESTREL_AMI_EXPORT long AMI_Close(void* AMI_memory_handle) {
    delete static_cast<AMIInstance*>(AMI_memory_handle);
    return 1;
}
