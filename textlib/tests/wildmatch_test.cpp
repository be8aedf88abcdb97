// Tests of the wildcard matcher and the wildcard lists: tables of (pattern, text, flags, result)
// run on 8-bit and 16-bit text in exactly sized buffers, the list conventions, and the budget.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "text_buffers.h"
#include "textlib/pattern.h"

namespace {

using textlib_test::ExactText;
using textlib_test::Widen;

int Wild8(std::string_view pattern, std::string_view text, DWORD flags) {
  ExactText<char> p(pattern, false), t(text, false);
  return WildMatch(p.get(), static_cast<int>(pattern.size()), t.get(),
                   static_cast<int>(text.size()), flags);
}

int Wild16(std::string_view pattern, std::string_view text, DWORD flags) {
  const std::u16string wp = Widen(pattern), wt = Widen(text);
  ExactText<WCHAR> p(wp, false), t(wt, false);
  return WildMatchW(p.get(), static_cast<int>(wp.size()), t.get(), static_cast<int>(wt.size()),
                    flags);
}

struct WildCase {
  const char* pattern;
  const char* text;
  DWORD flags;
  int result;
};

constexpr DWORD P = PM_PREFIX;
constexpr DWORD PI = PM_PREFIX | PM_INNER;

TEST(WildMatch, Table) {
  const WildCase cases[] = {
      // Whole mode: 0 is a match, 1 is none.
      {"*.c", "main.c", 0, 0},
      {"*.c", "main.cpp", 0, 1},
      {"*.C", "main.c", 0, 1},
      {"*.C", "main.c", PM_IGNORECASE, 0},
      {"*.*", "makefile", 0, 1},
      {"*.*", "makefile", PM_DROP_DOTSTAR, 0},
      {"*.*", "main.c", PM_DROP_DOTSTAR, 0},
      {"a*.*", "abc", PM_DROP_DOTSTAR, 0},
      {"a*.*", "xbc", PM_DROP_DOTSTAR, 1},
      {".*", "x", PM_DROP_DOTSTAR, 1},  // too short to be shortened
      {"a*b*c", "abbbc", 0, 0},
      {"a*b*c", "abbb", 0, 1},
      {"a?c", "abc", 0, 0},
      {"a?c", "ac", 0, 1},
      {"*??", "ab", 0, 0},
      {"*??", "a", 0, 1},
      {"*?*", "", 0, 1},
      {"*?*", "x", 0, 0},
      {"", "", 0, 0},
      {"", "x", 0, 1},
      {"*", "", 0, 0},
      {"***", "abc", 0, 0},
      {"abc", "ab", 0, 1},
      {"ab", "abc", 0, 1},
      {"a\\b", "a\\b", 0, 0},  // a backslash is an ordinary char
      {"a\\*", "a\\xyz", 0, 0},
      {"*b?", "abxbx", 0, 0},
      // The first success of the rest decides: "*y" takes the first 'y' after the first 'x'.
      {"*x*y", "xyxy", 0, 1},
      {"*x*y", "axby", 0, 0},
      // Prefix mode: the chars matched, 0 for none; with PM_INNER -1 for none.
      {"a*b", "axbxb", P, 3},
      {"ab*", "abcd", P, 4},
      {"*", "abc", P, 3},
      {"ab", "abc", P, 2},
      {"x*", "abc", P, 0},
      {"x*", "abc", PI, -1},
      {"", "abc", P, 0},
      {"", "abc", PI, 0},
      {"a?", "a", PI, -1},
  };
  for (const WildCase& c : cases) {
    EXPECT_EQ(Wild8(c.pattern, c.text, c.flags), c.result)
        << c.pattern << " / " << c.text << " / " << c.flags;
    EXPECT_EQ(Wild16(c.pattern, c.text, c.flags), c.result)
        << c.pattern << " / " << c.text << " / " << c.flags;
  }
}

TEST(WildMatch, LengthsAndNullArguments) {
  EXPECT_EQ(WildMatch("abc", 2, "abz", 2, 0), 0);  // only the counted chars take part
  EXPECT_EQ(WildMatch("abc", -5, "", 0, 0), 0);    // negative lengths are empty
  EXPECT_EQ(WildMatch(nullptr, 3, "abc", 3, 0), 1);
  EXPECT_EQ(WildMatch("*", 1, nullptr, 4, 0), 0);
}

TEST(WildMatch, SixteenBitUnitsAboveTheByteRange) {
  const std::u16string text = u"\x20AC.txt";
  EXPECT_EQ(WildMatchW(u"?.txt", 5, text.data(), 5, 0), 0);
  EXPECT_EQ(WildMatchW(u"\x20AC*", 2, text.data(), 5, 0), 0);
  EXPECT_EQ(WildMatchW(u"\x00AC*", 2, text.data(), 5, 0), 1);  // no truncation to the low byte
}

TEST(WildMatchList, Table) {
  struct Case {
    std::string list;  // without its terminator; separator 0 lists carry their inner zeros
    char separator;
    const char* text;
    DWORD flags;
    int result;
  };
  using namespace std::string_literals;
  const Case cases[] = {
      {"*.c;*.cpp;*.h", ';', "main.cpp", 0, 2},
      {"*.c;*.cpp;*.h", ';', "main.txt", 0, -1},
      {"*.c;*.cpp;*.h", ';', "MAIN.H", 0, -1},
      {"*.c;*.cpp;*.h", ';', "MAIN.H", PM_IGNORECASE, 3},
      {"*.c;;*.h", ';', "", 0, 2},
      {"*.c;", ';', "", 0, 2},  // the empty last item
      {"*.*", ';', "makefile", PM_DROP_DOTSTAR, 1},
      {"", ';', "", 0, 0},
      {"", ';', "main.c", 0, 0},
      {"*.c\0*.cpp\0"s, 0, "main.cpp", 0, 2},
      {"*.c\0*.cpp\0"s, 0, "main.h", 0, -1},
      {"*.c\0"s, 0, "", 0, 2},  // the empty item that ends the list matches the empty text
      {"\0"s, 0, "", 0, 0},     // two terminators: an empty list
  };
  for (const Case& c : cases) {
    ExactText<char> list(c.list, true);
    EXPECT_EQ(WildMatchList(c.text, static_cast<int>(std::strlen(c.text)), list.get(), c.flags,
                            c.separator),
              c.result)
        << c.list << " / " << c.text;
    const std::u16string wlist = Widen(c.list), wtext = Widen(c.text);
    ExactText<WCHAR> wl(wlist, true);
    EXPECT_EQ(WildMatchListW(wtext.c_str(), static_cast<int>(wtext.size()), wl.get(), c.flags,
                             static_cast<WCHAR>(c.separator)),
              c.result)
        << c.list << " / " << c.text;
  }
  EXPECT_EQ(WildMatchList("x", 1, nullptr, 0, ';'), 0);
  EXPECT_EQ(WildMatchListW(u"x", 1, nullptr, 0, u';'), 0);
}

// A search that back-tracks over a long text starts over remembering what failed and answers
// well within the budget.
TEST(WildMatch, PathologicalSearchesAreAnsweredWellWithinTheBudget) {
  const std::string text(100000, 'a');
  PatternMatchStats stats{};
  const std::string bad = "*a*a*a*a*a*a*a*a*b";
  EXPECT_EQ(WildMatchEx(bad.data(), static_cast<int>(bad.size()), text.data(),
                        static_cast<int>(text.size()), 0, &stats),
            1);
  EXPECT_FALSE(stats.Exhausted);
  EXPECT_EQ(stats.Budget, PM_STEP_FACTOR * 18 * (text.size() + 1));
  EXPECT_LT(stats.Steps, stats.Budget / 16);

  // The same shape that can match finds its match long before the budget.
  const std::string good = "*a*a*a*a*a*a*a*a*";
  EXPECT_EQ(WildMatchEx(good.data(), static_cast<int>(good.size()), text.data(),
                        static_cast<int>(text.size()), 0, &stats),
            0);
  EXPECT_FALSE(stats.Exhausted);
  const std::string name = "*.cpp";
  EXPECT_EQ(WildMatchEx(name.data(), static_cast<int>(name.size()), text.data(),
                        static_cast<int>(text.size()), 0, &stats),
            1);
  EXPECT_FALSE(stats.Exhausted);
  EXPECT_LT(stats.Steps, stats.Budget / 8);
}

TEST(WildMatch, NestingDeeperThanTheLimitIsNoMatch) {
  std::string pattern, text;
  for (int i = 0; i < PM_MAX_NESTING + 10; ++i) {
    pattern += "*a";
    text += "a";
  }
  PatternMatchStats stats{};
  EXPECT_EQ(WildMatchEx(pattern.data(), static_cast<int>(pattern.size()), text.data(),
                        static_cast<int>(text.size()), 0, &stats),
            1);
  EXPECT_TRUE(stats.Exhausted);
  // Within the limit the same shape matches.
  pattern.resize(2 * (PM_MAX_NESTING - 1));
  text.resize(PM_MAX_NESTING - 1);
  EXPECT_EQ(WildMatchEx(pattern.data(), static_cast<int>(pattern.size()), text.data(),
                        static_cast<int>(text.size()), 0, &stats),
            0);
  EXPECT_FALSE(stats.Exhausted);
}

}  // namespace
