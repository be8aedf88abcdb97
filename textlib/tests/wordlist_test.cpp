// Tests of the word lists, string arrays and bounded comparisons: tables of finds, items,
// extracts and measures run on both text forms, cut extracts written before guard characters,
// the three path orderings' own rule and the 16-bit case folding limited to 'A'-'Z'.
#include "textlib/wordlist.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "text_buffers.h"

namespace {

using textlib_test::ExactText;
using textlib_test::Widen;

int Sign(int v) {
  return (v > 0) - (v < 0);
}

TEST(WordList, Find) {
  const struct {
    const char* word;
    const char* list;
    char separator;
    int exact;
    int noCase;
  } cases[] = {
      {"Di", "Mo;Di;Mi", ';', 1, 1},
      {"di", "Mo;Di;Mi", ';', -1, 1},
      {"M", "Mo;Di;Mi", ';', -1, -1},  // lengths differ
      {"Mi", "Mo;Di;Mi", ';', 2, 2},
      {"", "a;;b", ';', 1, 1},
      {"", "a;b;", ';', 2, 2},
      {"", "a;b", ';', -1, -1},
      {"", "", ';', 0, 0},
      {"a;b", "a;b", 0, 0, 0},  // separator 0: one item
      {"[", "{;[", ';', 1, 1},  // only 'A'-'Z' fold: '[' is no capital '{'
      {"\xC4", "\xE4;\xC4", ';', 1, 1},
  };
  for (const auto& c : cases) {
    ExactText<char> word(c.word, true), list(c.list, true);
    EXPECT_EQ(WordListFindA(word.get(), list.get(), c.separator), c.exact) << c.word;
    EXPECT_EQ(WordListFindNoCaseA(word.get(), list.get(), c.separator), c.noCase) << c.word;
    const std::u16string ww = Widen(c.word), wl = Widen(c.list);
    EXPECT_EQ(WordListFindW(ww.c_str(), wl.c_str(), c.separator), c.exact) << c.word;
    EXPECT_EQ(WordListFindNoCaseW(ww.c_str(), wl.c_str(), c.separator), c.noCase) << c.word;
    // The N forms on a word without a terminator.
    const int n = static_cast<int>(std::strlen(c.word));
    ExactText<char> bare(c.word, false);
    EXPECT_EQ(WordListFindNA(bare.get(), list.get(), n, c.separator), c.exact) << c.word;
    EXPECT_EQ(WordListFindNoCaseNA(bare.get(), list.get(), n, c.separator), c.noCase);
    EXPECT_EQ(WordListFindNW(ww.c_str(), wl.c_str(), n, c.separator), c.exact);
    EXPECT_EQ(WordListFindNoCaseNW(ww.c_str(), wl.c_str(), n, c.separator), c.noCase);
  }
  EXPECT_EQ(WordListFindNA("Dienstag", "Mo;Di;Mi", 2, ';'), 1);
  EXPECT_EQ(WordListFindNA("Di", "Mo;Di;Mi", -1, ';'), -1);
}

TEST(WordList, SixteenBitNoCaseFoldsOnlyAsciiCapitals) {
  // U+0141 and U+0161 differ only in bit 5 of their low byte, as do U+4100 and U+6100.
  EXPECT_EQ(WordListFindNoCaseW(u"\u0141", u"x;\u0161", u';'), -1);
  EXPECT_EQ(WordListFindNoCaseW(u"\u4100", u"\u6100", u';'), -1);
  EXPECT_EQ(WordListFindNoCaseNW(u"\u4100", u"\u6100", 1, u';'), -1);
  EXPECT_EQ(WordListFindNoCaseW(u"\u0141B", u"x;\u0141b", u';'), 1);
  EXPECT_EQ(WordListFindW(u"b", u"a\u4100b", u'\u4100'), 1);  // any unit may separate
}

TEST(StrArray, Find) {
  const char* const array[] = {"Mo", "Di", "", "mi", nullptr, "Fr"};
  EXPECT_EQ(StrArrayFindA("Di", array, 6), 1);
  EXPECT_EQ(StrArrayFindA("", array, 6), 2);
  EXPECT_EQ(StrArrayFindA("MI", array, 6), -1);
  EXPECT_EQ(StrArrayFindNoCaseA("MI", array, 6), 3);
  EXPECT_EQ(StrArrayFindA("Fr", array, 6), -1);  // the null pointer ends the array
  EXPECT_EQ(StrArrayFindA("mi", array, 3), -1);  // so does the count
  EXPECT_EQ(StrArrayFindA("Mo", array, 0), -1);
  // N forms: the first n characters and then the string's terminator.
  EXPECT_EQ(StrArrayFindNA("Dienstag", array, 2, 6), 1);
  EXPECT_EQ(StrArrayFindNA("D", array, 1, 6), -1);
  EXPECT_EQ(StrArrayFindNoCaseNA("MIx", array, 2, 6), 3);
  EXPECT_EQ(StrArrayFindNA("x", array, 0, 6), 2);

  const WCHAR* const wide[] = {u"Mo", u"\u0161", u"mi"};
  EXPECT_EQ(StrArrayFindW(u"mi", wide, 3), 2);
  EXPECT_EQ(StrArrayFindNoCaseW(u"MI", wide, 3), 2);
  EXPECT_EQ(StrArrayFindNoCaseW(u"\u0141", wide, 3), -1);
  EXPECT_EQ(StrArrayFindNW(u"Mond", wide, 2, 3), 0);
  EXPECT_EQ(StrArrayFindNoCaseNW(u"MO", wide, 2, 3), 0);
  EXPECT_EQ(StrArrayFindNoCaseNW(u"M", wide, 2, 3), -1);  // "M" and its terminator: no match
}

TEST(WordList, Item) {
  const struct {
    int index;
    const char* text;  // expected item, or the default
    int offset;        // into the list, -1 for the default text
  } cases[] = {{0, "a", 0}, {1, "bb", 2}, {2, "ccc", 5}, {3, "dflt", -1}, {5, "dflt", -1},
               {-1, "dflt", -1}};
  const char* list = "a;bb;ccc";
  for (const auto& c : cases) {
    int length = -1;
    const char* item = WordListItemA(list, c.index, ';', &length, "dflt");
    EXPECT_EQ(length, static_cast<int>(std::strlen(c.text))) << c.index;
    EXPECT_EQ(std::string(item, static_cast<size_t>(length)), c.text) << c.index;
    if (c.offset >= 0) {
      EXPECT_EQ(item, list + c.offset);
    }
    const std::u16string w = Widen(list);
    const WCHAR* witem = WordListItemW(w.c_str(), c.index, u';', &length, u"dflt");
    EXPECT_EQ(std::u16string(witem, static_cast<size_t>(length)), Widen(c.text));
  }
  int length = -1;
  EXPECT_EQ(WordListItemA(list, 7, ';', &length, nullptr), nullptr);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(WordListItemA(list, 0, ';', nullptr, "dflt"), list);
  const char* trailing = "a;b;";
  EXPECT_EQ(WordListItemA(trailing, 2, ';', &length, "dflt"), trailing + 4);  // the empty last
  EXPECT_EQ(length, 0);
}

TEST(WordList, ExtractAndMeasure) {
  const struct {
    int32_t selector;
    int size;
    const char* text;
    int measured;
    int offset;  // of the first selected item in the list
    int index;   // of the first selected string, or where the walk stopped
  } cases[] = {
      {1, 100, "bb", 2, 2, 1},
      {static_cast<int32_t>(0x80000005), 100, "accc", 4, 0, 0},
      {2, 3, "cc", 3, 5, 2},
      {static_cast<int32_t>(0x80000006), 100, "bbccc", 5, 2, 1},
      {static_cast<int32_t>(0x80000006), 4, "bbc", 5, 2, 1},
      {static_cast<int32_t>(0x80000000), 100, "", 0, 8, 0},  // no item: the list's length
      {3, 100, "", 0, 8, 3},
      {WordListMask(0x7FFFFFFF), 100, "abbccc", 6, 0, 0},
      {0, 1, "", 1, 0, 0},
  };
  const char* list = "a;bb;ccc";
  for (const auto& c : cases) {
    std::vector<char> out(static_cast<size_t>(c.size) + 4, '#');
    const int n = WordListExtractA(out.data(), list, c.size, c.selector, ';');
    EXPECT_EQ(n, static_cast<int>(std::strlen(c.text))) << std::hex << c.selector;
    EXPECT_STREQ(out.data(), c.text);
    EXPECT_EQ(out[static_cast<size_t>(c.size)], '#');
    int offset = -1;
    EXPECT_EQ(WordListMeasureA(list, c.selector, ';', &offset), c.measured);
    EXPECT_EQ(offset, c.offset) << std::hex << c.selector;

    const std::u16string w = Widen(list);
    std::vector<WCHAR> wout(static_cast<size_t>(c.size) + 4, u'#');
    EXPECT_EQ(WordListExtractW(wout.data(), w.c_str(), c.size, c.selector, u';'), n);
    EXPECT_EQ(std::u16string(wout.data()), Widen(c.text));
    EXPECT_EQ(WordListMeasureW(w.c_str(), c.selector, u';', nullptr), c.measured);

    // The same items as a string array give the same texts; the index is the item's.
    const char* const array[] = {"a", "bb", "ccc"};
    std::vector<char> aout(static_cast<size_t>(c.size) + 4, '#');
    EXPECT_EQ(StrArrayExtractA(aout.data(), array, c.size, c.selector, 3), n);
    EXPECT_STREQ(aout.data(), c.text);
    int index = -1;
    EXPECT_EQ(StrArrayMeasureA(array, c.selector, 3, &index), c.measured);
    EXPECT_EQ(index, c.index) << std::hex << c.selector;
  }
  char untouched = '#';
  EXPECT_EQ(WordListExtractA(&untouched, list, 0, 1, ';'), 0);
  EXPECT_EQ(untouched, '#');
  char out[8] = "#######";
  const char* const array[] = {"a", nullptr, "c"};
  EXPECT_EQ(StrArrayExtractA(out, array, 8, WordListMask(7), 0), 0);  // count 0: empty text
  EXPECT_STREQ(out, "");
  EXPECT_EQ(StrArrayExtractA(out, array, 8, WordListMask(7), 3), 1);  // ends at the null
  EXPECT_STREQ(out, "a");
  int index = -1;
  EXPECT_EQ(StrArrayMeasureA(array, 2, 3, &index), 0);
  EXPECT_EQ(index, 1);  // the walk stopped at the null pointer
  const WCHAR* const wide[] = {u"x", u"yy"};
  WCHAR wout[4];
  EXPECT_EQ(StrArrayExtractW(wout, wide, 4, WordListMask(3), 2), 3);
  EXPECT_EQ(std::u16string(wout), u"xyy");
  EXPECT_EQ(StrArrayMeasureW(wide, 1, 2, &index), 2);
  EXPECT_EQ(index, 1);
}

TEST(PathCmp, Table) {
  const struct {
    const char* a;
    const char* b;
    int n;
    int exact;
    int noCase;
  } cases[] = {
      {"a/b", "a\\b", 3, 0, 0},
      {"a.b", "a-b", 3, -1, -1},  // '.' sorts before every other character
      {"a\\b", "a.b", 3, -1, -1},
      {"ab", "abc", 3, -1, -1},  // the shorter path first
      {"abc", "ab", 3, 1, 1},
      {"C:\\X", "c:/x", 4, -1, 0},
      {"abc", "abd", 2, 0, 0},
      {"abc", "abd", 0, 0, 0},
      {"a10", "a9", 3, -1, -1},  // digits are plain characters
      {"a\xE4", "a\xC4", 2, 1, 1},
  };
  for (const auto& c : cases) {
    ExactText<char> a(c.a, true), b(c.b, true);
    EXPECT_EQ(Sign(PathCmpNA(a.get(), b.get(), c.n)), c.exact) << c.a << " " << c.b;
    EXPECT_EQ(Sign(PathCmpNoCaseNA(a.get(), b.get(), c.n)), c.noCase) << c.a << " " << c.b;
    const std::u16string wa = Widen(c.a), wb = Widen(c.b);
    EXPECT_EQ(Sign(PathCmpNW(wa.c_str(), wb.c_str(), c.n)), c.exact);
    EXPECT_EQ(Sign(PathCmpNoCaseNW(wa.c_str(), wb.c_str(), c.n)), c.noCase);
  }
  // The bound is kept: nothing at or beyond n is read.
  ExactText<char> a("ab", false), b("ax", false);
  EXPECT_EQ(PathCmpNA(a.get(), b.get(), 1), 0);
}

TEST(StrCmpWithNarrow, Table) {
  EXPECT_EQ(StrCmpWithNarrowNoCaseNW(u"ABC", "abd", 3), 'c' - 'd');
  EXPECT_EQ(StrCmpWithNarrowNoCaseNW(u"ABC", "abd", 2), 0);
  EXPECT_EQ(StrCmpWithNarrowNW(u"ABC", "abd", 3), 'A' - 'a');
  EXPECT_EQ(StrCmpWithNarrowNW(u"ab", "ab", 10), 0);
  EXPECT_LT(StrCmpWithNarrowNW(u"ab", "abc", 10), 0);
  EXPECT_EQ(StrCmpWithNarrowNW(u"\u00E4", "\xE4", 1), 0);  // the byte as the unit of its value
  EXPECT_EQ(StrCmpWithNarrowNW(u"\u20AC", "\x80", 1), 0x20AC - 0x80);
  EXPECT_EQ(StrCmpWithNarrowNoCaseNW(u"\u0141", "\xA1", 1), 0x141 - 0xA1);
  EXPECT_EQ(StrCmpWithNarrowNW(u"a", "b", 0), 0);
}

}  // namespace
