# Fails when a source file under one of DIRS (a ;-list) includes a header by a path that climbs out
# of its folder ("..") or starts from the root: such an include reaches past the include folders of
# its layer, so the layer probes could not see it.
#   cmake -DDIRS=<dir;dir...> -P IncludesStayInTheirPaths.cmake
set(offending "")
foreach(dir ${DIRS})
    file(GLOB_RECURSE sources ${dir}/*.cpp ${dir}/*.h)
    foreach(source ${sources})
        file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
        foreach(line ${includes})
            if(line MATCHES "include[ \t]*[\"<](/|[^\">]*\\.\\.)")
                string(APPEND offending "\n  ${source}: ${line}")
            endif()
        endforeach()
    endforeach()
endforeach()
if(offending)
    message(FATAL_ERROR "an include climbs out of its layer's include folders:${offending}")
endif()
