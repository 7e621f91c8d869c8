# Fails when an object of the layer (LOWER, a ;-list of object files) uses a symbol that only a
# layer above or beside it (UPPER) defines: a file built on another layer's class, even by a
# declaration of its own, links to what it must not see.
#   cmake -DNM=<nm> -DLOWER=<objects> -DUPPER=<objects> -P LayerSeesNothingAbove.cmake
function(symbols out)
    execute_process(COMMAND ${NM} ${ARGN} OUTPUT_VARIABLE text RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "${NM} ${ARGN} failed")
    endif()
    string(REGEX REPLACE "[ \t]*\n" ";" list "${text}")
    list(REMOVE_DUPLICATES list)
    list(REMOVE_ITEM list "")
    set(${out} ${list} PARENT_SCOPE)
endfunction()

symbols(used --undefined-only --format=just-symbols ${LOWER})
symbols(above --defined-only --format=just-symbols ${UPPER})
# What the layer defines itself (an inline function, a template) is its own.
symbols(own --defined-only --format=just-symbols ${LOWER})
list(REMOVE_ITEM used ${own})
set(elsewhere ${used})
list(REMOVE_ITEM elsewhere ${above})
list(REMOVE_ITEM used ${elsewhere})
if(used)
    list(JOIN used "\n  " reached)
    message(FATAL_ERROR "the layer uses what only a layer above or beside it defines:\n  ${reached}")
endif()
