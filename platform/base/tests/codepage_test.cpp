// Tests of the code-page conversions: 1252 and UTF-8 to and from 16-bit text, their size queries,
// errors and flags, and the round trip of every 1252 byte.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "platform/base/base.h"

namespace {

using std::string_literals::operator""s;

// Test names from the cases' descriptions.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  // Test names may hold only letters, digits and underscores, so spaces become underscores and
  // other characters are dropped: "exact length, no terminator" gives exact_length_no_terminator.
  // Two descriptions in one table must therefore differ in more than punctuation.
  std::string name;
  for (const char* p = info.param.name; *p; ++p) {
    if (std::isalnum(static_cast<unsigned char>(*p)))
      name += *p;
    else if (*p == ' ')
      name += '_';
  }
  return name;
}

// The length that makes the converters search for the zero themselves and count it in the result.
constexpr int kTerminated = -1;
// Replaced before the call, because the converters refuse lengths below -1. Using the string's
// size keeps embedded zeros: "a\0b"s passes 3.
constexpr int kWhole = -99;  // the test passes the source's own length

// One row of the table. The size of expect is also the count the call must return, so rows with a
// counted terminator or embedded zeros need the s suffix to keep them in the string.
struct ToWideCase {
  const char* name;
  UINT codePage;
  DWORD flags;
  std::string src;
  int srcLength;
  std::u16string expect;
  DWORD error;  // 0: the conversion succeeds
};

class ToWide : public ::testing::TestWithParam<ToWideCase> {};

// Runs a successful row up to three times: as a size query, with a buffer of exactly the needed
// size, and with one unit too few.
TEST_P(ToWide, ConvertsSizesAndFails) {
  const ToWideCase& c = GetParam();
  const int length = c.srcLength == kWhole ? static_cast<int>(c.src.size()) : c.srcLength;
  const int expectCount = static_cast<int>(c.expect.size());

  // Cleared so that a code left by an earlier case cannot satisfy the check below.
  SetLastError(0);
  const int needed = MultiByteToWideChar(c.codePage, c.flags, c.src.c_str(), length, nullptr, 0);
  // The size query is enough for failing rows, since arguments, flags and invalid sequences are
  // checked the same way without a buffer.
  if (c.error) {
    EXPECT_EQ(needed, 0);
    EXPECT_EQ(GetLastError(), c.error);
    return;
  }
  EXPECT_EQ(needed, expectCount);

  // The spare units hold a marker that no row expects, so a write past the given size shows up and
  // still lands inside the vector.
  std::vector<WCHAR> buf(expectCount + 4, 0x7777);
  EXPECT_EQ(
      MultiByteToWideChar(c.codePage, c.flags, c.src.c_str(), length, buf.data(), expectCount),
      expectCount);
  EXPECT_EQ(std::u16string(buf.data(), expectCount), c.expect);
  EXPECT_EQ(buf[expectCount], 0x7777);

  if (expectCount > 1) {  // a size of 0 would be a size query
    // The vector is one unit larger than the size passed, which makes its last element the place
    // where an overrun would appear.
    std::vector<WCHAR> small(expectCount, 0x7777);
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(c.codePage, c.flags, c.src.c_str(), length, small.data(),
                                  expectCount - 1),
              0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(small[expectCount - 1], 0x7777);  // nothing written beyond the given size
  }
}

// Rows with kTerminated expect one unit more than the visible text: "Einf\xFCgen" has 8 bytes and
// gives 9 units. The number of replacements follows the decoder's rule for cut sequences: E2 82
// before z is a valid beginning and gives one U+FFFD, while in E0 80 80 the second byte is below
// the 0xA0 required after E0, so the lead and both continuation bytes are replaced separately,
// giving three.
const ToWideCase kToWide[] = {
    {"terminator included", 1252, 0, "Einf\xFCgen", kTerminated, u"Einfügen"s + u'\0', 0},
    {"exact length, no terminator", 1252, 0, "abc", kWhole, u"abc", 0},
    {"zero bytes are characters", 1252, 0, "a\0b"s, kWhole, u"a\0b"s, 0},
    {"the program's code page is 1252", CP_ACP, 0, "\x80\x9F", kWhole, u"\x20AC\x0178", 0},
    {"0x80-0x9F", 1252, 0,
     "\x80\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8E\x91\x92\x93\x94\x95\x96\x97\x98\x99"
     "\x9A\x9B\x9C\x9E\x9F",
     kWhole, u"€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ", 0},
    {"undefined bytes keep their value", 1252, MB_ERR_INVALID_CHARS, "\x81\x8D\x8F\x90\x9D", kWhole,
     u"\x0081\x008D\x008F\x0090\x009D", 0},
    {"Latin-1 range", 1252, MB_PRECOMPOSED, "\xA0\xB0\xD7\xDF\xFF", kWhole, u"\x00A0°×ß\x00FF", 0},
    {"empty terminated text", 1252, 0, "", kTerminated, u"\0"s, 0},
    {"UTF-8", CP_UTF8, 0, "Ma\xC3\x9F \xE2\x82\xAC", kTerminated, u"Maß €"s + u'\0', 0},
    {"UTF-8 beyond 16 bits", CP_UTF8, MB_ERR_INVALID_CHARS, "\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF",
     kWhole, u"\xD83D\xDE00\xDBFF\xDFFF", 0},
    {"UTF-8 limits of each length", CP_UTF8, 0, "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF",
     kWhole, u"\x007F\x0080\x07FF\x0800\xFFFF", 0},
    {"UTF-8 byte order mark is kept", CP_UTF8, 0, "\xEF\xBB\xBFx", kWhole, u"\xFEFFx", 0},
    {"UTF-8 stray continuation", CP_UTF8, 0, "a\x80z", kWhole, u"a\uFFFDz", 0},
    {"UTF-8 overlong two bytes", CP_UTF8, 0, "\xC0\xAF", kWhole, u"\xFFFD\xFFFD", 0},
    {"UTF-8 overlong three bytes", CP_UTF8, 0, "\xE0\x80\x80", kWhole, u"\xFFFD\xFFFD\xFFFD", 0},
    {"UTF-8 surrogate", CP_UTF8, 0, "\xED\xA0\x80", kWhole, u"\xFFFD\xFFFD\xFFFD", 0},
    {"UTF-8 above U+10FFFF", CP_UTF8, 0, "\xF4\x90\x80\x80", kWhole, u"\xFFFD\xFFFD\xFFFD\xFFFD",
     0},
    {"UTF-8 bytes that never occur", CP_UTF8, 0, "\xF5\xFE\xFF", kWhole, u"\xFFFD\xFFFD\xFFFD", 0},
    {"UTF-8 cut sequence is one replacement", CP_UTF8, 0, "\xE2\x82z\xF0\x9F\x98", kWhole,
     u"\uFFFDz\uFFFD", 0},
    {"UTF-8 cut by the terminator", CP_UTF8, 0, "\xC3", kTerminated, u"\xFFFD\0"s, 0},
    {"UTF-8 invalid fails when asked", CP_UTF8, MB_ERR_INVALID_CHARS, "ab\xC3(", kWhole, u"",
     ERROR_NO_UNICODE_TRANSLATION},
    {"UTF-8 takes no other flag", CP_UTF8, MB_PRECOMPOSED, "a", kWhole, u"", ERROR_INVALID_FLAGS},
    {"composite is not supported", 1252, MB_COMPOSITE, "a", kWhole, u"", ERROR_NOT_SUPPORTED},
    {"glyph characters are not supported", 1252, MB_USEGLYPHCHARS, "a", kWhole, u"",
     ERROR_NOT_SUPPORTED},
    {"precomposed and composite", 1252, MB_PRECOMPOSED | MB_COMPOSITE, "a", kWhole, u"",
     ERROR_INVALID_FLAGS},
    {"unknown flag", 1252, 0x100, "a", kWhole, u"", ERROR_INVALID_FLAGS},
    {"other code page", 437, 0, "a", kWhole, u"", ERROR_INVALID_PARAMETER},
    {"empty source", 1252, 0, "a", 0, u"", ERROR_INVALID_PARAMETER},
    {"negative source length", 1252, 0, "a", -2, u"", ERROR_INVALID_PARAMETER},
};

// CaseName supplies the last part of each test's name, which has to be unique within the table.
INSTANTIATE_TEST_SUITE_P(Table, ToWide, ::testing::ValuesIn(kToWide), CaseName<ToWideCase>);

// As ToWideCase, with the two extra arguments of the narrowing call. Rows that fail leave expect
// empty, and it is not compared.
struct ToNarrowCase {
  const char* name;
  UINT codePage;
  DWORD flags;
  std::u16string src;
  int srcLength;
  // Null selects '?' for 1252. UTF-8 refuses any pointer here, so its successful rows must keep
  // null.
  const char* defaultChar;
  std::string expect;
  // Compared only for rows that are not UTF-8; the others carry FALSE as a filler.
  BOOL usedDefault;
  DWORD error;
};

class ToNarrow : public ::testing::TestWithParam<ToNarrowCase> {};

// Follows the same three steps as the widening test and also checks, in the first two, the report
// of whether the default character was used.
TEST_P(ToNarrow, ConvertsSizesAndFails) {
  const ToNarrowCase& c = GetParam();
  const int length = c.srcLength == kWhole ? static_cast<int>(c.src.size()) : c.srcLength;
  const int expectCount = static_cast<int>(c.expect.size());
  // A UTF-8 call fails when given a usedDefaultChar pointer, so the flag's address is passed only
  // for the other code pages.
  const bool ansi = c.codePage != CP_UTF8;
  // Neither TRUE nor FALSE, so a match below proves that the call wrote the flag.
  BOOL used = 77;

  SetLastError(0);
  const int needed = WideCharToMultiByte(c.codePage, c.flags, c.src.c_str(), length, nullptr, 0,
                                         c.defaultChar, ansi ? &used : nullptr);
  if (c.error) {
    EXPECT_EQ(needed, 0);
    EXPECT_EQ(GetLastError(), c.error);
    return;
  }
  EXPECT_EQ(needed, expectCount);
  // The flag is already right after a size query, because the whole text is converted even when
  // nothing is stored.
  if (ansi) {
    EXPECT_EQ(used, c.usedDefault);
  }

  std::vector<char> buf(expectCount + 4, '#');
  // Reset so that the second call has to report on its own.
  used = 77;
  EXPECT_EQ(WideCharToMultiByte(c.codePage, c.flags, c.src.c_str(), length, buf.data(), expectCount,
                                c.defaultChar, ansi ? &used : nullptr),
            expectCount);
  EXPECT_EQ(std::string(buf.data(), expectCount), c.expect);
  EXPECT_EQ(buf[expectCount], '#');
  if (ansi) {
    EXPECT_EQ(used, c.usedDefault);
  }

  if (expectCount > 1) {  // a size of 0 would be a size query
    std::vector<char> small(expectCount, '#');
    SetLastError(0);
    // Passes null for the flag in every row, which also covers 1252 calls that do not ask for it.
    EXPECT_EQ(WideCharToMultiByte(c.codePage, c.flags, c.src.c_str(), length, small.data(),
                                  expectCount - 1, c.defaultChar, nullptr),
              0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(small[expectCount - 1], '#');
  }
}

// The units 0x0080 and 0x009F become '?' because the bytes 0x80 and 0x9F stand for U+20AC and
// U+0178, while 0x0081 has no such competitor and comes back as its own byte. In the unpaired row
// none of the four surrogates forms a pair, as the first is followed by z and the last ends the
// text, so the result is 4 times 3 bytes plus z, 13 in all.
const ToNarrowCase kToNarrow[] = {
    {"terminator included", 1252, 0, u"Maß", kTerminated, nullptr, "Ma\xDF\0"s, FALSE, 0},
    {"exact length", 1252, 0, u"abc", 2, nullptr, "ab", FALSE, 0},
    {"the program's code page is 1252", CP_ACP, 0, u"€Ÿ", kWhole, nullptr, "\x80\x9F", FALSE, 0},
    {"undefined bytes come back", 1252, 0, u"\x0081\x008D\x008F\x0090\x009D", kWhole, nullptr,
     "\x81\x8D\x8F\x90\x9D", FALSE, 0},
    {"no 1252 form", 1252, 0, u"a\u0100b", kWhole, nullptr, "a?b", TRUE, 0},
    {"C1 controls that 1252 uses otherwise", 1252, 0, u"\x0080\x009F", kWhole, nullptr, "??", TRUE,
     0},
    {"own default character", 1252, WC_NO_BEST_FIT_CHARS, u"\x4E2D", kWhole, "_", "_", TRUE, 0},
    {"no best fit", 1252, 0, u"\x0100\x2212", kWhole, nullptr, "??", TRUE, 0},
    {"a surrogate pair is two units", 1252, 0, u"\xD83D\xDE00", kWhole, nullptr, "??", TRUE, 0},
    {"composite check is not supported", 1252, WC_COMPOSITECHECK | WC_DEFAULTCHAR, u"a", kWhole,
     nullptr, "", FALSE, ERROR_NOT_SUPPORTED},
    {"default char only with composite check", 1252, WC_DEFAULTCHAR, u"a", kWhole, nullptr, "",
     FALSE, ERROR_INVALID_FLAGS},
    {"invalid chars is for UTF-8", 1252, WC_ERR_INVALID_CHARS, u"a", kWhole, nullptr, "", FALSE,
     ERROR_INVALID_FLAGS},
    {"UTF-8", CP_UTF8, 0, u"Maß €", kTerminated, nullptr, "Ma\xC3\x9F \xE2\x82\xAC\0"s, FALSE, 0},
    {"UTF-8 limits of each length", CP_UTF8, 0, u"\x007F\x0080\x07FF\x0800\xFFFF", kWhole, nullptr,
     "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF", FALSE, 0},
    {"UTF-8 surrogate pairs", CP_UTF8, WC_ERR_INVALID_CHARS, u"\xD83D\xDE00\xDBFF\xDFFF", kWhole,
     nullptr, "\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF", FALSE, 0},
    {"UTF-8 zero unit", CP_UTF8, 0, u"\0"s, kWhole, nullptr, "\0"s, FALSE, 0},
    {"UTF-8 unpaired surrogates", CP_UTF8, 0, u"\xD800z\xDC00\xDC00\xD800", kWhole, nullptr,
     "\xEF\xBF\xBDz\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", FALSE, 0},
    {"UTF-8 unpaired fails when asked", CP_UTF8, WC_ERR_INVALID_CHARS, u"ab\xDC00", kWhole, nullptr,
     "", FALSE, ERROR_NO_UNICODE_TRANSLATION},
    {"UTF-8 takes no default character", CP_UTF8, 0, u"a", kWhole, "?", "", FALSE,
     ERROR_INVALID_PARAMETER},
    {"UTF-8 takes no other flag", CP_UTF8, WC_NO_BEST_FIT_CHARS, u"a", kWhole, nullptr, "", FALSE,
     ERROR_INVALID_FLAGS},
    {"other code page", 850, 0, u"a", kWhole, nullptr, "", FALSE, ERROR_INVALID_PARAMETER},
    {"empty source", 1252, 0, u"a", 0, nullptr, "", FALSE, ERROR_INVALID_PARAMETER},
};

INSTANTIATE_TEST_SUITE_P(Table, ToNarrow, ::testing::ValuesIn(kToNarrow), CaseName<ToNarrowCase>);

// Shows that the 1252 mapping is one to one: first every byte survives both directions, then no
// other unit is accepted.
TEST(CodePage, EveryByteRoundTripsThrough1252) {
  char bytes[256];
  // Byte 0 is part of the data, which works because both calls pass an explicit length of 256.
  for (int i = 0; i < 256; ++i) bytes[i] = static_cast<char>(i);
  WCHAR wide[256];
  // Asserted rather than expected, since the rest of the test reads wide as the decoding table.
  ASSERT_EQ(MultiByteToWideChar(1252, MB_ERR_INVALID_CHARS, bytes, 256, wide, 256), 256);
  char back[256];
  // Starts as TRUE so that the conversion itself has to clear it.
  BOOL used = TRUE;
  ASSERT_EQ(WideCharToMultiByte(1252, 0, wide, 256, back, 256, nullptr, &used), 256);
  EXPECT_FALSE(used);
  EXPECT_EQ(std::string(back, 256), std::string(bytes, 256));

  // Exactly the units met above (the zero aside) have a 1252 form.
  int mapped = 0;
  // Tries each nonzero unit alone. A unit yields exactly one byte in 1252, so a destination of one
  // char is enough.
  for (int u = 1; u < 0x10000; ++u) {
    const WCHAR unit = static_cast<WCHAR>(u);
    char b;
    WideCharToMultiByte(1252, 0, &unit, 1, &b, 1, nullptr, &used);
    // The return value is 1 with or without a mapping, so only the flag tells a real '?' from a
    // fallback.
    if (!used) {
      ++mapped;
      // The cast is needed because char may be signed, and bytes from 0x80 up would then index
      // before the array.
      EXPECT_EQ(wide[static_cast<unsigned char>(b)], unit) << u;
    }
  }
  // 256 bytes minus the skipped zero. A best-fit mapping, such as 0x0100 to 'A', would raise the
  // count.
  EXPECT_EQ(mapped, 255);
}

// Covers all three shorter UTF-8 lengths unit by unit, and the four-byte form through two pairs.
// Single surrogates are left out because the strict flag rejects them.
TEST(CodePage, EveryUnitRoundTripsThroughUtf8) {
  std::u16string all;
  for (int u = 1; u < 0x10000; ++u)
    if (u < 0xD800 || u > 0xDFFF) all.push_back(static_cast<WCHAR>(u));
  // The two ends of the range beyond 16 bits: U+10000 and U+10FFFF.
  all += u"\xD800\xDC00\xDBFF\xDFFF";
  // 63487 single units plus the 4 of the pairs, 63491 in all.
  const int n = static_cast<int>(all.size());
  const int bytes = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, all.data(), n, nullptr, 0,
                                        nullptr, nullptr);
  // A result of 0 would turn the next call into another size query, so the test stops here.
  ASSERT_GT(bytes, 0);
  std::string utf8(bytes, '\0');
  ASSERT_EQ(WideCharToMultiByte(CP_UTF8, 0, all.data(), n, utf8.data(), bytes, nullptr, nullptr),
            bytes);
  std::u16string back(n, u'\0');
  // Both buffers have exactly the size needed, so a count that is off by one in either direction
  // fails.
  ASSERT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), bytes, back.data(), n),
            n);
  EXPECT_EQ(back, all);
}

// Checks the argument tests that run before any conversion, each with its own error code.
TEST(CodePage, BadBuffersFailCleanly) {
  WCHAR wide[8];
  char narrow[8] = "abc";
  struct Outcome {
    int result;
    DWORD error;
  };
  // Stores the error together with the result at once, because the next call in the table
  // overwrites it.
  const auto toWide = [](LPCSTR src, int length, LPWSTR dest, int size) {
    SetLastError(0);
    const int r = MultiByteToWideChar(1252, 0, src, length, dest, size);
    return Outcome{r, GetLastError()};
  };
  // Uses UTF-8, so both default-character arguments must be null; otherwise they would cause the
  // failure instead of the buffers.
  const auto toNarrow = [](LPCWSTR src, int length, LPSTR dest, int size) {
    SetLastError(0);
    const int r = WideCharToMultiByte(CP_UTF8, 0, src, length, dest, size, nullptr, nullptr);
    return Outcome{r, GetLastError()};
  };
  struct Call {
    const char* name;
    Outcome outcome;
    DWORD error;
  };
  // The calls run while this array is being initialised, in row order; the loop below only
  // compares the stored outcomes.
  const Call calls[] = {
      {"null source", toWide(nullptr, 3, wide, 8), ERROR_INVALID_PARAMETER},
      {"negative size", toWide(narrow, 3, wide, -1), ERROR_INVALID_PARAMETER},
      {"null destination with a size", toWide(narrow, 3, nullptr, 8), ERROR_INSUFFICIENT_BUFFER},
      {"source is destination", toWide(narrow, 3, reinterpret_cast<LPWSTR>(narrow), 4),
       ERROR_INVALID_PARAMETER},
      {"null source, narrow", toNarrow(nullptr, 3, narrow, 8), ERROR_INVALID_PARAMETER},
      {"negative size, narrow", toNarrow(u"abc", 3, narrow, -1), ERROR_INVALID_PARAMETER},
      {"null destination, narrow", toNarrow(u"abc", 3, nullptr, 8), ERROR_INSUFFICIENT_BUFFER},
  };
  for (const Call& c : calls) {
    EXPECT_EQ(c.outcome.result, 0) << c.name;
    EXPECT_EQ(c.outcome.error, c.error) << c.name;
  }
}

// Checks the sink's rule that a character is written as a whole or not at all, in both directions.
TEST(CodePage, TooSmallBufferHoldsNoTornCharacter) {
  // 'a' fits, the pair of the next character does not: nothing of it is written.
  WCHAR wide[2] = {0x7777, 0x7777};
  // The text needs 3 units, one for 'a' and two for the pair, against a size of 2.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a\xF0\x9F\x98\x80", 5, wide, 2), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // There was room for the first half of the pair, yet it stays out. The 'a' before it has been
  // written although the call returns 0.
  EXPECT_EQ(wide[1], 0x7777);
  char narrow[3] = {'#', '#', '#'};
  // One byte for 'a' and three for U+20AC make 4, one more than the buffer has; its two free bytes
  // stay untouched.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a\x20AC", 2, narrow, 3, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(narrow[1], '#');
}

}  // namespace
