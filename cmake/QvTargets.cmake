# qv_add_test(NAME name SOURCES ... LIBS ... [NO_QT] [SERIAL] [LABELS gui;keyring] [DEFINES NAME="value" ...])
# One GoogleTest executable; every case is registered with CTest when ctest runs (so discovery happens
# under the test display, not at build time). Paths a test needs come in as compile definitions:
# QV_SOURCE_DIR, QV_BUILD_DIR, QV_SHARED_DIR and whatever DEFINES adds (generator expressions work).
# Tests without the gui label run on the offscreen platform. NO_QT links plain gtest_main for libraries
# that have nothing to do with Qt. SERIAL runs the cases alone: a test that needs the display's one
# active window loses it to the windows of gui tests running beside it.
function(qv_add_test)
    cmake_parse_arguments(T "NO_QT;SERIAL" "NAME" "SOURCES;LIBS;LABELS;DEFINES" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
    if(T_NO_QT)
        target_link_libraries(${T_NAME} PRIVATE GTest::gtest_main)
    else()
        # Compiled into each test, since it reads the test's own QV_TEST_NEEDS_DISPLAY.
        target_sources(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/test_main.cpp)
        target_link_libraries(${T_NAME} PRIVATE Qt6::Widgets)
    endif()
    if("gui" IN_LIST T_LABELS)
        set(needs_display 1)
    else()
        set(needs_display 0)
    endif()
    target_compile_definitions(${T_NAME} PRIVATE
        QV_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        QV_BUILD_DIR="${CMAKE_BINARY_DIR}"
        QV_SHARED_DIR="${QV_SHARED_DIR}"
        QV_TEST_NEEDS_DISPLAY=${needs_display}
        ${T_DEFINES})
    if(NOT T_LABELS)
        set(T_LABELS unit)
    endif()
    if("unit" IN_LIST T_LABELS)
        add_dependencies(unit_tests ${T_NAME})
        file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
        foreach(sanitized IN LISTS QV_SANITIZED_TEST_FOLDERS)
            if(folder STREQUAL sanitized OR folder MATCHES "^${sanitized}/")
                # One label, which `ctest -L unit` still matches: the discovered tests' properties read a
                # second label as a property of its own.
                list(TRANSFORM T_LABELS REPLACE "^unit$" "unit_sanitized")
                add_dependencies(sanitized_tests ${T_NAME})
                break()
            endif()
        endforeach()
    endif()
    if(T_SERIAL)
        set(run_serial TRUE)
    else()
        set(run_serial FALSE)
    endif()
    gtest_discover_tests(${T_NAME}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS "${T_LABELS}" TIMEOUT 300 RUN_SERIAL ${run_serial})
endfunction()
