# Fuzz target of the wildcard rename and its derived pattern.
qf_fuzz_target(wildrename ${CMAKE_CURRENT_LIST_DIR}/wildrename_fuzz.cpp textlib)
