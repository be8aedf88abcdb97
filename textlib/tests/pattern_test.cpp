// Tests of the pattern matcher: a table of (pattern, text, flags, result) run on 8-bit and 16-bit
// text in exactly sized buffers (so a read past either end is reported), the engine's own
// shapes, the 16-bit differences, malformed patterns and the work budget.
#include "textlib/pattern.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>

#include "text_buffers.h"

namespace {

using textlib_test::ExactText;
using textlib_test::Widen;

int Match8(std::string_view pattern, std::string_view text, DWORD flags) {
  ExactText<char> p(pattern, false), t(text, false);
  return PatternMatch(p.get(), static_cast<int>(pattern.size()), t.get(),
                      static_cast<int>(text.size()), flags);
}

int Match16(std::u16string_view pattern, std::u16string_view text, DWORD flags) {
  ExactText<WCHAR> p(pattern, false), t(text, false);
  return PatternMatchW(p.get(), static_cast<int>(pattern.size()), t.get(),
                       static_cast<int>(text.size()), flags);
}

constexpr DWORD W = 0;
constexpr DWORD P = PM_PREFIX;
constexpr DWORD PI = PM_PREFIX | PM_INNER;
constexpr DWORD IC = PM_IGNORECASE;
constexpr DWORD NS = PM_NOT_AT_START;
constexpr DWORD AW = PM_AFTER_WORDCHAR;

struct Case {
  const char* pattern;
  const char* text;
  DWORD flags;
  int result;
};

void RunTable(const Case* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(Match8(c.pattern, c.text, c.flags), c.result)
        << "pattern " << c.pattern << " text " << c.text << " flags " << c.flags;
    EXPECT_EQ(Match16(Widen(c.pattern), Widen(c.text), c.flags), c.result)
        << "16-bit: pattern " << c.pattern << " text " << c.text << " flags " << c.flags;
  }
}

TEST(PatternMatch, ResultConventionsAndTheEnginesShapes) {
  const Case cases[] = {
      {"return\\_", "return x;", P, 7},
      {"return\\_", "returned", P, 0},
      {"return\\_", "return", P, 0},
      {"return\\.;", "return  ;", P, 9},
      {"\\.#\\.if", "  #  ifdef X", P, 7},  // no word end is asked for after "if"
      {"\\.#\\.include\\_", "#include <x.h>", P, 9},
      {"\\.#\\.include\\_", "#include<x.h>", P, 0},
      {"\\.#\\.define\\_\\w\\_0", "#define X 0x1F", P, 11},
      // The first success decides.
      {"\\.(*)\\.{", "(a) {", W, 0},
      {"\\.(*)\\.{", "(a)(b) {", W, 0},
      {"\\.(*)\\.{", "(a) {x) {", W, 1},
      {"\\.(*)\\.{", "  (a) {x) {", P, 7},
      {"while\\.(*)\\.;", "while (i < n) ;", W, 0},
      {"\\|;|b", "abab;", P, 2},  // the shortest run after which 'b' follows
      {"\\|;|", "ab;c", P, 2},
      {"\\_defined(\\.\\w\\.)\\.\\n", " defined( FOO )\n", W, 0},
      {"\\_!defined(\\.\\w\\.)\\.\\n", " defined( FOO )\n", W, 1},
      {"\\_defined(\\.\\w\\.)\\.\\n", " defined(FOO) && X\n", W, 1},
      {"Dialog\\.", "DIALOG  ", IC, 0},
      {"Dialog\\.", "dialog", IC, 0},
      {"Dialog\\.", "dialog", W, 1},
      {"class\\f", "classic", P, 0},
      {"class\\f", "class X", P, 5},
      {"\\.IDD\\.=\\.IDD_*", "  IDD = IDD_ABOUTBOX", W, 0},
      {"virtual\\_void\\_DoDataExchange(CDataExchange*\\.pDX\\.);\\.*",
       "virtual void DoDataExchange(CDataExchange* pDX);    // DDX", W, 0},
      // Whole and prefix results of the same pair.
      {"ab", "abc", W, 1},
      {"ab", "abc", P, 2},
      {"x", "abc", P, 0},
      {"x", "abc", PI, -1},
      {"", "", W, 0},
      {"", "x", W, 1},
      {"", "x", P, 0},
      {"", "x", PI, 0},
      {"*", "", W, 0},
      {"*", "abc", W, 0},
      {"*", "abc", P, 3},
      {"ab*", "abcd", P, 4},
      {"a*b", "axbxb", P, 3},
      {"a*b", "axbxb", W, 0},
      {"*??", "ab", W, 0},
      {"*??", "a", W, 1},
      {"a?c", "abc", W, 0},
      {"A?C", "abc", IC, 0},
      // The dot-star form.
      {"name.*", "name", PM_DROP_DOTSTAR, 0},
      {"name.*", "name.cpp", PM_DROP_DOTSTAR, 1},
      {"name.*", "name.cpp", W, 0},
      {".*", ".x", PM_DROP_DOTSTAR, 0},  // too short: not shortened
      {".*", "x", PM_DROP_DOTSTAR, 1},
  };
  RunTable(cases, std::size(cases));
}

TEST(PatternMatch, RunsAndTheirBackOff) {
  const Case cases[] = {
      {"\\. x", " x", W, 1},    // a blank run never gives back its last blank
      {"\\_ x", "   x", W, 0},  // \_ gives back down to two blanks
      {"\\_ x", "  x", W, 1},     {"\\.x", "x", W, 0},        {"\\.x", "   x", W, 0},
      {"\\.", "", W, 0},          {"\\+b", " \r\n\tb", W, 0}, {"a\\-b", "a\r\nb", W, 0},
      {"a\\-b", "ab", W, 1},      {"\\-x", "x", W, 0},  // empty only at the subject's start
      {"\\-x", "x", NS, 1},       {"\\_x", "x", W, 0},        {"\\_x", "x", NS, 1},
      {"\\_", "", W, 0},          {"\\_", "", NS, 1},         {"int\\_\\w", "int  abc;", P, 8},
      {"\\#1#x", "123x", W, 0},   {"\\#1#x", "x", W, 0},      {"\\#1#1", "111", W, 0},
      {"\\#", "", W, 0},          // no digits: the mask 0 matches the empty run
      {"\\#1", "12", W, 0},       // the closing char is optional
      {"\\#1a", "A_\x80", W, 0},  // the digits run up to the first non-hex char: mask 0x1A
      {"\\<ab>c", "abbac", W, 0}, {"\\<ab>", "", W, 0},       {"\\<ab>b", "abab", W, 0},
      {"\\|;|;", "ab;", W, 0},    {"\\|;|x", "a;x", W, 1},  // the run ends at the first ';'
      {"a\\|,|", "abc,d", P, 3},  {"\\|,|", "", W, 0},
  };
  RunTable(cases, std::size(cases));
}

TEST(PatternMatch, WordsBoundariesAndOneCharEscapes) {
  const Case cases[] = {
      {"x\\w", "xab", W, 1},  // the word flag is set after x
      {"\\w", "abc", W, 0},
      {"\\w", "abc", AW, 1},
      {"\\w", "", W, 1},
      {"\\w\\.=", "\xE4\xDF_1 =", W, 0},  // Latin-1 letters are identifier chars
      {"\\z", "9ab", W, 0},
      {"\\z", "a9", W, 1},
      {"abc\\f", "abc", W, 0},
      {"ab\\f", "abc", P, 0},
      {"ab\\f ", "ab c", P, 3},
      {"\\f", "", W, 1},
      {"\\f", "", AW, 0},
      {"a\\gb", "ab", W, 1},
      {" \\gb", " b", W, 0},
      {"\\ax", "x", W, 0},
      {"\\ax", "x", NS, 1},
      {"x\\a", "x", W, 1},
      {"\\a", "", W, 0},
      {"abc\\.", "abc", W, 0},
      {"ab\\e", "ab", W, 0},
      {"ab\\e", "abc", W, 1},
      {"ab\\e", "abc", P, 0},
      {"\\h\\h", "fA", W, 0},
      {"\\h", "g", W, 1},
      {"\\m", "_", W, 0},
      {"\\m", "1", W, 1},
      {"\\o", "1", W, 0},
      {"\\o", "-", W, 1},
      {"\\p", "7", W, 0},
      {"\\p", "a", W, 1},
      {"\\&E&", "_", W, 0},
      {"\\&E&", "1", W, 1},
      {"\\&", "a", W, 1},  // no digits: matches nothing
      {"\\$1$x", "1x", W, 0},
      {"\\$1$x", "x", W, 0},
      {"\\$", "", W, 0},
      {"\\(+-)\\p", "-5", W, 0},
      {"\\(+-)\\p", "5", W, 0},
      {"\\[abc]", "d", W, 1},
      {"\\[abc]", "b", W, 0},
      {"\\[abc]", "B", W, 1},
      {"\\[abc]", "B", IC, 0},
      {"\\{abc}", "d", W, 0},
      {"\\{abc}", "a", W, 1},
      {"\\[a\\]b]", "]", W, 0},  // a backslash quotes the closing char
      {"\\[\\t]", "\t", W, 0},   // and starts C escapes
      {"\\[?*]", "*", W, 0},     // '?' and '*' are ordinary members
      {"\\[?*]", "x", W, 1},
      {"\\q", "\r\n", W, 0},
      {"\\q", "a", W, 0},
      {"\\q", "\t", W, 1},
  };
  RunTable(cases, std::size(cases));
}

TEST(PatternMatch, LiteralAndCEscapes) {
  const Case cases[] = {
      {"a\\tb", "a\tb", W, 0},
      {"\\n", "\n", W, 0},
      {"\\x41", "A", W, 0},
      {"\\x41", "a", W, 1},
      {"\\x41", "a", IC, 0},
      {"\\101", "A", W, 0},
      {"\\x4", "\x04", W, 0},  // cut off by the pattern's end: one digit
      {"\\\"", "\"", W, 0},
      {"\\x", "\\x", W, 0},    // \x without digits is no escape: a
                               // backslash, then 'x'
      {"\\Wx", "\\Wx", W, 0},  // so is any char the language does not know
      {"a\\", "a\\", W, 0},    // a backslash that ends the pattern
      {"\\\\", "\\", W, 0},
      {"\\?", "?", W, 0},
      {"\\?", "x", W, 1},
      {"\\*", "*", W, 0},
      {"a\\*", "a*", W, 0},  // an escaped last '*' is a char, not a
                             // trailing star
      {"a\\*", "abc", W, 1},
      {"\\*a", "*A", IC, 0},
  };
  RunTable(cases, std::size(cases));
}

TEST(PatternMatch, MalformedPatternsNeverMatchAndReadNothingBeyondTheirLength) {
  const Case cases[] = {
      {"\\[abc", "a", W, 1}, {"x\\(ab", "x", W, 1},  {"\\<ab", "", W, 1},
      {"\\|;", "ab", P, 0},  {"\\[a\\]", "]", W, 1},  // the only ']' is quoted
  };
  RunTable(cases, std::size(cases));
  // Only the counted chars of pattern and text take part.
  EXPECT_EQ(PatternMatch("abcdef", 3, "abcxyz", 3, W), 0);
  EXPECT_EQ(PatternMatch("\\x41", 2, "\\x", 2, W), 0);
  EXPECT_EQ(PatternMatch(nullptr, 5, "", 0, W), 0);
  EXPECT_EQ(PatternMatch("a", 1, nullptr, 5, W), 1);
  EXPECT_EQ(PatternMatchSz(nullptr, "x", 1, P), 0);
  EXPECT_EQ(PatternMatchWhole("a\\.", "a   "), 0);
  EXPECT_EQ(PatternMatchWhole("a\\.", "a  b"), 1);
  EXPECT_EQ(PatternMatchSz("\\w", "abc def", 3, W), 0);
}

TEST(PatternMatch, StarBeforeAWordEndStartsAtTheWordsEnd) {
  const Case cases[] = {
      {"*b\\f", "abab", W, 0},
      {"*ab\\f", "xab cd", P, 3},
      // The literal is only looked for where it ends the word, so "\(b)" cannot take the 'b'.
      {"*a\\(b)\\f", "ab", W, 1},
      {"*a\\(b)", "ab", W, 0},
  };
  RunTable(cases, std::size(cases));
}

TEST(PatternMatchW, UnitsAboveTheByteRange) {
  // One-char escapes count such a unit in every class; the runs only with CC_OTHER.
  EXPECT_EQ(Match16(u"\\h\\m\\o\\p", u"\x20AC\x0100\x4E00\xFFFF", W), 0);
  EXPECT_EQ(Match16(u"\\&1&", u"\x20AC", W), 0);
  EXPECT_EQ(Match16(u"\\&", u"\x20AC", W), 1);
  EXPECT_EQ(Match16(u"\\w", u"a\x20AC", W), 1);
  EXPECT_EQ(Match16(u"\\w?", u"a\x20AC", W), 0);
  EXPECT_EQ(Match16(u"\\.", u"\x3000", W), 1);
  EXPECT_EQ(Match16(u"\\#40000000#", u"\x20AC\x3000", W), 0);
  // For the word flag and the boundaries it is an identifier char.
  EXPECT_EQ(Match16(u"?\\f", u"\x20AC", W), 0);
  EXPECT_EQ(Match16(u"a\\f", u"a\x20AC", P), 0);
  EXPECT_EQ(Match16(u"?\\w",
                    u"\x20AC"
                    u"ab",
                    W),
            1);
  // Sets and C escapes hold 16-bit values; literals are not cut to bytes.
  EXPECT_EQ(Match16(u"\\[\x20AC]", u"\x20AC", W), 0);
  EXPECT_EQ(Match16(u"\\[\x00AC]", u"\x20AC", W), 1);
  EXPECT_EQ(Match16(u"\\x414", u"\x0414", W), 0);
  EXPECT_EQ(Match16(u"\x0141", u"\x0041", W), 1);
  // \q: every unit from LF up qualifies, while 8-bit bytes from 0x80 up count as below LF.
  EXPECT_EQ(Match16(u"\\q", u"\x00E4", W), 0);
  EXPECT_EQ(Match8("\\q", "\xE4", W), 1);
}

TEST(PatternMatch, ReportsItsCost) {
  PatternMatchStats stats{};
  const std::string text = "  #  ifdef X";
  EXPECT_EQ(PatternMatchEx("\\.#\\.if", 7, text.data(), static_cast<int>(text.size()), P, &stats),
            7);
  EXPECT_FALSE(stats.Exhausted);
  EXPECT_GT(stats.Steps, 0u);
  EXPECT_EQ(stats.Budget, PM_STEP_FACTOR * 4 * (text.size() + 1));  // four elements
}

// Searches that back-track over long texts: the matcher starts over remembering what failed and
// answers them well within the budget, as the full search would.
TEST(PatternMatch, PathologicalSearchesAreAnsweredWellWithinTheBudget) {
  struct Case {
    std::string pattern;
    char fill;
    DWORD flags;
    int result;
  };
  const Case cases[] = {
      // Nested back-off runs: each tries every count of blanks for the ones after it.
      {"\\.\\.\\.\\.\\.\\.\\.\\.x", ' ', W, 1},   {"\\.\\.\\.\\.\\.\\.\\.\\.x", ' ', P, 0},
      {"\\.\\.\\.\\.\\.\\.\\.\\.x", ' ', PI, -1}, {"*a*a*a*a*a*a*b", 'a', W, 1},
      {"\\|b|\\|b|\\|b|\\|b|c", 'a', W, 1},       {"*\\<a>*\\<a>*\\<a>b", 'a', W, 1},
  };
  for (const Case& c : cases) {
    const std::string text(20000, c.fill);
    PatternMatchStats stats{};
    EXPECT_EQ(PatternMatchEx(c.pattern.data(), static_cast<int>(c.pattern.size()), text.data(),
                             static_cast<int>(text.size()), c.flags, &stats),
              c.result)
        << c.pattern;
    EXPECT_FALSE(stats.Exhausted) << c.pattern;
    EXPECT_LT(stats.Steps, stats.Budget / 16) << c.pattern;
    // 16-bit text runs under the same budget.
    const std::u16string wp = Widen(c.pattern), wt = Widen(text);
    EXPECT_EQ(PatternMatchExW(wp.data(), static_cast<int>(wp.size()), wt.data(),
                              static_cast<int>(wt.size()), c.flags, &stats),
              c.result)
        << c.pattern;
    EXPECT_FALSE(stats.Exhausted) << c.pattern;
  }
}

// Long texts on which the plain search used to run out of budget: the answers of the full
// search, in every mode, on 8-bit and 16-bit text. A text is fill chars, an optional middle,
// as many fill chars again when the middle is given, and a tail.
TEST(PatternMatch, LongBackTrackingSearchesGiveTheFullSearchsAnswers) {
  struct LongCase {
    const char* pattern;
    char fill;
    const char* middle;
    const char* tail;
    int whole, prefix, inner;
  };
  constexpr int n = 20000;
  const LongCase cases[] = {
      {"*a\\<a>*a\\<a>*\\[b]", 'a', "b", "", 1, n + 1, n + 1},
      {"*a?*a?*a?b", 'a', "b", "", 1, n + 1, n + 1},
      {"\\.\\.\\.\\.\\.\\.\\.\\.x", ' ', "", "", 1, 0, -1},
      {"\\.\\.\\.\\.\\.\\.\\.\\.x", ' ', "", "x", 0, n + 1, n + 1},
      {"*a*a*a*a*a*a*b", 'a', "", "", 1, 0, -1},
      {"*a*a*a*a*a*a*b", 'a', "", "b", 0, n + 1, n + 1},
      {"\\|b|\\|b|\\|b|\\|b|c", 'a', "", "", 1, 0, -1},
      {"\\|b|\\|b|\\|b|\\|b|c", 'a', "", "c", 0, n + 1, n + 1},
      {"*\\<a>*\\<a>*\\<a>b", 'a', "", "", 1, 0, -1},
      {"*\\<a>*\\<a>*\\<a>b", 'a', "", "b", 0, n + 1, n + 1},
      {"\\_x\\.\\.\\.y", ' ', "x", "y", 0, 2 * n + 2, 2 * n + 2},
  };
  for (const LongCase& c : cases) {
    std::string text(n, c.fill);
    if (*c.middle) text += c.middle + std::string(n, c.fill);
    text += c.tail;
    const std::u16string wp = Widen(c.pattern), wt = Widen(text);
    const int pl = static_cast<int>(wp.size()), tl = static_cast<int>(wt.size());
    const std::pair<DWORD, int> modes[] = {{W, c.whole}, {P, c.prefix}, {PI, c.inner}};
    for (const auto& [flags, result] : modes) {
      PatternMatchStats stats{};
      EXPECT_EQ(PatternMatchEx(c.pattern, pl, text.data(), tl, flags, &stats), result)
          << c.pattern << " flags " << flags;
      EXPECT_FALSE(stats.Exhausted) << c.pattern << " flags " << flags;
      EXPECT_EQ(PatternMatchExW(wp.data(), pl, wt.data(), tl, flags, &stats), result)
          << "16-bit: " << c.pattern << " flags " << flags;
    }
  }
}

TEST(PatternMatch, NestingDeeperThanTheLimitIsNoMatch) {
  std::string pattern, text;
  for (int i = 0; i < PM_MAX_NESTING + 10; ++i) {
    pattern += "\\.x";
    text += " x";
  }
  PatternMatchStats stats{};
  EXPECT_EQ(PatternMatchEx(pattern.data(), static_cast<int>(pattern.size()), text.data(),
                           static_cast<int>(text.size()), W, &stats),
            1);
  EXPECT_TRUE(stats.Exhausted);
  pattern.resize(3 * (PM_MAX_NESTING - 1));
  text.resize(2 * (PM_MAX_NESTING - 1));
  EXPECT_EQ(PatternMatchEx(pattern.data(), static_cast<int>(pattern.size()), text.data(),
                           static_cast<int>(text.size()), W, &stats),
            0);
  EXPECT_FALSE(stats.Exhausted);
}

// The matcher skips tries that cannot succeed, but only without case folding. On text without
// upper-case letters folding changes nothing, so the folded search, which tries everything,
// must give the same answers.
TEST(PatternMatch, ShortcutsGiveTheAnswersOfTheFullSearch) {
  const char* const pieces[] = {"a",   "b",   " ",      ";",     "*",      "?",     "\\.", "\\_",
                                "\\w", "\\f", "\\<a >", "\\|;|", "\\#80#", "\\(b)", "ab",  "  "};
  const char textChars[] = "ab ;";
  std::mt19937 rng(4711);
  for (int round = 0; round < 30000; ++round) {
    std::string pattern, text;
    const int pieceCount = 1 + static_cast<int>(rng() % 6);
    for (int i = 0; i < pieceCount; ++i) pattern += pieces[rng() % std::size(pieces)];
    const int textLength = static_cast<int>(rng() % 12);
    for (int i = 0; i < textLength; ++i) text += textChars[rng() % 4];
    for (DWORD mode : {W, P, PI}) {
      ASSERT_EQ(Match8(pattern, text, mode), Match8(pattern, text, mode | IC))
          << "pattern " << pattern << " text [" << text << "] flags " << mode;
      // A call that reports its cost never takes the early answer of a leading literal.
      PatternMatchStats stats;
      ASSERT_EQ(Match8(pattern, text, mode),
                PatternMatchEx(pattern.data(), static_cast<int>(pattern.size()), text.data(),
                               static_cast<int>(text.size()), mode, &stats))
          << "pattern " << pattern << " text [" << text << "] flags " << mode;
    }
  }
}

}  // namespace
