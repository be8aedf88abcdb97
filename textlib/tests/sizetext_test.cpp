// Tests of the scaled number text: a table of values and flag words with the expected text and
// prefix index, both text forms, exact decimals of the largest values, and the documented
// destination size checked with guard characters over many flag words.
#include "textlib/sizetext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "text_buffers.h"

namespace {

using textlib_test::Widen;

constexpr uint32_t kFileList = 0x8000832C;  // the file list's size column
const char* const kNoUnit = nullptr;

struct Case {
  uint64_t value;
  uint32_t flags;
  const char* unit;
  const char* text;
  int prefix;
};

TEST(SizeToText, Table) {
  const uint32_t k1000 = SizeDecimals(1) | SizeLimitDigits(3) | SizePrefix(SIZE_PREFIX_NONE) |
                         SIZE_TRIM_ZEROS | SIZE_WITH_UNIT | SIZE_UNIT_BLANK;
  const Case cases[] = {
      {999, kFileList, SIZE_UNIT_DEFAULT, "999 Byte", 8},
      {1000, kFileList, SIZE_UNIT_DEFAULT, "0.97 kB", 9},
      {1536, kFileList, SIZE_UNIT_DEFAULT, "1.50 kB", 9},
      {1048576, kFileList, SIZE_UNIT_DEFAULT, "1.00 MB", 10},
      {0, kFileList, SIZE_UNIT_DEFAULT, "0 Byte", 8},
      {1234567, SizeLimitDigits(9) | SizeSeparator(','), kNoUnit, "1,234,567", 0},
      {static_cast<uint64_t>(-100000), SizeLimitDigits(9) | SizeSeparator(',') | SIZE_SIGNED,
       kNoUnit, "-100,000", 0},
      // Without SIZE_SIGNED the same bits are a large unsigned value.
      {static_cast<uint64_t>(-100000), SizeLimitDigits(15) | SizePrefix(8) | SIZE_WITH_UNIT,
       kNoUnit, "18446744073709M", 10},
      // Fixed width: equal K gives equal width.
      {999, SizeLimitDigits(4) | SizeSeparator(',') | SIZE_FIXED_WIDTH, kNoUnit, "  999", 0},
      {1234, SizeLimitDigits(4) | SizeSeparator(',') | SIZE_FIXED_WIDTH, kNoUnit, "1,234", 0},
      {1234, SizeLimitDigits(7) | SizeSeparator(',') | SIZE_FIXED_WIDTH, kNoUnit, "    1,234", 0},
      {static_cast<uint64_t>(-1234),
       SizeLimitDigits(7) | SizeSeparator(',') | SIZE_FIXED_WIDTH | SIZE_SIGNED, kNoUnit,
       "   -1,234", 0},
      {5, SizeLimitDigits(4) | SizePrefix(8) | SIZE_FIXED_WIDTH | SIZE_WITH_UNIT,
       SIZE_UNIT_DEFAULT, "   5Byte", 8},
      {5000, SizeLimitDigits(3) | SizePrefix(8) | SIZE_FIXED_WIDTH | SIZE_WITH_UNIT,
       SIZE_UNIT_DEFAULT, "  5kB  ", 9},
      // Fixed width keeps the zero decimals even of a plain byte count.
      {999, kFileList | SIZE_FIXED_WIDTH, SIZE_UNIT_DEFAULT, "999.00 Byte", 8},
      {5, SizeLimitDigits(2) | SizePrefix(8) | SIZE_FIXED_WIDTH | SIZE_WITH_UNIT, "Hz", " 5Hz ",
       8},
      {5, SizeLimitDigits(2) | SizePrefix(8) | SIZE_FIXED_WIDTH | SIZE_WITH_UNIT, kNoUnit, " 5 ",
       8},
      // Trailing zero decimals dropped on request: 2500 is 2.5 k with one or three decimals.
      {2500, k1000, kNoUnit, "2.5 k", 9},
      {2500, (k1000 & ~0xF0u) | SizeDecimals(3), kNoUnit, "2.5 k", 9},
      {2000, k1000, kNoUnit, "2 k", 9},
      {1500, k1000, "Hz", "1.5 kHz", 9},
      {1500, k1000, "", "1.5 k", 9},
      {1500, SizeDecimals(2) | SizeLimitDigits(3) | SizePoint(','), kNoUnit, "1,50", 1},
      // Below the unit: milli and smaller.
      {1500, SizeDecimals(1) | SizeLimitDigits(3) | SizePrefix(3) | SIZE_WITH_UNIT, "s", "1.5ps",
       4},
      {25, SizePrefix(6) | SizeLimitDigits(3) | SIZE_WITH_UNIT, "m", "25\xB5m", 6},
      // The most negative value: '-' and its magnitude, scaled like any other.
      {uint64_t{1} << 63, kFileList | SIZE_SIGNED, SIZE_UNIT_DEFAULT, "-8.00 EB", 14},
      {uint64_t{1} << 63, (kFileList & ~SIZE_BINARY) | SIZE_SIGNED, SIZE_UNIT_DEFAULT,
       "-9.22 EB", 14},
      // The decimals are exact: 2^64 - 1 is 1/64 - 2^-70 of 2^70, scaled seven times.
      {UINT64_MAX, SIZE_BINARY | SizeDecimals(15) | SizeLimitDigits(0) | SizePrefix(8) |
                       SIZE_UNIT_BLANK | SIZE_WITH_UNIT,
       SIZE_UNIT_DEFAULT, "0.015624999999999 ZB", 15},
      // A prefix index beyond 15 has no letter; the unit still follows.
      {1000000, SizeDecimals(2) | SizeLimitDigits(3) | SizePrefix(15) | SIZE_WITH_UNIT,
       SIZE_UNIT_DEFAULT, "1.00B", 17},
  };
  for (const Case& c : cases) {
    char out[SIZE_TEXT_SIZE + 8];
    int prefix = -1;
    EXPECT_EQ(SizeToTextA(c.value, out, c.flags, c.unit, &prefix),
              static_cast<int>(std::strlen(c.text)))
        << c.text;
    EXPECT_STREQ(out, c.text);
    EXPECT_EQ(prefix, c.prefix) << c.text;

    WCHAR wout[SIZE_TEXT_SIZE + 8];
    std::u16string wunit;
    const WCHAR* unit = reinterpret_cast<const WCHAR*>(c.unit);
    if (c.unit != nullptr && c.unit != SIZE_UNIT_DEFAULT) {
      wunit = Widen(c.unit);
      unit = wunit.c_str();
    }
    EXPECT_EQ(SizeToTextW(c.value, wout, c.flags, unit, nullptr),
              static_cast<int>(std::strlen(c.text)));
    EXPECT_EQ(std::u16string(wout), Widen(c.text));
  }
}

// The longest texts stay within SIZE_TEXT_SIZE (plus a caller unit's length): random flag words
// and values, and the widest combination, written before guard characters.
TEST(SizeToText, DestinationSize) {
  std::mt19937_64 rng(7);
  const uint32_t widest = SIZE_SIGNED | SIZE_UNIT_BLANK | SIZE_WITH_UNIT | SIZE_FIXED_WIDTH |
                          SizeDecimals(15) | SizeLimitDigits(15) | SizeSeparator(',');
  std::vector<std::pair<uint64_t, uint32_t>> calls = {
      {static_cast<uint64_t>(-999999999999999), widest},
      {static_cast<uint64_t>(-999999999999999), widest | SizePrefix(9)},
      {uint64_t{1} << 63, widest},
  };
  for (int i = 0; i < 20000; ++i) {
    const uint64_t v = rng() >> (rng() % 64);
    calls.emplace_back(v, static_cast<uint32_t>(rng()));
  }
  int longest = 0;
  for (const auto& [value, flags] : calls) {
    for (const char* unit : {SIZE_UNIT_DEFAULT, kNoUnit, "Hz"}) {
      const int extra = unit == SIZE_UNIT_DEFAULT || unit == nullptr ? 0 : 2;
      std::vector<char> out(SIZE_TEXT_SIZE + extra + 16, '#');
      const int n = SizeToTextA(value, out.data(), flags, unit, nullptr);
      ASSERT_LT(n, SIZE_TEXT_SIZE + extra) << std::hex << flags << " " << value;
      ASSERT_EQ(out[n], 0);
      ASSERT_EQ(out[SIZE_TEXT_SIZE + extra], '#');
      if (extra == 0 && n > longest) longest = n;
    }
  }
  EXPECT_EQ(longest, SIZE_TEXT_SIZE - 1);  // the bound is also reached
}

}  // namespace
