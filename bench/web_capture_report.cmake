# The PDF report of a capture of ten 1280x720 screenshots in French, against the floor of its own image
# work in the same run (reading and decoding the ten PNG files and drawing them into a QPdfWriter document
# at the report's size); goal: within 1.5 times that floor.
add_executable(web_capture_report_bench ${CMAKE_CURRENT_LIST_DIR}/web_capture_report_bench.cpp)
target_link_libraries(web_capture_report_bench PRIVATE app_web_capture_report benchmark::benchmark Qt6::Gui)
target_compile_definitions(web_capture_report_bench PRIVATE QV_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(web_capture_report_bench bundle_assets)
