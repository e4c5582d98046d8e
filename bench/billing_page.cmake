# The billing page's two layouts with long histories: opened and drawn, then across 1024 px and back.
add_executable(billing_page_bench ${CMAKE_CURRENT_LIST_DIR}/billing_page_bench.cpp)
target_link_libraries(billing_page_bench PRIVATE app_billing_screens app_shell_root benchmark::benchmark Qt6::Widgets)
target_compile_definitions(billing_page_bench PRIVATE QV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
