# The file-management notifier restoring 500 backed-up proofs onto an empty machine through the document-store
# plugin and the local backend in-process, with its cost per restore; and the local list written once for
# those 500 against once per record.
if(TARGET runner_firebase AND TARGET backend)
    add_executable(vault_bench ${CMAKE_CURRENT_LIST_DIR}/vault_bench.cpp)
    target_include_directories(vault_bench PRIVATE ${PROJECT_SOURCE_DIR}/engine/src
        ${PROJECT_SOURCE_DIR}/tests/backend ${PROJECT_SOURCE_DIR}/tests/runner/plugins
        ${PROJECT_SOURCE_DIR}/tests/support)
    target_link_libraries(vault_bench PRIVATE app_vault app_auth app_shell_backend app_shell_store runner_firebase
        backend engine benchmark::benchmark)
    target_compile_definitions(vault_bench PRIVATE QV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()
