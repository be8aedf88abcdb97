// Tests of the memory fills, the 16-bit unit compares and the byte buffer editing functions.
#include "textlib/membuf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Checks memory fills, 16-bit compares and in-place byte buffer edits by comparing whole results
// with hand-written ones. Bytes or elements behind the written area hold a known filler, so a
// write that runs too far shows up as a mismatch. The edit tests are table driven: each EditCase
// row goes through ApplyEdit, which prepares a buffer, makes one call and hands back both the
// call's result and the buffer's leading bytes. Large block moves are checked separately against
// std::rotate.
TEST(MemFill, WritesExactlyCountElements) {
  // Offsets 0 and 1 start the fill on a 4-byte boundary and halfway between two, so both odd and
  // even counts meet both alignments.
  for (int offset = 0; offset < 2; ++offset) {
    for (int count = 0; count < 6; ++count) {
      std::vector<WORD> buf(10, 0xEEEE);
      // The returned value is the element doubled into 32 bits, 0x1234 giving 0x12341234, and it
      // is the same for a count of 0.
      const DWORD pair = MemFill16(buf.data() + offset, 0x1234, count);
      EXPECT_EQ(pair, 0x12341234u);
      for (int i = 0; i < 10; ++i) {
        const bool inside = i >= offset && i < offset + count;
        EXPECT_EQ(buf[i], inside ? 0x1234 : 0xEEEE) << "offset " << offset << " count " << count;
      }
    }
  }
  DWORD words[4] = {7, 7, 7, 7};
  MemFill32(words, 0xCAFEBABE, 3);
  EXPECT_EQ(words[2], 0xCAFEBABEu);
  EXPECT_EQ(words[3], 7u);
  // A negative count writes nothing: words[0] must keep the value from the fill before, not become
  // 1.
  MemFill32(words, 1, -1);
  EXPECT_EQ(words[0], 0xCAFEBABEu);

  DWORD records[6] = {9, 9, 9, 9, 9, 9};
  // The count is in records of two DWORDs, so 2 fills records[0] to records[3] and records[4] is
  // the guard. The first of the two values is returned.
  EXPECT_EQ(MemFill64(records, 0x11111111, 0x22222222, 2), 0x11111111u);
  EXPECT_EQ(records[0], 0x11111111u);
  EXPECT_EQ(records[1], 0x22222222u);
  EXPECT_EQ(records[3], 0x22222222u);
  EXPECT_EQ(records[4], 9u);
}

TEST(MemCompare16, ExactAndFoldedCompares) {
  // The result is the difference of the first unequal units, a minus b, and not just its sign.
  // Both compares run on each row; a count of zero or below gives 0 whatever the texts hold.
  struct Case {
    std::u16string a, b;
    int count;
    int exact, folded;
  };
  // Wrapping example: 0x0001 - 0xFFFF is -65534, which is 2 modulo 0x10000, so the smaller unit
  // yields a positive result. Folding goes to upper case: '_' (0x5F) against 'a' gives -2 exactly,
  // but 0x5F - 0x41 = 30 when folded.
  const Case cases[] = {
      {u"abc", u"abc", 3, 0, 0},
      {u"abc", u"ABC", 3, 0x20, 0},
      {u"abc", u"abd", 3, -1, -1},
      {u"abc", u"abd", 2, 0, 0},
      {u"abc", u"xyz", 0, 0, 0},
      {u"abc", u"xyz", -4, 0, 0},
      {u"\x0001", u"\xFFFF", 1, 2, 2},  // modulo 0x10000 as a signed 16-bit number
      {u"\xFFFF", u"\x0001", 1, -2, -2},
      {u"\x8000", u"\x0000", 1, -32768, -32768},
      {u"_", u"a", 1, '_' - 'a', '_' - 'A'},  // '_' lies between the two cases
      {u"\x00E4", u"\x00C4", 1, 0x20, 0x20},  // only 'a'-'z' are folded
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MemCompare16(c.a.data(), c.b.data(), c.count), c.exact);
    EXPECT_EQ(MemICompare16(c.a.data(), c.b.data(), c.count), c.folded);
  }
}

// The forms ending in N take the buffer's size as an extra last argument and stay within it; the
// plain forms are given no bound.
enum class Op { Insert, InsertN, Replace, ReplaceN, Remove, Move, MoveN };

// One table row. The integer fields are shared by all operations and those an operation does not
// use are 0 in its rows. The length passed to the call may differ from the size of start, which is
// how negative lengths are tried on a buffer that still holds text.
struct EditCase {
  const char* name;
  Op op;
  std::string start;  // the first bytes of a buffer of 64 filled with '#'
  const char* bytes;
  int length, count, remove, pos, size;  // for moves: pos is from, remove is to
  // Compared over its own size, so a row must spell out stale bytes and at least one '#' to check
  // what lies behind the edit.
  std::string expect;
  int result;
};

// Builds the buffer, runs the one operation the row names and stores its return value in *result.
// The returned string is cut to the size of c.expect, not to the result, so that bytes behind the
// edited text are compared too.
std::string ApplyEdit(const EditCase& c, int* result) {
  char buf[64];
  std::memset(buf, '#', sizeof buf);
  // Copied without a terminator: the functions work on lengths, and the '#' filler follows the
  // text directly.
  std::memcpy(buf, c.start.data(), c.start.size());
  switch (c.op) {
    case Op::Insert:
      *result = BufInsert(buf, c.bytes, c.length, c.count, c.pos);
      break;
    case Op::InsertN:
      *result = BufInsertN(buf, c.bytes, c.length, c.count, c.pos, c.size);
      break;
    case Op::Replace:
      *result = BufReplace(buf, c.bytes, c.length, c.count, c.remove, c.pos);
      break;
    case Op::ReplaceN:
      *result = BufReplaceN(buf, c.bytes, c.length, c.count, c.remove, c.pos, c.size);
      break;
    case Op::Remove:
      *result = BufRemove(buf, c.length, c.count, c.pos);
      break;
    // For moves the target is the block's start after the move: in "abcdef", two bytes from 0 to 3
    // give "cdeabf", with "cde" sliding down to make room.
    case Op::Move:
      *result = BufMoveBlock(buf, c.pos, c.count, c.remove);
      break;
    case Op::MoveN:
      *result = BufMoveBlockN(buf, c.pos, c.count, c.remove, c.size);
      break;
  }
  // The expected text ends in guard bytes that the call must not have touched.
  return std::string(buf, c.expect.size());
}

TEST(BufEdit, EditsTheHeldBytesOnly) {
  // Lengths and positions out of range are mostly clamped: a negative one counts as 0, and a
  // position beyond the end appends. Removing leaves the old tail in place: taking 2 bytes at 1
  // from "abcdef" moves "def" down to 1, giving "adefef" with a new length of 4. Bounded moves
  // refuse instead, with -1 and an unchanged buffer, when either range passes the size: to 5 plus
  // 2 bytes is 7, above 6.
  const EditCase cases[] = {
      {"insert in the middle", Op::Insert, "abc", "XY", 3, 2, 0, 1, 0, "aXYbc#", 5},
      {"insert beyond the end appends", Op::Insert, "abc", "XY", 3, 2, 0, 9, 0, "abcXY#", 5},
      {"insert at a negative position", Op::Insert, "abc", "XY", 3, 2, 0, -3, 0, "XYabc#", 5},
      {"insert of nothing", Op::Insert, "abc", "XY", 3, 0, 0, 1, 0, "abc#", 3},
      {"insert with a negative length", Op::Insert, "abc", "XY", -2, 2, 0, 1, 0, "XYc#", 2},
      {"insert of nothing, negative length", Op::Insert, "abc", "XY", -2, 0, 0, 1, 0, "abc#", 0},
      {"bounded insert that fits", Op::InsertN, "abc", "XY", 3, 2, 0, 1, 5, "aXYbc#", 5},
      {"bounded insert cuts the tail", Op::InsertN, "abc", "XY", 3, 2, 0, 1, 4, "aXYb#", 4},
      {"bounded insert cuts the insert", Op::InsertN, "abc", "XYZW", 3, 4, 0, 1, 3, "aXY#", 3},
      {"bounded insert at the size", Op::InsertN, "abc", "XY", 3, 2, 0, 3, 3, "abc#", 3},
      {"bounded insert beyond the size", Op::InsertN, "abcdef", "XY", 6, 2, 0, 5, 4, "abcdef###",
       0},
      {"bounded insert into no room", Op::InsertN, "", "XY", 0, 2, 0, 0, -1, "###", 0},
      {"replace", Op::Replace, "abcdef", "XYZ", 6, 3, 2, 1, 0, "aXYZdef#", 7},
      {"replace with nothing keeps all", Op::Replace, "abcdef", "XYZ", 6, 0, 2, 1, 0, "abcdef#", 6},
      {"replace more than is held", Op::Replace, "abcdef", "XY", 6, 2, 99, 4, 0, "abcdXY#", 6},
      {"replace with a negative remove", Op::Replace, "abc", "XY", 3, 2, -5, 1, 0, "aXYbc#", 5},
      {"replace beyond the end appends", Op::Replace, "abc", "XY", 3, 2, 2, 7, 0, "abcXY#", 5},
      {"replace at a negative position", Op::Replace, "abc", "XY", 3, 2, 1, -1, 0, "XYbc#", 4},
      {"bounded replace cuts the tail", Op::ReplaceN, "abcdef", "XYZ", 6, 3, 2, 1, 6, "aXYZde#", 6},
      {"bounded replace cuts the insert", Op::ReplaceN, "abcdef", "XYZ", 6, 3, 0, 4, 5, "abcdXf#",
       5},
      {"bounded replace beyond the size", Op::ReplaceN, "abcdef", "XYZ", 6, 3, 0, 5, 4, "abcdef###",
       0},
      {"remove", Op::Remove, "abcdef", nullptr, 6, 2, 0, 1, 0, "adefef#", 4},
      {"remove at a negative position", Op::Remove, "abcdef", nullptr, 6, 3, 0, -1, 0, "cdefef#",
       4},
      {"remove past the end is cut", Op::Remove, "abcdef", nullptr, 6, 9, 0, 4, 0, "abcdef#", 4},
      {"remove at the end", Op::Remove, "abcdef", nullptr, 6, 2, 0, 6, 0, "abcdef#", 6},
      {"remove of nothing", Op::Remove, "abcdef", nullptr, 6, 0, 0, 2, 0, "abcdef#", 6},
      {"remove from an empty buffer", Op::Remove, "abc", nullptr, -1, 2, 0, 0, 0, "abc#", 0},
      {"move a block down", Op::Move, "abcdef", nullptr, 0, 2, 1, 4, 0, "aefbcd#", 1},
      {"move a block up", Op::Move, "abcdef", nullptr, 0, 2, 3, 0, 0, "cdeabf#", 3},
      {"move onto itself", Op::Move, "abcdef", nullptr, 0, 2, 3, 3, 0, "abcdef#", 3},
      {"move of nothing", Op::Move, "abcdef", nullptr, 0, 0, 1, 3, 0, "abcdef#", 1},
      {"move with a negative argument", Op::Move, "abcdef", nullptr, 0, 2, -1, 3, 0, "abcdef#", -1},
      {"bounded move within the size", Op::MoveN, "abcdef", nullptr, 0, 2, 1, 4, 6, "aefbcd#", 1},
      {"bounded move beyond the size", Op::MoveN, "abcdef", nullptr, 0, 2, 5, 4, 6, "abcdef#", -1},
      {"bounded move from beyond the size", Op::MoveN, "abcdef", nullptr, 0, 3, 1, 4, 6, "abcdef#",
       -1},
      {"bounded move, no size, no count", Op::MoveN, "abcdef", nullptr, 0, 0, 0, 2, 0, "abcdef#",
       0},
      {"bounded move, no size", Op::MoveN, "abcdef", nullptr, 0, 1, 0, 2, 0, "abcdef#", -1},
  };
  for (const EditCase& c : cases) {
    int result = 12345;
    // This line must come first, as ApplyEdit fills in the result that the next line checks.
    EXPECT_EQ(ApplyEdit(c, &result), c.expect) << c.name;
    EXPECT_EQ(result, c.result) << c.name;
  }
}

TEST(BufEdit, MovesLargeBlocksBothWays) {
  // Pieces above the move's small temporary area take the in-place road; both must agree.
  for (int block : {3, 1500}) {
    // The four combinations make both pieces small, only one of them large, or both large.
    for (int stretch : {5, 2000}) {
      std::vector<BYTE> buf(block + stretch);
      // The term i / 251 breaks the period of 256 that i * 7 alone would have as a byte: index 0
      // gives 0 and index 256 gives 1. Without it, data displaced by 256 bytes could pass as
      // correct.
      for (size_t i = 0; i < buf.size(); ++i) buf[i] = static_cast<BYTE>(i * 7 + i / 251);
      std::vector<BYTE> expect(buf);
      // Down: the block at the end moves to the front.
      std::vector<BYTE> down(buf);
      ASSERT_EQ(BufMoveBlock(down.data(), stretch, block, 0), 0);
      // Moving the last block bytes to the front equals a left rotation by stretch, since the byte
      // at index stretch becomes the first.
      std::rotate(expect.begin(), expect.begin() + stretch, expect.end());
      EXPECT_EQ(down, expect) << block << " " << stretch;
      // Up: the block at the front moves behind the stretch.
      std::vector<BYTE> up(buf);
      ASSERT_EQ(BufMoveBlock(up.data(), 0, block, stretch), stretch);
      // The rotation for the downward move changed expect, so it has to start again from the
      // original bytes.
      expect = buf;
      std::rotate(expect.begin(), expect.begin() + block, expect.end());
      EXPECT_EQ(up, expect) << block << " " << stretch;
    }
  }
}

}  // namespace
