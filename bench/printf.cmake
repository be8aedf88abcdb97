# StrPrintf against the C library's snprintf on typical formats of the program.
add_executable(bench_printf ${CMAKE_CURRENT_LIST_DIR}/printf_bench.cpp)
target_link_libraries(bench_printf PRIVATE textlib benchmark::benchmark_main)
