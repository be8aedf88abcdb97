// Tests of the file functions against a temporary folder: handles, reading and writing,
// attributes, folders, deleting, moving, names in code page 1252 and the standard handles.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/kernel/kernel.h"
#include "platform/kernel/testing.h"
#include "temp_folder.h"

namespace {

// Checks the file layer from opening a handle to the final bytes on disk, then the standard
// handles, the errno mapping, the module path and the environment. Tests on files use the
// fixture's folder, set up starting states natively and compare both the returned value and the
// last error, since callers depend on the exact code. Several tests are sequences in which each
// step relies on the file position, attributes or contents left by the one before, so their order
// matters. The tests without the fixture change process-wide state, such as descriptor 1 or a
// variable, only where they also put it back.
class FilesTest : public TempFolderTest {
 protected:
  HANDLE Open(const std::string& path, DWORD access, DWORD disposition, DWORD flags = 0) {
    return CreateFileA(path.c_str(), access, FILE_SHARE_READ, nullptr, disposition, flags, nullptr);
  }
};

TEST_F(FilesTest, WritesReadsSeeksAndTruncates) {
  HANDLE h = Open("data.bin", GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  EXPECT_TRUE(WriteFile(h, "0123456789", 10, &n, nullptr));
  EXPECT_EQ(n, 10u);
  EXPECT_EQ(GetFileSize(h, nullptr), 10u);
  EXPECT_EQ(SetFilePointer(h, 2, nullptr, FILE_BEGIN), 2u);
  char buffer[16] = {};
  EXPECT_TRUE(ReadFile(h, buffer, 3, &n, nullptr));
  EXPECT_EQ(std::string(buffer, n), "234");
  // One byte before the end of ten is offset 9, so the next read asks for 16 bytes and gets only
  // the last one.
  EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_END), 9u);
  EXPECT_TRUE(ReadFile(h, buffer, sizeof buffer, &n, nullptr));
  EXPECT_EQ(std::string(buffer, n), "9");
  EXPECT_TRUE(ReadFile(h, buffer, sizeof buffer, &n, nullptr));  // at the end: TRUE and 0
  EXPECT_EQ(n, 0u);
  // The position is 10 after the reads; 20 back would be -10, which is refused.
  EXPECT_EQ(SetFilePointer(h, -20, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
  LARGE_INTEGER to, at;
  to.QuadPart = 4;
  EXPECT_TRUE(SetFilePointerEx(h, to, &at, FILE_BEGIN));
  EXPECT_EQ(at.QuadPart, 4);
  // Cuts at the current position, which the seek just set to 4; of the ten digits 0123 remain.
  EXPECT_TRUE(SetEndOfFile(h));
  LARGE_INTEGER size;
  EXPECT_TRUE(GetFileSizeEx(h, &size));
  EXPECT_EQ(size.QuadPart, 4);
  EXPECT_TRUE(FlushFileBuffers(h));
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(ReadNative("data.bin"), "0123");
}

// The rows run in order on the same files. CREATE_ALWAYS empties old.txt, so it comes after the
// rows that still expect its old text.
TEST_F(FilesTest, DispositionsReportWhatExisted) {
  WriteNative("old.txt", "old");
  struct Case {
    const char* name;
    DWORD disposition;
    bool opens;
    DWORD error;
    const char* contentAfter;
  } cases[] = {
      {"old.txt", CREATE_NEW, false, ERROR_FILE_EXISTS, "old"},
      {"old.txt", OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS, "old"},
      {"old.txt", OPEN_EXISTING, true, ERROR_SUCCESS, "old"},
      {"old.txt", CREATE_ALWAYS, true, ERROR_ALREADY_EXISTS, ""},
      {"new1.txt", OPEN_ALWAYS, true, ERROR_SUCCESS, ""},
      {"new2.txt", CREATE_ALWAYS, true, ERROR_SUCCESS, ""},
      {"missing.txt", OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND, nullptr},
      {"missing.txt", TRUNCATE_EXISTING, false, ERROR_FILE_NOT_FOUND, nullptr},
      {"nofolder\\x.txt", OPEN_EXISTING, false, ERROR_PATH_NOT_FOUND, nullptr},
      {"nofolder\\x.txt", CREATE_ALWAYS, false, ERROR_PATH_NOT_FOUND, nullptr},
  };
  for (const Case& c : cases) {
    // A value no row expects: a successful open must itself set the code, to ERROR_SUCCESS for a
    // new or plainly opened file and to ERROR_ALREADY_EXISTS where a file was found.
    SetLastError(12345);
    HANDLE h = Open(c.name, GENERIC_WRITE, c.disposition);
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens) << c.name << " " << c.disposition;
    EXPECT_EQ(GetLastError(), c.error) << c.name << " " << c.disposition;
    if (h != INVALID_HANDLE_VALUE) {
      EXPECT_TRUE(CloseHandle(h));
    }
    // A null pointer marks the rows that leave no file to read.
    if (c.contentAfter != nullptr) {
      EXPECT_EQ(ReadNative(c.name), c.contentAfter) << c.name;
    }
  }
}

TEST_F(FilesTest, StaleAndForeignHandlesFailWithoutHarm) {
  HANDLE h = Open("x", GENERIC_WRITE, CREATE_ALWAYS);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(CloseHandle(h));
  // A new file may take the old slot; the old value must still be refused.
  HANDLE other = Open("y", GENERIC_WRITE, CREATE_ALWAYS);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  EXPECT_NE(other, h);
  // A closed handle, the two special values and two made-up numbers. All must be refused without
  // touching y, which is open meanwhile and is checked to be empty at the end.
  HANDLE bad[] = {h, nullptr, INVALID_HANDLE_VALUE, reinterpret_cast<HANDLE>(0x12345),
                  reinterpret_cast<HANDLE>(~static_cast<uintptr_t>(0x10))};
  for (HANDLE b : bad) {
    // Starts at 7 to show that a failed write sets the count to 0.
    DWORD n = 7;
    SetLastError(0);
    EXPECT_FALSE(WriteFile(b, "a", 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(n, 0u);
    EXPECT_FALSE(CloseHandle(b));
    EXPECT_EQ(GetFileSize(b, nullptr), INVALID_FILE_SIZE);
  }
  EXPECT_TRUE(CloseHandle(other));
  EXPECT_EQ(ReadNative("y"), "");
}

TEST_F(FilesTest, AccessRightsOfTheHandleAreKept) {
  WriteNative("r.txt", "abc");
  HANDLE h = Open("r.txt", GENERIC_READ, OPEN_EXISTING);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n;
  // The file itself could be written; the refusal comes from the access the handle was opened
  // with.
  EXPECT_FALSE(WriteFile(h, "x", 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CloseHandle(h);
  // A folder opens only for queries, with backup semantics.
  ASSERT_EQ(mkdir(Native("dir").c_str(), 0755), 0);
  EXPECT_EQ(Open("dir", GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  h = Open("dir", GENERIC_READ, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  char buffer[4];
  // Backup semantics lets the folder be opened, but its handle still gives no bytes.
  EXPECT_FALSE(ReadFile(h, buffer, 4, &n, nullptr));
  CloseHandle(h);
  EXPECT_EQ(Open("r.txt", GENERIC_READ, OPEN_EXISTING, FILE_FLAG_OVERLAPPED), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
}

TEST_F(FilesTest, ReadOnlyFilesAreNeitherWrittenNorDeletedNorReplaced) {
  WriteNative("ro.txt", "keep");
  WriteNative("other.txt", "other");
  const std::string ro = Windows("ro.txt");
  ASSERT_TRUE(SetFileAttributesA(ro.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(GetFileAttributesA(ro.c_str()), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_EQ(Open(ro, GENERIC_WRITE, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // Only read access is asked for, but this disposition would empty the file, so it is refused as
  // well.
  EXPECT_EQ(Open(ro, GENERIC_READ, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
  EXPECT_FALSE(DeleteFileA(ro.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // The replace flag does not override a read-only target, and the old contents must survive.
  EXPECT_FALSE(MoveFileExA("other.txt", ro.c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(ReadNative("ro.txt"), "keep");
  HANDLE h = Open(ro, GENERIC_READ, OPEN_EXISTING);
  EXPECT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  // Hidden and archive follow from the name and kind; asking for them changes nothing else.
  ASSERT_TRUE(SetFileAttributesA(ro.c_str(), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN));
  // Read-only is gone because the new attributes leave it out, and hidden is not reported because
  // the name has no leading dot. The delete that failed above now succeeds.
  EXPECT_EQ(GetFileAttributesA(ro.c_str()), FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_TRUE(DeleteFileA(ro.c_str()));
  EXPECT_EQ(GetFileAttributesA(ro.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(FilesTest, AttributesTellKindsApart) {
  WriteNative("file.c", "int x;\n");
  WriteNative(".profile", "");
  ASSERT_EQ(mkdir(Native("dir").c_str(), 0755), 0);
  ASSERT_EQ(symlink(Native("dir").c_str(), Native("dirlink").c_str()), 0);
  ASSERT_EQ(symlink(Native("file.c").c_str(), Native("filelink").c_str()), 0);
  // The first rows name one file in relative, Windows and native form and expect the same answer.
  // A link to a folder shows as a folder and a reparse point, while a link to a file looks like
  // the file.
  struct Case {
    std::string path;
    DWORD attributes;
  } cases[] = {
      {"file.c", FILE_ATTRIBUTE_ARCHIVE},
      {Windows("file.c"), FILE_ATTRIBUTE_ARCHIVE},
      {Native("file.c"), FILE_ATTRIBUTE_ARCHIVE},
      {".profile", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN},
      {"dir", FILE_ATTRIBUTE_DIRECTORY},
      {"dir\\", FILE_ATTRIBUTE_DIRECTORY},
      {"C:\\", FILE_ATTRIBUTE_DIRECTORY},
      {"dirlink", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT},
      {"filelink", FILE_ATTRIBUTE_ARCHIVE},
      {"nothing", INVALID_FILE_ATTRIBUTES},
  };
  for (const Case& c : cases) EXPECT_EQ(GetFileAttributesA(c.path.c_str()), c.attributes) << c.path;
  WIN32_FILE_ATTRIBUTE_DATA data;
  ASSERT_TRUE(GetFileAttributesExA("file.c", GetFileExInfoStandard, &data));
  // Six visible characters, counting the space, and the newline make 7 bytes.
  EXPECT_EQ(data.nFileSizeLow, 7u);
  EXPECT_EQ(data.nFileSizeHigh, 0u);
  // The high half moves on once every 429 seconds or so (2^32 steps of 100 ns), fine enough to
  // tell a present-day time from an unset one.
  EXPECT_GT(data.ftLastWriteTime.dwHighDateTime, 0x01D00000u);  // after 2015
  ASSERT_TRUE(GetFileAttributesExW(u"dir", GetFileExInfoStandard, &data));
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
}

TEST_F(FilesTest, FoldersAreCreatedAndRemoved) {
  EXPECT_TRUE(CreateDirectoryA("a", nullptr));
  EXPECT_FALSE(CreateDirectoryA("a", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_FALSE(CreateDirectoryA("x\\y", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  // A forward slash separates folders just as a backslash does.
  EXPECT_TRUE(CreateDirectoryW(u"a/b", nullptr));
  // Fails because b is still inside; the inner folder has to go first.
  EXPECT_FALSE(RemoveDirectoryA("a"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
  // A link to a folder is removed as a link; the folder and its contents stay.
  ASSERT_EQ(symlink(Native("a").c_str(), Native("link").c_str()), 0);
  EXPECT_TRUE(RemoveDirectoryA("link"));
  EXPECT_EQ(GetFileAttributesA("a\\b"), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_TRUE(RemoveDirectoryA("a\\b"));
  EXPECT_TRUE(RemoveDirectoryW(u"a"));
  EXPECT_FALSE(DeleteFileA("a"));
  WriteNative("f", "");
  // A file is not removed by the folder call, and the error says that the name is no folder rather
  // than that it is missing.
  EXPECT_FALSE(RemoveDirectoryA("f"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
  EXPECT_TRUE(DeleteFileW(u"f"));
}

TEST_F(FilesTest, MoveReplacesOnlyWhenAsked) {
  WriteNative("a", "A");
  WriteNative("b", "B");
  EXPECT_FALSE(MoveFileExA("a", "b", 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_TRUE(MoveFileExA("a", "b", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(ReadNative("b"), "A");
  // No flag is needed here, since the name c is free.
  EXPECT_TRUE(MoveFileExW(u"b", u"c", 0));
  EXPECT_EQ(ReadNative("c"), "A");
  EXPECT_FALSE(MoveFileExA("missing", "d", 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // The flag itself is refused; the file c exists, so the error is not about a missing name.
  EXPECT_FALSE(MoveFileExA("c", "c", MOVEFILE_DELAY_UNTIL_REBOOT));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
}

TEST_F(FilesTest, NamesAreCodePage1252InsideAndUtf8OnDisk) {
  WriteNative("M\xC3\xBCller.c", "x");  // as a Linux program would name it
  EXPECT_EQ(GetFileAttributesA("Müller.c"), FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_EQ(GetFileAttributesW(u"M\u00fcller.c"), FILE_ATTRIBUTE_ARCHIVE);
  // Each of these letters is one byte in code page 1252, but on disk the o-umlaut and the sharp s
  // take two bytes and the euro sign three, as the stat below spells out.
  HANDLE h = CreateFileA("Größe€.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  struct stat st;
  // The literal is split before the e, which would otherwise be read as another hex digit of the
  // \x9F escape.
  EXPECT_EQ(stat(Native("Gr\xC3\xB6\xC3\x9F"
                        "e\xE2\x82\xAC.txt")
                     .c_str(),
                 &st),
            0);
  char full[600];
  const DWORD n = GetFullPathNameA("Müller.c", sizeof full, full, nullptr);
  EXPECT_EQ(std::string(full, n), Windows("Müller.c"));
}

TEST_F(FilesTest, InjectedWriteFaultIsReportedAsAFullDisk) {
  HANDLE h = CreateFileA("full", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // Three bytes get through before the fault, so the failing write must still report the 3 it
  // stored.
  SetWriteFaultForTesting(3, ENOSPC);
  DWORD n = 0;
  EXPECT_FALSE(WriteFile(h, "0123456789", 10, &n, nullptr));
  EXPECT_EQ(n, 3u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
  SetWriteFaultForTesting(-1, 0);
  EXPECT_TRUE(WriteFile(h, "!", 1, &n, nullptr));
  CloseHandle(h);
  // The later write carries on at offset 3, directly after 012, so the failed write moved the
  // position only by what it stored.
  EXPECT_EQ(ReadNative("full"), "012!");
}

// The standard output writes 1252 text as UTF-8; the fixture sends it into a pipe.
TEST(StdHandles, OutputReachesThePipeAsUtf8) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // Keeps the real standard output so that it can be put back; until then all output to descriptor
  // 1 goes into the pipe.
  const int saved = dup(1);
  ASSERT_EQ(dup2(fds[1], 1), 1);
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  ASSERT_NE(out, INVALID_HANDLE_VALUE);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(GetStdHandle(STD_OUTPUT_HANDLE), out);
  DWORD n = 0;
  EXPECT_TRUE(WriteFile(out, "Müller €", 8, &n, nullptr));
  // The count is in the caller's bytes: 8 in code page 1252, although 11 bytes of UTF-8 enter the
  // pipe.
  EXPECT_EQ(n, 8u);
  // Standard output is restored and the last write end closed before the read. If nothing had been
  // written, the read would then return 0 instead of blocking.
  dup2(saved, 1);
  close(saved);
  close(fds[1]);
  char buffer[64];
  const ssize_t got = read(fds[0], buffer, sizeof buffer);
  close(fds[0]);
  EXPECT_EQ(std::string(buffer, got > 0 ? got : 0), "M\xC3\xBCller \xE2\x82\xAC");
  EXPECT_NE(GetStdHandle(STD_INPUT_HANDLE), INVALID_HANDLE_VALUE);
  EXPECT_NE(GetStdHandle(STD_ERROR_HANDLE), INVALID_HANDLE_VALUE);
  // 7 is none of the three standard handle numbers.
  EXPECT_EQ(GetStdHandle(7), INVALID_HANDLE_VALUE);
}

// The plain mapping turns EEXIST into ERROR_ALREADY_EXISTS, whereas opening with CREATE_NEW is
// expected to report ERROR_FILE_EXISTS, so a change here does not cover every caller.
TEST(ErrnoCodes, CommonFailuresMapToTheirCodes) {
  struct Case {
    int e;
    DWORD code;
  } cases[] = {{ENOENT, ERROR_FILE_NOT_FOUND},
               {ENOTDIR, ERROR_PATH_NOT_FOUND},
               {EACCES, ERROR_ACCESS_DENIED},
               {EEXIST, ERROR_ALREADY_EXISTS},
               {ENOSPC, ERROR_DISK_FULL},
               {ENOTEMPTY, ERROR_DIR_NOT_EMPTY},
               {EMFILE, ERROR_TOO_MANY_OPEN_FILES},
               {EXDEV, ERROR_NOT_SAME_DEVICE},
               {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
               {0, ERROR_SUCCESS}};
  for (const Case& c : cases) EXPECT_EQ(ErrorFromErrno(c.e), c.code) << c.e;
}

TEST(Process, ModuleFileNameIsAWholeWindowsPath) {
  char path[1024];
  const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  ASSERT_GT(n, 3u);
  EXPECT_EQ(std::string(path, 3), "C:\\");
  EXPECT_NE(std::string(path).find("platform_kernel_tests"), std::string::npos);
  EXPECT_EQ(GetFileAttributesA(path), FILE_ATTRIBUTE_ARCHIVE);
  // Too small: never a cut path.
  std::memset(path, 'x', sizeof path);
  // n leaves out the terminator, so this buffer is one character short. The result is 0 and an
  // empty string over the x bytes that filled the buffer.
  EXPECT_EQ(GetModuleFileNameA(nullptr, path, n), 0u);
  EXPECT_EQ(path[0], 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  WCHAR wide[1024];
  // The wide form has the same length as the narrow one, as each character takes one unit in both.
  EXPECT_EQ(GetModuleFileNameW(nullptr, wide, 1024), n);
}

TEST(Process, EnvironmentIsReadIn1252) {
  ASSERT_EQ(setenv("QF_TEST_VALUE", "M\xC3\xBCller", 1), 0);
  char buffer[16];
  // The variable holds 7 bytes of UTF-8, but the u-umlaut shrinks to one byte, so the length is 6.
  EXPECT_EQ(GetEnvironmentVariableA("QF_TEST_VALUE", buffer, sizeof buffer), 6u);
  EXPECT_STREQ(buffer, "Müller");
  // Six bytes hold the text but not its terminator, so the call returns the size needed, 7,
  // terminator included.
  EXPECT_EQ(GetEnvironmentVariableA("QF_TEST_VALUE", buffer, 6), 7u);
  unsetenv("QF_TEST_VALUE");
  // 0 alone could also mean an empty value; the error code tells that the variable is missing.
  EXPECT_EQ(GetEnvironmentVariableA("QF_TEST_VALUE", buffer, sizeof buffer), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ENVVAR_NOT_FOUND));
}

}  // namespace
