# The command line of quellform, read into the main window object without running anything.
qf_fuzz_target(cmdline ${CMAKE_CURRENT_LIST_DIR}/cmdline_fuzz.cpp app)
