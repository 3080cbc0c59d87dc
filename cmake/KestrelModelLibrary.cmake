# kestrel_add_model_library(<name> SOURCES <files...> EXPORTS <entry points...>
#                           [WINDOWS_RUNTIME_CLASSES])
#
# One model library, as a channel simulator loads it: a shared library named <name> (no "lib"
# prefix: <name>.dll, <name>.so) holding the whole runtime and the model's sources, placed in
# <build>/models/. It shows exactly the listed entry points:
#   - on Linux, hidden visibility and a linker version script that keeps everything else local
#     (inline functions of the standard library would otherwise leak as weak symbols);
#   - on Windows, the entry points carry KESTREL_AMI_EXPORT; with WINDOWS_RUNTIME_CLASSES the
#     DLL also exports the runtime classes and carries the Windows-only runtime blocks.
# Every build also gets the test dll_exports_<name>, which checks the library's exports (and,
# for a DLL, that it imports only system DLLs) with objdump.

include_guard(GLOBAL)

set(KESTREL_MODEL_LIBRARY_DIR "${CMAKE_BINARY_DIR}/models" CACHE INTERNAL "")

function(kestrel_add_model_library name)
    cmake_parse_arguments(ARG "WINDOWS_RUNTIME_CLASSES" "" "SOURCES;EXPORTS" ${ARGN})
    if(NOT ARG_SOURCES OR NOT ARG_EXPORTS)
        message(FATAL_ERROR "kestrel_add_model_library(${name}): SOURCES and EXPORTS are required")
    endif()

    set(classes 0)
    if(WIN32 AND ARG_WINDOWS_RUNTIME_CLASSES)
        kestrel_add_runtime(${name}_runtime EXPORT_CLASSES WINDOWS_BLOCKS HIDDEN)
        set(classes 1)
    else()
        kestrel_add_runtime(${name}_runtime HIDDEN)
    endif()

    add_library(${name} SHARED ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${name}_runtime)
    kestrel_target_flags(${name})
    set_target_properties(${name} PROPERTIES
        PREFIX ""
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON
        LIBRARY_OUTPUT_DIRECTORY "${KESTREL_MODEL_LIBRARY_DIR}"
        RUNTIME_OUTPUT_DIRECTORY "${KESTREL_MODEL_LIBRARY_DIR}")

    if(NOT WIN32)
        set(script "${CMAKE_CURRENT_BINARY_DIR}/${name}.map")
        list(JOIN ARG_EXPORTS "; " globals)
        file(WRITE "${script}" "{\n  global: ${globals};\n  local: *;\n};\n")
        target_link_options(${name} PRIVATE "LINKER:--version-script=${script}")
        set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS "${script}")
    endif()

    if(KESTREL_BUILD_TESTS)
        add_test(NAME dll_exports_${name}
                 COMMAND bash "${PROJECT_SOURCE_DIR}/tools/check-exports.sh"
                         "${CMAKE_OBJDUMP}" "$<TARGET_FILE:${name}>" ${classes} ${ARG_EXPORTS})
        set_tests_properties(dll_exports_${name} PROPERTIES LABELS static)
    endif()
endfunction()
