# The administrator's customer accounts: the search, filter and order of 100,000 accounts against a plain
# filter and stable sort, and a keystroke over 2,000 cards against building the section with what it leaves.
add_executable(admin_accounts_bench ${CMAKE_CURRENT_LIST_DIR}/admin_accounts_bench.cpp)
target_link_libraries(admin_accounts_bench PRIVATE app_dashboards_admin benchmark::benchmark Qt6::Widgets)
target_compile_definitions(admin_accounts_bench PRIVATE QV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
