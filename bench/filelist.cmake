# The directory listing model over a folder of 100,000 files: listing it and sorting its entries
# by name and by size.
add_executable(bench_filelist ${CMAKE_CURRENT_LIST_DIR}/filelist_bench.cpp)
target_link_libraries(bench_filelist PRIVATE system benchmark::benchmark_main)
