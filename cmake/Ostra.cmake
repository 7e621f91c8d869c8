# ostra_add_gtest(<name> SOURCES ... LIBS ... [NO_QT_MAIN] [SHARDS <n>])
# One GoogleTest executable, registered with CTest as one test: its cases run in one process, which
# pays the sanitizers' and Qt's start-up once. SHARDS splits the cases into n tests (GoogleTest's
# sharding) that ctest -j runs in parallel, for the executables with many or slow cases.
# ctest --output-on-failure shows a failed run's whole output: it ends with its
# "[  FAILED  ] Suite.Case" lines, and the "[ RUN      ]" line of each case names one that crashes
# or hangs (which is why the output is not --gtest_brief).
function(ostra_add_gtest name)
    cmake_parse_arguments(T "NO_QT_MAIN" "SHARDS" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
    # Where the program, modsim and the libraries are built (tests run from another folder).
    target_compile_definitions(${name} PRIVATE OSTRA_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
    if(T_NO_QT_MAIN)
        target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
    else()
        target_link_libraries(${name} PRIVATE ${T_LIBS} ostra_testmain GTest::gmock GTest::gtest)
    endif()
    # A table one file builds while the program starts must not read another file's tables that
    # may not exist yet: the address sanitizer fails the run that does.
    set(environment "QT_QPA_PLATFORM=offscreen"
        "ASAN_OPTIONS=check_initialization_order=1:strict_init_order=1")
    if(NOT T_SHARDS OR T_SHARDS EQUAL 1)
        add_test(NAME ${name} COMMAND ${name})
        set_tests_properties(${name} PROPERTIES TIMEOUT 900 ENVIRONMENT "${environment}")
        return()
    endif()
    math(EXPR last "${T_SHARDS} - 1")
    foreach(shard RANGE ${last})
        add_test(NAME ${name}.shard${shard} COMMAND ${name})
        set_tests_properties(${name}.shard${shard} PROPERTIES TIMEOUT 900 ENVIRONMENT
            "${environment};GTEST_TOTAL_SHARDS=${T_SHARDS};GTEST_SHARD_INDEX=${shard}")
    endforeach()
endfunction()
