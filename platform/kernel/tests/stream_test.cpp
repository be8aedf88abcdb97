// Tests of the stream opener and of the atomic replacement of a file: the original survives a
// failing write, read-only targets stay unwritten, links stay links, permissions are kept.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/kernel/kernel.h"
#include "platform/kernel/testing.h"
#include "temp_folder.h"

namespace {

class StreamTest : public TempFolderTest {
 protected:
  void TearDown() override {
    SetWriteFaultForTesting(-1, 0);
    TempFolderTest::TearDown();
  }
  mode_t ModeOf(const std::string& name) {
    struct stat st;
    return stat(Native(name).c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
  }
};

TEST_F(StreamTest, OpensProgramPathsInBinaryMode) {
  FILE* f = OpenStreamA(Windows("a.c").c_str(), "wt");
  ASSERT_NE(f, nullptr);
  fputs("line\r\nnext\n", f);
  fclose(f);
  EXPECT_EQ(ReadNative("a.c"), "line\r\nnext\n");
  f = OpenStreamA("a.c", "rb");
  ASSERT_NE(f, nullptr);
  char buffer[32];
  EXPECT_EQ(fread(buffer, 1, sizeof buffer, f), 11u);
  fclose(f);
  f = OpenStreamW(u"a.c", u"a");
  ASSERT_NE(f, nullptr);
  fputs("end", f);
  fclose(f);
  EXPECT_EQ(ReadNative("a.c"), "line\r\nnext\nend");
}

TEST_F(StreamTest, RefusalsSetBothErrors) {
  WriteNative("ro.c", "ro");
  chmod(Native("ro.c").c_str(), 0444);
  mkdir(Native("dir").c_str(), 0755);
  struct Case {
    const char* path;
    const char* mode;
    int e;
    DWORD code;
  } cases[] = {
      {"missing.c", "r", ENOENT, ERROR_FILE_NOT_FOUND},
      {"nofolder/x.c", "w", ENOENT, ERROR_PATH_NOT_FOUND},
      {"ro.c", "w", EACCES, ERROR_ACCESS_DENIED},
      {"ro.c", "r+", EACCES, ERROR_ACCESS_DENIED},
      {"dir", "r", EACCES, ERROR_ACCESS_DENIED},
      {"D:\\x.c", "r", ENOENT, ERROR_PATH_NOT_FOUND},
      {"a.c", "q", EINVAL, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    errno = 0;
    EXPECT_EQ(OpenStreamA(c.path, c.mode), nullptr) << c.path;
    EXPECT_EQ(errno, c.e) << c.path;
    EXPECT_EQ(GetLastError(), c.code) << c.path;
  }
  FILE* f = OpenStreamA("ro.c", "r");
  ASSERT_NE(f, nullptr);
  fclose(f);
  EXPECT_EQ(ReadNative("ro.c"), "ro");
}

TEST_F(StreamTest, ReplaceKeepsPermissionsAndLeavesNoTemporaryFile) {
  WriteNative("t.c", "old text");
  chmod(Native("t.c").c_str(), 0640);
  FILE* f = OpenReplaceStreamA(Windows("t.c").c_str());
  ASSERT_NE(f, nullptr);
  fputs("new text", f);
  EXPECT_EQ(ReadNative("t.c"), "old text");  // nothing changes before the commit
  EXPECT_TRUE(CommitReplaceStream(f));
  EXPECT_EQ(ReadNative("t.c"), "new text");
  EXPECT_EQ(ModeOf("t.c"), 0640u);
  EXPECT_EQ(EntryCount(), 1u);
  // A new target is created with the usual permissions.
  f = OpenReplaceStreamA("fresh.c");
  ASSERT_NE(f, nullptr);
  fputs("x", f);
  EXPECT_TRUE(CommitReplaceStream(f));
  EXPECT_EQ(ReadNative("fresh.c"), "x");
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(ModeOf("fresh.c"), 0666u & ~mask);
}

// The new file is made with the usual permissions and then given the old one's bits and group
// where they differ: the bits of every kind come back, those the new file already had included,
// and so does the group of a file in a folder that hands its own group to new files.
TEST_F(StreamTest, ReplaceKeepsModeAndGroupWhetherTheNewFileHadThemOrNot) {
  const mode_t mask = umask(0);
  umask(mask);
  const mode_t kModes[] = {static_cast<mode_t>(0666 & ~mask), 0640, 0600, 0755, 04755, 02644, 01744};
  for (const mode_t mode : kModes) {
    SCOPED_TRACE(mode);
    WriteNative("m.c", "old");
    ASSERT_EQ(chmod(Native("m.c").c_str(), mode), 0);
    Replace("m.c", "new");
    EXPECT_EQ(ReadNative("m.c"), "new");
    EXPECT_EQ(ModeOf("m.c"), mode);
  }
  // A folder with the set-group-ID bit and a group of its own; the file keeps the process's.
  const std::string folder = Native("shared");
  ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
  const gid_t other = getegid() + 1;
  if (chown(folder.c_str(), static_cast<uid_t>(-1), other) != 0)
    GTEST_SKIP() << "no other group may be given to a folder";
  ASSERT_EQ(chmod(folder.c_str(), 02777), 0);
  WriteNative("shared/g.c", "old");
  ASSERT_EQ(chown(Native("shared/g.c").c_str(), static_cast<uid_t>(-1), getegid()), 0);
  ASSERT_EQ(chmod(Native("shared/g.c").c_str(), 02640), 0);
  Replace("shared/g.c", "new");
  struct stat st;
  ASSERT_EQ(stat(Native("shared/g.c").c_str(), &st), 0);
  EXPECT_EQ(st.st_gid, getegid());
  EXPECT_EQ(st.st_mode & 07777, 02640u);
  EXPECT_EQ(ReadNative("shared/g.c"), "new");
}

TEST_F(StreamTest, FailingWriteLeavesTheOriginalIntact) {
  const std::string original(100000, 'o');
  WriteNative("t.c", original);
  FILE* f = OpenReplaceStreamA("t.c");
  ASSERT_NE(f, nullptr);
  SetWriteFaultForTesting(5000, ENOSPC);
  const std::string text(200000, 'n');
  fwrite(text.data(), 1, text.size(), f);
  EXPECT_FALSE(CommitReplaceStream(f));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
  EXPECT_EQ(ReadNative("t.c"), original);
  EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(StreamTest, FaultInTheLastBufferIsFoundAtTheCommit) {
  WriteNative("t.c", "old");
  FILE* f = OpenReplaceStreamA("t.c");
  ASSERT_NE(f, nullptr);
  fputs("short", f);  // still in the stream's buffer
  SetWriteFaultForTesting(0, ENOSPC);
  EXPECT_FALSE(CommitReplaceStream(f));
  EXPECT_EQ(ReadNative("t.c"), "old");
  EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(StreamTest, ReadOnlyTargetsAndFoldersAreNotReplaced) {
  WriteNative("ro.c", "keep");
  chmod(Native("ro.c").c_str(), 0444);
  mkdir(Native("dir").c_str(), 0755);
  for (const char* target : {"ro.c", "dir", "nofolder\\x.c", "\\\\srv\\share\\x.c"}) {
    SetLastError(0);
    EXPECT_EQ(OpenReplaceStreamA(target), nullptr) << target;
    EXPECT_NE(GetLastError(), 0u) << target;
  }
  EXPECT_EQ(ReadNative("ro.c"), "keep");
  EXPECT_EQ(EntryCount(), 2u);
}

TEST_F(StreamTest, LinkStaysALinkAndItsTargetIsReplaced) {
  mkdir(Native("real").c_str(), 0755);
  WriteNative("real/file.c", "old");
  ASSERT_EQ(symlink("real/file.c", Native("link.c").c_str()), 0);
  Replace("link.c", "new");
  struct stat st;
  ASSERT_EQ(lstat(Native("link.c").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ReadNative("real/file.c"), "new");
  EXPECT_EQ(EntryCount(), 2u);
}

TEST_F(StreamTest, AbortOrPlainCloseKeepsTheTarget) {
  WriteNative("t.c", "old");
  FILE* f = OpenReplaceStreamA("t.c");
  ASSERT_NE(f, nullptr);
  fputs("new", f);
  AbortReplaceStream(f);
  f = OpenReplaceStreamW(u"t.c");
  ASSERT_NE(f, nullptr);
  fputs("new", f);
  fclose(f);
  EXPECT_EQ(ReadNative("t.c"), "old");
  EXPECT_EQ(EntryCount(), 1u);
  EXPECT_FALSE(CommitReplaceStream(nullptr));
}

}  // namespace

TEST_F(StreamTest, BatchPutsEveryTextInPlaceOnlyAtItsEnd) {
  WriteNative("a.c", "old a");
  WriteNative("b.c", "old b");
  EXPECT_EQ(FinishReplaceBatch(nullptr, 0), -1);
  ASSERT_TRUE(BeginReplaceBatch());
  EXPECT_FALSE(BeginReplaceBatch());
  Replace("a.c", "new a");
  Replace(Windows("b.c"), "new b");
  Replace("c.c", "new c");
  EXPECT_EQ(ReadNative("a.c"), "old a");
  EXPECT_EQ(ReadNative("b.c"), "old b");
  EXPECT_TRUE(ReplaceBatchHolds(Windows("a.c").c_str()));
  EXPECT_TRUE(ReplaceBatchHolds("c.c"));
  EXPECT_FALSE(ReplaceBatchHolds("d.c"));
  DWORD codes[3] = {99, 99, 99};
  EXPECT_EQ(FinishReplaceBatch(codes, 3), 3);
  EXPECT_EQ(codes[0], static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(codes[2], static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(ReadNative("a.c"), "new a");
  EXPECT_EQ(ReadNative("b.c"), "new b");
  EXPECT_EQ(ReadNative("c.c"), "new c");
  EXPECT_EQ(EntryCount(), 3u);
  EXPECT_FALSE(ReplaceBatchHolds("a.c"));  // the batch is over
}

TEST_F(StreamTest, BatchKeepsATargetThatCannotBeReplaced) {
  WriteNative("a.c", "old a");
  WriteNative("ro.c", "old ro");
  ASSERT_TRUE(BeginReplaceBatch());
  Replace("ro.c", "new ro");
  Replace("a.c", "new a");
  // Made read-only between the commit and the end of the batch.
  chmod(Native("ro.c").c_str(), 0444);
  DWORD codes[2] = {};
  EXPECT_EQ(FinishReplaceBatch(codes, 2), 2);
  EXPECT_EQ(codes[0], static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(codes[1], static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(ReadNative("ro.c"), "old ro");
  EXPECT_EQ(ReadNative("a.c"), "new a");
  EXPECT_EQ(EntryCount(), 2u);  // no temporary file is left
  chmod(Native("ro.c").c_str(), 0644);
}

TEST_F(StreamTest, FailingWriteInABatchFailsAtOnceAndKeepsTheOriginal) {
  WriteNative("t.c", "old");
  ASSERT_TRUE(BeginReplaceBatch());
  FILE* f = OpenReplaceStreamA("t.c");
  ASSERT_NE(f, nullptr);
  fputs("short", f);
  SetWriteFaultForTesting(0, ENOSPC);
  EXPECT_FALSE(CommitReplaceStream(f));
  SetWriteFaultForTesting(-1, 0);
  EXPECT_FALSE(ReplaceBatchHolds("t.c"));
  EXPECT_EQ(FinishReplaceBatch(nullptr, 0), 0);
  EXPECT_EQ(ReadNative("t.c"), "old");
  EXPECT_EQ(EntryCount(), 1u);
}

namespace {

// A batch large enough that the old files are let go by several threads: every target gets its
// new text, a reader that had an old file open still reads the whole old text, and no
// descriptor of an old file stays open after the batch.
TEST_F(StreamTest, LargeBatchLetsGoOfEveryOldFile) {
  constexpr int kFiles = 100;
  for (int i = 0; i < kFiles; ++i)
    WriteNative("f" + std::to_string(i) + ".c", ("old " + std::to_string(i)).c_str());
  FILE* reader = fopen(Native("f7.c").c_str(), "rb");
  ASSERT_NE(reader, nullptr);
  const size_t before = OpenDescriptors();
  ASSERT_TRUE(BeginReplaceBatch());
  for (int i = 0; i < kFiles; ++i)
    Replace("f" + std::to_string(i) + ".c", ("new " + std::to_string(i)).c_str());
  std::vector<DWORD> codes(kFiles, 99);
  EXPECT_EQ(FinishReplaceBatch(codes.data(), kFiles), kFiles);
  EXPECT_EQ(OpenDescriptors(), before);
  for (int i = 0; i < kFiles; ++i) {
    EXPECT_EQ(codes[static_cast<size_t>(i)], static_cast<DWORD>(ERROR_SUCCESS)) << i;
    EXPECT_EQ(ReadNative("f" + std::to_string(i) + ".c"), "new " + std::to_string(i));
  }
  char old[16] = {};
  EXPECT_EQ(fread(old, 1, sizeof old - 1, reader), 5u);
  EXPECT_STREQ(old, "old 7");
  fclose(reader);
  EXPECT_EQ(EntryCount(), static_cast<size_t>(kFiles));
}

}  // namespace
