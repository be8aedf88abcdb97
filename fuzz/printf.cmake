# The printf engine fed with random formats over a fixed argument list.
qf_fuzz_target(printf ${CMAKE_CURRENT_LIST_DIR}/printf_fuzz.cpp textlib)
