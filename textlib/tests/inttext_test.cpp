// Tests of the integer readers and formatters: tables of notations and flags run through the
// 8-bit, 16-bit, terminated and counted forms alike, the bounds of the counted forms, and round
// trips between the formatters and the readers.
#include "textlib/inttext.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

// Each char goes through unsigned char so that a byte above 0x7F becomes the unit 0x0080 to
// 0x00FF. Where char is signed, a direct conversion would extend the sign and give 0xFF80 and up.
std::u16string Widen(const std::string& s) {
  std::u16string w;
  for (char c : s) w.push_back(static_cast<unsigned char>(c));
  return w;
}

// The value is the low 32 bits of the result and read is the count of characters consumed, leading
// blanks included. For "  -  42xyz" that is 2 blanks, the minus, 2 blanks and 2 digits, so 7.
struct ParseCase {
  const char* text;
  uint32_t flags;
  int32_t value;
  int read;
  bool terminatedOnly = false;  // the counted forms read this text differently at its end
};

TEST(TextToInt, TableInEveryForm) {
  // Under NUM_MIXED a closing h outranks a prefix: "0b1h" is 0xB1 = 177 and not binary 1, while
  // "0d19" without the h is decimal 19. Flags such as 2, 16 and 36 name the radix itself, so "zz"
  // is 35 * 36 + 35 = 1295.
  const ParseCase cases[] = {
      {"  -  42xyz", 0, -42, 7},
      {"  -  42xyz", NUM_NO_BLANK_AFTER_MINUS, 0, 3},
      {"  -  42xyz", NUM_NO_LEADING_BLANK, 0, 0},
      {" -5", 0, -5, 3},
      {"-5", NUM_NO_MINUS, 0, 0},
      {"+5", 0, 0, 0},
      {"", 0, 0, 0},
      {"0x1F", NUM_C, 31, 4},
      {"0X1f", NUM_C, 31, 4},
      {"0d19", NUM_C, 19, 4},
      {"0o17", NUM_C, 15, 4},
      {"0b101", NUM_C, 5, 5},
      {"019", NUM_C, 19, 3},
      {"-0x10", NUM_C, -16, 5},
      {"0x", NUM_C, 0, 2, true},
      {"0FFh", NUM_SUFFIX, 255, 4},
      {"1010b", NUM_SUFFIX, 10, 5},
      {"17o", NUM_SUFFIX, 15, 3},
      {"12", NUM_SUFFIX, 12, 2},
      {"1_2h", NUM_SUFFIX | NUM_SEP_UNDERSCORE, 12, 3},
      {"017", NUM_MIXED, 17, 3},
      {"017h", NUM_MIXED, 23, 4},
      {"0b1h", NUM_MIXED, 177, 4},
      {"0db7h", NUM_MIXED, 0xDB7, 5},
      {"0d19", NUM_MIXED, 19, 4},
      {"0x1F", NUM_MIXED, 31, 4},
      {"16#ff", NUM_MIXED, 255, 5},
      {"2#101", NUM_MIXED, 5, 5},
      {"1a#1", NUM_MIXED, 1, 1},
      {"017", NUM_MIXED_OCTAL, 15, 3},
      {"019", NUM_MIXED_OCTAL, 1, 2},
      {"16#FF_FF#", NUM_HASH, 65535, 8},
      {"10#16", NUM_HASH, 16, 5},
      {"8#17", NUM_HASH, 15, 4},
      {"1_0", NUM_HASH, 1, 1},  // '_' groups digits only in a radix-# form
      {"019", NUM_C_OCTAL, 1, 2},
      {"0b1", NUM_C_OCTAL, 0, 1},
      {"0x1F", NUM_C_OCTAL, 31, 4},
      {"0b1", NUM_C_BINARY, 1, 3},
      {"017", NUM_C_BINARY, 15, 3},
      {"1'000'000", NUM_SEP_APOSTROPHE, 1000000, 9},
      {"1'000'000", 0, 1, 1},
      {"1_0'0", NUM_SEP_UNDERSCORE | NUM_SEP_APOSTROPHE, 100, 5},
      {"12 \r\n", NUM_SKIP_TRAILING, 12, 5},
      {"0FFh \t", NUM_SUFFIX | NUM_SKIP_TRAILING, 255, 6},
      {"ff", 16, 255, 2},
      {"1012", 2, 5, 3},
      {"zz", 36, 1295, 2},
      {"12", 200, 38, 2},  // an unused notation reads as radix 36 and stops at the terminator
      {"-2147483648", 0, INT_MIN, 11},
      {"4294967296", 0, 0, 10},  // wraps
      {"4294967297", 0, 1, 10},
  };
  for (const auto& c : cases) {
    const std::string text = c.text;
    const std::u16string wide = Widen(text);
    const int len = static_cast<int>(text.size());
    // The count starts at an impossible -1, so a reader that leaves it unwritten fails the check
    // instead of passing on the count of the call before.
    int read = -1;
    EXPECT_EQ(TextToIntA(c.text, c.flags, &read), c.value) << text << " flags " << c.flags;
    EXPECT_EQ(read, c.read) << text << " flags " << c.flags;
    read = -1;
    EXPECT_EQ(TextToIntW(wide.c_str(), c.flags, &read), c.value) << text;
    EXPECT_EQ(read, c.read) << text;
    // The table holds 32-bit results, so the 64-bit value is cut to its low half before comparing:
    // "4294967297" reads as 2^32 + 1 here and still matches 1.
    EXPECT_EQ(static_cast<int32_t>(TextToInt64A(c.text, c.flags, &read)), c.value) << text;
    // The text "0x" consumes 2 characters when terminated. With a count of 2 the prefix has no
    // character after it, so just the '0' is read, as the first row of CountedFormsStopAtN
    // expects.
    if (c.terminatedOnly) continue;
    read = -1;
    // The two counted calls pair 8-bit text with a 32-bit result and 16-bit text with a 64-bit
    // one, so both text widths and both result sizes run through the table.
    EXPECT_EQ(TextToIntNA(c.text, len, c.flags, &read), c.value) << text;
    EXPECT_EQ(read, c.read) << text;
    read = -1;
    EXPECT_EQ(static_cast<int32_t>(TextToInt64NW(wide.c_str(), len, c.flags, &read)), c.value)
        << text;
    EXPECT_EQ(read, c.read) << text;
  }
  // The consumed count is optional: a null pointer must be accepted and the value still returned.
  EXPECT_EQ(TextToIntA("42", 0, nullptr), 42);
}

TEST(TextToInt, SixtyFourBitsHoldWhatThirtyTwoWrap) {
  int read;
  EXPECT_EQ(TextToIntA("4294967296", 0, &read), 0);
  EXPECT_EQ(TextToInt64A("4294967296", 0, &read), 4294967296LL);
  EXPECT_EQ(read, 10);
  EXPECT_EQ(TextToInt64A("-9223372036854775808", 0, &read), INT64_MIN);
  // The 0x prefix is recognised with flags 0 too. Sixteen F digits set all 64 bits, which is -1 as
  // a signed value.
  EXPECT_EQ(TextToInt64A("0xFFFFFFFFFFFFFFFF", 0, &read), -1);
  EXPECT_EQ(TextToInt64W(u"18446744073709551617", 0, &read), 1);  // wraps
}

TEST(TextToInt, CountedFormsStopAtN) {
  // Each text is placed in a buffer with no terminator after n characters: a read beyond n
  // would be caught by the sanitizer, and a wrong result by the table.
  const struct {
    const char* text;
    int n;
    uint32_t flags;
    // Cutting "16#f" to "16#" separates two flags: NUM_MIXED falls back to decimal 16 and leaves
    // the '#', while NUM_HASH takes the radix and consumes all 3 characters with no digit, giving
    // 0. Cutting "0b1h" to "0b1" hides the h, so the prefix counts again and the value is 1.
    int32_t value;
    int read;
  } cases[] = {
      {"0x1F", 2, NUM_C, 0, 1},  // a prefix needs a character after it within n
      {"0x1F", 3, NUM_C, 1, 3},
      {"123", 2, 0, 12, 2},
      {"123", 0, 0, 0, 0},
      {"123", -4, 0, 0, 0},
      {"  ", 2, 0, 0, 2},
      {"12h", 2, NUM_SUFFIX, 12, 2},  // the suffix lies beyond n
      {"12h", 3, NUM_SUFFIX, 18, 3},
      {"16#f", 3, NUM_MIXED, 16, 2},  // a radix-# form needs a character after it
      {"16#f", 3, NUM_HASH, 0, 3},
      {"0b1h", 3, NUM_MIXED, 1, 3},
      {"12   ", 3, NUM_SKIP_TRAILING, 12, 3},
      {"-", 1, 0, 0, 1},
  };
  for (const auto& c : cases) {
    // The clamped n sizes the copies, since -4 would turn into a huge size_t. The readers still
    // receive the raw c.n and must treat a negative count as an empty text.
    const int n = c.n > 0 ? c.n : 0;
    std::string heap(c.text, n);  // exactly n characters, no terminator read
    // The block ends right after n characters, so a read at index n leaves the allocation. The
    // std::string could not show this, because its own terminator lies there.
    char* exact = new char[n > 0 ? n : 1];
    std::memcpy(exact, heap.data(), n);
    int read = -1;
    EXPECT_EQ(TextToIntNA(exact, c.n, c.flags, &read), c.value) << c.text << " n " << c.n;
    EXPECT_EQ(read, c.read) << c.text << " n " << c.n;
    delete[] exact;
    WCHAR* wexact = new WCHAR[n > 0 ? n : 1];
    for (int k = 0; k < n; ++k) wexact[k] = static_cast<unsigned char>(c.text[k]);
    read = -1;
    EXPECT_EQ(TextToIntNW(wexact, c.n, c.flags, &read), c.value) << c.text << " n " << c.n;
    EXPECT_EQ(read, c.read) << c.text << " n " << c.n;
    delete[] wexact;
  }
}

TEST(TextToInt, WideUnitsAboveByteRangeEndBlanksAndNumbers) {
  int read;
  // The low byte of 0x0120 is 0x20, a space. A reader that narrowed the unit before testing it
  // would skip it and return 5.
  const WCHAR blankLike[] = {0x0120, u'5', 0};
  EXPECT_EQ(TextToIntW(blankLike, 0, &read), 0);
  EXPECT_EQ(read, 0);
  const WCHAR inDigits[] = {u'1', 0x0130, u'2', 0};
  EXPECT_EQ(TextToIntW(inDigits, NUM_SEP_UNDERSCORE, &read), 1);
  EXPECT_EQ(read, 1);
  // The minus counts as consumed even though no number follows it, hence 1 with a value of 0.
  const WCHAR afterMinus[] = {u'-', 0x0120, u'7', 0};
  EXPECT_EQ(TextToIntNW(afterMinus, 3, 0, &read), 0);
  EXPECT_EQ(read, 1);
  // 0x0130 has the low byte '0': it must not read as a digit either.
  const WCHAR lowByteDigit[] = {u'4', 0x0130, 0};
  EXPECT_EQ(TextToIntW(lowByteDigit, 0, &read), 4);
  EXPECT_EQ(read, 1);
}

TEST(HexToUInt, Cases) {
  EXPECT_EQ(HexToUIntNA(" \t1aG", 5), 0x1Au);
  // Nine digits overflow 32 bits: the leading 1 is shifted out and the last eight digits remain.
  EXPECT_EQ(HexToUIntNA("123456789", 9), 0x23456789u);
  EXPECT_EQ(HexToUIntNA("ffff", 2), 0xFFu);
  EXPECT_EQ(HexToUIntNA("ff", 0), 0u);
  EXPECT_EQ(HexToUIntNA("0x10", 4), 0u);  // no prefix
  EXPECT_EQ(HexToUIntNA("\n1", 2), 0u);   // only blanks and tabs are skipped
  EXPECT_EQ(HexToUIntNW(u" Ab", 3), 0xABu);
  // The low byte of 0x0141 is 'A', so a narrowing reader would return 0xA1 instead of stopping at
  // once.
  const WCHAR wide[] = {0x0141, u'1', 0};
  EXPECT_EQ(HexToUIntNW(wide, 2), 0u);
}

struct FormatCase {
  int64_t value;
  uint32_t type;
  const char* text;
};

TEST(IntToStr, TableInEveryForm) {
  // Blank padding widens but does not cut: 123456 with 4 digits stays whole. ITS_MAX_DIGITS does
  // both, giving "0x000A" and "345". The padded width leaves out prefix and suffix: 10 as "16#A"
  // with 3 digits gets two blanks in front. A hex number with suffix gets a 0 before a leading
  // letter, as in "0FFh", unless ITS_MAX_DIGITS fixes the count.
  const FormatCase cases[] = {
      {0, ITS_SIGNED, "0"},
      {-5, ITS_SIGNED | ItsDigits(3), "-05"},
      {-5, ITS_SIGNED | ItsDigits(2), "-05"},
      {-5, ITS_BLANK_PAD | ItsDigits(4), "  -5"},
      {5, ITS_BLANK_PAD | ItsDigits(4), "   5"},
      {123456, ITS_BLANK_PAD | ItsDigits(4), "123456"},
      {255, ITS_SUFFIX_H, "0FFh"},
      {9, ITS_SUFFIX_H, "9h"},
      {255, ITS_SUFFIX_H | ITS_MAX_DIGITS | ItsDigits(2), "FFh"},
      {0xABC, ITS_SUFFIX_H | ItsDigits(5), "00ABCh"},
      {0xA, ITS_SUFFIX_H | ITS_BLANK_PAD | ItsDigits(4), "  0Ah"},
      {10, ITS_PREFIX_0X | ITS_MAX_DIGITS | ItsDigits(4), "0x000A"},
      {12345, ITS_MAX_DIGITS | ItsDigits(3), "345"},
      {-1, ITS_UNSIGNED, "4294967295"},
      {-1, 200, "4294967295"},
      {-1, ITS_PREFIX_0X, "0xFFFFFFFF"},
      {255, ITS_RADIX | 16 | ITS_MAX_DIGITS | ItsDigits(4), "00FF"},
      {35, ITS_RADIX | 36, "Z"},
      {-1, ITS_RADIX | 10, "4294967295"},  // a plain radix has no sign
      {5, ITS_RADIX | 0, "101"},           // a radix below 2 is taken as 2
      {10, ITS_HASH_16 | ITS_BLANK_PAD | ItsDigits(3), "  16#A"},
      {5, ITS_PREFIX_0B, "0b101"},
      {8, ITS_PREFIX_0O, "0o10"},
      {5, ITS_SUFFIX_B, "101b"},
      {8, ITS_SUFFIX_O, "10o"},
      {5, ITS_HASH_2, "2#101"},
      {8, ITS_HASH_8, "8#10"},
      {12, ITS_HASH_10, "10#12"},
      {INT_MIN, ITS_SIGNED, "-2147483648"},
  };
  for (const auto& c : cases) {
    char buf[80];
    // Filling with a printable letter exposes a missing terminator, because the string comparison
    // would then run on into the Z characters.
    std::memset(buf, 'Z', sizeof buf);
    const int32_t v32 = static_cast<int32_t>(c.value);
    EXPECT_EQ(IntToStrA(v32, buf, c.type), static_cast<int>(std::strlen(c.text))) << c.text;
    EXPECT_STREQ(buf, c.text);
    WCHAR wbuf[80];
    EXPECT_EQ(IntToStrW(v32, wbuf, c.type), static_cast<int>(std::strlen(c.text)));
    EXPECT_EQ(std::u16string(wbuf), Widen(c.text));
  }
}

TEST(IntToStr, SixtyFourBits) {
  char buf[100];
  EXPECT_EQ(Int64ToStrA(INT64_MIN, buf, ITS_SIGNED), 20);
  EXPECT_STREQ(buf, "-9223372036854775808");
  EXPECT_EQ(Int64ToStrA(4294967296LL, buf, ITS_SIGNED), 10);
  EXPECT_STREQ(buf, "4294967296");
  // All 64 binary digits are written.
  EXPECT_EQ(Int64ToStrA(-1, buf, ITS_PREFIX_0B), 66);
  EXPECT_EQ(std::string(buf), "0b" + std::string(64, '1'));
  WCHAR wbuf[100];
  // The minus takes one of the five places, which leaves four digits for 255.
  EXPECT_EQ(Int64ToStrW(-255, wbuf, ITS_SIGNED | ItsDigits(5)), 5);
  EXPECT_EQ(std::u16string(wbuf), u"-0255");
  // The 32-bit forms keep 32 digits.
  EXPECT_EQ(IntToStrA(-1, buf, ITS_PREFIX_0B), 34);
}

TEST(IntToStr, RoundTripsThroughTheReaders) {
  const struct {
    uint32_t type;
    uint32_t flags;
  } pairs[] = {
      {ITS_PREFIX_0X, NUM_C},     {ITS_PREFIX_0B, NUM_C},     {ITS_PREFIX_0O, NUM_C},
      {ITS_SUFFIX_H, NUM_SUFFIX}, {ITS_SUFFIX_B, NUM_SUFFIX}, {ITS_SUFFIX_O, NUM_SUFFIX},
      {ITS_HASH_16, NUM_HASH},    {ITS_HASH_2, NUM_HASH},     {ITS_HASH_8, NUM_HASH},
      {ITS_HASH_10, NUM_HASH},    {ITS_SUFFIX_H, NUM_MIXED},  {ITS_PREFIX_0X, NUM_MIXED},
      {ITS_SIGNED, NUM_C},
  };
  // 0xDB7 is written as "0DB7h", which begins like a 0d prefix, so the NUM_MIXED pair must let the
  // h decide. Negative values are written as unsigned patterns except by ITS_SIGNED: -1 becomes
  // "0xFFFFFFFF" and wraps back to -1 on reading.
  const int32_t values[] = {0, 1, 9, 10, 0xAB, 0xDB7, 65535, 123456789, INT_MAX, -1, INT_MIN};
  for (const auto& p : pairs) {
    for (int32_t v : values) {
      char buf[80];
      const int len = IntToStrA(v, buf, p.type);
      int read = -1;
      EXPECT_EQ(TextToIntA(buf, p.flags, &read), v) << buf;
      // Equal lengths prove that the suffix was consumed too, which the value alone would not
      // show.
      EXPECT_EQ(read, len) << buf;
    }
  }
}

TEST(DigitValueTable, Values) {
  for (int c = 0; c < 128; ++c) {
    // Characters that are no digit hold 127, well above 35, the highest digit value of radix 36.
    int want = 127;
    if (c >= '0' && c <= '9') want = c - '0';
    if (c >= 'A' && c <= 'Z') want = c - 'A' + 10;
    if (c >= 'a' && c <= 'z') want = c - 'a' + 10;
    EXPECT_EQ(DigitValueTable[c], want) << c;
  }
}

}  // namespace
