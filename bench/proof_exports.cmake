# The two exports of a proof: the signed capsule (key pair, build, signature, encoding; goal under 50 ms
# without dialogs) and the proof package of a 256 MiB archive against the floor of the writer's own deflate
# and CRC over the same bytes in the same run (goal: within 1.5x, peak memory at most 2.5x the archive).
find_package(ZLIB REQUIRED)
add_executable(proof_exports_bench ${CMAKE_CURRENT_LIST_DIR}/proof_exports_bench.cpp)
target_link_libraries(proof_exports_bench PRIVATE app_proofs app_proofs_capsule app_identity_pqc
    benchmark::benchmark OpenSSL::Crypto ZLIB::ZLIB)
