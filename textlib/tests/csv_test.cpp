// Tests of the CSV field reader and writer: plain and quoted fields, what is consumed, cut
// destinations, and a line written and read back, in both widths. Sources lie in blocks of
// exactly their length, so a read past the count is reported by the sanitizer.
#include "textlib/csv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text_buffers.h"

using textlib_test::ExactText;
using textlib_test::TextAs;

namespace {

int Read(const char* s, int* len, char* d, int size, int n, char sep) {
  return CsvReadFieldA(s, len, d, size, n, sep);
}
int Read(const WCHAR* s, int* len, WCHAR* d, int size, int n, WCHAR sep) {
  return CsvReadFieldW(s, len, d, size, n, sep);
}
int Write(const char* s, char* d, int size, int n, char sep) {
  return CsvWriteFieldA(s, d, size, n, sep);
}
int Write(const WCHAR* s, WCHAR* d, int size, int n, WCHAR sep) {
  return CsvWriteFieldW(s, d, size, n, sep);
}

struct ReadCase {
  std::string src;  // counted, not terminated
  char separator;
  int size;
  std::string field;
  int consumed;
};

const ReadCase kReadCases[] = {
    {"a,b", ',', 16, "a", 2},
    {"ab\r\n", ',', 16, "ab", 2},  // the line end is left for the caller
    {"\"x,\"\"y\"\"\",z", ',', 16, "x,\"y\"", 10},
    {"\"a\"junk;b", ';', 16, "a", 8},  // text after the closing quote is passed over
    {"\"a\"junk\nb", ';', 16, "a", 7},
    {"\"a\nb\",c", ',', 16, "a\nb", 6},  // line breaks inside quotes belong to the field
    {"\"abc", ',', 16, "abc", 4},        // no closing quote: the count ends the field
    {"\"ab\"\"", ',', 16, "ab\"", 5},
    {std::string("ab\0cd", 5), ',', 16, "ab", 2},
    {"abcdef,g", ',', 4, "abc", 7},  // cut to the destination, read to the end
    {"\"abcdef\",g", ',', 3, "ab", 9},
    {"a;b", ';', 1, "", 2},
    {",x", ',', 16, "", 1},
    {"", ',', 16, "", 0},
};

template <class Ch>
void RunRead(const ReadCase& c) {
  const auto src = TextAs<Ch>(c.src);
  ExactText<Ch> s(src, false);
  std::vector<Ch> dest(static_cast<size_t>(c.size), '#');
  int length = -1;
  EXPECT_EQ(Read(s.get(), &length, dest.data(), c.size, static_cast<int>(src.size()),
                 static_cast<Ch>(c.separator)),
            c.consumed);
  EXPECT_EQ(std::basic_string<Ch>(dest.data()), TextAs<Ch>(c.field));
  EXPECT_EQ(length, static_cast<int>(c.field.size()));
}

TEST(CsvReadField, CasesInBothWidths) {
  for (const ReadCase& c : kReadCases) {
    SCOPED_TRACE(testing::PrintToString(c.src));
    RunRead<char>(c);
    RunRead<WCHAR>(c);
  }
}

TEST(CsvReadField, NullOutputsAndUnitsAbove255) {
  EXPECT_EQ(CsvReadFieldA("ab,c", nullptr, nullptr, 0, 4, ','), 3);
  WCHAR dest[8];
  int length = 0;
  EXPECT_EQ(CsvReadFieldW(u"\u4E00\u012C,x", &length, dest, 8, 4, u','), 3);
  EXPECT_EQ(std::u16string(dest), u"\u4E00\u012C");
  EXPECT_EQ(CsvReadFieldW(u"a\u012Cb", &length, dest, 8, 3, u'\u012C'), 2);
  EXPECT_EQ(std::u16string(dest), u"a");
}

struct WriteCase {
  std::string src;
  int length;
  int size;
  std::string want;
};

const WriteCase kWriteCases[] = {
    {"abc", 3, 16, "abc,"},
    {"a,b", 3, 16, "\"a,b\","},
    {" a", 2, 16, "\" a\","},
    {"a ", 2, 16, "\"a \","},
    {"a\"b", 3, 16, "\"a\"\"b\","},
    {"a\tb", 3, 16, "\"a\tb\","},
    {"a,b", 3, 3, ","},   // a quoted field into a size of 3: only the separator
    {"abcdef", 6, 4, "ab,"},  // the separator takes the place of the last copied character
    {"abc", 3, 4, "ab,"},
    {"abc", 3, 5, "abc,"},
    {"a,bcdef", 7, 7, "\"a,b\","},
    {"\"\"\"", 3, 7, "\"\"\"\","},  // a doubled quote is never split
    {"abc,d", 2, 16, "ab,"},        // only the given length counts
    {std::string("a\0,b", 4), 4, 16, "a,"},  // the field ends at a NUL
    {"", 0, 16, ","},
    {"abc", -1, 16, ","},
    {"abc", 3, 1, ""},
};

template <class Ch>
void RunWrite(const WriteCase& c) {
  const auto src = TextAs<Ch>(c.src);
  ExactText<Ch> s(src, false);
  std::vector<Ch> dest(static_cast<size_t>(c.size), '#');
  EXPECT_EQ(Write(s.get(), dest.data(), c.size, c.length, static_cast<Ch>(',')),
            static_cast<int>(c.want.size()));
  EXPECT_EQ(std::basic_string<Ch>(dest.data()), TextAs<Ch>(c.want));
}

TEST(CsvWriteField, CasesInBothWidths) {
  for (const WriteCase& c : kWriteCases) {
    SCOPED_TRACE(testing::PrintToString(c.src) + " size " + std::to_string(c.size));
    RunWrite<char>(c);
    RunWrite<WCHAR>(c);
  }
  char untouched[2] = "x";
  EXPECT_EQ(CsvWriteFieldA("abc", untouched, 0, 3, ','), 0);
  EXPECT_STREQ(untouched, "x");
}

TEST(CsvWriteField, WideWriterQuotesUnitsAbove255) {
  WCHAR dest[16];
  EXPECT_EQ(CsvWriteFieldW(u"a\u4E00", dest, 16, 2, u','), 5);
  EXPECT_EQ(std::u16string(dest), u"\"a\u4E00\",");
  EXPECT_EQ(CsvWriteFieldW(u"a\u00E4", dest, 16, 2, u','), 3);
  EXPECT_EQ(std::u16string(dest), u"a\u00E4,");
}

// Fields written one after another read back as they were.
TEST(Csv, LineRoundTrip) {
  const std::vector<std::string> fields = {"plain", "with,comma", " lead", "quo\"te", "",
                                           "line\r\nbreak", "tab\there"};
  std::string line;
  for (const std::string& f : fields) {
    char buf[64];
    const int n = CsvWriteFieldA(f.data(), buf, sizeof buf, static_cast<int>(f.size()), ',');
    line.append(buf, static_cast<size_t>(n));
  }
  ExactText<char> text(line, false);
  int at = 0;
  for (const std::string& f : fields) {
    char buf[64];
    at += CsvReadFieldA(text.get() + at, nullptr, buf, sizeof buf,
                        static_cast<int>(line.size()) - at, ',');
    EXPECT_EQ(std::string(buf), f);
  }
  EXPECT_EQ(at, static_cast<int>(line.size()));
}

}  // namespace
