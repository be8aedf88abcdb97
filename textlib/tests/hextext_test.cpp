// Tests of the hexadecimal text: tables of bytes and flag words for the writers, of texts for the
// readers, both text forms each; the documented sizes of the writers without a size argument are
// checked with exact-size buffers over random flag words, and dump lines of different lengths
// must start their text columns at one place.
#include "textlib/hextext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "text_buffers.h"

namespace {

using textlib_test::ExactText;
using textlib_test::Widen;

using Bytes = std::vector<unsigned char>;

TEST(MemToHex, Table) {
  // By default a separator follows the last unit too, and HEX_NO_LAST_SEPARATOR removes it.
  // HexGroup adds a blank after every so many bytes; HEX_BLANK_FOR_SEPARATOR turns the separator
  // at a group's end into a blank as well, hence the two blanks in "01:02  03:04  ". HEX_REVERSE
  // works within units once a separator is given, so "AB12-" is one unit of two bytes.
  const Bytes ab = {0x12, 0xAB};
  const Bytes four = {1, 2, 3, 4};
  const struct {
    const Bytes* data;
    uint32_t flags;
    const char* text;
  } cases[] = {
      {&ab, 0, "12AB"},
      {&ab, HexSeparator(':'), "12:AB:"},
      {&ab, HexSeparator(':') | HEX_NO_LAST_SEPARATOR, "12:AB"},
      {&ab, HEX_COLON_FIRST, ":12AB"},
      {&ab, HexUnitSize(2) | HexSeparator('-') | HEX_REVERSE, "AB12-"},
      {&four, HexGroup(2), "0102 0304 "},
      {&four, HexGroup(2) | HexSeparator(':'), "01:02: 03:04: "},
      {&four, HexGroup(2) | HexSeparator(':') | HEX_BLANK_FOR_SEPARATOR, "01:02  03:04  "},
      {&four, HexGroup(3) | HexSeparator(':') | HEX_NO_LAST_SEPARATOR, "01:02:03: 04"},
      {&four, HexUnitSize(2) | HexSeparator(' '), "0102 0304 "},
      {&four, HEX_REVERSE | HexGroup(2), "0403 0201 "},  // no separator: the whole data
      {&four, HEX_REVERSE | HexUnitSize(4) | HexSeparator('-'), "04030201-"},
      {&four, HEX_REVERSE | HexUnitSize(8) | HexSeparator('-'), "04030201"},  // a short unit
  };
  for (const auto& c : cases) {
    const int count = static_cast<int>(c.data->size());
    // The buffer has exactly the size MemToHexSize gives for the count, so that size has to cover
    // the separators, blanks and leading colon of whatever flags a row uses.
    std::vector<char> out(static_cast<size_t>(MemToHexSize(count)), '#');
    const int n = MemToHexA(c.data->data(), out.data(), count, c.flags | HEX_TERMINATE);
    EXPECT_EQ(std::string(out.data(), static_cast<size_t>(n)), c.text) << std::hex << c.flags;
    // The returned length leaves out the terminator, which sits right behind the text.
    EXPECT_EQ(out[static_cast<size_t>(n)], 0);
    std::vector<WCHAR> wout(static_cast<size_t>(MemToHexSize(count)), u'#');
    // The 16-bit run passes the flags without HEX_TERMINATE, so the unit behind the text must
    // still be the '#' put there before.
    EXPECT_EQ(MemToHexW(c.data->data(), wout.data(), count, c.flags), n);
    EXPECT_EQ(std::u16string(wout.data(), static_cast<size_t>(n)), Widen(c.text));
    EXPECT_EQ(wout[static_cast<size_t>(n)], u'#');  // no terminator without HEX_TERMINATE
  }
  // With a count of 0 the data pointer may be null; the leading colon is still written and
  // counted.
  char out[4] = "###";
  EXPECT_EQ(MemToHexA(nullptr, out, 0, HEX_COLON_FIRST | HEX_TERMINATE), 1);
  EXPECT_STREQ(out, ":");
}

TEST(HexToMem, Table) {
  const struct {
    const char* text;
    // The low part of the word is the most bytes to store, the HEXIN_ bits are added to it.
    uint32_t flags;  // the maximum and the flags
    Bytes bytes;
    // Characters consumed, including blanks passed over behind the last byte: "01 02 03" with a
    // maximum of 2 stops at 6, just before the "03". A separator that is not allowed is not
    // consumed, so "01:02" without HEXIN_COLON stops at 2.
    int used;
  } cases[] = {
      {"0A 1b2C", 8, {0x0A, 0x1B, 0x2C}, 7},
      {"A B", 8, {0x0A, 0x0B}, 3},
      {"01:02", 8 | HEXIN_COLON, {1, 2}, 5},
      {"01:02", 8, {1}, 2},
      {"01 : 02 , 03", 8 | HEXIN_COLON | HEXIN_COMMA, {1, 2, 3}, 12},
      {"01::02", 8 | HEXIN_COLON, {1}, 2},  // at most one separator between bytes
      {":01", 8 | HEXIN_COLON, {1}, 3},
      {"01-02.03", 8 | HEXIN_DASH | HEXIN_DOT, {1, 2, 3}, 8},
      {"01 zz", 8, {1}, 3},
      {"1g", 8, {1}, 1},
      {"  :\t01 \t", 8, {1}, 8},  // a leading ':' is passed over; trailing blanks count
      {":01", 8 | HEXIN_KEEP_COLON, {}, 0},
      {"01 02 03", 2, {1, 2}, 6},
      {"\"AB\" 43", 8 | HEXIN_STRINGS, {0x41, 0x42, 0x43}, 7},
      {"\"AB\"", 8, {}, 0},
      {"\"ABC", 2 | HEXIN_STRINGS, {0x41, 0x42}, 3},
      {"", 8, {}, 0},
  };
  for (const auto& c : cases) {
    for (int wide = 0; wide < 2; ++wide) {
      // More room than the largest maximum in the table, filled with 0xEE so that a byte stored
      // behind the result shows up.
      Bytes out(12, 0xEE);
      int used = -1;
      int n;
      if (wide) {
        n = HexToMemW(out.data(), c.flags, Widen(c.text).c_str(), &used);
      } else {
        // The 8-bit text lies in a block of exactly its length with the terminator, so reading
        // past the terminator leaves the block.
        ExactText<char> t(c.text, true);
        n = HexToMemA(out.data(), c.flags, t.get(), &used);
      }
      EXPECT_EQ(Bytes(out.begin(), out.begin() + n), c.bytes) << c.text;
      EXPECT_EQ(used, c.used) << c.text;
      // The first byte behind the result must be untouched: without HEXIN_FILL nothing is written
      // there.
      EXPECT_EQ(out[static_cast<size_t>(n)], 0xEE) << c.text;
    }
  }
  Bytes out(6, 0xEE);
  // The result counts the one byte read from the text, not the three filled in. Filling stops at
  // the maximum of 4, so the last two bytes keep their 0xEE.
  EXPECT_EQ(HexToMemA(out.data(), 4 | HEXIN_FILL | HexFillByte(0xCC), "01", nullptr), 1);
  EXPECT_EQ(out, (Bytes{0x01, 0xCC, 0xCC, 0xCC, 0xEE, 0xEE}));
}

TEST(HexMaskToMem, Table) {
  // A mask bit of 1 means that the value bit is known, and unknown bits are 0 in the value. "5?"
  // gives 0x50 with 0xF0. For "#1?01" the low nibble is 1001 with the mask 1011, and the missing
  // high nibble counts as known, which makes 0x09 with 0xFB. A '?' inside a quoted string stands
  // for a whole unknown byte.
  const struct {
    const char* text;
    uint32_t maximum;
    Bytes values;
    Bytes masks;
    // Unlike HexToMem, this reader leaves the blank behind the last byte it may store: "11 22"
    // with a maximum of 1 gives 2, not 3.
    int used;
  } cases[] = {
      {"4D ?? 5?", 8, {0x4D, 0x00, 0x50}, {0xFF, 0x00, 0xF0}, 8},
      {"#1?01", 8, {0x09}, {0xFB}, 5},  // four binary digits, the high nibble known 0
      {":11110000 1", 8, {0xF0, 0x01}, {0xFF, 0xFF}, 11},
      {"#1111000011", 8, {0xF0, 0x03}, {0xFF, 0xFF}, 11},  // binary until a blank
      {"4#1010", 8, {0x4A}, {0xFF}, 6},
      {"?5", 8, {0x05}, {0x0F}, 2},
      {"12G", 8, {0x12}, {0xFF}, 2},
      {"1G", 8, {0x01}, {0xFF}, 1},
      {"#12", 8, {0x01}, {0xFF}, 2},  // '2' is no binary digit
      {"11 22", 1, {0x11}, {0xFF}, 2},
      {"\"A?\" 5", 8 | HEXIN_STRINGS, {0x41, 0x00, 0x05}, {0xFF, 0x00, 0xFF}, 6},
      {"\"A\"", 8, {}, {}, 0},
      {"", 8, {}, {}, 0},
  };
  for (const auto& c : cases) {
    for (int wide = 0; wide < 2; ++wide) {
      // Values and masks are two arrays of the same length; entry n of one belongs to entry n of
      // the other.
      Bytes values(10, 0xEE), masks(10, 0xEE);
      int used = -1;
      int n;
      if (wide) {
        n = HexMaskToMemW(values.data(), masks.data(), c.maximum, Widen(c.text).c_str(), &used);
      } else {
        ExactText<char> t(c.text, true);
        n = HexMaskToMemA(values.data(), masks.data(), c.maximum, t.get(), &used);
      }
      EXPECT_EQ(Bytes(values.begin(), values.begin() + n), c.values) << c.text;
      EXPECT_EQ(Bytes(masks.begin(), masks.begin() + n), c.masks) << c.text;
      EXPECT_EQ(used, c.used) << c.text;
    }
  }
}

TEST(MemMaskToHex, Table) {
  const struct {
    Bytes values;
    Bytes masks;
    int size;
    uint32_t flags;
    const char* text;
  } cases[] = {
      {{0x50}, {0xF0}, 10, HEX_TERMINATE, "5?"},
      {{0x09}, {0x0B}, 10, HEX_TERMINATE, "#????1?01"},
      {{0x09}, {0x0B}, 10, HEX_TERMINATE | MASKHEX_COLON_BINARY, ":????1?01"},
      {{0x09}, {0x0B}, 9, HEX_TERMINATE, ""},  // 9 characters and the terminator do not fit
      {{0x09}, {0x0B}, 9, 0, "#????1?01"},
      {{0x12, 0x34, 0x56}, {0xFF, 0xFF, 0x0F}, 20, HEX_TERMINATE | HexSeparator(',') | HexGroup(2),
       "12,34, ?6,"},
      {{0x12, 0x34, 0x56}, {0xFF, 0xFF, 0x0F}, 20,
       HEX_TERMINATE | HexSeparator(',') | HexGroup(2) | MASKHEX_TRIM, "12,34, ?6"},
      {{0x12, 0x34, 0x56}, {0xFF, 0xFF, 0xFF}, 5, HEX_TERMINATE, "1234"},
      {{0x12, 0x34, 0x56}, {0xFF, 0xFF, 0xFF}, 20, HEX_TERMINATE | HEX_REVERSE | HEX_COLON_FIRST,
       ":563412"},
      {{0x12, 0x34}, {0x00, 0xFF}, 20, HEX_TERMINATE | HexGroup(1), "?? 34 "},
  };
  for (const auto& c : cases) {
    const int count = static_cast<int>(c.values.size());
    // Four characters more than the size told to the writer, so the '#' at index size can show a
    // write beyond it.
    std::vector<char> out(static_cast<size_t>(c.size) + 4, '#');
    const int n = MemMaskToHexA(out.data(), c.size, c.values.data(), c.masks.data(), count, c.flags);
    EXPECT_EQ(std::string(out.data(), static_cast<size_t>(n)), c.text);
    // Without HEX_TERMINATE nothing is promised about the character behind the text, and in the
    // row with size 9 that place is already outside the writer's room.
    if (c.flags & HEX_TERMINATE) {
      EXPECT_EQ(out[static_cast<size_t>(n)], 0);
    }
    EXPECT_EQ(out[static_cast<size_t>(c.size)], '#') << c.text;
    std::vector<WCHAR> wout(static_cast<size_t>(c.size) + 4, u'#');
    EXPECT_EQ(MemMaskToHexW(wout.data(), c.size, c.values.data(), c.masks.data(), count, c.flags),
              n);
    EXPECT_EQ(std::u16string(wout.data(), static_cast<size_t>(n)), Widen(c.text));
  }
  // With size 0 there is no room even for the terminator, so nothing may be written although
  // HEX_TERMINATE is set.
  char untouched = '#';
  const unsigned char v = 1, m = 0xFF;
  EXPECT_EQ(MemMaskToHexA(&untouched, 0, &v, &m, 1, HEX_TERMINATE), 0);
  EXPECT_EQ(untouched, '#');
}

// A line as HexDumpLineA writes it, checked against the 16-bit form.
std::string DumpLine(uint64_t address, const std::string& data, int width, uint32_t flags) {
  // The size depends on the width alone; data longer than the width is cut to it, so it needs no
  // more room.
  std::vector<char> out(static_cast<size_t>(HexDumpLineSize(width)), '#');
  const int n = HexDumpLineA(out.data(), address, data.data(), static_cast<int>(data.size()),
                             width, flags);
  EXPECT_EQ(out[static_cast<size_t>(n)], 0);
  std::vector<WCHAR> wout(static_cast<size_t>(HexDumpLineSize(width)), u'#');
  EXPECT_EQ(HexDumpLineW(wout.data(), address, data.data(), static_cast<int>(data.size()), width,
                         flags),
            n);
  // The 16-bit line is read up to its terminator, so this also checks that it is terminated at the
  // same length.
  EXPECT_EQ(std::u16string(wout.data()), Widen(std::string(out.data(), static_cast<size_t>(n))));
  return std::string(out.data(), static_cast<size_t>(n));
}

TEST(HexDumpLine, Table) {
  // Sixteen bytes, a full line; the last is a control character and must appear as '.' in the text
  // column.
  const std::string full = "ABCDEFGHIJKLMNO\x01";
  const uint32_t spaced = DumpAddressDigits(4) | DumpGroup(8) | DUMP_BYTE_BLANKS |
                          DumpFillBeforeHex(2) | DumpFillBeforeText(2);
  // A short line is filled up with blanks in both the hex and the text column. The address keeps
  // its low digits: 0x12345 with four digits prints 2345, while the decimal form next to it shows
  // the full 74565. DUMP_REVERSE swaps the bytes within each unit, so 01 02 03 04 in units of 2
  // reads "0201 0403".
  const struct {
    uint64_t address;
    std::string data;
    int width;
    uint32_t flags;
    const char* line;
  } cases[] = {
      {0x10, full, 16, spaced,
       "0010  41 42 43 44 45 46 47 48  49 4A 4B 4C 4D 4E 4F 01  ABCDEFGHIJKLMNO."},
      {0x20, "ab\n", 16, spaced,
       "0020  61 62 0A                                          ab.             "},
      {0x10, full, 16, DumpAddressDigits(4) | DumpGroup(8) | DumpFillBeforeHex(1) |
                           DumpFillBeforeText(1),
       "0010 4142434445464748 494A4B4C4D4E4F01 ABCDEFGHIJKLMNO."},
      {0x20, "ab", 16, DumpAddressDigits(4) | DumpGroup(8) | DumpFillBeforeHex(1) |
                           DumpFillBeforeText(1),
       "0020 6162                              ab              "},
      {0xFF, "\x7F\x80", 2, DumpAddressDigits(8) | DUMP_H | DUMP_DECIMAL | DumpDecimalDigits(5) |
                                DUMP_NO_TEXT,
       "000000FFh(00255)7F80"},
      // A blank (or a TAB) after the address brings the decimal address with it.
      {0xFF, "\x01", 1, DumpAddressDigits(2) | DUMP_BLANK | DUMP_NO_TEXT, "FF 25501"},
      {0x12345, "\x01", 1, DumpAddressDigits(4) | DUMP_TAB | DUMP_TAB_FILL | DumpFillBeforeHex(1) |
                               DumpFillBeforeText(1),
       "2345\t74565\t01\t."},
      {0, "\x01\x02\x03\x04", 4, DumpGroup(0) | DUMP_REVERSE | DumpUnitSize(2) | DUMP_BYTE_BLANKS,
       "0201 0403...."},
      {0, "\x01\x02\x03\x04\x05", 3, DumpGroup(0), "010203..."},  // length above width
      {0, "", 0, DumpAddressDigits(2), "00"},
  };
  for (const auto& c : cases) EXPECT_EQ(DumpLine(c.address, c.data, c.width, c.flags), c.line);

  // Lines of every length start their text columns at one place, whatever the flags.
  std::mt19937 rng(3);
  // The seed is fixed, so a build repeats the same rounds in each run.
  for (int round = 0; round < 200; ++round) {
    // The mask lets only part of the flag bits vary; DUMP_NO_TEXT is cleared because without a
    // text column there is nothing to line up. The address digits are set apart, from 0 to 8.
    const uint32_t flags = (static_cast<uint32_t>(rng()) & 0x070F00FF & ~DUMP_NO_TEXT) |
                           DumpAddressDigits(static_cast<int>(rng() % 9));
    const int width = static_cast<int>(rng() % 33) + 1;
    const std::string data(static_cast<size_t>(width), 'x');
    // The full line gives the reference length. The text column is padded to the width, so equal
    // total lengths mean that it starts at the same place.
    const size_t fullLength = DumpLine(0, data, width, flags).size();
    // Runs from the empty line up to one byte short of full. The assertion ends the test at the
    // first difference, and its message gives the flags, width and length needed to repeat it.
    for (int length = 0; length < width; ++length)
      ASSERT_EQ(DumpLine(0, data.substr(0, static_cast<size_t>(length)), width, flags).size(),
                fullLength)
          << std::hex << flags << " width " << width << " length " << length;
  }
}

// The writers without a size argument stay within their documented sizes: exact-size buffers
// (the sanitizer reports any write beyond) over random flag words.
TEST(HexText, DocumentedSizes) {
  // Here all 32 flag bits are random, including combinations that no table row uses.
  std::mt19937 rng(11);
  Bytes data(64);
  for (auto& b : data) b = static_cast<unsigned char>(rng());
  for (int round = 0; round < 2000; ++round) {
    const uint32_t flags = static_cast<uint32_t>(rng());
    // From 0 to 64, the whole range that the 64 data bytes can serve.
    const int count = static_cast<int>(rng() % 65);
    std::vector<char> hex(static_cast<size_t>(MemToHexSize(count)));
    // Strictly less, because the result does not count the terminator that must also fit into the
    // buffer.
    ASSERT_LT(MemToHexA(data.data(), hex.data(), count, flags | HEX_TERMINATE), MemToHexSize(count));
    // The line width is count, while the data length is drawn separately in the call, so the data
    // can be shorter or longer than the line.
    std::vector<WCHAR> line(static_cast<size_t>(HexDumpLineSize(count)));
    ASSERT_LT(HexDumpLineW(line.data(), (uint64_t{rng()} << 32) | rng(), data.data(),
                           static_cast<int>(rng() % 65), count, flags),
              HexDumpLineSize(count));
  }
}

}  // namespace
