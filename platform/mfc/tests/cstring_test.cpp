// Tests of CString: construction, copies, and the get-buffer/release-buffer road that the text
// library and the registry accessor use to fill strings.
#include "platform/mfc/cstring.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(CString, ConstructsFromTextAndCopiesIndependently) {
  CString empty;
  CString fromNull(static_cast<const char*>(nullptr));
  CString a("abc");
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_STREQ(static_cast<const char*>(empty), "");
  EXPECT_TRUE(fromNull.IsEmpty());
  EXPECT_EQ(a.GetLength(), 3);
  EXPECT_STREQ(a, "abc");

  CString b(a);
  b.GetBuffer(3)[0] = 'x';
  b.ReleaseBuffer();
  EXPECT_STREQ(a, "abc");
  EXPECT_STREQ(b, "xbc");

  CString c;
  c = a;
  c = c;  // self-assignment keeps the text
  EXPECT_STREQ(c, "abc");
  c = "longer text";
  EXPECT_EQ(c.GetLength(), 11);
  c = static_cast<const char*>(c) + 7;  // a text from inside the string itself
  EXPECT_STREQ(c, "text");
  c = static_cast<const char*>(nullptr);
  EXPECT_TRUE(c.IsEmpty());

  CString moved(static_cast<CString&&>(b));
  EXPECT_STREQ(moved, "xbc");
  EXPECT_TRUE(b.IsEmpty());  // NOLINT: a moved-from string is empty
  moved.Empty();
  EXPECT_EQ(moved.GetLength(), 0);
  EXPECT_STREQ(moved, "");
}

TEST(CString, GetBufferKeepsTextAndReleaseSetsLength) {
  struct Case {
    const char* initial;
    int bufferLength;
    const char* written;  // copied over the start of the buffer, with its terminator
    int releaseLength;
    int expectLength;
    const char* expectText;
  };
  const Case cases[] = {
      {"", 10, "hello", -1, 5, "hello"},
      {"", 10, "hello", 3, 3, "hel"},
      {"abcdef", 2, nullptr, -1, 6, "abcdef"},  // a short request keeps the whole text
      {"abc", 0, "", -1, 0, ""},
      {"abc", 5, "xy", -7, 2, "xy"},       // any negative length measures the text
      {"abc", 4, "abcd", 100, 4, "abcd"},  // a length beyond the block is cut to it
  };
  for (const Case& c : cases) {
    CString s(c.initial);
    char* buffer = s.GetBuffer(c.bufferLength);
    ASSERT_NE(buffer, nullptr);
    if (c.written) std::memcpy(buffer, c.written, std::strlen(c.written) + 1);
    s.ReleaseBuffer(c.releaseLength);
    EXPECT_EQ(s.GetLength(), c.expectLength) << c.initial << " " << c.bufferLength;
    EXPECT_STREQ(s, c.expectText) << c.initial << " " << c.bufferLength;
  }
}

TEST(CString, ReleaseWithLengthKeepsZeroBytesInside) {
  CString s;
  char* buffer = s.GetBuffer(5);
  std::memcpy(buffer, "a\0b\0\0", 5);
  s.ReleaseBuffer(5);
  EXPECT_EQ(s.GetLength(), 5);
  EXPECT_EQ(std::memcmp(static_cast<const char*>(s), "a\0b\0\0", 6), 0);
  CString copy(s);
  EXPECT_EQ(copy.GetLength(), 5);
  EXPECT_EQ(std::memcmp(static_cast<const char*>(copy), "a\0b\0\0", 6), 0);
}

TEST(CString, ReleaseWithoutTerminatorStopsAtTheBlock) {
  CString s;
  char* buffer = s.GetBuffer(4);
  std::memset(buffer, 'z', 5);  // the whole block, terminator slot included
  s.ReleaseBuffer();
  EXPECT_EQ(s.GetLength(), 4);
  EXPECT_STREQ(s, "zzzz");
}
