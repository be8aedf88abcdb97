// Tests of the column functions (TAB runs, column after a text, index of a column, in 8-bit,
// 16-bit, UTF-8 and UTF-16 forms), trimmed copies, prepending and splicing within a size.
#include "textlib/columns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Each byte becomes one unit without any decoding. The cast through unsigned char keeps bytes from
// 0x80 up at their value; a signed char would turn 0xE9 into 0xFFE9.
std::u16string Widen(const std::string& s) {
  std::u16string w;
  for (char c : s) w.push_back(static_cast<unsigned char>(c));
  return w;
}

TEST(PadToColumn, Cases) {
  // Columns count from 0. From 3 to 10 with width 4 the run is a space to 4, a TAB to 8 and two
  // spaces: a TAB that would advance a single column at the start is written as a space. A target
  // at or before the column gives an empty run, and a width of 0 or less gives spaces only.
  const struct {
    int col, target, w;
    const char* run;
  } cases[] = {
      {1, 10, 4, "\t\t  "}, {3, 10, 4, " \t  "}, {3, 5, 4, "  "},  {4, 6, 4, "  "},
      {7, 3, 4, ""},        {5, 5, 4, ""},       {2, 5, 0, "   "}, {2, 5, -3, "   "},
      {0, 8, 4, "\t\t"},    {0, 9, 8, "\t "},    {1, 2, 1, " "},   {0, 3, 1, " \t\t"},
      {6, 13, 4, "\t\t "},  {0, 0, 4, ""},
  };
  for (const auto& c : cases) {
    char buf[32];
    // The filler makes a missing terminator visible, as the comparison would then run on into the
    // Z characters.
    std::memset(buf, 'Z', sizeof buf);
    const int n = StrPadToColumnA(buf, c.col, c.target, c.w);
    EXPECT_EQ(n, static_cast<int>(std::strlen(c.run))) << c.col << "->" << c.target;
    EXPECT_STREQ(buf, c.run) << c.col << "->" << c.target;
    // The run leads exactly to the target (when the tab width has a meaning).
    if (c.w > 0 && c.target > c.col) {
      EXPECT_EQ(StrColumnAfterA(buf, c.w, c.col), c.target) << c.col << "->" << c.target;
    }
    WCHAR wbuf[32];
    EXPECT_EQ(StrPadToColumnW(wbuf, c.col, c.target, c.w), n);
    EXPECT_EQ(std::u16string(wbuf), Widen(c.run));
  }
}

TEST(ColumnAfter, EveryForm) {
  const struct {
    std::string text;
    int w, col;
    int after;
  } cases[] = {
      {"a\tb", 8, 0, 9}, {"\t", 8, 8, 16}, {"\t", 8, 7, 8},   {"abc", 4, 2, 5}, {"\r\n", 4, 0, 2},
      {"a\tb", 4, 0, 5}, {"", 4, 3, 3},    {"\t\t", 0, 0, 2}, {"\t", -1, 5, 6}, {"ab\tc", 4, 1, 5},
  };
  for (const auto& c : cases) {
    // The counted forms get the full length here, so they must agree with the terminated ones;
    // shorter, zero and negative counts are checked after the loop.
    const int n = static_cast<int>(c.text.size());
    const std::u16string w = Widen(c.text);
    EXPECT_EQ(StrColumnAfterA(c.text.c_str(), c.w, c.col), c.after) << c.text;
    EXPECT_EQ(StrColumnAfterW(w.c_str(), c.w, c.col), c.after) << c.text;
    EXPECT_EQ(StrColumnAfterNA(n, c.text.c_str(), c.w, c.col), c.after) << c.text;
    EXPECT_EQ(StrColumnAfterNW(n, w.c_str(), c.w, c.col), c.after) << c.text;
    EXPECT_EQ(Utf8ColumnAfter(c.text.c_str(), c.w, c.col), c.after) << c.text;
    EXPECT_EQ(Utf16ColumnAfterN(n, w.c_str(), c.w, c.col), c.after) << c.text;
  }
  EXPECT_EQ(StrColumnAfterNA(2, "abcdef", 4, 0), 2);
  EXPECT_EQ(StrColumnAfterNA(0, "abc", 4, 7), 7);
  EXPECT_EQ(StrColumnAfterNA(-2, "abc", 4, 7), 7);
}

TEST(ColumnAfter, MultiUnitCharactersTakeOneColumn) {
  const char* e9 = "\xC3\xA9";
  EXPECT_EQ(Utf8ColumnAfter(e9, 4, 0), 1);
  // The 8-bit form does not decode, so the two bytes of this character take two columns.
  EXPECT_EQ(StrColumnAfterA(e9, 4, 0), 2);
  const std::string mixed = "\xE2\x82\xAC\t\xF0\x9F\x98\x80x";  // euro, TAB, U+1F600, x
  // The euro sign goes to 1, the TAB to 4, U+1F600 to 5 and x to 6, although the text has nine
  // bytes.
  EXPECT_EQ(Utf8ColumnAfter(mixed.c_str(), 4, 0), 6);
  EXPECT_EQ(Utf8ColumnAfterN(3, mixed.c_str(), 4, 0), 1);
  EXPECT_EQ(Utf8ColumnAfterN(2, mixed.c_str(), 4, 0), 2);  // a cut sequence: its single bytes
  const std::u16string pair = {0xD83D, 0xDE00, u'\t', u'a'};
  EXPECT_EQ(Utf16ColumnAfter(pair.c_str(), 4, 0), 5);
  // The count cuts the surrogate pair, and the single unit that is left takes one column.
  EXPECT_EQ(Utf16ColumnAfterN(1, pair.c_str(), 4, 0), 1);
  // The undecoded form counts the pair as two columns, but the TAB moves on to 4 from 1 as well as
  // from 2, so both forms end at 5.
  EXPECT_EQ(StrColumnAfterW(pair.c_str(), 4, 0), 5);
}

TEST(IndexOfColumn, EveryForm) {
  const struct {
    int target;
    std::string text;
    int w, col;
    int index;
  } cases[] = {
      {3, "abcdef", 8, 0, 3}, {3, "a\tb", 8, 0, 1},  {3, "ab", 8, 0, 2}, {0, "abc", 4, 0, 0},
      {8, "a\tb", 8, 0, 2},   {4, "\t\tx", 4, 0, 1}, {5, "ab", 4, 5, 0}, {2, "", 4, 0, 0},
  };
  for (const auto& c : cases) {
    const int n = static_cast<int>(c.text.size());
    const std::u16string w = Widen(c.text);
    EXPECT_EQ(StrIndexOfColumnA(c.target, c.text.c_str(), c.w, c.col), c.index) << c.text;
    EXPECT_EQ(StrIndexOfColumnW(c.target, w.c_str(), c.w, c.col), c.index) << c.text;
    EXPECT_EQ(StrIndexOfColumnNA(c.target, n, c.text.c_str(), c.w, c.col), c.index);
    EXPECT_EQ(StrIndexOfColumnNW(c.target, n, w.c_str(), c.w, c.col), c.index);
    EXPECT_EQ(Utf8IndexOfColumn(c.target, c.text.c_str(), c.w, c.col), c.index);
    EXPECT_EQ(Utf16IndexOfColumnN(c.target, n, w.c_str(), c.w, c.col), c.index);
  }
  EXPECT_EQ(StrIndexOfColumnNA(10, 3, "abcdef", 4, 0), 3);
  // The UTF forms return the offset of the first element of the character.
  const std::string utf8 =
      "\xC3\xA9\xE2\x82\xAC"
      "ab";
  EXPECT_EQ(Utf8IndexOfColumn(1, utf8.c_str(), 4, 0), 2);
  EXPECT_EQ(Utf8IndexOfColumn(2, utf8.c_str(), 4, 0), 5);
  // Four bytes hold the first character and two of the three bytes of the next, too little to
  // reach column 5, so the count itself is returned.
  EXPECT_EQ(Utf8IndexOfColumnN(5, 4, utf8.c_str(), 4, 0), 4);
  const std::u16string pair = {u'a', 0xD83D, 0xDE00, u'b'};
  EXPECT_EQ(Utf16IndexOfColumn(2, pair.c_str(), 4, 0), 3);
  // Only 'a' and the first half of the pair are within the count. They take columns 0 and 1, so
  // column 2 is the end of the counted text.
  EXPECT_EQ(Utf16IndexOfColumnN(2, 2, pair.c_str(), 4, 0), 2);
  EXPECT_EQ(Utf16IndexOfColumn(1, pair.c_str(), 4, 0), 1);
}

TEST(CopyTrim, Cases) {
  const struct {
    std::string src;
    int size;  // 0: the unbounded form
    std::string out;
  } cases[] = {
      {" \t abc \r\n", 0, "abc"},
      {"   ", 0, ""},
      {"a b", 0, "a b"},
      {"  abc   def", 6, "abc"},
      {"  abc   def", 100, "abc   def"},
      {"abcdef", 4, "abc"},
      {"\vx\f", 0, "\vx\f"},  // VT and FF are not white space
      {"  ab  ", 1, ""},
  };
  for (const auto& c : cases) {
    std::vector<char> out(120, 'Z');
    std::u16string w = Widen(c.src);
    std::vector<WCHAR> wout(120, 0x5A);
    // Size 0 only marks the rows for the unbounded form; a real size of 0 is checked after the
    // loop.
    if (c.size == 0) {
      EXPECT_EQ(StrCopyTrimW(wout.data(), w.c_str()), static_cast<int>(c.out.size()));
    } else {
      EXPECT_EQ(StrCopyTrimSizeA(out.data(), c.src.c_str(), c.size), static_cast<int>(c.out.size()))
          << c.src;
      EXPECT_EQ(std::string(out.data()), c.out);
      EXPECT_EQ(StrCopyTrimSizeW(wout.data(), w.c_str(), c.size), static_cast<int>(c.out.size()));
    }
    EXPECT_EQ(std::u16string(wout.data()), Widen(c.out)) << c.src;
  }
  char untouched = 'Z';
  EXPECT_EQ(StrCopyTrimSizeA(&untouched, " a", 0), 0);
  EXPECT_EQ(untouched, 'Z');
  // In place, and a wide unit above 255 is never white space.
  char inPlace[] = "  xy  ";
  EXPECT_EQ(StrCopyTrimSizeA(inPlace, inPlace, 7), 2);
  EXPECT_STREQ(inPlace, "xy");
  // The low bytes of the first and third unit are 0x20 and 0x09, a space and a TAB. A test of the
  // low byte alone would trim them and return 1 instead of 3.
  const WCHAR wide[] = {0x0120, u'a', 0x0109, 0};
  WCHAR wout[4];
  EXPECT_EQ(StrCopyTrimW(wout, wide), 3);
}

TEST(Prepend, Cases) {
  char buf[16] = "def";
  // The unbounded form returns the length including the terminator, 7 for "abcdef", while the
  // sized form below returns it without, 5 for "abcde".
  EXPECT_EQ(StrPrependA(buf, "abc"), 7);
  EXPECT_STREQ(buf, "abcdef");
  const struct {
    const char* old;
    const char* text;
    int size;
    const char* out;
    int result;
  } cases[] = {
      {"defgh", "abc", 6, "abcde", 5},
      {"x", "abcdefgh", 4, "abc", 3},
      {"x", "abc", 4, "abc", 3},
      {"xy", "ab", 10, "abxy", 4},
      {"", "", 4, "", 0},
      {"xy", "abcd", 4, "abc", 3},
  };
  for (const auto& c : cases) {
    std::vector<char> b(c.size + 2, 'Z');
    std::memcpy(b.data(), c.old, std::strlen(c.old) + 1);
    EXPECT_EQ(StrPrependSizeA(b.data(), c.text, c.size), c.result) << c.text << c.old;
    EXPECT_STREQ(b.data(), c.out);
    // The vector is two elements longer than the size passed, so a write just past the size lands
    // on this filler.
    EXPECT_EQ(b[c.size], 'Z');
    std::vector<WCHAR> w(c.size + 2, 0x5A);
    const std::u16string old = Widen(c.old);
    std::copy(old.c_str(), old.c_str() + old.size() + 1, w.begin());
    EXPECT_EQ(StrPrependSizeW(w.data(), Widen(c.text).c_str(), c.size), c.result);
    EXPECT_EQ(std::u16string(w.data()), Widen(c.out));
  }
  char none[2] = "q";
  EXPECT_EQ(StrPrependSizeA(none, "a", 0), 0);
  EXPECT_STREQ(none, "q");
  WCHAR wbuf[8] = u"yz";
  EXPECT_EQ(StrPrependW(wbuf, u"x"), 4);
  EXPECT_EQ(std::u16string(wbuf), u"xyz");
}

TEST(Splice, Cases) {
  const struct {
    const char* old;
    int start, count;
    const char* insert;
    int size, insertLen;
    const char* out;
  } cases[] = {
      {"abcdef", 2, 2, "XYZ", 20, 99, "abXYZef"},
      {"abcdef", 2, 2, "XYZ", 6, 99, "abXYZ"},
      {"abcdef", 10, 2, "XYZ", 20, 99, "abcdefXYZ"},
      {"abcdef", 2, 2, "XYZ", 20, 1, "abXef"},    // at most insertLen characters
      {"abcdef", 2, 3, "XYZ", 20, 99, "abXYZf"},  // same length: overwritten
      {"abcdef", -1, 3, "", 20, 0, "cdef"},       // a negative start shortens the count
      {"abcdef", 1, -2, "Q", 20, 1, "aQbcdef"},
      {"abcdef", 4, 9, "", 20, 0, "abcd"},
      {"abcdef", 0, 0, "XYZ", 5, 3, "XYZa"},
      {"abcdef", 3, 0, "XYZ", 5, 3, "abcX"},
      {"abcdef", 0, 6, "", 1, 0, ""},
      {"abcdef", 0, 0, nullptr, 10, 5, "abcdef"},
  };
  for (const auto& c : cases) {
    std::vector<char> b(c.size + 8, 'Z');
    // The old text has to fit the size before the call, so it is cut and terminated here: for size
    // 5 the splice starts from "abcd", and inserting "XYZ" at 0 gives "XYZa".
    const size_t oldSize = std::min(std::strlen(c.old) + 1, static_cast<size_t>(c.size));
    std::memcpy(b.data(), c.old, oldSize);
    b[oldSize - 1] = 0;
    const int n = StrSpliceA(b.data(), c.start, c.count, c.insert, c.size, c.insertLen);
    EXPECT_EQ(n, static_cast<int>(std::strlen(c.out))) << c.old << " " << c.start;
    EXPECT_STREQ(b.data(), c.out) << c.old << " " << c.start;
    EXPECT_EQ(b[c.size], 'Z');
  }
  // The text limit of the N form.
  char buf[20] = "abcdef";
  // Only the first three characters count as text. Start 10 is therefore moved back to 3, "XY"
  // goes there, and "def" is dropped.
  EXPECT_EQ(StrSpliceNA(buf, 10, 0, 3, "XY", 20, 2), 5);
  EXPECT_STREQ(buf, "abcXY");
  WCHAR w[20] = u"abcdef";
  EXPECT_EQ(StrSpliceW(w, 2, 2, u"XYZ", 20, 3), 7);
  EXPECT_EQ(std::u16string(w), u"abXYZef");
  // This continues with the result of the call before: the limit of 4 leaves "abXY", and removing
  // one character at 0 gives "bXY".
  EXPECT_EQ(StrSpliceNW(w, 0, 1, 4, u"", 20, 0), 3);
  EXPECT_EQ(std::u16string(w), u"bXY");
  char z = 'Z';
  EXPECT_EQ(StrSpliceA(&z, 0, 0, "a", 0, 1), 0);
  EXPECT_EQ(z, 'Z');
}

}  // namespace
