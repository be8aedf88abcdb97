# The HTML and URL text conversion and the CSV field functions fed with random texts and flags.
qf_fuzz_target(html ${CMAKE_CURRENT_LIST_DIR}/html_fuzz.cpp textlib)
