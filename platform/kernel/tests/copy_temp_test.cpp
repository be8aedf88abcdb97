// Tests of copying whole files, the temporary folder, private folders, the random source and
// its fixed form, the write recorder, and moves that the safe file operations rely on (another
// file system, read-only targets).
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/kernel.h"
#include "platform/kernel/testing.h"
#include "temp_folder.h"

namespace {

// Checks copying, the temporary path, private folders, random bytes, write recording, moves across
// file systems and file identity through the Windows-style calls. Most tests prepare files with
// native calls, run the call under test and then look at the disk natively again, so that the
// layer is not checked only against itself. The random source and the write recorder are settings
// that outlast a test, which is why the fixture resets them before the base class tears down. The
// write fault and TMPDIR are put back by the tests that change them.
class CopyTempTest : public TempFolderTest {
 protected:
  void TearDown() override {
    SetRandomSourceForTesting(-1);
    SetWriteRecorderForTesting(nullptr, nullptr);
    TempFolderTest::TearDown();
  }
  // lstat gives the mode of a link itself, not of its target. A missing name gives 0, which
  // matches none of the modes the tests expect.
  mode_t ModeOf(const std::string& name) {
    struct stat st;
    return lstat(Native(name).c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
  }
};

TEST_F(CopyTempTest, CopyKeepsBytesModeAndWriteTime) {
  WriteNative("src.txt", "payload");
  ASSERT_EQ(chmod(Native("src.txt").c_str(), 0640), 0);
  // A moment in September 2001, so a copy that merely got the current time cannot pass.
  const struct timeval old[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(utimes(Native("src.txt").c_str(), old), 0);
  ASSERT_TRUE(CopyFileA("src.txt", Windows("copy.txt").c_str(), TRUE));
  EXPECT_EQ(ReadNative("copy.txt"), "payload");
  EXPECT_EQ(ModeOf("copy.txt"), 0640u);
  struct stat st;
  ASSERT_EQ(stat(Native("copy.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
  // The wide form runs with failIfExists off on a free name: the flag permits replacing and does
  // not require a target.
  EXPECT_TRUE(CopyFileW(u"src.txt", u"wide.txt", FALSE));
  EXPECT_EQ(ReadNative("wide.txt"), "payload");
}

TEST_F(CopyTempTest, CopyRefusalsLeaveTargetsAlone) {
  WriteNative("src.txt", "new");
  WriteNative("old.txt", "old");
  WriteNative("ro.txt", "ro");
  ASSERT_EQ(chmod(Native("ro.txt").c_str(), 0444), 0);
  ASSERT_EQ(mkdir(Native("dir").c_str(), 0755), 0);
  // The link's target does not exist, yet the name is taken, so a copy that must not replace has
  // to refuse it.
  ASSERT_EQ(symlink("nowhere", Native("dangling").c_str()), 0);
  struct Case {
    const char* target;
    BOOL failIfExists;
    DWORD error;
  };
  // The first two rows fail because the caller forbids replacing. The others allow it and fail for
  // another reason: a read-only target, a folder, the source itself, or a missing parent folder.
  const Case cases[] = {
      {"old.txt", TRUE, ERROR_FILE_EXISTS},        {"dangling", TRUE, ERROR_FILE_EXISTS},
      {"ro.txt", FALSE, ERROR_ACCESS_DENIED},      {"dir", FALSE, ERROR_ACCESS_DENIED},
      {"src.txt", FALSE, ERROR_SHARING_VIOLATION}, {"nodir\\x", FALSE, ERROR_PATH_NOT_FOUND},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(CopyFileA("src.txt", c.target, c.failIfExists)) << c.target;
    EXPECT_EQ(GetLastError(), c.error) << c.target;
  }
  EXPECT_EQ(ReadNative("old.txt"), "old");
  EXPECT_EQ(ReadNative("ro.txt"), "ro");
  EXPECT_EQ(ReadNative("src.txt"), "new");
  EXPECT_FALSE(CopyFileA("missing", "x", FALSE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // The same target that was refused above is replaced once failIfExists is off, which shows that
  // the flag made the difference.
  EXPECT_TRUE(CopyFileA("src.txt", "old.txt", FALSE));
  EXPECT_EQ(ReadNative("old.txt"), "new");
}

TEST_F(CopyTempTest, FailedCopyLeavesNoTarget) {
  WriteNative("src.txt", std::string(100000, 'x'));
  // The fault strikes after 5000 of the 100000 bytes, when a partly written target would otherwise
  // be left behind.
  SetWriteFaultForTesting(5000, ENOSPC);
  EXPECT_FALSE(CopyFileA("src.txt", "copy.txt", TRUE));
  // Switched off before the checks; the error code is read afterwards, so this call must leave it
  // unchanged.
  SetWriteFaultForTesting(-1, 0);
  EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
  EXPECT_EQ(access(Native("copy.txt").c_str(), F_OK), -1);
}

TEST_F(CopyTempTest, TempPathFollowsTmpdirWhenItIsAFolder) {
  const char* saved = std::getenv("TMPDIR");
  // Copied at once, because the setenv and unsetenv calls below may invalidate the pointer that
  // getenv returned.
  const std::string keep = saved != nullptr ? saved : "";
  struct Case {
    std::string tmpdir;  // empty: unset
    std::string expected;
  };
  ASSERT_EQ(mkdir(Native("t").c_str(), 0700), 0);
  // An existing folder is used and ends in exactly one backslash, however many slashes it had.
  // Unset, missing and relative values fall back to C:\tmp\.
  const Case cases[] = {
      {"", "C:\\tmp\\"},
      {dir_ + "/t", Windows("t\\")},
      {dir_ + "/t//", Windows("t\\")},
      {dir_ + "/missing", "C:\\tmp\\"},
      {"relative", "C:\\tmp\\"},
  };
  for (const Case& c : cases) {
    if (c.tmpdir.empty()) {
      unsetenv("TMPDIR");
    } else {
      setenv("TMPDIR", c.tmpdir.c_str(), 1);
    }
    char buffer[MAX_PATH];
    const DWORD n = GetTempPathA(MAX_PATH, buffer);
    EXPECT_EQ(std::string(buffer, n), c.expected) << c.tmpdir;
    EXPECT_EQ(GetTempPathA(n, buffer), n + 1) << c.tmpdir;  // too small: the size needed
    WCHAR wide[MAX_PATH];
    EXPECT_EQ(GetTempPathW(MAX_PATH, wide), n) << c.tmpdir;
    EXPECT_EQ(wide[n - 1], u'\\');
  }
  if (saved != nullptr) {
    setenv("TMPDIR", keep.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
}

TEST_F(CopyTempTest, PrivateFoldersAreNewAndOwnerOnly) {
  ASSERT_TRUE(CreatePrivateDirectoryA("p"));
  EXPECT_EQ(ModeOf("p"), 0700u);
  ASSERT_TRUE(CreatePrivateDirectoryW(u"q"));
  EXPECT_EQ(ModeOf("q"), 0700u);
  WriteNative("file", "");
  ASSERT_EQ(symlink(Native("p").c_str(), Native("link").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", Native("dangling").c_str()), 0);
  // Every kind of existing name is refused, even the link that leads to a proper private folder,
  // so success means that the folder was newly made.
  for (const char* name : {"p", "file", "link", "dangling"}) {
    EXPECT_FALSE(CreatePrivateDirectoryA(name)) << name;
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS) << name;
  }
  EXPECT_FALSE(CreatePrivateDirectoryA("nodir\\x"));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(CopyTempTest, RandomSourceCanBeFixed) {
  uint32_t a = 0, b = 0;
  ASSERT_TRUE(GenerateRandomBytes(&a, sizeof a));
  ASSERT_TRUE(GenerateRandomBytes(&b, sizeof b));
  uint32_t c = 0;
  ASSERT_TRUE(GenerateRandomBytes(&c, sizeof c));
  EXPECT_FALSE(a == b && b == c);  // three equal draws of 32 bits do not happen
  SetRandomSourceForTesting(0x12345678);
  unsigned char bytes[6];
  ASSERT_TRUE(GenerateRandomBytes(bytes, sizeof bytes));
  // The fixed value is repeated with its low byte first. Six bytes are asked for so that the
  // pattern has to start again after the fourth.
  const unsigned char expected[6] = {0x78, 0x56, 0x34, 0x12, 0x78, 0x56};
  EXPECT_EQ(std::memcmp(bytes, expected, sizeof bytes), 0);
}

TEST_F(CopyTempTest, RecorderSeesEveryWriteToAFile) {
  std::vector<uint32_t> sizes;
  SetWriteRecorderForTesting(
      [](void* context, uint32_t size) {
        static_cast<std::vector<uint32_t>*>(context)->push_back(size);
      },
      &sizes);
  HANDLE h = CreateFileA("w.bin", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD written;
  EXPECT_TRUE(WriteFile(h, "abc", 3, &written, nullptr));
  EXPECT_TRUE(WriteFile(h, "de", 2, &written, nullptr));
  CloseHandle(h);
  // The recorder holds a pointer to the local vector, so it is detached here, before the vector
  // goes out of scope; TearDown would run after that.
  SetWriteRecorderForTesting(nullptr, nullptr);
  EXPECT_EQ(sizes, (std::vector<uint32_t>{3, 2}));
}

// Moves onto another file system: a plain move fails so that a caller can copy instead.
TEST_F(CopyTempTest, MoveToAnotherFileSystemFailsWithNotSameDevice) {
  struct stat here, shm;
  // The test means something only when the two folders lie on different devices and the second can
  // be written to.
  if (stat("/dev/shm", &shm) != 0 || stat(dir_.c_str(), &here) != 0 || shm.st_dev == here.st_dev ||
      access("/dev/shm", W_OK) != 0)
    GTEST_SKIP() << "no second file system (/dev/shm) to move to";
  WriteNative("m.txt", "move");
  // The process id keeps runs at the same time from using one name.
  const std::string other = "/dev/shm/qfmove" + std::to_string(getpid());
  EXPECT_FALSE(MoveFileExA("m.txt", other.c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SAME_DEVICE));
  EXPECT_EQ(ReadNative("m.txt"), "move");
  // With copying allowed the same move succeeds, and the source must be gone afterwards.
  EXPECT_TRUE(MoveFileExA("m.txt", other.c_str(), MOVEFILE_COPY_ALLOWED));
  EXPECT_EQ(access(Native("m.txt").c_str(), F_OK), -1);
  // This file lies outside the test's own folder, so it is removed by hand.
  unlink(other.c_str());
}

}  // namespace

namespace {

TEST_F(CopyTempTest, FileInformationTellsTheSameFileApart) {
  // Equal contents and sizes, so only the file index can tell a and b apart.
  WriteNative("a", "12345");
  WriteNative("b", "12345");
  ASSERT_EQ(link(Native("a").c_str(), Native("hard").c_str()), 0);
  auto info = [](const char* name, BY_HANDLE_FILE_INFORMATION* out) {
    HANDLE h = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    const BOOL ok = h != INVALID_HANDLE_VALUE && GetFileInformationByHandle(h, out);
    CloseHandle(h);
    return ok;
  };
  BY_HANDLE_FILE_INFORMATION a, b, hard;
  ASSERT_TRUE(info("a", &a));
  ASSERT_TRUE(info("b", &b));
  ASSERT_TRUE(info("hard", &hard));
  EXPECT_EQ(a.nFileSizeLow, 5u);
  // The hard link was made before the query, so the file already counts two names.
  EXPECT_EQ(a.nNumberOfLinks, 2u);
  EXPECT_EQ(a.dwVolumeSerialNumber, hard.dwVolumeSerialNumber);
  EXPECT_EQ(a.nFileIndexLow, hard.nFileIndexLow);
  EXPECT_NE(a.nFileIndexLow, b.nFileIndexLow);
  EXPECT_FALSE(GetFileInformationByHandle(nullptr, &a));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

}  // namespace
