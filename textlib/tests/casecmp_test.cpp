// Tests of the case-blind compares and case conversions, with and without installed case tables,
// and of the masked compare and the memory swap.
#include "textlib/casecmp.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// 8-bit text widened unit by unit, so both forms see the same characters.
std::u16string Widen(std::string_view s) {
  std::u16string w;
  for (char c : s) w.push_back(static_cast<unsigned char>(c));
  return w;
}

enum class Fn { MemI, MemEx, MemExFold, StrI, Wild, WildFold, WildExact };

int Call(Fn fn, const char* a, const char* b, int n) {
  switch (fn) {
    case Fn::MemI:
      return MemICompare(a, b, n);
    case Fn::MemEx:
      return MemCompareEx(a, b, n, FALSE);
    case Fn::MemExFold:
      return MemCompareEx(a, b, n, TRUE);
    case Fn::StrI:
      return StrICompare(a, b);
    case Fn::Wild:
      return MemCompareWild(a, b, n, FALSE);
    case Fn::WildFold:
      return MemCompareWild(a, b, n, TRUE);
    case Fn::WildExact:
      return MemCompareWildExact(a, b, n);
  }
  return 99;
}

int Call(Fn fn, const WCHAR* a, const WCHAR* b, int n) {
  switch (fn) {
    case Fn::MemI:
      return MemICompareW(a, b, n);
    case Fn::MemEx:
      return MemCompareExW(a, b, n, FALSE);
    case Fn::MemExFold:
      return MemCompareExW(a, b, n, TRUE);
    case Fn::StrI:
      return StrICompareW(a, b);
    case Fn::Wild:
      return MemCompareWildW(a, b, n, FALSE);
    case Fn::WildFold:
      return MemCompareWildW(a, b, n, TRUE);
    case Fn::WildExact:
      return MemCompareWildExactW(a, b, n);
  }
  return 99;
}

struct CompareCase {
  Fn fn;
  std::string a, b;
  int n;
  int expect8, expectW;
};

void CheckCompares(const std::vector<CompareCase>& cases) {
  for (const CompareCase& c : cases) {
    const std::u16string wa = Widen(c.a), wb = Widen(c.b);
    EXPECT_EQ(Call(c.fn, c.a.c_str(), c.b.c_str(), c.n), c.expect8)
        << static_cast<int>(c.fn) << " " << c.a << " / " << c.b;
    EXPECT_EQ(Call(c.fn, wa.c_str(), wb.c_str(), c.n), c.expectW)
        << static_cast<int>(c.fn) << " W " << c.a << " / " << c.b;
  }
}

TEST(CaseCompare, WithoutTablesFoldsAsciiOnly) {
  using std::string_literals::operator""s;
  CheckCompares({
      // The direction of the folding decides where '_' sorts: against 'y' or against 'Y'.
      {Fn::MemI, "x_", "xY", 2, -1, '_' - 'Y'},
      {Fn::WildFold, "x_", "xY", 2, '_' - 'Y', '_' - 'Y'},
      {Fn::StrI, "x_", "xY", 0, '_' - 'y', '_' - 'y'},
      {Fn::MemI, "ABC", "abc", 3, 0, 0},
      {Fn::MemI, "abc", "abd", 3, -1, -1},
      {Fn::MemI, "abd", "ABC", 3, 1, 1},
      {Fn::MemI, "a\0b"s, "a\0c"s, 3, -1, -1},  // zeros are ordinary chars
      {Fn::MemI, "abc", "xyz", 0, 0, 0},
      {Fn::MemI, "\xC4", "\xE4", 1, -1, -0x20},  // Latin-1 letters are not folded
      {Fn::MemEx, "abc", "abd", 3, -1, -1},
      {Fn::MemEx, "abc", "ABC", 3, 1, 0x20},
      {Fn::MemEx, "abc", "ABC", -1, 0, 0},
      {Fn::MemExFold, "abc", "ABC", 3, 0, 0},
      {Fn::StrI, "Hello", "hELLO", 0, 0, 0},
      {Fn::StrI, "abc", "abcd", 0, -'d', -'d'},
      {Fn::StrI, "abcd", "ABC", 0, 'd', 'd'},
      {Fn::StrI, "", "", 0, 0, 0},
      {Fn::StrI, "\xE4", "\xC4", 0, 0x20, 0x20},
      {Fn::Wild, "a?c", "axc", 3, 0, 0},
      {Fn::Wild, "A?C", "axc", 3, 'A' - 'a', 'A' - 'a'},
      {Fn::WildFold, "A?C", "axc", 3, 0, 0},
      {Fn::WildExact, "a?c", "aXc", 3, 0, 0},
      {Fn::WildExact, "abc", "a?c", 3, 'b' - '?', 'b' - '?'},  // only the pattern's '?' is wild
      {Fn::WildExact, "a\xE4", "a\xC4", 2, 0x20, 0x20},
      {Fn::WildFold, "??", "", 2, 0, 0},
  });
}

TEST(CaseCompare, SixteenBitUnitsAboveTheByteRange) {
  const std::u16string euro = u"\x20AC", other = u"\x20AD";
  EXPECT_EQ(MemICompareW(euro.c_str(), other.c_str(), 1), -1);
  EXPECT_EQ(StrICompareW(euro.c_str(), euro.c_str()), 0);
  EXPECT_EQ(MemCompareWildW(u"?\x20AC", u"x\x20AC", 2, TRUE), 0);
  // The folded difference is a signed 16-bit number only in the memory compare.
  EXPECT_EQ(MemICompareW(u"\xFFFF", u"\x0001", 1), -2);
  EXPECT_EQ(StrICompareW(u"\xFFFF", u"\x0001"), 0xFFFE);
}

struct ConvertCase {
  const char* what;
  std::string text;
  int n;  // -1: the terminated form
  bool upper;
  std::string expect;
};

TEST(CaseConvert, WithoutTablesChangesAsciiLettersOnly) {
  const ConvertCase cases[] = {
      {"upper", "hello, World_1", -1, true, "HELLO, WORLD_1"},
      {"upper n", "abc", 2, true, "ABc"},
      {"upper leaves Latin-1", "straße ä", -1, true, "STRAßE ä"},
      {"lower", "ÄB", -1, false, "Äb"},
      {"lower n of 0", "ABC", 0, false, "ABC"},
      {"lower n negative", "ABC", -5, false, "ABC"},
      {"empty", "", -1, true, ""},
  };
  for (const ConvertCase& c : cases) {
    std::string s = c.text;
    std::u16string w = Widen(c.text);
    const int n = c.n;
    if (c.n == -1) {
      EXPECT_EQ(c.upper ? StrUpper(s.data()) : StrLower(s.data()), s.data());
      EXPECT_EQ(c.upper ? StrUpperW(w.data()) : StrLowerW(w.data()), w.data());
    } else {
      EXPECT_EQ(c.upper ? StrUpperN(s.data(), n) : StrLowerN(s.data(), n), s.data());
      EXPECT_EQ(c.upper ? StrUpperNW(w.data(), n) : StrLowerNW(w.data(), n), w.data());
    }
    EXPECT_EQ(s, c.expect) << c.what;
    EXPECT_EQ(w, Widen(c.expect)) << c.what;
  }
  std::u16string euro = u"€a";
  EXPECT_EQ(std::u16string(StrUpperW(euro.data())), u"€A");
}

// Installs a pair of tables that map ASCII and Latin-1 letters, 0xFF to U+0178, a letter pair
// above 0xFF and the full-width letters (above 0x3000); removes them again after each test.
class CaseTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    upper_.resize(65536);
    lower_.resize(65536);
    for (unsigned c = 0; c < 65536; ++c) upper_[c] = lower_[c] = static_cast<WORD>(c);
    auto pair = [&](unsigned big, unsigned small) {
      upper_[small] = static_cast<WORD>(big);
      lower_[big] = static_cast<WORD>(small);
    };
    for (unsigned c = 'A'; c <= 'Z'; ++c) pair(c, c + 0x20);
    for (unsigned c = 0xC0; c <= 0xDE; ++c)
      if (c != 0xD7) pair(c, c + 0x20);
    pair(0x178, 0xFF);
    pair(0x100, 0x101);
    for (unsigned c = 0xFF21; c <= 0xFF3A; ++c) pair(c, c + 0x20);
    const CaseTables tables = {upper_.data(), lower_.data()};
    SetCaseTables(&tables);
  }
  void TearDown() override { SetCaseTables(nullptr); }

  std::vector<WORD> upper_, lower_;
};

TEST_F(CaseTablesTest, ComparesMapThroughTheUpperTable) {
  EXPECT_EQ(CaseUpperTable, upper_.data());
  EXPECT_EQ(CaseLowerTable, lower_.data());
  CheckCompares({
      // Both sides mapped to upper case: '_' now sorts after 'Y', and the result is a difference.
      {Fn::MemI, "x_", "xY", 2, '_' - 'Y', '_' - 'Y'},
      {Fn::StrI, "x_", "xY", 0, '_' - 'Y', '_' - 'Y'},
      {Fn::MemI, "\xE4\xF6", "\xC4\xD6", 2, 0, 0},
      {Fn::MemExFold, "\xE4", "\xC4", 1, 0, 0},
      {Fn::StrI, "Müller", "MÜLLER", 0, 0, 0},
      {Fn::WildFold, "\xE4?", "\xC4x", 2, 0, 0},
      {Fn::Wild, "\xE4?", "\xC4x", 2, 0x20, 0x20},
      {Fn::MemI, "\xF7", "\xD7", 1, 0x20, 0x20},
  });
  // 16-bit compares map units below 0x3000 only.
  EXPECT_EQ(MemICompareW(u"\x0101", u"\x0100", 1), 0);
  EXPECT_EQ(StrICompareW(u"\x0101", u"\x0100"), 0);
  EXPECT_EQ(MemICompareW(u"\xFF41", u"\xFF21", 1), 0x20);
  EXPECT_EQ(MemCompareWildW(u"\xFF41", u"\xFF21", 1, TRUE), 0x20);
  // An entry beyond the byte range leaves the byte as it is: 0xFF does not become 'x' (0x78).
  EXPECT_NE(MemICompare("\xFF", "x", 1), 0);
  EXPECT_EQ(MemICompareW(u"\x00FF", u"\x0178", 1), 0);
}

TEST_F(CaseTablesTest, ConversionsMapEveryChar) {
  char text[] = "straße äÿ÷";
  EXPECT_EQ(std::string(StrUpper(text)), "STRAßE Äÿ÷");
  EXPECT_EQ(std::string(StrLowerN(text, 2)), "stRAßE Äÿ÷");
  std::u16string w = u"\x00FF\x0101\xFF41z";
  EXPECT_EQ(std::u16string(StrUpperW(w.data())), u"\x0178\x0100\xFF21Z");
  EXPECT_EQ(std::u16string(StrLowerNW(w.data(), 3)), u"\x00FF\x0101\xFF41Z");
}

TEST_F(CaseTablesTest, RemovingTheTablesRestoresTheAsciiFolding) {
  SetCaseTables(nullptr);
  EXPECT_EQ(CaseUpperTable, nullptr);
  EXPECT_EQ(CaseLowerTable, nullptr);
  EXPECT_EQ(MemICompare("x_", "xY", 2), -1);
  EXPECT_NE(MemICompare("\xE4", "\xC4", 1), 0);

  // A record with only the upper table: the lower direction keeps the ASCII folding.
  const CaseTables upperOnly = {upper_.data(), nullptr};
  SetCaseTables(&upperOnly);
  char text[] = "A\xC4";
  EXPECT_EQ(std::string(StrLower(text)), "a\xC4");
  EXPECT_EQ(std::string(StrUpper(text)), "A\xC4");
  EXPECT_EQ(MemICompare("\xE4", "\xC4", 1), 0);
}

TEST(MemCompareMasked, OnlyMaskedBitsCount) {
  struct Case {
    std::vector<BYTE> a, b, mask;
    int expect;
  };
  const Case cases[] = {
      {{0x12}, {0x13}, {0xFE}, 0},
      {{0x12}, {0x13}, {0xFF}, -1},
      {{0x80}, {0x01}, {0xFF}, 0x7F},
      {{}, {}, {}, 0},
      // Differences in masked-out bits across whole words and the tail.
      {{1, 2, 3, 4, 5, 6, 7, 8, 9},
       {1, 2, 3, 0x84, 5, 6, 7, 8, 0x89},
       {0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F},
       0},
      // The first differing byte of the second word decides, not a later one.
      {{1, 2, 3, 4, 5, 9, 0, 8}, {1, 2, 3, 4, 5, 6, 7, 8}, std::vector<BYTE>(8, 0xFF), 3},
      // A difference only in the last, partial word.
      {{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 7}, std::vector<BYTE>(6, 0x0F), -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MemCompareMasked(c.a.data(), c.b.data(), c.mask.data(), static_cast<int>(c.a.size())),
              c.expect);
  }
}

TEST(MemSwap, ExchangesRangesOfAnyLength) {
  for (int n : {0, 1, 255, 256, 700}) {
    std::vector<BYTE> a(n + 1, 0xAA), b(n + 1, 0xBB);
    for (int i = 0; i < n; ++i) a[i] = static_cast<BYTE>(i);
    MemSwap(a.data(), b.data(), n);
    for (int i = 0; i < n; ++i) {
      ASSERT_EQ(a[i], 0xBB) << n;
      ASSERT_EQ(b[i], static_cast<BYTE>(i)) << n;
    }
    EXPECT_EQ(a[n], 0xAA);  // nothing beyond n
    EXPECT_EQ(b[n], 0xBB);
  }
  BYTE x = 1, y = 2;
  MemSwap(&x, &y, -3);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 2);
}

}  // namespace
