# The formatting engine: random settings and input through FormatSourceFile.
qf_fuzz_target(formatter ${CMAKE_CURRENT_LIST_DIR}/formatter_fuzz.cpp formatter)
