// Tests of path normalisation, joining, relative paths and their resolution, as text.
#include "system/normalise.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/mfc/cstring.h"

namespace {

// Feeds path texts to the normalising, joining and relative-path functions and compares both the
// written text and the returned length. Nothing is created on disk, so the results follow from the
// texts alone. Success returns the length without the terminator, which may be 0; failure returns
// -1. PathMakeRelative finds the way from a folder to a target, and PathApplyRelative goes the
// other way, from a base and a relative part to a path. The CString forms at the end follow the
// same results but empty the string on failure.
TEST(NormalisePath, RemovesDotLevelsAsText) {
  // A ".." removes the level before it, but stays where there is none, as in C:\..\x. When it uses
  // up the first level of a relative path and more follows, "." takes that place: a\..\b becomes
  // .\b, since \b would be a rooted path. Only the exact names "." and ".." count, so "..." is
  // kept, and doubled separators survive.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"C:\\a\\b\\..\\c", "C:\\a\\c"},
      {"C:\\a\\.\\b", "C:\\a\\b"},
      {"C:\\..\\x", "C:\\..\\x"},
      {"\\\\srv\\sh\\a\\..\\b", "\\\\srv\\sh\\b"},
      {"a/./b/../c", "a/c"},
      {"..\\x", "..\\x"},
      {"..\\..\\x", "..\\..\\x"},
      {"a\\..\\b", ".\\b"},
      {"x\\..\\..", ".\\.."},
      {".\\a", "a"},
      {"C:\\a\\.", "C:\\a"},
      {"C:\\a\\b\\..\\..\\..", "C:\\.."},
      {"C:\\a\\\\b", "C:\\a\\\\b"},
      {"C:\\a\\..", "C:\\."},
      {"\\a\\..", "\\."},
      {"a\\..", ""},
      {"x\\a\\..", "x"},
      {"a\\...\\b", "a\\...\\b"},
      {"a\\..x\\..", "a"},
      {"C:", "C:"},
      {".", "."},
      {"", ""},
      {"\\\\s:x\\a\\..\\b", "\\\\s:x\\b"},
  };
  for (const Case& c : cases) {
    char dest[64];
    EXPECT_EQ(NormalisePath(dest, c.in, sizeof dest), static_cast<int>(std::strlen(c.out))) << c.in;
    EXPECT_STREQ(dest, c.out) << c.in;
  }
}

TEST(NormalisePath, SizesAndInPlace) {
  char dest[16] = "junk";
  // The text has 10 characters, so 10 units lack room for the terminator and 11 are just enough.
  EXPECT_EQ(NormalisePath(dest, "C:\\abc\\def", 10), -1);
  EXPECT_STREQ(dest, "");
  EXPECT_EQ(NormalisePath(dest, "C:\\abc\\def", 11), 10);
  std::strcpy(dest, "x");
  EXPECT_EQ(NormalisePath(dest, "C:\\a", 1), -1);
  EXPECT_STREQ(dest, "");
  std::strcpy(dest, "x");
  // With size 0 not even a terminator may be written, so the old text survives.
  EXPECT_EQ(NormalisePath(dest, "C:\\a", 0), -1);
  EXPECT_STREQ(dest, "x");
  char self[32] = "C:\\a\\b\\..\\c";
  EXPECT_EQ(NormalisePath(self, self, sizeof self), 6);
  EXPECT_STREQ(self, "C:\\a\\c");
  // The count 9 ends the source after "b", so "\c" never takes part.
  EXPECT_EQ(NormalisePathN(dest, "C:\\a\\..\\b\\c", sizeof dest, 9), 4);
  EXPECT_STREQ(dest, "C:\\b");
  WCHAR wide[32];
  EXPECT_EQ(NormalisePath(wide, u"C:\\a\\b\\..\\c", 32), 6);
  EXPECT_EQ(std::u16string(wide), u"C:\\a\\c");
}

TEST(PathJoinNormalised, JoinsAndClimbs) {
  // A relative part with its own drive replaces the base, but a leading separator does not: \c is
  // still appended, with one separator at the seam. From a\b, three climbs use up b and a, leaving
  // ".", and the third ".." remains, giving .\..\c.
  struct Case {
    const char* base;
    const char* relative;
    const char* out;
  } cases[] = {
      {"C:\\a\\b", "c\\d", "C:\\a\\b\\c\\d"},
      {"C:\\a\\b", "D:\\x\\..\\y", "D:\\y"},
      {"a\\b", "..\\..\\..\\c", ".\\..\\c"},
      {"C:\\a\\b", "..\\c", "C:\\a\\c"},
      {"C:\\a\\b", "\\c", "C:\\a\\b\\c"},
      {"C:\\a\\b\\", "\\c", "C:\\a\\b\\c"},
      {"", "x", "\\x"},
      {"C:\\a", "\\", "C:\\a\\"},
  };
  for (const Case& c : cases) {
    char dest[64];
    const int n = PathJoinNormalised(dest, c.base, sizeof dest, static_cast<int>(strlen(c.base)),
                                     c.relative, static_cast<int>(strlen(c.relative)));
    EXPECT_STREQ(dest, c.out) << c.base << " + " << c.relative;
    EXPECT_EQ(n, static_cast<int>(strlen(c.out))) << c.base << " + " << c.relative;
  }
}

TEST(PathMakeRelative, FromAFolderToATarget) {
  struct Case {
    const char* base;
    const char* target;
    int minimum;
    int length;
    const char* out;
  } cases[] = {
      {"C:\\a\\b\\", "C:\\a\\c", 0, 4, "..\\c"},
      {"C:\\a\\b\\c\\", "C:\\x", 0, 10, "..\\..\\..\\x"},
      {"C:\\a\\b\\c\\", "C:\\a\\b\\c\\d\\e", 0, 3, "d\\e"},
      {"C:\\ab\\", "C:\\a\\x", 0, 6, "..\\a\\x"},
      {"C:\\abc\\", "C:\\abcdef\\y", 0, 11, "..\\abcdef\\y"},
      {"C:\\a\\b\\", "D:\\x", 1, -1, ""},
      {"C:\\a\\b", "c:\\A\\B", 2, 0, ""},
      {"C:\\a\\b\\", "D:\\x", 0, 4, "D:\\x"},  // another drive: the target itself
      {"\\\\s1\\h\\a", "\\\\s2\\h\\b", 0, 8, "\\\\s2\\h\\b"},
      {"\\a\\b", "\\c", 0, 7, "..\\..\\c"},
      {"\\a", "b", 0, -1, ""},
      {"C:\\a\\b\\", "C:\\a\\b\\c", 3, 1, "c"},
      {"C:\\a\\b\\", "C:\\a\\bc", 3, -1, ""},
  };
  for (const Case& c : cases) {
    char dest[64] = "junk";
    EXPECT_EQ(PathMakeRelative(dest, c.base, c.target, sizeof dest, c.minimum), c.length)
        << c.base << " -> " << c.target;
    EXPECT_STREQ(dest, c.out) << c.base << " -> " << c.target;
  }
  char small[4];
  EXPECT_EQ(PathMakeRelative(small, "C:\\a\\b\\", "C:\\a\\cdef", sizeof small, 0), -1);
  EXPECT_EQ(PathMakeRelative(small, "C:\\a", "C:\\b", 0, 0), -1);
}

TEST(PathApplyRelative, ProtectsLeadingLevels) {
  // Protected levels of the base cannot be climbed out of. C:\a\b\f has four, so with 4 protected
  // the ".." stays in the text, and with 3 it removes f. A leading separator returns to the
  // protected part, or with 0 drops the base. For \\s\h the server and share count as two levels.
  // A part like c:y on the base's own drive is appended without its drive, while d:y stands alone.
  struct Case {
    const char* base;
    const char* relative;
    int protectedLevels;
    const char* out;
  } cases[] = {
      {"C:\\a\\b\\f.txt", "\\x.txt", 0, "\\x.txt"},
      {"C:\\a\\b\\f.txt", "\\x.txt", 1, "C:\\x.txt"},
      {"C:\\a\\b\\f.txt", "\\x.txt", 2, "C:\\a\\x.txt"},
      {"\\\\s\\h\\a", "\\x", 2, "\\\\s\\h\\x"},
      {"C:\\a\\b\\f.txt", "..\\x.txt", 0, "C:\\a\\b\\x.txt"},
      {"C:\\a\\b\\f", "..\\x", 4, "C:\\a\\b\\f\\..\\x"},
      {"C:\\a\\b\\f", "..\\x", 3, "C:\\a\\b\\x"},
      {"C:\\a\\b", "..\\..\\..\\x", 1, "C:\\..\\x"},
      {"C:\\a", "D:\\x\\..\\y", 1, "D:\\y"},
      {"C:\\a", "d:y", 1, "d:y"},
      {"C:\\a", "c:y", 1, "C:\\a\\y"},
      {"a/b", "c", 0, "a/b/c"},
      {"C:\\a\\", "c", 0, "C:\\a\\c"},
  };
  for (const Case& c : cases) {
    char dest[64];
    const int n = PathApplyRelative(dest, c.base, c.relative, sizeof dest, c.protectedLevels);
    EXPECT_STREQ(dest, c.out) << c.base << " + " << c.relative << " / " << c.protectedLevels;
    EXPECT_EQ(n, static_cast<int>(strlen(c.out))) << c.base << " + " << c.relative;
  }
  WCHAR wide[32];
  EXPECT_EQ(PathApplyRelative(wide, u"C:\\a\\b\\f", u"..\\x", 32, 3), 8);
  char self[32] = "C:\\a\\b";
  // Base and destination are the same buffer here, so the base must be read before it is
  // overwritten.
  EXPECT_EQ(PathApplyRelative(self, self, "..\\c", sizeof self, 1), 6);
  EXPECT_STREQ(self, "C:\\a\\c");
}

TEST(NormaliseCStringForms, EmptyOnFailure) {
  CString s("C:\\a\\..\\b");
  EXPECT_EQ(NormalisePathStr(s), 4);
  EXPECT_STREQ(s, "C:\\b");
  // The count 6 cuts the source to a\..\b, which gives .\b.
  EXPECT_EQ(NormalisePathNStr(s, "a\\..\\bc", 6), 3);
  EXPECT_STREQ(s, ".\\b");
  EXPECT_EQ(PathMakeRelativeStr(s, "C:\\a\\b\\", "C:\\a\\c", 0), 4);
  EXPECT_STREQ(s, "..\\c");
  EXPECT_EQ(PathApplyRelativeStr(s, "C:\\a\\b\\f", "..\\x", 3), 8);
  // Different drives share no level, so a minimum of 1 cannot be met.
  EXPECT_EQ(PathMakeRelativeStr(s, "C:\\a", "D:\\b", 1), -1);
  EXPECT_TRUE(s.IsEmpty());
  const std::string longPath(600, 'x');
  s = "keep";
  EXPECT_EQ(NormalisePathStr(s, longPath.c_str()), -1);
  EXPECT_TRUE(s.IsEmpty());
}

}  // namespace
