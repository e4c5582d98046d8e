# qv_add_test(NAME name SOURCES ... LIBS ... [NO_QT] [SERIAL] [OWN_EXECUTABLE] [LABELS gui;keyring]
#             [DEFINES NAME="value" ...])
# One test unit: an interface library `name` that carries what its sources need (libraries, DEFINES, and
# whatever target_include_directories(name INTERFACE ...) and add_dependencies(name ...) add to it). The
# units of one folder that share their labels, SERIAL and NO_QT are compiled into one GoogleTest
# executable when the folder's CMakeLists.txt ends, their files in one batch (a link per folder instead of
# per file, and the toolkit, test and JSON headers parsed once per executable instead of once per file), and
# every case is registered with CTest on its own when ctest runs (so discovery happens under the test
# display, not at build time). A test file keeps its helpers in `namespace { namespace QV_UNIT_ID {`, a
# namespace of its own within its batch. Paths a test needs come in as compile definitions: QV_SOURCE_DIR,
# QV_BUILD_DIR, QV_SHARED_DIR and whatever DEFINES adds (generator expressions work; the names of one
# folder's units must not clash). Tests without the gui label run on the offscreen platform. NO_QT links
# plain gtest_main for libraries that have nothing to do with Qt. SERIAL runs the cases alone: a test that
# needs the display's one active window loses it to the windows of gui tests running beside it.
# OWN_EXECUTABLE links the unit alone, for a unit that changes the whole program (it replaces the global
# allocation functions, say).
function(qv_add_test)
    cmake_parse_arguments(T "NO_QT;SERIAL;OWN_EXECUTABLE" "NAME" "SOURCES;LIBS;LABELS;DEFINES" ${ARGN})
    add_library(${T_NAME} INTERFACE)
    target_link_libraries(${T_NAME} INTERFACE ${T_LIBS} GTest::gtest GTest::gmock)
    if(NOT T_NO_QT)
        target_link_libraries(${T_NAME} INTERFACE Qt6::Widgets)
    endif()
    target_compile_definitions(${T_NAME} INTERFACE ${T_DEFINES})
    set(moc OFF)
    foreach(source IN LISTS T_SOURCES)
        file(STRINGS ${source} declares_qobject REGEX "Q_OBJECT|Q_GADGET|#include \".*\\.moc\"")
        if(declares_qobject)
            set(moc ON)
        endif()
    endforeach()
    list(TRANSFORM T_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ REGEX "^[^/]")

    if(NOT T_LABELS)
        set(T_LABELS unit)
    endif()
    if("unit" IN_LIST T_LABELS)
        file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
        foreach(sanitized IN LISTS QV_SANITIZED_TEST_FOLDERS)
            if(folder STREQUAL sanitized OR folder MATCHES "^${sanitized}/")
                # One label, which `ctest -L unit` still matches: the discovered tests' properties read a
                # second label as a property of its own.
                list(TRANSFORM T_LABELS REPLACE "^unit$" "unit_sanitized")
                break()
            endif()
        endforeach()
    endif()

    # The folder's executable for this kind of unit, named after the folder and what sets it apart.
    file(RELATIVE_PATH group ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    string(REPLACE "/" "_" group "${group}")
    list(SORT T_LABELS)
    foreach(label IN LISTS T_LABELS)
        if(NOT label MATCHES "^unit")
            string(APPEND group "_${label}")
        endif()
    endforeach()
    if(T_SERIAL)
        string(APPEND group "_serial")
    endif()
    if(T_NO_QT)
        string(APPEND group "_noqt")
    endif()
    if(T_OWN_EXECUTABLE)
        set(group ${T_NAME}_executable)
    endif()

    get_property(groups DIRECTORY PROPERTY QV_TEST_GROUPS)
    if(NOT groups)
        cmake_language(DEFER CALL qv_link_test_groups)
    endif()
    if(NOT group IN_LIST groups)
        set_property(DIRECTORY APPEND PROPERTY QV_TEST_GROUPS ${group})
        set_property(DIRECTORY PROPERTY QV_TEST_GROUP_${group}_LABELS "${T_LABELS}")
        set_property(DIRECTORY PROPERTY QV_TEST_GROUP_${group}_SERIAL ${T_SERIAL})
        set_property(DIRECTORY PROPERTY QV_TEST_GROUP_${group}_NO_QT ${T_NO_QT})
        set_property(DIRECTORY PROPERTY QV_TEST_GROUP_${group}_MOC OFF)
    endif()
    set_property(DIRECTORY APPEND PROPERTY QV_TEST_GROUP_${group}_UNITS ${T_NAME})
    set_property(DIRECTORY APPEND PROPERTY QV_TEST_GROUP_${group}_SOURCES ${T_SOURCES})
    if(moc)
        set_property(DIRECTORY PROPERTY QV_TEST_GROUP_${group}_MOC ON)
    endif()
endfunction()

# The unit opens the web view library from lib/ beside its executable, as the bundle does.
function(qv_test_needs_view_library unit)
    set_property(TARGET ${unit} PROPERTY QV_NEEDS_VIEW_LIBRARY ON)
    add_dependencies(${unit} quorvantis_webview)
endfunction()

# Called once when a folder's CMakeLists.txt ends: one executable per group of its units.
function(qv_link_test_groups)
    get_property(groups DIRECTORY PROPERTY QV_TEST_GROUPS)
    foreach(group IN LISTS groups)
        get_property(units DIRECTORY PROPERTY QV_TEST_GROUP_${group}_UNITS)
        get_property(labels DIRECTORY PROPERTY QV_TEST_GROUP_${group}_LABELS)
        get_property(serial DIRECTORY PROPERTY QV_TEST_GROUP_${group}_SERIAL)
        get_property(no_qt DIRECTORY PROPERTY QV_TEST_GROUP_${group}_NO_QT)
        get_property(sources DIRECTORY PROPERTY QV_TEST_GROUP_${group}_SOURCES)
        get_property(moc DIRECTORY PROPERTY QV_TEST_GROUP_${group}_MOC)
        qv_link_test_group(${group} "${units}" "${sources}" "${labels}" ${serial} ${no_qt} ${moc})
    endforeach()
endfunction()

function(qv_link_test_group name units sources labels serial no_qt moc)
    add_executable(${name} ${sources})
    set_target_properties(${name} PROPERTIES
        UNITY_BUILD ON
        UNITY_BUILD_BATCH_SIZE ${QV_TEST_BATCH_SIZE}
        UNITY_BUILD_UNIQUE_ID QV_UNIT_ID
        AUTOMOC ${moc})
    target_link_libraries(${name} PRIVATE ${units})
    target_compile_definitions(${name} PRIVATE
        QV_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        QV_BUILD_DIR="${CMAKE_BINARY_DIR}"
        QV_SHARED_DIR="${QV_SHARED_DIR}")
    if(no_qt)
        target_link_libraries(${name} PRIVATE GTest::gtest_main)
    elseif("gui" IN_LIST labels)
        target_link_libraries(${name} PRIVATE qv_test_main_display)
    else()
        target_link_libraries(${name} PRIVATE qv_test_main_offscreen)
    endif()
    foreach(unit IN LISTS units)
        get_property(needs_views TARGET ${unit} PROPERTY QV_NEEDS_VIEW_LIBRARY)
        if(needs_views)
            add_custom_command(TARGET ${name} POST_BUILD
                COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:${name}>/lib
                COMMAND ${CMAKE_COMMAND} -E create_symlink $<TARGET_FILE:quorvantis_webview>
                    $<TARGET_FILE_DIR:${name}>/lib/$<TARGET_FILE_NAME:quorvantis_webview>)
            break()
        endif()
    endforeach()
    if("unit" IN_LIST labels)
        add_dependencies(unit_tests ${name})
    elseif("unit_sanitized" IN_LIST labels)
        add_dependencies(unit_tests ${name})
        add_dependencies(sanitized_tests ${name})
    endif()
    if(serial)
        set(run_serial TRUE)
    else()
        set(run_serial FALSE)
    endif()
    set(lock)
    if("keyring" IN_LIST labels)
        # Cases of the keyring label write to the test session's one keyring: two at once lose items.
        set(lock RESOURCE_LOCK session_keyring)
    elseif("pam" IN_LIST labels)
        # pam_wrapper gives each process a folder /tmp/pam.<letter>, picked without a lock: two cases starting
        # at once can pick the same one, and the second then has no PAM configuration.
        set(lock RESOURCE_LOCK pam_wrapper_folder)
    endif()
    # A discovered case keeps one label (a second one would be read as a property): the pam label, by which
    # scripts/test gives those cases pam_wrapper, wins over the others.
    set(case_labels "${labels}")
    if("pam" IN_LIST labels)
        set(case_labels pam)
    endif()
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS "${case_labels}" TIMEOUT 300 RUN_SERIAL ${run_serial} ${lock})
endfunction()
