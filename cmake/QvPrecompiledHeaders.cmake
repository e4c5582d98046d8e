# Precompiled headers: most of a batch's compile time is the toolkit, coroutine, JSON and test headers it
# parses before reaching its own code. A few owner targets compile those headers once per kind of target
# (product or test, and how much of the toolkit it reaches); every other target reuses its kind's
# precompiled header. One header per target would cost a build folder of gigabytes, so reuse it is.
#
# qv_add_precompiled_header_owner(NAME name KIND kind LIBS ... HEADERS ...) declares one owner, in the
# directory whose compile options its users share. qv_reuse_precompiled_headers() gives every target of the
# project the owner of its kind, once every target exists.

# Headers every kind gets: the standard library's most used ones and the JSON library.
set(QV_PCH_STANDARD_HEADERS
    <algorithm> <array> <chrono> <cstdint> <functional> <map> <memory> <optional> <set> <stdexcept>
    <string> <string_view> <unordered_map> <utility> <variant> <vector> <nlohmann/json.hpp>)
set(QV_PCH_CORE_HEADERS
    <QByteArray> <QCborArray> <QCborMap> <QCborValue> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash>
    <QJsonObject> <QList> <QObject> <QPointer> <QRegularExpression> <QSet> <QString> <QStringList>
    <QTimer> <QUrl> <QCoroTask>)
set(QV_PCH_WIDGETS_HEADERS
    <QColor> <QImage> <QPainter> <QPainterPath> <QDialog> <QFrame> <QHBoxLayout> <QLabel> <QLineEdit>
    <QPushButton> <QScrollArea> <QStackedWidget> <QToolButton> <QVBoxLayout> <QWidget>)
set(QV_PCH_TEST_HEADERS <gtest/gtest.h> <gmock/gmock.h>)

function(qv_add_precompiled_header_owner)
    cmake_parse_arguments(P "" "NAME;KIND" "LIBS;HEADERS" ${ARGN})
    add_library(${P_NAME} STATIC ${PROJECT_SOURCE_DIR}/cmake/precompiled_header_owner.cpp)
    target_link_libraries(${P_NAME} PRIVATE ${P_LIBS})
    target_precompile_headers(${P_NAME} PRIVATE ${P_HEADERS})
    set_property(GLOBAL PROPERTY QV_PCH_OWNER_${P_KIND} ${P_NAME})
    set_property(GLOBAL APPEND PROPERTY QV_PCH_OWNERS ${P_NAME})
endfunction()

# The owners of the product's kinds, declared where the product's compile options stand.
function(qv_add_product_precompiled_header_owners)
    qv_add_precompiled_header_owner(NAME qv_pch_product_plain KIND product_plain
        LIBS nlohmann_json::nlohmann_json
        HEADERS ${QV_PCH_STANDARD_HEADERS})
    qv_add_precompiled_header_owner(NAME qv_pch_product_core KIND product_core
        LIBS Qt6::Core QCoro6::Core nlohmann_json::nlohmann_json
        HEADERS ${QV_PCH_STANDARD_HEADERS} ${QV_PCH_CORE_HEADERS})
    qv_add_precompiled_header_owner(NAME qv_pch_product_widgets KIND product_widgets
        LIBS Qt6::Widgets QCoro6::Core nlohmann_json::nlohmann_json
        HEADERS ${QV_PCH_STANDARD_HEADERS} ${QV_PCH_CORE_HEADERS} ${QV_PCH_WIDGETS_HEADERS})
endfunction()

# The owners of the tests' kinds, declared in tests/ under the tests' compile options.
function(qv_add_test_precompiled_header_owners)
    qv_add_precompiled_header_owner(NAME qv_pch_test_plain KIND test_plain
        LIBS nlohmann_json::nlohmann_json GTest::gtest GTest::gmock
        HEADERS ${QV_PCH_STANDARD_HEADERS} ${QV_PCH_TEST_HEADERS})
    qv_add_precompiled_header_owner(NAME qv_pch_test_widgets KIND test_widgets
        LIBS Qt6::Widgets QCoro6::Core nlohmann_json::nlohmann_json GTest::gtest GTest::gmock
        HEADERS ${QV_PCH_STANDARD_HEADERS} ${QV_PCH_CORE_HEADERS} ${QV_PCH_WIDGETS_HEADERS}
            ${QV_PCH_TEST_HEADERS})
endfunction()

# What a target's compile sees of the toolkit and of GoogleTest through what it links: its own links, then
# the usage requirements of those, transitively (a dependency's private or link-only links add no flags).
# Answers "widgets", "core" or "plain", with ";gtest" when GoogleTest's headers are in reach.
function(qv_compile_reach target out)
    get_target_property(type ${target} TYPE)
    set(links)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(links ${target} LINK_LIBRARIES)
    endif()
    qv_links_reach("${links}" reach)
    set(${out} ${reach} PARENT_SCOPE)
endfunction()

function(qv_links_reach links out)
    set(toolkit plain)
    set(gtest OFF)
    foreach(link IN LISTS links)
        if(link MATCHES "^\\$<" OR link STREQUAL "links-NOTFOUND")
            continue()
        endif()
        if(link STREQUAL "Qt6::Widgets")
            set(linked widgets)
        elseif(link MATCHES "^Qt6::")
            set(linked core)
        elseif(link MATCHES "^GTest::")
            set(linked plain gtest)
        elseif(TARGET ${link})
            qv_interface_reach(${link} linked)
        else()
            continue()
        endif()
        list(GET linked 0 linked_toolkit)
        if(linked_toolkit STREQUAL "widgets" OR (linked_toolkit STREQUAL "core" AND toolkit STREQUAL "plain"))
            set(toolkit ${linked_toolkit})
        endif()
        if("gtest" IN_LIST linked)
            set(gtest ON)
        endif()
    endforeach()
    set(reach ${toolkit})
    if(gtest)
        list(APPEND reach gtest)
    endif()
    set(${out} ${reach} PARENT_SCOPE)
endfunction()

function(qv_interface_reach target out)
    get_property(known GLOBAL PROPERTY QV_REACH_${target} SET)
    if(NOT known)
        # Marked first: a cycle of interface libraries ends here instead of recursing for ever.
        set_property(GLOBAL PROPERTY QV_REACH_${target} plain)
        get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
        qv_links_reach("${links}" reach)
        set_property(GLOBAL PROPERTY QV_REACH_${target} ${reach})
    endif()
    get_property(reach GLOBAL PROPERTY QV_REACH_${target})
    set(${out} ${reach} PARENT_SCOPE)
endfunction()

function(qv_collect_targets directory out)
    get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
        qv_collect_targets(${subdirectory} nested)
        list(APPEND targets ${nested})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(qv_reuse_precompiled_headers)
    get_property(owners GLOBAL PROPERTY QV_PCH_OWNERS)
    qv_collect_targets(${PROJECT_SOURCE_DIR} targets)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$"
           OR target IN_LIST owners)
            continue()
        endif()
        get_target_property(directory ${target} SOURCE_DIR)
        set(side product)
        if(directory MATCHES "^${PROJECT_SOURCE_DIR}/tests(/|$)")
            set(side test)
        endif()
        qv_compile_reach(${target} reach)
        list(GET reach 0 toolkit)
        # An executable is position-independent in another way than the owners' libraries; the toolkit's
        # own flags make the difference vanish, so only executables without it go without.
        if(type STREQUAL "EXECUTABLE" AND toolkit STREQUAL "plain")
            continue()
        endif()
        if(side STREQUAL "test")
            # The tests' header needs GoogleTest's definitions, and the toolkit's whole or none of it: the
            # few support libraries with less stay as they are.
            if(NOT "gtest" IN_LIST reach OR toolkit STREQUAL "core")
                continue()
            endif()
        endif()
        get_property(owner GLOBAL PROPERTY QV_PCH_OWNER_${side}_${toolkit})
        if(NOT owner)
            continue()
        endif()
        target_precompile_headers(${target} REUSE_FROM ${owner})
    endforeach()
endfunction()
