// Tests of the number literal scanning: digit runs and small values, literal lengths with the
// special forms, the NSF_* scanner with its part positions, and text to double under a locale
// whose decimal point is a comma.
#include "textlib/numlit.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Checks number scanning from the smallest piece upwards: digit runs, raw values from digits, the
// length of a whole literal, the flag-driven scanner with its part positions, and finally
// conversion to double. Most tables run each text through the 8-bit form and, by way of Widen,
// through the 16-bit form, expecting the same answer. Widen goes through unsigned char so that a
// byte above 127 becomes a unit below 256 and is not sign-extended. Separate cases use units above
// 255 whose low byte looks like a digit or blank.
std::u16string Widen(const std::string& s) {
  std::u16string w;
  for (char c : s) w.push_back(static_cast<unsigned char>(c));
  return w;
}

// A negative base allows a leading '-', which counts towards the length: "-1234x" gives 5 with
// base -10 but 0 with base 10. The last argument limits the characters read, sign included.
TEST(DigitRun, Cases) {
  EXPECT_EQ(DigitRunLenA("-1234x", -10, 100), 5);
  EXPECT_EQ(DigitRunLenA("-1234x", 10, 100), 0);
  EXPECT_EQ(DigitRunLenA("ff9g", 16, 100), 3);
  EXPECT_EQ(DigitRunLenA("ff9g", 16, 2), 2);
  EXPECT_EQ(DigitRunLenA("-1", -10, 0), 0);
  EXPECT_EQ(DigitRunLenA("1012", 2, 100), 3);
  EXPECT_EQ(DigitRunLenW(u"-7\u0137", -10, 100), 2);  // 0x137 has the low byte '7'
}

TEST(DigitsToValue, StoresLowBytesLittleEndian) {
  unsigned char d[8];
  std::memset(d, 0xEE, sizeof d);
  // Three digits are read and two bytes stored: 123 becomes 0x7B, 0x00, and the third byte stays
  // 0xEE.
  EXPECT_EQ(DigitsToValueNA(d, "12345", 10, 3, 2), 3);
  EXPECT_EQ(d[0], 123);
  EXPECT_EQ(d[1], 0);
  EXPECT_EQ(d[2], 0xEE);
  std::memset(d, 0xEE, sizeof d);
  // Reading stops at 'x' after 8 digits. Of 0x1234ABCD only the three low bytes are stored, CD AB
  // 34; the top byte 0x12 is dropped without changing the returned digit count.
  EXPECT_EQ(DigitsToValueNA(d, "1234ABCDx", 16, 100, 3), 8);
  EXPECT_EQ(d[0], 0xCD);
  EXPECT_EQ(d[1], 0xAB);
  EXPECT_EQ(d[2], 0x34);
  EXPECT_EQ(d[3], 0xEE);
  uint64_t v = 1;
  EXPECT_EQ(DigitsToValueNW(&v, u"ffffffffffffffff", 16, 16, 12), 16);  // more than 8: 8
  EXPECT_EQ(v, UINT64_MAX);
  v = 7;
  // With no digits to read the destination is still written: the old 7 must become 0.
  EXPECT_EQ(DigitsToValueNA(&v, "99", 10, 0, 8), 0);
  EXPECT_EQ(v, 0u);
}

// Leading blanks count, so "  -1.5e+10x" gives 2 + 8 = 10. An exponent letter counts even without
// digits around it, as in "12e" and "e5". A special form that is not complete falls back to the
// text before '#', so "1.#X" gives 2.
TEST(NumberLiteralLen, Cases) {
  const struct {
    const char* text;
    int len;
  } cases[] = {
      {"  -1.5e+10x", 10}, {"1.#INF00", 8}, {"1.#QNAN", 7}, {"-1.#ind", 7},
      {"1.#X", 2},         {"12e", 3},      {"e5", 2},      {".", 1},
      {"+.5E-3;", 6},      {"abc", 0},      {"1.#IN", 2},   {"", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NumberLiteralLenA(c.text), c.len) << c.text;
    EXPECT_EQ(NumberLiteralLenW(Widen(c.text).c_str()), c.len) << c.text;
    const int n = static_cast<int>(std::strlen(c.text));
    EXPECT_EQ(NumberLiteralLenNA(c.text, n), c.len) << c.text;
  }
  // The limit cuts inside the exponent: "1.5e" is counted as 4 characters. On the next line it
  // cuts the special form, leaving only "1.".
  EXPECT_EQ(NumberLiteralLenNA("1.5e10", 4), 4);
  EXPECT_EQ(NumberLiteralLenNA("1.#INF", 5), 2);
  EXPECT_EQ(NumberLiteralLenNA("12", 0), 0);
  // The low byte of 0x0132 is '2', so a scan that narrowed its units would return 2 here.
  const WCHAR wide[] = {u'1', 0x0132, 0};  // above 255: ends the literal
  EXPECT_EQ(NumberLiteralLenW(wide), 1);
}

TEST(NumberScan, Cases) {
  const uint32_t kAll = NSF_SIGN | NSF_EXPONENT | NSF_DECIMAL_COMMA | NSF_GROUP_DOT;
  // Parts are one-based positions, with 0 for a part that is absent. In "-1.234,5e3" they are 1
  // for the sign, 2 for the first digit, 8 for the '5' behind the comma and 10 for the '3' behind
  // the exponent letter. When the length is 0 the parts are all 0, even if a sign was met, as in
  // "- 5" without NSF_BLANK_AFTER_SIGN.
  const struct {
    const char* text;
    int n;  // -1: the text's length
    uint32_t flags;
    int len;
    int parts[4];
  } cases[] = {
      {"-1.234,5e3", -1, kAll, 10, {1, 2, 8, 10}},
      {"1,5", -1, 0, 1, {0, 1, 0, 0}},
      {"1,5", -1, NSF_DECIMAL_COMMA, 3, {0, 1, 3, 0}},
      {"  +12.5", -1, NSF_SIGN, 7, {3, 4, 7, 0}},
      {"  +12.5", -1, 0, 0, {0, 0, 0, 0}},  // a sign without NSF_SIGN: no digit follows
      {"  12", -1, NSF_NO_LEADING_BLANKS, 0, {0, 0, 0, 0}},
      {"- 5", -1, NSF_SIGN, 0, {0, 0, 0, 0}},
      {"- 5", -1, NSF_SIGN | NSF_BLANK_AFTER_SIGN, 3, {1, 3, 0, 0}},
      {"1 000 000.5", -1, NSF_GROUP_BLANK, 11, {0, 1, 11, 0}},
      {"1_000_", -1, NSF_GROUP_UNDERSCORE, 6, {0, 1, 0, 0}},
      {"1.000.000", -1, NSF_GROUP_DOT, 5, {0, 1, 3, 0}},  // GROUP_DOT alone is ignored
      {"12e5", -1, 0, 2, {0, 1, 0, 0}},
      {"12e-5x", -1, NSF_EXPONENT, 5, {0, 1, 0, 4}},
      {"12e", -1, NSF_EXPONENT, 3, {0, 1, 0, 0}},  // the letter ends n: nothing after it
      {"12ex", -1, NSF_EXPONENT, 3, {0, 1, 0, 4}},
      {"1.#INF", -1, NSF_SPECIAL, 6, {0, 1, 3, 0}},
      {"1.#INF00", -1, NSF_SPECIAL, 8, {0, 1, 7, 0}},
      {"1.#INX", -1, NSF_SPECIAL, 2, {0, 1, 3, 0}},
      {"1.#INF", 5, NSF_SPECIAL, 2, {0, 1, 3, 0}},  // the special form must fit within n
      {"1.5", 2, 0, 1, {0, 1, 0, 0}},               // a separator at the end of n is not counted
      {"1.5", 3, 0, 3, {0, 1, 3, 0}},
      {"12  x", -1, NSF_TRAILING_BLANKS, 4, {0, 1, 0, 0}},
      {".5", -1, 0, 2, {0, 0, 2, 0}},
      {".", -1, 0, 0, {0, 0, 0, 0}},
      {"-", 1, NSF_SIGN, 0, {0, 0, 0, 0}},
      {"12345", 3, 0, 3, {0, 1, 0, 0}},
      {"12", 0, 0, 0, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    const int n = c.n < 0 ? static_cast<int>(std::strlen(c.text)) : c.n;
    // Preset to 9, a value no row expects in all four places, so that a part left unwritten is not
    // mistaken for an absent one.
    NumberParts parts = {9, 9, 9, 9};
    EXPECT_EQ(NumberScanNA(c.text, n, c.flags, parts), c.len) << c.text << " n " << n;
    for (int k = 0; k < 4; ++k) EXPECT_EQ(parts[k], c.parts[k]) << c.text << " part " << k;
    const std::u16string w = Widen(c.text);
    // Passing null shows that the parts are optional; the length must not depend on them.
    EXPECT_EQ(NumberScanNW(w.c_str(), n, c.flags, nullptr), c.len) << c.text;
  }
  // A position beyond 255 is capped.
  const std::string longText = std::string(300, ' ') + "7";
  NumberParts parts;
  // The digit is character 301. Only the stored position is capped; the returned length stays
  // exact.
  EXPECT_EQ(NumberScanNA(longText.c_str(), 301, 0, parts), 301);
  EXPECT_EQ(parts[1], 255);
  // In 16-bit text a unit above 255 is neither a blank, a sign nor a digit.
  const WCHAR wide[] = {0x0120, u'5', 0};
  EXPECT_EQ(NumberScanNW(wide, 2, 0, nullptr), 0);
  // The low byte of 0x0135 is '5', yet the number ends after '4'. In the text above, 0x0120 has
  // the low byte of a blank.
  const WCHAR digitLow[] = {u'4', 0x0135, 0};
  EXPECT_EQ(NumberScanNW(digitLow, 2, 0, nullptr), 1);
}

TEST(NumberTextToFloat, Cases) {
  // The length covers everything consumed, including blanks, sign, group marks and an exponent
  // letter without digits: "12e" has the value 12 and length 3. Values too large give HUGE_VAL
  // with the sign kept, values too small give 0. The finite values are exact in binary, so they
  // can be compared for equality.
  const struct {
    const char* text;
    uint32_t flags;
    double value;
    int len;
  } cases[] = {
      {"1_000.25", NSF_GROUP_UNDERSCORE, 1000.25, 8},
      {"1.000,5", NSF_DECIMAL_COMMA | NSF_GROUP_DOT, 1000.5, 7},
      {"  -2.5e3", NSF_SIGN | NSF_EXPONENT, -2500.0, 8},
      {"+0.125", NSF_SIGN, 0.125, 6},
      {"- \t7", NSF_SIGN | NSF_BLANK_AFTER_SIGN, -7.0, 4},
      {"3,25", NSF_DECIMAL_COMMA, 3.25, 4},
      {"12e", NSF_EXPONENT, 12.0, 3},
      {"1e999", NSF_EXPONENT, HUGE_VAL, 5},
      {"-1e999", NSF_SIGN | NSF_EXPONENT, -HUGE_VAL, 6},
      {"1e-999", NSF_EXPONENT, 0.0, 6},
      {"x", 0, 0.0, 0},
      {"1.#INF", NSF_SPECIAL, HUGE_VAL, 6},
      {"-1.#INF", NSF_SIGN | NSF_SPECIAL, -HUGE_VAL, 7},
  };
  for (const auto& c : cases) {
    // Starts at -1 because text without a number must still set the length, to 0.
    int len = -1;
    EXPECT_EQ(NumberTextToFloatA(c.text, &len, c.flags), c.value) << c.text;
    EXPECT_EQ(len, c.len) << c.text;
    EXPECT_EQ(NumberTextToFloatW(Widen(c.text).c_str(), nullptr, c.flags), c.value) << c.text;
  }
  // NaN is not equal to itself, so these two cannot be rows of the table above.
  EXPECT_TRUE(std::isnan(NumberTextToFloatA("1.#QNAN", nullptr, NSF_SPECIAL)));
  EXPECT_TRUE(std::isnan(NumberTextToFloatA("-1.#IND", nullptr, NSF_SIGN | NSF_SPECIAL)));
  // Only 63 characters are scanned.
  const std::string longText = std::string(70, '1');
  int len;
  // The expected value comes from 63 digits without a decimal point, so strtod gives the same
  // under any locale. Using all 70 digits would give a value about ten million times larger.
  const double sixtyThreeOnes = std::strtod(std::string(63, '1').c_str(), nullptr);
  EXPECT_EQ(NumberTextToFloatA(longText.c_str(), &len, 0), sixtyThreeOnes);
  EXPECT_EQ(len, 63);
}

TEST(NumberTextToFloat, PointIsDotWhateverTheLocale) {
  // A locale with a decimal comma, where the C library's own conversion would stop at '.'.
  const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "C.UTF-8"};
  // Copied into a string because later setlocale calls may overwrite the text the returned pointer
  // refers to.
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  // The first locale the system accepts is used. A failed setlocale returns null and changes
  // nothing, so with none of them installed the checks run under the current locale.
  for (const char* name : names)
    if (std::setlocale(LC_NUMERIC, name)) break;
  EXPECT_EQ(NumberTextToFloatA("2.75", nullptr, 0), 2.75);
  EXPECT_EQ(NumberTextToFloatA("2,75", nullptr, NSF_DECIMAL_COMMA), 2.75);
  // The locale belongs to the whole process, so it is put back for the tests that follow. The
  // checks above are EXPECT, not ASSERT, and a failure there still reaches this line.
  std::setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace
