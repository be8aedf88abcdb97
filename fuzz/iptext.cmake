# The IP address parsers, syntax check and formatters fed with random texts and flag words.
qf_fuzz_target(iptext ${CMAKE_CURRENT_LIST_DIR}/iptext_fuzz.cpp textlib)
