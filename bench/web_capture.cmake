# Finalisation of a capture of 20 screenshots (64 MiB in all) without pauses and with nobody signed in (so
# no upload), against the floor of its own work (CRC-32, Argon2id, AES-256-GCM and SHA-256 over the same
# bytes, and the sealed archive written and flushed to the disk), with its peak memory over the screenshots'
# size; and the capture list of 100 records of three
# pages with 100 KB sources, loaded and saved, against the box's own I/O plus one JSON parse or dump.
if(TARGET runner_firebase AND TARGET backend)
    pkg_check_modules(ARGON2_WEB_CAPTURE_BENCH REQUIRED IMPORTED_TARGET libargon2)
    find_package(ZLIB REQUIRED)
    add_executable(web_capture_bench ${CMAKE_CURRENT_LIST_DIR}/web_capture_bench.cpp)
    target_include_directories(web_capture_bench PRIVATE ${PROJECT_SOURCE_DIR}/engine/src
        ${PROJECT_SOURCE_DIR}/tests/backend ${PROJECT_SOURCE_DIR}/tests/runner/plugins)
    target_link_libraries(web_capture_bench PRIVATE app_web_capture_services runner_firebase backend engine
        app_shell_store benchmark::benchmark PkgConfig::ARGON2_WEB_CAPTURE_BENCH OpenSSL::Crypto ZLIB::ZLIB)
    target_compile_definitions(web_capture_bench PRIVATE QV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()
