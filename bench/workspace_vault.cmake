# The shared vault with 2,000 shared proofs and 300 folders: a snapshot shown against decrypting and
# parsing its metadata alone, a search keystroke and opening a folder redrawn.
add_executable(workspace_vault_bench ${CMAKE_CURRENT_LIST_DIR}/workspace_vault_bench.cpp)
target_link_libraries(workspace_vault_bench PRIVATE app_workspaces_screens app_workspaces app_auth app_shell_sidebar
    benchmark::benchmark Qt6::Widgets Qt6::Test)
target_include_directories(workspace_vault_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/support ${PROJECT_SOURCE_DIR}/tests/app/auth)
target_compile_definitions(workspace_vault_bench PRIVATE QV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
