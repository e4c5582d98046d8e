# The notarisation console's list: one appended line, laid out and painted, with none or ten thousand
# lines before it.
add_executable(console_bench ${CMAKE_CURRENT_LIST_DIR}/console_bench.cpp)
target_link_libraries(console_bench PRIVATE app_notarisation_widgets benchmark::benchmark Qt6::Widgets)
