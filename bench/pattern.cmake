# PatternMatch and WildMatchList over the lines of a large C file with the engine's patterns.
add_executable(bench_pattern ${CMAKE_CURRENT_LIST_DIR}/pattern_bench.cpp)
target_link_libraries(bench_pattern PRIVATE textlib benchmark::benchmark_main)
