// Tests of the natural comparison: a table of pairs with the expected sign for the four 8-bit
// forms, run on the 16-bit forms as well, the step limit, numbers beyond 64 bits and 16-bit
// units above the byte range.
#include "textlib/natcmp.h"

#include <gtest/gtest.h>

#include <string>

#include "text_buffers.h"

namespace {

using textlib_test::ExactText;
using textlib_test::Widen;

int Sign(int v) {
  return (v > 0) - (v < 0);
}

TEST(StrCmpNatural, Table) {
  struct Case {
    const char* a;
    const char* b;
    int exact;   // sign of StrCmpNaturalA
    int noCase;  // sign of StrCmpNaturalNoCaseA
  };
  const Case cases[] = {
      {"file9", "file10", -1, -1},
      {"file10", "file9", 1, 1},
      {"file2", "file10", -1, -1},
      {"img12b", "img12a", 1, 1},
      {"file010", "file10", -1, -1},  // equal values: the rests decide, '0' before '1'
      {"0x10", "16", -1, -1},         // both 16, then "0x10" against "16"
      {"0x10", "0x10", 0, 0},
      {"0x1F", "0x1f", -1, 0},
      {"a_b", "a b", 0, 0},
      {"a/b", "a.b", -1, -1},  // separators first, '.' right after them
      {"a\\b", "a/b", 0, 0},
      {"a", "a/b", -1, -1},  // a prefix sorts first
      {"", "", 0, 0},
      {"", "a", -1, -1},
      {"\xC4pfel", "apfel", -1, 0},  // accented letters sort with their base letter
      {"\xC4pfel", "Apfel", 0, 0},
      {"\xE9t\xE9", "ete", 0, 0},
      {"ABC", "abc", -1, 0},
      {"\xDF", "s", 0, 0},
      {"a4294967296", "a2", 1, 1},  // 64-bit values
      {"4294967296", "0", 1, 1},
      {"18446744073709551615", "18446744073709551614", 1, 1},
      // Beyond 64 bits: larger than any 64-bit value, then by significant digits, longer first.
      {"18446744073709551616", "18446744073709551615", 1, 1},
      {"99999999999999999999999", "100000000000000000000", 1, 1},
      {"100000000000000000000001", "100000000000000000000002", -1, -1},
      {"0x10000000000000000", "0xFFFFFFFFFFFFFFFF", 1, 1},
      {"0000018446744073709551615", "18446744073709551615", -1, -1},  // leading zeros: 64 bits
      // The multiplication and division signs are not letters.
      {"a\xD7"
       "b",
       "a\xF7"
       "b",
       -1, -1},
  };
  for (const Case& c : cases) {
    ExactText<char> a(c.a, true), b(c.b, true);
    EXPECT_EQ(Sign(StrCmpNaturalA(a.get(), b.get())), c.exact) << c.a << " / " << c.b;
    EXPECT_EQ(Sign(StrCmpNaturalNoCaseA(a.get(), b.get())), c.noCase) << c.a << " / " << c.b;
    EXPECT_EQ(Sign(StrCmpNaturalNA(a.get(), b.get(), 1000)), c.exact) << c.a << " / " << c.b;
    EXPECT_EQ(Sign(StrCmpNaturalNoCaseNA(a.get(), b.get(), 1000)), c.noCase) << c.a << " / " << c.b;
    const std::u16string wa = Widen(c.a), wb = Widen(c.b);
    EXPECT_EQ(Sign(StrCmpNaturalW(wa.c_str(), wb.c_str())), c.exact) << c.a << " / " << c.b;
    EXPECT_EQ(Sign(StrCmpNaturalNoCaseW(wa.c_str(), wb.c_str())), c.noCase) << c.a << " / " << c.b;
    EXPECT_EQ(Sign(StrCmpNaturalNW(wa.c_str(), wb.c_str(), 1000)), c.exact) << c.a << " / " << c.b;
  }
}

TEST(StrCmpNatural, StepLimit) {
  EXPECT_EQ(StrCmpNaturalNA("abc9", "abd1", 2), 0);
  EXPECT_LT(StrCmpNaturalNA("abc9", "abd1", 3), 0);
  EXPECT_EQ(StrCmpNaturalNA("abc", "xyz", 0), 0);
  EXPECT_EQ(StrCmpNaturalNA("abc", "xyz", -3), 0);
  // A digit run read whole is one step; it is read within the steps left, so a small limit cuts
  // it ("12345" with two steps left is read as 12, then "3" takes the second step).
  EXPECT_LT(StrCmpNaturalNA("12345a", "12345b", 6), 0);
  EXPECT_EQ(StrCmpNaturalNA("12345a", "12345b", 2), 0);
  EXPECT_EQ(StrCmpNaturalNoCaseNA("x123", "x124", 2), 0);
  EXPECT_LT(StrCmpNaturalNoCaseNW(u"x123", u"x124", 3), 0);
}

TEST(StrCmpNaturalW, UnitsAboveTheByteRange) {
  EXPECT_LT(StrCmpNaturalW(u"a\x0100", u"a\x0101"), 0);
  EXPECT_GT(StrCmpNaturalW(u"\x0100", u"z"), 0);  // not folded through the table
  EXPECT_EQ(StrCmpNaturalNoCaseW(u"\x0100", u"\x0120"), 0);
  EXPECT_LT(StrCmpNaturalW(u"\x0100", u"\x0120"), 0);
}

}  // namespace
