// RetabLine: tab stops of the old width become tabs of the new width, runs of blanks that reach a
// stop are squeezed, trailing whitespace goes, widths are clamped and the destination is bounded.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "formatter/formatter.h"

namespace {

struct RetabCase {
  int oldWidth, newWidth, squeeze;
  const char* source;
  const char* expected;
};

TEST(RetabLine, Table) {
  const RetabCase cases[] = {
      {4, 4, 1, "ab  c", "ab\tc"},
      {4, 4, 1, "a    b", "a\t b"},
      {4, 4, 1, "abc b", "abc b"},  // a gap of one column stays a blank
      {8, 4, 1, "\tx", "\t\tx"},    // one tab of 8 is two of 4
      {8, 4, 1, "ab\tc", "ab\t\tc"},
      {4, 8, 1, "\t\tx", "\tx"},
      {4, 0, 1, "\tx", "    x"},      // new width 0: blanks only
      {4, 4, 1, "x  \t ", "x"},       // trailing whitespace disappears
      {4, 4, 1, "a \\  ", "a \\  "},  // except behind a final backslash
      {4, 4, 1, "// c:\\ \t", "// c:\\ \t"},
      {4, 4, 0, "a    b", "a    b"},  // without squeeze blanks are characters
      {4, 4, 0, "a\tb   ", "a\tb"},
      {-5, 4, 1, "\tx", "\tx"},    // a negative width counts as 4
      {0, 4, 1, "\tx", " x"},      // old width 0 counts as 1
      {100, 64, 1, "\tx", "\tx"},  // widths above 64 are 64
      {4, 100, 1, "\t\tx", "        x"},
      {4, 4, 1, "", ""},
      {4, 4, 1, " \t ", ""},
  };
  for (const RetabCase& c : cases) {
    char out[256];
    const int length = RetabLine(c.oldWidth, c.newWidth, c.squeeze, c.source,
                                 static_cast<int>(std::string(c.source).size()), out, sizeof(out));
    EXPECT_EQ(std::string(out), c.expected) << c.source << " " << c.oldWidth << "->" << c.newWidth;
    EXPECT_EQ(length, static_cast<int>(std::string(c.expected).size())) << c.source;
  }
}

TEST(RetabLine, BoundsEveryWriteIncludingTheGapFill) {
  const std::string source = "a" + std::string(500, ' ') + "b";
  char out[40];
  std::memset(out, 'X', sizeof(out));
  const int length = RetabLine(4, 0, 1, source.data(), static_cast<int>(source.size()), out, 32);
  EXPECT_EQ(length, 31);
  EXPECT_EQ(out[31], '\0');
  EXPECT_EQ(out[32], 'X');  // nothing behind the destination's size
  EXPECT_EQ(RetabLine(4, 4, 1, "abc", 3, out, 0), 0);
  EXPECT_EQ(out[0], 'a');  // size 0: nothing written
}

}  // namespace
