# Benchmarks of the text library's hottest scans: class spans, bounded length, character and
# substring search.
add_executable(bench_textscan ${CMAKE_CURRENT_LIST_DIR}/textscan.cpp)
target_link_libraries(bench_textscan PRIVATE textlib benchmark::benchmark_main)
