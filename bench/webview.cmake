# The embedded browser through the real webview plugin: the first view's start (to its creation and to its
# first page), then a 1280x720 page capture (screenshot, source, address, DNS answer and screenshot file),
# median of 20, against a loopback page.
if(TARGET runner_test_module AND TARGET app_web_capture_probes)
    pkg_check_modules(WEBVIEW_BENCH_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
    add_executable(webview_bench ${CMAKE_CURRENT_LIST_DIR}/webview_bench.cpp)
    target_include_directories(webview_bench PRIVATE ${PROJECT_SOURCE_DIR}/engine/src)
    target_link_libraries(webview_bench PRIVATE runner_plugins app_framework_platform_views app_web_capture_probes
        engine PkgConfig::WEBVIEW_BENCH_HTTPLIB)
    target_compile_definitions(webview_bench PRIVATE QV_TEST_MODULE="$<TARGET_FILE:runner_test_module>")
    add_dependencies(webview_bench quorvantis_webview runner_test_module)
    # The plugin opens its view library from lib/ beside the executable, as in the bundle.
    add_custom_command(TARGET webview_bench POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:webview_bench>/lib
        COMMAND ${CMAKE_COMMAND} -E create_symlink $<TARGET_FILE:quorvantis_webview>
            $<TARGET_FILE_DIR:webview_bench>/lib/$<TARGET_FILE_NAME:quorvantis_webview>)
endif()
