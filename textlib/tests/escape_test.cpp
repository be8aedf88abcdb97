// Tests of the C literal escapes: single escapes both ways, literals read into 8-bit, UTF-8 and
// 16-bit output with full buffers, and literals written with the escape styles and room limits.
#include "textlib/escape.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int c : b) s.push_back(static_cast<char>(c));
  return s;
}

TEST(CharUnescape, Cases) {
  const struct {
    const char* text;
    int value;
    int used;
  } cases[] = {
      {"\\n", 10, 2},     {"\\t", 9, 2},       {"\\\\", '\\', 2},   {"\\\"", '"', 2},
      {"\\'", '\'', 2},   {"\\?", '?', 2},     {"\\a", 7, 2},       {"\\v", 11, 2},
      {"\\x41", 0x41, 4}, {"\\x414", 0x14, 5}, {"\\X7f", 0x7F, 4},  {"\\xg", '\\', 1},
      {"\\x", '\\', 1},   {"\\101", 0x41, 4},  {"\\1012", 0x41, 4}, {"\\0", 0, 2},
      {"\\08", 0, 2},     {"\\777", 0xFF, 4},  {"\\q", '\\', 1},    {"\\", '\\', 1},
      {"A", 0x41, 1},     {"\xE4", 0xE4, 1},   {"\\\xE4", '\\', 1},
  };
  for (const auto& c : cases) {
    int used = -1;
    EXPECT_EQ(CharUnescapeA(c.text, &used), c.value) << c.text;
    EXPECT_EQ(used, c.used) << c.text;
  }
  EXPECT_EQ(CharUnescapeA("\\n", nullptr), 10);
}

TEST(CharUnescape, WideForm) {
  int used;
  EXPECT_EQ(CharUnescapeW(u"\\x414", &used), 0x414);
  EXPECT_EQ(used, 5);
  EXPECT_EQ(CharUnescapeW(u"\\377", &used), 0xFF);
  EXPECT_EQ(CharUnescapeW(u"\\777", &used), 0xFF);
  EXPECT_EQ(CharUnescapeW(u"\u20ac", &used), 0x20AC);
  EXPECT_EQ(used, 1);
  const WCHAR highAfterBackslash[] = {u'\\', 0x016E, 0};  // 'n' in the low byte
  EXPECT_EQ(CharUnescapeW(highAfterBackslash, &used), '\\');
  EXPECT_EQ(used, 1);
}

TEST(StrUnescape, EightBitOutput) {
  const struct {
    const char* text;
    uint32_t flags;
    int size;
    std::string out;
    int read;
  } cases[] = {
      {"\"a\\tb\" rest", 0, 100, "a\tb", 6},
      {"a\"b", 0, 100, "a\"b", 3},  // unquoted: the quote is an ordinary character
      {"\"a\"b", ESC_NO_QUOTES, 100, "\"a\"b", 4},
      {"\"abc", 0, 100, "abc", 4},  // no closing quote: the terminator ends it
      {"abcdef", 0, 3, "abc", 3},   // full output: no terminator
      {"\"ab\"", 0, 2, "ab", 3},    // full before the closing quote
      {"\\x41\\102\\n", 0, 100, "AB\n", 10},
      {"a\\0b", 0, 100, Bytes({'a', 0, 'b'}), 4},
      {"", 0, 100, "", 0},
      {"abc", 0, 0, "", 0},
  };
  for (const auto& c : cases) {
    std::vector<char> out(c.size + 4, 'Z');
    int read = -1;
    const int n = StrUnescapeA(out.data(), c.size | c.flags, c.text, &read);
    EXPECT_EQ(std::string(out.data(), n), c.out) << c.text;
    EXPECT_EQ(read, c.read) << c.text;
    if (n < c.size) {
      EXPECT_EQ(out[n], 0) << c.text;
    }
    EXPECT_EQ(out[c.size], 'Z') << "wrote beyond the size: " << c.text;
  }
}

TEST(StrUnescape, Utf8Output) {
  char out[16];
  int read;
  EXPECT_EQ(StrUnescapeA(out, 16 | ESC_UTF8, "\xE4", &read), 2);
  EXPECT_EQ(std::string(out), Bytes({0xC3, 0xA4}));
  EXPECT_EQ(StrUnescapeA(out, 16 | ESC_UTF8 | ESC_NO_QUOTES, "\\x41g", &read), 2);
  EXPECT_EQ(std::string(out), "Ag");
  EXPECT_EQ(read, 5);
  EXPECT_EQ(StrUnescapeA(out, 16 | ESC_UTF8, "\\xe9", &read), 2);
  EXPECT_EQ(std::string(out), Bytes({0xC3, 0xA9}));
  // A sequence that does not fit is not written in part; the terminator still fits.
  std::memset(out, 'Z', sizeof out);
  EXPECT_EQ(StrUnescapeA(out, 3 | ESC_UTF8, "ab\xE4", &read), 2);
  EXPECT_EQ(out[1], 'b');
  EXPECT_EQ(out[2], 0);
  EXPECT_EQ(out[3], 'Z');
  EXPECT_EQ(read, 2);
  std::memset(out, 'Z', sizeof out);
  EXPECT_EQ(StrUnescapeA(out, 2 | ESC_UTF8, "a\xE4", &read), 1);
  EXPECT_EQ(out[1], 0);
  // From 16-bit text each value is one code point, without pairing.
  EXPECT_EQ(StrUnescapeW(out, 16 | ESC_UTF8, u"\u20ac\\x41", &read), 4);
  EXPECT_EQ(std::string(out), Bytes({0xE2, 0x82, 0xAC, 'A'}));
}

TEST(StrUnescape, SixteenBitOutput) {
  WCHAR out[8];
  std::fill(std::begin(out), std::end(out), 0x5A5A);
  int read;
  EXPECT_EQ(StrUnescapeA(out, 8 | ESC_UTF16, "abc", &read), 6);
  EXPECT_EQ(std::u16string(out), u"abc");
  // An odd size leaves its last byte unused: whole units only, a terminator only in two bytes.
  std::fill(std::begin(out), std::end(out), 0x5A5A);
  EXPECT_EQ(StrUnescapeA(out, 7 | ESC_UTF16, "abcd", &read), 6);
  EXPECT_EQ(read, 3);
  EXPECT_EQ(out[3], 0x5A5A);
  std::fill(std::begin(out), std::end(out), 0x5A5A);
  EXPECT_EQ(StrUnescapeA(out, 1 | ESC_UTF16, "a", &read), 0);
  EXPECT_EQ(out[0], 0x5A5A);
  EXPECT_EQ(StrUnescapeA(out, 16 | ESC_UTF16, "\xE4", &read), 2);
  EXPECT_EQ(out[0], 0xE4);
  EXPECT_EQ(StrUnescapeW(out, 16 | ESC_UTF16, u"\"\\x414\u20ac\"", &read), 4);
  EXPECT_EQ(out[0], 0x414);
  EXPECT_EQ(out[1], 0x20AC);
  EXPECT_EQ(out[2], 0);
  EXPECT_EQ(read, 8);
  char bytes[8];
  EXPECT_EQ(StrUnescapeW(bytes, 8, u"\u0141x", &read), 2);  // 8-bit output keeps the low byte
  EXPECT_EQ(bytes[0], 0x41);
}

TEST(StrEscape, Cases) {
  const struct {
    std::string src;
    uint32_t flags;
    int size;
    std::string out;
  } cases[] = {
      {"a\t\"\\\n", 0, 100, "\"a\\t\\\"\\\\\\n\""},
      {"a\t\"\\\n", ESC_HEX_ONLY, 100, "\"a\\x009\\x022\\x05C\\x00A\""},
      {"\t\a\r", ESC_SHORT_MINIMAL, 100, "\"\\x009\\x007\\r\""},
      {Bytes({0x01, 'A'}), ESC_HEX2, 100, "\"\\x01\"\"A\""},
      {Bytes({0x01, 'A'}), 0, 100, "\"\\x001A\""},
      {Bytes({0x01, 'g'}), ESC_HEX2, 100, "\"\\x01g\""},
      {"ab", 0, 4, "\"a\""},
      {"ab", 0, 3, "\"\""},
      {"ab", 0, 2, ""},  // no room for both quotes: nothing but the terminator
      {"ab", ESC_NO_QUOTES, 4, "ab"},
      {"ab", ESC_NO_QUOTES, 3, "a"},
      {"a\n", 0, 6, "\"a\""},  // a short escape needs five characters left
      {"a\n", 0, 7, "\"a\\n\""},
      {"a\x01", 0, 9, "\"a\""},  // a hex escape needs eight
      {"a\x01", 0, 10, "\"a\\x001\""},
      {Bytes({0x01, 'A'}), ESC_HEX2, 10, "\"\\x01\""},  // no room to reopen the literal
      {"\xE4\xFF", 0, 100, "\"\xE4\xFF\""},
      {Bytes({'a', 0, 'b'}), 0, 100, "\"a\\x000b\""},
  };
  for (const auto& c : cases) {
    std::vector<char> out(c.size + 4, 'Z');
    const int n =
        StrEscapeA(out.data(), c.size, c.src.data(), static_cast<int>(c.src.size()), c.flags);
    EXPECT_EQ(std::string(out.data(), n), c.out) << c.src << " size " << c.size;
    EXPECT_EQ(out[n], 0);
    EXPECT_EQ(out[c.size], 'Z');
  }
  char one = 'Z';
  EXPECT_EQ(StrEscapeA(&one, 1, "a", 1, 0), 0);
  EXPECT_EQ(one, 0);
  EXPECT_EQ(StrEscapeA(&one, 0, "a", 1, 0), 0);
}

TEST(StrEscape, Utf8And16BitSources) {
  char out[32];
  const std::string utf8 = Bytes({'a', 0xC3, 0xA4, 0xE2, 0x82, 0xAC, 0xC3});
  // 8-bit output: a code point above 255 is dropped; a cut sequence gives its lead byte.
  EXPECT_EQ(StrEscapeA(out, 32, utf8.data(), 7, ESC_UTF8), 5);
  EXPECT_EQ(std::string(out), "\"a\xE4\xC3\"");
  const WCHAR units[] = {u'x', 0x20AC, u'\n'};
  EXPECT_EQ(StrEscapeA(out, 32, units, 6, ESC_UTF16 | ESC_NO_QUOTES), 3);
  EXPECT_EQ(std::string(out), "x\\n");
  EXPECT_EQ(StrEscapeA(out, 32, units, 5, ESC_UTF16 | ESC_NO_QUOTES), 1);  // odd byte count
  WCHAR wout[32];
  EXPECT_EQ(StrEscapeW(wout, 32, units, 6, ESC_UTF16), 6);
  EXPECT_EQ(std::u16string(wout), u"\"x\u20ac\\n\"");
  const std::string astral = Bytes({0xF0, 0x9F, 0x98, 0x80});  // U+1F600
  EXPECT_EQ(StrEscapeW(wout, 32, astral.data(), 4, ESC_UTF8 | ESC_NO_QUOTES), 1);
  EXPECT_EQ(wout[0], 0xF600);  // the low 16 bits
}

TEST(CharEscape, Cases) {
  const struct {
    int ch;
    int bare;
    const char* out;
  } cases[] = {
      {'\'', 0, "'\\''"}, {0x1B, 0, "'\\x1B'"}, {0x1B, 1, "\\x01B"}, {'a', 0, "'a'"},
      {'a', 1, "a"},      {'\\', 1, "\\\\"},    {'"', 0, "'\\\"'"},  {'\n', 0, "'\\n'"},
      {'\v', 1, "\\v"},   {0, 0, "'\\x00'"},    {0xE4, 0, "'\xE4'"}, {-28, 1, "\xE4"},
  };
  for (const auto& c : cases) {
    char out[8];
    EXPECT_EQ(CharEscapeA(c.ch, out, c.bare), static_cast<int>(std::strlen(c.out))) << c.out;
    EXPECT_STREQ(out, c.out);
  }
  WCHAR w[8];
  EXPECT_EQ(CharEscapeW(0x20AC, w, 0), 3);
  EXPECT_EQ(std::u16string(w), u"'\u20ac'");
}

TEST(Escape, EveryByteRoundTrips) {
  std::string all;
  for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
  const uint32_t styles[] = {0, ESC_HEX_ONLY, ESC_SHORT_MINIMAL, ESC_HEX2};
  for (uint32_t style : styles) {
    char literal[2048];
    const int n = StrEscapeA(literal, sizeof literal, all.data(), 256, style);
    ASSERT_LT(n, static_cast<int>(sizeof literal) - 1);
    // Unescape piece by piece: the HEX2 style closes and reopens the literal.
    std::string back;
    int pos = 0;
    while (pos < n) {
      char piece[300];
      int read = 0;
      const int got = StrUnescapeA(piece, sizeof piece, literal + pos, &read);
      back.append(piece, got);
      ASSERT_GT(read, 0);
      pos += read;
    }
    EXPECT_EQ(back, all) << "style " << style;
  }
}

}  // namespace
