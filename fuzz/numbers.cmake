# Fuzz targets of the number readers and the C literal unescaping of the text library.
qf_fuzz_target(numbers numbers_fuzz.cpp textlib)
qf_fuzz_target(unescape unescape_fuzz.cpp textlib)
