// Tests of the path helpers that ask the file system, in a temporary folder: kinds of paths in
// Linux, Windows and relative form, whole directory paths, full directories and the program's
// own file.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/mfc/cstring.h"
#include "system/paths.h"

namespace {

// Asks the path helpers about real files from inside a fresh temporary folder, so that relative,
// Linux and Windows forms of a name reach the same entry. SetUp makes the folder, remembers the
// old current directory and moves in; TearDown goes back before it deletes. The current directory
// belongs to the whole process, so that order keeps later tests out of a deleted folder. Drive C:
// stands for the Linux root, which is how Win builds its texts, and other drives hold nothing. The
// last test needs no fixture and looks at the running program itself.
class PathsOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, since mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/qfpathsXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    old_ = old;
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    // The temporary stream closes at the end of the statement, so the content is on disk before a
    // test looks.
    std::ofstream(dir_ + "/file.c") << "x";
    std::filesystem::create_directory(dir_ + "/sub");
  }
  void TearDown() override {
    if (chdir(old_.c_str()) != 0) ADD_FAILURE();
    std::error_code ec;
    // The error code form reports a failed removal without throwing, so cleanup cannot end the
    // test run.
    std::filesystem::remove_all(dir_, ec);
  }
  std::string Win(const std::string& name) const {
    std::string out = "C:" + dir_ + "\\" + name;
    for (char& c : out)
      if (c == '/') c = '\\';
    return out;
  }
  std::string dir_, old_;
};

TEST_F(PathsOnDisk, ExistsKindTellsFileFolderAndNothingApart) {
  // Kind 0 is nothing, 1 a file, 2 a folder and 3 the root. "C:" without a separator means the
  // current directory, so its kind changes once the test moves to the root.
  struct Case {
    std::string path;
    int kind;
  } cases[] = {
      {dir_ + "/file.c", 1}, {Win("file.c"), 1}, {"file.c", 1}, {dir_ + "/sub", 2},
      {Win("sub"), 2},       {"sub", 2},         {"sub\\", 2},  {dir_ + "/none", 0},
      {Win("none"), 0},      {"none", 0},        {"C:\\", 3},   {"c:/", 3},
      {"D:\\", 0},           {"D:\\x", 0},       {"C:", 2},     {"\\\\srv\\share\\x", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(PathExistsKind(c.path.c_str()), c.kind) << c.path;
  // The cast picks the narrow overload; a bare nullptr would fit the wide one equally well.
  EXPECT_EQ(PathExistsKind(static_cast<const char*>(nullptr)), 0);
  EXPECT_EQ(PathExistsKind(u"sub"), 2);
  ASSERT_EQ(chdir("/"), 0);
  EXPECT_EQ(PathExistsKind("C:"), 3);  // the current directory is the root
}

TEST_F(PathsOnDisk, CreateDirectoryPathMakesEveryLevel) {
  // The result is 1 when something was created, 2 when the folder was already there and 0 on
  // failure, for instance when a file stands in the way.
  EXPECT_EQ(CreateDirectoryPath("a\\b/c"), 1);
  EXPECT_EQ(PathExistsKind("a\\b\\c"), 2);
  EXPECT_EQ(CreateDirectoryPath(Win("a\\b\\c").c_str()), 2);
  EXPECT_EQ(CreateDirectoryPath((dir_ + "/a/b/c/").c_str()), 2);
  EXPECT_EQ(CreateDirectoryPath("file.c"), 0);
  EXPECT_EQ(CreateDirectoryPath("file.c\\x"), 0);
  EXPECT_EQ(CreateDirectoryPath("C:\\"), 2);
  EXPECT_EQ(CreateDirectoryPath("D:\\x"), 0);
  EXPECT_EQ(CreateDirectoryPath("\\\\srv\\share"), 0);  // nothing could be created
  EXPECT_EQ(CreateDirectoryPath(u"w1\\w2"), 1);
  // Up to the last separator: the folder of a file that is about to be written.
  EXPECT_EQ(CreateDirectoryPathN("out\\deep\\result.txt", 0xFFFF), 1);
  EXPECT_EQ(PathExistsKind("out\\deep"), 2);
  EXPECT_EQ(PathExistsKind("out\\deep\\result.txt"), 0);
  // The count 3 covers p\q, and both levels are made although no separator follows within the
  // count.
  EXPECT_EQ(CreateDirectoryPathN("p\\q\\r", 3), 1);
  EXPECT_EQ(PathExistsKind("p\\q"), 2);
  EXPECT_EQ(PathExistsKind("p\\q\\r"), 0);
}

TEST_F(PathsOnDisk, FullDirectoriesAndNamesInCodePage1252) {
  // The entry is stored with the UTF-8 bytes C3 BC for ü, so the lookup has to arrive at exactly
  // these bytes.
  std::ofstream(dir_ + "/M\xC3\xBCller.c") << "x";
  EXPECT_EQ(PathExistsKind("Müller.c"), 1);
  char buffer[MAX_PATH];
  EXPECT_EQ(PathCopyFullDirectory(buffer, "Müller.c", sizeof buffer),
            static_cast<int>(Win("").size()));
  EXPECT_EQ(std::string(buffer), Win(""));
  int n = -1;
  // The file x.c need not exist. The text comes from new[], so the caller frees it with delete[],
  // also when it is empty.
  char* directory = PathDirectoryAlloc("sub\\..\\x.c", &n);
  EXPECT_EQ(std::string(directory), Win(""));
  EXPECT_EQ(n, static_cast<int>(Win("").size()));
  delete[] directory;
  // A failed expansion gives an empty text.
  directory = PathDirectoryAlloc("", &n);
  EXPECT_EQ(n, 0);
  delete[] directory;
  std::string longPath(300, 'x');
  EXPECT_EQ(PathCopyFullDirectory(buffer, longPath.c_str(), sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
  char* title = PathTitleAlloc(10, "C:\\a\\b.cpp", &n);
  EXPECT_STREQ(title, "b");
  delete[] title;
  char* part = PathDirectoryPartAlloc(10, "C:\\a\\b.cpp", &n);
  EXPECT_STREQ(part, "C:\\a\\");
  EXPECT_EQ(n, 5);
  delete[] part;
}

TEST(ModulePaths, NameTheRunningProgram) {
  char file[MAX_PATH], directory[MAX_PATH];
  const int n = ModuleFileName(file, sizeof file);
  ASSERT_GT(n, 3);
  EXPECT_EQ(PathExistsKind(file), 1);
  const int d = ModuleDirectory(directory, sizeof directory);
  // The directory must be the first d characters of the file path, with the closing separator
  // included.
  EXPECT_EQ(std::string(file, d), directory);
  EXPECT_EQ(directory[d - 1], '\\');
  // This call empties the buffer, so the comparison with the file path has to come before it.
  EXPECT_EQ(ModuleFileName(file, 3), 0);
  EXPECT_STREQ(file, "");
  CString s;
  EXPECT_EQ(ModuleFileNameStr(s), n);
  EXPECT_EQ(ModuleDirectoryStr(s), d);
  WCHAR wide[MAX_PATH];
  EXPECT_EQ(ModuleDirectory(wide, MAX_PATH), d);
}

}  // namespace
