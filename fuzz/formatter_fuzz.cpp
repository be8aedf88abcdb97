// Fuzz target of the formatting engine: random settings and random input through
// FormatSourceFile. It must never crash; with every option off the written file must hold the
// input's text unchanged apart from whitespace and line ends.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "formatter/formatter.h"
#include "options/options.h"

namespace {

std::string WithoutWhitespace(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\f') out += c;
  return out;
}

const std::string& TempPath(const char* name) {
  static std::string paths[2];
  std::string& path = paths[name[0] == 'o'];
  if (path.empty()) path = "/tmp/qf_fuzz_" + std::to_string(getpid()) + "_" + name;
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const bool allOff = size == 0 || (data[0] & 1) == 0;
  std::memset(Active, 0, sizeof(Active));
  std::memset(Parameter, 0, sizeof(Parameter));
  size_t used = size > 0 ? 1 : 0;
  if (!allOff && size >= 8) {
    for (int i = 0; i < OPTION_COUNT; ++i) Active[i] = (data[1 + i / 8] >> (i % 8)) & 1;
    used = 7;
    static const int32_t kValues[] = {0,  1,   2,  3,  4,          8,
                                      64, 100, -1, -4, 2147483647, -2147483647 - 1};
    for (int i = 0; i < OPTION_COUNT && used < size; ++i)
      for (int k = 0; k < 4 && used < size; ++k, ++used)
        Parameter[i][k] = kValues[data[used] % (sizeof(kValues) / sizeof(kValues[0]))];
  }
  const std::string input(reinterpret_cast<const char*>(data) + used, size - used);
  const std::string& in = TempPath("in.c");
  const std::string& out = TempPath("out.c");
  std::ofstream(in, std::ios::binary | std::ios::trunc) << input;

  const int preview = FormatSourceFile(in.c_str(), nullptr);
  if (preview == 0 && (PreviewLength < 0 || PreviewLength >= PREVIEW_BUFFER_SIZE ||
                       PreviewBuffer[PreviewLength] != '\0'))
    std::abort();
  const int result = FormatSourceFile(in.c_str(), out.c_str());
  if (result != preview) std::abort();
  if (result == 0 && allOff) {
    std::ifstream written(out, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(written)),
                            std::istreambuf_iterator<char>());
    if (WithoutWhitespace(bytes) != WithoutWhitespace(input)) std::abort();
  }
  if (result != 0 && result != -3) std::abort();
  std::remove(out.c_str());
  return 0;
}
