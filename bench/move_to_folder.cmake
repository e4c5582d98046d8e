# The proof's folder chooser with 5,000 folders: its set-up and one search keystroke, rows recomputed and
# the list drawn.
add_executable(move_to_folder_bench ${CMAKE_CURRENT_LIST_DIR}/move_to_folder_bench.cpp)
target_link_libraries(move_to_folder_bench PRIVATE app_proofs_folders benchmark::benchmark Qt6::Widgets)
target_compile_definitions(move_to_folder_bench PRIVATE QV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
