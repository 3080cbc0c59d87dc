// The entry points of the pass-through transmitter. All the work happens in AMI_Init, which
// runs the model's whole life cycle over the first column of the impulse matrix; AMI_Close
// only frees what AMI_Init handed out. There is no AMI_GetWave.
#include "AmiParamParser.h"
#include "KestrelExport.h"
#include "Plover.h"

#include <memory>
#include <string>

namespace {

// The record behind the AMI memory handle.
struct AMIInstance {
    Kestrel::Plover model;
    std::string message;
};

// Setup, Initialize, Run over every sample, and Finalize in every case. The port storage
// belongs to this call and is gone when it returns.
bool PassImpulseResponse(AMIInstance& instance, double* impulse_matrix, long row_size) {
    Kestrel::Plover& model = instance.model;
    const std::unique_ptr<double[]> inputPort(new double[1]());
    model.InputPort.SetBuffer(inputPort.get(), 1, 1, 0);
    const std::unique_ptr<double[]> outputPort(new double[1]());
    model.OutputPort.SetBuffer(outputPort.get(), 1, 1, 0);

    bool bSuccess = true;
    if (!model.Setup()) {
        instance.message += "Error occurred in Plover::Setup(). ";
        bSuccess = false;
    } else if (!model.Initialize()) {
        instance.message += "Error occurred in Plover::Initialize(). ";
        bSuccess = false;
    } else if (impulse_matrix == nullptr && row_size > 0) {
        // No column to pass through: nothing is processed and the call fails.
        bSuccess = false;
    } else {
        for (long i = 0; i < row_size; ++i) {
            model.InputPort[0] = impulse_matrix[i];
            if (!model.Run()) {
                instance.message += "Error occurred in Plover::Run(). ";
                bSuccess = false;
                break;
            }
            impulse_matrix[i] = model.OutputPort[0];
        }
    }
    if (!model.Finalize()) {
        instance.message += "Error occurred in Plover::Finalize(). ";
        bSuccess = false;
    }
    return bSuccess;
}

} // namespace

KESTREL_AMI_EXPORT long AMI_Init(double* impulse_matrix, long row_size, long /*aggressors*/,
                                 double /*sample_interval*/, double /*bit_time*/,
                                 char* AMI_parameters_in, char** /*AMI_parameters_out*/,
                                 void** AMI_memory_handle, char** msg) {
    try {
        auto instance = std::make_unique<AMIInstance>();
        // The model reads no parameter; the string is parsed all the same, and whether it
        // parses changes nothing.
        const Kestrel::AMI::ParamParser parser(AMI_parameters_in != nullptr ? AMI_parameters_in
                                                                            : "");
        const bool bSuccess = PassImpulseResponse(*instance, impulse_matrix, row_size);
        if (AMI_memory_handle == nullptr)
            return 0; // nowhere to hand the record out: it is released here
        AMIInstance* record = instance.release();
        *AMI_memory_handle = record;
        if (msg != nullptr && !record->message.empty())
            *msg = record->message.data();
        return bSuccess ? 1 : 0;
    } catch (...) {
        // Nothing is handed out; a later AMI_Close of the stored null does nothing.
        if (AMI_memory_handle != nullptr)
            *AMI_memory_handle = nullptr;
        return 0;
    }
}

KESTREL_AMI_EXPORT long AMI_Close(void* AMI_memory_handle) {
    delete static_cast<AMIInstance*>(AMI_memory_handle);
    return 1;
}
