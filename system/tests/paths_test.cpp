// Tests of the path helpers on Windows path texts: parts, roots and levels, separators,
// joining, parents, replacing parts (with the empty result when it does not fit), extension
// lists, the wide twins and the CString forms.
#include "system/paths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/mfc/cstring.h"

namespace {

// Runs tables of Windows path texts through the helpers and checks the written text together with
// the returned length, which Len measures as an int to match. The tests go from reading parts,
// through editing in place, to building new paths, then repeat samples for wide text and CString.
// Many helpers take the path length and the buffer size as separate arguments, and several are
// called with one buffer as both source and destination. The building helpers return 0 when the
// result does not fit.
int Len(const char* s) {
  return static_cast<int>(std::strlen(s));
}

TEST(PathParts, NameTitleAndExtension) {
  // The name begins after the last separator or colon, and the directory keeps that character. The
  // extension follows the last dot of the name, so a.b.c splits into a.b and c. A dot that opens
  // the name does not count: .profile and the .x of C:.x are titles without an extension.
  struct Case {
    const char* path;
    const char* name;
    const char* title;
    const char* extension;
    const char* directory;
  } cases[] = {
      {"C:\\dir\\file.txt", "file.txt", "file", "txt", "C:\\dir\\"},
      {"c:/dir/file.txt", "file.txt", "file", "txt", "c:/dir/"},
      {"\\\\server\\share\\x", "x", "x", "", "\\\\server\\share\\"},
      {".profile", ".profile", ".profile", "", ""},
      {"dir\\.cfg", ".cfg", ".cfg", "", "dir\\"},
      {"C:.x", ".x", ".x", "", "C:"},
      {"a.b.c", "a.b.c", "a.b", "c", ""},
      {"file.", "file.", "file", "", ""},
      {"C:name", "name", "name", "", "C:"},
      {"dir\\", "", "", "", "dir\\"},
      {"", "", "", "", ""},
  };
  for (const Case& c : cases) {
    char buffer[64];
    int n = -1;
    // The result points into the path itself and is not a copy, so it lives as long as the path,
    // and its distance from the start equals PathNameOffset.
    const char* name = PathNamePart(Len(c.path), c.path, &n);
    EXPECT_EQ(std::string(name, n), c.name) << c.path;
    EXPECT_EQ(PathNameOffset(0, c.path), name - c.path) << c.path;
    EXPECT_EQ(PathCopyName(buffer, Len(c.path), c.path, sizeof buffer), Len(c.name));
    EXPECT_STREQ(buffer, c.name);
    EXPECT_EQ(PathCopyTitle(buffer, Len(c.path), c.path, sizeof buffer), Len(c.title));
    EXPECT_STREQ(buffer, c.title) << c.path;
    EXPECT_EQ(PathCopyExtension(buffer, Len(c.path), c.path, sizeof buffer), Len(c.extension));
    EXPECT_STREQ(buffer, c.extension) << c.path;
    EXPECT_EQ(PathCopyDirectoryPart(buffer, Len(c.path), c.path, sizeof buffer), Len(c.directory));
    EXPECT_STREQ(buffer, c.directory) << c.path;
    const char* extension = PathExtension(Len(c.path), c.path, &n);
    EXPECT_EQ(std::string(extension, n), c.extension) << c.path;
    // The engine's terminated forms agree.
    EXPECT_EQ(PathNamePartSz(c.path, &n), name);
    EXPECT_EQ(PathCopyTitleSz(buffer, c.path, sizeof buffer), Len(c.title));
  }
  int n;
  const char* end = PathExtension(5, "file.", &n);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(*end, 0);  // the pointer stands at the end
  char small[4] = "xyz";
  // Storing file.txt takes 9 bytes, so a buffer of 4 is emptied and the result is 0.
  EXPECT_EQ(PathCopyName(small, 12, "C:\\file.txt", sizeof small), 0);  // never a cut name
  EXPECT_STREQ(small, "");
  // Three characters and the terminator fill the 4 bytes exactly.
  EXPECT_EQ(PathCopyNameSz(small, "C:\\abc", sizeof small), 3);
}

TEST(PathParts, RootsLevelsAndDrives) {
  // The first component ends before the first separator or colon: 1 for C:\x, 3 for dir\x, and 0
  // when a separator comes first. The root of \\srv\share is the 5 characters of \\srv.
  struct Case {
    const char* path;
    int root;
    int first;
  } cases[] = {{"C:\\x", 2, 1},
               {"\\\\srv\\share", 5, 0},
               {"abcd://h/x", 6, 4},
               {"dir\\x", 0, 3},
               {"\\x", 0, 0},
               {"//s:x/y", 4, 0},
               {"", 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(PathRootLength(c.path), c.root) << c.path;
    EXPECT_EQ(PathFirstComponentLength(c.path), c.first) << c.path;
  }
  // Each skipped level includes its separator: in C:\a\b the first ends at 3 and the second at 5.
  // Asking for more levels than there are stops at the end of the text.
  EXPECT_EQ(PathSkipLevels("C:\\a\\b", 2), 5);
  EXPECT_EQ(PathSkipLevels("C:\\a\\b", 1), 3);
  EXPECT_EQ(PathSkipLevels("C:\\a\\b", 9), 6);
  EXPECT_EQ(PathSkipLevels("a\\b\\c", 2), 4);
  EXPECT_EQ(PathSkipLevels("C:\\a", 0), 0);
  EXPECT_EQ(PathDriveLetter("c:\\x"), 'C');
  EXPECT_EQ(PathDriveLetter("d:"), 'D');
  // A path that names no drive counts as being on C, but a server path has no drive letter and
  // gives -1.
  EXPECT_EQ(PathDriveLetter("relative\\x"), 'C');
  EXPECT_EQ(PathDriveLetter("\\\\server\\share"), -1);
  // Length -1 lets the helper measure the text itself. With 4 it sees C:\a alone, so the slash
  // behind it does not count.
  EXPECT_EQ(PathEndsWithSeparator("C:\\a/", -1), 1);
  EXPECT_EQ(PathEndsWithSeparator("C:\\a/", 4), 0);
  EXPECT_EQ(PathEndsWithSeparator("", -1), 0);
}

TEST(PathEditing, SeparatorsSlashesAndParents) {
  char path[32] = "";
  EXPECT_EQ(PathAddSeparator(path, -1), 1);
  EXPECT_STREQ(path, "\\");
  std::strcpy(path, "C:\\a/");
  // A forward slash already counts as a separator, so nothing is added and the length stays 5.
  EXPECT_EQ(PathAddSeparator(path, -1), 5);
  EXPECT_EQ(PathRemoveSeparator(path, -1), 4);
  // Removing again changes nothing, so the call may be repeated.
  EXPECT_EQ(PathRemoveSeparator(path, -1), 4);
  EXPECT_EQ(PathAddSeparatorChar('/', path, 4), 5);
  EXPECT_STREQ(path, "C:\\a/");
  // A 0 in place of the character selects the forward slash.
  EXPECT_EQ(PathSetSlashes(path, 0), 5);
  EXPECT_STREQ(path, "C:/a/");
  EXPECT_EQ(PathSetSlashes(path, '\\'), 5);
  EXPECT_STREQ(path, "C:\\a\\");
  EXPECT_EQ(PathSetSlashes(static_cast<char*>(nullptr), 0), 0);
  char copy[4];
  // This copy is cut to fit, 3 characters and the terminator, unlike PathCopyName, which gives an
  // empty text instead.
  EXPECT_EQ(PathCopySlashes(copy, "a\\b\\c", sizeof copy, '/'), 3);
  EXPECT_STREQ(copy, "a/b");
  EXPECT_EQ(PathCopySlashes(copy, "abc", 1, '/'), 0);
  EXPECT_STREQ(copy, "");

  struct Case {
    const char* path;
    const char* parent;
  } cases[] = {{"C:\\dir\\file", "C:\\dir"},
               {"C:\\dir\\", "C:\\dir"},
               {"C:name", "C"},
               {"C:\\dir", "C:\\"},
               {"C:\\", "C:\\"},
               {"\\\\server", "\\\\"},
               {"name", ""},
               {"\\x", "\\"}};
  for (const Case& c : cases) {
    // PathParent shortens its argument in place, so every row is first copied into the writable
    // buffer.
    std::strcpy(path, c.path);
    EXPECT_EQ(PathParent(Len(path), path), Len(c.parent)) << c.path;
    EXPECT_STREQ(path, c.parent) << c.path;
  }
}

TEST(PathBuilding, JoinKeepsOneSeparator) {
  // Separators on both sides of the seam are replaced by one backslash, while those elsewhere stay
  // as they are: C:/dir/ and /file.c give C:/dir\file.c. An empty directory still gets the
  // separator.
  struct Case {
    const char* directory;
    const char* name;
    const char* joined;
  } cases[] = {{"C:\\", "\\x", "C:\\x"},
               {"C:", "x", "C:\\x"},
               {"C:\\dir", "file.c", "C:\\dir\\file.c"},
               {"C:/dir/", "/file.c", "C:/dir\\file.c"},
               {"", "x", "\\x"}};
  for (const Case& c : cases) {
    char dest[32];
    EXPECT_EQ(PathJoin(Len(c.directory), dest, c.directory, c.name, sizeof dest), Len(c.joined));
    EXPECT_STREQ(dest, c.joined);
  }
  char dest[8] = "keep";
  // The joined text needs 6 + 1 + 4 characters and a terminator, 12 bytes against 8.
  EXPECT_EQ(PathJoin(6, dest, "C:\\dir", "file", sizeof dest), 0);
  EXPECT_STREQ(dest, "keep");  // untouched when it does not fit
  char self[32] = "C:\\dir\\";
  EXPECT_EQ(PathJoin(7, self, self, "x.c", sizeof self), 10);
  EXPECT_STREQ(self, "C:\\dir\\x.c");
}

TEST(PathBuilding, ReplacingParts) {
  // The first field selects the helper. An extension may be given as bak, .bak or *.bak, and an
  // empty text, "*", "*." or "." removes it. Replacing the extension treats .cfg as a name without
  // one and gives .cfg.x, whereas inserting an extension and replacing the title split at that
  // leading dot, giving .x.cfg and n.cfg.
  struct Case {
    const char* what;
    const char* path;
    const char* part;
    const char* result;
  } cases[] = {
      {"ins", "file.txt", "bak", "file.bak.txt"},
      {"ins", "file", "*.bak", "file.bak"},
      {"ins", ".cfg", "x", ".x.cfg"},
      {"ins", "C:\\d.x\\file", ".bak", "C:\\d.x\\file.bak"},
      {"ext", "a.txt", "*.bak", "a.bak"},
      {"ext", "a.txt", "", "a"},
      {"ext", "a.txt", "*", "a"},
      {"ext", "a.txt", "*.", "a"},
      {"ext", "a.txt", ".", "a"},
      {"ext", ".cfg", "x", ".cfg.x"},
      {"ext", "C:.cfg", "x", "C:.cfg.x"},
      {"ext", "C:\\dir\\file", "c", "C:\\dir\\file.c"},
      {"name", "\\old", "new", "\\new"},
      {"name", "C:old", "new", "C:new"},
      {"name", "C:\\dir\\old.c", "", "C:\\dir\\"},
      {"title", "\\old.txt", "n", "\\n.txt"},
      {"title", "file.tar.gz", "n", "n.gz"},
      {"title", ".cfg", "n", "n.cfg"},
      {"dir", "C:old", "D:\\y", "D:\\y\\old"},
      {"dir", "C:\\a\\old", "", "\\old"},
      {"dir", "C:\\a\\old", "x/", "x/old"},
  };
  for (const Case& c : cases) {
    char dest[64];
    const std::string what = c.what;
    const int l = Len(c.path);
    // Starts at -1 so that a row whose helper name matches no branch fails on the length.
    int n = -1;
    if (what == "ins") n = PathInsertExtension(l, dest, c.path, c.part, sizeof dest);
    if (what == "ext") n = PathReplaceExtension(l, dest, c.path, c.part, sizeof dest);
    if (what == "name") n = PathReplaceName(l, dest, c.path, c.part, sizeof dest, -1);
    if (what == "title") n = PathReplaceTitle(l, dest, c.path, c.part, sizeof dest, -1);
    if (what == "dir") n = PathReplaceDirectory(l, dest, c.path, c.part, sizeof dest, -1);
    EXPECT_STREQ(dest, c.result) << c.what << " " << c.path;
    EXPECT_EQ(n, Len(c.result)) << c.what << " " << c.path;
  }
  char name[32];
  // The final 3 limits how much of the new name is used, so newname contributes just new.
  EXPECT_EQ(PathReplaceName(4, name, "\\old", "newname", sizeof name, 3), 4);
  EXPECT_STREQ(name, "\\new");
}

// A result that does not fit is an empty text and 0, also in place: a cut backup name could
// name the original file.
TEST(PathBuilding, ResultsThatDoNotFitAreEmpty) {
  const char* path = "C:\\src\\file.c";
  const int l = Len(path);
  for (int which = 0; which < 5; ++which) {
    // The path has 13 characters and fills the 14 bytes with its terminator. The results would
    // need 18 bytes for the inserted extension and 16 for the other four cases.
    char buffer[14];
    std::strcpy(buffer, path);
    int n = -1;
    switch (which) {
      case 0:
        n = PathInsertExtension(l, buffer, buffer, "bak", sizeof buffer);
        break;
      case 1:
        n = PathReplaceExtension(l, buffer, buffer, "bak", sizeof buffer);
        break;
      case 2:
        n = PathReplaceName(l, buffer, buffer, "longer.c", sizeof buffer, -1);
        break;
      case 3:
        n = PathReplaceTitle(l, buffer, buffer, "longer", sizeof buffer, -1);
        break;
      case 4:
        n = PathReplaceDirectory(l, buffer, buffer, "C:\\other", sizeof buffer, -1);
        break;
    }
    EXPECT_EQ(n, 0) << which;
    EXPECT_STREQ(buffer, "") << which;
  }
  char fits[14];
  // Replacing c with h keeps the length at 13, which just fits.
  EXPECT_EQ(PathReplaceExtension(l, fits, path, "h", sizeof fits), 13);
  EXPECT_STREQ(fits, "C:\\src\\file.h");
  EXPECT_EQ(PathReplaceExtension(l, fits, path, "h", 0), 0);
}

TEST(ExtensionLists, MatchEntriesWithoutRegardToCase) {
  // The number is the position of the matching entry counted from 1, and 0 means no match. An
  // empty entry stands for a file without an extension: makefile matches the second entry of
  // "c;;h" and the third of "c;h;". An entirely empty list matches nothing here. In a.b:c the name
  // is c, after the colon, so it has no extension either.
  struct Case {
    const char* path;
    const char* list;
    int number;
  } cases[] = {
      {"a.C", "cpp;c;h", 2},   {"x.cpp", "cpp;c;h", 1}, {"x.hpp", "cpp;c;h", 0},
      {"makefile", "c;;h", 2}, {"makefile", "c;h;", 3}, {"makefile", "c;h", 0},
      {"dir.c\\file", "c", 0}, {"C:.c", "c", 0},        {".c", "c", 0},
      {"x.c", "", 0},          {"x.txt", "TXT", 1},     {"a.b:c", "b:c;c", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExtensionInList(c.path, c.list, Len(c.path)), c.number) << c.path << " " << c.list;
    EXPECT_EQ(ExtensionInListSz(c.path, c.list), c.number) << c.path;
  }
  EXPECT_EQ(ExtensionInList(u"A.CPP", u"c;cpp", 5), 2);
}

TEST(WideTwins, BehaveAsTheNarrowForms) {
  WCHAR dest[32];
  EXPECT_EQ(PathReplaceExtension(8, dest, u"a\\b.txt", u"*.bak", 32), 7);
  EXPECT_EQ(std::u16string(dest), u"a\\b.bak");
  // Works in place although the text grows from 7 to 9 characters, so the tail has to be moved
  // before the new extension is written.
  EXPECT_EQ(PathInsertExtension(7, dest, dest, u"x", 32), 9);
  EXPECT_EQ(std::u16string(dest), u"a\\b.x.bak");
  EXPECT_EQ(PathRootLength(u"\\\\srv\\share"), 5);
  EXPECT_EQ(PathJoin(2, dest, u"C:", u"M\u00fcller.c", 32), 11);
  EXPECT_EQ(std::u16string(dest), u"C:\\M\u00fcller.c");
  EXPECT_EQ(PathParent(11, dest), 3);
  EXPECT_EQ(PathAddSeparator(dest, -1), 3);
  int n;
  EXPECT_EQ(std::u16string(PathNamePart(6, u"C:\\x.y", &n)), u"x.y");
  EXPECT_EQ(PathCopyTitle(dest, 6, u"C:\\x.y", 32), 1);
  EXPECT_EQ(PathDriveLetter(u"\\\\server\\share"), -1);
}

TEST(CStringForms, ChangeTheStringInPlace) {
  // One string runs through the steps below, and each expected length builds on the text the step
  // before left behind. Moving or removing a step changes the results after it.
  CString s;
  EXPECT_EQ(PathAddSeparatorStr(s), 1);
  EXPECT_STREQ(s, "\\");
  s = "C:\\dir/";
  EXPECT_EQ(PathAddSeparatorStr(s), 7);
  EXPECT_EQ(PathRemoveSeparatorStr(s), 6);
  EXPECT_EQ(PathAddSeparatorCharStr(s, '/'), 7);
  // The trailing slash from the step before is replaced by the backslash of the join, so the
  // length is 7 + 6 and not one more.
  EXPECT_EQ(PathJoinStr(s, "file.c"), 13);
  EXPECT_STREQ(s, "C:\\dir\\file.c");
  EXPECT_EQ(PathReplaceExtensionStr(s, "h"), 13);
  EXPECT_STREQ(s, "C:\\dir\\file.h");
  EXPECT_EQ(PathInsertExtensionStr(s, "orig"), 18);
  EXPECT_STREQ(s, "C:\\dir\\file.orig.h");
  EXPECT_EQ(PathReplaceTitleStr(s, "a"), 10);
  EXPECT_STREQ(s, "C:\\dir\\a.h");
  EXPECT_EQ(PathReplaceNameStr(s, "b.c"), 10);
  EXPECT_EQ(PathReplaceDirectoryStr(s, "D:\\other"), 12);
  EXPECT_STREQ(s, "D:\\other\\b.c");
  EXPECT_EQ(PathParentStr(s), 8);
  EXPECT_STREQ(s, "D:\\other");
  CString other("C:\\x\\y.txt");
  // With a separate source the result goes to the first string and the source stays as it was,
  // which is why other can be used again below.
  EXPECT_EQ(PathReplaceExtensionStr(s, other, "bak"), 10);
  EXPECT_STREQ(s, "C:\\x\\y.bak");
  EXPECT_EQ(PathJoinStr(s, other, "z"), 12);
  EXPECT_STREQ(s, "C:\\x\\y.txt\\z");
  EXPECT_EQ(PathJoinStr(s, "C:", "z"), 4);
  EXPECT_EQ(PathNamePartStr(s, other), 5);
  EXPECT_STREQ(s, "y.txt");
  EXPECT_EQ(PathExtensionStr(s, other), 3);
  EXPECT_EQ(PathTitleStr(s, other), 1);
  EXPECT_EQ(DirectoryPartStr(s, other), 5);
  EXPECT_STREQ(s, "C:\\x\\");
  // A source that is the string's own text.
  s = "C:\\a\\b.c";
  // The source is the text of the string being changed, so it must still be readable while the
  // result is built.
  EXPECT_EQ(PathNamePartStr(s, s), 3);
  EXPECT_STREQ(s, "b.c");
  // A Linux path is put on drive C: with backslashes, and the file name is dropped while the
  // closing separator stays.
  EXPECT_EQ(FullDirectoryStr(s, "/usr/lib/x.so"), 11);
  EXPECT_STREQ(s, "C:\\usr\\lib\\");
}

}  // namespace
