# The string list's sort and sorted lookup over 100,000 items, and item insertion.
add_executable(bench_containers ${CMAKE_CURRENT_LIST_DIR}/containers.cpp)
target_link_libraries(bench_containers PRIVATE textlib benchmark::benchmark_main)
