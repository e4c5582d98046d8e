# The workspace list's decryption of 50 workspaces against one member-key derivation and their 50
# membership reads, with the interface thread's longest stall, and a selection 20 key versions behind
# over 500 proofs, 100 folders and 500 audit entries against the same reads and decryptions done directly;
# both through the real plugins against the stand-in in-process. The goal for both ratios is at most 1.5.
if(TARGET workspace_test_support)
    add_executable(workspace_list_bench ${CMAKE_CURRENT_LIST_DIR}/workspace_list_bench.cpp)
    target_include_directories(workspace_list_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
    target_link_libraries(workspace_list_bench PRIVATE workspace_test_support app_auth app_identity_providers
        benchmark::benchmark)
    target_compile_definitions(workspace_list_bench PRIVATE QV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()
