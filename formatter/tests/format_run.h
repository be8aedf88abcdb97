// Helpers of the tests that format whole files: reading and writing bytes, formatting text
// through a file of its own, and the code tokens that formatting must keep.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "code_tokens.h"
#include "formatter/formatter.h"
#include "options/options.h"

namespace fs = std::filesystem;

inline std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// Formats source from a file of the given extension in a fresh folder, into a file beside it
// or, with preview set, into the preview; returns the output.
inline std::string FormatIn(const std::string& name, const std::string& source,
                            const std::string& ext, bool preview) {
  // One folder per test process: CTest runs the cases side by side.
  const fs::path work = fs::temp_directory_path() / ((preview ? "qf_preview_" : "qf_passes_") +
                                                     name + "_" + std::to_string(getpid()));
  fs::remove_all(work);
  fs::create_directories(work);
  const fs::path in = work / ("input" + ext);
  const fs::path out = work / ("output" + ext);
  WriteBytes(in, source);
  EXPECT_EQ(FormatSourceFile(in.c_str(), preview ? nullptr : out.c_str()), 0) << name;
  const std::string result =
      preview ? std::string(PreviewBuffer, static_cast<size_t>(PreviewLength)) : ReadBytes(out);
  fs::remove_all(work);
  return result;
}

// Formats source into a file of the given extension under a fresh folder; returns the output.
inline std::string FormatBytes(const std::string& name, const std::string& source,
                               const std::string& ext) {
  return FormatIn(name, source, ext, false);
}

// Formats source from a file of the given extension into the preview; returns the preview text.
inline std::string PreviewBytes(const std::string& name, const std::string& source,
                                const std::string& ext) {
  return FormatIn(name, source, ext, true);
}

// One option switched on with its parameters, a row of a table of option sets.
struct OptionSetting {
  int slot;
  int p[OPTION_PARAMETER_COUNT];
};

// Formats input with exactly the given options on, then formats the output again: the first run
// must write what the next run reads as settled, and the code tokens and their brace balance stay.
// The preview, whose line ends differ from the file's, must settle as well. A tab width other
// than 0 is the input's: the output holds the engine's tabs, so the next run reads it without it.
inline void ExpectSettlesInOneRun(const char* name, const std::vector<OptionSetting>& on,
                                  const std::string& input) {
  std::memset(Active, 0, sizeof(Active));
  std::memset(Parameter, 0, sizeof(Parameter));
  for (const OptionSetting& s : on) {
    Active[s.slot] = 1;
    std::memcpy(Parameter[s.slot], s.p, sizeof(s.p));
  }
  const int32_t inputWidth = Active[OPT_TAB_WIDTH];
  const int32_t againWidth = Parameter[OPT_TAB_WIDTH][0] != 0 ? 0 : inputWidth;
  const std::string once = FormatBytes(name, input, ".c");
  Active[OPT_TAB_WIDTH] = againWidth;
  EXPECT_EQ(FormatBytes(std::string(name) + "_again", once, ".c"), once) << name;
  int balanceIn = 0, balanceOut = 0;
  EXPECT_EQ(CodeTokens(once, &balanceOut), CodeTokens(input, &balanceIn)) << name;
  EXPECT_EQ(balanceOut, balanceIn) << name;
  Active[OPT_TAB_WIDTH] = inputWidth;
  const std::string preview = PreviewBytes(name, input, ".c");
  Active[OPT_TAB_WIDTH] = againWidth;
  EXPECT_EQ(PreviewBytes(std::string(name) + "_again", preview, ".c"), preview) << name;
}
