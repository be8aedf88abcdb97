// Tests of the sorted string lists: the binary search with its flags and exact results, the
// header and caller orders, sorted insertion, and the sort with its comparison callbacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "textlib/textlist.h"

namespace {
using Strings = std::vector<std::string>;

// Uses the stored lengths, so zero bytes inside a text survive the copy.
Strings Texts(const CTextList& list) {
  Strings out;
  for (int32_t i = 0; i < list.GetCount(); ++i)
    out.emplace_back(list.TextAt(i), static_cast<size_t>(list.LengthAt(i)));
  return out;
}

// Appends the texts in the order given and sorts nothing, so a test that searches the list must
// pass them in the order its flags expect.
void Fill(CTextList& list, const Strings& texts) {
  for (const std::string& t : texts) list.InsertData(static_cast<int32_t>(t.size()), t.data());
}

// The key length comes from strlen, so a key with a zero byte inside has to go to FindSorted
// directly. The default end of -1 searches up to the last item.
int32_t Find(const CTextList& list, const char* key, int32_t flags, int32_t start = 0,
             int32_t end = -1) {
  return list.FindSorted(static_cast<int32_t>(std::strlen(key)), key, start, end, flags);
}
}  // namespace

// The flags add up: 1 ignores case, 2 gives the first equal item, 4 the index after the last equal
// one, and 8 the insertion position when the key is absent. Without 8 an absent key gives -1.
TEST(SortedTextList, FindsWithTheSearchFlags) {
  CTextList list;
  Fill(list, {"a", "b", "b", "b", "c"});
  struct Case {
    const char* key;
    int32_t flags;
    int32_t start, end;
    int32_t expect;
  };
  // In a, b, b, b, c the key "b" gives 1 with flag 2, 4 with flag 4, and 2, the middle of the
  // list, with neither. "bb" would go to 4. A start past the end, as in [2, 1), gives -1 even with
  // flag 8, but the empty range at 5 gives 5. A start of -3 counts as 0. With the end at 4, "c" at
  // index 4 is not seen, and 4 is returned as its insertion position.
  const Case cases[] = {
      {"b", 0, 0, -1, 2},   {"b", 2, 0, -1, 1},  {"b", 4, 0, -1, 4}, {"bb", 8, 0, -1, 4},
      {"bb", 0, 0, -1, -1}, {"0", 8, 0, -1, 0},  {"d", 8, 0, -1, 5}, {"d", 0, 0, -1, -1},
      {"a", 4, 0, -1, 1},   {"c", 2, 0, -1, 4},  {"b", 8, 2, 1, -1}, {"b", 0, 2, 1, -1},
      {"b", 8, 5, -1, 5},   {"b", 0, 5, -1, -1}, {"a", 8, -3, 2, 0}, {"b", 2, 3, -1, 3},
      {"B", 9, 0, -1, 2},   {"B", 0, 0, -1, -1}, {"c", 12, 0, 4, 4}, {"c", 4, 0, -1, 5},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Find(list, c.key, c.flags, c.start, c.end), c.expect)
        << c.key << " flags " << c.flags << " [" << c.start << ", " << c.end << ")";

  // In an empty list, index 0 is where the first item would go, so only flag 8 gives a result.
  CTextList empty;
  EXPECT_EQ(Find(empty, "x", 8), 0);
  EXPECT_EQ(Find(empty, "x", 0), -1);
}

TEST(SortedTextList, OrdersPrefixesAndCase) {
  CTextList list;
  Fill(list, {"ab", "abc"});
  EXPECT_EQ(Find(list, "ab", 0), 0);
  EXPECT_EQ(Find(list, "abc", 0), 1);
  CTextList prefixLast;
  // Under 0x10 a longer text comes before its own prefix, so "abcd" would go to index 0, in front
  // of "abc". The list must already be in that order for the search to work.
  Fill(prefixLast, {"abc", "ab"});  // the order under flag 0x10
  EXPECT_EQ(Find(prefixLast, "ab", 0x10), 1);
  EXPECT_EQ(Find(prefixLast, "abc", 0x10), 0);
  EXPECT_EQ(Find(prefixLast, "abcd", 0x18), 0);

  CTextList blind;
  // '_' (0x5F) lies between the upper and lower case letters. It sorts before "abc" only because
  // letters are compared in lower case.
  Fill(blind, {"_x", "abc", "Def", "ghi"});  // sorted case-blind: '_' before the letters
  EXPECT_EQ(Find(blind, "ABC", 1), 1);
  EXPECT_EQ(Find(blind, "DEF", 1), 2);
  EXPECT_EQ(Find(blind, "ABC", 0), -1);

  CTextList zeros;  // the stored lengths decide, zero bytes included
  zeros.InsertData(2, "a\0");
  zeros.InsertData(3, "a\0b");
  // strlen would cut this key to "a", hence the direct call with its length of 3. The one-byte "a"
  // is a prefix of both items and belongs before them, at 0.
  EXPECT_EQ(zeros.FindSorted(3, "a\0b", 0, -1, 0), 1);
  EXPECT_EQ(zeros.FindSorted(1, "a", 0, -1, 8), 0);
}

TEST(SortedTextList, InsertsInOrder) {
  CTextList list(4);
  const int32_t tag = 9;
  Fill(list, {"b", "d", "d", "f"});
  // The equal items are at 1 and 2, so the new one lands between them. Flag 12 (8 and 4) below
  // goes past the whole run instead.
  EXPECT_EQ(list.InsertSorted("d", 8, &tag), 2);  // among its equals
  EXPECT_EQ(list.GetHeaderInt(2), 9);
  EXPECT_EQ(list.InsertSorted("d", 12), 4);  // after all of them
  EXPECT_EQ(list.InsertSorted("a", 8), 0);
  // "e" belongs before "f", so this append leaves the list out of order. The inserts that follow
  // it here do not depend on that: the empty text sorts before everything and goes to 0.
  EXPECT_EQ(list.InsertSorted("e", 0), 7);  // absent without flag 8: appended at the end
  EXPECT_EQ(Texts(list), (Strings{"a", "b", "d", "d", "d", "d", "f", "e"}));
  EXPECT_EQ(list.InsertSorted(nullptr, 8), 0);
  EXPECT_EQ(list.LengthAt(0), 0);
  CTextList keywords;
  // Flag 10 (8 and 2) puts a new item before its equals and keeps duplicates. Each insert leaves
  // the list sorted, as the next search requires.
  for (const char* word : {"while", "if", "for", "do", "else", "if"})
    keywords.InsertSorted(word, 10);
  EXPECT_EQ(Texts(keywords), (Strings{"do", "else", "for", "if", "if", "while"}));
  EXPECT_EQ(Find(keywords, "for", 0), 2);
}

TEST(SortedTextList, FindsByHeaderWords) {
  CTextList list(16);
  struct Row {
    int32_t w[4];
    const char* text;
  };
  // The 16-byte header holds four words: the first two also serve as a 64-bit value with the low
  // half first, and the third, at byte offset 8, rises from 1 to 5 so that it can be searched by
  // itself.
  const Row rows[] = {{{-5, 0, 1, 0}, "x"},
                      {{1, 0, 2, 0}, "a"},
                      {{1, 0, 3, 0}, "b"},
                      {{1, 1, 4, 0}, "a"},
                      {{7, 0, 5, 0}, "z"}};
  for (const Row& r : rows) list.Insert(r.text, -1, r.w);
  EXPECT_EQ(list.FindSortedHeaderInt(1, 0, -1, 2), 1);
  EXPECT_EQ(list.FindSortedHeaderInt(1, 0, -1, 4), 4);
  EXPECT_EQ(list.FindSortedHeaderInt(-5, 0, -1, 0), 0);
  // For a search by number alone, flag 1 selects the unsigned comparison. -5 is then larger than
  // every other key, the search moves right, and item 0 is not found.
  EXPECT_EQ(list.FindSortedHeaderInt(-5, 0, -1, 1), -1);  // unsigned: -5 sorts last
  EXPECT_EQ(list.FindSortedHeaderInt(6, 0, -1, 8), 4);
  CTextList wide(8);  // 64-bit values: negative, 0, 1, 2^32, 2^32 + 3
  // Each pair is low word, high word: {5, -1} is 5 - 2^32, a negative number, and {3, 1} is 2^32 +
  // 3.
  const int32_t values[][2] = {{5, -1}, {0, 0}, {1, 0}, {0, 1}, {3, 1}};
  for (const auto& v : values) wide.Insert("v", -1, v);
  EXPECT_EQ(wide.FindSortedHeaderInt64(0, 1, 0, -1, 0), 3);
  EXPECT_EQ(wide.FindSortedHeaderInt64(2, 0, 0, -1, 8), 3);
  EXPECT_EQ(wide.FindSortedHeaderInt64(5, -1, 0, -1, 0), 0);
  EXPECT_EQ(list.FindSortedHeaderIntAtOffset(3, 8, 0, -1, 0), 2);
  // Four bytes from offset 13 would end at 17, past the 16-byte header, so the search fails. The
  // 64-bit read at offset 8 below ends exactly at 16.
  EXPECT_EQ(list.FindSortedHeaderIntAtOffset(3, 13, 0, -1, 0), -1);
  EXPECT_EQ(list.FindSortedHeaderInt64AtOffset(4, 0, 8, 0, -1, 0), 3);

  CTextList keyed(8);  // unsigned word, then text
  // The number is compared as unsigned here even with flags 0, which puts -1 last. Flag 1 applies
  // to the text instead, so "A" finds "a" under key 2.
  const int32_t keys[][2] = {{1, 0}, {1, 0}, {2, 0}, {-1, 0}};
  const char* texts[] = {"a", "c", "a", "a"};
  for (int k = 0; k < 4; ++k) keyed.Insert(texts[k], -1, keys[k]);
  EXPECT_EQ(keyed.FindSortedHeaderIntText(1, 1, "c", 0, -1, 0), 1);
  EXPECT_EQ(keyed.FindSortedHeaderIntText(1, 1, "b", 0, -1, 8), 1);
  EXPECT_EQ(keyed.FindSortedHeaderIntText(-1, 1, "a", 0, -1, 0), 3);
  EXPECT_EQ(keyed.FindSortedHeaderInt64Text(2, 0, 1, "A", 0, -1, 1), 2);

  // A two-byte header cannot hold the key. The result is -1 even with flag 8, so a failed search
  // differs from an absent key, which would give a position.
  CTextList small(2);
  small.Insert("x");
  EXPECT_EQ(small.FindSortedHeaderInt(0, 0, -1, 8), -1);
  EXPECT_EQ(small.FindSortedHeaderIntText(0, 1, "x", 0, -1, 8), -1);
}

TEST(SortedTextList, FindsWithCallerComparisons) {
  CTextList list(4);
  for (int32_t v : {10, 20, 30}) list.Insert("t", -1, &v);
  const int32_t key = 20;
  // The callback receives the key first and returns a negative, zero or positive value as the key
  // lies before, at or after the item. The item pointer starts at the header, from which memcpy
  // reads the number.
  EXPECT_EQ(list.FindSortedItemFn(&key, 0, -1, 0,
                                  [](const void* k, const char* item) {
                                    int32_t v;
                                    std::memcpy(&v, item, 4);
                                    return *static_cast<const int32_t*>(k) - v;
                                  }),
            1);
  int calls = 0;
  // The callback searches for 25 instead of 20, so no item matches and flag 8 gives 2, between 20
  // and 30. The counter shows that the context pointer reaches the callback.
  EXPECT_EQ(list.FindSortedFn(&calls, &key, 0, -1, 8,
                              [](const void* k, const char* item, void* context) {
                                ++*static_cast<int*>(context);
                                int32_t v;
                                std::memcpy(&v, item, 4);
                                return *static_cast<const int32_t*>(k) + 5 - v;
                              }),
            2);
  EXPECT_GT(calls, 0);

  CTextList words;
  Fill(words, {"ab", "abc", "b"});
  auto byText = [](const void* k, const char* text) {
    return std::strcmp(static_cast<const char*>(k), text);
  };
  EXPECT_EQ(words.FindSortedTextFn("abc", 0, -1, 0, byText), 1);
  auto byBytes = [](const void* k, const char* text, int32_t n) {
    return std::memcmp(k, text, static_cast<size_t>(n));
  };
  CTextList prefixLast;
  // Where the compared bytes agree, the longer text comes first. "a" begins both "abc" and "ab",
  // so its insertion position is 2, after them and before "b".
  Fill(prefixLast, {"abc", "ab", "b"});  // the order of the counted comparison
  EXPECT_EQ(prefixLast.FindSortedTextNFn(2, "ab", 0, -1, 0, byBytes), 1);
  EXPECT_EQ(prefixLast.FindSortedTextNFn(3, "abc", 0, -1, 0, byBytes), 0);
  EXPECT_EQ(prefixLast.FindSortedTextNFn(1, "a", 0, -1, 8, byBytes), 2);
  // A negative key length is an error and gives -1 in spite of flag 8.
  EXPECT_EQ(prefixLast.FindSortedTextNFn(-1, "a", 0, -1, 8, byBytes), -1);
}

TEST(SortedTextList, SortsWithTheCallbacks) {
  struct Case {
    TextListCompare compare;
    int32_t descending;
    Strings expect;  // texts in sorted order
  };
  // Each item: first header word, second word, text.
  struct Row {
    int32_t low, high;
    const char* text;
  };
  // The words are chosen so that every order gives a different result: -1 is the smallest signed
  // but the largest unsigned low word, and the high words 1 and -1 matter only to the 64-bit
  // comparisons. Where the numbers are equal the text decides, so "A" comes before "b" under key
  // 1.
  const Row rows[] = {{1, 0, "b"}, {-1, 0, "a"}, {1, 0, "A"}, {0, 1, "ccc"}, {0, -1, "dd"}};
  const Case cases[] = {
      {TextListCompareText, 0, {"A", "a", "b", "ccc", "dd"}},
      {TextListCompareText, 1, {"dd", "ccc", "b", "a", "A"}},
      {TextListCompareIntText, 0, {"a", "ccc", "dd", "A", "b"}},
      {TextListCompareUIntText, 0, {"ccc", "dd", "A", "b", "a"}},
      // As 64-bit values: -1, 0 is 0xFFFFFFFF and 0, -1 is negative.
      {TextListCompareInt64Text, 0, {"dd", "A", "b", "a", "ccc"}},
      {TextListCompareUInt64Text, 0, {"A", "b", "a", "ccc", "dd"}},
      {TextListCompareLengthText, 0, {"A", "a", "b", "dd", "ccc"}},
  };
  for (const Case& c : cases) {
    // A new list for each case makes every sort start from the same unsorted rows.
    CTextList list(8);
    for (const Row& r : rows) {
      const int32_t h[2] = {r.low, r.high};
      list.Insert(r.text, -1, h);
    }
    list.Sort(0, -1, c.compare, c.descending);
    EXPECT_EQ(Texts(list), c.expect);
  }

  // TextListCompareUInt puts -1 after 1; TextListCompareInt before it.
  CTextList words(4);
  // The unsigned sort gives 0, 1, -1 and the signed one -1, 0, 1.
  for (int32_t v : {-1, 1, 0}) words.Insert("w", -1, &v);
  words.Sort(0, -1, TextListCompareUInt);
  EXPECT_EQ(words.GetHeaderInt(1), 1);
  EXPECT_EQ(words.GetHeaderInt(2), -1);
  words.Sort(0, -1, TextListCompareInt);
  EXPECT_EQ(words.GetHeaderInt(0), -1);
  EXPECT_EQ(words.GetHeaderInt(1), 0);

  CTextList mixed;
  Fill(mixed, {"b", "A", "a", "_"});
  // "A" and "a" compare equal here, so only the two ends of the result are checked.
  mixed.Sort(0, -1, TextListCompareTextNoCase);
  EXPECT_EQ(Texts(mixed)[0], "_");  // '_' before the letters, folded to lower case
  EXPECT_EQ(Texts(mixed)[3], "b");
  CTextList noHeader;  // header words of a list without header read as 0
  Fill(noHeader, {"b", "a"});
  noHeader.Sort(0, -1, TextListCompareIntText);
  EXPECT_EQ(Texts(noHeader), (Strings{"a", "b"}));
}

TEST(SortedTextList, SortsRangesAndEdgeCases) {
  CTextList list;
  Fill(list, {"e", "d", "c", "b", "a"});
  // The end is exclusive: only items 1 to 3 are sorted, and "e" and "a" keep their places.
  list.Sort(1, 4, TextListCompareText);
  EXPECT_EQ(Texts(list), (Strings{"e", "b", "c", "d", "a"}));
  // An empty range, a range of one item and a start beyond the list all leave the order as it is.
  list.Sort(3, 3, TextListCompareText);
  list.Sort(4, -1, TextListCompareText);
  list.Sort(9, -1, TextListCompareText);
  EXPECT_EQ(Texts(list), (Strings{"e", "b", "c", "d", "a"}));
  // Both bounds are limited to the list, so -2 to 99 sorts all five items.
  list.Sort(-2, 99, TextListCompareText);
  EXPECT_EQ(Texts(list), (Strings{"a", "b", "c", "d", "e"}));

  CTextList same;
  for (int i = 0; i < 10000; ++i) same.Insert("same");
  same.Sort(0, -1, TextListCompareText);  // each partition leaves empty parts: it ends
  EXPECT_EQ(same.GetCount(), 10000);

  CTextList texts(4);
  Fill(texts, {"pear", "apple", "fig"});
  // The callback compares in ascending order; the last argument of 1 turns the result round.
  texts.SortTextFn([](const char* a, const char* b) { return std::strcmp(a, b); }, 0, -1, 1);
  EXPECT_EQ(Texts(texts), (Strings{"pear", "fig", "apple"}));
  // The headers now number pear 3, fig 1 and apple 2, an order that neither the texts nor the
  // previous sort would give.
  texts.SetHeaderInt(0, 3);
  texts.SetHeaderInt(1, 1);
  texts.SetHeaderInt(2, 2);
  texts.SortItemsFn(
      [](void* context, const void* a, const void* b) {
        ++*static_cast<int*>(context);
        int32_t x, y;
        std::memcpy(&x, a, 4);
        std::memcpy(&y, b, 4);
        return x - y;
      },
      &texts.m_nSpare, 0, 0, -1, 0);
  EXPECT_EQ(Texts(texts), (Strings{"fig", "apple", "pear"}));
  // The list's own field serves as the callback's counter, so a value above 0 shows that the
  // context pointer was passed on.
  EXPECT_GT(texts.m_nSpare, 0);
}

TEST(SortedTextList, SortsLargeRandomListsIntoOrder) {
  CTextList list(4);
  uint32_t seed = 12345;
  for (int i = 0; i < 5000; ++i) {
    seed = seed * 1103515245u + 12345u;
    // The shift leaves at most 24 bits, so the value is never negative and the remainder lies in 0
    // to 299. With 5000 items on 300 keys, long runs of equals are certain.
    const int32_t v = static_cast<int32_t>(seed >> 8) % 300;  // many equal keys
    list.Insert(std::to_string(v).c_str(), -1, &v);
  }
  list.Sort(0, -1, TextListCompareInt);
  for (int32_t i = 1; i < list.GetCount(); ++i)
    ASSERT_LE(list.GetHeaderInt(i - 1), list.GetHeaderInt(i));
  for (int32_t key : {0, 7, 150, 299}) {
    const int32_t first = list.FindSortedHeaderInt(key, 0, -1, 2);
    const int32_t after = list.FindSortedHeaderInt(key, 0, -1, 4);
    // A key that was never drawn gives -1 from both searches and has no neighbours to check.
    if (first < 0) continue;
    EXPECT_EQ(list.GetHeaderInt(first), key);
    // The neighbours prove the bounds: the item before the first match must be smaller and the
    // item at the end position larger. The tests for 0 and the count come first because there is
    // no neighbour there.
    EXPECT_TRUE(first == 0 || list.GetHeaderInt(first - 1) < key);
    EXPECT_TRUE(after == list.GetCount() || list.GetHeaderInt(after) > key);
  }
}

// The search results against the standard bounds on many random sorted ranges.
TEST(SortedTextList, SearchResultsMatchTheBoundsOfTheRange) {
  uint32_t seed = 777;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  for (int round = 0; round < 300; ++round) {
    // Up to 11 items, and sometimes none: every bound is then 0, and the searches without flag 8
    // give -1.
    const int n = static_cast<int>(next() % 12);
    std::vector<int32_t> keys;
    // Keys are even numbers from 0 to 10, so the probes from -1 to 11 hit gaps between keys and
    // values beyond both ends as well as keys that are present.
    for (int k = 0; k < n; ++k) keys.push_back(static_cast<int32_t>(next() % 6) * 2);
    std::sort(keys.begin(), keys.end());
    CTextList list(4);
    for (int32_t k : keys) list.Insert("", -1, &k);
    for (int32_t key = -1; key <= 11; ++key) {
      const int32_t lower =
          static_cast<int32_t>(std::lower_bound(keys.begin(), keys.end(), key) - keys.begin());
      const int32_t upper =
          static_cast<int32_t>(std::upper_bound(keys.begin(), keys.end(), key) - keys.begin());
      // For the keys 2, 2, 6 the probe 2 has the bounds 0 and 2 and is present; the probe 4 has 2
      // for both and is absent.
      const bool present = lower != upper;
      EXPECT_EQ(list.FindSortedHeaderInt(key, 0, -1, 2), present ? lower : -1);
      EXPECT_EQ(list.FindSortedHeaderInt(key, 0, -1, 4), present ? upper : -1);
      // With flag 8 added, the results equal the standard bounds whether or not the key is
      // present, since an absent key has a single position.
      EXPECT_EQ(list.FindSortedHeaderInt(key, 0, -1, 10), lower);
      EXPECT_EQ(list.FindSortedHeaderInt(key, 0, -1, 12), upper);
      // Flag 8 alone may return any of several equal items, so only the range is checked; an
      // absent key still has one exact answer.
      const int32_t any = list.FindSortedHeaderInt(key, 0, -1, 8);
      if (present) {
        EXPECT_GE(any, lower);
        EXPECT_LT(any, upper);
      } else {
        EXPECT_EQ(any, lower);
      }
    }
  }
}
