// Tests of the simple wildcard matcher: a table of cases, agreement with the recursive definition
// on many small inputs, and inputs that would take exponential time in a naive matcher.
#include "textlib/strwild.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

std::u16string Widen(const std::string& s) {
  std::u16string w;
  for (char c : s) w.push_back(static_cast<unsigned char>(c));
  return w;
}

TEST(StrWildMatch, Table) {
  struct Case {
    const char* text;
    const char* pattern;
    bool match, matchNoCase;
  };
  const Case cases[] = {
      {"abc", "a*c", true, true},
      {"abc", "a?c", true, true},
      {"abc", "a*d", false, false},
      {"abc", "*", true, true},
      {"abc", "?", false, false},
      {"", "*", true, true},
      {"", "?", false, false},
      {"", "", true, true},
      {"a", "", false, false},
      {"", "**", true, true},
      {"ABC", "abc", false, true},
      {"abc", "A*C", false, true},
      {"abxc", "*b*c*", true, true},
      {"abc", "abc*", true, true},
      {"abc", "ab", false, false},
      {"ab", "abc", false, false},
      {"aXbXc", "a*b*c", true, true},
      {"mississippi", "m*iss*ppi", true, true},
      {"mississippi", "m*iss*ppx", false, false},
      {"a*b", "a?b", true, true},      // no escape: '*' in the text is an ordinary character
      {"\xC4", "\xE4", false, false},  // only ASCII letters are folded
      {"[x]", "[?]", true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StrWildMatchA(c.text, c.pattern) == 0, c.match) << c.text << " / " << c.pattern;
    EXPECT_EQ(StrWildMatchNoCaseA(c.text, c.pattern) == 0, c.matchNoCase)
        << c.text << " / " << c.pattern;
    const std::u16string t = Widen(c.text), p = Widen(c.pattern);
    EXPECT_EQ(StrWildMatchW(t.c_str(), p.c_str()) == 0, c.match) << c.text << " / " << c.pattern;
    EXPECT_EQ(StrWildMatchNoCaseW(t.c_str(), p.c_str()) == 0, c.matchNoCase)
        << c.text << " / " << c.pattern;
  }
}

TEST(StrWildMatch, SixteenBitUnitsAboveTheByteRangeCompareExactly) {
  // 0x0141 and 0x0161 differ by 0x20 like 'A' and 'a'; their low bytes are 'A' and 'a'.
  EXPECT_NE(StrWildMatchNoCaseW(u"\x0141", u"\x0161"), 0);
  EXPECT_NE(StrWildMatchNoCaseW(u"A", u"\x0161"), 0);
  EXPECT_EQ(StrWildMatchNoCaseW(u"x\x20AC", u"X\x20AC"), 0);
  EXPECT_EQ(StrWildMatchW(u"\x20AC\x20AC", u"?\x20AC"), 0);
}

// The matcher as defined recursively; only for short inputs.
bool Reference(const char* t, const char* p) {
  if (!*p) return !*t;
  if (*p == '?') return *t && Reference(t + 1, p + 1);
  if (*p == '*') return Reference(t, p + 1) || (*t && Reference(t + 1, p));
  return *p == *t && Reference(t + 1, p + 1);
}

TEST(StrWildMatch, AgreesWithTheRecursiveDefinition) {
  std::mt19937 rng(12345);
  const char alphabet[] = "ab*?";
  for (int round = 0; round < 20000; ++round) {
    std::string text, pattern;
    const int tl = static_cast<int>(rng() % 7), pl = static_cast<int>(rng() % 7);
    for (int i = 0; i < tl; ++i) text += alphabet[rng() % 2];
    for (int i = 0; i < pl; ++i) pattern += alphabet[rng() % 4];
    ASSERT_EQ(StrWildMatchA(text.c_str(), pattern.c_str()) == 0,
              Reference(text.c_str(), pattern.c_str()))
        << text << " / " << pattern;
  }
}

TEST(StrWildMatch, LongInputsFinish) {
  const std::string text(20000, 'a');
  EXPECT_NE(StrWildMatchA(text.c_str(), "*a*a*a*a*a*a*a*a*b"), 0);
  EXPECT_EQ(StrWildMatchA(text.c_str(), "*a*a*a*a*a*a*a*a*"), 0);
  const std::string stars(5000, '*');
  EXPECT_EQ(StrWildMatchA(text.c_str(), stars.c_str()), 0);
  EXPECT_NE(StrWildMatchA(text.c_str(), (stars + "b").c_str()), 0);
}

}  // namespace
