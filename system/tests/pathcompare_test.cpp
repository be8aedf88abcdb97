// Tests of path order: separators and leaves first, accented letters beside their base letter,
// natural order of numbers (also beyond 64 bits), counted forms and ComparePaths options.
#include "system/pathcompare.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {

int S(int v) {
  return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

TEST(ComparePaths, TreeOrderAndCase) {
  struct Case {
    const char* a;
    const char* b;
    int noCase, withCase;
  } cases[] = {
      {"A\\b.txt", "A\\c\\x.txt", -1, -1},
      {"A\\b.txt", "A\\a\\x.txt", -1, -1},
      {"ab", "a\\x", -1, -1},
      {"abc", "abcd", -1, -1},
      {"x.txt", "X.TXT", 0, 1},
      {"e", "\xE9", -1, -1},
      {"\xE9", "f", -1, -1},
      {"\xC9", "\xE9", 0, -1},
      {"a b", "a_b", -1, -1},
      {"a/b", "a\\b", 0, 0},
      {"a.b", "a(b", -1, -1},
      {"Z", "a", 1, -1},
      {"", "", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(S(ComparePathsNoCase(c.a, c.b)), c.noCase) << c.a << " / " << c.b;
    EXPECT_EQ(S(ComparePathsNoCase(c.b, c.a)), -c.noCase) << c.a << " / " << c.b;
    EXPECT_EQ(S(ComparePathsCase(c.a, c.b)), c.withCase) << c.a << " / " << c.b;
  }
  EXPECT_EQ(CollationTableNoCase['A'], 0x6100);
  EXPECT_EQ(CollationTableCase['A'], 0x4100);
  EXPECT_EQ(CollationTableNoCase[0xE9], 0x6502);
  EXPECT_EQ(CollationTableCase[0xD7], 0xD700);
  EXPECT_EQ(CollationTableNoCase[0xD7], 0xF700);
  EXPECT_EQ(S(ComparePathsNoCase(u"x.TXT", u"X.txt")), 0);
  EXPECT_EQ(S(ComparePathsCase(u"\u0100", u"z")), 1);
}

TEST(ComparePaths, NaturalOrder) {
  struct Case {
    const char* a;
    const char* b;
    int order;
  } cases[] = {
      {"file9", "file10", -1},
      {"file010", "file10", -1},
      {"file10", "file10", 0},
      {"file2\\x", "file10", 1},   // 2 < 10, yet the leaf file10 sorts before a folder's contents
      {"file0x10", "file16", -1},  // same value, the run texts decide
      {"v1.10", "v1.9", 1},
      {"a99999999999999999999", "a100000000000000000000", -1},  // beyond 64 bits
      {"a18446744073709551616", "a1", 1},                       // 2^64 does not wrap to 0
      {"n4294967296", "n1", 1},  // beyond 32 bits: a comparison, not a difference
  };
  for (const Case& c : cases) {
    EXPECT_EQ(S(ComparePathsNaturalNoCase(c.a, c.b)), c.order) << c.a << " / " << c.b;
    EXPECT_EQ(S(ComparePathsNaturalNoCase(c.b, c.a)), -c.order) << c.a << " / " << c.b;
    EXPECT_EQ(S(ComparePathsNatural(c.a, c.b)), c.order) << c.a << " / " << c.b;
    EXPECT_EQ(S(ComparePathsNaturalNoCaseN(c.a, c.b, static_cast<int>(strlen(c.a)),
                                           static_cast<int>(strlen(c.b)))),
              c.order)
        << c.a << " / " << c.b;
  }
  EXPECT_EQ(S(ComparePathsNaturalNoCase(u"file9", u"file10")), -1);
  EXPECT_EQ(S(ComparePathsNaturalN(u"f9x", u"f10", 3, 3)), -1);
}

TEST(ComparePaths, CountedForms) {
  EXPECT_LT(ComparePathsNoCaseN("abc", "abcd", 3, 4), 0);
  EXPECT_EQ(ComparePathsNoCaseN("abcX", "abcY", 3, 3), 0);
  EXPECT_EQ(S(ComparePathsCaseN("ab", "aB", 2, 2)), 1);
  EXPECT_LT(ComparePathsNoCaseN("a\0b", "a\0c", 3, 3), 0);  // a 0 character is walked over
  EXPECT_LT(ComparePathsNoCaseN("ab", "a\\x", 2, 3), 0);
  EXPECT_LT(ComparePathsNaturalNoCaseN("file9zz", "file10", 5, 6), 0);
}

TEST(ComparePaths, OptionsExpandAndNormalise) {
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  std::string full = std::string("C:") + cwd + "\\x.c";
  for (char& c : full)
    if (c == '/') c = '\\';
  EXPECT_EQ(ComparePaths("x.c", full.c_str(), 7), 0);
  EXPECT_NE(ComparePaths("x.c", full.c_str(), 4), 0);
  EXPECT_EQ(ComparePaths("C:\\a\\..\\B", "c:\\b", PCMP_NO_CASE | PCMP_NORMALISE), 0);
  EXPECT_EQ(ComparePaths("f9", "F10", PCMP_NO_CASE | PCMP_NATURAL) < 0, true);
  EXPECT_EQ(ComparePaths(u"x.c", u"X.C", PCMP_NO_CASE), 0);
  // A path too long to expand is compared as given, not as an empty text.
  const std::string a(300, 'a'), b(300, 'b');
  EXPECT_LT(ComparePaths(a.c_str(), b.c_str(), 7), 0);
}

}  // namespace
