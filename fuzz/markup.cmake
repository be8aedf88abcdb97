# The markup tag scanner fed with random texts, tag names and flag words.
qf_fuzz_target(markup ${CMAKE_CURRENT_LIST_DIR}/markup_fuzz.cpp textlib)
