// Tests of the UTF-8 and UTF-16 coding: single characters both ways, sequence lengths, the
// conversions' room rules and terminators, and the round trip of every Latin-1 byte.
#include "textlib/utf.h"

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

struct DecodeCase {
  std::string bytes;  // followed by the terminator
  uint32_t cp;
  int used;
};

TEST(Utf8Decode, Cases) {
  const DecodeCase cases[] = {
      {Bytes({0x41}), 0x41, 1},
      {Bytes({0xC3, 0xA9}), 0xE9, 2},
      {Bytes({0xC3, 0x41}), 0xC3, 1},
      {Bytes({0xF8, 0x80}), 0xF8, 1},
      {Bytes({0xFF}), 0xFF, 1},
      {Bytes({0x82}), 0x82, 1},  // stray continuation byte
      {Bytes({0xED, 0xA0, 0x80}), 0xD800, 3},
      {Bytes({0xE2, 0x82}), 0xE2, 1},  // cut short by the terminator
      {Bytes({0xE2, 0x82, 0xAC}), 0x20AC, 3},
      {Bytes({0xF0, 0x90, 0x80, 0x80}), 0x10000, 4},
      {Bytes({0xF4, 0x90, 0x80, 0x80}), 0x110000, 4},
      {Bytes({0xF7, 0xBF, 0xBF, 0xBF}), 0x1FFFFF, 4},
      {Bytes({0xC0, 0x80}), 0, 2},  // overlong forms are decoded as they stand
  };
  for (const auto& c : cases) {
    uint32_t cp = 12345;
    EXPECT_EQ(Utf8Decode(c.bytes.c_str(), &cp), c.used) << testing::PrintToString(c.bytes);
    EXPECT_EQ(cp, c.cp) << testing::PrintToString(c.bytes);
    EXPECT_EQ(Utf8SeqLen(c.bytes.c_str()), c.used);
  }
}

TEST(Utf8Decode, BoundedSequenceLength) {
  const std::string euro = Bytes({0xE2, 0x82, 0xAC});
  EXPECT_EQ(Utf8SeqLenN(euro.c_str(), 3), 3);
  EXPECT_EQ(Utf8SeqLenN(euro.c_str(), 2), 1);
  EXPECT_EQ(Utf8SeqLenN(euro.c_str(), 1), 1);
  EXPECT_EQ(Utf8SeqLenN(euro.c_str(), 0), 0);
  EXPECT_EQ(Utf8SeqLenN(euro.c_str(), -3), 0);
}

TEST(Utf8DecodeBack, Cases) {
  const DecodeCase cases[] = {
      {Bytes({0xE2, 0x82, 0xAC}), 0x20AC, 3},
      {Bytes({0x41, 0x82}), 0x82, 1},
      {Bytes({0x41, 0xC3, 0xA9}), 0xE9, 2},
      {Bytes({0xF0, 0x90, 0x80, 0x80}), 0x10000, 4},
      {Bytes({0x80, 0x80, 0x80, 0x80}), 0x80, 1},  // no lead within four bytes
      {Bytes({0xC3, 0x82, 0xAC}), 0xAC, 1},        // a two-byte lead before two continuations
      {Bytes({0x41}), 0x41, 1},
      {Bytes({0xA9}), 0xA9, 1},  // the start bound stops the walk
  };
  for (const auto& c : cases) {
    const char* start = c.bytes.c_str();
    uint32_t cp = 12345;
    EXPECT_EQ(Utf8DecodeBack(start + c.bytes.size(), &cp, start), c.used)
        << testing::PrintToString(c.bytes);
    EXPECT_EQ(cp, c.cp) << testing::PrintToString(c.bytes);
  }
  // A lead just after the start bound: two continuation bytes but only the text before them.
  const std::string cut = Bytes({0x82, 0xAC});
  uint32_t cp;
  EXPECT_EQ(Utf8DecodeBack(cut.c_str() + 2, &cp, cut.c_str()), 1);
  EXPECT_EQ(cp, 0xACu);
  EXPECT_EQ(Utf8DecodeBack(cut.c_str(), &cp, cut.c_str()), 0);
  EXPECT_EQ(cp, 0u);
}

TEST(Utf8Encode, Cases) {
  const struct {
    uint32_t cp;
    std::string bytes;
  } cases[] = {
      {0x41, Bytes({0x41})},
      {0xE9, Bytes({0xC3, 0xA9})},
      {0x7FF, Bytes({0xDF, 0xBF})},
      {0x20AC, Bytes({0xE2, 0x82, 0xAC})},
      {0xD800, Bytes({0xED, 0xA0, 0x80})},
      {0x10000, Bytes({0xF0, 0x90, 0x80, 0x80})},
      {0x10FFFF, Bytes({0xF4, 0x8F, 0xBF, 0xBF})},
      {0x110000, Bytes({0xF4, 0x90, 0x80, 0x80})},
      {0x200000, Bytes({0xF0, 0x80, 0x80, 0x80})},
  };
  for (const auto& c : cases) {
    char out[8];
    std::memset(out, 0x55, sizeof out);
    const int n = Utf8Encode(out, c.cp);
    EXPECT_EQ(std::string(out, n), c.bytes) << std::hex << c.cp;
    EXPECT_EQ(n, Utf8EncodedLen(c.cp));
    EXPECT_EQ(out[n], 0x55) << "wrote past its sequence";
  }
}

TEST(Utf16Coding, DecodeForwardAndBack) {
  const struct {
    std::u16string units;
    uint32_t cp;
    int used;       // forward from the first unit
    uint32_t back;  // backward from the end
    int backUsed;
  } cases[] = {
      {u"A", 0x41, 1, 0x41, 1},
      {{0xD800, 0xDC00}, 0x10000, 2, 0x10000, 2},
      {{0xDBFF, 0xDFFF}, 0x10FFFF, 2, 0x10FFFF, 2},
      {{0xD800, 0x0041}, 0x10000, 1, 0x41, 1},
      {{0xDC05}, 0x11400, 1, 0x11400, 1},
      {{0x0041, 0xDC05}, 0x41, 1, 0x11400, 1},  // a low surrogate after an ordinary unit
      {{0xD801}, 0x10400, 1, 0x10400, 1},
  };
  for (const auto& c : cases) {
    uint32_t cp = 0;
    EXPECT_EQ(Utf16Decode(c.units.c_str(), &cp), c.used);
    EXPECT_EQ(cp, c.cp);
    EXPECT_EQ(Utf16SeqLen(c.units.c_str()), c.used);
    const WCHAR* s = c.units.c_str();
    EXPECT_EQ(Utf16DecodeBack(s + c.units.size(), &cp, s), c.backUsed);
    EXPECT_EQ(cp, c.back);
  }
  const std::u16string lone = {0xDC00};
  uint32_t cp;
  EXPECT_EQ(Utf16DecodeBack(lone.c_str(), &cp, lone.c_str()), 0);
  const std::u16string pair = {0xD800, 0xDC00};
  EXPECT_EQ(Utf16SeqLenN(pair.c_str(), 2), 2);
  EXPECT_EQ(Utf16SeqLenN(pair.c_str(), 1), 1);
  EXPECT_EQ(Utf16SeqLenN(pair.c_str(), 0), 0);
}

TEST(Utf16Coding, Encode) {
  const struct {
    uint32_t cp;
    std::u16string units;
  } cases[] = {
      {0x41, u"A"},
      {0xFFFF, {0xFFFF}},
      {0x10000, {0xD800, 0xDC00}},
      {0x10FFFF, {0xDBFF, 0xDFFF}},
      {0x110000, {0xDC00, 0xDC00}},  // beyond the range: the first unit leaves the high range
  };
  for (const auto& c : cases) {
    WCHAR out[4] = {0x5555, 0x5555, 0x5555, 0x5555};
    const int n = Utf16Encode(out, c.cp);
    EXPECT_EQ(std::u16string(out, n), c.units) << std::hex << c.cp;
    EXPECT_EQ(n, Utf16EncodedLen(c.cp));
    EXPECT_EQ(out[n], 0x5555);
  }
}

// The destination is filled with a marker first; the test checks the written bytes, the
// terminator and that nothing beyond it was touched.
struct Dest {
  std::vector<char> buf = std::vector<char>(32, 'Z');
};

TEST(Utf8Conversions, RoomRulesAndTerminators) {
  const std::string e9 = Bytes({0xE9});
  const struct {
    int size;
    int result;
    std::string text;  // what stands before the terminator
  } cases[] = {
      {8, 2, Bytes({0xC3, 0xA9})},
      {5, 2, Bytes({0xC3, 0xA9})},
      {6, 2, Bytes({0xC3, 0xA9})},
      {4, 0, ""},
      {3, 0, ""},  // sizes 1-3 still receive a terminator
      {1, 0, ""},
  };
  for (const auto& c : cases) {
    Dest d;
    int count = -7;
    EXPECT_EQ(Latin1ToUtf8Count(d.buf.data(), e9.c_str(), c.size, &count, 1), c.result) << c.size;
    EXPECT_EQ(std::string(d.buf.data()), c.text) << c.size;
    EXPECT_EQ(count, c.result ? 1 : 0);
    EXPECT_EQ(d.buf[c.size], 'Z') << "wrote beyond size " << c.size;
  }
  Dest untouched;
  int count = -7;
  EXPECT_EQ(Latin1ToUtf8SzCount(untouched.buf.data(), "abc", 0, &count), 0);
  EXPECT_EQ(untouched.buf[0], 'Z');
  EXPECT_EQ(count, 0);
}

TEST(Utf8Conversions, Cases) {
  char out[32];
  // Surrogates to UTF-8: a pair as one sequence, a lone one as its own three bytes.
  const std::u16string pair = {0xD800, 0xDC00};
  EXPECT_EQ(Utf16ToUtf8(out, pair.c_str(), 32, 2), 4);
  EXPECT_EQ(std::string(out), Bytes({0xF0, 0x90, 0x80, 0x80}));
  EXPECT_EQ(Utf16ToUtf8(out, pair.c_str(), 32, 1), 3);  // the low half lies beyond the length
  EXPECT_EQ(std::string(out), Bytes({0xED, 0xA0, 0x80}));
  int count = 0;
  const std::u16string mixed = {u'a', 0xD800, 0xDC00, u'b'};
  EXPECT_EQ(Utf16ToUtf8SzCount(out, mixed.c_str(), 32, &count), 6);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(Utf16ToUtf8Sz(out, u"\u00e4x", 32), 3);

  // To Latin-1: code points above 0xFF become 0xFF.
  const std::string euro = Bytes({0xE2, 0x82, 0xAC});
  EXPECT_EQ(Utf8ToLatin1(out, euro.c_str(), 32, 3), 1);
  EXPECT_EQ(std::string(out), Bytes({0xFF}));
  EXPECT_EQ(Utf8ToLatin1Sz(out, "abc", 3), 2);
  EXPECT_EQ(std::string(out), "ab");
  EXPECT_EQ(Utf16ToLatin1(out, pair.c_str(), 32, 2), 2);
  EXPECT_EQ(std::string(out), Bytes({0xFF, 0xFF}));

  // A source length cuts a sequence into its single bytes and is never read beyond.
  WCHAR w[8];
  EXPECT_EQ(Utf8ToUtf16(w, euro.c_str(), 8, 2), 2);
  EXPECT_EQ(std::u16string(w), (std::u16string{0xE2, 0x82}));
  EXPECT_EQ(Utf8ToUtf16Sz(w, euro.c_str(), 8), 1);
  EXPECT_EQ(w[0], 0x20AC);
  const std::string astral = Bytes({0xF0, 0x90, 0x80, 0x80});
  EXPECT_EQ(Utf8ToUtf16Sz(w, astral.c_str(), 8), 2);
  EXPECT_EQ(std::u16string(w), pair);
  // A code point of 0 ends the conversion even within the length.
  EXPECT_EQ(Latin1ToUtf8(out, "ab\0cd", 32, 5), 2);
}

TEST(Utf8Conversions, Utf16RoomRules) {
  const std::string astral = Bytes({0xF0, 0x90, 0x80, 0x80});
  const struct {
    int size;
    int result;
  } cases[] = {{5, 3}, {4, 3}, {3, 1}, {2, 0}, {1, 0}};
  for (const auto& c : cases) {
    std::vector<WCHAR> w(8, 0x5A5A);
    const std::string text = "a" + astral;
    EXPECT_EQ(Utf8ToUtf16(w.data(), text.c_str(), c.size, 5), c.result) << c.size;
    EXPECT_EQ(w[c.result], 0) << c.size;
    EXPECT_EQ(w[c.size], 0x5A5A) << c.size;
  }
  std::vector<WCHAR> w(4, 0x5A5A);
  EXPECT_EQ(Utf8ToUtf16(w.data(), "a", 0, 1), 0);
  EXPECT_EQ(w[0], 0x5A5A);
}

TEST(Latin1Utf16, SizeOneIsTerminatedAndZeroIsUntouched) {
  char out[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(Utf16ToLatin1(out, u"ab", 1, 2), 0);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 'x');
  out[0] = 'x';
  EXPECT_EQ(Utf16ToLatin1(out, u"ab", 0, 2), 0);
  EXPECT_EQ(out[0], 'x');
  WCHAR w[4] = {1, 1, 1, 1};
  EXPECT_EQ(Latin1ToUtf16(w, "abc", 3, 3), 2);
  EXPECT_EQ(std::u16string(w), u"ab");
  EXPECT_EQ(Latin1ToUtf16(w, "abc", 1, 3), 0);
  EXPECT_EQ(w[0], 0);
  EXPECT_EQ(Latin1ToUtf16(w, "abc", 4, -2), 0);  // a negative length converts nothing
}

TEST(Conversions, EveryByteRoundTrips) {
  char latin[256];
  for (int i = 1; i < 256; ++i) latin[i - 1] = static_cast<char>(i);
  latin[255] = 0;
  WCHAR w1[300];
  char utf8[600];
  WCHAR w2[300];
  char back[300];
  ASSERT_EQ(Latin1ToUtf16(w1, latin, 300, 255), 255);
  for (int i = 0; i < 255; ++i) ASSERT_EQ(w1[i], i + 1);
  const int n8 = Utf16ToUtf8(utf8, w1, 600, 255);
  ASSERT_EQ(n8, 127 + 2 * 128);
  ASSERT_EQ(Utf8ToUtf16(w2, utf8, 300, n8), 255);
  ASSERT_EQ(Utf16ToLatin1(back, w2, 300, 255), 255);
  EXPECT_EQ(std::memcmp(back, latin, 256), 0);
  // The same through the direct Latin-1 and UTF-8 pair.
  ASSERT_EQ(Latin1ToUtf8Sz(utf8, latin, 600), n8);
  ASSERT_EQ(Utf8ToLatin1Sz(back, utf8, 300), 255);
  EXPECT_EQ(std::memcmp(back, latin, 256), 0);
}

}  // namespace
