// Tests of the formatted CTextList items and of the FormatBuffer behind them.
#include <gtest/gtest.h>

#include <string>

#include "textlib/format_buffer.h"
#include "textlib/format_engine.h"
#include "textlib/textlist.h"

namespace {

std::string Text(const CTextList& list, int32_t i) {
  return std::string(list.TextAt(i), list.LengthAt(i));
}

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
  EXPECT_EQ(b.capacity, 1024 + 2 + 512 + 256);
  EXPECT_EQ(std::string(b.data, b.length), kilo + "ab");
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
  EXPECT_EQ(list.InsertFormatHdr(&header, 0, "%d-%s", 5, "x"), 0);
  EXPECT_EQ(list.InsertFormat(-1, "%s", ""), 3);
  ASSERT_EQ(list.GetCount(), 4);
  EXPECT_EQ(Text(list, 0), "5-x");
  EXPECT_EQ(list.GetHeaderInt(0), 77);
  EXPECT_EQ(Text(list, 1),
            "\xB0"
            "00003\xB0");
  EXPECT_EQ(list.GetHeaderInt(1), 0);
  EXPECT_EQ(Text(list, 2), "//*\t\tKommentar");
  EXPECT_EQ(list.LengthAt(3), 0);

  const std::string big(3000, 'b');
  EXPECT_EQ(list.AddFormat("%s", big.c_str()), 4);
  EXPECT_EQ(Text(list, 4), big);
}

TEST(TextListFormat, SetsAndAppendsOnlyInRange) {
  CTextList list(4);
  list.Insert("abc");
  const int32_t header = 9;
  list.SetHeaderInt(0, 5);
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
  EXPECT_EQ(list.AppendFormat(0, "%s", ""), 6);  // nothing to append: the item's length
  EXPECT_EQ(list.AppendFormatHdr(&header, 0, "%c", '!'), 0);
  EXPECT_EQ(Text(list, 0), "neu+ff!");
  EXPECT_EQ(list.GetHeaderInt(0), 9);
  EXPECT_EQ(list.GetCount(), 1);
}

}  // namespace
