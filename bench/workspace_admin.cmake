# Dissolving 2,000 proofs, 200 folders and 500 audit entries against the same pages of deletes sent
# directly through the plugin (goal: at most 1.3 times, no batch above 100), and the document requests of
# a revocation with 10 and with 1,000 shared proofs (goal: the same count); through the real plugins
# against the stand-in in-process.
if(TARGET workspace_test_support)
    add_executable(workspace_admin_bench ${CMAKE_CURRENT_LIST_DIR}/workspace_admin_bench.cpp)
    target_include_directories(workspace_admin_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
    target_link_libraries(workspace_admin_bench PRIVATE workspace_test_support app_auth app_identity_providers
        benchmark::benchmark)
    target_compile_definitions(workspace_admin_bench PRIVATE QV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()
