# Text of the drawing layer: 1,000 lines of 80 characters drawn and measured.
add_executable(bench_gdi_text ${CMAKE_CURRENT_LIST_DIR}/gdi_text_bench.cpp)
target_link_libraries(bench_gdi_text PRIVATE platform_gdi benchmark::benchmark_main)
