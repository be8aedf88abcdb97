// Helpers of the tests that format whole files: reading and writing bytes, formatting text
// through a file of its own, and the code tokens that formatting must keep.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "formatter/formatter.h"

namespace fs = std::filesystem;

inline std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// The code tokens of C text: comments and whitespace dropped, literals whole, names and numbers
// whole, every other character a token of its own; braces are left out.
inline std::vector<std::string> CodeTokens(const std::string& s, int* braceBalance) {
  std::vector<std::string> tokens;
  *braceBalance = 0;
  size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
      while (i < s.size() && s[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      const size_t end = s.find("*/", i + 2);
      i = end == std::string::npos ? s.size() : end + 2;
    } else if (c == '"' || c == '\'') {
      size_t e = i + 1;
      while (e < s.size() && s[e] != c && s[e] != '\n') e += s[e] == '\\' ? 2 : 1;
      e = std::min(e + 1, s.size());
      tokens.push_back(s.substr(i, e - i));
      i = e;
    } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
      size_t e = i;
      while (e < s.size() && (std::isalnum(static_cast<unsigned char>(s[e])) || s[e] == '_')) ++e;
      tokens.push_back(s.substr(i, e - i));
      i = e;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else {
      if (c == '{')
        ++*braceBalance;
      else if (c == '}')
        --*braceBalance;
      else
        tokens.push_back(std::string(1, c));
      ++i;
    }
  }
  return tokens;
}

// Formats source into a file of the given extension under a fresh folder; returns the output.
inline std::string FormatBytes(const std::string& name, const std::string& source,
                        const std::string& ext) {
  // One folder per test process: CTest runs the cases side by side.
  const fs::path work =
      fs::temp_directory_path() / ("qf_passes_" + name + "_" + std::to_string(getpid()));
  fs::remove_all(work);
  fs::create_directories(work);
  const fs::path in = work / ("input" + ext);
  const fs::path out = work / ("output" + ext);
  WriteBytes(in, source);
  EXPECT_EQ(FormatSourceFile(in.c_str(), out.c_str()), 0) << name;
  const std::string result = ReadBytes(out);
  fs::remove_all(work);
  return result;
}
