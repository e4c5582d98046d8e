# The notarisation pipeline on a 100 MiB file against the floor of its own work (deflate, Argon2id, one
# AES-256-GCM and one SHA-256 pass over the same bytes), with its peak memory over the file's size; the
# anchored path against the stand-in in a process of its own (its peak counted apart) and against its
# floor (the draft's plus one loopback POST of a body of the same size); and the local proof store of
# 1,000 and 10,000 records against the box's own I/O plus one JSON parse or dump of the same text.
if(TARGET runner_firebase AND TARGET backend)
    pkg_check_modules(ARGON2_NOTARISATION_BENCH REQUIRED IMPORTED_TARGET libargon2)
    find_package(ZLIB REQUIRED)
    add_executable(notarisation_bench ${CMAKE_CURRENT_LIST_DIR}/notarisation_bench.cpp)
    target_include_directories(notarisation_bench PRIVATE ${PROJECT_SOURCE_DIR}/engine/src
        ${PROJECT_SOURCE_DIR}/tests/backend ${PROJECT_SOURCE_DIR}/tests/runner/plugins)
    target_link_libraries(notarisation_bench PRIVATE app_notarisation runner_firebase backend engine
        app_shell_store benchmark::benchmark PkgConfig::ARGON2_NOTARISATION_BENCH OpenSSL::Crypto ZLIB::ZLIB)
    target_compile_definitions(notarisation_bench PRIVATE QV_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        QV_BACKEND_EXECUTABLE="$<TARGET_FILE:quorvantis-backend>")
    add_dependencies(notarisation_bench quorvantis-backend)
endif()
