// The code tokens of C text, for the tests that check that formatting keeps the code as it was:
// comments and whitespace dropped, literals whole, names and numbers whole, every other character
// a token of its own; braces are left out and only counted. The name of a define with a '('
// right behind it takes the '(' into its token: a gap there would make the macro object-like.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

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
      const size_t n = tokens.size();
      if (n >= 2 && tokens[n - 2] == "#" && tokens[n - 1] == "define" && e < s.size() &&
          s[e] == '(')
        ++e;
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

