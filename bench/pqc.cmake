find_package(nlohmann_json REQUIRED)
add_executable(pqc_bench ${CMAKE_CURRENT_LIST_DIR}/pqc_bench.cpp)
target_link_libraries(pqc_bench PRIVATE pqc_engine benchmark::benchmark nlohmann_json::nlohmann_json)
target_compile_definitions(pqc_bench PRIVATE QV_SHARED_DIR="${QV_SHARED_DIR}")
