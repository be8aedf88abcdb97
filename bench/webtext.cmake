# Benchmarks of the web and network text formats: HTML decoding and encoding, in-place
# replacement into a large buffer, and IP address parsing.
add_executable(bench_webtext ${CMAKE_CURRENT_LIST_DIR}/webtext.cpp)
target_link_libraries(bench_webtext PRIVATE textlib benchmark::benchmark_main)
