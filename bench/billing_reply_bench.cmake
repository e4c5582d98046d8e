# Reading a "/billing/info" reply of 50,000 consumptions (the body by its content type, then the
# snapshot), against nlohmann::json::parse of the same bytes alone; the goal is a ratio of at most 1.5.
add_executable(billing_reply_bench ${CMAKE_CURRENT_LIST_DIR}/billing_reply_bench.cpp)
target_link_libraries(billing_reply_bench PRIVATE app_billing benchmark::benchmark)
