// Tests of the printf converters through the engine: floating forms with their rounding rule
// and special texts, digit grouping, hex dumps and time stamps (in zones set here).
#include "textlib/format_convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

#include "textlib/printf.h"

namespace {

// The static buffer is overwritten by the next call, so the text is copied out at once. The copy
// takes the returned count and does not look for a terminator.
std::string Fmt(const char* format, ...) {
  static char buffer[8192];
  va_list args;
  va_start(args, format);
  const int32_t n = StrPrintfNV(buffer, sizeof buffer, format, args);
  va_end(args);
  return std::string(buffer, n);
}

// Holds its own copy of the result, because the whole case list is built, and the shared buffer
// reused, before the first comparison.
struct Case {
  std::string got;
  const char* want;
  const char* format;
};
// The stringized arguments become the failure message, so a failing row shows its format and
// values as written in the table.
#define F(want, ...)                     \
  Case {                                 \
    Fmt(__VA_ARGS__), want, #__VA_ARGS__ \
  }

void Check(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.format;
}

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(FormatConvert, FixedPoint) {
  // Exact halves go toward zero here: 1.5 gives 1 and 1.25 gives 1.2, where rounding to even would
  // give 2 for the first. The sign counts in the width ("-0001.50" is 8 wide). The special texts
  // take one character more than the precision after the point, since '#' comes on top: "#INF000"
  // for 6, "#$$" for 2.
  Check({
      F("0", "%.0f", 0.5),
      F("1", "%.0f", 1.5),
      F("2", "%.0f", 1.6),
      F("1.2", "%.1f", 1.25),
      F("0.000000", "%f", 0.0),
      F("-0.000000", "%f", -0.0),
      F("3.141593", "%f", 3.14159265),
      F("-0001.50", "%08.2f", -1.5),
      F("+1.50", "%+.2f", 1.5),
      F(" 1.50", "% .2f", 1.5),
      F("1.", "%#.0f", 1.0),
      F("123456789.000", "%.3f", 123456789.0),
      F("0.0000000000000000", "%.16f", 0.0),
      F("0.00000000000000000001", "%.20f", 1e-20),
      F("1.#INF000", "%f", kInf),
      F("1.#$$", "%.2f", kInf),
      F("-1.#INF00", "%.5f", -kInf),
      F("1", "%.0f", kInf),
      F("1.#NAN000", "%f", kNaN),
      F("1 234 567.89", "%.2F", 1234567.891),
      F("1.234.567", "%#.0F", 1234567.0),
  });
  // The largest double prints all 309 integer digits.
  const std::string big = Fmt("%.0f", 1.7976931348623157e308);
  EXPECT_EQ(big.size(), 309u);
  EXPECT_EQ(big.substr(0, 6), "179769");
  // "1." and 900 digits make 902 characters. Asking for 5000 gives the same length, so the
  // fraction is capped at 900 digits.
  EXPECT_EQ(Fmt("%.900f", 1.0).size(), 902u);
  EXPECT_EQ(Fmt("%.5000f", 1.0).size(), 902u);
}

TEST(FormatConvert, ExponentAndGeneral) {
  // The exponent has at least three digits. %g picks its form after rounding: 999999.7 becomes
  // 1000000 at six digits, so it prints as 1e+006, while 100000 stays fixed. On the small side
  // 0.00005 already takes an exponent. '#' keeps the trailing zeros that %g otherwise strips.
  Check({
      F("1.500000e+001", "%e", 15.0),
      F("0.000000e+000", "%e", 0.0),
      F("5.000000e-001", "%e", 0.5),
      F("1.23e+004", "%.2e", 12345.678),
      F("1.23E+004", "%.2E", 12345.678),
      F("1e+000", "%.0e", 1.0),
      F("1.e+000", "%#.0e", 1.0),
      F("1.000000e+308", "%e", 1e308),
      F("4.940656e-324", "%e", 4.9406564584124654e-324),
      F("-2.500000e-010", "%e", -2.5e-10),
      F("1.#INF00", "%.5e", kInf),
      F("100000", "%g", 100000.0),
      F("1e+006", "%g", 1000000.0),
      F("0", "%g", 0.0),
      F("2e-005", "%g", 0.00002),
      F("123.456", "%g", 123.456),
      F("0.05", "%g", 0.05),
      F("5e-005", "%g", 0.00005),
      F("1.23457e+006", "%g", 1234567.0),
      F("1.23457E+006", "%G", 1234567.0),
      F("0.5", "%g", 0.5),
      F("-1.5", "%g", -1.5),
      F("1.50000", "%#g", 1.5),
      F("1e+006", "%g", 999999.7),
      F("1.#INF", "%g", kInf),
  });
}

TEST(FormatConvert, HexadecimalFloating) {
  // Normal values are scaled to a leading 1, so 3.0 is 1.5 * 2 and prints as 1.8 with p+1. The
  // smallest denormal keeps a leading 0 and the exponent -1022. Unlike in %f, the '#' of a special
  // text counts within the precision: "#INF00" is six characters.
  Check({
      F("0x1.000000p+0", "%a", 1.0),
      F("0x1.000000p-1", "%a", 0.5),
      F("0X1.800000P+1", "%A", 3.0),
      F("0x0.000000p+0", "%a", 0.0),
      F("-0x1.8p+0", "%.1a", -1.5),
      F("0x1.p+0", "%.0a", 1.0),
      F("0x0.0000000000001p-1022", "%.13a", 4.9406564584124654e-324),
      F("0x1.#INF00p+0", "%a", kInf),
      F("0x1.#QNANp+0", "%.5a", kNaN),
      F("0x1.$$p+0", "%.2a", kInf),
      F("0x1p+0", "%.0a", kInf),
  });
}

TEST(FormatConvert, DigitGrouping) {
  // The precision places a decimal point in an integer: 1234567 with .2 reads 12 345.67, and 5
  // with .3 is filled up to 0.005. Zero fill is grouped too and the separators count in the width,
  // so "00 001 234" is ten characters.
  Check({
      F("1 234 567", "%D", 1234567),
      F("1.234.567", "%#D", 1234567),
      F("12 345.67", "%.2D", 1234567),
      F("0.05", "%.2D", 5),
      F("0.005", "%.3D", 5),
      F("00 001 234", "%010D", 1234),
      F("     1 234", "%10D", 1234),
      F("1 234     |", "%-10D|", 1234),
      F("-1 234 567", "%D", -1234567),
      F("-01 234", "%07D", -1234),
      F("0", "%D", 0),
      F("123", "%D", 123),
      F("4 294 967 295", "%U", 0xFFFFFFFFu),
      F("18 446 744 073 709 551 615", "%llU", UINT64_MAX),
      F("1 234 567", "%.200D", 1234567),
  });
  // The trailing point is given up and one separator comes in, so the length stays 5.
  char text[64] = "1234.";
  FormatSpec layout;
  EXPECT_EQ(InsertDigitGrouping(5, text, layout, 0), 5);
  EXPECT_EQ(std::string(text, 5), "1 234");
}

TEST(FormatConvert, HexDump) {
  // There are 17 bytes so that "%m" without a precision can be seen to stop at 16. The lengths h,
  // l and ll group by 2, 4 and 8 bytes. Zero fill is added on the right, and '#' cuts a dump wider
  // than its field and marks the cut with dots.
  const unsigned char bytes[] = {1, 2, 3, 0xAB, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
  Check({
      F("010203", "%.3m", bytes),
      F("01:02:03", "%+.3m", bytes),
      F("0203ab", "%.3m", bytes + 1),
      F("0203AB", "%.3M", bytes + 1),
      F("0203ab", "% .3m", bytes + 1),
      F("", "%.0m", bytes),
      F("010203ab", "%.4m", bytes),
      F("010203ab05060708090a0b0c0d0e0f10", "%m", bytes),
      F("0102 03ab", "%.4hm", bytes),
      F("01:02 03:ab", "%+.4hm", bytes),
      F("01:02:03:ab 05:06:07:08", "%+.8lm", bytes),
      F("010203ab05060708 09", "%.9llm", bytes),
      F("(null)", "%m", static_cast<const void*>(nullptr)),
      F("0102000000", "%010.2m", bytes),
      F("01:02:00:00", "%+011.2m", bytes),
      F("0102... ", "%#8.6m", bytes),
      F("0102    |", "%-#8.2m|", bytes),
      F("  0102", "%6.2m", bytes),
  });
}

// Sets the zone for one test and restores the one before it.
class TimeStampTest : public ::testing::Test {
 protected:
  // The zone belongs to the whole process; tzset makes the C library take over the changed
  // variable.
  void SetZone(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
  }
  void SetUp() override {
    // The old value is copied into a string because the pointer from getenv may not survive the
    // setenv in SetZone.
    const char* old = std::getenv("TZ");
    hadZone_ = old != nullptr;
    if (old) oldZone_ = old;
    SetZone("UTC0");
  }
  void TearDown() override {
    if (hadZone_) {
      setenv("TZ", oldZone_.c_str(), 1);
    } else {
      // A variable that was not set before is removed again, which differs from leaving it empty.
      unsetenv("TZ");
    }
    tzset();
  }
  bool hadZone_ = false;
  std::string oldZone_;
};

TEST_F(TimeStampTest, TimeOfDayAndDate) {
  const int32_t t = 1700000000;  // 2023-11-14 22:13:20 UTC
  // Without a 64-bit length the argument is read as unsigned 32 bits, so 4000000000 lands in 2096.
  // For %K the precision is the number of fill characters between date and time, and 0 drops the
  // time.
  Check({
      F("09:05:07", "%k", 9 * 3600 + 5 * 60 + 7),
      F("09:05", "%+k", 9 * 3600 + 5 * 60 + 7),
      F("090507", "%0k", 9 * 3600 + 5 * 60 + 7),
      F("22:13:20", "%k", t),
      F("2213", "%+0k", t),
      F("2023-11-14 22:13:20", "%K", t),
      F("14.11.2023 22:13:20", "%#K", t),
      F("2023-11-14   22:13:20", "%.3K", t),
      F("2023-11-14__22:13:20", "% .2K", t),
      F("2023-11-14", "%.0K", t),
      F("[  22:13:20]", "[%10k]", t),
      F("1970-01-01 00:00:00", "%K", 0),
      F("2096-10-02 07:06:40", "%K", 4000000000u),
      F("2128-06-11 08:53:20", "%llK", 5000000000LL),
      F("2128-06-11 08:53:20", "%I64K", 5000000000LL),
      F("(null)", "%llK", INT64_MAX),
  });
  // POSIX zone texts count positive to the west: "ABC-2" is two hours ahead of UTC and moves
  // 22:13:20 into the next day, "XYZ+5" is five hours behind.
  SetZone("ABC-2");
  EXPECT_EQ(Fmt("%K", t), "2023-11-15 00:13:20");
  SetZone("XYZ+5");
  EXPECT_EQ(Fmt("%#K", t), "14.11.2023 17:13:20");
}

TEST(FormatConvert, IntegerDigitWriters) {
  char out[80];
  // Zero produces no digits at all from this writer, so a caller that wants "0" has to supply it.
  // The other checks use the returned count as the length of the text.
  EXPECT_EQ(FormatDecimal32(0, out), 0);
  EXPECT_EQ(std::string(out, FormatDecimal64(UINT64_MAX, out)), "18446744073709551615");
  EXPECT_EQ(std::string(out, FormatOctal32(0xFFFFFFFFu, out)), "37777777777");
  EXPECT_EQ(std::string(out, FormatOctal64(UINT64_MAX, out)), "1777777777777777777777");
  EXPECT_EQ(std::string(out, FormatBinary32(0x80000001u, out)), "1" + std::string(30, '0') + "1");
  EXPECT_EQ(FormatBinary64(UINT64_MAX, out), 64);
  EXPECT_EQ(std::string(out, FormatHex32(0xABCDEFu, out, kFormatDigitsUpper)), "ABCDEF");
  EXPECT_EQ(std::string(out, FormatHex64(0x1234567890ULL, out, kFormatDigitsLower)), "1234567890");
}

}  // namespace
