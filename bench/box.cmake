add_executable(box_bench ${CMAKE_CURRENT_LIST_DIR}/box_bench.cpp)
target_link_libraries(box_bench PRIVATE app_shell_store benchmark::benchmark)
