# The hash verifier's import of a 100 MiB file against sha256sum on the same file in the same run, with
# its peak memory over the file's size.
add_executable(verification_bench ${CMAKE_CURRENT_LIST_DIR}/verification_bench.cpp)
target_include_directories(verification_bench PRIVATE ${PROJECT_SOURCE_DIR}/engine/src
    ${PROJECT_SOURCE_DIR}/tests/runner/plugins)
target_link_libraries(verification_bench PRIVATE app_verification app_framework_platform engine
    benchmark::benchmark OpenSSL::Crypto)
target_compile_definitions(verification_bench PRIVATE QV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
