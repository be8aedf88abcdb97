# The FastList bound to an owner array: 500,000 rows announced through FastListArrayChanged
# (at once and in bursts as a listing makes them) and deleted again.
add_executable(bench_fastlist ${CMAKE_CURRENT_LIST_DIR}/fastlist_bench.cpp)
target_link_libraries(bench_fastlist PRIVATE controls benchmark::benchmark_main)
