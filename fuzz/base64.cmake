# Fuzz target of the base64 decoders and the decoded size.
qf_fuzz_target(base64 ${CMAKE_CURRENT_LIST_DIR}/base64_fuzz.cpp textlib)
