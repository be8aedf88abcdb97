// Tests of the text scrambler: the offsets and the range in both forms, the lengths, and random
// round trips over keys and lowest values inside and outside the usual range.
#include "textlib/scramble.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "text_buffers.h"

namespace {

using textlib_test::Widen;

// Each row runs forward and back in both widths. The key is used one byte per character, lowest
// byte first: 0x03020100 shifts four 'A' by 0, 1, 2 and 3, which gives "ABCD".
TEST(ScrambleText, Table) {
  const struct {
    std::string text;
    uint32_t key;
    int length;
    int lo;
    std::string scrambled;
  } cases[] = {
      {"Hello", 0, 5, 32, "Hello"},  // a zero key changes nothing
      {"AAAA", 0x03020100, 4, 32, "ABCD"},
      {"AAAAAA", 0x03020100, 6, 32, "ABCDAB"},  // the key starts again at position 4
      {"\t\r\nA", 0x01010101, 4, 32, "\t\r\nB"},
      {"\xFF\xFF", 0x0201, 2, 32, " !"},  // 255 + 1 wraps to 32, 255 + 2 to 33
      {"A", 0xFF, 1, 32, std::string(1, static_cast<char>('A' + 222 - 224))},  // 255 acts as 222
      {"AAAA", 0x01010101, 2, 32, "BBAA"},
      {"AB", 0x0101, -1, 32, "BC"},
      {"AB", 0x0101, 0, 32, "AB"},
      {"\x01", 0x01, 1, 0, "\x02"},  // lo 0 counts as 1
      {"\x01", 0x01, 1, -5, "\x02"},
      {std::string("\x00\x01", 2), 0x0101, 2, 1, std::string("\x00\x02", 2)},
      {"\xFE\xFF", 0xFFFF, 2, 254, "\xFE\xFF"},  // offsets capped at 0
      {"\xFF", 0xFF, 1, 255, "\xFF"},            // the cap would be negative: nothing changes
      {"\xFF", 0xFF, 1, 300, "\xFF"},
      {"\xFD", 0x01, 1, 253, "\xFE"},
  };
  for (const auto& c : cases) {
    // A negative length means the whole text up to its terminator, so the row "AB" with -1 expects
    // a return of 2. Rows with a zero byte inside give their length explicitly.
    const int processed = c.length >= 0 ? c.length : static_cast<int>(c.text.size());
    std::string text = c.text;
    EXPECT_EQ(ScrambleTextA(text.data(), c.key, c.length, c.lo), processed) << c.text;
    // This compares the whole string, so characters beyond the length must be unchanged too:
    // "AAAA" with length 2 becomes "BBAA".
    EXPECT_EQ(text, c.scrambled) << c.text;
    // This undoes the result of the scramble above in the same buffer, so it needs the same key,
    // length and lowest value.
    EXPECT_EQ(UnscrambleTextA(text.data(), c.key, c.length, c.lo), processed) << c.text;
    EXPECT_EQ(text, c.text) << c.text;

    std::u16string wide = Widen(c.text);
    EXPECT_EQ(ScrambleTextW(wide.data(), c.key, c.length, c.lo), processed) << c.text;
    EXPECT_EQ(wide, Widen(c.scrambled)) << c.text;
    EXPECT_EQ(UnscrambleTextW(wide.data(), c.key, c.length, c.lo), processed) << c.text;
    EXPECT_EQ(wide, Widen(c.text)) << c.text;
  }
}

TEST(ScrambleText, NoScrambledCharFallsBelowTheLowestValue) {
  std::string all;
  // Zero is left out because the call below passes length -1 and would end at it.
  for (int c = 1; c < 256; ++c) all.push_back(static_cast<char>(c));
  std::mt19937 random(120);
  for (int round = 0; round < 64; ++round) {
    const uint32_t key = static_cast<uint32_t>(random());
    std::string text = all;
    ScrambleTextA(text.data(), key, -1, 32);
    for (size_t i = 0; i < text.size(); ++i) {
      // Plain char may be signed; without the cast a character such as 0xE4 would be negative and
      // compare as below 32.
      const unsigned char before = static_cast<unsigned char>(all[i]);
      const unsigned char after = static_cast<unsigned char>(text[i]);
      if (before < 32) {
        EXPECT_EQ(after, before);
      } else {
        EXPECT_GE(after, 32);
      }
    }
  }
}

TEST(ScrambleText, RandomRoundTrips) {
  std::mt19937 random(1120);
  for (int lo = -5; lo <= 300; ++lo) {
    for (int round = 0; round < 4; ++round) {
      const uint32_t key = static_cast<uint32_t>(random());
      std::string text(1 + random() % 40, 0);
      // The text may contain zero bytes, so both calls below pass n instead of -1.
      for (char& c : text) c = static_cast<char>(random());
      std::string copy = text;
      const int n = static_cast<int>(text.size());
      ScrambleTextA(copy.data(), key, n, lo);
      UnscrambleTextA(copy.data(), key, n, lo);
      ASSERT_EQ(copy, text) << lo << " " << key;

      std::u16string wide(text.size(), 0);
      // About one unit in three is drawn from the full 16 bits, the others from 0 to 255, so both
      // kinds mix in one text.
      for (auto& u : wide) u = static_cast<WCHAR>(random() % 3 == 0 ? random() : random() % 256);
      std::u16string wcopy = wide;
      ScrambleTextW(wcopy.data(), key, n, lo);
      // Checked before unscrambling, since a change that is undone later would not show in the
      // round trip.
      for (size_t i = 0; i < wide.size(); ++i) {
        if (wide[i] > 255) {
          ASSERT_EQ(wcopy[i], wide[i]);  // outside the range: unchanged
        }
      }
      UnscrambleTextW(wcopy.data(), key, n, lo);
      ASSERT_EQ(wcopy, wide) << lo << " " << key;
    }
  }
}

TEST(ScrambleText, NullTextProcessesNothing) {
  EXPECT_EQ(ScrambleTextA(nullptr, 1, -1, 32), 0);
  EXPECT_EQ(UnscrambleTextW(nullptr, 1, -1, 32), 0);
}

}  // namespace
