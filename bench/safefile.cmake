# The safe file operations and the tree walkers: copying a 16 MiB file in 4096-byte blocks
# (directly and through the temporary file), comparing two such files, and scanning and copying
# a tree of 10,000 files.
add_executable(bench_safefile ${CMAKE_CURRENT_LIST_DIR}/safefile_bench.cpp)
target_link_libraries(bench_safefile PRIVATE system benchmark::benchmark_main)
