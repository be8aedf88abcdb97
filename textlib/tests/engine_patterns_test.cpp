// Every pattern the formatting engine uses, run over lines of 100,000 chars (blanks, words,
// code, and lines shaped like each pattern with long runs), in whole and prefix mode: none may
// come near the work budget, since reaching it would turn a real match into no match.
#include "engine_patterns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "textlib/pattern.h"

namespace {

// Lines that put a start in front of a full stretch come out longer than this by the length of
// that start.
constexpr size_t kLineLength = 100000;

// Appends whole copies until the length is reached, then cuts the last one: "a+b" at length 4
// gives "a+ba". The piece must not be empty, or the loop never ends.
std::string Repeat(const std::string& piece, size_t length) {
  std::string s;
  while (s.size() < length) s += piece;
  s.resize(length);
  return s;
}

const std::string& CodeLine() {
  static const std::string line =
      Repeat("x = f(a, b) + (c[i] * 2); if (p) { q--; } else r = \"s\";\t", kLineLength);
  return line;
}

// A text shaped like the pattern: every run, word and star stretched to `fill` chars.
std::string Expand(const std::string& pattern, size_t fill) {
  std::string out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '*') {
      // Exactly `fill` chars, so a fill of 0 leaves the star empty, while the runs below keep at
      // least one char.
      out += Repeat("a+b", fill);
      continue;
    }
    if (c == '?') {
      out += 'x';
      continue;
    }
    // A backslash that ends the pattern has nothing to escape and is copied as it stands.
    if (c != '\\' || i + 1 == pattern.size()) {
      out += c;
      continue;
    }
    const char e = pattern[++i];
    switch (e) {
      case '.':
      case '+':
      case '_':
        out += std::string(std::max<size_t>(fill, 1), ' ');
        break;
      case '-':
        out += std::string(std::max<size_t>(fill, 1), '\n');
        break;
      case 'w':
        out += std::string(std::max<size_t>(fill, 1), 'w');
        break;
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      default:
        out += e;  // the engine's patterns use no other escape
        break;
    }
  }
  return out;
}

// Counts the elements that Expand stretches, so both must agree on the set; \n and \t have a fixed
// length and do not count. "\\.(*)\\.{" has three.
size_t Slots(const std::string& pattern) {
  size_t n = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '*') ++n;
    if (pattern[i] == '\\' && i + 1 < pattern.size()) {
      const char e = pattern[++i];
      if (e == '.' || e == '+' || e == '_' || e == '-' || e == 'w') ++n;
    }
  }
  return n;
}

// The long lines one pattern is tried on.
std::vector<std::string> LinesFor(const std::string& pattern) {
  std::vector<std::string> lines;
  const std::string shape = Expand(pattern, 1);
  const size_t slots = Slots(pattern);
  if (slots > 0) {
    lines.push_back(Expand(pattern, (kLineLength - shape.size()) / slots + 1));
  }
  lines.push_back(shape + std::string(kLineLength, ' '));
  lines.push_back(Repeat(shape, kLineLength));
  lines.push_back(Repeat(shape + " ", kLineLength));
  // The pattern's shape up to each star or run, then a long stretch of blanks or code.
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '*' || (pattern[i] == '\\' && i + 1 < pattern.size() &&
                              std::strchr("._+w", pattern[i + 1]) != nullptr)) {
      // Cut just before the element, so the text fits up to there and the long stretch falls to
      // the run itself. For the star of "while\\.(*)\\.;" the start is "while (", and the blanks
      // after it hold no closing parenthesis to stop at.
      const std::string start = Expand(pattern.substr(0, i), 1);
      lines.push_back(start + std::string(kLineLength, ' '));
      lines.push_back(start + CodeLine());
    }
    // Steps over the escaped char, so that an escaped star is not taken for a wildcard.
    if (pattern[i] == '\\') ++i;
  }
  // The literal text before the first star or escape: "while" for "while\\.(*)\\.;", empty if the
  // pattern opens with an escape, the whole pattern if it has neither.
  const std::string head = pattern.substr(0, pattern.find_first_of("\\*"));
  lines.push_back(head + std::string(kLineLength, ' '));
  lines.push_back(head + CodeLine());
  return lines;
}

const std::vector<std::string>& CommonLines() {
  static const std::vector<std::string> lines = {
      std::string(kLineLength, ' '),
      std::string(kLineLength, '\t'),
      std::string(kLineLength, 'a'),
      std::string(kLineLength, '1'),
      Repeat("(a) ", kLineLength),
      Repeat(") {", kLineLength),
      CodeLine(),
  };
  return lines;
}

struct Worst {
  double ratio = 0;
  std::string pattern;
};

// The match result is ignored, as only the work done counts here. The ASSERT needs a void function
// and leaves only this call, so the remaining texts still run, but an exhausted one never reaches
// `worst`.
void Check(const std::string& pattern, const std::string& text, DWORD flags, Worst* worst) {
  PatternMatchStats stats{};
  PatternMatchEx(pattern.data(), static_cast<int>(pattern.size()), text.data(),
                 static_cast<int>(text.size()), flags, &stats);
  ASSERT_FALSE(stats.Exhausted) << pattern << " flags " << flags << " on [" << text.substr(0, 80) << "]";
  const double ratio = static_cast<double>(stats.Steps) / static_cast<double>(stats.Budget);
  EXPECT_LT(ratio, 0.25) << pattern << " flags " << flags << " on " << text.substr(0, 40);
  if (ratio > worst->ratio) *worst = Worst{ratio, pattern};
}

void CheckAll(const std::vector<std::string>& patterns, const std::vector<DWORD>& modes) {
  Worst worst;
  for (const std::string& pattern : patterns) {
    // Built anew for each pattern and freed before the next, so only one pattern's long lines are
    // held at a time.
    std::vector<std::string> lines = LinesFor(pattern);
    for (const std::string& text : lines) {
      for (DWORD flags : modes) Check(pattern, text, flags, &worst);
    }
    for (const std::string& text : CommonLines()) {
      for (DWORD flags : modes) Check(pattern, text, flags, &worst);
    }
  }
  ::testing::Test::RecordProperty("WorstShareOfBudget", std::to_string(worst.ratio));
  std::printf("worst share of the budget: %.4f (%s)\n", worst.ratio, worst.pattern.c_str());
}

template <size_t N>
std::vector<std::string> List(const char* const (&patterns)[N]) {
  return std::vector<std::string>(patterns, patterns + N);
}

TEST(EnginePatterns, CodePatternsStayFarBelowTheBudget) {
  CheckAll(List(engine_patterns::kCodePatterns), {0, PM_PREFIX});
}

TEST(EnginePatterns, CaseBlindPatternsStayFarBelowTheBudget) {
  CheckAll(List(engine_patterns::kCaseBlindPatterns), {PM_IGNORECASE, PM_IGNORECASE | PM_PREFIX});
}

TEST(EnginePatterns, WizardCommentRowsStayFarBelowTheBudget) {
  CheckAll(List(engine_patterns::kWizardCommentRows), {0});
}

// The shapes still match when their runs are long.
TEST(EnginePatterns, LongRunsStillMatch) {
  const struct {
    const char* pattern;
    DWORD flags;
    // A negative value accepts any positive return, as the prefix row needs; otherwise the return
    // must be equal.
    int result;
  } cases[] = {
      {"\\.#\\.include\\_", PM_PREFIX, -1},
      {"\\.(*)\\.{", 0, 0},
      {"while\\.(*)\\.;", 0, 0},
      {"\\_defined(\\.\\w\\.)\\.\\n", 0, 0},
      {"int\\_x\\.=\\.(\\.rect.Width\\.()\\.-\\.cxIcon\\.+\\.1)\\./\\.2;", 0, 0},
  };
  for (const auto& c : cases) {
    const std::string pattern = c.pattern;
    // Each pattern in the table needs at least one slot, as the count is the divisor. Three slots
    // give runs of 33333 chars.
    const std::string text = Expand(pattern, kLineLength / Slots(pattern));
    const int r = PatternMatch(pattern.data(), static_cast<int>(pattern.size()), text.data(),
                               static_cast<int>(text.size()), c.flags);
    if (c.result < 0) {
      EXPECT_GT(r, 0) << pattern;
    } else {
      EXPECT_EQ(r, c.result) << pattern;
    }
  }
}

}  // namespace
