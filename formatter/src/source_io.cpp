// File access of the engine: the input is read whole through the layer's stream opener, the
// output is written through its replace road, so a failed write never damages the target.
#include "source_io.h"

#include "engine.h"

#include <platform/kernel/stream.h>

#include <cstdio>

int ReadInputFile(const char* path, std::string& bytes) {
  bytes.clear();
  FILE* in = OpenStreamA(path, "rb");
  if (in == nullptr) return -1;
  // The whole file in one block from the start: growing the text as it comes copies it again
  // and again. A size that cannot be told (a pipe) just grows.
  size_t expected = 0;
  if (std::fseek(in, 0, SEEK_END) == 0) {
    const long size = std::ftell(in);
    if (size > 0) expected = static_cast<size_t>(size);
    std::rewind(in);
  } else {
    std::clearerr(in);
  }
  // The told size goes straight into the block; whatever follows it (a file that grew, or one
  // whose size was not told) is appended as it comes.
  bool more = true;
  if (expected > 0) {
    bytes.resize(expected);
    const size_t got = std::fread(bytes.data(), 1, expected, in);
    bytes.resize(got);
    more = got == expected;
  }
  char block[65536];
  while (more) {
    const size_t got = std::fread(block, 1, sizeof(block), in);
    bytes.append(block, got);
    more = got == sizeof(block);
  }
  // A read error is not the end of the file: nothing may be written from a partial input.
  const bool failed = std::ferror(in) != 0;
  std::fclose(in);
  if (failed) {
    bytes.clear();
    return -1;
  }
  return 0;
}

int WriteImageFile(const char* path, std::vector<int32_t>& map) {
  if (path == nullptr) return -2;
  FILE* out = OpenReplaceStreamA(path);
  if (out == nullptr) return -2;
  if (!WriteFileImage(out, map)) {
    AbortReplaceStream(out);
    return -2;
  }
  return CommitReplaceStream(out) ? 0 : -2;
}

int WriteOutputFile(const char* path, const std::string& bytes) {
  if (path == nullptr) return -2;
  FILE* out = OpenReplaceStreamA(path);
  if (out == nullptr) return -2;
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) {
    AbortReplaceStream(out);
    return -2;
  }
  return CommitReplaceStream(out) ? 0 : -2;
}
