# The date and time reader and formatter of the text library over random texts and flag words.
qf_fuzz_target(datetime ${CMAKE_CURRENT_LIST_DIR}/datetime_fuzz.cpp textlib)
