# Decodes the same files with SOIL in its own process too, for the comparison.
target_include_directories(bench_image_decode PRIVATE ${SOIL_INCLUDE_DIR})
target_link_libraries(bench_image_decode PRIVATE ${SOIL_LIBRARY})
set(KEL_BENCH_LIBRARIES kel)
