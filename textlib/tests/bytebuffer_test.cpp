// Tests of CByteBuffer: growth to 1.5 times the need, reading back, and the range edits
// (insert, replace, delete, move) with their out-of-range arguments.
#include "textlib/bytebuffer.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// Takes the length from GetSize, so zero bytes in the buffer would show up in a comparison instead
// of ending the text.
std::string Contents(const CByteBuffer& b) {
  return std::string(reinterpret_cast<const char*>(b.GetData()), static_cast<size_t>(b.GetSize()));
}

// The terminator is not appended: "abcdef" gives a size of 6.
void Fill(CByteBuffer& b, const char* text) {
  b.Append(text, static_cast<int32_t>(std::char_traits<char>::length(text)));
}
}  // namespace

// A need of 10 gives 1536 and not 15, so small needs share a floor, while a need of 2000 gives
// 2000 + 1000 = 3000.
TEST(ByteBuffer, GrowsToHalfAgainTheNeededSize) {
  CByteBuffer b;
  EXPECT_EQ(b.GetCapacity(), 0);
  EXPECT_EQ(b.Append("0123456789", 10), 10);
  EXPECT_EQ(b.GetCapacity(), 1536);
  std::string more(1990, 'x');
  EXPECT_EQ(b.Append(more.data(), 1990), 2000);
  EXPECT_EQ(b.GetCapacity(), 3000);
  EXPECT_EQ(Contents(b).substr(0, 10), "0123456789");

  CByteBuffer e;
  e.Append("0123456789", 10);
  // Extend adds to the size: 10 + 1520 = 1530 still fits into 1536, so the capacity stays. The
  // next 100 bytes pass it and make the block grow.
  EXPECT_EQ(e.Extend(1520), 1530);
  EXPECT_EQ(e.GetCapacity(), 1536);
  EXPECT_EQ(e.Extend(100), 1630);
  EXPECT_EQ(e.GetCapacity(), 1630 + 815);
  // With nothing to add, Extend and Append return 0, not the current size.
  EXPECT_EQ(e.Extend(0), 0);
  EXPECT_EQ(e.Append("x", 0), 0);
  EXPECT_EQ(e.Append("x", -3), 0);

  CByteBuffer sized(64);
  EXPECT_EQ(sized.GetCapacity(), 64);
  EXPECT_EQ(sized.GetSize(), 0);
  EXPECT_EQ(sized.Grow(10), 1536);
  EXPECT_EQ(sized.Grow(INT32_MAX), 0);  // more than an int32 capacity can hold
  // A refused growth leaves the old capacity in place.
  EXPECT_EQ(sized.GetCapacity(), 1536);
  sized.Free();
  EXPECT_EQ(sized.GetData(), nullptr);
  EXPECT_EQ(sized.GetCapacity(), 0);
}

TEST(ByteBuffer, ReadsFromAnOffset) {
  CByteBuffer b;
  Fill(b, "abcdef");
  char out[8] = {};
  struct Case {
    int32_t n, offset, expect;
    const char* text;
  };
  // The count is cut to what lies behind the offset: 10 bytes from offset 4 of 6 give 2. An offset
  // equal to the size, or a negative argument, reads nothing.
  const Case cases[] = {{3, 1, 3, "bcd"}, {10, 4, 2, "ef"}, {2, 6, 0, ""},
                        {0, 0, 0, ""},    {2, -1, 0, ""},   {-1, 0, 0, ""}};
  for (const Case& c : cases) {
    // Clearing the buffer for every case ends the bytes read with a zero and keeps the text of the
    // case before out of the comparison.
    std::fill(std::begin(out), std::end(out), 0);
    EXPECT_EQ(b.Read(out, c.n, c.offset), c.expect) << c.n << " " << c.offset;
    EXPECT_STREQ(out, c.text);
  }
}

TEST(ByteBuffer, EditsRanges) {
  struct Case {
    const char* name;
    int op;  // 0 insert, 1 replace, 2 delete
    const char* bytes;
    // n is the number of bytes given, or for a delete the number removed; count is how many bytes
    // a replace takes out.
    int32_t n, count, position;
    int32_t expectSize;
    const char* expect;
  };
  const Case cases[] = {
      {"insert inside", 0, "XY", 2, 0, 3, 12, "012XY3456789"},
      {"insert beyond the end appends", 0, "XY", 2, 0, 99, 12, "0123456789XY"},
      {"insert at a negative position goes to 0", 0, "XY", 2, 0, -5, 12, "XY0123456789"},
      {"insert of nothing", 0, "XY", 0, 0, 3, 10, "0123456789"},
      {"replace 2 by 5", 1, "ABCDE", 5, 2, 3, 13, "012ABCDE56789"},
      {"replace past the end", 1, "AB", 2, 50, 8, 10, "01234567AB"},
      {"replace beyond the size appends", 1, "AB", 2, 3, 40, 12, "0123456789AB"},
      {"replace with a negative count inserts", 1, "AB", 2, -4, 1, 12, "0AB123456789"},
      {"replace with no bytes", 1, "AB", 0, 2, 1, 10, "0123456789"},
      {"replace at a negative position", 1, "AB", 2, 2, -1, 10, "0123456789"},
      {"delete inside", 2, nullptr, 3, 0, 2, 7, "0156789"},
      {"delete more than remains truncates", 2, nullptr, 50, 0, 6, 6, "012345"},
      {"delete at the size", 2, nullptr, 2, 0, 10, 10, "0123456789"},
      {"delete at a negative position", 2, nullptr, 2, 0, -2, 10, "0123456789"},
      {"delete nothing", 2, nullptr, 0, 0, 2, 10, "0123456789"},
  };
  for (const Case& c : cases) {
    CByteBuffer b;
    Fill(b, "0123456789");
    int32_t size = 0;
    if (c.op == 0) size = b.Insert(c.bytes, c.n, c.position);
    if (c.op == 1) size = b.Replace(c.bytes, c.n, c.count, c.position);
    if (c.op == 2) size = b.Delete(c.n, c.position);
    // An edit that changes nothing still returns the size, here 10, unlike Append and Extend with
    // nothing to add.
    EXPECT_EQ(size, c.expectSize) << c.name;
    EXPECT_EQ(Contents(b), c.expect) << c.name;
  }
}

TEST(ByteBuffer, MovesRanges) {
  struct Case {
    const char* initial;
    // The target is the start of the range in the finished buffer: moving "ab" to 3 in "abcdef"
    // leaves "cdef" and puts "ab" behind "cde". The result is that place, or -1 with the buffer
    // unchanged.
    int32_t from, n, to, expect;
    const char* result;
  };
  const Case cases[] = {
      {"abcdef", 0, 2, 3, 3, "cdeabf"},
      {"abcdef", 4, 2, 1, 1, "aefbcd"},
      {"abcdef", 2, 0, 5, 5, "abcdef"},
      {"abcdef", 3, 2, 3, 3, "abcdef"},
      {"abcdef", 5, 2, 0, -1, "abcdef"},  // the range passes the size
      {"abcdef", 0, 2, 5, -1, "abcdef"},  // the new place passes the size
      {"abcdef", -1, 2, 0, -1, "abcdef"},
      {"abcdef", 0, -2, 0, -1, "abcdef"},
      {"", 0, 0, 0, 0, ""},
      {"", 0, 1, 0, -1, ""},
  };
  for (const Case& c : cases) {
    CByteBuffer b;
    Fill(b, c.initial);
    EXPECT_EQ(b.MoveRange(c.from, c.n, c.to), c.expect) << c.initial << c.from << c.to;
    EXPECT_EQ(Contents(b), c.result) << c.initial << c.from << c.to;
  }
  // A move longer than the stack area of the algorithm.
  CByteBuffer big;
  std::string text = std::string(3000, 'a') + std::string(2000, 'b');
  big.Append(text.data(), 5000);
  EXPECT_EQ(big.MoveRange(3000, 2000, 0), 0);
  EXPECT_EQ(Contents(big), std::string(2000, 'b') + std::string(3000, 'a'));
}

TEST(ByteBuffer, TakesBytesFromItsOwnBlock) {
  // The source lies in the block that the growth replaces.
  CByteBuffer b;
  // By the growth rule this append leaves a capacity of 1536 + 768 = 2304, so doubling the size to
  // 3072 has to replace the block while the source still points into it.
  std::string text(1536, 'q');
  // The only 'A' marks the start of the source, so finding it at index 1536 shows that the copy
  // began at the right byte.
  text[0] = 'A';
  b.Append(text.data(), 1536);
  EXPECT_EQ(b.Append(b.GetData(), 1536), 3072);
  EXPECT_EQ(b.GetData()[1536], 'A');
  // The source "Aqqq" spans the insert position: its first byte stays and the other three are
  // shifted by 4. The bytes must arrive as they were before the shift.
  EXPECT_EQ(b.Insert(b.GetData(), 4, 1), 3076);
  EXPECT_EQ(Contents(b).substr(0, 6), "AAqqqq");
  // "Aqq" from index 1 replaces the one byte at 0, so the source itself moves back by 2 during the
  // edit; the size is 3076 - 1 + 3.
  EXPECT_EQ(b.Replace(b.GetData() + 1, 3, 1, 0), 3078);
  EXPECT_EQ(Contents(b).substr(0, 5), "AqqAq");
}
