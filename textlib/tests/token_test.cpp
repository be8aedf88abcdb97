// Tests of token measuring and extraction: plain and delimited tokens, escapes, the lead-char
// tag, short destinations and the 16-bit forms.
#include "textlib/token.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Token, MeasuresPlainAndDelimitedTokens) {
  struct LenCase {
    const char* text;
    char escape;
    char opening;
    int n;
    int want;
  };
  const LenCase cases[] = {
      {"  abc,def", 0, 0, 9, 5},
      {"abc;d", 0, 0, 5, 3},
      {"abc def", 0, 0, 2, 2},
      {"   ", 0, 0, 3, 3},
      {"  ", 0, 0, 0, 0},
      {"x", 0, 0, -5, 0},
      {"\"a\\\"b\"", '\\', '"', 6, 6},
      {"\"a\\\"b\"", 0, '"', 6, 4},
      {"\"ab\n", '\\', '"', 4, 3},
      {"\"ab\r\"", '\\', '"', 5, 3},
      {"'x' y", '\\', '\'', 5, 3},
      {"\"ab\\", '\\', '"', 4, 4},
      {"\"ab\\\"cd", '\\', '"', 4, 4},
      {"\"abcdef\"", '\\', '"', 4, 4},
      {"(a(b)c)", 0, '(', 7, 5},
      {"<x>", 0, '<', 3, 3},
      {"[x]", 0, '[', 3, 3},
      {"{x}", 0, '{', 3, 3},
      {"(x", 0, '(', 2, 2},
  };
  for (const LenCase& c : cases) {
    EXPECT_EQ(StrTokenLenA(c.text, c.escape, c.opening, c.n), c.want) << c.text << " n=" << c.n;
  }
  // The measuring form never reads the lead tag.
  EXPECT_EQ(StrTokenLenA("  = val", 0, 0, TokenLeadLength('=', 8)), 0);
}

TEST(Token, CopiesTheToken) {
  char dest[32];
  EXPECT_EQ(StrGetTokenA(dest, "(x y) z", sizeof dest, 0, '(', 7), 5);
  EXPECT_STREQ(dest, "x y");
  EXPECT_EQ(StrGetTokenA(dest, "\t\"a\\\"b\" c", sizeof dest, '\\', '"', 10), 7);
  EXPECT_STREQ(dest, "a\\\"b");
  EXPECT_EQ(StrGetTokenA(dest, "  = val", sizeof dest, 0, 0, TokenLeadLength('=', 8)), 7);
  EXPECT_STREQ(dest, "val");
  EXPECT_EQ(StrGetTokenA(dest, "abc", sizeof dest, 0, 0, TokenLeadLength('=', 8)), 0);
  EXPECT_STREQ(dest, "");
  EXPECT_EQ(StrGetTokenA(dest, "=", sizeof dest, 0, 0, TokenLeadLength('=', 8)), 1);
  EXPECT_EQ(StrGetTokenA(dest, "x", sizeof dest, 0, 0, -7), 0);

  int copied = -1;
  EXPECT_EQ(StrGetTokenExA(dest, "abcdef", &copied, 3, 0, 0, 6), 6);
  EXPECT_STREQ(dest, "ab");
  EXPECT_EQ(copied, 2);
  EXPECT_EQ(StrGetTokenExA(dest, " 'q'", &copied, 8, '\\', '\'', 4), 4);
  EXPECT_STREQ(dest, "q");
  EXPECT_EQ(copied, 1);
  char untouched[4] = "abc";
  EXPECT_EQ(StrGetTokenA(untouched, "xyz", 0, 0, 0, 3), 3);
  EXPECT_STREQ(untouched, "abc");
}

TEST(Token, ClassForms) {
  char dest[16];
  EXPECT_EQ(StrTokenLenClassA(CC_IDENT, "  ab_1+c", 0, 0, 8), 6);
  EXPECT_EQ(StrGetTokenClassA(CC_IDENT, dest, "  ab_1+c", sizeof dest, 0, 0, 8), 6);
  EXPECT_STREQ(dest, "ab_1");
  int copied = 0;
  EXPECT_EQ(StrGetTokenClassExA(CC_DIGIT, dest, "12,3", &copied, sizeof dest, 0, '"', 4), 2);
  EXPECT_EQ(copied, 2);
  EXPECT_EQ(StrGetTokenClassExA(CC_DIGIT, dest, "\"1,2\"", &copied, sizeof dest, 0, '"', 5), 5);
  EXPECT_STREQ(dest, "1,2");
}

TEST(Token, SixteenBitForms) {
  WCHAR dest[16];
  const WCHAR text[] = {' ', 'a', 0x263A, 'b', ',', 'c', 0};
  EXPECT_EQ(StrTokenLenW(text, 0, 0, 6), 4);  // a unit above 255 is no separator
  EXPECT_EQ(StrGetTokenW(dest, text, 16, 0, 0, 6), 4);
  EXPECT_EQ(std::u16string(dest), u"a\u263Ab");
  EXPECT_EQ(StrTokenLenClassW(CC_ALNUM, text, 0, 0, 6), 2);
  int copied = 0;
  EXPECT_EQ(StrGetTokenExW(dest, u"\u00AB x\u00AB", &copied, 16, 0, 0xAB, 4), 4);
  EXPECT_EQ(std::u16string(dest), u" x");
  EXPECT_EQ(
      StrGetTokenClassExW(CC_ALNUM, dest, u"= ab", &copied, 16, 0, 0, TokenLeadLength('=', 4)), 4);
  EXPECT_EQ(std::u16string(dest), u"ab");
  EXPECT_EQ(copied, 2);
  EXPECT_EQ(StrGetTokenClassW(CC_ALNUM, dest, u"\"a\\\"", 16, '\\', '"', 4), 4);
  EXPECT_EQ(std::u16string(dest), u"a\\\"");
}

}  // namespace
