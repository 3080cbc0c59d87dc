// A stand-in model with all three entry points, for testing the simulator stand-in's
// waveform path: AMI_GetWave doubles every sample and reports no clock times. With "fail" in
// the parameter string, the second AMI_GetWave call fails.
#include "KestrelExport.h"

#include <cstring>
#include <new>

namespace {

struct Instance {
    bool failSecondCall = false;
    long calls = 0;
};

} // namespace

KESTREL_AMI_EXPORT long AMI_Init(double*, long, long, double, double, char* AMI_parameters_in,
                                 char**, void** AMI_memory_handle, char**) {
    Instance* instance = new (std::nothrow) Instance;
    if (instance == nullptr)
        return 0;
    instance->failSecondCall =
        AMI_parameters_in != nullptr && std::strstr(AMI_parameters_in, "fail") != nullptr;
    *AMI_memory_handle = instance;
    return 1;
}

KESTREL_AMI_EXPORT long AMI_GetWave(double* wave, long wave_size, double* clock_times, char**,
                                    void* AMI_memory_handle) {
    Instance* instance = static_cast<Instance*>(AMI_memory_handle);
    clock_times[0] = -1.0;
    if (++instance->calls == 2 && instance->failSecondCall)
        return 0;
    for (long i = 0; i < wave_size; ++i)
        wave[i] = 2.0 * wave[i];
    return 1;
}

KESTREL_AMI_EXPORT long AMI_Close(void* AMI_memory_handle) {
    delete static_cast<Instance*>(AMI_memory_handle);
    return 1;
}
