# The interface thread's longest stall while 200 MiB of chosen files are packed into a new proof and while
# the same 200 MiB are extracted from the decrypt tab into a folder: a 2 ms timer on its event loop and the
# longest gap between two of its ticks, beside the longest gap of the same loop left idle for as long.
add_executable(interface_stall_bench ${CMAKE_CURRENT_LIST_DIR}/interface_stall_bench.cpp)
target_include_directories(interface_stall_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/app/proofs/detail
    ${PROJECT_SOURCE_DIR}/tests/app/notarisation ${PROJECT_SOURCE_DIR}/tests/app/verification
    ${PROJECT_SOURCE_DIR}/tests/support)
target_link_libraries(interface_stall_bench PRIVATE app_proofs_decrypt app_proofs_folders app_billing
    app_notarisation app_identity app_identity_pqc auth_test_support runner_plugins benchmark::benchmark
    OpenSSL::Crypto GTest::gtest Qt6::Widgets)
target_compile_definitions(interface_stall_bench PRIVATE QV_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    QV_BUILD_DIR="${CMAKE_BINARY_DIR}")
