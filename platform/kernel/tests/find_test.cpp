// Tests of the directory search and the file times against a temporary folder: patterns,
// case-blind matching, "." and "..", links, names without a 1252 form, large sizes, errors,
// and the PATH variable in the program's form.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/kernel/kernel.h"
#include "temp_folder.h"

namespace {

using Names = std::vector<std::string>;

// Builds files, folders and links with POSIX calls in a temporary folder, then looks at them
// through the Win32 search and file time calls, so that each side checks the other. List runs one
// search from FindFirstFileA to FindClose and returns the names, while Entry opens a search only
// for its first record. The tests mostly compare whole name lists, so order counts as much as
// content. The value helpers further down turn a FILETIME into one number and back. The PATH test
// changes the process environment and puts it back at its end.
class FindTest : public TempFolderTest {
 protected:
  // Every name a search returns, in order; empty with *error set when it fails at once.
  std::vector<std::string> List(const std::string& pattern, DWORD* error = nullptr) {
    std::vector<std::string> out;
    WIN32_FIND_DATAA data;
    HANDLE h = FindFirstFileA(pattern.c_str(), &data);
    // The error is read straight after the search call, before another call can replace it.
    // Success stores 0, so a caller can tell an empty result with a code from a search that
    // opened.
    if (error) *error = h == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    if (h == INVALID_HANDLE_VALUE) return out;
    do {
      out.push_back(data.cFileName);
    } while (FindNextFileA(h, &data));
    // The loop stops on whatever makes FindNextFileA fail, so only this code tells a complete list
    // from one cut short by an error. It has to be read before FindClose.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(h));
    return out;
  }
  // The data of the one entry that a plain name finds.
  WIN32_FIND_DATAA Entry(const std::string& pattern) {
    // Zeroed because EXPECT_NE does not leave the function: after a failed search the caller still
    // gets a record with defined contents.
    WIN32_FIND_DATAA data{};
    HANDLE h = FindFirstFileA(pattern.c_str(), &data);
    EXPECT_NE(h, INVALID_HANDLE_VALUE) << pattern;
    if (h != INVALID_HANDLE_VALUE) FindClose(h);
    return data;
  }
};

TEST_F(FindTest, PatternsOnTheLastLevelMatchWithoutCase) {
  for (const char* name : {"a.c", "b.C", "c.cpp", "d.h", "noext", "X.CPP"}) WriteNative(name, "x");
  ASSERT_EQ(mkdir(Native("sub").c_str(), 0755), 0);
  struct Case {
    const char* pattern;
    Names expected;
  };
  // The lists also fix the order, which ignores case: "sub" comes before "X.CPP", though 'X'
  // (0x58) is below 's' (0x73) as a byte. "*.*" also finds names without a dot, and "noext.*"
  // finds "noext" itself.
  const Case cases[] = {
      {"*", {".", "..", "a.c", "b.C", "c.cpp", "d.h", "noext", "sub", "X.CPP"}},
      {"*.*", {".", "..", "a.c", "b.C", "c.cpp", "d.h", "noext", "sub", "X.CPP"}},
      {"*.c", {"a.c", "b.C"}},
      {"?.c", {"a.c", "b.C"}},
      {"*.cpp", {"c.cpp", "X.CPP"}},
      {"*.CpP", {"c.cpp", "X.CPP"}},
      {"noext.*", {"noext"}},
      {"*o*", {"noext"}},
      {"A.C", {"a.c"}},  // a plain name: the stored spelling comes back
      {"SUB", {"sub"}},
      {"x.cpp", {"X.CPP"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(List(c.pattern), c.expected) << c.pattern;
    // The same pattern again behind the full path of the folder; both forms must give bare names,
    // not paths.
    EXPECT_EQ(List(Windows(c.pattern)), c.expected) << c.pattern;
  }
  // In a sub-folder, through either separator.
  WriteNative("sub/inner.c", "");
  EXPECT_EQ(List("sub\\*.c"), (Names{"inner.c"}));
  EXPECT_EQ(List("SUB/*"), Names{}) << "folder levels are opened exactly";
  EXPECT_EQ(List("sub/*"), (Names{".", "..", "inner.c"}));
}

TEST_F(FindTest, ReportsFailuresWithTheirCodes) {
  WriteNative("file.txt", "x");
  struct Case {
    std::string pattern;
    DWORD error;
  };
  // The level that fails picks the code: a missing last name gives ERROR_FILE_NOT_FOUND, a missing
  // folder before it ERROR_PATH_NOT_FOUND, and a plain file used as a folder ERROR_DIRECTORY.
  const Case cases[] = {
      {"*.none", ERROR_FILE_NOT_FOUND},
      {"missing.txt", ERROR_FILE_NOT_FOUND},
      {"nodir\\*", ERROR_PATH_NOT_FOUND},
      {"nodir\\deeper\\*", ERROR_PATH_NOT_FOUND},
      {"file.txt\\*", ERROR_DIRECTORY},
      {Windows(""), ERROR_FILE_NOT_FOUND},  // ends in a separator: no name to match
      {"D:\\*", ERROR_PATH_NOT_FOUND},
      {"\\\\server\\share\\*", ERROR_BAD_NETPATH},
  };
  for (const Case& c : cases) {
    DWORD error = 0;
    EXPECT_EQ(List(c.pattern, &error), Names{}) << c.pattern;
    EXPECT_EQ(error, c.error) << c.pattern;
  }
  WIN32_FIND_DATAA data;
  HANDLE h = FindFirstFileA("file.txt", &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // A plain name has one match, so the second step already ends the search. The handle stays open
  // after that and still needs FindClose.
  EXPECT_FALSE(FindNextFileA(h, &data));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
  EXPECT_TRUE(FindClose(h));
  EXPECT_FALSE(FindClose(h));  // stale
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(FindNextFileA(h, &data));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  // A file handle is no search handle.
  HANDLE file = CreateFileA("file.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // Both calls must refuse the file handle without closing it, which the successful CloseHandle
  // afterwards proves.
  EXPECT_FALSE(FindNextFileA(file, &data));
  EXPECT_FALSE(FindClose(file));
  EXPECT_TRUE(CloseHandle(file));
}

TEST_F(FindTest, TheRootHasNoDotEntries) {
  for (const char* pattern : {"C:\\*", "/*", "\\*.*"}) {
    const Names names = List(pattern);
    EXPECT_FALSE(names.empty());
    for (const std::string& n : names) {
      EXPECT_NE(n, ".");
      EXPECT_NE(n, "..");
    }
  }
  DWORD error = 0;
  // ".." is looked up like a plain name, and since the root lists no such entry, nothing is found.
  EXPECT_EQ(List("C:\\..", &error), Names{});
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(FindTest, AttributesOfEntries) {
  WriteNative(".hidden", "abc");
  WriteNative("locked.txt", "12345");
  ASSERT_EQ(chmod(Native("locked.txt").c_str(), 0444), 0);
  ASSERT_EQ(mkdir(Native("dir").c_str(), 0755), 0);
  struct Case {
    const char* name;
    DWORD attributes;
    DWORD size;
  };
  // Mode 0444 has no write bit and shows as read-only, and a leading dot shows as hidden, except
  // for "." and "..". Folders report size 0, whatever the file system says about them.
  const Case cases[] = {
      {".hidden", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN, 3},
      {"locked.txt", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY, 5},
      {"dir", FILE_ATTRIBUTE_DIRECTORY, 0},
      {".", FILE_ATTRIBUTE_DIRECTORY, 0},
      {"..", FILE_ATTRIBUTE_DIRECTORY, 0},
  };
  for (const Case& c : cases) {
    const WIN32_FIND_DATAA data = Entry(c.name);
    EXPECT_EQ(data.dwFileAttributes, c.attributes) << c.name;
    EXPECT_EQ(data.nFileSizeLow, c.size) << c.name;
    EXPECT_EQ(data.nFileSizeHigh, 0u) << c.name;
    EXPECT_EQ(data.cAlternateFileName[0], 0) << c.name;
  }
}

TEST_F(FindTest, LinksToFoldersAreReparsePoints) {
  // A writable array, because mkdtemp replaces the X characters in place.
  char pattern[] = "/tmp/qffindoutXXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string outside = pattern;
  WriteNative("target.txt", "x");
  ASSERT_EQ(symlink(outside.c_str(), Native("outlink").c_str()), 0);
  ASSERT_EQ(symlink(Native("target.txt").c_str(), Native("filelink").c_str()), 0);
  ASSERT_EQ(symlink("/nowhere/at/all", Native("dangling").c_str()), 0);
  // A link to a folder keeps the reparse bit beside the directory bit, so a caller walking a tree
  // can avoid following it. A link to a file looks like its target: size 1 is the "x" in
  // target.txt, not the length of the link's path. A link without a target has only itself to
  // report.
  EXPECT_EQ(Entry("outlink").dwFileAttributes,
            FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT);
  EXPECT_EQ(Entry("filelink").dwFileAttributes, FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_EQ(Entry("filelink").nFileSizeLow, 1u);
  EXPECT_EQ(Entry("dangling").dwFileAttributes,
            FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_REPARSE_POINT);
  std::filesystem::remove_all(outside);
}

TEST_F(FindTest, NamesWithoutCodePageFormAreLeftOut) {
  WriteNative("\xC3\xA4rger.c", "");              // "ärger.c" in UTF-8
  WriteNative("\xE6\x97\xA5\xE6\x9C\xAC.c", "");  // two CJK characters
  WriteNative("back\\slash.c", "");
  WriteNative("plain.c", "");
  // Two of the four files remain: the CJK name has no 1252 form, and a backslash inside a name
  // would read as a separator. 'p' is 0x70 and the 1252 letter 0xE4, so "plain.c" comes first.
  EXPECT_EQ(List("*.c"), (Names{"plain.c", "\xE4rger.c"}));  // case-blind byte order
  EXPECT_EQ(List("\xC4RGER.C"), (Names{"\xE4rger.c"}));      // 1252 letters fold too

  // The wide search must leave out the same names, although UTF-16 could spell the CJK one, so
  // both forms show the same folder.
  std::vector<std::u16string> wide;
  WIN32_FIND_DATAW data;
  HANDLE h = FindFirstFileW(u"*.c", &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  do {
    wide.push_back(data.cFileName);
  } while (FindNextFileW(h, &data));
  EXPECT_TRUE(FindClose(h));
  EXPECT_EQ(wide, (std::vector<std::u16string>{u"plain.c", u"\u00E4rger.c"}));
}

TEST_F(FindTest, SparseFileBeyondFourGigabytesReportsItsSize) {
  // 5 GiB + 3 is 0x140000003, which splits into a high half of 1 and a low half of 0x40000003. The
  // cast comes before the shift because 5 << 30 does not fit an int.
  const off_t size = (static_cast<off_t>(5) << 30) + 3;
  WriteNative("big.bin", "");
  // Growing the file with truncate writes no data, so the test needs hardly any disk space.
  ASSERT_EQ(truncate(Native("big.bin").c_str(), size), 0);
  const WIN32_FIND_DATAA data = Entry("big.bin");
  EXPECT_EQ(data.nFileSizeHigh, 1u);
  EXPECT_EQ(data.nFileSizeLow, static_cast<DWORD>(size));
}

// Joins the two halves into one count. The high half is widened first, since shifting a 32-bit
// value by 32 is undefined.
ULONGLONG Value(const FILETIME& t) {
  return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}
// The reverse of Value: the first cast keeps the low 32 bits, the shift brings down the high ones.
FILETIME Make(ULONGLONG v) {
  return FILETIME{static_cast<DWORD>(v), static_cast<DWORD>(v >> 32)};
}

TEST_F(FindTest, FileTimesAreSetAndRead) {
  WriteNative("t.txt", "x");
  HANDLE h =
      CreateFileA("t.txt", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // 2020-01-01 00:00:00 UTC and one day later, with a fraction of a second.
  const ULONGLONG write = (1577836800ULL + 11644473600ULL) * 10000000ULL + 1234500;
  const ULONGLONG access = write + 86400ULL * 10000000ULL;
  const FILETIME w = Make(write), a = Make(access), c = Make(12345);
  EXPECT_TRUE(SetFileTime(h, &c, &a, &w));  // the creation time is ignored
  FILETIME rc, ra, rw;
  EXPECT_TRUE(GetFileTime(h, &rc, &ra, &rw));
  EXPECT_EQ(Value(rw), write);
  EXPECT_EQ(Value(ra), access);
  EXPECT_NE(Value(rc), 12345u);
  // Null, 0 and all bits set leave a time as it is.
  const FILETIME zero = Make(0), all = Make(~0ULL);
  EXPECT_TRUE(SetFileTime(h, nullptr, &zero, &all));
  EXPECT_TRUE(SetFileTime(h, nullptr, nullptr, nullptr));
  // A null pointer skips a time the caller does not want.
  EXPECT_TRUE(GetFileTime(h, nullptr, &ra, &rw));
  EXPECT_EQ(Value(rw), write);
  EXPECT_EQ(Value(ra), access);
  EXPECT_TRUE(CloseHandle(h));
  // The search reports the same times.
  const WIN32_FIND_DATAA data = Entry("t.txt");
  EXPECT_EQ(Value(data.ftLastWriteTime), write);
  EXPECT_EQ(Value(data.ftLastAccessTime), access);
  // A stale handle fails.
  EXPECT_FALSE(GetFileTime(h, &rc, &ra, &rw));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(SetFileTime(h, nullptr, &a, &w));
}

TEST(SystemTime, IsNowInFileTimeSteps) {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  const long long seconds = static_cast<long long>(Value(now) / 10000000ULL) - 11644473600LL;
  // The two clocks are read one after the other, so a small difference is allowed.
  EXPECT_LE(std::llabs(seconds - static_cast<long long>(time(nullptr))), 2);
}

TEST(SearchPathVariable, ComesInTheProgramsForm) {
  const char* old = std::getenv("PATH");
  // Copied, because the pointer from getenv may no longer be valid once setenv has changed the
  // variable.
  const std::string saved = old ? old : "";
  struct Case {
    const char* value;
    const char* expected;
  };
  // The ':' between entries becomes ';'. An empty entry means the current folder and becomes ".",
  // while a relative entry gets no drive.
  const Case cases[] = {
      {"/usr/bin:/bin", "C:\\usr\\bin;C:\\bin"},
      {"/usr/bin::rel/dir", "C:\\usr\\bin;.;rel\\dir"},
      {"/a;b:/c", "C:\\c"},                     // a ';' cannot be shown: the entry is left out
      {"/\xC3\xA4:/\xE6\x97\xA5", "C:\\\xE4"},  // no 1252 form: left out
      {"/", "C:\\"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(setenv("PATH", c.value, 1), 0);
    char buffer[256];
    // On success the result counts the characters without the terminator, so it is the exact
    // length of the string built below.
    const DWORD n = GetEnvironmentVariableA("PATH", buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, n), c.expected) << c.value;
  }
  setenv("PATH", saved.c_str(), 1);
}

}  // namespace
