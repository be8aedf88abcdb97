// Hive files: RegSaveKeyA, RegLoadKeyA and RegReplaceKeyA round trips, and the refusal of every
// damaged or cut file without any change to the store.
#include "hive_file.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "temp_store.h"
#include "testsupport/files.h"

namespace {

using testsupport::ReadAll;
using testsupport::WriteAll;

// Everything below a key as text: one line per key and per value, in enumeration order.
std::string Dump(HKEY key, const std::string& indent = "") {
  std::string out;
  for (DWORD i = 0;; i++) {
    char name[300];
    // With a null data pointer the first call asks only for the type and the data size, so the
    // second call can be given a buffer of exactly that many bytes.
    DWORD len = sizeof name, type = 0, size = 0;
    if (RegEnumValueA(key, i, name, &len, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
    std::string data(size, '\0');
    // The first call has replaced len with the length of the name. It must again give the room in
    // the buffer, or the name and its terminator would no longer fit.
    len = sizeof name;
    RegEnumValueA(key, i, name, &len, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
    // The data goes in raw, zero bytes included, so comparing two dumps compares type and data
    // byte for byte.
    out += indent + "=" + name + ":" + std::to_string(type) + ":" + data + "\n";
  }
  for (DWORD i = 0;; i++) {
    char name[300];
    DWORD len = sizeof name;
    if (RegEnumKeyExA(key, i, name, &len, nullptr, nullptr, nullptr, nullptr) != 0) break;
    HKEY sub;
    if (RegOpenKeyExA(key, name, 0, KEY_READ, &sub) != ERROR_SUCCESS) break;
    // Each level is indented by one more space, so the same keys nested differently give a
    // different text. The value Standard of a subkey Modes comes out as "[Modes]", a line break,
    // then " =Standard:3:" and the data.
    out += indent + "[" + name + "]\n" + Dump(sub, indent + " ");
    RegCloseKey(sub);
  }
  return out;
}

// Gives each test a tree with the cases a hive file has to carry: binary data with zero bytes, a
// name with a default value beside it, a nested key with a larger value, and a key with nothing in
// it.
class HiveFiles : public TempStore {
 protected:
  void SetUp() override {
    TempStore::SetUp();
    HKEY key = Create("Software\\Velto\\Quellform");
    // The explicit length 4 is needed because the data contains zero bytes; built from the literal
    // alone, the string would end after \x01.
    Set(key, "Active", REG_BINARY, std::string("\x01\x00\x02\x00", 4));
    Set(key, "Name", REG_SZ, "Einf\xFCgen");
    Set(key, "", REG_SZ, "default");
    HKEY modes = Create("Software\\Velto\\Quellform\\Modes");
    Set(modes, "Standard", REG_BINARY, std::string(860, '\x5A'));
    RegCloseKey(Create("Software\\Velto\\Quellform\\Modes\\Empty"));
    RegCloseKey(modes);
    RegCloseKey(key);
  }
  // Stores exactly data.size() bytes, so strings get no terminator here. A failed assertion leaves
  // this helper but not the test that called it.
  void Set(HKEY key, const char* name, DWORD type, const std::string& data) {
    ASSERT_EQ(RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                             static_cast<DWORD>(data.size())),
              ERROR_SUCCESS);
  }
  // ASSERT_EQ cannot be used in a function that returns a value, so a failure is recorded and the
  // caller goes on with the null handle.
  HKEY Open(const char* path) {
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    return key;
  }
  std::string DumpPath(const char* path) {
    HKEY key = Open(path);
    std::string text = Dump(key);
    RegCloseKey(key);
    return text;
  }
};

TEST_F(HiveFiles, SaveAndLoadKeepTheWholeTree) {
  HKEY app = Open("Software\\Velto\\Quellform");
  std::string file = File("app.hive");
  ASSERT_EQ(RegSaveKeyA(app, file.c_str(), nullptr), ERROR_SUCCESS);
  // Saving never replaces a file: the second save to the same path has to fail.
  EXPECT_EQ(RegSaveKeyA(app, file.c_str(), nullptr), ERROR_ALREADY_EXISTS);
  HKEY velto = Open("Software\\Velto");
  ASSERT_EQ(RegLoadKeyA(velto, "Copy", file.c_str()), ERROR_SUCCESS);
  // Names match without regard to case, so "copy" collides with the "Copy" just loaded. The next
  // line shows that the new key must be a direct child: a path of two parts is refused.
  EXPECT_EQ(RegLoadKeyA(velto, "copy", file.c_str()), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(RegLoadKeyA(velto, "A\\B", file.c_str()), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegLoadKeyA(velto, "New", File("missing.hive").c_str()), ERROR_FILE_NOT_FOUND);
  // A program path in Windows form names the same file.
  std::string windowsForm = "C:" + file;
  for (char& c : windowsForm) c = c == '/' ? '\\' : c;
  ASSERT_EQ(RegLoadKeyA(velto, "ByWindowsPath", windowsForm.c_str()), ERROR_SUCCESS);
  std::string original = DumpPath("Software\\Velto\\Quellform");
  // Guards the comparison below, which two empty dumps would also pass. Type 3 is REG_BINARY, and
  // the single space shows that the value lies one level down.
  EXPECT_NE(original.find("[Modes]\n =Standard:3:"), std::string::npos) << original;
  EXPECT_EQ(DumpPath("Software\\Velto\\Copy"), original);
  HKEY readOnly;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &readOnly), 0);
  // Loading adds a key below the handle's key, so a handle opened with KEY_READ is not enough.
  EXPECT_EQ(RegLoadKeyA(readOnly, "Other", file.c_str()), ERROR_ACCESS_DENIED);
  RegCloseKey(readOnly);
  RegCloseKey(velto);
  RegCloseKey(app);
}

TEST_F(HiveFiles, ReplaceSavesTheOldContentsFirst) {
  HKEY app = Open("Software\\Velto\\Quellform");
  // Taken before the replacement, as the same handle shows the new contents afterwards. It is
  // compared at the end with the tree loaded back from the backup.
  std::string before = Dump(app);
  HKEY other = Create("Software\\Other");
  Set(other, "Only", REG_DWORD, std::string("\x07\0\0\0", 4));
  RegCloseKey(Create("Software\\Other\\Leaf"));
  std::string otherFile = File("other.hive"), backup = File("backup.hive");
  ASSERT_EQ(RegSaveKeyA(other, otherFile.c_str(), nullptr), ERROR_SUCCESS);
  std::string otherDump = Dump(other);

  HKEY velto = Open("Software\\Velto");
  ASSERT_EQ(RegReplaceKeyA(velto, "Quellform", otherFile.c_str(), backup.c_str()), 0);
  EXPECT_EQ(Dump(app), otherDump);  // the open handle sees the new contents
  EXPECT_EQ(RegReplaceKeyA(velto, "Quellform", otherFile.c_str(), backup.c_str()),
            ERROR_ALREADY_EXISTS);  // a backup is never overwritten
  // Loading the backup under a new name proves that it is a complete hive file in its own right
  // and holds what the key had before.
  ASSERT_EQ(RegLoadKeyA(velto, "Restored", backup.c_str()), ERROR_SUCCESS);
  EXPECT_EQ(DumpPath("Software\\Velto\\Restored"), before);
  RegCloseKey(velto);
  RegCloseKey(other);
  RegCloseKey(app);
}

TEST_F(HiveFiles, DamagedFilesAreRefusedAndChangeNothing) {
  HKEY app = Open("Software\\Velto\\Quellform");
  std::string file = File("good.hive");
  ASSERT_EQ(RegSaveKeyA(app, file.c_str(), nullptr), ERROR_SUCCESS);
  const std::string good = ReadAll(file);
  // Dumping from Software down covers both ways a refused file could leave a trace: a new key
  // "Loaded" or changed contents of Quellform.
  std::string before = DumpPath("Software");
  HKEY velto = Open("Software\\Velto");
  std::string bad = File("bad.hive"), backup = File("backup.hive");
  // Tries the same bytes through both entry points. Either error code is accepted, since a file
  // may be damaged so early that it is not recognised as a hive file at all.
  auto refused = [&](const std::string& bytes, const std::string& what) {
    WriteAll(bad, bytes);
    LONG load = RegLoadKeyA(velto, "Loaded", bad.c_str());
    LONG replace = RegReplaceKeyA(velto, "Quellform", bad.c_str(), backup.c_str());
    EXPECT_TRUE(load == ERROR_REGISTRY_CORRUPT || load == ERROR_NOT_REGISTRY_FILE)
        << what << " load " << load;
    EXPECT_TRUE(replace == ERROR_REGISTRY_CORRUPT || replace == ERROR_NOT_REGISTRY_FILE)
        << what << " replace " << replace;
  };
  // Every cut of the file, and every byte changed.
  for (size_t n = 0; n < good.size(); n++)
    refused(good.substr(0, n), "cut at " + std::to_string(n));
  for (size_t i = 0; i < good.size(); i++) {
    std::string flipped = good;
    // XOR with a nonzero constant changes the byte whatever its value, so no round tests the
    // intact file by accident.
    flipped[i] = static_cast<char>(flipped[i] ^ 0x41);
    refused(flipped, "byte " + std::to_string(i));
  }
  refused(good + "x", "trailing byte");
  EXPECT_EQ(DumpPath("Software"), before);
  struct stat st;
  EXPECT_NE(stat(backup.c_str(), &st), 0);  // refused before a backup was written
  RegCloseKey(velto);
  RegCloseKey(app);
}

// Files that carry a correct checksum but break a rule of the format.
TEST(HiveFileFormat, RuleBreakingTreesAreRefused) {
  using qfreg::Tree;
  using qfreg::TreeKey;
  using qfreg::TreeValue;
  // parent is the index of the parent key in the list, -1 for the root. In the cases below, key(0,
  // 1, "A") is therefore a child of the first entry at depth 1.
  auto key = [](int parent, int depth, const char* name) {
    TreeKey k;
    k.parent = parent;
    k.depth = depth;
    k.name = name;
    return k;
  };
  // WriteHiveFile writes these trees without objecting, so it is the reader that has to enforce
  // the rules. Names that differ only in case, such as "A" and "a", count as duplicates.
  struct Case {
    const char* what;
    Tree tree;
  } cases[] = {
      {"duplicate subkeys", Tree{{key(-1, 0, ""), key(0, 1, "A"), key(0, 1, "a")}}},
      {"empty subkey name", Tree{{key(-1, 0, ""), key(0, 1, "")}}},
      {"separator in a name", Tree{{key(-1, 0, ""), key(0, 1, "a\\b")}}},
      {"depth jumps", Tree{{key(-1, 0, ""), key(0, 2, "a")}}},
      {"second root", Tree{{key(-1, 0, ""), key(-1, 0, "b")}}},
      {"no root", Tree{}},
  };
  TreeKey dupValues = key(-1, 0, "");
  dupValues.values = {TreeValue{"v", 1, false, "a"}, TreeValue{"V", 1, false, "b"}};
  for (const Case& c : cases) {
    Tree out;
    EXPECT_EQ(qfreg::ReadHiveFile(qfreg::WriteHiveFile(c.tree), &out), ERROR_REGISTRY_CORRUPT)
        << c.what;
  }
  Tree out;
  EXPECT_EQ(qfreg::ReadHiveFile(qfreg::WriteHiveFile(Tree{{dupValues}}), &out),
            ERROR_REGISTRY_CORRUPT);
  // With the second name changed from "V" to "w" the same tree is accepted, which pins the refusal
  // above on the duplicate name and on nothing else in the tree.
  dupValues.values[1].name = "w";
  EXPECT_EQ(qfreg::ReadHiveFile(qfreg::WriteHiveFile(Tree{{dupValues}}), &out), ERROR_SUCCESS);
  EXPECT_EQ(out.keys[0].values[1].data, "b");
  EXPECT_EQ(qfreg::ReadHiveFile("not a hive file", &out), ERROR_NOT_REGISTRY_FILE);
}

}  // namespace
