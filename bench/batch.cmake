# The batch run over a generated tree of source files with the default settings (files/s, MB/s).
add_executable(bench_batch ${CMAKE_CURRENT_LIST_DIR}/batch_bench.cpp)
target_link_libraries(bench_batch PRIVATE app benchmark::benchmark_main)
