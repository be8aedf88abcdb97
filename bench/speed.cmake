# Speed of the batch run and of the engine with the application's default options: a generated
# tree of class-wizard-style files (beside astyle when it is installed), one large file, the
# growth of the cost with the size, the preview of a 10,000-line file, and peak memory.
add_executable(bench_speed ${CMAKE_CURRENT_LIST_DIR}/speed_bench.cpp)
target_link_libraries(bench_speed PRIVATE app benchmark::benchmark_main)
target_compile_definitions(bench_speed PRIVATE
    QF_WIZARD_FIXTURE="${PROJECT_SOURCE_DIR}/formatter/tests/fixtures/wizard_view.cpp.in")
