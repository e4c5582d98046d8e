# The document store of the local backend: queries over 10,000 documents, commits of 500 writes.
if(TARGET backend_documents)
    add_executable(documents_bench ${CMAKE_CURRENT_LIST_DIR}/documents_bench.cpp)
    target_link_libraries(documents_bench PRIVATE backend_documents benchmark::benchmark benchmark::benchmark_main)
endif()
