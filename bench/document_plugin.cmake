# The document-store plugin against the local backend in-process: a query over 10,000 documents that
# answers 50, and a batch of 500 writes, each through the channel, the REST interface and the cache.
if(TARGET runner_firebase AND TARGET backend)
    add_executable(document_plugin_bench ${CMAKE_CURRENT_LIST_DIR}/document_plugin_bench.cpp)
    target_include_directories(document_plugin_bench PRIVATE ${PROJECT_SOURCE_DIR}/engine/src
        ${PROJECT_SOURCE_DIR}/tests/backend ${PROJECT_SOURCE_DIR}/tests/runner/plugins)
    target_link_libraries(document_plugin_bench PRIVATE runner_firebase app_framework_hosted backend engine
        benchmark::benchmark)
endif()
