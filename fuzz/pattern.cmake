# The pattern and wildcard matchers fed with (flags, pattern, text) triples.
qf_fuzz_target(pattern ${CMAKE_CURRENT_LIST_DIR}/pattern_fuzz.cpp textlib)
