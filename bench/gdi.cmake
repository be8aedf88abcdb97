# Raster operations over a full-HD back buffer and region combination of the drawing layer.
add_executable(bench_gdi ${CMAKE_CURRENT_LIST_DIR}/gdi_bench.cpp)
target_link_libraries(bench_gdi PRIVATE platform_gdi benchmark::benchmark_main)
