# The notarisation explorer with 10,000 stored proofs and 200 folders: the store's read alone, the screen
# set up and drawn on each layout, and one search keystroke on each layout.
add_executable(hub_bench ${CMAKE_CURRENT_LIST_DIR}/hub_bench.cpp)
target_link_libraries(hub_bench PRIVATE app_notarisation_hub app_notarisation app_auth app_shell_sidebar
    benchmark::benchmark Qt6::Widgets)
target_include_directories(hub_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/support ${PROJECT_SOURCE_DIR}/tests/app/auth)
target_compile_definitions(hub_bench PRIVATE QV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
