// Fuzz target of the formatting engine: random settings and random input through the preview
// road of FormatSourceFile (the input in a file on the memory file system, the output in
// PreviewBuffer). It must never crash; with every option off the output must hold the input's
// text unchanged apart from whitespace and line ends, and with any settings formatting the output
// again must change nothing (read back at the engine's tab width). QF_FUZZ_SECOND_RUN=0 in the
// environment leaves that second check out.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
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

// A line of only blanks and tabs counts as empty: a struct's closing-name join leaves one,
// which the next run reads as an empty line.
std::string BlankLinesEmptied(const std::string& text) {
  std::string out, line;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\n') {
      line += text[i];
      continue;
    }
    if (line.find_first_not_of(" \t\r") == std::string::npos) line.clear();
    out += line;
    if (i < text.size()) out += '\n';
    line.clear();
  }
  return out;
}

const std::string& InputPath() {
  static std::string path;
  if (path.empty()) {
    const bool shm = access("/dev/shm", W_OK) == 0;
    path = std::string(shm ? "/dev/shm" : "/tmp") + "/qf_fuzz_" + std::to_string(getpid()) + ".c";
  }
  return path;
}

// A failed check: with QF_FUZZ_DUMP naming a folder, the texts it compared are written there
// (input.c, first.c, second.c) before the target aborts.
[[noreturn]] void Fail(const std::string& input, const std::string& first,
                       const std::string& second) {
  if (const char* dir = std::getenv("QF_FUZZ_DUMP")) {
    std::ofstream(std::string(dir) + "/input.c", std::ios::binary) << input;
    std::ofstream(std::string(dir) + "/first.c", std::ios::binary) << first;
    std::ofstream(std::string(dir) + "/second.c", std::ios::binary) << second;
    std::string on;
    for (int i = 0; i < OPTION_COUNT; ++i) {
      if (!Active[i]) continue;
      char item[80];
      std::snprintf(item, sizeof item, "%d(%d,%d,%d,%d) ", i, Parameter[i][0], Parameter[i][1],
                    Parameter[i][2], Parameter[i][3]);
      on += item;
    }
    std::ofstream(std::string(dir) + "/options.txt") << on << "\n";
  }
  std::abort();
}

bool SecondRunChecked() {
  static const bool on = [] {
    const char* v = std::getenv("QF_FUZZ_SECOND_RUN");
    return v == nullptr || std::strcmp(v, "0") != 0;
  }();
  return on;
}

// Formats text into PreviewBuffer; returns the engine's result.
int Preview(const std::string& text) {
  const std::string& path = InputPath();
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  const int result = FormatSourceFile(path.c_str(), nullptr);
  std::remove(path.c_str());
  if (result == 0 && (PreviewLength < 0 || PreviewLength >= PREVIEW_BUFFER_SIZE ||
                      PreviewBuffer[PreviewLength] != '\0'))
    std::abort();
  if (result != 0 && result != -3) std::abort();
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Larger inputs would meet the preview's cut, which the checks below do not expect.
  if (size > PREVIEW_CUT_MARK / 4) return 0;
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
  if (Preview(input) != 0) return 0;
  const std::string first(PreviewBuffer, PreviewLength);
  if (allOff && WithoutWhitespace(first) != WithoutWhitespace(input)) Fail(input, first, "");
  if (SecondRunChecked() && first.size() <= PREVIEW_CUT_MARK / 4) {
    // The tab-width option converts tabs of that width into the engine's; the output holds the
    // engine's tabs, so it is read back at the engine's width. Width 0 keeps whitespace as read,
    // and so does the second run.
    if (Parameter[OPT_TAB_WIDTH][0] != 0) Active[OPT_TAB_WIDTH] = 0;
    if (Preview(first) != 0) Fail(input, first, "");
    const std::string second(PreviewBuffer, PreviewLength);
    if (BlankLinesEmptied(second) != BlankLinesEmptied(first)) Fail(input, first, second);
  }
  return 0;
}
