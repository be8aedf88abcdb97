// Tests of IP address text: the IPv4 and IPv6 parsers with their numbers, byte orders and
// invalid forms, the syntax check, the formatters and the rotating buffers, in both widths.
#include "textlib/iptext.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "text_buffers.h"

using textlib_test::ExactText;
using textlib_test::Widen;

namespace {

using Bytes4 = std::array<BYTE, 4>;
using Bytes16 = std::array<BYTE, 16>;

// The copy into std::array lets EXPECT_EQ compare the sixteen bytes element by element.
Bytes16 ToArray(const IpAddress16& a) {
  Bytes16 b;
  std::memcpy(b.data(), a.bytes, 16);
  return b;
}

IpAddress16 FromArray(const Bytes16& b) {
  IpAddress16 a;
  std::memcpy(a.bytes, b.data(), 16);
  return a;
}

// A failed parse fills the address with ones. The IPv4 number is all ones as well when the text
// yields none, so the value in that place does not by itself mean an error.
constexpr Bytes4 kInvalid4 = {0xFF, 0xFF, 0xFF, 0xFF};
constexpr Bytes16 kInvalid16 = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// This is the IPv6 form of an IPv4 address: ten zero bytes, two of 0xFF, then the four octets.
// TextToIp returns dotted text this way.
Bytes16 Mapped(BYTE a, BYTE b, BYTE c, BYTE d) {
  return {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, a, b, c, d};
}

struct V4Case {
  const char* text;
  DWORD flags;
  Bytes4 address;
  // With flag 0x04 alone the number becomes a mask with that many zero bits at its low end, in
  // network order: /8 gives FF FF FF 00 and /31 gives 80 00 00 00. Adding 0x08 reverses the bytes
  // of both address and mask. With 0x24 or 0x40 the plain number is stored, low byte first, so
  // port 8080 = 0x1F90 is 90 1F 00 00.
  Bytes4 number;  // the bytes of the second out
  int used;
};

const V4Case kV4Cases[] = {
    {"192.168.1.20", 0, {0xC0, 0xA8, 0x01, 0x14}, kInvalid4, 12},
    {"192.168.1.300", 0, kInvalid4, kInvalid4, 13},
    {"1..2.3", 0, {1, 0, 2, 3}, kInvalid4, 6},
    {"10.0.0.1/8", 0x04, {10, 0, 0, 1}, {0xFF, 0xFF, 0xFF, 0x00}, 10},
    {"10.0.0.1/0", 0x04, {10, 0, 0, 1}, kInvalid4, 10},
    {"10.0.0.1/31", 0x04, {10, 0, 0, 1}, {0x80, 0, 0, 0}, 11},
    {"10.0.0.1/32", 0x04, {10, 0, 0, 1}, kInvalid4, 11},
    {"10.0.0.1/8", 0, {10, 0, 0, 1}, kInvalid4, 8},
    {"10.0.0.1/", 0x04, {10, 0, 0, 1}, kInvalid4, 8},
    {"10.0.0.1/8", 0x24, {10, 0, 0, 1}, {8, 0, 0, 0}, 10},
    {"10.0.0.1:8080", 0x40, {10, 0, 0, 1}, {0x90, 0x1F, 0, 0}, 13},
    {"10.0.0.1/8", 0x0C, {1, 0, 0, 10}, {0x00, 0xFF, 0xFF, 0xFF}, 10},
    {"  1.2.3.4  x", 0x03, {1, 2, 3, 4}, kInvalid4, 11},
    {"  1.2.3.4", 0, kInvalid4, kInvalid4, 0},
    {"[1.2.3.4]:80", 0x50, {1, 2, 3, 4}, {80, 0, 0, 0}, 12},
    {"1.2.3.4x", 0, {1, 2, 3, 4}, kInvalid4, 7},
    {"001.002.003.004", 0, {1, 2, 3, 4}, kInvalid4, 15},
    {"1.2.3.4294967297", 0, kInvalid4, kInvalid4, 16},  // no wrap to 1.2.3.1
    {"1.2.3", 0, kInvalid4, kInvalid4, 5},
    {"::1", 0, kInvalid4, kInvalid4, 0},
};

TEST(TextToIpV4, CasesInBothWidths) {
  for (const V4Case& c : kV4Cases) {
    SCOPED_TRACE(std::string(c.text) + " flags " + std::to_string(c.flags));
    // The outs start as zeros, so the rows expecting all ones pass only if the parser really
    // writes them.
    Bytes4 address{};
    Bytes4 number{};
    ExactText<char> text(std::string(c.text), true);
    EXPECT_EQ(TextToIpV4A(text.get(), address.data(), reinterpret_cast<DWORD*>(number.data()),
                          c.flags),
              c.used);
    EXPECT_EQ(address, c.address);
    EXPECT_EQ(number, c.number);
    const std::u16string wide = Widen(c.text);
    EXPECT_EQ(TextToIpV4W(wide.c_str(), address.data(), reinterpret_cast<DWORD*>(number.data()),
                          c.flags),
              c.used);
    EXPECT_EQ(address, c.address);
    EXPECT_EQ(number, c.number);
  }
  // Both outs may be null, in which case the call still returns the length of the address text.
  EXPECT_EQ(TextToIpV4A("1.2.3.4", nullptr, nullptr, 0), 7);
}

struct IpCase {
  const char* text;
  DWORD flags;
  // A shorter initializer leaves the remaining bytes zero, so {0, 1} is the address 1:: and {} is
  // ::.
  Bytes16 address;
  int number;
  int used;
};

// Flag 0x08 swaps the two bytes inside each group and keeps the order of the groups: "1:2::a"
// starts 1, 0, 2, 0 and ends 0x0A, 0. For "1:2::3::4" parsing stops before the second "::", after
// 6 characters.
const IpCase kIpCases[] = {
    {"::1", 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 0, 3},
    {"2001:db8::ff00:42:8329", 0,
     {0x20, 0x01, 0x0D, 0xB8, 0, 0, 0, 0, 0, 0, 0xFF, 0x00, 0x00, 0x42, 0x83, 0x29}, 0, 22},
    {"1.2.3.4", 0, Mapped(1, 2, 3, 4), 0, 7},
    {"1:2::3::4", 0, kInvalid16, 0, 6},
    {"2001:db8::/48", 0x04, {0x20, 0x01, 0x0D, 0xB8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 48, 13},
    {"::/128", 0x04, {}, 128, 6},
    {"::/129", 0x04, {}, 0, 6},
    {"1.2.3.4/24", 0x04, Mapped(1, 2, 3, 4), 24, 10},
    {"1.2.3.4/32", 0x04, Mapped(1, 2, 3, 4), 0, 10},
    {"::ffff:1.2.3.4/40", 0x04, Mapped(1, 2, 3, 4), 0, 17},
    {"::13.1.68.3", 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 13, 1, 68, 3}, 0, 11},
    {"1:2:3:4:5:6:1.2.3.4", 0, {0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 1, 2, 3, 4}, 0, 19},
    {"1:2:3:4:5:1.2.3.4", 0, kInvalid16, 0, 10},  // a dotted part needs six groups before it
    {"1:2:3:4:5:6:7:8", 0, {0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8}, 0, 15},
    {"1:2:3:4:5:6:7", 0, kInvalid16, 0, 13},
    {"1:2:3:4:5:6:7:8:9", 0, kInvalid16, 0, 16},
    {"1:2:3:4:5:6:7:100000000", 0, kInvalid16, 0, 23},  // no wrap to a zero group
    {"0001::FFFF", 0, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF}, 0, 10},
    {"1::", 0, {0, 1}, 0, 3},
    {"::", 0, {}, 0, 2},
    {":1", 0, kInvalid16, 0, 0},
    {"[::1]:80", 0x50, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 80, 8},
    {"[::1]:80", 0x40, kInvalid16, 0, 0},
    {"1.2.3.4:80", 0x40, Mapped(1, 2, 3, 4), 80, 10},
    {" [1:2::a]  ", 0x13, {0, 1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0A}, 0, 11},
    {"1:2::a", 0x08, {1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0A, 0}, 0, 6},
    {"", 0, kInvalid16, 0, 0},
};

TEST(TextToIp, CasesInBothWidths) {
  for (const IpCase& c : kIpCases) {
    SCOPED_TRACE(std::string(c.text) + " flags " + std::to_string(c.flags));
    IpAddress16 address;
    int number = -1;
    ExactText<char> text(std::string(c.text), true);
    EXPECT_EQ(TextToIpA(text.get(), &address, &number, c.flags), c.used);
    EXPECT_EQ(ToArray(address), c.address);
    EXPECT_EQ(number, c.number);
    const std::u16string wide = Widen(c.text);
    EXPECT_EQ(TextToIpW(wide.c_str(), &address, &number, c.flags), c.used);
    EXPECT_EQ(ToArray(address), c.address);
    EXPECT_EQ(number, c.number);
  }
}

TEST(IpTextKind, Classifies) {
  struct Case {
    const char* text;
    DWORD flags;
    DWORD want;
  };
  const Case cases[] = {
      {"1.2.3.4:80", 0, IPKIND_V4 | IPKIND_PORT | 10},
      {"1.2.3.4x", 0, 7},
      {"1.2.3.4", 0, IPKIND_V4 | 7},
      {"1.2.3.4 x", 0, IPKIND_V4 | 7},
      {"1.2.3.4/24", 0, IPKIND_V4 | IPKIND_PREFIX | 10},
      {"1.2.3.4294967297", 0, IPKIND_V4 | 16},  // values are not checked
      {"1.2a.3.4", 0, 3},
      {"[::1]:80", 0, IPKIND_V6 | IPKIND_PORT | IPKIND_BRACKET | 8},
      {"2001:db8::/48", 0, IPKIND_V6 | IPKIND_PREFIX | 13},
      {"1:2::3::4", 0, 6},
      {"::1g", 0, 3},
      {"  ::1  ", 0x03, IPKIND_V6 | 7},
      {"  ::1", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IpTextKindA(c.text, c.flags), c.want) << c.text;
    EXPECT_EQ(IpTextKindW(Widen(c.text).c_str(), c.flags), c.want) << c.text;
  }
  // The length field never runs into the kind bits.
  const std::string longRun = std::string(70000, '1') + ".2.3.4";
  EXPECT_EQ(IpTextKindA(longRun.c_str(), 0), IPKIND_LENGTH);
}

TEST(IpToText, Formats) {
  struct Case {
    Bytes16 address;
    DWORD number;
    DWORD flags;
    const char* want;
  };
  // Of two equally long zero runs the first is shortened, as in "2001:DB8::1:0:0:1", and a single
  // zero group is shortened too. With 0x20 an IPv6 address gets its brackets even when the number
  // is 0 and no port follows. If 0x20 and 0x04 are both set, the number is written as a port.
  const Case cases[] = {
      {{0x20, 0x01, 0x0D, 0xB8, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1}, 0, 0, "2001:DB8::1:0:0:1"},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 0, 0, "::1"},
      {{0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 0, "1::"},
      {{}, 0, 0, "::"},
      {{0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8}, 0, 0, "1:2:3:4:5:6:7:8"},
      {{0, 1, 0, 0, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8}, 0, 0, "1::3:4:5:6:7:8"},
      {{0xAB, 0xCD, 0x0F, 0x00, 0x00, 0x0A, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 0, "ABCD:F00:A::"},
      {Mapped(1, 2, 3, 4), 0, 0, "1.2.3.4"},
      {Mapped(1, 2, 3, 4), 80, 0x20, "1.2.3.4:80"},
      {Mapped(1, 2, 3, 4), 24, 0x04, "1.2.3.4/24"},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 80, 0x20, "[::1]:80"},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 0, 0x20, "[::1]"},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 64, 0x14, "[::1/64]"},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 64, 0x24, "[::1]:64"},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 0, 0x07, " ::1 "},
      {kInvalid16, 0, 0, "FFFF:FFFF:FFFF:FFFF:FFFF:FFFF:FFFF:FFFF"},
  };
  for (const Case& c : cases) {
    const IpAddress16 a = FromArray(c.address);
    char buf[IPTEXT_SIZE];
    EXPECT_EQ(IpToTextA(buf, &a, c.number, c.flags), static_cast<int>(std::strlen(c.want)));
    EXPECT_STREQ(buf, c.want);
    WCHAR wbuf[IPTEXT_SIZE];
    IpToTextW(wbuf, &a, c.number, c.flags);
    EXPECT_EQ(std::u16string(wbuf), Widen(c.want));
  }
  // A tagged record holds its IPv4 address in bytes 4-7.
  IpAddress16 tagged{};
  std::memcpy(tagged.bytes, &IPV4_TAG, 4);
  const BYTE octets[4] = {10, 0, 0, 7};
  std::memcpy(tagged.bytes + 4, octets, 4);
  char buf[IPTEXT_SIZE];
  // The octets come out in stored order here although 0x08 is set.
  EXPECT_EQ(IpToTextA(buf, &tagged, 0, 0x08), 8);
  EXPECT_STREQ(buf, "10.0.0.7");
}

TEST(IpToText, PrefixSurvivesTheRoundTrip) {
  // The texts are already in the form the writer produces, with upper-case digits and the zero run
  // shortened. Otherwise a correct round trip would fail the string comparison.
  for (const char* text : {"2001:DB8::/48", "::/128", "1.2.3.4/24", "FE80::1:2/10"}) {
    IpAddress16 a;
    int number = 0;
    TextToIpA(text, &a, &number, IP_PREFIX);
    char buf[IPTEXT_SIZE];
    IpToTextA(buf, &a, static_cast<DWORD>(number), IPTEXT_PREFIX);
    EXPECT_STREQ(buf, text);
  }
}

TEST(IpV4ToText, FormatsAndMasks) {
  const BYTE a[4] = {192, 168, 1, 20};
  char buf[IPTEXT_SIZE];
  EXPECT_EQ(IpV4ToTextA(buf, a, 0, 0), 12);
  EXPECT_STREQ(buf, "192.168.1.20");
  IpV4ToTextA(buf, a, 0, 0x08);
  EXPECT_STREQ(buf, "20.1.168.192");
  // Just the low 16 bits of the number form the port, so 65536 + 80 prints as 80.
  IpV4ToTextA(buf, a, 65536 + 80, 0x20);
  EXPECT_STREQ(buf, "192.168.1.20:80");
  IpV4ToTextA(buf, a, 8, 0x24);
  EXPECT_STREQ(buf, "192.168.1.20:8");
  IpV4ToTextA(buf, a, 8, 0x07);
  EXPECT_STREQ(buf, " 192.168.1.20/8 ");
  // A prefix number of 0 writes no "/0" at all.
  IpV4ToTextA(buf, a, 0, 0x04);
  EXPECT_STREQ(buf, "192.168.1.20");

  // The number written is the count of zero bits at the low end of the mask: FF FF FF 00 in
  // network order has 8. With 0x08 the mask is read low byte first, so 00 FF FF FF gives the same
  // 8.
  const BYTE mask[4] = {0xFF, 0xFF, 0xFF, 0x00};
  EXPECT_EQ(IpV4MaskToTextA(buf, a, mask, 0x04), 14);
  EXPECT_STREQ(buf, "192.168.1.20/8");
  const BYTE littleEndian[4] = {0x00, 0xFF, 0xFF, 0xFF};
  IpV4MaskToTextA(buf, a, littleEndian, 0x0C);
  EXPECT_STREQ(buf, "20.1.168.192/8");
  IpV4MaskToTextA(buf, a, mask, 0x0C);  // read as a number, FF FF FF 00 has no zero low bit
  EXPECT_STREQ(buf, "20.1.168.192");
  IpV4MaskToTextA(buf, a, nullptr, 0x04);
  EXPECT_STREQ(buf, "192.168.1.20");
  // A mask of zeros writes no suffix, just like a null mask.
  const BYTE zero[4] = {};
  IpV4MaskToTextA(buf, a, zero, 0x04);
  EXPECT_STREQ(buf, "192.168.1.20");
  WCHAR wbuf[IPTEXT_SIZE];
  EXPECT_EQ(IpV4MaskToTextW(wbuf, a, mask, 0x04), 14);
  EXPECT_EQ(std::u16string(wbuf), u"192.168.1.20/8");

  // What TextToIpV4A reads back as a mask is written back as the same number.
  BYTE address[4];
  DWORD readMask = 0;
  TextToIpV4A("10.1.2.3/12", address, &readMask, IP_PREFIX);
  // The mask is handed over as raw bytes, in the order the parser stored them. For /12 they are FF
  // FF F0 00, with 12 zero bits at the low end.
  IpV4MaskToTextA(buf, address, reinterpret_cast<const BYTE*>(&readMask), IPTEXT_PREFIX);
  EXPECT_STREQ(buf, "10.1.2.3/12");
}

TEST(IpTextBuffers, EightRotatingBuffersPerWidth) {
  const char* texts[9];
  for (BYTE i = 0; i < 9; ++i) {
    const BYTE a[4] = {i, 0, 0, 1};
    texts[i] = IpV4ToTextBufA(a, 0, 0);
  }
  EXPECT_STREQ(texts[1], "1.0.0.1");
  EXPECT_EQ(texts[8], texts[0]);
  EXPECT_STREQ(texts[0], "8.0.0.1");
  for (int i = 1; i < 8; ++i) EXPECT_NE(texts[i], texts[i - 1]);
  // Both Buf functions of a width share the buffers.
  const IpAddress16 one = FromArray({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
  // Nine calls have been made, so the next buffer in turn is the second one, whatever buffer the
  // rotation started from.
  EXPECT_EQ(IpToTextBufA(&one, 0, 0), texts[1]);
  EXPECT_STREQ(texts[1], "::1");
  EXPECT_EQ(std::u16string(IpToTextBufW(&one, 5, 0x04)), u"::1/5");
  const BYTE a[4] = {1, 2, 3, 4};
  EXPECT_EQ(std::u16string(IpV4ToTextBufW(a, 0, 0)), u"1.2.3.4");
}

}  // namespace
