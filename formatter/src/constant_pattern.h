// The fixed patterns of the passes, read once: the longest run of plain chars of a pattern is in
// every text the whole pattern matches (or a match at the text's start takes), so a line that
// lacks it is told apart with one search instead of a run of the matcher. The answers are those
// of PatternMatch with the same flags.
#pragma once

#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine.h"

// The longest run of plain chars in pattern (read up to the first escape whose length is not
// fixed); '?' and '*' end a run, and so does every escape. Empty when there is none.
inline std::string LongestPlainRun(std::string_view pattern) {
  std::string_view longest;
  size_t start = 0;
  size_t k = 0;
  const auto endRun = [&](size_t end) {
    if (end - start > longest.size()) longest = pattern.substr(start, end - start);
  };
  while (k < pattern.size()) {
    const char c = pattern[k];
    if (c == '*' || c == '?') {
      endRun(k);
      start = ++k;
    } else if (c == '\\') {
      endRun(k);
      const char x = k + 1 < pattern.size() ? pattern[k + 1] : '\0';
      if (x == '\0' || std::strchr("._+-wzfgaehmop*?\\", x) == nullptr) return std::string(longest);
      k += 2;
      start = k;
    } else {
      ++k;
    }
  }
  endRun(k);
  return std::string(longest);
}

class ConstantPattern {
 public:
  explicit ConstantPattern(const char* pattern)
      : pattern_(pattern),
        length_(static_cast<int>(std::strlen(pattern))),
        needle_(LongestPlainRun(pattern)) {}

  // PatternMatch(pattern, text, 0) == 0: the pattern matches all of text.
  bool Whole(std::string_view text) const {
    if (!Holds(text)) return false;
    return PatternMatch(pattern_, length_, text.data(), static_cast<int>(text.size()), 0) == 0;
  }
  // PatternMatch(pattern, text, PM_PREFIX): the chars the pattern matches at text's start.
  int Prefix(std::string_view text) const {
    if (!Holds(text)) return 0;
    return PatternMatch(pattern_, length_, text.data(), static_cast<int>(text.size()), PM_PREFIX);
  }
  const char* pattern() const { return pattern_; }

 private:
  bool Holds(std::string_view text) const {
    return needle_.empty() || text.find(needle_) != std::string_view::npos;
  }

  const char* pattern_;
  int length_;
  std::string needle_;
};

// The read form of a pattern that lives as long as the program (a literal or a table row),
// found by its address.
inline const ConstantPattern& ConstantPatternOf(const char* pattern) {
  static std::unordered_map<const char*, ConstantPattern> read;
  const auto found = read.find(pattern);
  if (found != read.end()) return found->second;
  return read.emplace(pattern, ConstantPattern(pattern)).first->second;
}
