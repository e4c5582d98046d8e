# The home with the billing information of 10 and of 10,000 deposits: built, drawn and carried across
# 1024 px both ways.
add_executable(home_bench ${CMAKE_CURRENT_LIST_DIR}/home_bench.cpp)
target_link_libraries(home_bench PRIVATE app_dashboards app_shell_root benchmark::benchmark Qt6::Widgets)
target_compile_definitions(home_bench PRIVATE QV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
