// Formatting the batch run's files in place, spread over worker copies of the process.
#pragma once

#include <cstdint>

#include <textlib/textlist.h>

// Formats every file of the list in place with the current settings; results[i] receives
// FormatSourceFile's result for file i. Several files are formatted by one worker process per
// processor; a file named more than once is formatted once per naming, one run after the other.
void FormatListedFiles(const CTextList& files, int32_t* results);
