/*
 * Loads a model library with LoadLibraryA or dlopen and resolves its entry points by name. The
 * handle is held in a unique_ptr whose deleter unloads it, so the library is released both when
 * the object is destroyed and when the constructor throws after a successful load.
 */
#include "AmiLibrary.h"

#include <string>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace Kestrel {
namespace AmiSim {

namespace {

#if defined(_WIN32)
// The reason is reported only as the numeric error code.
std::string LastError() {
    return "Windows error " + std::to_string(static_cast<unsigned long>(GetLastError()));
}
#else
// dlerror can return null when no error has been recorded since its last call.
std::string LastError() {
    const char* text = dlerror();
    return text != nullptr ? text : "unknown error";
}
#endif

// Function and object pointers differ in type only; the platforms we load on keep both in the
// same representation, which dlsym and GetProcAddress rely on as well.
template <typename Function> Function AsFunction(void* address) {
    // The cast goes through a plain function pointer type, because converting an object pointer
    // straight to an arbitrary function type is not allowed.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(address));
}

void* Load(const std::string& path) {
#if defined(_WIN32)
    return static_cast<void*>(LoadLibraryA(path.c_str()));
#else
    // RTLD_NOW resolves every symbol at load time, so missing dependencies fail here rather than
    // at the first call. RTLD_LOCAL keeps the model's symbols from binding libraries loaded later.
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
#endif
}

void Unload(void* library) {
    if (library == nullptr)
        return;
#if defined(_WIN32)
    FreeLibrary(static_cast<HMODULE>(library));
#else
    dlclose(library);
#endif
}

} // namespace

// m_pLibrary is fully built before any of the throws below, so its deleter unloads the library
// when a required entry point is missing.
AmiLibrary::AmiLibrary(const std::string& path) : m_pLibrary(Load(path), &Unload) {
    if (m_pLibrary == nullptr)
        throw LoadError("cannot load the model library '" + path + "': " + LastError());
    void* init = Find("AMI_Init");
    if (init == nullptr)
        throw LoadError("the model library '" + path + "' has no entry point AMI_Init");
    void* close = Find("AMI_Close");
    if (close == nullptr)
        throw LoadError("the model library '" + path + "' has no entry point AMI_Close");
    m_pInit = AsFunction<AmiInitFunction>(init);
    m_pClose = AsFunction<AmiCloseFunction>(close);
    // AMI_GetWave is optional: no error is raised when it is absent, and callers must check
    // GetWave() for null.
    m_pGetWave = AsFunction<AmiGetWaveFunction>(Find("AMI_GetWave"));
}

bool AmiLibrary::Exports(const char* name) const {
    return Find(name) != nullptr;
}

void* AmiLibrary::Find(const char* name) const {
#if defined(_WIN32)
    // GetProcAddress returns its own function pointer type, which is cast to void* so that both
    // platforms share Find's signature.
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(m_pLibrary.get()), name));
#else
    return dlsym(m_pLibrary.get(), name);
#endif
}

} // namespace AmiSim
} // namespace Kestrel
