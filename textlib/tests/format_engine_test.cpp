// Tests of the printf engine: the format language (flags, widths, lengths, positions, drops,
// strings and chars), the flush pattern seen by a recording sink, and the 16-bit engine.
#include "textlib/format_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "textlib/printf.h"

namespace {

// Same scheme as a plain sprintf into static storage: the result must be copied before the next
// call. The size leaves room for the fields of 5000 characters further down.
std::string Fmt(const char* format, ...) {
  static char buffer[16384];
  va_list args;
  va_start(args, format);
  const int32_t n = StrPrintfNV(buffer, sizeof buffer, format, args);
  va_end(args);
  return std::string(buffer, n);
}

// The result is stored by value, since the rows of a table are all formatted before Check looks at
// the first one.
struct Case {
  std::string got;
  const char* want;
  const char* format;
};
#define F(want, ...)                     \
  Case {                                 \
    Fmt(__VA_ARGS__), want, #__VA_ARGS__ \
  }

void Check(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.format;
}

TEST(FormatEngine, IntegersFlagsAndLengths) {
  // '+' beats the blank flag in either order and does nothing for unsigned values. With # on %x it
  // turns just the prefix to upper case. The h lengths cut the value first: 300 - 256 = 44 and
  // 70000 - 65536 = 4464. A precision cancels zero fill, and a negative '*' width or precision is
  // ignored, so -4 does not left-align as it would in standard C.
  Check({
      F("42   |", "%-5d|", 42),
      F("-0042", "%05d", -42),
      F("+5", "%+d", 5),
      F(" 5", "% d", 5),
      F("+5", "%+ d", 5),
      F("+5", "% +d", 5),
      F("5", "%+u", 5),
      F("-2147483648", "%d", INT32_MIN),
      F("4294967295", "%u", 0xFFFFFFFFu),
      F("-9223372036854775808", "%lld", INT64_MIN),
      F("18446744073709551615", "%I64u", UINT64_MAX),
      F("12345678901", "%qd", 12345678901LL),
      F("-1", "%I32d", -1),
      F("0xff", "%#x", 255),
      F("0Xff", "%+#x", 255),
      F("0XFF", "%#X", 255),
      F("0", "%#x", 0),
      F("010", "%#o", 8),
      F("00010", "%#.5o", 8),
      F("0b101", "%#b", 5),
      F("0B101", "%#B", 5),
      F("101", "%b", 5),
      F("0x0000ff", "%#08x", 255),
      F("    0xff", "%#8x", 255),
      F("000012AB", "%p", 0x12AB),
      F("0X000012AB", "%#p", 0x12AB),
      F("", "%.0d", 0),
      F("   ", "%3.0d", 0),
      F("005", "%.3d", 5),
      F("  005", "%05.3d", 5),
      F("44", "%hhd", 300),
      F("4464", "%hd", 70000),
      F("-1", "%hd", 0xFFFF),
      F("65535", "%hu", -1),
      F("255", "%hhu", -1),
      F("0", "%d", 0),
      F("  -7", "%*d", 4, -7),
      F("-7", "%*d", -4, -7),
      F("007", "%.*d", 3, 7),
      F("7", "%.*d", -3, 7),
  });
}

TEST(FormatEngine, LiteralsAndBadConversions) {
  // An unknown ASCII letter is written itself without its width, and a lone '%' at the end
  // vanishes. A byte above 127 right after '%' is dropped with it, but after a width it ends the
  // output, so the later "b%d" is not written. The literals are split because a hex escape would
  // swallow a following 'b' or digit.
  Check({
      F("%", "%%"),
      F("y", "%5y"),
      F("a", "a%"),
      F("\xA7"
        "00042\xA7",
        "\xA7%05u\xA7%", 42),
      F("ab",
        "a%\xE9"
        "b"),
      F("a",
        "a%5\xE9"
        "b%d",
        1),
      F("Zx", "%@Zx"),
      F("    7", "%@5d", 7),
  });
}

TEST(FormatEngine, PositionalArguments) {
  // The letter after '@' is the argument's position, A for the first and L for the twelfth. A
  // positioned conversion does not move the sequence on: in "%@Cd %d %d" the plain ones still
  // start at the first argument. In "%@A*d" width and value are both the first argument, 3.
  Check({
      F("y x", "%@Bs %@As", "x", "y"),
      F("y x", "%@Bs %s", "x", "y"),
      F("3 1 2", "%@Cd %d %d", 1, 2, 3),
      F("8|  3|", "%@Bd|%@A*d|", 3, 8),
      F("2.5 7 2.5", "%@Bg %@Ad %@Bg", 7, 2.5),
      F("1.5 x 9", "%@Cg %@Bs %@Dlld", 1, "x", 1.5, 9LL),
      F("12 1", "%@Ld %d", 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12),
      // One argument used as a double and as a string: the string sees a null pointer.
      F("1.500000|(null)", "%@Af|%@As", 1.5),
      F("1 13", "%d%~d%~d%~d%~d%~d%~d%~d%~d%~d%~d%~d %d", 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12,
        13),
  });
}

TEST(FormatEngine, DropFlag) {
  int32_t stored = -1;
  // A dropped conversion still consumes its argument but writes nothing, not even the padding of
  // its width.
  Check({
      F("2", "%~d%d", 1, 2),
      F("|x", "%~s|%s", "gone", "x"),
      F("b", "%~5c%c", 'a', 'b'),
      F("3", "%~f%d", 1.5, 3),
  });
  // The drop flag also holds back the store of %n, so the variable keeps its -1.
  EXPECT_EQ(Fmt("%~n", &stored), "");
  EXPECT_EQ(stored, -1);
}

TEST(FormatEngine, Strings) {
  // 0x263A does not fit a byte: the 8-bit engine leaves it out, or writes ':' under '#', where a
  // control character becomes '.'.
  const WCHAR wide[] = {'a', 0x263A, 'b', 0};
  const char counted[] = {'a', 0, 'b'};
  // With "-0" the precision is a limit that includes the dots: 6 gives "abc...", 2 gives just
  // "..". With "-#" the width is the limit, and at 2 the text is cut without dots. The text for a
  // null pointer obeys the precision like any other.
  Check({
      F("abc", "%.*s", 3, "abcdef"),
      F("ab", "%.5s", "ab"),
      F("abcde...", "%-#8s", "abcdefghij"),
      F("abc...", "%-0.6s", "abcdefgh"),
      F("abcdef", "%-0.6s", "abcdef"),
      F("...", "%-0.3s", "abcdefgh"),
      F("..", "%-0.2s", "abcdefgh"),
      F("a.b", "%#s", "a\tb"),
      F("ab", "%-#2s", "abcd"),
      F("  ab", "%4s", "ab"),
      F("00ab", "%04s", "ab"),
      F("ab  |", "%-4s|", "ab"),
      F("(null)", "%s", static_cast<const char*>(nullptr)),
      F("(nu", "%.3s", static_cast<const char*>(nullptr)),
      F("ab", "%S", wide),
      F("ab", "%ls", wide),
      F("a:b", "%#S", wide),
      F("a\x3A"
        "b",
        "%#ls", wide),
      F("ab", "%hS", "ab"),
  });
  // With '+' the precision is an exact count, so the zero byte inside is copied; the expected
  // string needs its length 4 for the same reason.
  EXPECT_EQ(Fmt("%+.*s|", 3, counted), std::string("a\0b|", 4));
}

TEST(FormatEngine, Chars) {
  // '#' alone replaces a control character by a dot; "#+" writes an escape, a named one where
  // there is one and otherwise \x with three digits. A wide character that does not fit is dropped
  // but its field is still padded, while h keeps the low byte: 0x141 gives 'A'.
  Check({
      F("a", "%c", 'a'),
      F("  a", "%3c", 'a'),
      F("a  ", "%-3c", 'a'),
      F("\\n", "%#+c", '\n'),
      F("\\x01B", "%#+c", 0x1B),
      F("\\x001", "%#+c", 0x01),
      F("\\a\\r", "%#+c%#+c", 7, 13),
      F("\\\\", "%#+c", '\\'),
      F("\\", "%#c", '\\'),
      F(".", "%#c", '\t'),
      F("   ", "%3lc", 0x263A),
      F("", "%C", 0x263A),
      F("A", "%C", 'A'),
      F("A", "%hc", 0x141),
  });
}

TEST(FormatEngine, StoresCountWithN) {
  int32_t a = -1, b = -1;
  std::string longText(300, 'x');
  // The stored count covers everything written before the %n, 3 + 300 = 303 at the second one.
  EXPECT_EQ(Fmt("abc%n%s%n", &a, longText.c_str(), &b), "abc" + longText);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 303);
}

TEST(FormatEngine, WideFieldsLongerThanTheBuffer) {
  // These widths exceed the engine's buffer of 2248 characters, so the padding has to go out in
  // parts, still behind the sign or the "0x" and in front of the digits.
  std::string got = Fmt("ab%05000d|", -12);
  ASSERT_EQ(got.size(), 5003u);
  EXPECT_EQ(got.substr(0, 4), "ab-0");
  EXPECT_EQ(got.substr(4997), "00012|");
  got = Fmt("%-3000d|", 7);
  EXPECT_EQ(got, "7" + std::string(2999, ' ') + "|");
  got = Fmt("%#03000x", 255);
  EXPECT_EQ(got, "0x" + std::string(2996, '0') + "ff");
  got = Fmt("%.3000d", 1);  // the precision's zeros are cut to what the buffer holds
  EXPECT_GT(got.size(), 1000u);
  EXPECT_LT(got.size(), 2249u);
  EXPECT_EQ(got.back(), '1');
}

// Records each sink call's count and keeps the text.
struct Recorder {
  // Calls with a count of 0 are recorded as well; the expected patterns below contain them.
  std::vector<int32_t> calls;
  std::string text;
  static int32_t Sink(void* context, const char* chars, int32_t count) {
    auto* r = static_cast<Recorder*>(context);
    r->calls.push_back(count);
    r->text.append(chars, count);
    // Reporting the full count makes the engine's result equal to the length of the recorded text.
    return count;
  }
};

int32_t Record(Recorder& r, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int32_t n = FormatToSinkV(&r, &Recorder::Sink, format, args);
  va_end(args);
  return n;
}

TEST(FormatEngine, FlushPatternOfTheBuffer) {
  struct FlushCase {
    std::string format;
    std::vector<int32_t> calls;
  };
  // The two lengths lie on both sides of a limit: a literal run of 128 joins the buffer, one of
  // 129 goes to the sink by itself after a flush, which is made even when nothing is pending.
  const std::string run128(128, 'a'), run129(129, 'b');
  // 2000 characters in all. The first flush comes after eleven runs with their '%' and a twelfth
  // run, 11 * 100 + 99 = 1199; the other 801 go out at the end.
  std::string manyShort;  // 20 runs of 99 chars, each followed by "%%"
  for (int i = 0; i < 20; ++i) manyShort += std::string(99, 'c') + "%%";
  // 1110 + 1138 = 2248 fills the buffer exactly. One more column forces the flush, and the 1138
  // blanks then go as 4 * 256 + 114 ahead of the digit.
  std::string pending1110;  // 11 runs of 100 chars with a '%' between them: 1110 pending
  for (int i = 0; i < 11; ++i) pending1110 += (i ? "%%" : "") + std::string(100, 'p');
  const FlushCase cases[] = {
      // A field that still fits behind the pending chars fills the buffer to its 2248 chars.
      {pending1110 + "%1138d", {2248}},
      // One that does not: the pending chars first, then the padding in pieces of 256.
      {pending1110 + "%1139d", {1110, 256, 256, 256, 256, 114, 1}},
      {"", {}},
      {"abc%d", {4}},
      {run128, {128}},
      {run129, {0, 129}},
      {"x" + std::string("%d") + run129, {2, 129}},
      {manyShort, {1199, 801}},
      {"ab%@Bsc", {2, 3, 1}},
      {"%@Bs", {0, 3}},
  };
  for (const FlushCase& c : cases) {
    Recorder r;
    // All formats get the same two arguments; those that use neither ignore them.
    const int32_t n = Record(r, c.format.c_str(), 1, "xyz");
    EXPECT_EQ(r.calls, c.calls) << c.format.substr(0, 20);
    EXPECT_EQ(n, static_cast<int32_t>(r.text.size()));
  }
}

TEST(FormatEngine, LongLiteralRunsGoInPiecesOf1124) {
  Recorder r;
  const std::string run(3000, 'q');
  EXPECT_EQ(Record(r, run.c_str()), 3000);
  // 1124 + 1124 + 752 = 3000, with an empty flush before each piece.
  EXPECT_EQ(r.calls, (std::vector<int32_t>{0, 1124, 0, 1124, 0, 752}));
  EXPECT_EQ(r.text, run);
}

// A sink that takes at most 2 chars of each call: the result is the sum of what it took.
int32_t TakeTwo(void*, const char*, int32_t count) {
  return count < 2 ? count : 2;
}

TEST(FormatEngine, ResultIsTheSumOfTheSinkResults) {
  // "abcdef" and "xyz" arrive as two calls and 2 characters are taken from each, giving 4; what
  // the sink refuses is not offered again.
  EXPECT_EQ(FormatToSink(nullptr, &TakeTwo, "abcdef%s", "xyz"), 4);
  EXPECT_EQ(FormatToSink(nullptr, &TakeTwo, ""), 0);
}

std::u16string FmtW(const WCHAR* format, ...) {
  static WCHAR buffer[4096];
  va_list args;
  va_start(args, format);
  // The size is a number of 16-bit units, not bytes, and so is the result.
  const int32_t n = StrPrintfNVW(buffer, 4096, format, args);
  va_end(args);
  return std::u16string(buffer, n);
}

TEST(FormatEngine, SixteenBitEngine) {
  const WCHAR smile[] = {'a', 0x263A, 0};
  // In this engine %s takes 16-bit text and %S takes bytes, the reverse of the 8-bit one; h means
  // bytes in both. The byte 0xE9 is widened to the unit 0x00E9.
  EXPECT_EQ(FmtW(u"%s|%S|%hs", smile, "b\xE9", "c"), u"a\u263A|b\u00E9|c");
  EXPECT_EQ(FmtW(u"%c%C%lc", 0x263A, 'x', 0x263A), u"\u263Ax\u263A");
  EXPECT_EQ(FmtW(u"%05d|%#x|%-4s|", -42, 255, u"ab"), u"-0042|0xff|ab  |");
  EXPECT_EQ(FmtW(u"%@Bs %@As", u"x", u"y"), u"y x");
  EXPECT_EQ(FmtW(u"%e %D", 15.0, 1234567), u"1.500000e+001 1 234 567");
  EXPECT_EQ(FmtW(u"%5y"), u"y");
  EXPECT_EQ(FmtW(u"a%\u00E9b"), u"ab");
  EXPECT_EQ(FmtW(u""), u"");
}

}  // namespace
