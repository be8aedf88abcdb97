# The kernel's synchronisation: an uncontended critical section, an interlocked increment, and
# a semaphore ping-pong between two threads.
add_executable(bench_kernel ${CMAKE_CURRENT_LIST_DIR}/kernel_bench.cpp)
target_link_libraries(bench_kernel PRIVATE platform_kernel benchmark::benchmark_main)
