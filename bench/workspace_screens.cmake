# The workspace administration page with 300 members and 5,000 audit rows: its first frame against the
# sentences of those rows worked out alone, and a new delivery of the audit log shown.
add_executable(workspace_screens_bench ${CMAKE_CURRENT_LIST_DIR}/workspace_screens_bench.cpp)
target_link_libraries(workspace_screens_bench PRIVATE app_workspaces_screens app_workspaces app_auth app_shell_sidebar
    benchmark::benchmark Qt6::Widgets)
target_include_directories(workspace_screens_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/support ${PROJECT_SOURCE_DIR}/tests/app/auth
    ${PROJECT_SOURCE_DIR}/tests/app/workspaces)
target_compile_definitions(workspace_screens_bench PRIVATE QV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
