// Tests of copying and moving in blocks: the block sizes written, refusals with their codes,
// the temporary-file road under write faults, cancels and a killed process, pipes that deliver
// little at a time, renames on one file system and copies across two, and file comparison.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel/kernel.h"
#include "platform/kernel/testing.h"
#include "system/safefile.h"
#include "temp_tree.h"

namespace {

// Runs the block-wise copy, move and compare functions on files in a temporary tree, and checks
// the result code, the last error and what is left on disk. Two hooks shared by the whole process
// steer the copies: a recorder that is told the size of each write, and a fault that makes writing
// fail. A test sets a hook, calls FileCopyMove and then clears the hook or leaves that to
// TearDown. The recorder can also set the cancel byte, which stops a copy at a known block.
class SafeCopy : public TempTree {
 protected:
  // The hooks are cleared first: the recorder points to a local of the test that has just ended,
  // and a fault left set would hit the next test.
  void TearDown() override {
    SetWriteRecorderForTesting(nullptr, nullptr);
    SetWriteFaultForTesting(-1, 0);
    TempTree::TearDown();
  }
  static std::string Bytes(size_t n) {
    std::string s(n, '\0');
    // The pattern repeats every 23 bytes, which does not divide 4096. Neighbouring blocks
    // therefore start with different letters, a and then c, so a block lost or swapped with its
    // neighbour shows.
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i % 23);
    return s;
  }
  // Records the sizes of the writes; after `cancelAfter` writes sets the cancel byte.
  struct Recorder {
    std::vector<uint32_t> sizes;
    volatile BYTE* cancel = nullptr;
    // At 0 the cancel byte is not set, because the count is compared after a size has been added
    // and is then at least 1.
    size_t cancelAfter = 0;
    // The hook takes a plain function and a context pointer, so this is static and finds its
    // recorder through the context.
    static void Note(void* context, uint32_t size) {
      auto* self = static_cast<Recorder*>(context);
      self->sizes.push_back(size);
      if (self->cancel != nullptr && self->sizes.size() == self->cancelAfter) *self->cancel = 1;
    }
  };
  void Record(Recorder* recorder) { SetWriteRecorderForTesting(&Recorder::Note, recorder); }
  bool NoTempLeft(const std::string& target) { return !Exists(target + ".cfp.tmp"); }
};

TEST_F(SafeCopy, CopiesInBlocksOf4096AndCounts) {
  struct Case {
    size_t size;
    std::vector<uint32_t> writes;
  };
  // 10000 is 4096 + 4096 + 1808. An empty source causes no write at all, yet its target must still
  // be made.
  const Case cases[] = {{10000, {4096, 4096, 1808}}, {4096, {4096}}, {0, {}}, {8192, {4096, 4096}}};
  for (const Case& c : cases) {
    Write("src.bin", Bytes(c.size));
    Recorder recorder;
    Record(&recorder);
    // Both start at 7 so that the empty file proves they are set to 0 and not just left alone.
    uint64_t progress = 7, size = 7;
    EXPECT_EQ(FileCopyMove(FCM_COUNTER64 | FCM_SIZE64, "src.bin", Win("dst.bin").c_str(), &progress,
                           &size, nullptr),
              FCM_DONE);
    // The recorder lives only for this round of the loop, so it is detached before it goes away.
    SetWriteRecorderForTesting(nullptr, nullptr);
    EXPECT_EQ(recorder.sizes, c.writes) << c.size;
    EXPECT_EQ(progress, c.size);
    EXPECT_EQ(size, c.size);
    EXPECT_EQ(FilesEqual("src.bin", "dst.bin"), 1) << c.size;
  }
  // A 32-bit counter kept from an earlier copy goes on counting.
  uint32_t total = 5;
  EXPECT_EQ(FileCopyMove(FCM_KEEP_COUNTER, "src.bin", "dst2.bin", &total, nullptr, nullptr),
            FCM_DONE);
  EXPECT_EQ(total, 5u + 8192u);
}

TEST_F(SafeCopy, RefusalsGiveTheirCodesAndErrors) {
  Write("src.bin", Bytes(300));
  Write("there.txt", "keep");
  MakeDir("folder");
  struct Case {
    const char* source;
    const char* target;
    uint32_t flags;
    int32_t result;
    DWORD error;
  };
  // A folder as the target gives ERROR_DIRECTORY under FCM_NO_REPLACE but ERROR_ACCESS_DENIED
  // without it, while the result code is the same.
  const Case cases[] = {
      {"src.bin", "there.txt", FCM_NO_REPLACE, FCM_TARGET_EXISTS, ERROR_FILE_EXISTS},
      {"src.bin", "folder", FCM_NO_REPLACE, FCM_TARGET_REFUSED, ERROR_DIRECTORY},
      {"missing", "new.txt", 0, FCM_SOURCE_MISSING, ERROR_FILE_NOT_FOUND},
      {"src.bin", "nodir\\x.txt", 0, FCM_TARGET_REFUSED, ERROR_PATH_NOT_FOUND},
      {"src.bin", "folder", 0, FCM_TARGET_REFUSED, ERROR_ACCESS_DENIED},
      {"src.bin", "folder", FCM_VIA_TEMP, FCM_TARGET_REFUSED, ERROR_ACCESS_DENIED},
      {"folder", "new.txt", 0, FCM_SOURCE_MISSING, ERROR_ACCESS_DENIED},
  };
  for (const Case& c : cases) {
    uint32_t progress = 0;
    EXPECT_EQ(
        FileCopyMove(c.flags | FCM_COUNT_SKIPPED, c.source, c.target, &progress, nullptr, nullptr),
        c.result)
        << c.source << " -> " << c.target;
    EXPECT_EQ(GetLastError(), c.error) << c.source << " -> " << c.target;
    // The bytes not copied still count, so a total over many files stays right.
    EXPECT_EQ(progress, std::string(c.source) == "src.bin" ? 300u : 0u) << c.target;
  }
  EXPECT_EQ(Read("there.txt"), "keep");
  EXPECT_FALSE(Exists("new.txt"));
  EXPECT_TRUE(NoTempLeft("folder"));
}

TEST_F(SafeCopy, TemporaryRoadKeepsTheOldTargetOnFaultAndCancel) {
  Write("src.bin", Bytes(20000));
  Write("dst.bin", "old contents");
  // The system's ENOSPC must reach the caller as ERROR_DISK_FULL, with the old target untouched
  // and the temporary file gone.
  SetWriteFaultForTesting(5000, ENOSPC);
  EXPECT_EQ(FileCopyMove(FCM_VIA_TEMP, "src.bin", "dst.bin", nullptr, nullptr, nullptr),
            FCM_WRITE_FAILED);
  SetWriteFaultForTesting(-1, 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
  EXPECT_EQ(Read("dst.bin"), "old contents");
  EXPECT_TRUE(NoTempLeft("dst.bin"));

  volatile BYTE cancel = 0;
  Recorder recorder;
  recorder.cancel = &cancel;
  // 20000 bytes take five writes, so a cancel after the second falls in the middle of the copy.
  recorder.cancelAfter = 2;
  Record(&recorder);
  EXPECT_EQ(FileCopyMove(FCM_VIA_TEMP, "src.bin", "dst.bin", nullptr, nullptr, &cancel),
            FCM_CANCELLED);
  EXPECT_EQ(recorder.sizes.size(), 2u);  // the cancel is seen before the next read
  EXPECT_EQ(Read("dst.bin"), "old contents");
  EXPECT_TRUE(NoTempLeft("dst.bin"));

  // Without the temporary road the caller chose to lose the target on failure.
  cancel = 0;
  recorder.sizes.clear();
  EXPECT_EQ(FileCopyMove(0, "src.bin", "dst.bin", nullptr, nullptr, &cancel), FCM_CANCELLED);
  EXPECT_FALSE(Exists("dst.bin"));
}

TEST_F(SafeCopy, KilledCopyLeavesTheOldTarget) {
  // One megabyte is 256 blocks, so the kill at the 100th write leaves the copy well short of its
  // end.
  Write("big.bin", Bytes(1 << 20));
  Write("dst.bin", "old contents");
  const std::string target = Win("dst.bin");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The counter is static because a lambda that becomes a plain function pointer cannot capture
    // a local variable.
    static int writes = 0;
    SetWriteRecorderForTesting(
        [](void*, uint32_t) {
          if (++writes == 100) raise(SIGKILL);
        },
        nullptr);
    FileCopyMove(FCM_VIA_TEMP, "big.bin", target.c_str(), nullptr, nullptr, nullptr);
    // Reached only if the kill did not happen; the parent then sees a normal exit and WIFSIGNALED
    // fails.
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
  // Only the target is checked. A killed process cannot clean up, so a temporary file may remain.
  EXPECT_EQ(Read("dst.bin"), "old contents");
}

TEST_F(SafeCopy, ReadOnlyTargetIsReplacedOnlyWhenAsked) {
  Write("src.bin", Bytes(5000));
  Write("ro.bin", "read only");
  ASSERT_EQ(chmod(Native("ro.bin").c_str(), 0444), 0);
  // A rename over a file needs rights to the folder and not to the file, so on the temporary road
  // the system alone would not refuse a read-only target.
  for (uint32_t road : {0u, FCM_VIA_TEMP}) {
    EXPECT_EQ(FileCopyMove(road, "src.bin", "ro.bin", nullptr, nullptr, nullptr),
              FCM_TARGET_REFUSED)
        << road;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(Read("ro.bin"), "read only");
    EXPECT_TRUE(NoTempLeft("ro.bin"));
  }
  EXPECT_EQ(FileCopyMove(FCM_VIA_TEMP | FCM_CLEAR_READONLY, "src.bin", "ro.bin", nullptr, nullptr,
                         nullptr),
            FCM_DONE);
  EXPECT_EQ(FilesEqual("src.bin", "ro.bin"), 1);
  ASSERT_EQ(chmod(Native("ro.bin").c_str(), 0444), 0);
  EXPECT_EQ(FileCopyMove(FCM_CLEAR_READONLY, "src.bin", "ro.bin", nullptr, nullptr, nullptr),
            FCM_DONE);
}

TEST_F(SafeCopy, CopyOntoItselfLosesNothing) {
  Write("self.bin", Bytes(5000));
  // A hard link and a symbolic link reach the same file under other names, so comparing path texts
  // would miss them, and emptying the target would empty the source.
  ASSERT_EQ(link(Native("self.bin").c_str(), Native("hard.bin").c_str()), 0);
  ASSERT_EQ(symlink(Native("self.bin").c_str(), Native("soft.bin").c_str()), 0);
  for (const char* target : {"self.bin", "SELF.BIN", "hard.bin", "soft.bin"}) {
    const int32_t result = FileCopyMove(0, "self.bin", target, nullptr, nullptr, nullptr);
    if (std::string(target) == "SELF.BIN") {
      EXPECT_EQ(result, FCM_DONE);  // another name on this file system
    } else {
      EXPECT_EQ(result, FCM_TARGET_REFUSED) << target;
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION)) << target;
    }
    EXPECT_EQ(Read("self.bin"), Bytes(5000)) << target;
  }
  // On the temporary road the source is read to its end before the rename replaces it, so copying
  // onto itself succeeds.
  EXPECT_EQ(FileCopyMove(FCM_VIA_TEMP, "self.bin", "self.bin", nullptr, nullptr, nullptr),
            FCM_DONE);
  EXPECT_EQ(Read("self.bin"), Bytes(5000));
}

TEST_F(SafeCopy, PipeDeliveringSmallPiecesIsCopiedWhole) {
  ASSERT_EQ(mkfifo(Native("pipe").c_str(), 0600), 0);
  // Held open for writing first, so the copy cannot meet an end before the data.
  const int writer = open(Native("pipe").c_str(), O_RDWR);
  ASSERT_GE(writer, 0);
  const std::string data = Bytes(10000);
  std::thread feeder([&] {
    // A hundred pieces of 100 bytes with pauses between them give reads shorter than a block. A
    // short read must not be taken for the end of the file.
    for (size_t at = 0; at < data.size(); at += 100) {
      if (write(writer, data.data() + at, 100) != 100) break;
      usleep(200);
    }
    // Closing the only write end is what lets the copy finish; until then a read on the empty pipe
    // waits for more.
    close(writer);
  });
  EXPECT_EQ(FileCopyMove(FCM_VIA_TEMP, "pipe", "copy.bin", nullptr, nullptr, nullptr), FCM_DONE);
  feeder.join();
  EXPECT_EQ(Read("copy.bin"), data);
}

TEST_F(SafeCopy, MakesTheTargetFolderWhenAsked) {
  Write("src.bin", "x");
  EXPECT_EQ(FileCopyMove(FCM_MAKE_PATH, "src.bin", "a\\b\\c.bin", nullptr, nullptr, nullptr),
            FCM_DONE);
  EXPECT_EQ(Read("a/b/c.bin"), "x");
  // A plain file stands where the folder should be. FCM_MAKE_PATH alone refuses it;
  // FCM_MAKE_PATH_FORCED replaces it with a folder.
  Write("f", "in the way");
  EXPECT_EQ(FileCopyMove(FCM_MAKE_PATH, "src.bin", "f\\c.bin", nullptr, nullptr, nullptr),
            FCM_TARGET_REFUSED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(FileCopyMove(FCM_MAKE_PATH | FCM_MAKE_PATH_FORCED | FCM_MOVE, "src.bin", "f\\c.bin",
                         nullptr, nullptr, nullptr),
            FCM_DONE);
  EXPECT_EQ(Read("f/c.bin"), "x");
  EXPECT_FALSE(Exists("src.bin"));
}

TEST_F(SafeCopy, CopiesTimesAndAttributesWhenAsked) {
  Write("src.bin", "x");
  // A time far in the past cannot be mistaken for the moment of the copy.
  SetWriteTime("src.bin", 1000000000);
  ASSERT_EQ(chmod(Native("src.bin").c_str(), 0444), 0);
  EXPECT_EQ(FileCopyMove(FCM_COPY_TIMES | FCM_COPY_ATTRIBUTES, "src.bin", "dst.bin", nullptr,
                         nullptr, nullptr),
            FCM_DONE);
  struct stat st;
  ASSERT_EQ(stat(Native("dst.bin").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
  EXPECT_EQ(st.st_mode & S_IWUSR, 0u);
}

TEST_F(SafeCopy, MoveRenamesOnOneFileSystem) {
  Write("src.bin", Bytes(9000));
  struct stat before, after;
  ASSERT_EQ(stat(Native("src.bin").c_str(), &before), 0);
  Recorder recorder;
  Record(&recorder);
  uint64_t progress = 0;
  EXPECT_EQ(
      FileCopyMove(FCM_MOVE | FCM_COUNTER64, "src.bin", "moved.bin", &progress, nullptr, nullptr),
      FCM_DONE);
  // No write was recorded and the inode is the same, so the file was renamed and not copied. Its
  // 9000 bytes still count as progress.
  EXPECT_TRUE(recorder.sizes.empty());
  ASSERT_EQ(stat(Native("moved.bin").c_str(), &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino);
  EXPECT_EQ(progress, 9000u);
  EXPECT_FALSE(Exists("src.bin"));
}

TEST_F(SafeCopy, MoveCopiesAndDeletesAcrossFileSystems) {
  struct stat here, shm;
  // The test needs a writable place with another device number, since a rename cannot cross file
  // systems. Without one it is skipped.
  if (stat("/dev/shm", &shm) != 0 || stat(dir_.c_str(), &here) != 0 || shm.st_dev == here.st_dev ||
      access("/dev/shm", W_OK) != 0)
    GTEST_SKIP() << "no second file system (/dev/shm) to move to";
  const std::string other = "/dev/shm/qfsafecopy" + std::to_string(getpid());
  Write("src.bin", Bytes(9000));
  Recorder recorder;
  Record(&recorder);
  EXPECT_EQ(
      FileCopyMove(FCM_MOVE | FCM_VIA_TEMP, "src.bin", other.c_str(), nullptr, nullptr, nullptr),
      FCM_DONE);
  SetWriteRecorderForTesting(nullptr, nullptr);
  // The fallback copies in the same blocks as a plain copy, 4096 + 4096 + 808 = 9000, and only
  // then removes the source.
  EXPECT_EQ(recorder.sizes, (std::vector<uint32_t>{4096, 4096, 808}));
  EXPECT_FALSE(Exists("src.bin"));
  struct stat st;
  EXPECT_EQ(stat(other.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 9000);
  // A read-only source is copied but stays, unless FCM_MOVE_FORCED lets it go too.
  Write("ro.bin", "ro");
  ASSERT_EQ(chmod(Native("ro.bin").c_str(), 0444), 0);
  // FCM_SOURCE_STAYED reports a half-done move: the target is complete, but the read-only source
  // was not deleted.
  EXPECT_EQ(FileCopyMove(FCM_MOVE, "ro.bin", other.c_str(), nullptr, nullptr, nullptr),
            FCM_SOURCE_STAYED);
  EXPECT_TRUE(Exists("ro.bin"));
  EXPECT_EQ(
      FileCopyMove(FCM_MOVE | FCM_MOVE_FORCED, "ro.bin", other.c_str(), nullptr, nullptr, nullptr),
      FCM_DONE);
  EXPECT_FALSE(Exists("ro.bin"));
  // This file lies outside the temporary tree, so TearDown would not remove it.
  unlink(other.c_str());
}

TEST_F(SafeCopy, TemporaryNameStaysWithinAFileSystemName) {
  // 125 two-byte letters on disk: the temporary name must be cut by bytes, not characters.
  const std::string name(125, '\xE9');  // code page 1252 é
  Write("src.bin", "x");
  // The name takes 250 bytes in UTF-8. The 8 bytes of .cfp.tmp would make 258, over the usual
  // limit of 255, so the copy succeeds only with a shortened temporary name. The 250 plain letters
  // below meet the same limit.
  EXPECT_EQ(FileCopyMove(FCM_VIA_TEMP, "src.bin", name.c_str(), nullptr, nullptr, nullptr),
            FCM_DONE);
  EXPECT_EQ(FilesEqual("src.bin", name.c_str()), 1);
  const std::string ascii(250, 'a');
  EXPECT_EQ(FileCopyMove(FCM_VIA_TEMP, "src.bin", ascii.c_str(), nullptr, nullptr, nullptr),
            FCM_DONE);
  EXPECT_EQ(FileCopyMoveW(FCM_VIA_TEMP, u"src.bin", u"wide\u00e9.bin", nullptr, nullptr, nullptr),
            FCM_DONE);
  EXPECT_EQ(FilesEqualW(u"src.bin", u"wide\u00e9.bin"), 1);
}

TEST_F(SafeCopy, FilesEqualComparesSizesAndBytes) {
  Write("e1");
  Write("e2");
  Write("a", Bytes(5000));
  Write("b", Bytes(5000));
  std::string changed = Bytes(5000);
  // Byte 4500 lies beyond the first 4096, so comparing only one block would miss the change.
  changed[4500] = 'X';
  Write("c", changed);
  Write("d", Bytes(4999));
  struct Case {
    const char* a;
    const char* b;
    int32_t equal;
  };
  // A missing file or a folder counts as not equal and gives 0, the same answer as for different
  // contents.
  const Case cases[] = {{"e1", "e2", 1}, {"a", "a", 1},       {"a", "b", 1}, {"a", "c", 0},
                        {"a", "d", 0},   {"a", "missing", 0}, {"e1", ".", 0}};
  for (const Case& c : cases) EXPECT_EQ(FilesEqual(c.a, c.b), c.equal) << c.a << " " << c.b;
}

TEST(PathRootKind, ClassifiesTheBeginning) {
  struct Case {
    const char* path;
    int32_t kind;
  };
  // The kinds are 0 for a relative path, 1 for one leading slash, 2 for a drive alone, 3 for a
  // drive with a slash and 4 for two leading slashes. Either slash counts, and a digit before the
  // colon makes no drive.
  const Case cases[] = {{"C:\\x", 3}, {"C:x", 2}, {"\\\\server", 4}, {"\\x", 1}, {"x", 0},
                        {"1:x", 0},   {"", 0},    {"c:/x", 3},       {"//s", 4}, {"/x", 1}};
  for (const Case& c : cases) EXPECT_EQ(PathRootKind(c.path), c.kind) << c.path;
  EXPECT_EQ(PathRootKind(nullptr), 0);
  EXPECT_EQ(PathRootKindW(u"C:\\x"), 3);
  EXPECT_EQ(PathRootKindW(u"\\\\s"), 4);
}

}  // namespace
