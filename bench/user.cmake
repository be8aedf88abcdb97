# The window manager: a post/get round trip, a cross-thread send, painting 200 children.
add_executable(bench_user ${CMAKE_CURRENT_LIST_DIR}/user_bench.cpp)
target_link_libraries(bench_user PRIVATE platform_user benchmark::benchmark_main)
