# The member key and the identity check that restore and confirm run on the interface thread, against
# libargon2 alone for the same parameters; the goal is a ratio of at most 1.2.
pkg_check_modules(ARGON2_IDENTITY_BENCH REQUIRED IMPORTED_TARGET libargon2)
add_executable(identity_bench ${CMAKE_CURRENT_LIST_DIR}/identity_bench.cpp)
target_link_libraries(identity_bench PRIVATE app_identity benchmark::benchmark PkgConfig::ARGON2_IDENTITY_BENCH)
