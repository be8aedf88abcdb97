// Tests of the formatted CTextList items and of the FormatBuffer behind them.
#include <gtest/gtest.h>

#include <string>

#include "textlib/format_buffer.h"
#include "textlib/format_engine.h"
#include "textlib/textlist.h"

namespace {

// The text is built from the stored length, not up to the first zero, so an item whose length is
// wrong fails the comparison even if its bytes look right.
std::string Text(const CTextList& list, int32_t i) {
  return std::string(list.TextAt(i), list.LengthAt(i));
}

// The 1024-byte text fills the caller's array exactly and stays there. The next two bytes no
// longer fit, so the data moves to a block that the buffer owns.
TEST(FormatBuffer, StaysOnTheStackUpTo1024Bytes) {
  char stack[FORMAT_BUFFER_STACK];
  FormatBuffer b;
  FormatBufferInit(&b, stack);
  const std::string kilo(1024, 'k');
  EXPECT_EQ(FormatToSink(&b, &FormatBufferSink, "%s", kilo.c_str()), 1024);
  EXPECT_EQ(b.owned, 0);
  EXPECT_EQ(b.data, stack);
  EXPECT_EQ(FormatToSink(&b, &FormatBufferSink, "ab"), 2);
  EXPECT_EQ(b.owned, 1);
  // This is 1794 in all: the 1026 bytes now needed and 768 spare.
  EXPECT_EQ(b.capacity, 1024 + 2 + 512 + 256);
  EXPECT_EQ(std::string(b.data, b.length), kilo + "ab");
  // A count of zero or less adds nothing and returns 0, so the length stays at 1026.
  EXPECT_EQ(FormatBufferSink(&b, "x", 0), 0);
  EXPECT_EQ(FormatBufferSink(&b, "x", -1), 0);
  EXPECT_EQ(b.length, 1026);
  FormatBufferFree(&b);
}

TEST(TextListFormat, InsertsAndAdds) {
  CTextList list(4);
  EXPECT_EQ(list.AddFormat("\xB0%05i\xB0", 3), 0);
  EXPECT_EQ(list.AddFormat("//*\t\t%s", "Kommentar"), 1);
  const int32_t header = 77;
  // Inserting at 0 moves the two earlier items to 1 and 2, and the index -1 below appends. An
  // empty result still makes an item, of length 0.
  EXPECT_EQ(list.InsertFormatHdr(&header, 0, "%d-%s", 5, "x"), 0);
  EXPECT_EQ(list.InsertFormat(-1, "%s", ""), 3);
  ASSERT_EQ(list.GetCount(), 4);
  EXPECT_EQ(Text(list, 0), "5-x");
  EXPECT_EQ(list.GetHeaderInt(0), 77);
  // The literal is split because a hex escape takes in every hex digit after it, so the five
  // digits would become part of \xB0.
  EXPECT_EQ(Text(list, 1),
            "\xB0"
            "00003\xB0");
  EXPECT_EQ(list.GetHeaderInt(1), 0);
  EXPECT_EQ(Text(list, 2), "//*\t\tKommentar");
  EXPECT_EQ(list.LengthAt(3), 0);

  // 3000 bytes are more than the stack part of a FormatBuffer holds.
  const std::string big(3000, 'b');
  EXPECT_EQ(list.AddFormat("%s", big.c_str()), 4);
  EXPECT_EQ(Text(list, 4), big);
}

TEST(TextListFormat, SetsAndAppendsOnlyInRange) {
  CTextList list(4);
  list.Insert("abc");
  const int32_t header = 9;
  list.SetHeaderInt(0, 5);
  // With one item only index 0 is valid. Here -1 is an error, whereas for InsertFormat it means
  // append.
  EXPECT_EQ(list.SetFormat(1, "%d", 1), -1);
  EXPECT_EQ(list.SetFormat(-1, "%d", 1), -1);
  EXPECT_EQ(list.AppendFormat(1, "%d", 1), -1);
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(Text(list, 0), "abc");

  EXPECT_EQ(list.SetFormat(0, "%03d", 7), 0);
  EXPECT_EQ(Text(list, 0), "007");
  EXPECT_EQ(list.GetHeaderInt(0), 5);  // a NULL header keeps the old one
  EXPECT_EQ(list.SetFormatHdr(&header, 0, "%s", "neu"), 0);
  EXPECT_EQ(list.GetHeaderInt(0), 9);
  EXPECT_EQ(list.AppendFormat(0, "+%x", 255), 0);
  EXPECT_EQ(Text(list, 0), "neu+ff");
  // The result has two meanings: the index (0) when text was appended, but the length of "neu+ff"
  // (6) when there was none.
  EXPECT_EQ(list.AppendFormat(0, "%s", ""), 6);  // nothing to append: the item's length
  EXPECT_EQ(list.AppendFormatHdr(&header, 0, "%c", '!'), 0);
  EXPECT_EQ(Text(list, 0), "neu+ff!");
  EXPECT_EQ(list.GetHeaderInt(0), 9);
  EXPECT_EQ(list.GetCount(), 1);
}

TEST(TextListFormat, SortedInserts) {
  CTextList list;
  for (const char* t : {"b", "d", "f"}) list.Insert(t);
  EXPECT_EQ(list.InsertSortedFormat(0, "%c", 'e'), 0);  // absent without flag 8: index 0
  // The 'e' in front of "b" breaks the order that the binary search relies on, so it must go
  // before the next sorted insert.
  list.Remove(0);
  EXPECT_EQ(list.InsertSortedFormat(8, "%c", 'e'), 2);
  EXPECT_EQ(list.InsertSortedFormat(nullptr, 8 | 4, "%s", "b"), 1);  // after the equal item
  EXPECT_EQ(list.InsertSortedFormat(8 | 1, "%s", "A"), 0);           // case-blind
  ASSERT_EQ(list.GetCount(), 6);
  const char* order[] = {"A", "b", "b", "d", "e", "f"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Text(list, i), order[i]) << i;

  CTextList keyed(8);
  // The first word is the low half of a 64-bit key, so {7, 1} is 2^32 + 7 and sorts after 9.
  const int32_t h5[2] = {5, 0}, h9[2] = {9, 0}, h7[2] = {7, 0}, h7b[2] = {7, 1};
  keyed.InsertSortedFormatInt(h5, 8, "five");
  keyed.InsertSortedFormatInt(h9, 8, "nine");
  EXPECT_EQ(keyed.InsertSortedFormatInt(h7, 8, "%s", "seven"), 1);
  EXPECT_EQ(keyed.GetHeaderInt(1), 7);
  EXPECT_EQ(keyed.InsertSortedFormatIntText(h7, 8, "%s", "aaa"), 1);  // key 7, then "aaa" first
  EXPECT_EQ(Text(keyed, 2), "seven");
  EXPECT_EQ(keyed.InsertSortedFormatInt64(h7b, 8, "%d", 71), 4);  // 1:7 after every 0:x
  EXPECT_EQ(Text(keyed, 4), "71");
  // A header too short for the key: the search fails and the item goes to index 0.
  CTextList bare;
  // With one item present, the result 0 shows that the new item went in front; appending would
  // give 1.
  bare.Insert("x");
  EXPECT_EQ(bare.InsertSortedFormatInt(h9, 8, "y"), 0);
}

}  // namespace
