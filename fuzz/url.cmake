# The URL and UNC path splitter fed with random texts and random sets of part buffers.
qf_fuzz_target(url ${CMAKE_CURRENT_LIST_DIR}/url_fuzz.cpp textlib)
