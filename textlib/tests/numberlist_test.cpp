// Tests of the number lists: a table of texts and flag words with the bytes stored, the count and
// the characters used, run on both text forms; the bytes behind the maximum are guards.
#include "textlib/numberlist.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "text_buffers.h"

namespace {

using textlib_test::ExactText;
using textlib_test::Widen;

struct Case {
  const char* text;
  int32_t flags;
  int maximum;
  std::vector<unsigned> bytes;  // the first maximum elements after the call (0xEE: untouched)
  int stored;
  int used;  // -1: the whole text
};

constexpr int32_t kRows16 = NumListPerRow(16);
constexpr int32_t kHex = NumListNotation(4);

TEST(TextToNumberList, Table) {
  const Case cases[] = {
      {"1, 2, 0x10", 0, 4, {1, 2, 16, 0xEE}, 3, -1},
      {"0010: 01 02 03 04", kRows16, 4, {1, 2, 3, 4}, 4, -1},
      {"01 02", kRows16, 2, {1, 2}, 2, -1},  // two hex digits for a 1-byte element: a value
      {"[row_1] 0A 0B", NumListPerRow(2), 2, {10, 11}, 2, -1},
      {"1 02 03", NumListPerRow(2), 2, {2, 3}, 2, -1},  // a run of one character is an address
      {"1,2;3", NumListSeparator(4) | NumListElementSize(2), 2, {1, 0, 0xEE, 0xEE}, 1, 3},
      {"1 , 2 ,3", NumListSeparator(4), 3, {1, 2, 3}, 3, -1},
      {"1;2", NumListSeparator(1), 2, {1, 2}, 2, -1},
      {"1 2", NumListSeparator(1), 2, {0xEE, 0xEE}, 0, 2},
      {"1-2--3", NumListSeparator(6), 3, {1, 2, 0xFD}, 3, -1},
      {"1\t2\t3", NumListSeparator(7), 3, {1, 2, 3}, 3, -1},
      {"1 2 3 4 5", 0, 2, {1, 2}, 2, -1},  // read to the end, stored up to the maximum
      {"7", NUMLIST_FILL_ZERO, 4, {7, 0, 0, 0}, 1, -1},
      {"7", NUMLIST_FILL_FF, 3, {7, 0xFF, 0xFF}, 1, -1},
      {"7", NUMLIST_FILL_ZERO | NUMLIST_FILL_FF, 2, {7, 0}, 1, -1},
      {"1 2", NUMLIST_FILL_ZERO, 0, {}, 0, -1},
      {"-5", 0, 1, {0xEE}, 0, 0},
      {"-5", NUMLIST_MINUS, 1, {0xFB}, 1, -1},
      {"-x", NUMLIST_MINUS, 1, {0xEE}, 0, 0},
      {"3 -5", NumListSeparator(5), 2, {3, 0xFB}, 2, -1},  // the reader takes the '-' itself
      {"101 11 2", NumListNotation(1), 3, {5, 3, 0xEE}, 2, 7},
      {"17 10", NumListNotation(3), 2, {15, 8}, 2, -1},
      {"ff 1A", kHex, 2, {0xFF, 0x1A}, 2, -1},
      {"0x12345678", NumListElementSize(4), 1, {0x78, 0x56, 0x34, 0x12}, 1, -1},
      {"0x123", 0, 1, {0x23}, 1, -1},  // the low byte
      {"4294967297", NumListElementSize(4), 1, {1, 0, 0, 0}, 1, -1},  // 32 bits, wrapping
      // Quotes: the closing quote ends the list and is not read.
      {"\"1 2\" 3", NUMLIST_QUOTED, 3, {1, 2, 0xEE}, 2, 4},
      {"\"1,2\"", NUMLIST_QUOTED | NumListSeparator(4), 2, {1, 2}, 2, 4},
      {"\"1 2\"", 0, 2, {0xEE, 0xEE}, 0, 0},
      // Lines.
      {"1, 2,\n3", 0, 3, {1, 2, 0xEE}, 2, 5},
      {"1, 2,\n3", NUMLIST_MULTILINE, 3, {1, 2, 3}, 3, -1},
      {"1, 2,\r\n\t3", NUMLIST_MULTILINE, 3, {1, 2, 3}, 3, -1},
      {"1\n 2", NUMLIST_MULTILINE, 2, {1, 0xEE}, 1, 2},  // a filler after the break ends it
      {"1 2 \\\n3", NUMLIST_BACKSLASH, 3, {1, 2, 3}, 3, -1},
      {"1 2\n3", NUMLIST_BACKSLASH, 3, {1, 2, 0xEE}, 2, 3},
      {"0000: 01 02\n0002: 03 04", NumListPerRow(2) | NUMLIST_MULTILINE, 4, {1, 2, 3, 4}, 4, -1},
      {"0000: 01 02  AB\n0002: 03", NumListPerRow(2) | NUMLIST_MULTILINE, 3, {1, 2, 0xEE}, 2,
       13},
      {"0000: 41 42  AB \\\n0002: 43", NumListPerRow(2) | NUMLIST_BACKSLASH, 3, {0x41, 0x42, 0x43},
       3, -1},
      {"0x01, 0x02, \\\n0x03", NumListSeparator(4) | NUMLIST_BACKSLASH, 3, {1, 2, 3}, 3, -1},
      {"", 0, 1, {0xEE}, 0, 0},
      {"zz", 0, 1, {0xEE}, 0, 0},
  };
  for (const Case& c : cases) {
    const int elementSize = ((c.flags >> 8) & 3) + 1;
    const size_t bytes = static_cast<size_t>(c.maximum > 0 ? c.maximum * elementSize : 0);
    ASSERT_EQ(c.bytes.size(), bytes) << c.text;
    const int len = static_cast<int>(std::strlen(c.text));
    const int used = c.used < 0 ? len : c.used;
    for (int wide = 0; wide < 2; ++wide) {
      std::vector<unsigned char> array(bytes + 8, 0xEE);
      int usedOut = -1;
      int stored;
      if (wide) {
        const std::u16string w = Widen(c.text);
        stored = TextToNumberListW(w.c_str(), array.data(), c.maximum, c.flags, &usedOut);
      } else {
        ExactText<char> t(c.text, true);
        stored = TextToNumberListA(t.get(), array.data(), c.maximum, c.flags, &usedOut);
      }
      EXPECT_EQ(stored, c.stored) << c.text << (wide ? " (16-bit)" : "");
      EXPECT_EQ(usedOut, used) << c.text << (wide ? " (16-bit)" : "");
      for (size_t k = 0; k < bytes; ++k)
        EXPECT_EQ(array[k], c.bytes[k]) << c.text << " byte " << k << (wide ? " (16-bit)" : "");
      for (size_t k = bytes; k < array.size(); ++k) EXPECT_EQ(array[k], 0xEE) << c.text;
    }
  }
  unsigned char one = 0;
  EXPECT_EQ(TextToNumberListA("5", &one, 1, 0, nullptr), 1);  // used may be null
  EXPECT_EQ(one, 5);
}

}  // namespace
