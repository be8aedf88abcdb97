// Tests of the one virtual drive: full paths as text, the current directory, the drives, and
// the mapping errors of other drives and UNC paths.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/kernel/kernel.h"
#include "temp_folder.h"

namespace {

// Checks how paths in Windows form become full paths, and which drives and paths are refused. The
// full path tests run in the fixture's temporary folder, since relative input is resolved against
// the current directory and the expected texts are built from that folder. The drive and mapping
// tests need no folder. Where an error code is checked, the last error is cleared first, so a code
// left by an earlier call cannot pass for a new one.
class FullPathTest : public TempFolderTest {};

TEST_F(FullPathTest, ResolvesAsTextInWindowsForm) {
  const std::string cwd = Windows("");
  const std::string here = cwd.substr(0, cwd.size() - 1);  // without the trailing '\'
  // Each pair is an input and its exact result. "/a//b/" gains the current drive, its doubled
  // separator shrinks to one and the trailing one stays, giving "C:\a\b\". Surplus ".." levels
  // stop at the root, which for a UNC path is the share.
  struct Case {
    const char* in;
    std::string out;
  } cases[] = {
      {"C:\\a\\b", "C:\\a\\b"},
      {"c:/a/b", "c:\\a\\b"},
      {"\\a\\b", "C:\\a\\b"},
      {"/a/b", "C:\\a\\b"},
      {"/a//b/", "C:\\a\\b\\"},
      {"C:\\a\\..\\b", "C:\\b"},
      {"C:\\a\\.\\b\\", "C:\\a\\b\\"},
      {"C:\\a\\b\\..", "C:\\a"},
      {"C:\\..\\..", "C:\\"},
      {"C:\\", "C:\\"},
      {"/", "C:\\"},
      {"C:\\a\\b.", "C:\\a\\b."},  // the last level keeps its exact length
      {"C:\\a\\b ", "C:\\a\\b "},
      {"x.c", here + "\\x.c"},
      {"sub\\..\\y.c", here + "\\y.c"},
      {".", here},
      {"C:", here},
      {"C:x", here + "\\x"},
      {"..\\", cwd.substr(0, cwd.find_last_of('\\', cwd.size() - 2) + 1)},
      {"D:x", "D:\\x"},
      {"D:\\x\\..\\y", "D:\\y"},
      {"\\\\server\\share\\x\\..\\y", "\\\\server\\share\\y"},
      {"\\\\server\\share\\..\\..", "\\\\server\\share\\"},
      {"//server/share", "\\\\server\\share"},
  };
  for (const Case& c : cases) {
    char buffer[600];
    const DWORD n = GetFullPathNameA(c.in, sizeof buffer, buffer, nullptr);
    EXPECT_EQ(std::string(buffer, n), c.out) << c.in;
    EXPECT_EQ(n, c.out.size()) << c.in;
  }
}

TEST_F(FullPathTest, TooSmallBufferGetsTheNeededSizeAndNothingWritten) {
  const char* path = "C:\\abc\\def";  // 10 characters
  char buffer[16];
  std::memset(buffer, 'x', sizeof buffer);
  // The 10 characters need an eleventh place for the terminating null. A buffer that is too small
  // returns the size with it, 11, and a successful call returns the length without it, 10.
  EXPECT_EQ(GetFullPathNameA(path, 10, buffer, nullptr), 11u);
  EXPECT_EQ(buffer[0], 'x');
  EXPECT_EQ(GetFullPathNameA(path, 0, nullptr, nullptr), 11u);
  LPSTR part = nullptr;
  EXPECT_EQ(GetFullPathNameA(path, 11, buffer, &part), 10u);
  EXPECT_STREQ(buffer, "C:\\abc\\def");
  EXPECT_STREQ(part, "def");
  // A path that ends in a separator has no last name, so the part pointer must be reset to null,
  // not left at the earlier "def".
  EXPECT_EQ(GetFullPathNameA("C:\\abc\\", 16, buffer, &part), 7u);
  EXPECT_EQ(part, nullptr);
  SetLastError(0);
  EXPECT_EQ(GetFullPathNameA("", 16, buffer, nullptr), 0u);
  EXPECT_NE(GetLastError(), 0u);
}

TEST_F(FullPathTest, WideFormAndCurrentDirectoryAgree) {
  char narrow[600];
  const DWORD n = GetCurrentDirectoryA(sizeof narrow, narrow);
  EXPECT_EQ(std::string(narrow, n) + "\\", Windows(""));
  EXPECT_EQ(GetCurrentDirectoryA(3, narrow), n + 1);
  WCHAR wide[600];
  const DWORD w = GetFullPathNameW(u"x/../M\u00fcller.c", 600, wide, nullptr);
  const std::u16string expected = u"\\M\u00fcller.c";
  // Guards the next check, which steps back from the end of the text by the length of the expected
  // tail.
  ASSERT_GT(w, expected.size());
  EXPECT_EQ(std::u16string(wide + w - expected.size(), expected.size()), expected);
  EXPECT_EQ(wide[0], u'C');
  EXPECT_EQ(GetCurrentDirectoryW(600, wide), n);
}

TEST(Drives, OnlyDriveCIsPresent) {
  // Bit 0 stands for drive A, so C alone is bit 2, which is 4.
  EXPECT_EQ(GetLogicalDrives(), 4u);
  EXPECT_EQ(GetDriveTypeA("C:\\"), DRIVE_FIXED);
  EXPECT_EQ(GetDriveTypeA("c:"), DRIVE_FIXED);
  EXPECT_EQ(GetDriveTypeA(nullptr), DRIVE_FIXED);
  EXPECT_EQ(GetDriveTypeA("/"), DRIVE_FIXED);
  EXPECT_EQ(GetDriveTypeA("D:\\"), DRIVE_NO_ROOT_DIR);
  // Only a root names a drive here; a folder on C does not count, whether it exists or not.
  EXPECT_EQ(GetDriveTypeA("C:\\tmp\\"), DRIVE_NO_ROOT_DIR);
}

TEST(PathMapping, OtherDrivesAndNetworkPathsFail) {
  struct Case {
    const char* path;
    DWORD error;
  } cases[] = {
      {"D:\\x.c", ERROR_PATH_NOT_FOUND},
      {"z:x.c", ERROR_PATH_NOT_FOUND},
      {"\\\\server\\share\\x.c", ERROR_BAD_NETPATH},
      {"//server/share/x.c", ERROR_BAD_NETPATH},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(GetFileAttributesA(c.path), INVALID_FILE_ATTRIBUTES) << c.path;
    EXPECT_EQ(GetLastError(), c.error) << c.path;
    SetLastError(0);
    EXPECT_EQ(CreateFileA(c.path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), c.error) << c.path;
  }
}

}  // namespace
