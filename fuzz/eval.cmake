# Fuzz target of the expression evaluators of the text library.
qf_fuzz_target(eval eval_fuzz.cpp textlib)
