add_executable(framework_bench ${CMAKE_CURRENT_LIST_DIR}/framework_bench.cpp)
target_link_libraries(framework_bench PRIVATE app_framework benchmark::benchmark)
