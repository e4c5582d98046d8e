# The universal verifier on a 64 MiB full-archive record served by the in-process stand-in, against the
# floor of its own work (the transfer, one base64 decoding, one SHA-256 and one signature check), with the
# longest stall of the interface thread while it runs.
if(TARGET app_verification AND TARGET backend)
    add_executable(audit_bench ${CMAKE_CURRENT_LIST_DIR}/audit_bench.cpp)
    target_include_directories(audit_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/backend
        ${PROJECT_SOURCE_DIR}/tests/runner/plugins ${PROJECT_SOURCE_DIR}/app/identity/pqc)
    target_link_libraries(audit_bench PRIVATE app_verification app_notarisation_digest pqc_engine backend
        benchmark::benchmark OpenSSL::Crypto)
    target_compile_definitions(audit_bench PRIVATE QV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()
