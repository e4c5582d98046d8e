# The vault's archives tab over two thousand local proofs: the tab built and drawn, and one keystroke of
# its search.
add_executable(vault_screen_bench ${CMAKE_CURRENT_LIST_DIR}/vault_screen_bench.cpp)
target_link_libraries(vault_screen_bench PRIVATE app_vault benchmark::benchmark Qt6::Widgets)
target_compile_definitions(vault_screen_bench PRIVATE QV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
