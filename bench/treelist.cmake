# The tree-list control: sorted inserts under one parent, relisting a large expanded tree.
add_executable(bench_treelist ${CMAKE_CURRENT_LIST_DIR}/treelist_bench.cpp)
target_link_libraries(bench_treelist PRIVATE controls benchmark::benchmark_main)
