// Export settings of the model libraries.
//
// The runtime is compiled into every model library. The Windows libraries of the receiver
// and the transmitter also export the runtime's model classes (constructors, assignment
// operators, virtual operations, virtual tables); they compile the runtime with
// KESTREL_EXPORT_CLASSES defined. Every other build (the pass-through transmitter, the
// Linux libraries, tests and tools) leaves it undefined, so KESTREL_API expands to nothing
// and the Linux libraries, built with hidden visibility, show only their entry points.
#pragma once

#if defined(_WIN32) && defined(KESTREL_EXPORT_CLASSES)
#define KESTREL_API __declspec(dllexport)
#else
#define KESTREL_API
#endif

// The IBIS-AMI entry points: plain C names, the platform's default calling convention.
#if defined(_WIN32)
#define KESTREL_AMI_EXPORT extern "C" __declspec(dllexport)
#else
#define KESTREL_AMI_EXPORT extern "C" __attribute__((visibility("default")))
#endif
