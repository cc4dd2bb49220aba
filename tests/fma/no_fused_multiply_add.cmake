# Fails when an object of the simulation (OBJECTS) holds a fused multiply-add instruction, scalar
# or vector, or when the probe object (PROBE) holds none.
set(fused "[ \t](fmadd|fmsub|fnmadd|fnmsub|fmla|fmls)[ \t]")

function(fused_instructions object result)
    execute_process(
        COMMAND ${OBJDUMP} -d --no-show-raw-insn ${object}
        OUTPUT_VARIABLE listing
        RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "${OBJDUMP} cannot read ${object}")
    endif()
    string(REGEX MATCHALL "${fused}[^\n]*" found "${listing}")
    set(${result}
        "${found}"
        PARENT_SCOPE)
endfunction()

fused_instructions(${PROBE} found)
if(NOT found)
    message(FATAL_ERROR "no fused multiply-add found in the probe ${PROBE}: the check is blind")
endif()

foreach(object ${OBJECTS})
    fused_instructions(${object} found)
    if(found)
        list(LENGTH found count)
        message(SEND_ERROR "${object}: ${count} fused multiply-adds:\n${found}")
    endif()
endforeach()
list(LENGTH OBJECTS checked)
message(STATUS "${checked} simulation objects, no fused multiply-add")
