// Tests of CTextList: item layout and growth, access and header words, inserts, splits,
// replacement, removal and reordering, linear search with its compare modes, range edits,
// joins and MRU lists.
#include "textlib/textlist.h"

#include <gtest/gtest.h>
#include <platform/mfc/cstring.h>

#include <string>
#include <vector>

namespace {
std::vector<std::string> Texts(const CTextList& list) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < list.GetCount(); ++i)
    out.emplace_back(list.TextAt(i), static_cast<size_t>(list.LengthAt(i)));
  return out;
}

using Strings = std::vector<std::string>;

void Fill(CTextList& list, const Strings& texts) {
  for (const std::string& t : texts) list.InsertData(static_cast<int32_t>(t.size()), t.data());
}
}  // namespace

TEST(TextList, GrowsTheArrayByHalfFrom17) {
  CTextList list;
  std::vector<int32_t> capacities;
  for (int i = 0; i < 228; ++i) {
    list.Insert("x");
    if (capacities.empty() || capacities.back() != list.m_nCapacity)
      capacities.push_back(list.m_nCapacity);
    if (i == 15) {
      EXPECT_EQ(list.m_nCapacity, 17);  // 16 items still fit 17 slots
    }
    if (i == 16) {
      EXPECT_EQ(list.m_nCapacity, 43);  // the 17th grows to 43
    }
  }
  EXPECT_EQ(capacities, (std::vector<int32_t>{17, 43, 82, 140, 227, 358}));

  // A bulk insert of n items grows to ((n + capacity) * 3 + 32) / 2.
  CTextList source;
  for (int i = 0; i < 20; ++i) source.Insert("y");
  CTextList bulk;
  EXPECT_EQ(bulk.InsertFrom(&source, 0, 0, -1), 0);
  EXPECT_EQ(bulk.m_nCapacity, (20 * 3 + 32) / 2);
  EXPECT_EQ(bulk.GetCount(), 20);
  EXPECT_EQ(list.RemoveAll(), 1);
  EXPECT_EQ(list.m_nCapacity, 0);
  EXPECT_EQ(list.m_pItems, nullptr);
}

TEST(TextList, LaysOutItemsWithAlignedHeaders) {
  struct Entry {  // a caller record holding a pointer, laid over the header
    void* owner;
    int32_t id;
    int32_t flags;
  };
  CTextList list(sizeof(Entry));
  int target = 0;
  for (int i = 0; i < 5; ++i) {
    // Odd text lengths, so that a layout with unaligned items would show.
    const std::string text(static_cast<size_t>(i * 3 + 1), 'a');
    list.InsertData(static_cast<int32_t>(text.size()), text.data(), 0);
  }
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    char* item = list.ItemAt(i);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(item) % alignof(void*), 0u);
    EXPECT_EQ(list.SetHeaderPtr(i, &target), nullptr);
    Entry* entry = reinterpret_cast<Entry*>(item);  // the sanitizer checks the alignment
    EXPECT_EQ(entry->owner, &target);
    entry->id = i;
    EXPECT_EQ(list.GetHeaderPtr(i), &target);
    EXPECT_EQ(CTextList::ItemLength(item), list.LengthAt(i));
    EXPECT_EQ(list.TextAt(i), item + sizeof(Entry));
    EXPECT_EQ(list.TextAt(i)[list.LengthAt(i)], 0);
  }
  EXPECT_EQ(list.SetHeaderPtr(2, nullptr), &target);
  EXPECT_EQ(list.GetHeaderIntAt(3, 2), 3);

  CTextList narrow(4);  // too short for a pointer
  narrow.Insert("a");
  EXPECT_EQ(narrow.SetHeaderPtr(0, &target), nullptr);
  EXPECT_EQ(narrow.GetHeaderPtr(0), nullptr);
}

TEST(TextList, InsertsAtTheGivenPositionOrAppends) {
  CTextList list;
  struct Case {
    const char* text;
    int32_t index;
    int32_t expect;
  };
  const Case cases[] = {{"b", -1, 0}, {"c", 1, 1}, {"d", 7, 2}, {"a", 0, 0}, {nullptr, -5, 4}};
  for (const Case& c : cases) EXPECT_EQ(list.Insert(c.text, c.index), c.expect);
  EXPECT_EQ(Texts(list), (Strings{"a", "b", "c", "d", ""}));
  EXPECT_EQ(list.TextAt(4)[0], 0);
  EXPECT_EQ(list.InsertData(3, "x\0y", -1), 5);  // zero bytes are part of the text
  EXPECT_EQ(list.LengthAt(5), 3);
  EXPECT_EQ(list.InsertData(4, nullptr), 6);  // NULL bytes: the empty text
  EXPECT_EQ(list.LengthAt(6), 0);
  EXPECT_EQ(list.InsertData(-2, "zz"), 7);
  EXPECT_EQ(list.LengthAt(7), 0);
}

TEST(TextList, ReadsTextsAndHeaders) {
  CTextList empty;
  char buffer[8] = "full";
  EXPECT_EQ(empty.GetText(0, buffer, sizeof buffer), -1);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(empty.Remove(0), 0);
  EXPECT_EQ(empty.Move(0, 1), 0);
  EXPECT_EQ(empty.PopBack(sizeof buffer, buffer), -1);
  EXPECT_EQ(empty.ItemAt(0), nullptr);
  EXPECT_EQ(empty.LengthAt(-1), 0);

  const int32_t header[3] = {7, -1, 99};
  CTextList list(12);
  list.Insert("abcde", -1, header);
  list.Insert("f");                           // NULL header: zeros
  EXPECT_EQ(list.GetText(0, buffer, 5), -1);  // exactly the length: no room for the zero
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(list.GetText(0, buffer, 6), 5);
  EXPECT_STREQ(buffer, "abcde");
  char* copy = nullptr;
  EXPECT_EQ(list.GetTextCopy(0, &copy), 5);
  EXPECT_STREQ(copy, "abcde");
  delete[] copy;
  EXPECT_EQ(list.GetTextCopy(2, &copy), -1);
  EXPECT_EQ(copy, nullptr);
  int32_t length = -1;
  EXPECT_EQ(list.TextAndLengthAt(1, &length), list.TextAt(1));
  EXPECT_EQ(length, 1);
  EXPECT_EQ(list.TextAndLengthAt(9, &length), nullptr);
  EXPECT_EQ(length, 0);

  EXPECT_EQ(list.GetHeaderInt(0), 7);
  EXPECT_EQ(list.GetHeaderIntAt(0, 2), 99);
  EXPECT_EQ(list.GetHeaderIntAt(0, 3), 0);  // would end beyond the header
  EXPECT_EQ(list.GetHeaderInt(1), 0);
  int32_t out[3] = {};
  EXPECT_EQ(list.GetHeader(0, out), list.ItemAt(0));
  EXPECT_EQ(out[1], -1);
  EXPECT_EQ(list.SetHeader(1, header), list.ItemAt(1));
  EXPECT_EQ(list.GetHeaderIntAt(1, 2), 99);
  EXPECT_EQ(list.SetHeader(1, nullptr), list.ItemAt(1));
  EXPECT_EQ(list.GetHeaderIntAt(1, 2), 0);
  EXPECT_EQ(list.GetHeader(2, out), nullptr);
}

TEST(TextList, SetsHeaderWordsWhereTheyFit) {
  CTextList list(12);
  list.Insert("a");
  EXPECT_EQ(list.SetHeaderInt(0, 5), 0);
  EXPECT_EQ(list.SetHeaderInt(0, 6), 5);
  EXPECT_EQ(list.SetHeaderIntAt(0, 9, 2), 0);
  EXPECT_EQ(list.SetHeaderIntAt(0, 1, 3), 0);  // ends beyond the header: nothing stored
  EXPECT_EQ(list.GetHeaderIntAt(0, 2), 9);
  EXPECT_EQ(list.SetHeaderIntAt(0, 1, -1), 0);
  EXPECT_EQ(list.SetHeaderInt64(0, 1, 2), 6);  // words 0 and 1
  EXPECT_EQ(list.GetHeaderInt(0), 1);
  EXPECT_EQ(list.GetHeaderIntAt(0, 1), 2);
  EXPECT_EQ(list.SetHeaderInt64At(0, 3, 4, 1), 0);  // bytes 8 to 15: beyond 12
  EXPECT_EQ(list.SetHeaderShortAt(0, 7, 5), 0);     // bytes 10, 11
  EXPECT_EQ(list.SetHeaderShortAt(0, 8, 5), 7);
  EXPECT_EQ(list.SetHeaderShortAt(0, 8, 6), 0);
  EXPECT_EQ(list.SetHeaderByteAt(0, 0xAB, 11), 0);
  EXPECT_EQ(list.SetHeaderByteAt(0, 0xCD, 11), 0xAB);
  EXPECT_EQ(list.SetHeaderByteAt(0, 1, 12), 0);
  EXPECT_EQ(list.SetHeaderShort(0, -1), 1);
  EXPECT_EQ(list.SetHeaderByte(0, 3), 0xFF);
  EXPECT_EQ(list.SetHeaderInt(1, 1), 0);  // out of range
}

TEST(TextList, SplitsTextsIntoItems) {
  struct Case {
    char separator;
    const char* text;
    int32_t n;  // -2: InsertSplit, else InsertSplitN
    int32_t expect;
    Strings items;
  };
  const Case cases[] = {
      {',', "a,,b", -2, 0, {"a", "", "b"}},
      {',', "a,", -2, 0, {"a"}},
      {',', ",", -2, 0, {""}},
      {',', ",a", -2, 0, {"", "a"}},
      {',', "abc", -2, 0, {"abc"}},
      {',', "", -2, -1, {}},
      {',', nullptr, -2, -1, {}},
      {0, "ab\0cd\0", -2, 0, {"ab", "cd"}},
      {0, "ab\0\0cd\0", -2, 0, {"ab"}},
      {',', "a,b,c", 3, 0, {"a", "b"}},
      {',', "a,b", 2, 0, {"a"}},        // a separator right before the end
      {',', "a,b", 50, 0, {"a", "b"}},  // n beyond the text stops at the zero
      {',', "a,b", 0, 0, {}},
      {',', "a,b", -1, -1, {}},
      {',', "", 4, 0, {""}},
      {0, "ab\0\0cd", 6, 0, {"ab", "", "cd"}},
      {0, "ab\0cd\0", 6, 0, {"ab", "cd"}},
  };
  for (const Case& c : cases) {
    CTextList list;
    const std::string label = std::string(c.text ? c.text : "(null)") + " n=" + std::to_string(c.n);
    const int32_t r = c.n == -2 ? list.InsertSplit(c.separator, c.text)
                                : list.InsertSplitN(c.separator, c.n, c.text);
    EXPECT_EQ(r, c.expect) << label;
    EXPECT_EQ(Texts(list), c.items) << label;
  }
  CTextList list(4);
  list.Insert("first");
  const int32_t header = 42;
  EXPECT_EQ(list.InsertSplit(';', "x;y", 0, &header), 0);
  EXPECT_EQ(Texts(list), (Strings{"x", "y", "first"}));
  EXPECT_EQ(list.GetHeaderInt(1), 42);
}

TEST(TextList, ReplacesAndAppends) {
  CTextList list(4);
  const int32_t one = 1, two = 2;
  list.Insert("abc", -1, &one);
  EXPECT_EQ(list.SetText("xy", 0), 0);  // NULL header keeps the old one
  EXPECT_EQ(list.GetHeaderInt(0), 1);
  EXPECT_EQ(list.SetData(2, "pq", 0, &two), 0);
  EXPECT_EQ(list.GetHeaderInt(0), 2);
  EXPECT_EQ(list.SetText("z", 1), -1);
  EXPECT_EQ(list.SetData(1, list.TextAt(0) + 1, 0), 0);  // bytes taken from the item itself
  EXPECT_EQ(Texts(list), (Strings{"q"}));

  EXPECT_EQ(list.AppendTextToItem("rst", 0, &one), 0);
  EXPECT_EQ(Texts(list), (Strings{"qrst"}));
  EXPECT_EQ(list.GetHeaderInt(0), 2);  // the header argument is not used then
  EXPECT_EQ(list.AppendToItem(2, list.TextAt(0), 0), 0);
  EXPECT_EQ(Texts(list), (Strings{"qrstqr"}));
  EXPECT_EQ(list.AppendToItem(0, "x", 0), 6);  // nothing to append: the current length
  EXPECT_EQ(list.AppendTextToItem(nullptr, 0), 6);
  EXPECT_EQ(list.AppendTextToItem("new", 5, &one), 1);  // out of range: a new last item
  EXPECT_EQ(list.GetHeaderInt(1), 1);
  EXPECT_EQ(Texts(list), (Strings{"qrstqr", "new"}));
}

TEST(TextList, RemovesPopsAndMovesItems) {
  CTextList list(4);
  Fill(list, {"a", "b", "c", "d", "e", "f"});
  EXPECT_EQ(list.Remove(6), 0);
  EXPECT_EQ(list.Remove(-1), 0);
  EXPECT_EQ(list.Remove(0), 1);
  EXPECT_EQ(list.RemoveRange(3, -1), 2);
  EXPECT_EQ(Texts(list), (Strings{"b", "c", "d"}));
  EXPECT_EQ(list.RemoveRange(2, 1), 0);
  EXPECT_EQ(list.RemoveRange(-4, 1), 1);
  EXPECT_EQ(Texts(list), (Strings{"c", "d"}));

  list.SetHeaderInt(1, 77);
  char buffer[4];
  int32_t header = 0;
  EXPECT_EQ(list.PopBack(1, buffer, &header), -1);  // does not fit: stays
  EXPECT_EQ(header, 77);
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.PopBack(2, buffer), 1);
  EXPECT_STREQ(buffer, "d");
  char* copy = nullptr;
  EXPECT_EQ(list.PopFrontCopy(&copy), 1);
  EXPECT_STREQ(copy, "c");
  delete[] copy;
  copy = reinterpret_cast<char*>(&header);
  EXPECT_EQ(list.PopBackCopy(&copy), -1);
  EXPECT_EQ(copy, reinterpret_cast<char*>(&header));  // untouched on an empty list
  EXPECT_EQ(list.PopFront(sizeof buffer, buffer), -1);

  Fill(list, {"0", "1", "2", "3", "4"});
  struct Case {
    int32_t from, to, expect;
    Strings after;
  };
  const Case moves[] = {
      {0, 3, 3, {"1", "2", "3", "0", "4"}},  {4, 0, 0, {"4", "1", "2", "3", "0"}},
      {-1, 1, 1, {"4", "0", "1", "2", "3"}}, {2, 2, 2, {"4", "0", "1", "2", "3"}},
      {9, 9, 9, {"4", "0", "1", "2", "3"}},  {5, 0, -1, {"4", "0", "1", "2", "3"}},
      {0, -1, 4, {"0", "1", "2", "3", "4"}},
  };
  for (const Case& c : moves) {
    EXPECT_EQ(list.Move(c.from, c.to), c.expect) << c.from << "->" << c.to;
    EXPECT_EQ(Texts(list), c.after) << c.from << "->" << c.to;
  }
  list.Swap(0, 99);
  EXPECT_EQ(Texts(list), (Strings{"4", "1", "2", "3", "0"}));

  char* item = list.DetachItem(1);
  EXPECT_STREQ(item + 4, "1");
  EXPECT_EQ(list.AttachItem(item, -1), 4);
  EXPECT_EQ(list.AttachItem(nullptr, 0), -1);
  EXPECT_EQ(list.DetachItem(5), nullptr);
  char* made = CTextList::MakeItem(2, "mk", 4, nullptr);
  EXPECT_EQ(CTextList::ItemLength(made), 2);
  EXPECT_EQ(CTextList::FreeItem(made), nullptr);
  EXPECT_EQ(CTextList::FreeItem(nullptr), nullptr);
}

TEST(TextList, FindsTextsUnderTheCompareModes) {
  CTextList list;
  Fill(list, {"Hello", "hello", "HELLO WORLD", "abc", "ABC", "\\x|y", "ab[", "1 2",
              std::string("1\0002", 3), "\xC4rger", "\xE4RGER", "x_", "xY", "\xD7\xD7\xD7\xD7"});
  struct Case {
    const char* key;
    int32_t length;
    int32_t mode;
    int32_t start;
    int32_t expect;
  };
  const Case cases[] = {
      {"hello", 5, 0, 0, 1},
      {"HELLO", 5, 0, 0, -1},
      {"hello", 5, TEXTLIST_NOCASE, 0, 0},
      {"hello", 5, TEXTLIST_NOCASE, 1, 1},
      {"hello world", 11, TEXTLIST_NOCASE, 0, 2},  // eight bytes by words, the rest case-blind
      {"hello", 4, TEXTLIST_NOCASE, 0, -1},        // different lengths never match
      {"Abc", 3, TEXTLIST_NOCASE, 0, 3},           // under 4 bytes: MemICompare only
      {"ABC", 3, 1, 4, 4},
      {"\\x\\y", 4, TEXTLIST_NOCASE, 0, -1},  // '|' and '\' are not the two cases of a letter
      {"ab{", 3, TEXTLIST_NOCASE, 0, -1},
      {"1\0002", 3, TEXTLIST_NOCASE, 0, 8},    // blank and zero stay different
      {"\xE4rger", 5, TEXTLIST_NOCASE, 0, 9},  // Latin-1 letters fold within the first word
      {"\xC4rger", 5, TEXTLIST_NOCASE, 0, 9},
      {"x\x7F", 2, TEXTLIST_NOCASE, 0, -1},
      {"X_", 2, 7, 0, 11},
      {"\xF7\xF7\xF7\xF7", 4, TEXTLIST_NOCASE, 0, -1},  // the division and multiplication signs
      {"hello", 5, 0, 2, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(list.Find(c.length, c.key, c.start, -1, c.mode), c.expect)
        << c.key << " mode " << c.mode;
  EXPECT_EQ(list.Find(5, "hello", 0, 1, 0), -1);  // the range ends before it
  CTextList withEmpty;
  withEmpty.Insert("a");
  withEmpty.Insert("");
  EXPECT_EQ(withEmpty.Find(3, nullptr), 1);  // NULL bytes are the empty text
}

TEST(TextList, FindsByHeaderWords) {
  CTextList list(16);
  const int32_t headers[][4] = {{1, 0, 5, 0}, {2, 7, 6, 0}, {2, 7, 7, 1}, {-1, -1, 5, 0}};
  const char* texts[] = {"a", "b", "B", "c"};
  for (int i = 0; i < 4; ++i) list.Insert(texts[i], -1, headers[i]);
  EXPECT_EQ(list.FindHeaderInt(2), 1);
  EXPECT_EQ(list.FindHeaderInt(2, 2), 2);
  EXPECT_EQ(list.FindHeaderInt(3), -1);
  EXPECT_EQ(list.FindHeaderInt64(2, 7), 1);
  EXPECT_EQ(list.FindHeaderInt64(-1, -1), 3);
  EXPECT_EQ(list.FindHeaderIntAtOffset(5, 8, 1), 3);
  EXPECT_EQ(list.FindHeaderIntAtOffset(5, 13), -1);  // passes the header
  EXPECT_EQ(list.FindHeaderInt64AtOffset(7, 1, 8), 2);
  EXPECT_EQ(list.FindHeaderIntText(2, 1, "B"), 2);
  EXPECT_EQ(list.FindHeaderIntText(2, 1, "B", 0, -1, TEXTLIST_NOCASE), 1);
  EXPECT_EQ(list.FindHeaderInt64Text(7, 1, 1, "b", 0, -1, 1), -1);
  EXPECT_EQ(list.FindHeaderInt64Text(2, 7, 1, "b", 0, -1, 1), 1);
  CTextList small(2);
  small.Insert("x");
  EXPECT_EQ(small.FindHeaderInt(0), -1);
  EXPECT_EQ(small.FindHeaderIntText(0, 1, "x"), -1);
}

TEST(TextList, EditsRangesInPlace) {
  CTextList list;
  Fill(list, {"  Ab\t", "\r\n x y \n", "   ", "\xC4q", "kEep"});
  list.MakeUpper(0, 4);
  EXPECT_EQ(Texts(list), (Strings{"  AB\t", "\r\n X Y \n", "   ", "\xC4Q", "kEep"}));
  list.MakeLower(-3, -1);
  EXPECT_EQ(Texts(list), (Strings{"  ab\t", "\r\n x y \n", "   ", "\xC4q", "keep"}));
  list.TrimRight(0, -1);
  EXPECT_EQ(Texts(list), (Strings{"  ab", "\r\n x y", "", "\xC4q", "keep"}));
  list.TrimLeft(0, 2);
  EXPECT_EQ(Texts(list), (Strings{"ab", "x y", "", "\xC4q", "keep"}));
  EXPECT_EQ(list.TextAt(1)[3], 0);
}

TEST(TextList, JoinsRangesWithTheirLengths) {
  CTextList list;
  Fill(list, {"a", "b", "cd"});
  struct Case {
    int32_t start, end;
    char separator;  // 1: JoinMulti
    int32_t expect;
    std::string bytes;  // the block, up to the returned count (at least two bytes when empty)
  };
  const Case cases[] = {
      {0, -1, 1, 2, std::string("\0\0", 2)},  // JoinMulti: a negative end is an empty range
      {0, 3, 1, 8, std::string("a\0b\0cd\0\0", 8)}, {0, 2, ',', 4, std::string("a,b\0", 4)},
      {1, 9, ';', 5, std::string("b;cd\0", 5)},     {0, 2, 0, 5, std::string("a\0b\0\0", 5)},
      {2, 2, ',', 1, std::string("\0\0", 2)},       {2, 2, 0, 2, std::string("\0\0", 2)},
      {-5, 1, ' ', 2, std::string("a\0", 2)},
  };
  for (const Case& c : cases) {
    char* block = nullptr;
    const int32_t r = c.separator == 1 ? list.JoinMulti(c.start, c.end, &block)
                                       : list.Join(c.start, c.end, &block, c.separator);
    EXPECT_EQ(r, c.expect) << c.start << " " << c.end << " " << int(c.separator);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::string(block, c.bytes.size()), c.bytes) << c.start << " " << c.end;
    delete[] block;
  }
}

TEST(TextList, JoinsIntoACString) {
  CTextList list;
  Fill(list, {"a", "b", "cd"});
  struct Case {
    int32_t start, end;
    char separator;
    int32_t expect;
    std::string text;
  };
  const Case cases[] = {
      {0, -1, ',', 0, ""},                       // an empty range
      {0, 2, ',', 3, "a,b"},                     // the text length, without the zero
      {0, 3, ' ', 6, "a b cd"},                  //
      {0, 2, 0, 5, std::string("a\0b\0\0", 5)},  // a multi-string keeps the final zero
      {1, 1, 0, 1, std::string("\0", 1)},
  };
  for (const Case& c : cases) {
    CString s("old");
    EXPECT_EQ(list.JoinToCString(c.start, c.end, s, c.separator), c.expect) << c.text;
    EXPECT_EQ(s.GetLength(), c.expect);
    EXPECT_EQ(std::string(static_cast<const char*>(s), static_cast<size_t>(s.GetLength())), c.text);
    EXPECT_EQ(static_cast<const char*>(s)[s.GetLength()], 0);
  }
}

TEST(TextList, JoinsLinesUpToASizeLimit) {
  CTextList list;
  Fill(list, {"ab", "c", "de", "f"});
  struct Case {
    int32_t start, end, limit, group;
    std::string text;
  };
  const Case cases[] = {
      {0, -1, -1, 0, ""},  // a negative end gives nothing
      {0, 4, -1, 0, "ab\r\nc\r\nde\r\nf\r\n"},
      {0, 4, -1, 2, "abc\r\ndef\r\n"},
      {0, 4, -1, -3, "abcde\nf"},
      {1, 99, -1, -1, "c\nde\nf\n"},
      {0, 4, 1, 1, ""},             // smaller than the first text
      {0, 4, 8, 1, "ab\r\nc\r\n"},  // 1 + 4 + 3 = 8 fits, the next would not
      {0, 4, 7, 1, "ab\r\n"},
      {3, 4, 0, 1, ""},
  };
  for (const Case& c : cases) {
    char* block = nullptr;
    list.JoinLines(c.start, c.end, &block, c.limit, c.group);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::string(block), c.text) << c.start << " " << c.limit << " " << c.group;
    delete[] block;
  }
}

TEST(TextList, KeepsMruListsWithinTheirLimit) {
  struct Case {
    Strings items;
    int32_t limit;
    int32_t mode;
    Strings after;
  };
  const Case cases[] = {
      {{"a", "b", "a", "c", "d"}, 3, 0, {"a", "b", "c"}},
      {{"a", "b", "a", "c", "d"}, 0, 0, {}},
      {{"a", "A", "b"}, 5, TEXTLIST_NOCASE, {"a", "b"}},
      {{"a", "A", "b"}, 5, 0, {"a", "A", "b"}},
      {{"x", "y", "x", "y", "x"}, 2, 0, {"x", "y"}},
      {{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q"},
       -1,
       0,
       {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p"}},
  };
  for (const Case& c : cases) {
    CTextList list;
    Fill(list, c.items);
    EXPECT_EQ(list.SetMruLimit(c.limit, c.mode), static_cast<int32_t>(c.after.size()));
    EXPECT_EQ(Texts(list), c.after) << c.limit;
    EXPECT_EQ(list.m_nMruLimit, c.limit < 0 ? 16 : c.limit);
  }

  CTextList mru;
  Fill(mru, {"one", "two", "Three", "four"});
  mru.SetMruLimit(3, TEXTLIST_NOCASE);
  EXPECT_EQ(mru.MruPromote("three"), 0);
  EXPECT_EQ(Texts(mru), (Strings{"Three", "one", "two"}));
  EXPECT_EQ(mru.MruPromote("five"), 1);
  EXPECT_EQ(Texts(mru), (Strings{"Three", "one", "two"}));

  CTextList copy;
  copy = mru;
  EXPECT_EQ(copy.m_nMruLimit, 3);
  EXPECT_EQ(copy.m_nMruMode, TEXTLIST_NOCASE);
  EXPECT_EQ(Texts(copy), Texts(mru));
}

TEST(TextList, CopiesListsAndRangesSafely) {
  CTextList list(4);
  const int32_t h = 5;
  list.Insert("a", -1, &h);
  list.Insert("b");
  list.m_nSpare = 1234;
  CTextList copy(list);
  EXPECT_EQ(copy.m_nSpare, 1234);
  EXPECT_EQ(copy.HeaderSize(-1), 4);
  EXPECT_EQ(copy.GetHeaderInt(0), 5);
  copy = copy;
  EXPECT_EQ(Texts(copy), (Strings{"a", "b"}));

  // Items from the list itself, while the array grows: the copies are made first.
  for (int i = 0; i < 14; ++i) list.Insert("x");
  EXPECT_EQ(list.m_nCapacity, 17);
  EXPECT_EQ(list.InsertFrom(&list, 1, 0, -1), 1);
  EXPECT_EQ(list.GetCount(), 32);
  EXPECT_EQ(Texts(list)[1], "a");
  EXPECT_EQ(list.GetHeaderInt(1), 5);
  EXPECT_EQ(Texts(list)[17], "b");

  EXPECT_EQ(list.InsertFrom(nullptr, 0, 0, -1), -1);
  CTextList none;
  EXPECT_EQ(list.InsertFrom(&none, 0, 0, -1), -1);
  EXPECT_EQ(list.InsertFrom(&copy, 0, 1, 1), -1);
  CTextList wide(8);  // a list with a longer header takes zeros for the missing bytes
  EXPECT_EQ(wide.InsertFrom(&copy, 0, 0, 1), 0);
  EXPECT_EQ(wide.GetHeaderIntAt(0, 0), 5);
  EXPECT_EQ(wide.GetHeaderIntAt(0, 1), 0);

  EXPECT_EQ(list.HeaderSize(8), -1);  // not while it holds items
  EXPECT_EQ(list.HeaderSize(-1), 4);
  EXPECT_EQ(none.HeaderSize(-2), -1);
  EXPECT_EQ(none.HeaderSize(12), 12);
}

// A list that keeps its edit gap, pools its items, or both, behaves as a plain one: random
// inserts, removals (single and ranges), replacements, appends, trims, moves and searches,
// mirrored by a vector, with texts short and long (past the largest pooled block); emptying the
// list midway lets a pool start over (or, keeping its memory, cut the next items from the same
// chunks and array); closing the gap leaves the item array in order.
namespace {
void RunRandomEdits(bool gap, bool pool, int64_t keep, int32_t granule) {
  CTextList list(4);
  list.KeepEditGap(gap);
  list.PoolItems(pool, granule);
  list.KeepMemory(keep);
  std::vector<std::string> mirror;
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  auto makeText = [&](char first, int step) {
    std::string text = first + std::to_string(step);
    if (next(8) == 0) text.append(next(3000), 'x');
    return text;
  };
  for (int step = 0; step < 6000; ++step) {
    const uint32_t op = next(12);
    const int32_t count = static_cast<int32_t>(mirror.size());
    if (step == 3000) {
      list.RemoveAll();
      mirror.clear();
    } else if (op < 5 || count == 0) {
      const int32_t at = static_cast<int32_t>(next(static_cast<uint32_t>(count) + 1));
      const std::string text = makeText('t', step);
      const int32_t header = step;
      ASSERT_EQ(list.InsertData(static_cast<int32_t>(text.size()), text.data(), at, &header), at);
      mirror.insert(mirror.begin() + at, text);
    } else if (op < 7) {
      const int32_t at = static_cast<int32_t>(next(static_cast<uint32_t>(count)));
      ASSERT_EQ(list.Remove(at), 1);
      mirror.erase(mirror.begin() + at);
    } else if (op < 8) {
      const int32_t from = static_cast<int32_t>(next(static_cast<uint32_t>(count)));
      const int32_t n = static_cast<int32_t>(next(4));
      const int32_t to = from + n > count ? count : from + n;
      ASSERT_EQ(list.RemoveRange(from, to), to - from);
      mirror.erase(mirror.begin() + from, mirror.begin() + to);
    } else if (op < 9) {
      const int32_t at = static_cast<int32_t>(next(static_cast<uint32_t>(count)));
      const std::string text = makeText('s', step);
      list.SetText(text.c_str(), at);
      mirror[static_cast<size_t>(at)] = text;
    } else if (op < 10) {
      const int32_t at = static_cast<int32_t>(next(static_cast<uint32_t>(count)));
      const std::string tail = makeText(' ', step) + "  ";
      list.AppendTextToItem(tail.c_str(), at);
      mirror[static_cast<size_t>(at)] += tail;
      if (next(2) == 0) {
        list.TrimRight(at, at + 1);
        std::string& m = mirror[static_cast<size_t>(at)];
        while (!m.empty() && m.back() == ' ') m.pop_back();
      }
    } else {
      const int32_t from = static_cast<int32_t>(next(static_cast<uint32_t>(count)));
      const int32_t to = static_cast<int32_t>(next(static_cast<uint32_t>(count)));
      list.Move(from, to);
      const std::string moved = mirror[static_cast<size_t>(from)];
      mirror.erase(mirror.begin() + from);
      mirror.insert(mirror.begin() + to, moved);
    }
    ASSERT_EQ(list.GetCount(), static_cast<int32_t>(mirror.size()));
    if (!mirror.empty()) {
      const int32_t probe = static_cast<int32_t>(next(static_cast<uint32_t>(mirror.size())));
      ASSERT_EQ(std::string(list.TextAt(probe)), mirror[static_cast<size_t>(probe)]) << step;
      ASSERT_EQ(list.LengthAt(probe), static_cast<int32_t>(mirror[static_cast<size_t>(probe)].size()));
    }
  }
  for (size_t k = 0; k < mirror.size(); ++k)
    ASSERT_EQ(list.Find(static_cast<int32_t>(mirror[k].size()), mirror[k].data()),
              static_cast<int32_t>(k));
  list.KeepEditGap(false);
  for (size_t k = 0; k < mirror.size(); ++k)
    ASSERT_EQ(std::string(list.m_pItems[k] + list.m_nHeaderSize), mirror[k]);
}
}  // namespace

TEST(TextListEditGap, RandomEditsMatchAPlainList) {
  const struct {
    bool gap, pool;
    int64_t keep;
    int32_t granule;
  } kCases[] = {{true, false, 0, 8},      {false, true, 0, 8},       {true, true, 0, 8},
                {true, true, 1 << 20, 8}, {false, false, 1 << 20, 8}, {true, true, 100000, 8},
                {false, true, 0, 4},      {true, true, 1 << 20, 4},   {true, true, 100000, 4}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "gap " << c.gap << " pool " << c.pool << " keep " << c.keep
                                    << " granule " << c.granule);
    RunRandomEdits(c.gap, c.pool, c.keep, c.granule);
  }
}

// A list that keeps its memory writes the next items into the blocks and the array the emptied
// ones had, in the same order; items that left it live on; a list that stops keeping, or is
// gone, gives everything back (the sanitizer build reports what would leak).
TEST(TextListPool, KeptMemoryServesTheNextItems) {
  CTextList plain(16);
  {
    CTextList list(16);
    list.KeepEditGap(true);
    list.PoolItems(true);
    list.KeepMemory(64 << 20);
    std::vector<const char*> first;
    const auto fill = [&list] {
      for (int i = 0; i < 30000; ++i) {
        const std::string text = "line " + std::to_string(i);
        list.Insert(text.c_str());
      }
    };
    fill();
    for (int i = 0; i < list.GetCount(); ++i) first.push_back(list.ItemAt(i));
    char** const array = list.m_pItems;
    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.m_pItems, array);
    fill();
    int same = 0;
    for (int i = 0; i < list.GetCount(); ++i) same += list.ItemAt(i) == first[static_cast<size_t>(i)];
    EXPECT_GT(same, 29000);
    EXPECT_STREQ(list.TextAt(29999), "line 29999");
    // A block that lives on elsewhere keeps its chunk from starting over.
    plain.AttachItem(list.DetachItem(5), -1);
    list.RemoveAll();
    fill();
    EXPECT_STREQ(list.TextAt(5), "line 5");
    list.KeepMemory(0);
    list.RemoveAll();
    EXPECT_EQ(list.m_pItems, nullptr);
    fill();
  }
  ASSERT_EQ(plain.GetCount(), 1);
  EXPECT_STREQ(plain.TextAt(0), "line 5");
}

// A pool cuts its blocks in steps of its granule: items inserted one after another follow each
// other at the distance of lead, header, text and zero rounded up to it, and a list given another
// granule while it holds items keeps them and cuts the next ones from a new pool of that kind.
TEST(TextListPool, BlocksAreCutInStepsOfTheGranule) {
  const struct {
    int32_t granule;
    int32_t header;
    int32_t length;
    ptrdiff_t step;  // lead 8, header, text, zero: rounded up to the granule
  } kCases[] = {
      {8, 16, 3, 32}, {4, 16, 3, 28}, {8, 16, 7, 32}, {4, 16, 7, 32},
      {8, 8, 0, 24},  {4, 8, 0, 20},  {8, 4, 12, 32}, {4, 4, 12, 28},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "granule " << c.granule << " header " << c.header
                                    << " length " << c.length);
    CTextList list(c.header);
    list.PoolItems(true, c.granule);
    const std::string text(static_cast<size_t>(c.length), 'x');
    for (int i = 0; i < 3; ++i) list.InsertData(c.length, text.data(), -1, nullptr);
    EXPECT_EQ(list.ItemAt(1) - list.ItemAt(0), c.step);
    EXPECT_EQ(list.ItemAt(2) - list.ItemAt(1), c.step);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(list.ItemAt(2)) % static_cast<uintptr_t>(c.granule), 0u);
    list.PoolItems(true, c.granule == 4 ? 8 : 4);
    list.InsertData(c.length, text.data(), -1, nullptr);
    list.SetText("again", 0);
    EXPECT_EQ(list.GetCount(), 4);
    EXPECT_STREQ(list.TextAt(0), "again");
    EXPECT_EQ(list.TextAt(1), text);
    EXPECT_EQ(list.TextAt(3), text);
  }
}

// Items of a pooled list may leave it: detached ones attached to a plain list, or kept, outlive
// the list and are freed by their new owner or FreeItem; headers are 8-byte aligned as in a
// plain list. (The sanitizer build reports any block freed twice or read after its pool went.)
TEST(TextListPool, ItemsOutliveTheirList) {
  CTextList plain(8);
  char* kept = nullptr;
  {
    CTextList pooled(8);
    pooled.PoolItems(true);
    for (int i = 0; i < 100; ++i) {
      const std::string text = "item" + std::to_string(i);
      pooled.Insert(text.c_str());
      ASSERT_EQ(reinterpret_cast<uintptr_t>(pooled.ItemAt(i)) % 8, 0u);
    }
    plain.AttachItem(pooled.DetachItem(10), -1);
    plain.AttachItem(pooled.DetachItem(20), -1);
    kept = pooled.DetachItem(30);
    pooled.RemoveAll();  // the pool cannot start over: three of its blocks live on
    pooled.Insert("again");
    EXPECT_STREQ(pooled.TextAt(0), "again");
  }
  ASSERT_EQ(plain.GetCount(), 2);
  EXPECT_STREQ(plain.TextAt(0), "item10");
  EXPECT_STREQ(plain.TextAt(1), "item21");
  EXPECT_STREQ(kept + 8, "item32");
  plain.Remove(0);
  EXPECT_EQ(CTextList::FreeItem(kept), nullptr);
  plain.SetText("replaced", 0);  // the last pooled block goes, and its pool with it
  EXPECT_STREQ(plain.TextAt(0), "replaced");
}
