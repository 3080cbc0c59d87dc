# Runs the simulator stand-in once and checks what it did.
#   cmake -DEMULATOR=<runner or empty> -DPROGRAM=<amisim> -DWORKDIR=<dir> -DARGS=<a|b|...>
#         -DEXIT=<status> -DOUTPUT=<regex> [-DCOMPARE=<file|golden|...>] -P RunAmisim.cmake
# Arguments are separated by "|" so that they may hold ";". Each written file is compared byte
# for byte with its golden copy, which every build shares.
string(REPLACE "|" ";" arguments "${ARGS}")
execute_process(COMMAND ${EMULATOR} ${PROGRAM} ${arguments}
                WORKING_DIRECTORY "${WORKDIR}"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
string(REPLACE "\r" "" output "${output}")
string(REPLACE "\r" "" errors "${errors}")
message("${output}${errors}")
if(NOT status STREQUAL EXIT)
    message(FATAL_ERROR "exit status ${status}, expected ${EXIT}")
endif()
if(NOT "${output}${errors}" MATCHES "${OUTPUT}")
    message(FATAL_ERROR "the output does not match: ${OUTPUT}")
endif()
if(COMPARE)
    string(REPLACE "|" ";" pairs "${COMPARE}")
    while(pairs)
        list(POP_FRONT pairs written golden)
        execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORKDIR}/${written}" "${golden}"
                        RESULT_VARIABLE differ)
        if(differ)
            message(FATAL_ERROR "${written} differs from ${golden}")
        endif()
    endwhile()
endif()
