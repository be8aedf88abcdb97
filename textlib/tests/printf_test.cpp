// Tests of the printf front-ends: bounded and unbounded buffers, the growing heap buffer and
// the file sinks in their three encodings.
#include "textlib/printf.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(StrPrintf, TerminatesAndReturnsTheLength) {
  char buffer[32];
  // The return value counts characters without the terminator: one degree sign, five digits and
  // another degree sign make 7.
  EXPECT_EQ(StrPrintf(buffer, "\xB0%05i\xB0", 42), 7);
  EXPECT_STREQ(buffer,
               "\xB0"
               "00042\xB0");
  EXPECT_EQ(StrPrintf(buffer, ""), 0);
  EXPECT_STREQ(buffer, "");
  WCHAR wide[16];
  EXPECT_EQ(StrPrintfW(wide, u"@%05i", 7), 6);
  EXPECT_EQ(std::u16string(wide), u"@00007");
}

TEST(StrPrintfN, CutsAtTheSize) {
  struct SizeCase {
    int32_t size;
    int32_t result;
    const char* text;
  };
  const SizeCase cases[] = {
      {4, 3, "012"},           {1, 0, ""}, {10, 9, "012345678"}, {11, 10, "0123456789"},
      {100, 10, "0123456789"},
  };
  for (const SizeCase& c : cases) {
    char buffer[128];
    // The fill makes every byte the call leaves alone recognisable, so the check of buffer[c.size]
    // below can detect a write just past the given size.
    std::memset(buffer, 'x', sizeof buffer);
    // The full output is "0123456789", ten characters, so it needs size 11. Size 10 loses the last
    // digit to the terminator, and size 1 has room for the terminator alone. The result is the
    // length kept, not the length wanted.
    EXPECT_EQ(StrPrintfN(buffer, c.size, "%s%d", "01234", 56789), c.result) << c.size;
    EXPECT_STREQ(buffer, c.text);
    EXPECT_EQ(buffer[c.size], 'x') << "wrote past the size " << c.size;
  }
  char untouched[4] = "abc";
  // With a size of zero or less not even a terminator is written, so the old text has to survive.
  EXPECT_EQ(StrPrintfN(untouched, 0, "%d", 5), 0);
  EXPECT_EQ(StrPrintfN(untouched, -3, "%d", 5), 0);
  EXPECT_STREQ(untouched, "abc");
  WCHAR wide[4];
  // The size counts 16-bit units, not bytes: 4 units hold three characters and the terminator.
  EXPECT_EQ(StrPrintfNW(wide, 4, u"%s", u"abcdef"), 3);
  EXPECT_EQ(std::u16string(wide), u"abc");
}

// A field far wider than the buffer fills it and stops there: the padding of a left-aligned
// field after its text, and of a right-aligned one before it, is never written past the size.
TEST(StrPrintfN, HugeFieldWidthsFillTheBuffer) {
  char buffer[16];
  std::memset(buffer, 'x', sizeof buffer);
  // The star takes the width from the arguments. "42" and five blanks use the 7 usable places, so
  // the '|' after the field never arrives.
  EXPECT_EQ(StrPrintfN(buffer, 8, "%-*d|", 2000000000, 42), 7);
  EXPECT_STREQ(buffer, "42     ");
  EXPECT_EQ(buffer[8], 'x');
  // Right-aligned padding comes first and uses up all 7 places, so nothing of "end" is seen.
  EXPECT_EQ(StrPrintfN(buffer, 8, "%*s", 2000000000, "end"), 7);
  EXPECT_STREQ(buffer, "       ");
}

TEST(StrPrintfAlloc, AppendsAndGrows) {
  // A zeroed buffer is the valid empty start. The first call allocates, and later calls append at
  // length.
  GrowBuffer g{};
  EXPECT_EQ(StrPrintfAlloc(&g, "%s", "abc"), 3);
  EXPECT_EQ(StrPrintfAlloc(&g, "%s", "de"), 2);
  EXPECT_STREQ(g.data, "abcde");
  EXPECT_EQ(g.length, 5);
  // By the growth rule below, starting from capacity 0: 0 + 0 + 3 + 128 = 131, rounded down to
  // 128. The second call fits and leaves it alone.
  EXPECT_EQ(g.capacity, 128);
  // Growth: capacity + capacity / 2 + count + 128, rounded down to 16.
  std::string big(200, 'z');
  EXPECT_EQ(StrPrintfAlloc(&g, "%s", big.c_str()), 200);
  // The sum is 520, which rounds down to 512.
  EXPECT_EQ(g.capacity, (128 + 64 + 200 + 128) & ~15);
  EXPECT_EQ(g.length, 205);
  EXPECT_EQ(std::string(g.data), "abcde" + big);
  std::string expected(g.data);
  // Appends 8890 more characters in small pieces, so the buffer has to grow repeatedly and keep
  // its earlier text each time.
  for (int i = 0; i < 2000; ++i) {
    StrPrintfAlloc(&g, "%d,", i);
    expected += std::to_string(i) + ",";
  }
  EXPECT_EQ(std::string(g.data), expected);
  EXPECT_EQ(g.length, static_cast<int32_t>(expected.size()));
  EXPECT_LE(g.length, g.capacity);
  // The caller owns the memory and frees it with delete[].
  delete[] g.data;

  GrowBufferW w{};
  EXPECT_EQ(StrPrintfAllocW(&w, u"%d", 12), 2);
  // Empty output counts 0 and must leave the text already in the buffer intact.
  EXPECT_EQ(StrPrintfAllocW(&w, u""), 0);
  EXPECT_EQ(std::u16string(w.data), u"12");
  EXPECT_EQ(w.capacity, 128);
  delete[] w.data;
}

// Flushes pending output and then reads from the start. The bytes are kept unsigned so that 0xE9
// compares equal to the expected value where char is signed.
std::vector<unsigned char> ReadAll(FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::vector<unsigned char> bytes;
  int c;
  while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<unsigned char>(c));
  return bytes;
}

using Bytes = std::vector<unsigned char>;

TEST(FilePrintf, EncodesBytesAndUnits) {
  FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(FilePrintf(f, "a%c", 0xE9), 2);
  EXPECT_EQ(ReadAll(f), (Bytes{'a', 0xE9}));
  std::fclose(f);

  f = std::tmpfile();
  // The result counts bytes written, not characters: 0xE9 becomes two bytes and 'x' one.
  EXPECT_EQ(FilePrintfUtf8(f, "%c%s", 0xE9, "x"), 3);
  EXPECT_EQ(ReadAll(f), (Bytes{0xC3, 0xA9, 'x'}));
  std::fclose(f);

  f = std::tmpfile();
  // Here the result counts 16-bit units, so 2 stands for four bytes, each unit with its low byte
  // first.
  EXPECT_EQ(FilePrintfUtf16(f, "a%c", 0xE9), 2);
  EXPECT_EQ(ReadAll(f), (Bytes{'a', 0, 0xE9, 0}));
  std::fclose(f);

  f = std::tmpfile();
  const WCHAR text[] = {'a', 0x263A, 0xE9, 0};
  EXPECT_EQ(FilePrintfW(f, u"%s", text), 2);  // the unit above 0xFF is left out
  EXPECT_EQ(ReadAll(f), (Bytes{'a', 0xE9}));
  std::fclose(f);

  f = std::tmpfile();
  EXPECT_EQ(FilePrintfUtf16W(f, u"%s", text), 3);
  EXPECT_EQ(ReadAll(f), (Bytes{'a', 0, 0x3A, 0x26, 0xE9, 0}));
  std::fclose(f);

  f = std::tmpfile();
  // The three units take 1, 3 and 2 bytes.
  EXPECT_EQ(FilePrintfUtf8W(f, u"%s", text), 6);
  EXPECT_EQ(ReadAll(f), (Bytes{'a', 0xE2, 0x98, 0xBA, 0xC3, 0xA9}));
  std::fclose(f);
}

TEST(FilePrintf, LongOutputCrossesTheBlocks) {
  FILE* f = std::tmpfile();
  std::string text(1000, '\xE9');
  EXPECT_EQ(FilePrintfUtf8(f, "%s", text.c_str()), 2000);
  const Bytes bytes = ReadAll(f);
  ASSERT_EQ(bytes.size(), 2000u);
  // Checking pair by pair shows a sequence that was torn, lost or doubled where one block ends and
  // the next begins.
  for (size_t i = 0; i < bytes.size(); i += 2) {
    ASSERT_EQ(bytes[i], 0xC3);
    ASSERT_EQ(bytes[i + 1], 0xA9);
  }
  std::fclose(f);
  f = std::tmpfile();
  EXPECT_EQ(FilePrintfUtf16(f, "%s", text.c_str()), 1000);
  EXPECT_EQ(ReadAll(f).size(), 2000u);
  std::fclose(f);
}

TEST(FilePrintf, SurrogatePairsInUtf8) {
  const Bytes grin{0xF0, 0x9F, 0x98, 0x80};  // U+1F600
  FILE* f = std::tmpfile();
  // The pair decodes as 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
  const WCHAR pair[] = {0xD83D, 0xDE00, 0};
  EXPECT_EQ(FilePrintfUtf8W(f, u"%s", pair), 4);
  EXPECT_EQ(ReadAll(f), grin);
  std::fclose(f);

  // Split between two sink calls: the second call completes the four bytes in place.
  f = std::tmpfile();
  const WCHAR high[] = {0xD83D, 0};
  const WCHAR low[] = {0xDE00, 0};
  // The high half alone stands for U+1F400, F0 9F 90 80. The low half adds 0x200, which turns the
  // third byte into 0x98. The total stays 4, so the completed character is not counted twice.
  EXPECT_EQ(FilePrintfUtf8W(f, u"%s%s", high, low), 4);
  EXPECT_EQ(ReadAll(f), grin);
  std::fclose(f);

  // A low surrogate without its high one is left out.
  f = std::tmpfile();
  EXPECT_EQ(FilePrintfUtf8W(f, u"a%s", low), 1);
  EXPECT_EQ(ReadAll(f), (Bytes{'a'}));
  std::fclose(f);
  f = std::tmpfile();
  // The same rule inside a single string: the stray unit is dropped, and the characters on both
  // sides are kept and counted.
  const WCHAR lowInside[] = {'a', 0xDE00, 'b', 0};
  EXPECT_EQ(FilePrintfUtf8W(f, u"%s", lowInside), 2);
  EXPECT_EQ(ReadAll(f), (Bytes{'a', 'b'}));
  std::fclose(f);
  // An unpaired high surrogate writes its code point with the low 10 bits zero.
  f = std::tmpfile();
  EXPECT_EQ(FilePrintfUtf8W(f, u"%sx", high), 5);
  EXPECT_EQ(ReadAll(f), (Bytes{0xF0, 0x9F, 0x90, 0x80, 'x'}));  // U+1F400
  std::fclose(f);
}

TEST(FilePrintf, NullStreamWritesNothing) {
  EXPECT_EQ(FilePrintf(nullptr, "abc"), 0);
  EXPECT_EQ(FilePrintfUtf8W(nullptr, u"abc"), 0);
}

}  // namespace
