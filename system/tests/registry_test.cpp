// CRegistry on a private temporary store: opening by root names and the application's key, the
// stack of levels, typed reads with their terminators, writes, enumeration, deletion, key paths,
// numbers and multi-strings, and values that travel to another process and through the tool.
#include "system/registry.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <thread>

#include "platform/mfc/cstring.h"
#include "platform/mfc/winapp.h"
#include "textlib/textlist.h"

namespace {

// Exercises CRegistry against database files in a fresh temporary directory, so each fixture test
// starts with an empty user store. SetUp names the files through environment variables and closes
// any open stores, so the next access opens the new ones. The tests then check results through the
// object's public fields: the level, the last error, and the size and type of the last value.
// WriteEveryType and ExpectEveryType form a pair that sends one set of values through another
// process, the command-line tool and hive files. RunProgram closes the stores before it starts a
// child.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X letters in place, so this must be a writable array and not a pointer
    // to a literal.
    char tmpl[] = "/tmp/qfcreg-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    setenv("QUELLFORM_REGISTRY", (dir_ + "/registry.db").c_str(), 1);
    setenv("QUELLFORM_MACHINE_REGISTRY", (dir_ + "/machine.db").c_str(), 1);
    // Stores stay open across CRegistry objects in one process. Without this call a store opened
    // earlier could still be in use, and the paths set above would not count.
    RegCloseStores();
    app_.SetRegistryKey("Velto");
  }
  // The stores are closed before their files are removed. The error_code overload keeps a failed
  // removal from throwing out of the teardown.
  void TearDown() override {
    RegCloseStores();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string File(const char* name) const { return dir_ + "/" + name; }
  // Form 0 gives the path with the root's name, 1 without it, and 2 only the levels opened below
  // the first one. The check is an EXPECT because ASSERT macros cannot be used in a function that
  // returns a value.
  std::string Path(CRegistry& reg, int form) {
    char buf[512];
    EXPECT_EQ(reg.GetKeyPath(buf, sizeof buf, form), 0);
    return buf;
  }

  CWinApp app_;  // named after this test program: "system_tests"
  std::string dir_;
};

TEST_F(RegistryTest, OpenByRootNamesAndTheApplicationsKey) {
  // A machine database prepared as a user store, then put in its place.
  {
    CRegistry reg;
    ASSERT_TRUE(reg.Create(HKEY_CURRENT_USER, "Software\\Velto\\Common"));
  }
  // The stores must be closed before the paths change. The file just written as registry.db then
  // becomes the machine database, and user.db starts as an empty user store.
  RegCloseStores();
  setenv("QUELLFORM_MACHINE_REGISTRY", (dir_ + "/registry.db").c_str(), 1);
  setenv("QUELLFORM_REGISTRY", (dir_ + "/user.db").c_str(), 1);

  CRegistry reg;
  EXPECT_EQ(reg.m_iLevel, -1);
  // With a null root, Open takes the root from the front of the text, and what follows the
  // backslash is the key's path.
  ASSERT_TRUE(reg.Open(nullptr, "HKEY_LOCAL_MACHINE\\Software", REG_MODE_READ));
  EXPECT_EQ(reg.m_hRootKey, HKEY_LOCAL_MACHINE);
  EXPECT_EQ(reg.m_samDesired, static_cast<REGSAM>(KEY_READ | KEY_WOW64_64KEY));
  EXPECT_EQ(Path(reg, 0), "HKEY_LOCAL_MACHINE\\Software");
  EXPECT_FALSE(reg.Open(HKEY_LOCAL_MACHINE, "Software", REG_MODE_WRITE));  // read-only
  EXPECT_EQ(reg.m_lError, REGE_NOT_AVAILABLE);
  // A failed Open also loses the key that was open before it. A failed OpenSubKey, in contrast,
  // keeps the stack.
  EXPECT_EQ(reg.m_iLevel, -1);
  ASSERT_TRUE(reg.Open(nullptr, "hkey_users", REG_MODE_READ));
  EXPECT_EQ(reg.m_hRootKey, HKEY_USERS);
  EXPECT_EQ(Path(reg, 0), "HKEY_USERS");
  // Text that begins with no root name belongs to HKEY_CURRENT_USER. REG_MODE_WRITE needs an
  // existing key; REG_MODE_CREATE, two lines on, makes the missing one.
  EXPECT_FALSE(reg.Open(nullptr, "Software\\x", REG_MODE_WRITE));
  EXPECT_EQ(reg.m_lError, REGE_NOT_AVAILABLE);
  ASSERT_TRUE(reg.Open(nullptr, "Software\\x", REG_MODE_CREATE));
  EXPECT_EQ(Path(reg, 0), "HKEY_CURRENT_USER\\Software\\x");
  // With neither root nor path, Open goes to the application's own key: Software, the name given
  // to SetRegistryKey, then the program's name.
  ASSERT_TRUE(reg.Open(nullptr, nullptr, REG_MODE_CREATE));
  EXPECT_EQ(Path(reg, 0), "HKEY_CURRENT_USER\\Software\\Velto\\system_tests");
  char buf[64];
  // The result is the length without the terminator: 8 + 1 + 5 + 1 + 12 + 1 + 5 = 33.
  EXPECT_EQ(CRegistry::AppKeyPath(buf, sizeof buf, "Modes"), 33);
  EXPECT_STREQ(buf, "Software\\Velto\\system_tests\\Modes");
  // A short buffer cuts the text instead of failing: 9 bytes hold the 8 letters of "Software" and
  // the zero.
  EXPECT_EQ(CRegistry::AppKeyPath(buf, 9, nullptr), 8);
  EXPECT_STREQ(buf, "Software");
  EXPECT_EQ(CRegistry::AppKeyPath(buf, 0, nullptr), 0);

  HKEY root;
  struct Case {
    const char* text;
    HKEY root;
    // The number of characters to skip to reach the rest of the path, counting the backslash: 19
    // letters and one backslash make 20. It is 0 when no root name is found. HKEY_USERSX gives 0
    // because a root name must end at a backslash or at the end of the text.
    int length;
  } cases[] = {{"HKEY_CURRENT_CONFIG\\x", HKEY_CURRENT_CONFIG, 20},
               {"hkey_dyn_data", HKEY_DYN_DATA, 13},
               {"HKEY_USERSX", HKEY_CURRENT_USER, 0},
               {"Software", HKEY_CURRENT_USER, 0},
               {nullptr, HKEY_CURRENT_USER, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(CRegistry::SplitRootName(&root, c.text), c.length) << (c.text ? c.text : "null");
    EXPECT_EQ(root, c.root);
  }
}

TEST_F(RegistryTest, TwelveLevelsAndTheStack) {
  CRegistry reg;
  // A subkey needs an open parent, so this fails with REGE_NO_KEY before anything is looked up.
  EXPECT_FALSE(reg.OpenSubKey("A"));
  EXPECT_EQ(reg.m_lError, REGE_NO_KEY);
  EXPECT_FALSE(reg.Open(HKEY_CURRENT_USER, "Software\\Deep", REG_MODE_WRITE));
  EXPECT_EQ(reg.m_lError, REGE_NOT_AVAILABLE);
  ASSERT_TRUE(reg.Open(HKEY_CURRENT_USER, "Software\\Deep", REG_MODE_CREATE));
  // Open filled level 0, so eleven pushes reach index 11, the twelfth and last level. Called
  // without its second argument, OpenSubKey makes the missing keys here.
  for (int i = 1; i < 12; i++) ASSERT_TRUE(reg.OpenSubKey(("L" + std::to_string(i)).c_str()));
  EXPECT_EQ(reg.m_iLevel, 11);
  EXPECT_FALSE(reg.OpenSubKey("L12"));
  EXPECT_EQ(reg.m_lError, REGE_STACK_FULL);
  EXPECT_FALSE(reg.CreateSubKey("L12"));
  EXPECT_EQ(reg.m_lError, REGE_STACK_FULL);
  DWORD v = 42, back = 0;
  // A full stack refuses only further pushes; the key on top can still be written and read.
  ASSERT_TRUE(reg.WriteValue(&v, 4, "v", REG_DWORD));
  ASSERT_TRUE(reg.ReadValue(&back, 4, "v", REG_DWORD));
  EXPECT_EQ(back, 42u);
  EXPECT_EQ(Path(reg, 2), "L1\\L2\\L3\\L4\\L5\\L6\\L7\\L8\\L9\\L10\\L11");
  EXPECT_STREQ(reg.GetKeyName(), "L11");
  // Level 0 keeps the whole path given to Open, while the levels above it hold one name each.
  EXPECT_STREQ(reg.GetKeyName(0), "Software\\Deep");
  EXPECT_EQ(reg.GetKeyName(12), nullptr);
  EXPECT_EQ(reg.m_lError, ERROR_INVALID_LEVEL);
  ASSERT_TRUE(reg.CloseKey());
  EXPECT_EQ(reg.m_iLevel, 10);
  // TRUE demands that the key already exists, so the missing key is reported and not created.
  EXPECT_FALSE(reg.OpenSubKey("Missing", TRUE));
  EXPECT_EQ(reg.m_lError, REGE_NOT_AVAILABLE);
  EXPECT_EQ(reg.m_iLevel, 10);  // a failed push leaves the stack as it was
  ASSERT_TRUE(reg.CloseAll());
  EXPECT_EQ(reg.m_iLevel, -1);
  EXPECT_EQ(reg.m_hKey, nullptr);
  EXPECT_FALSE(reg.CloseKey());
  EXPECT_EQ(reg.m_lError, REGE_NO_KEY);
  char buf[16];
  EXPECT_EQ(reg.GetKeyPath(buf, sizeof buf, 0), -1);
}

TEST_F(RegistryTest, KeyPathForms) {
  CRegistry reg;
  ASSERT_TRUE(reg.Create(HKEY_CURRENT_USER, "Software\\A"));
  ASSERT_TRUE(reg.OpenSubKey("B"));
  EXPECT_EQ(Path(reg, 0), "HKEY_CURRENT_USER\\Software\\A\\B");
  EXPECT_EQ(Path(reg, 1), "Software\\A\\B");
  EXPECT_EQ(Path(reg, 2), "B");
  char small[12];
  // The full text, Software\A\B, has 12 characters and needs 13 bytes. The last part does not fit
  // in 12, so it is left out whole and the result is -1.
  EXPECT_EQ(reg.GetKeyPath(small, sizeof small, 1), -1);
  EXPECT_STREQ(small, "Software\\A");  // the text built so far
  // An empty path opens the root itself. That level adds nothing to the path text, so no doubled
  // backslash appears before B.
  ASSERT_TRUE(reg.Open(HKEY_CURRENT_USER, "", REG_MODE_CREATE));
  ASSERT_TRUE(reg.OpenSubKey("B"));
  EXPECT_EQ(Path(reg, 0), "HKEY_CURRENT_USER\\B");
  // The position counts among the parent's subkeys in sorted order. The root holds B and Software
  // here, so B is at 0.
  EXPECT_EQ(reg.LocateInParent(), 0);
}

TEST_F(RegistryTest, ReadValueTerminatesStrings) {
  CRegistry reg;
  ASSERT_TRUE(reg.Create(HKEY_CURRENT_USER, "Software\\Read"));
  // Five bytes are stored with no terminator, so the reads below have to supply it themselves.
  ASSERT_TRUE(reg.WriteValue("abcde", 5, "Five", REG_SZ));
  char buf[16];
  // The filler shows that a zero found later was written by the read and was not there before.
  std::memset(buf, 'x', sizeof buf);
  // Five letters and the added zero need 6 bytes. With 5 the read fails, but it still leaves an
  // empty string and not a cut one.
  EXPECT_FALSE(reg.ReadValue(buf, 5, "Five", REG_SZ));
  EXPECT_EQ(reg.m_lError, ERROR_MORE_DATA);
  EXPECT_EQ(buf[0], 0);
  ASSERT_TRUE(reg.ReadValue(buf, 6, "Five", REG_SZ));
  EXPECT_STREQ(buf, "abcde");
  EXPECT_EQ(reg.m_dwSize, 6u);
  std::memset(buf, 'x', sizeof buf);
  EXPECT_FALSE(reg.ReadValue(buf, sizeof buf, "Missing", REG_SZ));
  EXPECT_EQ(reg.m_lError, ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(buf[0], 0);
  // For a missing string the size counts the single zero put into the buffer.
  EXPECT_EQ(reg.m_dwSize, 1u);

  // A multi-string must end in two zeros, and the read adds those the stored data lacks. Three
  // stored bytes, a, zero, b, become five. A buffer of 4 is then too small and receives only
  // zeros: two where they fit, one in a buffer of a single byte.
  struct Case {
    std::string data;
    DWORD size;
    bool ok;
    std::string result;  // the buffer's first m_dwSize bytes (or its start on failure)
  } multi[] = {
      {std::string("a\0b\0\0", 5), 5, true, std::string("a\0b\0\0", 5)},
      {std::string("a\0b\0", 4), 5, true, std::string("a\0b\0\0", 5)},
      {std::string("a\0b", 3), 5, true, std::string("a\0b\0\0", 5)},
      {std::string("a\0b", 3), 4, false, std::string("\0\0", 2)},
      {std::string("\0", 1), 2, true, std::string("\0\0", 2)},
      {std::string(), 2, true, std::string("\0\0", 2)},
      {std::string("ab\0\0", 4), 1, false, std::string("\0", 1)},
  };
  for (const Case& c : multi) {
    ASSERT_TRUE(
        reg.WriteValue(c.data.data(), static_cast<DWORD>(c.data.size()), "M", REG_MULTI_SZ));
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(reg.ReadValue(buf, c.size, "M", REG_MULTI_SZ), c.ok) << c.data.size();
    // After a failure only the start of the buffer is compared, over the length of the expected
    // zeros, and m_dwSize is not consulted.
    size_t n = c.ok ? reg.m_dwSize : c.result.size();
    EXPECT_EQ(std::string(buf, n), c.result) << c.data.size() << " into " << c.size;
  }
  // Other types come as they are; a shorter value fills only the leading bytes.
  DWORD v = 0x01020304;
  ASSERT_TRUE(reg.WriteValue(&v, 4, "D", REG_DWORD));
  std::memset(buf, 'x', sizeof buf);
  ASSERT_TRUE(reg.ReadValue(buf, 8, "D", REG_DWORD));
  EXPECT_EQ(reg.m_dwSize, 4u);
  EXPECT_EQ(buf[4], 'x');
  EXPECT_FALSE(reg.ReadValue(buf, 2, "D", REG_DWORD));
  EXPECT_EQ(reg.m_lError, ERROR_MORE_DATA);
  // This is the stored size, without the terminator that ReadValue adds: 5 here, against the 6 in
  // m_dwSize after the read above.
  EXPECT_EQ(reg.QueryValueSize("Five"), 5);
  EXPECT_EQ(reg.QueryValueSize("Missing"), -1);
}

TEST_F(RegistryTest, AllocatedReadsAndStrings) {
  CRegistry reg;
  ASSERT_TRUE(reg.Create(HKEY_CURRENT_USER, "Software\\Alloc"));
  // A non-null start value proves that the failed call itself sets the pointer to null.
  char* out = reinterpret_cast<char*>(1);
  EXPECT_FALSE(reg.ReadValueAlloc(&out, "Missing", REG_SZ));
  EXPECT_EQ(out, nullptr);
  ASSERT_TRUE(reg.WriteString(CString("Einf\xFCgen"), "Text"));
  EXPECT_EQ(reg.QueryValueSize("Text"), 8);  // no terminator written
  // The buffer belongs to the caller, who gives it back with ::operator delete. A later call
  // overwrites the pointer, so it must be released first.
  ASSERT_TRUE(reg.ReadValueAlloc(&out, "Text", REG_SZ));
  EXPECT_STREQ(out, "Einf\xFCgen");
  EXPECT_EQ(reg.m_dwSize, 9u);
  ::operator delete(out);
  ASSERT_TRUE(reg.WriteValue("", 0, "Empty", REG_MULTI_SZ));
  ASSERT_TRUE(reg.ReadValueAlloc(&out, "Empty", REG_MULTI_SZ));
  // The allocated block holds more zeros than m_dwSize counts: four can be read here although the
  // size says 2.
  EXPECT_EQ(std::memcmp(out, "\0\0\0\0", 4), 0);
  EXPECT_EQ(reg.m_dwSize, 2u);
  ::operator delete(out);

  CString s("unchanged");
  EXPECT_FALSE(reg.ReadString(s, "Missing"));
  EXPECT_STREQ(s, "unchanged");
  ASSERT_TRUE(reg.WriteString(CString(""), "Blank"));
  ASSERT_TRUE(reg.ReadString(s, "Blank"));
  EXPECT_STREQ(s, "");
  // Value names match without regard to case: this finds the value written as Text.
  ASSERT_TRUE(reg.ReadString(s, "text"));
  EXPECT_STREQ(s, "Einf\xFCgen");

  // The wide forms: a value written narrow reads wide, with four zeros behind it.
  char16_t wide[16];
  // Sizes of the wide calls are in bytes, not characters. The select flag only chooses the form of
  // the text, and m_dwType afterwards holds plain REG_SZ.
  ASSERT_TRUE(reg.ReadValueEx(wide, sizeof wide, "Text", REG_SZ | REG_SELECT_WIDE));
  EXPECT_EQ(std::u16string(wide), u"Einf\u00FCgen");
  EXPECT_EQ(reg.m_dwType, static_cast<DWORD>(REG_SZ));
  // Two bytes are one UTF-16 unit. The euro sign U+20AC reads back narrow as 0x80, its code page
  // 1252 byte.
  ASSERT_TRUE(reg.WriteValueW(u"\u20AC", 2, "Euro", REG_SZ | REG_SELECT_WIDE));
  ASSERT_TRUE(reg.ReadString(s, "Euro"));
  EXPECT_STREQ(s, "\x80");
  ASSERT_TRUE(reg.ReadValueExAlloc(&out, "Euro", REG_SZ | REG_SELECT_WIDE));
  EXPECT_EQ(std::memcmp(out, "\xAC\x20\0\0\0\0", 6), 0);
  ::operator delete(out);
  // The Ex read does not take the enumeration marker as a name; it refuses with
  // ERROR_NOT_SUPPORTED.
  EXPECT_FALSE(reg.ReadValueEx(wide, sizeof wide, REG_NAME_NEXT, REG_SZ));
  EXPECT_EQ(reg.m_lError, ERROR_NOT_SUPPORTED);
  EXPECT_FALSE(reg.WriteValueW("x", 1, "y", REG_SZ | 0x30000000u));
  EXPECT_EQ(reg.m_lError, ERROR_NOT_SUPPORTED);
}

TEST_F(RegistryTest, ModesAndMissingArgumentsAreRefused) {
  CRegistry reg;
  DWORD v = 1;
  EXPECT_FALSE(reg.WriteValue(&v, 4, "v", REG_DWORD));
  EXPECT_EQ(reg.m_lError, REGE_NO_KEY);
  ASSERT_TRUE(reg.Create(HKEY_CURRENT_USER, "Software\\Modes"));
  // A null buffer with a size above zero is refused before any value is made.
  EXPECT_FALSE(reg.WriteValue(nullptr, 4, "v", REG_DWORD));
  EXPECT_EQ(reg.m_lError, REGE_NO_BUFFER);
  ASSERT_TRUE(reg.WriteValue(&v, 4, "v", REG_DWORD));
  // Reopened for reading, the object itself refuses each change below with REGE_NOT_AVAILABLE,
  // although the key exists and v is in it.
  ASSERT_TRUE(reg.Open(HKEY_CURRENT_USER, "Software\\Modes", REG_MODE_READ));
  EXPECT_FALSE(reg.DeleteValue("v"));
  EXPECT_EQ(reg.m_lError, REGE_NOT_AVAILABLE);
  EXPECT_FALSE(reg.WriteValue(&v, 4, "v", REG_DWORD));
  EXPECT_EQ(reg.m_lError, REGE_NOT_AVAILABLE);
  EXPECT_FALSE(reg.CreateSubKey("X"));
  EXPECT_EQ(reg.m_lError, REGE_NOT_AVAILABLE);
  // No such file was made, yet the error is the one for the mode, so the mode is checked before
  // the file.
  EXPECT_FALSE(reg.LoadKey("X", File("none.hive").c_str()));
  EXPECT_EQ(reg.m_lError, REGE_NOT_AVAILABLE);

  // A name longer than 256 characters is refused, not cut to address another value.
  ASSERT_TRUE(reg.Open(HKEY_CURRENT_USER, "Software\\Modes", REG_MODE_WRITE));
  // 256 characters is the longest name accepted. The longer name shares all of them, so cutting it
  // would overwrite or read this value.
  std::string name(256, 'n');
  ASSERT_TRUE(reg.WriteValue(&v, 4, name.c_str(), REG_DWORD));
  std::string longer = name + "x";
  EXPECT_FALSE(reg.WriteValue(&v, 4, longer.c_str(), REG_DWORD));
  EXPECT_EQ(reg.m_lError, ERROR_FILE_NOT_FOUND);
  DWORD back = 0;
  EXPECT_FALSE(reg.ReadValue(&back, 4, longer.c_str(), REG_DWORD));
  EXPECT_EQ(reg.m_lError, ERROR_FILE_NOT_FOUND);
  // Only v and the 256-character name exist; the refused write added nothing.
  EXPECT_EQ(reg.GetValueCount(), 2);
}

TEST_F(RegistryTest, EnumerationAndDeletion) {
  CRegistry reg;
  ASSERT_TRUE(reg.Create(HKEY_CURRENT_USER, "Software\\Enum"));
  // The names are out of order and of mixed case to show the sorting. Each key gets a subkey with
  // a value, so the deletions below must remove whole branches.
  for (const char* sub : {"b", "A", "c"}) {
    ASSERT_TRUE(reg.OpenSubKey(sub));
    ASSERT_TRUE(reg.OpenSubKey("Inner"));
    ASSERT_TRUE(reg.WriteValue("x", 1, "v", REG_SZ));
    reg.CloseKey();
    reg.CloseKey();
  }
  for (const char* name : {"one", "two", "three"})
    ASSERT_TRUE(reg.WriteValue("1", 1, name, REG_SZ));
  EXPECT_EQ(reg.GetSubKeyCount(), 3);
  EXPECT_EQ(reg.GetValueCount(), 3);
  std::string seen;
  // The enumeration position belongs to the parent level, so it survives opening and closing each
  // child. The names have one letter each, so the length of seen less one is the child's index.
  while (reg.OpenSubKey(REG_NAME_NEXT)) {
    seen += reg.GetKeyName();
    EXPECT_EQ(reg.LocateInParent(), static_cast<int>(seen.size()) - 1);
    reg.CloseKey();
  }
  EXPECT_EQ(seen, "Abc");
  EXPECT_EQ(reg.m_lError, ERROR_NO_MORE_ITEMS);
  char buf[8];
  std::string values;
  while (reg.ReadValue(buf, sizeof buf, REG_NAME_NEXT, REG_SZ)) values += reg.m_szValueName;
  // Values come in the order they were written; sorting would have put three before two.
  EXPECT_EQ(values, "onetwothree");
  // Asking for a name by index also sets m_dwType to that value's type.
  EXPECT_STREQ(reg.GetValueName(1), "two");
  EXPECT_EQ(reg.m_dwType, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(reg.GetValueName(5), nullptr);
  char* copy;
  EXPECT_EQ(reg.GetSubKeyNameAlloc(&copy, 2), 1);
  EXPECT_STREQ(copy, "c");
  ::operator delete(copy);
  // Five letters and a zero need 6 bytes. With 4 the buffer is emptied and the result is 0; with 6
  // it is the length, 5.
  EXPECT_EQ(reg.GetValueNameInto(buf, 4, 2), 0);  // "three" does not fit
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(reg.GetValueNameInto(buf, 6, 2), 5);

  // Deleting keys that still have subkeys, by name, by enumeration and all at once.
  ASSERT_TRUE(reg.DeleteKey("b"));
  EXPECT_EQ(reg.GetSubKeyCount(), 2);
  // The loop above ran the enumeration to its end. The reset brings it back to the first subkey,
  // A, which REG_NAME_NEXT then deletes, leaving c at index 0.
  ASSERT_TRUE(reg.ResetSubKeyEnum());
  ASSERT_TRUE(reg.DeleteKey(REG_NAME_NEXT));
  EXPECT_STREQ(reg.GetSubKeyName(0), "c");
  ASSERT_TRUE(reg.OpenSubKey("c"));
  ASSERT_TRUE(reg.CloseKey());
  ASSERT_TRUE(reg.DeleteKey(REG_NAME_ALL));
  EXPECT_EQ(reg.GetSubKeyCount(), 0);
  EXPECT_FALSE(reg.DeleteKey("b"));
  ASSERT_TRUE(reg.DeleteValue(REG_NAME_ALL));
  EXPECT_EQ(reg.GetValueCount(), 0);
  // Every mode may delete keys.
  ASSERT_TRUE(reg.CreateSubKey("Again"));
  ASSERT_TRUE(reg.Open(HKEY_CURRENT_USER, "Software\\Enum", REG_MODE_READ));
  EXPECT_TRUE(reg.DeleteKey("Again"));
}

TEST_F(RegistryTest, NumbersReadBackExactlyInAnyLocale) {
  CRegistry reg;
  ASSERT_TRUE(reg.Create(HKEY_CURRENT_USER, "Software\\Numbers"));
  // The set includes a third with no finite binary form, a negative zero, the smallest positive
  // double and infinity, where a plain decimal conversion easily loses something.
  const double values[] = {0.1,    1.0 / 3.0,     1e300,   -0.0,
                           5e-324, 123456789.125, -2.5e-8, std::numeric_limits<double>::infinity()};
  // A locale with a decimal comma changes nothing, where one is installed.
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // The text is copied because a later setlocale call may overwrite the string it returned.
  std::string saved = old ? old : "C";
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  for (double v : values) {
    ASSERT_TRUE(reg.WriteDouble(v, "d"));
    double back = 0;
    ASSERT_TRUE(reg.ReadDouble(&back, "d"));
    // The bytes are compared because == would take 0.0 for -0.0.
    EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0) << v;
  }
  CString text;
  ASSERT_TRUE(reg.WriteDouble(0.1, "d"));
  ASSERT_TRUE(reg.ReadString(text, "d"));
  // The stored text is the short form that still reads back to the same double, not a long run of
  // digits.
  EXPECT_STREQ(text, "0.1");
  // Texts in other spellings must be read too: with an exponent, a leading blank, a plus sign or
  // fewer digits.
  struct Old {
    const char* text;
    double value;
  } olds[] = {
      {"1.5", 1.5}, {"1e+10", 1e10}, {" +2.25", 2.25}, {"-3", -3.0}, {"0.333333", 0.333333}};
  for (const Old& o : olds) {
    ASSERT_TRUE(reg.WriteValue(o.text, static_cast<DWORD>(std::strlen(o.text)), "g", REG_SZ));
    double back = 0;
    ASSERT_TRUE(reg.ReadDouble(&back, "g")) << o.text;
    EXPECT_EQ(back, o.value);
    float f = 0;
    ASSERT_TRUE(reg.ReadFloat(&f, "g"));
    EXPECT_EQ(f, static_cast<float>(o.value));
  }
  std::setlocale(LC_NUMERIC, saved.c_str());
  ASSERT_TRUE(reg.WriteValue("abc", 3, "bad", REG_SZ));
  // A failed read leaves the caller's number alone, both for text that is no number and for a
  // missing value.
  double unchanged = 7;
  EXPECT_FALSE(reg.ReadDouble(&unchanged, "bad"));
  EXPECT_FALSE(reg.ReadDouble(&unchanged, "missing"));
  EXPECT_EQ(unchanged, 7);
}

TEST_F(RegistryTest, MultiStringsAndTextLists) {
  CRegistry reg;
  ASSERT_TRUE(reg.Create(HKEY_CURRENT_USER, "Software\\Lists"));
  ASSERT_TRUE(reg.WriteMultiString("a\0bc\0\0ignored\0", "m"));
  EXPECT_EQ(reg.m_dwSize, 6u);  // up to the first empty string, plus the final zero
  ASSERT_TRUE(reg.WriteMultiString("\0", "empty"));
  EXPECT_EQ(reg.m_dwSize, 1u);
  CTextList list;
  ASSERT_TRUE(reg.ReadTextList(list, "m"));
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_STREQ(list.TextAt(0), "a");
  EXPECT_STREQ(list.TextAt(1), "bc");
  // The list still holds two entries from the read before, so a count of 0 shows that reading
  // replaces the contents.
  ASSERT_TRUE(reg.ReadTextList(list, "empty"));
  EXPECT_EQ(list.GetCount(), 0);
  list.InsertSplit('|', "eins|zwei|drei|vier");
  // The range runs from item 1 up to but not including item 3, so zwei and drei are written.
  ASSERT_TRUE(reg.WriteTextList(list, "l", 1, 3));
  CTextList back;
  back.InsertSplit('|', "old");
  ASSERT_TRUE(reg.ReadTextList(back, "l"));
  ASSERT_EQ(back.GetCount(), 2);
  EXPECT_STREQ(back.TextAt(0), "zwei");
  EXPECT_STREQ(back.TextAt(1), "drei");
  EXPECT_FALSE(reg.ReadTextList(back, "missing"));
  // A failed ReadTextList empties the list, unlike ReadString, which leaves its string as it was.
  EXPECT_EQ(back.GetCount(), 0);
}

// Every type the program keeps, and the 860-byte mode block.
void WriteEveryType(CRegistry& reg) {
  std::string mode(860, '\0');
  // The pattern must match the one in ExpectEveryType. 73 is odd, so each run of 256 bytes holds
  // every byte value once; it begins 5, 78, 151, 224.
  for (size_t i = 0; i < mode.size(); i++) mode[i] = static_cast<char>((i * 73 + 5) & 0xFF);
  DWORD dword = 0xDEADBEEF;
  ASSERT_TRUE(reg.WriteValue(mode.data(), 860, "Standard", REG_BINARY));
  ASSERT_TRUE(reg.WriteValue(&dword, 4, "Count", REG_DWORD));
  // Quotes, a backslash and bytes above 127 are the characters a text export has to carry through
  // unchanged.
  ASSERT_TRUE(reg.WriteString(CString("Einf\xFCgen \"\\\" \x80"), "Text"));
  ASSERT_TRUE(reg.WriteMultiString("eins\0zw\xF6lf\0\0", "List"));
  ASSERT_TRUE(reg.WriteValue("%HOME%\\x", 8, "Path", REG_EXPAND_SZ));
  ASSERT_TRUE(reg.WriteDouble(0.1 + 0.2, "Ratio"));
}

// An ASSERT that fails here returns only from this function; the caller goes on, but the test is
// still marked as failed.
void ExpectEveryType(CRegistry& reg) {
  char* out;
  ASSERT_TRUE(reg.ReadValueAlloc(&out, "Standard", REG_BINARY));
  ASSERT_EQ(reg.m_dwSize, 860u);
  for (size_t i = 0; i < 860; i++) ASSERT_EQ(out[i], static_cast<char>((i * 73 + 5) & 0xFF)) << i;
  ::operator delete(out);
  DWORD dword = 0;
  ASSERT_TRUE(reg.ReadValue(&dword, 4, "Count", REG_DWORD));
  EXPECT_EQ(dword, 0xDEADBEEFu);
  CString text;
  ASSERT_TRUE(reg.ReadString(text, "Text"));
  EXPECT_STREQ(text, "Einf\xFCgen \"\\\" \x80");
  // Eight letters, two blanks, two quotes, a backslash and the euro byte make 14, with no
  // terminator stored.
  EXPECT_EQ(reg.QueryValueSize("Text"), 14);
  CTextList list;
  ASSERT_TRUE(reg.ReadTextList(list, "List"));
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_STREQ(list.TextAt(1), "zw\xF6lf");
  char path[16];
  ASSERT_TRUE(reg.ReadValue(path, sizeof path, "Path", REG_EXPAND_SZ));
  // The variable comes back as written; reading does not expand it.
  EXPECT_STREQ(path, "%HOME%\\x");
  double ratio = 0;
  ASSERT_TRUE(reg.ReadDouble(&ratio, "Ratio"));
  // Exact equality is meant: the sum is not the same double as 0.3, so a rounded text would fail.
  EXPECT_EQ(ratio, 0.1 + 0.2);
}

// Helper mode: another process writes the values.
TEST(RegistryHelper, DISABLED_WriteEveryType) {
  // The DISABLED_ prefix keeps this out of ordinary runs. It uses no fixture, because SetUp would
  // make a new directory; the child must write to the store named in the environment it inherits.
  CRegistry reg;
  ASSERT_TRUE(reg.Create(HKEY_CURRENT_USER, "Software\\Velto\\Quellform\\Modes"));
  WriteEveryType(reg);
}

int RunProgram(const char* program, const std::vector<std::string>& args) {
  // Closing first means the child inherits no open store, and the parent's next access opens the
  // file afresh and sees what the child wrote.
  RegCloseStores();
  pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program, argv.data());
    // Reached only when execv fails. _exit skips the exit handlers copied from the parent, and 127
    // tells the caller that the program did not start.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(RegistryTest, EveryTypeAcrossProcessesAndThroughExportAndImport) {
  // The link is resolved in the child after fork, when its image is still this test program, so
  // the helper above runs in a new process.
  ASSERT_EQ(RunProgram("/proc/self/exe", {"--gtest_filter=RegistryHelper.DISABLED_WriteEveryType",
                                          "--gtest_also_run_disabled_tests"}),
            0);
  {
    CRegistry reg;
    ASSERT_TRUE(reg.Open(HKEY_CURRENT_USER, "Software\\Velto\\Quellform\\Modes", REG_MODE_READ));
    ExpectEveryType(reg);
  }
  std::string file = File("settings.reg");
  ASSERT_EQ(RunProgram(QF_REG_TOOL, {"export", "HKCU\\Software\\Velto", file}), 0);
  ASSERT_EQ(RunProgram(QF_REG_TOOL, {"delete", "HKCU\\Software\\Velto"}), 0);
  {
    CRegistry reg;
    // Confirms that the tool removed the branch, so the values found after the import can only
    // come from the exported file.
    EXPECT_FALSE(reg.Open(HKEY_CURRENT_USER, "Software\\Velto\\Quellform", REG_MODE_READ));
  }
  ASSERT_EQ(RunProgram(QF_REG_TOOL, {"import", file}), 0);
  CRegistry reg;
  // The lower-case path must find the same key, since key names ignore case.
  ASSERT_TRUE(reg.Open(HKEY_CURRENT_USER, "Software\\Velto\\quellform\\modes", REG_MODE_READ));
  ExpectEveryType(reg);
}

TEST_F(RegistryTest, TwoThreadsWithObjectsOfTheirOwnLoseNothing) {
  auto writer = [](const char* prefix) {
    CRegistry reg;
    ASSERT_TRUE(reg.Create(HKEY_CURRENT_USER, "Software\\Threads"));
    for (int i = 0; i < 100; i++) {
      DWORD v = static_cast<DWORD>(i);
      ASSERT_TRUE(reg.WriteValue(&v, 4, (prefix + std::to_string(i)).c_str(), REG_DWORD));
    }
  };
  std::thread a(writer, "a"), b(writer, "b");
  // Both writers must end before the count is taken: two prefixes times 100 numbers give 200
  // values.
  a.join();
  b.join();
  CRegistry reg;
  ASSERT_TRUE(reg.Open(HKEY_CURRENT_USER, "Software\\Threads", REG_MODE_READ));
  EXPECT_EQ(reg.GetValueCount(), 200);
  for (const char* prefix : {"a", "b"}) {
    for (int i = 0; i < 100; i++) {
      // 999 lies outside the written range of 0 to 99, so a read that stored nothing would show.
      DWORD v = 999;
      ASSERT_TRUE(reg.ReadValue(&v, 4, (prefix + std::to_string(i)).c_str(), REG_DWORD));
      EXPECT_EQ(v, static_cast<DWORD>(i));
    }
  }
}

TEST_F(RegistryTest, HiveFilesSaveLoadAndRefuseDamage) {
  CRegistry reg;
  ASSERT_TRUE(reg.Create(HKEY_CURRENT_USER, "Software\\Velto\\Quellform\\Modes"));
  WriteEveryType(reg);
  std::string file = File("modes.hive");
  ASSERT_TRUE(reg.SaveKey(file.c_str()));
  // LoadKey puts the hive under the open key, so the parent is opened, in a mode that allows
  // changes.
  ASSERT_TRUE(reg.Open(HKEY_CURRENT_USER, "Software\\Velto", REG_MODE_CREATE));
  ASSERT_TRUE(reg.LoadKey("Copy", file.c_str()));
  ASSERT_TRUE(reg.OpenSubKey("Copy", TRUE));
  ExpectEveryType(reg);
  reg.CloseKey();
  FILE* f = fopen(file.c_str(), "r+b");
  ASSERT_NE(f, nullptr);
  // One byte inside the file is overwritten with 0xAA while its length stays the same, so the
  // damage must be found from the contents.
  fseek(f, 40, SEEK_SET);
  fputc(0x55 ^ 0xFF, f);
  fclose(f);
  EXPECT_FALSE(reg.LoadKey("Broken", file.c_str()));
  EXPECT_EQ(reg.m_lError, ERROR_REGISTRY_CORRUPT);
  // TRUE matters here: without it, in this mode, the call would create the key whose absence is
  // being checked.
  EXPECT_FALSE(reg.OpenSubKey("Broken", TRUE));
  // Replacing from the damaged file must fail before Copy is touched; the full check that follows
  // finds each value still there.
  EXPECT_FALSE(reg.ReplaceKey("Copy", file.c_str(), File("backup.hive").c_str()));
  ASSERT_TRUE(reg.OpenSubKey("Copy", TRUE));
  ExpectEveryType(reg);
}

}  // namespace
