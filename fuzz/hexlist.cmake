# Fuzz target of the readers of number lists, hex text and masked byte patterns.
qf_fuzz_target(hexlist hexlist_fuzz.cpp textlib)
