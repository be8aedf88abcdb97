// Tests of the substring and key searches; the bounded forms see texts in blocks of exactly n
// characters, and every case runs on 8-bit text and on the same text in 16-bit units.
#include "textlib/strfind.h"

#include <gtest/gtest.h>

#include <string>

#include "text_buffers.h"

using namespace std::string_literals;
using textlib_test::ExactText;
using textlib_test::TextAs;

namespace {

// The names combine two independent choices: N bounds the text by a count, and Counted gives the
// substring a length in place of a terminator.
enum FindFn { kFind, kFindCounted, kFindN, kFindCountedN };

// One search; noCase selects between two functions with the same parameters, so the rows for both
// stand in one table.
struct FindCase {
  FindFn fn;
  bool noCase;
  std::string text;  // the N forms see exactly these characters, the others a terminator
  std::string sub;
  // Passed only to the N forms; the other rows have 0 here.
  int n;
  // Zero or less means an empty substring, which is found at 0 in any text that is not empty:
  // "abc" with length -3 gives 0.
  int subLength;  // for the counted forms; the substring is then not terminated
  int expected;
};

// Picks the function from fn, noCase and the width of Ch, and returns its result unchanged.
template <class Ch>
int RunFind(const FindCase& c) {
  // These two flags also decide the terminators below. A bounded text and a counted substring get
  // none, so reading beyond the given count leaves the block.
  const bool bounded = c.fn == kFindN || c.fn == kFindCountedN;
  const bool counted = c.fn == kFindCounted || c.fn == kFindCountedN;
  const std::basic_string<Ch> text = TextAs<Ch>(c.text);
  const std::basic_string<Ch> sub = TextAs<Ch>(c.sub);
  ExactText<Ch> t(text, !bounded);
  ExactText<Ch> s(sub, !counted);
  const Ch* x = t.get();
  const Ch* y = s.get();
  if constexpr (sizeof(Ch) == 1) {
    switch (c.fn) {
      case kFind:
        return c.noCase ? StrFindNoCaseA(x, y) : StrFindA(x, y);
      case kFindCounted:
        return c.noCase ? StrFindCountedNoCaseA(x, y, c.subLength)
                        : StrFindCountedA(x, y, c.subLength);
      case kFindN:
        return c.noCase ? StrFindNoCaseNA(x, y, c.n) : StrFindNA(x, y, c.n);
      case kFindCountedN:
        // The text's count comes before the substring's length. Both are int, so the compiler
        // would not notice if they were swapped.
        return c.noCase ? StrFindCountedNoCaseNA(x, y, c.n, c.subLength)
                        : StrFindCountedNA(x, y, c.n, c.subLength);
    }
  } else {
    switch (c.fn) {
      case kFind:
        return c.noCase ? StrFindNoCaseW(x, y) : StrFindW(x, y);
      case kFindCounted:
        return c.noCase ? StrFindCountedNoCaseW(x, y, c.subLength)
                        : StrFindCountedW(x, y, c.subLength);
      case kFindN:
        return c.noCase ? StrFindNoCaseNW(x, y, c.n) : StrFindNW(x, y, c.n);
      case kFindCountedN:
        return c.noCase ? StrFindCountedNoCaseNW(x, y, c.n, c.subLength)
                        : StrFindCountedNW(x, y, c.n, c.subLength);
    }
  }
  // Not -1, because that is the regular result for a substring that is not found.
  return -99;
}

// An empty substring in an empty text gives 0 only in the plain form; the counted and bounded
// forms return -1. Ignoring case covers only the letters A to Z: 0xC4 and 0xE4, like '[' and '{',
// differ by 0x20 just as 'A' and 'a' do, yet they must not match. Many counted rows end their
// substring with an extra 'X' that would spoil the match if it were read.
TEST(SubstringSearch, FindsTheFirstMatchInBothWidths) {
  const FindCase cases[] = {
      {kFind, false, "a*/b", "*/", 0, 0, 1},
      {kFind, false, "a*/b", "/*", 0, 0, -1},
      {kFind, false, "a*/b", "", 0, 0, 0},
      {kFind, false, "", "", 0, 0, 0},
      {kFind, false, "", "a", 0, 0, -1},
      {kFind, false, "ab", "abc", 0, 0, -1},  // the text ends inside the match
      {kFind, false, "aab", "ab", 0, 0, 1},
      {kFind, false, "a\xE4x", "\xE4x", 0, 0, 1},
      {kFind, true, "C:\\Work\\Library\\x.h", "LIBRARY", 0, 0, 8},
      {kFind, true, "abc", "ABC", 0, 0, 0},
      {kFind, true, "\xC4", "\xE4", 0, 0, -1},  // Latin-1 letters compare exactly
      {kFind, true, "x[y", "{", 0, 0, -1},      // and so do the characters beside the letters
      {kFind, true, "abcX", "abcd", 0, 0, -1},
      {kFind, true, "", "", 0, 0, 0},
      {kFindCounted, false, "abc", "", 0, 0, 0},
      {kFindCounted, false, "", "", 0, 0, -1},
      {kFindCounted, false, "abc", "x", 0, -3, 0},
      {kFindCounted, false, "xxab", "abX", 0, 2, 2},
      {kFindCounted, false, "ab", "b\0"s, 0, 2, -1},  // the terminator is never part of a match
      {kFindCounted, true, "xxAB", "abX", 0, 2, 2},
      {kFindCounted, true, "", "", 0, 0, -1},
      {kFindN, false, "xxabc", "abc", 5, 0, 2},
      {kFindN, false, "xxab", "abc", 4, 0, -1},  // the match would end beyond n
      {kFindN, false, "xxabc", "", 1, 0, 0},
      {kFindN, false, "", "", 0, 0, -1},
      {kFindN, false, "abc", "a", -1, 0, -1},
      {kFindN, false, "ab\0ab"s, "ab", 5, 0, 0},
      {kFindN, false, "x\0ab"s, "ab", 4, 0, -1},  // the terminator ends the search
      {kFindN, true, "xxABC", "abc", 5, 0, 2},
      {kFindN, true, "xxAB", "abc", 4, 0, -1},
      {kFindCountedN, false, "xabc", "bcX", 4, 2, 2},
      {kFindCountedN, false, "xab", "bcX", 3, 2, -1},
      {kFindCountedN, false, "x", "abc", 1, 0, 0},
      {kFindCountedN, false, "", "abc", 0, 0, -1},
      {kFindCountedN, true, "xABc", "abX", 4, 2, 1},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "fn " << c.fn << (c.noCase ? " nocase" : "") << " text \"" << c.text
                 << "\" sub \"" << c.sub << "\" n " << c.n << " length " << c.subLength);
    EXPECT_EQ(RunFind<char>(c), c.expected);
    EXPECT_EQ(RunFind<WCHAR>(c), c.expected);
  }
}

TEST(SubstringSearch, WideUnitsCompareWhole) {
  // The match is the third unit, at index 2; 0x141 before it counts as one unit.
  EXPECT_EQ(StrFindW(u"a\x141\x4711", u"\x4711"), 2);
  EXPECT_EQ(StrFindNoCaseW(u"\x141", u"a"), -1);  // 0x141 is no 'A'
  EXPECT_EQ(StrFindNoCaseW(u"x\x100"
                           u"A",
                           u"\x100"
                           u"a"),
            1);
}

// One key search. A match needs the key, then optional blanks, then the separator; the flags
// change what may stand around the key.
struct KeyCase {
  bool bounded;
  bool noCase;
  std::string text;  // the N forms see exactly these characters
  DWORD flags;
  std::string key;
  char separator;
  int n;
  int keyLength;  // -1: the key's own length
  // The position directly behind the separator, or -1. Blanks after the separator are not skipped:
  // "name = x" gives 6, which is the blank before the 'x'.
  int expected;
};

// Runs one row in the width of Ch, choosing among the bounded and unbounded functions with and
// without case.
template <class Ch>
int RunKey(const KeyCase& c) {
  const std::basic_string<Ch> text = TextAs<Ch>(c.text);
  const std::basic_string<Ch> key = TextAs<Ch>(c.key);
  ExactText<Ch> t(text, !c.bounded);
  ExactText<Ch> k(key, false);  // the key is counted, not terminated
  // Since -1 stands for the key's own length, a row cannot pass -1 to the function itself. A
  // shorter length cuts the key: "nameXYZ" with 4 finds "name=" and gives 5.
  const int len = c.keyLength == -1 ? static_cast<int>(c.key.size()) : c.keyLength;
  // The step through unsigned char keeps a separator above 127 from being sign-extended to a
  // different 16-bit unit.
  const Ch sep = static_cast<Ch>(static_cast<unsigned char>(c.separator));
  if constexpr (sizeof(Ch) == 1) {
    if (c.bounded) {
      // n, the text's count, comes before the key's length; both are int, so a swap would compile.
      return c.noCase ? StrFindKeyNoCaseNA(t.get(), c.flags, k.get(), sep, c.n, len)
                      : StrFindKeyNA(t.get(), c.flags, k.get(), sep, c.n, len);
    }
    return c.noCase ? StrFindKeyNoCaseA(t.get(), c.flags, k.get(), sep, len)
                    : StrFindKeyA(t.get(), c.flags, k.get(), sep, len);
  } else {
    if (c.bounded) {
      return c.noCase ? StrFindKeyNoCaseNW(t.get(), c.flags, k.get(), sep, c.n, len)
                      : StrFindKeyNW(t.get(), c.flags, k.get(), sep, c.n, len);
    }
    return c.noCase ? StrFindKeyNoCaseW(t.get(), c.flags, k.get(), sep, len)
                    : StrFindKeyW(t.get(), c.flags, k.get(), sep, len);
  }
}

// An occurrence that fails a test does not end the search. In "my_name=1 name=2" with FINDKEY_WORD
// the key at 3 is refused because of the '_' before it, and the one at 10 has its separator at 14,
// which gives 15. After a failed occurrence the search goes on behind it: for "aa" in "aaa=1" the
// match at 1 is not tried, so the result is -1. A bounded search must reach the separator within
// n: "name   =x" has it at 7, so n 6 gives -1.
TEST(KeySearch, FindsWhereTheValueBeginsInBothWidths) {
  const KeyCase cases[] = {
      {false, false, "name = x", 0, "name", '=', 0, -1, 6},
      {false, false, "names=x", 0, "name", '=', 0, -1, -1},
      {false, false, "my_name=x", 0, "name", '=', 0, -1, 8},
      {false, false, "my_name=x", FINDKEY_WORD, "name", '=', 0, -1, -1},
      {false, false, "x.name=1", FINDKEY_WORD, "name", '=', 0, -1, 7},
      {false, false, "\xE4name=1", FINDKEY_WORD, "name", '=', 0, -1, -1},  // Latin-1 letter
      {false, false, "\xB0name=1", FINDKEY_WORD, "name", '=', 0, -1, -1},  // CC_HIGH
      {false, false, "name=1", FINDKEY_WORD, "name", '=', 0, -1, 5},
      {false, false, "my_name=1 name=2", FINDKEY_WORD, "name", '=', 0, -1, 15},
      {false, false, "\"name\" = x", FINDKEY_QUOTED, "name", '=', 0, -1, 8},
      {false, false, "\"name\" = x", 0, "name", '=', 0, -1, -1},
      {false, false, "\"name\"=x", FINDKEY_QUOTED | FINDKEY_WORD, "name", '=', 0, -1, 7},
      {false, false, "\"\"a\"=1", FINDKEY_QUOTED, "\"a", '=', 0, -1, -1},  // key opens a quote
      {false, false, "name x name=1", 0, "name", '=', 0, -1, 12},
      {false, false, "aaa=1", 0, "aa", '=', 0, -1, -1},  // overlapping occurrences are skipped
      {false, false, "name\t \t:x", 0, "name", ':', 0, -1, 8},
      {false, false, "name\r\n=x", 0, "name", '=', 0, -1, -1},
      {false, false, "name\r\n=x", FINDKEY_WHITE, "name", '=', 0, -1, 7},
      {false, false, "name", 0, "name", 0, 0, -1, -1},  // the terminator is no separator
      {false, false, "name=", 0, "nameXYZ", '=', 0, 4, 5},
      {false, false, "abc", 0, "x", '=', 0, 0, 0},
      {false, false, "", 0, "x", '=', 0, 0, -1},
      {false, false, "", 0, "name", '=', 0, -1, -1},
      {false, true, "NAME = x", 0, "name", '=', 0, -1, 6},
      {false, true, "My_Name=x", FINDKEY_WORD, "name", '=', 0, -1, -1},
      {true, false, "name   =x", 0, "name", '=', 6, -1, -1},  // n ends inside the blanks
      {true, false, "name   =x", 0, "name", '=', 9, -1, 8},
      {true, false, "name=x", 0, "name", '=', 4, -1, -1},
      {true, false, "name=", 0, "name", '=', 5, -1, 5},
      {true, false, "\"name\"", FINDKEY_QUOTED, "name", '=', 6, -1, -1},
      {true, false, "my_name=1 name=2", FINDKEY_WORD, "name", '=', 16, -1, 15},
      {true, false, "x", 0, "name", '=', 1, 0, 0},
      {true, false, "", 0, "name", '=', 0, 0, -1},
      {true, true, "x NAME=1", 0, "name", '=', 8, -1, 7},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << (c.bounded ? "bounded " : "") << (c.noCase ? "nocase " : "") << "text \""
                 << c.text << "\" flags " << c.flags << " key \"" << c.key << "\" n " << c.n);
    EXPECT_EQ(RunKey<char>(c), c.expected);
    EXPECT_EQ(RunKey<WCHAR>(c), c.expected);
  }
}

TEST(KeySearch, WideUnitsAbove255AreIdentifierCharactersBeforeAKey) {
  // The low byte of 0x100 is zero, so a test that looked only at that byte would not see an
  // identifier character in front of the key.
  const std::u16string text = u"\x100name=1";
  EXPECT_EQ(StrFindKeyW(text.c_str(), FINDKEY_WORD, u"name", u'=', 4), -1);
  // Without FINDKEY_WORD the unit before the key does not matter: the key is at 1 to 4 and the
  // separator at 5, so the value begins at 6.
  EXPECT_EQ(StrFindKeyW(text.c_str(), 0, u"name", u'=', 4), 6);
  // Here n is 7, the whole text, so the -1 comes from the unit before the key and not from the
  // bound.
  EXPECT_EQ(StrFindKeyNW(text.c_str(), FINDKEY_WORD, u"name", u'=', 7, 4), -1);
  EXPECT_EQ(StrFindKeyNoCaseW(u"\x2000NAME=1", FINDKEY_WORD, u"name", u'=', 4), -1);
  // Such a unit is no blank between key and separator.
  EXPECT_EQ(StrFindKeyW(u"name\x2000=1", 0, u"name", u'=', 4), -1);
}

}  // namespace
