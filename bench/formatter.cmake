# Throughput of the formatting engine with every option off.
add_executable(bench_formatter ${CMAKE_CURRENT_LIST_DIR}/formatter.cpp)
target_link_libraries(bench_formatter PRIVATE formatter benchmark::benchmark_main)
