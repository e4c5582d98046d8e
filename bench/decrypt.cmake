# Decrypt and browse of a 100 MiB archive from the cache file and from the stand-in's vault, against the
# floor of Argon2id at the header's parameters, AES-256-GCM, inflating the same ZIP (and for the vault one
# loopback GET of a body the reply's size, its base64 decoded and hashed) in the same run, with the peak
# memory over the archive's size; and a workspace member opening another member's 100 MiB shared archive
# from the author's vault copy against the same floor.
pkg_check_modules(ARGON2_DECRYPT_BENCH REQUIRED IMPORTED_TARGET libargon2)
find_package(libzip REQUIRED)
add_executable(decrypt_bench ${CMAKE_CURRENT_LIST_DIR}/decrypt_bench.cpp)
target_include_directories(decrypt_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/app/proofs
    ${PROJECT_SOURCE_DIR}/tests/app/notarisation ${PROJECT_SOURCE_DIR}/tests/app/workspaces
    ${PROJECT_SOURCE_DIR}/tests/support)
target_link_libraries(decrypt_bench PRIVATE app_proofs_decrypt app_notarisation app_identity app_identity_pqc
    auth_test_support workspace_test_support app_auth app_identity_providers app_workspaces_screens
    runner_plugins benchmark::benchmark PkgConfig::ARGON2_DECRYPT_BENCH OpenSSL::Crypto
    libzip::zip GTest::gtest Qt6::Widgets)
target_compile_definitions(decrypt_bench PRIVATE QV_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    QV_BUILD_DIR="${CMAKE_BINARY_DIR}")
