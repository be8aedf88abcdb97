# Benchmarks of the number texts the windows write and read: the expression evaluators of the
# option fields, the file list's size column and hex dump lines.
add_executable(bench_numtext ${CMAKE_CURRENT_LIST_DIR}/numtext_bench.cpp)
target_link_libraries(bench_numtext PRIVATE textlib benchmark::benchmark_main)
