# The invitation's PBKDF2 loop against OpenSSL's PKCS5_PBKDF2_HMAC (100,000 iterations, pauses excluded),
# and a 500-write commit under a workspace, judged by the workspace rules, against the same under a
# user's own tree; the goal for both ratios is at most 1.5.
if(TARGET backend_documents_api)
    add_executable(workspace_invite_bench ${CMAKE_CURRENT_LIST_DIR}/workspace_invite_bench.cpp)
    target_link_libraries(workspace_invite_bench PRIVATE app_workspaces backend_documents_api OpenSSL::Crypto
        benchmark::benchmark)
endif()
