# Encrypting and decrypting archives of 1 MiB and 64 MiB (512 MiB with --large), against the floor of
# Argon2id + one AES-256-GCM pass + one SHA-256 pass; reports time and peak memory over the plain size.
pkg_check_modules(ARGON2_BENCH REQUIRED IMPORTED_TARGET libargon2)
find_package(libzip REQUIRED)
add_executable(archive_bench ${CMAKE_CURRENT_LIST_DIR}/archive_bench.cpp)
target_link_libraries(archive_bench PRIVATE app_identity benchmark::benchmark PkgConfig::ARGON2_BENCH
    OpenSSL::Crypto libzip::zip)
