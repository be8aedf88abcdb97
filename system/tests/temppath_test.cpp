// Tests of the temporary-path builder: unique folders made new and private, names planted
// beforehand (folder, file, link) passed over, the text parts and codes, and the room rules.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/kernel/kernel.h"
#include "platform/kernel/testing.h"
#include "platform/mfc/cstring.h"
#include "system/paths.h"
#include "system/safefile.h"
#include "temp_tree.h"

namespace {

// The system's temporary folder is the test's own tree.
class TempPath : public TempTree {
 protected:
  // The base goes first because dir_ is empty until it has made the tree. The old TMPDIR is copied
  // into a string before setenv, which may invalidate the pointer that getenv returned.
  void SetUp() override {
    TempTree::SetUp();
    const char* old = std::getenv("TMPDIR");
    hadTmpdir_ = old != nullptr;
    if (hadTmpdir_) oldTmpdir_ = old;
    setenv("TMPDIR", dir_.c_str(), 1);
  }
  void TearDown() override {
    // Undoes the fixed seed that some tests set, so that it does not carry over into the next
    // test.
    SetRandomSourceForTesting(-1);
    if (hadTmpdir_) {
      setenv("TMPDIR", oldTmpdir_.c_str(), 1);
    } else {
      // A variable that was not set is removed again rather than left empty, since getenv tells
      // the two apart: null against an empty string.
      unsetenv("TMPDIR");
    }
    TempTree::TearDown();
  }
  // lstat reports on a link itself, not on its target. A missing name gives 0, so a match with
  // 0700 also shows that the name exists. The mask keeps the set-id and sticky bits, so these must
  // be clear too.
  mode_t ModeOf(const std::string& name) const {
    struct stat st;
    return lstat(Native(name).c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
  }
  bool hadTmpdir_ = false;
  std::string oldTmpdir_;
};

// The fixed seed 0x12345678 gives the digits of its nibbles from the lowest up.
constexpr uint32_t kSeed = 0x12345678;
const char kFirst[] = "87654321";
// The digits of 0x12345679, one above the seed: the name expected when kFirst is taken.
const char kSecond[] = "97654321";

TEST_F(TempPath, UniqueFoldersAreNewAndPrivate) {
  char a[MAX_PATH], b[MAX_PATH];
  int32_t lengthA = 0, lengthB = 0;
  EXPECT_EQ(MakeTempPath(a, MAX_PATH, TMP_UNIQUE, nullptr, nullptr, nullptr, &lengthA), 1);
  EXPECT_EQ(MakeTempPath(b, MAX_PATH, "pre", TMP_UNIQUE_JOINED, nullptr, nullptr, &lengthB), 1);
  const std::string first(a, static_cast<size_t>(lengthA)), second(b, static_cast<size_t>(lengthB));
  // Eight digits and the closing separator are added; Win("") already ends in a separator of its
  // own.
  ASSERT_EQ(first.size(), Win("").size() + 9);
  EXPECT_EQ(first.substr(0, Win("").size()), Win(""));
  EXPECT_EQ(first.back(), '\\');
  // The first character that is no upper-case hex digit must be the closing separator, so the
  // eight before it are all digits.
  EXPECT_EQ(first.find_first_not_of("0123456789ABCDEF", Win("").size()), first.size() - 1);
  ASSERT_EQ(second.substr(0, Win("pre").size()), Win("pre"));
  const std::string nameA = first.substr(Win("").size(), 8);
  // The three letters of "pre" and the eight digits form one folder name, as the joined form puts
  // no separator between them.
  const std::string nameB = second.substr(Win("").size(), 11);
  EXPECT_EQ(ModeOf(nameA), 0700u);
  EXPECT_EQ(ModeOf(nameB), 0700u);
  WCHAR w[MAX_PATH];
  int32_t lengthW = 0;
  EXPECT_EQ(MakeTempPathW(w, MAX_PATH, TMP_UNIQUE, u"sub", nullptr, nullptr, &lengthW), 1);
  EXPECT_EQ(w[lengthW - 1], u'\\');
}

TEST_F(TempPath, PlantedNamesArePassedOver) {
  SetRandomSourceForTesting(kSeed);
  for (const char* planted : {"folder", "file", "link", "dangling"}) {
    const std::string name = kFirst;
    const std::string kind = planted;
    if (kind == "folder") {
      MakeDir(name);
    } else if (kind == "file") {
      Write(name, "mine");
    } else {
      // "link" leads to a folder that exists, "dangling" to a name that does not. A check that
      // followed links would take the dangling one for a free name.
      ASSERT_EQ(symlink(kind == "link" ? "/" : "nowhere", Native(name).c_str()), 0);
    }
    char path[MAX_PATH];
    int32_t length = 0;
    EXPECT_EQ(MakeTempPath(path, MAX_PATH, TMP_UNIQUE, nullptr, nullptr, nullptr, &length), 1)
        << planted;
    EXPECT_EQ(std::string(path, static_cast<size_t>(length)), Win(kSecond) + "\\") << planted;
    EXPECT_EQ(ModeOf(kSecond), 0700u) << planted;
    // Frees kSecond for the next round, which starts from the same seed again and expects the same
    // name. rmdir also fails if the new folder is not empty.
    ASSERT_EQ(rmdir(Native(kSecond).c_str()), 0);
    // Removes a link itself without following it, which matters here because one of the links
    // leads to "/".
    std::filesystem::remove_all(Native(name));
  }
  // The CString form gives the same text.
  char path[MAX_PATH];
  int32_t length = 0;
  ASSERT_EQ(MakeTempPath(path, MAX_PATH, TMP_UNIQUE, "inner", nullptr, nullptr, &length), 1);
  // With kFirst gone, the same seed yields the same digits, so the two texts can be compared.
  std::filesystem::remove_all(Native(kFirst));
  CString text;
  int32_t strLength = 0;
  EXPECT_EQ(MakeTempPathStr(text, TMP_UNIQUE, "inner", nullptr, nullptr, &strLength), 1);
  EXPECT_EQ(std::string(text), std::string(path, static_cast<size_t>(length)));
  EXPECT_EQ(strLength, length);
  EXPECT_TRUE(Exists(std::string(kFirst) + "/inner"));
}

TEST_F(TempPath, UniqueNameInsideAFileNameIsOnlyChecked) {
  SetRandomSourceForTesting(kSeed);
  char path[MAX_PATH];
  int32_t length = 0;
  // '*' joins ".tmp" to the digits and '?' ends the path without a separator: a file name.
  EXPECT_EQ(MakeTempPath(path, MAX_PATH, TMP_UNIQUE, "*?.tmp", nullptr, nullptr, &length), 2);
  EXPECT_EQ(std::string(path), Win(std::string(kFirst) + ".tmp"));
  EXPECT_FALSE(Exists(std::string(kFirst) + ".tmp"));
  // The name looked up is the bare digits: a folder 87654321 without ".tmp" is enough to move the
  // answer on to kSecond.
  MakeDir(kFirst);
  EXPECT_EQ(MakeTempPath(path, MAX_PATH, TMP_UNIQUE, "*?.tmp", nullptr, nullptr, &length), 2);
  EXPECT_EQ(std::string(path), Win(std::string(kSecond) + ".tmp"));
}

TEST_F(TempPath, TextPartsAndCodesShapeThePath) {
  struct Case {
    TempPart parts[4];
    std::string expected;  // below the temporary folder
    int32_t result;
  };
  // In the first row '*' joins without a separator and '#' drops the extension before it, so
  // sub\x.cpp becomes sub\x.bak. Result 1 goes with the rows that need a folder made, 2 with those
  // that need none.
  const Case cases[] = {
      {{"sub", "x.cpp", "*#.bak", nullptr}, "sub\\x.bak\\", 1},
      {{"\\/lead", nullptr, nullptr, nullptr}, "lead\\", 1},
      {{TMP_NAME_ONLY, "C:\\some\\dir\\file.txt", nullptr, nullptr}, "file.txt", 2},
      {{"?bare", nullptr, nullptr, nullptr}, "bare", 2},
      {{"deep", "er\\", "?name.c", nullptr}, "deep\\er\\name.c", 1},
      {{nullptr, nullptr, nullptr, nullptr}, "", 2},
  };
  for (const Case& c : cases) {
    char path[MAX_PATH];
    int32_t length = -1;
    EXPECT_EQ(MakeTempPath(path, MAX_PATH, c.parts[0], c.parts[1], c.parts[2], c.parts[3], &length),
              c.result)
        << c.expected;
    EXPECT_EQ(std::string(path, static_cast<size_t>(length)), Win(c.expected)) << c.expected;
  }
  EXPECT_EQ(PathExistsKind(Win("sub\\x.bak").c_str()), 2);
  EXPECT_FALSE(Exists("bare"));
  // The program's folder as the start; nothing is created there.
  char path[1024];
  int32_t length = 0;
  EXPECT_EQ(MakeTempPath(path, 1024, TMP_IN_PROGRAM_DIR, TMP_NAME_ONLY, "x.txt", nullptr, &length),
            2);
  char module[1024];
  const int n = ModuleDirectory(module, 1024);
  // "x.txt" is appended directly, so the text from ModuleDirectory has to end in a separator.
  EXPECT_EQ(std::string(path), std::string(module, static_cast<size_t>(n)) + "x.txt");
}

TEST_F(TempPath, NoRoomGivesZero) {
  const int32_t base = static_cast<int32_t>(Win("").size());
  char path[MAX_PATH];
  EXPECT_EQ(MakeTempPath(path, base, nullptr), 0);  // the folder itself does not fit
  EXPECT_EQ(MakeTempPath(path, base + 1, nullptr), 2);
  EXPECT_EQ(MakeTempPath(path, base + 9, TMP_UNIQUE), 0);  // 8 digits, '\' and the terminator
  EXPECT_EQ(MakeTempPath(path, base + 10, TMP_UNIQUE), 1);
  // "abc" needs three letters, the separator and the terminator, so base + 5 is the smallest size
  // that works.
  EXPECT_EQ(MakeTempPath(path, base + 4, "abc"), 0);
  EXPECT_EQ(MakeTempPath(path, base + 5, "abc"), 1);
  EXPECT_EQ(MakeTempPath(nullptr, MAX_PATH, nullptr), 0);
}

}  // namespace
