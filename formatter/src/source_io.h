// Reading the engine's input file whole and writing its output through the safe replace road of
// the platform layer (temporary file beside the target, renamed over it).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Reads the whole file into bytes. 0, or -1 when it cannot be opened or a read fails.
int ReadInputFile(const char* path, std::string& bytes);
// Replaces (or creates) the file with bytes. 0, or -2 when it cannot be written; the original
// file is then untouched and no temporary file is left behind.
int WriteOutputFile(const char* path, const std::string& bytes);
// Replaces (or creates) the file with the file image of the lines, written piece by piece as it
// is made (BuildFileImage's text, without holding all of it); map receives BuildFileImage's map.
// 0, or -2 as WriteOutputFile.
int WriteImageFile(const char* path, std::vector<int32_t>& map);
