# Compiler settings shared by every target of the project.
#
# Results must be bit-identical on every build: no contraction of a*b+c into
# a fused multiply-add, no fast-math, and SSE2 arithmetic (never x87) on 32-bit x86.

include_guard(GLOBAL)

if(CMAKE_SIZEOF_VOID_P EQUAL 4 AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(i.86|x86)$")
    set(KESTREL_X86_32 ON)
else()
    set(KESTREL_X86_32 OFF)
endif()

function(kestrel_target_flags target)
    target_compile_features(${target} PRIVATE cxx_std_17)
    target_compile_options(${target} PRIVATE -ffp-contract=off -fno-fast-math -Wall -Wextra)
    if(KESTREL_X86_32)
        target_compile_options(${target} PRIVATE -msse2 -mfpmath=sse)
    endif()
endfunction()

# Sanitizer build: -DKESTREL_SANITIZE=ON instruments every target of the tree.
option(KESTREL_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(KESTREL_SANITIZE)
    add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()
