// A model library loaded the way a channel simulator loads it: by path, with its IBIS-AMI
// entry points looked up by their plain C names.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

namespace Kestrel {
namespace AmiSim {

// The IBIS 5.0 entry points, in the platform's default calling convention.
using AmiInitFunction = long (*)(double* impulse_matrix, long row_size, long aggressors,
                                 double sample_interval, double bit_time, char* AMI_parameters_in,
                                 char** AMI_parameters_out, void** AMI_memory_handle, char** msg);
using AmiGetWaveFunction = long (*)(double* wave, long wave_size, double* clock_times,
                                    char** AMI_parameters_out, void* AMI_memory_handle);
using AmiCloseFunction = long (*)(void* AMI_memory_handle);

class LoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AmiLibrary {
public:
    // Loads the library and finds AMI_Init and AMI_Close (required) and AMI_GetWave (optional);
    // throws LoadError with a readable reason when the library or a required entry point is
    // missing.
    explicit AmiLibrary(const std::string& path);
    AmiLibrary(const AmiLibrary&) = delete;
    AmiLibrary& operator=(const AmiLibrary&) = delete;

    AmiInitFunction Init() const { return m_pInit; }
    // Null when the library has no AMI_GetWave.
    AmiGetWaveFunction GetWave() const { return m_pGetWave; }
    AmiCloseFunction Close() const { return m_pClose; }

    // Whether the library exports a function of that name.
    bool Exports(const char* name) const;

private:
    void* Find(const char* name) const;

    std::unique_ptr<void, void (*)(void*)> m_pLibrary;
    AmiInitFunction m_pInit = nullptr;
    AmiGetWaveFunction m_pGetWave = nullptr;
    AmiCloseFunction m_pClose = nullptr;
};

} // namespace AmiSim
} // namespace Kestrel
