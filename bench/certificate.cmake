# The proof certificate: without photos in French and Arabic (goal under 300 ms), and with three
# 4000x3000 JPEG photos (goal under 1.5 s); reports the document's size and peak memory. And the certificate
# run over a 40 MiB proof's cached archive against the floor of decrypting it and drawing the PDF (goal:
# within 1.3x).
add_executable(certificate_bench ${CMAKE_CURRENT_LIST_DIR}/certificate_bench.cpp)
target_link_libraries(certificate_bench PRIVATE app_proofs_exports app_proofs_pdf app_identity app_notarisation_models
    benchmark::benchmark Qt6::Gui)
target_compile_definitions(certificate_bench PRIVATE QV_SOURCE_DIR="${PROJECT_SOURCE_DIR}" QV_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(certificate_bench bundle_assets)
