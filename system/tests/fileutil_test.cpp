// Tests of the file utilities in a temporary tree: sizes beyond 4 GiB, times, queries, whole-file
// writes and reads with their failure roads, forced and tree deletion (links never followed) and
// the PATH search.
#include "system/fileutil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/kernel/testing.h"
#include "platform/mfc/cstring.h"
#include "system/filetime.h"
#include "temp_tree.h"

namespace {

// Exercises the file utilities on real files and checks both the return values and what is left on
// disk. Three fixtures share the temporary tree: the plain one for sizes, times, queries and
// whole-file access, one that adds a folder outside the tree for deletions, and one that takes
// over PATH for the search. Some state belongs to the whole process, namely the injected write
// fault and PATH, so whatever sets it must put it back before other tests run.
class FileUtil : public TempTree {};

// The 32-bit forms return the low half of the size, so 4 GiB reads as 0 and 0x1FFFFFFFF as -1,
// which looks like a failure. The 64-bit forms tell the two apart: -2 means the size is valid
// although its low half is all ones, while -1 is a real failure and stores all ones as the size.
TEST_F(FileUtil, SizesByNameHandleAndStream) {
  Write("five.txt", "12345");
  MakeDir("dir");
  Write("four.bin");
  ASSERT_EQ(truncate(Native("four.bin").c_str(), 4LL << 30), 0);  // sparse
  Write("odd.bin");
  ASSERT_EQ(truncate(Native("odd.bin").c_str(), 0x1FFFFFFFFLL), 0);
  struct Case {
    const char* path;
    int32_t r32;
    int32_t r64;
    uint64_t size;
  };
  const Case cases[] = {
      {"five.txt", 5, 5, 5},  {"four.bin", 0, 0, 4ULL << 30}, {"odd.bin", -1, -2, 0x1FFFFFFFFULL},
      {"dir", -1, -1, ~0ULL}, {"missing", -1, -1, ~0ULL},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileSizeByName(c.path), c.r32) << c.path;
    uint64_t size = 0;
    EXPECT_EQ(FileSizeByName64(c.path, &size), c.r64) << c.path;
    EXPECT_EQ(size, c.size) << c.path;
  }
  HANDLE h = CreateFileA("odd.bin", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  uint64_t size = 0;
  EXPECT_EQ(FileSizeOfHandle64(h, &size), -2);
  EXPECT_EQ(size, 0x1FFFFFFFFULL);
  EXPECT_EQ(FileSizeOfHandle(h), 0xFFFFFFFFu);
  CloseHandle(h);
  // The closed handle must give a failure and also replace the size left by the successful call
  // above.
  EXPECT_EQ(FileSizeOfHandle64(h, &size), -1);
  EXPECT_EQ(size, ~0ULL);

  FILE* f = OpenStreamA("five.txt", "rb");
  ASSERT_NE(f, nullptr);
  // Reading one byte moves the position to 1, so the size queries below have a position to
  // preserve.
  ASSERT_EQ(fgetc(f), '1');
  int64_t streamSize = 0;
  EXPECT_EQ(FileSizeOfStream64(f, &streamSize), 5);
  EXPECT_EQ(streamSize, 5);
  EXPECT_EQ(FileSizeOfStream(f), 5);
  EXPECT_EQ(fgetc(f), '2');  // the position is kept
  fclose(f);
  EXPECT_EQ(FileSizeOfStream(nullptr), -1);
  EXPECT_EQ(FileSizeOfStream64(nullptr, &streamSize), -1);
  EXPECT_EQ(streamSize, -1);
}

TEST_F(FileUtil, SetsAndCopiesTimes) {
  Write("a.txt");
  Write("b.txt");
  // The first value is the last write time and the last one the access time. The 7 between them is
  // not read back here.
  EXPECT_NE(SetFileTimesUnix("a.txt", 1500000000, 7, 1500000100), 0);
  EXPECT_EQ(GetFileTimeUnixA("a.txt", 0), 1500000000u);
  EXPECT_EQ(GetFileTimeUnixA("a.txt", 2), 1500000100u);
  EXPECT_NE(SetFileTimesUnix("a.txt", -1, -1, -1), 0);  // opens the file, changes nothing
  EXPECT_EQ(GetFileTimeUnixA("a.txt", 0), 1500000000u);
  EXPECT_EQ(SetFileTimesUnix("missing.txt", 1, 1, 1), 0);

  EXPECT_EQ(CopyFileTimes("a.txt", "b.txt"), 1);
  EXPECT_EQ(GetFileTimeUnixA("b.txt", 0), 1500000000u);
  EXPECT_EQ(GetFileTimeUnixA("b.txt", 2), 1500000100u);
  EXPECT_EQ(CopyFileTimes("missing.txt", "b.txt"), 0);
  EXPECT_EQ(CopyFileTimes("a.txt", "missing.txt"), 0);

  FILETIME w;
  UnixToFileTime64(1600000000, &w);
  // Null pointers leave their times alone, so the access time is still the one copied from a.txt.
  EXPECT_NE(SetFileTimes("b.txt", &w, nullptr, nullptr), 0);
  EXPECT_EQ(GetFileTimeUnixA("b.txt", 0), 1600000000u);
  EXPECT_EQ(GetFileTimeUnixA("b.txt", 2), 1500000100u);
}

TEST_F(FileUtil, QueriesFillOrClearTheRecords) {
  Write("file.c", "xyz");
  MakeDir("dir");
  struct Case {
    const char* path;
    int32_t kind;
    const char* name;
  };
  // Kind 1 is a file, 2 a folder and 0 no match. FILE.C is found and reported under its name on
  // disk. A pattern gives 0 even though *.c would match file.c.
  const Case cases[] = {
      {"file.c", 1, "file.c"}, {"FILE.C", 1, "file.c"}, {"dir", 2, "dir"},
      {"*.c", 0, ""},          {"missing", 0, ""},
  };
  for (const Case& c : cases) {
    WIN32_FIND_DATAA find;
    // The fill pattern makes an untouched record differ from a cleared one.
    std::memset(&find, 0x55, sizeof find);
    EXPECT_EQ(FileFindInfo(c.path, &find), c.kind) << c.path;
    EXPECT_STREQ(find.cFileName, c.name) << c.path;
    if (c.kind == 0) {
      EXPECT_EQ(find.dwFileAttributes, 0u);
      EXPECT_EQ(find.nFileSizeLow, 0u);
    }
    // The attribute query opens the name exactly, as every open does.
    WIN32_FILE_ATTRIBUTE_DATA attributes;
    std::memset(&attributes, 0x55, sizeof attributes);
    const bool exact = std::strcmp(c.path, "FILE.C") != 0;
    EXPECT_EQ(FileAttributeInfo(c.path, &attributes), exact ? c.kind : 0) << c.path;
    if (!exact || c.kind == 0) {
      EXPECT_EQ(attributes.nFileSizeLow, 0u);
    }
  }
}

// The last argument chooses between replacing the contents (0) and appending (1).
TEST_F(FileUtil, WritesWholeFilesAndReportsEveryFailure) {
  EXPECT_EQ(WriteFileData("out.txt", "abc", 3, 0), 1);
  EXPECT_EQ(Read("out.txt"), "abc");
  EXPECT_EQ(WriteFileData("out.txt", "de", 2, 1), 1);
  EXPECT_EQ(Read("out.txt"), "abcde");
  EXPECT_EQ(WriteFileData("out.txt", "Z", 1, 0), 1);
  EXPECT_EQ(Read("out.txt"), "Z");
  EXPECT_EQ(WriteFileData("new.txt", "n", 1, 1), 1);  // append creates a missing file
  EXPECT_EQ(Read("new.txt"), "n");
  EXPECT_EQ(WriteFileData("empty.txt", "", 0, 0), 1);
  EXPECT_TRUE(Exists("empty.txt"));

  // A negative size and a missing folder are both refused with 0.
  EXPECT_EQ(WriteFileData("out.txt", "abc", -1, 0), 0);
  EXPECT_EQ(WriteFileData("nodir\\x.txt", "abc", 3, 0), 0);
  Write("locked.txt", "keep");
  ASSERT_EQ(chmod(Native("locked.txt").c_str(), 0444), 0);
  EXPECT_EQ(WriteFileData("locked.txt", "abc", 3, 0), 0);
  EXPECT_EQ(Read("locked.txt"), "keep");
  // A disk that fills up after two bytes: the write is reported as failed.
  SetWriteFaultForTesting(2, ENOSPC);
  EXPECT_EQ(WriteFileData("full.txt", "abcdef", 6, 0), 0);
  // The fault stays armed until it is reset, and would break the writes of later tests.
  SetWriteFaultForTesting(-1, 0);
}

// Two bytes of the buffer are reserved for terminators, so at most size - 2 bytes are read: size 8
// gives 6 characters and size 12 takes all 10. With size 1 there is room for a single terminator,
// and with size 0 nothing is written.
TEST_F(FileUtil, ReadsWholeFilesWithTwoTerminators) {
  Write("ten.txt", "0123456789");
  struct Case {
    const char* path;
    int32_t size;
    int32_t result;
    std::string text;
  };
  const Case cases[] = {
      {"ten.txt", 8, 6, "012345"},       {"ten.txt", 12, 10, "0123456789"},
      {"ten.txt", 20, 10, "0123456789"}, {"ten.txt", 2, 0, ""},
      {"missing.txt", 8, 0, ""},         {"ten.txt", 1, 0, ""},
  };
  for (const Case& c : cases) {
    char buffer[32];
    // Filling with a nonzero letter proves that the terminators come from the call.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(ReadFileData(c.path, buffer, c.size), c.result) << c.size;
    EXPECT_EQ(std::string(buffer), c.text) << c.size;
    if (c.size >= 2) {
      // The string comparison above already covers the first terminator, at buffer[c.result]; this
      // one checks the second.
      EXPECT_EQ(buffer[c.result + 1], 0) << c.size;
    } else {
      EXPECT_EQ(buffer[1], 'x');  // nothing beyond the size is touched
    }
  }
  char untouched = 'x';
  EXPECT_EQ(ReadFileData("ten.txt", &untouched, 0), 0);
  EXPECT_EQ(untouched, 'x');
}

TEST_F(FileUtil, DeletesReadOnlyFiles) {
  Write("ro.txt");
  ASSERT_EQ(chmod(Native("ro.txt").c_str(), 0444), 0);
  // The plain delete has to fail first, or the forced one would prove nothing about read-only
  // files.
  EXPECT_EQ(DeleteFileA("ro.txt"), FALSE);
  EXPECT_EQ(DeleteFileForced("ro.txt"), 1);
  EXPECT_FALSE(Exists("ro.txt"));
  EXPECT_EQ(DeleteFileForced("ro.txt"), 0);
  MakeDir("dir");
  // The forced delete is for files: a folder, even an empty one, is refused and stays.
  EXPECT_EQ(DeleteFileForced("dir"), 0);
  EXPECT_TRUE(Exists("dir"));
}

// Lays out nested folders with a read-only file at the bottom and a symbolic link to a folder
// outside the tree. A deletion that followed the link would destroy precious.txt, which
// OutsideIntact detects.
class DeleteTrees : public TempTree {
 protected:
  void SetUp() override {
    TempTree::SetUp();
    char pattern[] = "/tmp/qfoutsideXXXXXX";
    // The call fills in the X characters in place, so the pattern must be a writable array and is
    // copied to outside_ afterwards.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    outside_ = pattern;
    std::ofstream(outside_ + "/precious.txt") << "keep";
    MakeDir("tree/a/b");
    MakeDir("tree/c");
    Write("tree/top.txt");
    Write("tree/a/one.c");
    Write("tree/a/b/two.c");
    Write("tree/a/b/ro.txt");
    ASSERT_EQ(chmod(Native("tree/a/b/ro.txt").c_str(), 0444), 0);
    ASSERT_EQ(symlink(outside_.c_str(), Native("tree/a/out").c_str()), 0);
  }
  void TearDown() override {
    // With an error code the removal reports problems without throwing, so the base cleanup below
    // still runs.
    std::error_code ec;
    std::filesystem::remove_all(outside_, ec);
    TempTree::TearDown();
  }
  // If the file is gone the stream fails to open, the text stays empty and the result is false.
  bool OutsideIntact() const {
    std::ifstream in(outside_ + "/precious.txt");
    std::string text;
    in >> text;
    return text == "keep";
  }
  std::string outside_;
};

TEST_F(DeleteTrees, WholeTreeGoesAndLinksAreNotFollowed) {
  EXPECT_EQ(DeleteTree(Win("tree").c_str(), 0), 1);
  EXPECT_FALSE(Exists("tree"));
  EXPECT_TRUE(OutsideIntact());
}

TEST_F(DeleteTrees, KeepRootEmptiesTheFolder) {
  // A trailing separator on the root is accepted, and the result is 1 although the root itself
  // remains.
  EXPECT_EQ(DeleteTree("tree\\", DTF_KEEPROOT), 1);
  EXPECT_TRUE(Exists("tree"));
  EXPECT_TRUE(std::filesystem::is_empty(Native("tree")));
  EXPECT_TRUE(OutsideIntact());
}

// The link to a folder is treated like a folder and so is kept, while files go at all depths, the
// read-only one included.
TEST_F(DeleteTrees, FilesOnlyKeepsEveryFolder) {
  EXPECT_EQ(DeleteTree("tree", DTF_FILESONLY), 1);
  for (const char* kept : {"tree", "tree/a", "tree/a/b", "tree/c", "tree/a/out"})
    EXPECT_TRUE(Exists(kept)) << kept;
  for (const char* gone : {"tree/top.txt", "tree/a/one.c", "tree/a/b/two.c", "tree/a/b/ro.txt"})
    EXPECT_FALSE(Exists(gone)) << gone;
  EXPECT_TRUE(OutsideIntact());
}

// Keeping the root would mean emptying the folder behind the link, so that call fails and changes
// nothing. Without the flag the link itself is removed.
TEST_F(DeleteTrees, ALinkAtTheTopIsRemovedNeverEntered) {
  EXPECT_EQ(DeleteTree("tree/a/out", DTF_KEEPROOT), 0);
  EXPECT_TRUE(Exists("tree/a/out"));
  EXPECT_EQ(DeleteTree("tree/a/out", 0), 1);
  EXPECT_FALSE(Exists("tree/a/out"));
  EXPECT_TRUE(OutsideIntact());
}

TEST_F(DeleteTrees, PathsBeyondTheWorkBufferAreLeftAndCounted) {
  const std::string prefix = Win("tree\\c\\");
  // The length of the prefix depends on where the temporary tree lies, so the name is sized to
  // bring the full path to exactly 260 characters.
  const std::string longName(260 - prefix.size(), 'n');  // prefix + name: 260 characters
  Write("tree/c/" + longName);
  Write("tree/c/short.txt");
  // One path that cannot be handled makes the result 0, but the work goes on: short.txt and the
  // sibling folder a are still deleted.
  EXPECT_EQ(DeleteTree(Win("tree").c_str(), DTF_KEEPROOT), 0);
  EXPECT_TRUE(Exists("tree/c/" + longName));
  EXPECT_FALSE(Exists("tree/c/short.txt"));
  EXPECT_FALSE(Exists("tree/a"));
  EXPECT_EQ(DeleteTree("", 0), 0);
  EXPECT_EQ(DeleteTree("missing", DTF_KEEPROOT), 0);
}

// The arguments after the flags are the minimum age in seconds, the pattern list and the reference
// time, where 0 stands for the present. With a limit of 100, files aged 1000 seconds qualify and
// fresh.c at 10 seconds does not.
TEST_F(DeleteTrees, FilteredDeletesOnlyOldMatchingFiles) {
  const time_t now = time(nullptr);
  for (const char* old : {"tree/top.txt", "tree/a/one.c", "tree/a/b/two.c", "tree/a/b/ro.txt"})
    SetWriteTime(old, now - 1000);
  Write("tree/c/fresh.c");
  SetWriteTime("tree/c/fresh.c", now - 10);
  // Old C files (the pattern ignores case) go; the fresh one and other files stay.
  EXPECT_EQ(DeleteTreeFiltered("tree", DTF_FILESONLY, 100, "*.C;*.h", 0), 1);
  EXPECT_FALSE(Exists("tree/a/one.c"));
  EXPECT_FALSE(Exists("tree/a/b/two.c"));
  EXPECT_TRUE(Exists("tree/c/fresh.c"));
  // These two are old enough but match neither pattern.
  EXPECT_TRUE(Exists("tree/top.txt"));
  EXPECT_TRUE(Exists("tree/a/b/ro.txt"));
  // An empty list at the top counts as none: every old file goes, the link stays unentered.
  EXPECT_EQ(DeleteTreeFiltered("tree", DTF_KEEPROOT, 100, "", 0), 0);  // folders kept files
  EXPECT_FALSE(Exists("tree/top.txt"));
  EXPECT_FALSE(Exists("tree/a/b/ro.txt"));
  // This file is too young, so its folder cannot be removed and the call above returns 0.
  EXPECT_TRUE(Exists("tree/c/fresh.c"));
  EXPECT_TRUE(Exists("tree/a/out"));
  EXPECT_TRUE(OutsideIntact());
  // With a reference of the caller's own, an empty list matches nothing.
  FILETIME later;
  // A reference 100000 seconds ahead makes even fresh.c old, so that the pattern list alone
  // decides in the calls below.
  UnixToFileTime64(now + 100000, &later);
  const uint64_t reference =
      (static_cast<uint64_t>(later.dwHighDateTime) << 32) | later.dwLowDateTime;
  EXPECT_EQ(DeleteTreeFiltered("tree", DTF_FILESONLY, 0, "", reference), 1);
  EXPECT_TRUE(Exists("tree/c/fresh.c"));
  // A null list, unlike an empty one, matches every file here too.
  EXPECT_EQ(DeleteTreeFiltered("tree", DTF_FILESONLY, 0, nullptr, reference), 1);
  EXPECT_FALSE(Exists("tree/c/fresh.c"));
}

// Points PATH at three folders of the tree and makes a fourth the current folder. Both settings
// belong to the process, so the tests rely on SetUp having run first.
class PathSearch : public TempTree {
 protected:
  void SetUp() override {
    TempTree::SetUp();
    const char* old = std::getenv("PATH");
    // The value is copied because the setenv below may invalidate the pointer from getenv.
    saved_ = old ? old : "";
    for (const char* d : {"d1", "d2", "d3", "work"}) MakeDir(d);
    Write("d2/tool.com");
    Write("d3/tool.exe");
    Write("d3/tool.com");
    Write("d3/other.txt");
    MakeDir("d3/sub");
    Write("work/here.bat");
    // The list uses the platform's own path form and colons. The folder d1 is empty, so a search
    // must pass over an entry without a match.
    const std::string path = Native("d1") + ":" + Native("d2") + ":" + Native("d3");
    ASSERT_EQ(setenv("PATH", path.c_str(), 1), 0);
    ASSERT_EQ(chdir(Native("work").c_str()), 0);
  }
  void TearDown() override {
    setenv("PATH", saved_.c_str(), 1);
    TempTree::TearDown();
  }
  std::string saved_;
};

TEST_F(PathSearch, FindsFilesAlongThePathThenHere) {
  struct Case {
    const char* name;
    const char* extensions;
    int32_t directory;
    std::string expected;
  };
  // Folders take precedence over extensions: d3 holds tool.exe, and exe is listed first, yet d2
  // wins because its tool.com is met earlier. The directory flag must fit what is found, so sub
  // needs 1 and other.txt is refused with it.
  const Case cases[] = {
      {"tool", "exe;com", 0, Win("d2\\tool.com")},  // the first entry that has either
      {"tool.exe", nullptr, 0, Win("d3\\tool.exe")},
      {"tool.txt", "com", 0, Win("d2\\tool.com")},  // in place of the name's extension
      {"\\tool.exe", "", 0, Win("d3\\tool.exe")},   // one leading separator is dropped
      {"TOOL.EXE", nullptr, 0, ""},                 // file names on disk are exact
      {"sub", nullptr, 1, Win("d3\\sub")},
      {"sub", nullptr, 0, ""},
      {"other.txt", nullptr, 1, ""},
      {"here", "bat", 0, ".\\here.bat"},  // the current folder is searched last
      {"none", "exe;com", 0, ""},
  };
  for (const Case& c : cases) {
    // The old text shows whether a failed search empties the output.
    char out[260] = "stale";
    EXPECT_EQ(SearchPathEnv(out, c.name, sizeof out, c.extensions, c.directory),
              static_cast<int32_t>(c.expected.size()))
        << c.name;
    EXPECT_EQ(std::string(out), c.expected) << c.name;
  }
  char small[8] = "stale";
  // The path found does not fit in 8 bytes, so the result is 0 and the buffer is emptied, not
  // filled with a cut path.
  EXPECT_EQ(SearchPathEnv(small, "tool", sizeof small, "exe;com", 0), 0);
  EXPECT_STREQ(small, "");
  EXPECT_EQ(SearchPathEnv(small, "tool", 0, "exe", 0), 0);
  CString s("tool");
  // The same string serves as name and destination, so the name must not be lost before the search
  // has finished with it.
  EXPECT_EQ(SearchPathEnvStr(s, s, "com", 0), static_cast<int32_t>(Win("d2\\tool.com").size()));
  EXPECT_EQ(std::string(static_cast<const char*>(s)), Win("d2\\tool.com"));
}

}  // namespace

namespace {

TEST_F(FileUtil, FailedWholeWriteKeepsTheOldFile) {
  Write("keep.txt", "old contents");
  ASSERT_EQ(chmod(Native("keep.txt").c_str(), 0640), 0);
  const std::string big(100000, 'n');
  // The budgets make the write of 100000 bytes fail at the very start, shortly after it, and
  // halfway through. In all three cases the old contents must survive, so new data may not go
  // straight over the old file.
  for (int64_t budget : {0, 10, 50000}) {
    SetWriteFaultForTesting(budget, ENOSPC);
    EXPECT_EQ(WriteFileData("keep.txt", big.data(), static_cast<int32_t>(big.size()), 0), 0)
        << budget;
    SetWriteFaultForTesting(-1, 0);
    // The injected ENOSPC must arrive as the matching Windows error, and must outlast the cleanup
    // after the failed write.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL)) << budget;
    EXPECT_EQ(Read("keep.txt"), "old contents") << budget;
  }
  EXPECT_EQ(WriteFileData(u"keep.txt", "new", 3, 0), 1);
  EXPECT_EQ(Read("keep.txt"), "new");
  struct stat st;
  ASSERT_EQ(stat(Native("keep.txt").c_str(), &st), 0);
  // The permission bits set at the start must survive a successful replacement as well as the
  // failed ones.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir_)) entries += e.exists() ? 1 : 0;
  EXPECT_EQ(entries, 1);  // no temporary file left behind
}

}  // namespace
