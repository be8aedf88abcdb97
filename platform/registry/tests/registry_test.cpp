// Keys, values and enumeration of the Reg* functions on a private temporary store: names
// without regard to case, exact data, access rights, the read-only machine hive and handles.
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "temp_store.h"

namespace {

// Stops at the first zero byte. Data with zeros inside, or with a terminator that is to be stored,
// needs the std::string constructor that takes a length.
std::string Bytes(const char* s) {
  return std::string(s);
}

// Asks for the size first and then reads into a buffer of that size. A failed first call gives an
// empty string, just as an empty value does, so a caller that must tell the two apart passes rc.
std::string QueryA(HKEY key, const char* name, DWORD* type = nullptr, LONG* rc = nullptr) {
  DWORD size = 0;
  LONG e = RegQueryValueExA(key, name, nullptr, type, nullptr, &size);
  if (rc) *rc = e;
  if (e != ERROR_SUCCESS) return std::string();
  std::string data(size, '\0');
  e = RegQueryValueExA(key, name, nullptr, type, reinterpret_cast<BYTE*>(data.data()), &size);
  if (rc) *rc = e;
  data.resize(size);
  return data;
}

// Passes the size without a terminator, so "x" is stored as one byte whatever the type.
LONG SetA(HKEY key, const char* name, DWORD type, const std::string& data) {
  return RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                        static_cast<DWORD>(data.size()));
}

std::vector<std::string> SubKeys(HKEY key) {
  std::vector<std::string> names;
  for (DWORD i = 0;; i++) {
    char name[300];
    // The call overwrites len with the length of the name, so it has to be set anew in each round.
    DWORD len = sizeof name;
    LONG e = RegEnumKeyExA(key, i, name, &len, nullptr, nullptr, nullptr, nullptr);
    if (e == ERROR_NO_MORE_ITEMS) break;
    EXPECT_EQ(e, ERROR_SUCCESS);
    // EXPECT_EQ records the failure but does not stop the loop. Without this break, an error other
    // than ERROR_NO_MORE_ITEMS that came back for each index would keep it running.
    if (e != ERROR_SUCCESS) break;
    // The reported length leaves out the terminator, although the room passed in has to include
    // it.
    EXPECT_EQ(len, std::strlen(name));
    names.push_back(name);
  }
  return names;
}

std::vector<std::string> ValueNames(HKEY key) {
  std::vector<std::string> names;
  for (DWORD i = 0;; i++) {
    char name[300];
    DWORD len = sizeof name;
    LONG e = RegEnumValueA(key, i, name, &len, nullptr, nullptr, nullptr, nullptr);
    if (e == ERROR_NO_MORE_ITEMS) break;
    EXPECT_EQ(e, ERROR_SUCCESS);
    if (e != ERROR_SUCCESS) break;
    names.push_back(name);
  }
  return names;
}

using Registry = TempStore;

TEST_F(Registry, CreateMakesIntermediateKeysAndReportsDisposition) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Velto\\Quellform", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  RegCloseKey(key);
  // The same path in other case and with one trailing separator must lead to the existing key. A
  // trailing separator is allowed, unlike a leading or a doubled one.
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\velto\\QUELLFORM\\", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
  RegCloseKey(key);

  HKEY velto = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\VELTO", 0, KEY_READ, &velto),
            ERROR_SUCCESS);
  EXPECT_EQ(SubKeys(velto), std::vector<std::string>{"Quellform"});  // case as first written
  RegCloseKey(velto);
  // A single entry shows that the second call did not add a "SOFTWARE" beside "Software".
  EXPECT_EQ(SubKeys(HKEY_CURRENT_USER), std::vector<std::string>{"Software"});
}

TEST_F(Registry, BadPathsAndMissingKeys) {
  struct Case {
    const char* path;
    LONG open;
    LONG create;
  } cases[] = {
      {"Missing", ERROR_FILE_NOT_FOUND, ERROR_SUCCESS},
      {"\\Leading", ERROR_BAD_PATHNAME, ERROR_BAD_PATHNAME},
      {"Two\\\\Separators", ERROR_BAD_PATHNAME, ERROR_BAD_PATHNAME},
      {"\\", ERROR_BAD_PATHNAME, ERROR_BAD_PATHNAME},
  };
  for (const Case& c : cases) {
    // Starts from a value that is not null, so that the check after the failed open proves the
    // function itself cleared the handle. Each path in the table fails to open.
    HKEY key = reinterpret_cast<HKEY>(1);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, c.path, 0, KEY_READ, &key), c.open) << c.path;
    EXPECT_EQ(key, nullptr);
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, c.path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              c.create)
        << c.path;
    // The result is not checked, because the three malformed paths have created no key that could
    // be closed.
    RegCloseKey(key);
  }
  std::string tooLong(QF_REG_MAX_KEY_NAME + 1, 'k');
  HKEY key;
  EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, tooLong.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_INVALID_PARAMETER);
  // Now the name has exactly QF_REG_MAX_KEY_NAME characters, the longest that is accepted; one
  // more was refused above.
  tooLong.pop_back();
  EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, tooLong.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

TEST_F(Registry, SubkeysEnumerateSortedWithoutRegardToCase) {
  // The subkeys are created out of order, so a listing in creation order would fail. Comparison
  // uses upper-case codes: 'Z' is 0x5A and '_' is 0x5F, which puts "Zulu" before "_under". With
  // lower-case codes '_' would come before 'a' (0x61) and lead the list.
  HKEY parent = Create("Software\\Order");
  for (const char* name : {"beta", "Alpha", "_under", "gamma", "Delta", "\xE4rger", "Zulu"})
    RegCloseKey(Create((std::string("Software\\Order\\") + name).c_str()));
  // 'Ä' (0xC4) sorts after the ASCII letters and '_', as its upper-case code does.
  EXPECT_EQ(SubKeys(parent), (std::vector<std::string>{"Alpha", "beta", "Delta", "gamma", "Zulu",
                                                       "_under", "\xE4rger"}));
  HKEY umlaut;
  // 0xC4 is the upper-case form of 0xE4 in code page 1252, so case folding has to reach beyond the
  // ASCII letters.
  EXPECT_EQ(RegOpenKeyExA(parent, "\xC4RGER", 0, KEY_READ, &umlaut), ERROR_SUCCESS);
  RegCloseKey(umlaut);
  RegCloseKey(parent);
}

TEST_F(Registry, ValuesKeepCreationOrderAndTheirFirstNameCase) {
  HKEY key = Create("Software\\Values");
  for (const char* name : {"zeta", "Alpha", "mid", ""}) ASSERT_EQ(SetA(key, name, REG_SZ, "x"), 0);
  // Writing under another spelling replaces type and data in place: the value keeps its second
  // position and the name "Alpha".
  ASSERT_EQ(SetA(key, "ALPHA", REG_DWORD, std::string("\x01\x02\x03\x04", 4)), ERROR_SUCCESS);
  EXPECT_EQ(ValueNames(key), (std::vector<std::string>{"zeta", "Alpha", "mid", ""}));
  DWORD type = 0;
  EXPECT_EQ(QueryA(key, "alpha", &type), std::string("\x01\x02\x03\x04", 4));
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  // A null name and the empty name are both the default value.
  EXPECT_EQ(QueryA(key, nullptr), "x");
  ASSERT_EQ(RegDeleteValueA(key, "MID"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueA(key, "mid"), ERROR_FILE_NOT_FOUND);
  // A deleted value loses its place. Written again, "mid" is a new value and is listed last,
  // behind the default value that used to follow it.
  ASSERT_EQ(SetA(key, "mid", REG_SZ, "y"), ERROR_SUCCESS);
  EXPECT_EQ(ValueNames(key), (std::vector<std::string>{"zeta", "Alpha", "", "mid"}));
  RegCloseKey(key);
}

TEST_F(Registry, DataBytesAreKeptExactly) {
  HKEY key = Create("Software\\Velto\\Quellform\\Modes");
  std::string blob(860, '\0');
  // As 37 is odd, any 256 bytes in a row contain each byte value once: the data starts 11, 48, 85.
  // The 860 bytes thus run through all values at least three times, and a byte that was altered on
  // the way would show.
  for (size_t i = 0; i < blob.size(); i++) blob[i] = static_cast<char>((i * 37 + 11) & 0xFF);
  // The type must not influence what is stored: strings come back with or without a terminator as
  // given, a REG_DWORD of two bytes stays two bytes, and a type number without a name of its own
  // is kept.
  struct Case {
    const char* name;
    DWORD type;
    std::string data;
  } cases[] = {
      {"NoTerminator", REG_SZ, Bytes("abcde")},
      {"Terminated", REG_SZ, std::string("abc\0", 4)},
      {"Umlauts", REG_SZ, Bytes("Einf\xFCgen \x80 \xA7\xB0")},
      {"Empty", REG_SZ, std::string()},
      {"Multi", REG_MULTI_SZ, std::string("a\0bc\0\0", 6)},
      {"Expand", REG_EXPAND_SZ, Bytes("%HOME%\\x")},
      {"Dword", REG_DWORD, std::string("\x78\x56\x34\x12", 4)},
      {"OddDword", REG_DWORD, std::string("\x01\x02", 2)},
      {"Mode", REG_BINARY, blob},
      {"Zeros", REG_BINARY, std::string(16, '\0')},
      {"Odd", 0x1234, Bytes("type of its own")},
  };
  for (const Case& c : cases) ASSERT_EQ(SetA(key, c.name, c.type, c.data), ERROR_SUCCESS);
  RegCloseKey(key);
  RegCloseStores();  // read back from the file, not from anything kept in memory
  ASSERT_EQ(
      RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Velto\\Quellform\\Modes", 0, KEY_READ, &key),
      ERROR_SUCCESS);
  for (const Case& c : cases) {
    DWORD type = 0;
    // The "Empty" case needs rc, since its empty result would look the same if the query had
    // failed.
    LONG rc;
    EXPECT_EQ(QueryA(key, c.name, &type, &rc), c.data) << c.name;
    EXPECT_EQ(rc, ERROR_SUCCESS);
    EXPECT_EQ(type, c.type) << c.name;
  }
  RegCloseKey(key);
}

TEST_F(Registry, QueryReportsSizesAndShortBuffers) {
  HKEY key = Create("Software\\Sizes");
  ASSERT_EQ(SetA(key, "v", REG_BINARY, "0123456789"), ERROR_SUCCESS);
  DWORD type = 0, size = 0;
  // Without a buffer the call succeeds and reports the size. With a buffer that is too small, as
  // in the next call with 4 of 10 bytes, it fails but still reports the full 10.
  EXPECT_EQ(RegQueryValueExA(key, "v", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 10u);
  BYTE buf[16];
  // Fills the buffer with a marker, so that a write past the 10 data bytes would show in buf[10].
  std::memset(buf, 'z', sizeof buf);
  size = 4;
  EXPECT_EQ(RegQueryValueExA(key, "v", nullptr, &type, buf, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 10u);
  size = sizeof buf;
  EXPECT_EQ(RegQueryValueExA(key, "v", nullptr, &type, buf, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 10u);
  EXPECT_EQ(buf[10], 'z');  // nothing is written behind the data
  // A buffer without a size pointer is an error, as its room is unknown. With neither, the call
  // two lines down merely tells whether the value exists.
  EXPECT_EQ(RegQueryValueExA(key, "v", nullptr, &type, buf, nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegQueryValueExA(key, "none", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegQueryValueExA(key, "v", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  // Null data is an error when a size is given, but with size 0 it stores an empty value.
  EXPECT_EQ(RegSetValueExA(key, "n", 0, REG_BINARY, nullptr, 3), ERROR_NOACCESS);
  EXPECT_EQ(RegSetValueExA(key, "n", 0, REG_BINARY, nullptr, 0), ERROR_SUCCESS);
  std::string longName(QF_REG_MAX_VALUE_NAME + 1, 'n');
  EXPECT_EQ(SetA(key, longName.c_str(), REG_SZ, "x"), ERROR_INVALID_PARAMETER);
  RegCloseKey(key);
}

TEST_F(Registry, EnumerationBuffersAndKeyInformation) {
  HKEY key = Create("Software\\Info");
  RegCloseKey(Create("Software\\Info\\Short"));
  RegCloseKey(Create("Software\\Info\\LongerName"));
  ASSERT_EQ(SetA(key, "Value", REG_BINARY, std::string(33, 'b')), ERROR_SUCCESS);
  ASSERT_EQ(SetA(key, "AnotherValue", REG_SZ, "abc"), ERROR_SUCCESS);

  char name[8];
  DWORD len = 10;  // "LongerName" needs 11 with its terminator
  EXPECT_EQ(RegEnumKeyExA(key, 0, name, &len, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  len = sizeof name;
  // Subkeys are listed in sorted order, so "LongerName" is index 0 and "Short" is index 1 although
  // "Short" was created first.
  EXPECT_EQ(RegEnumKeyExA(key, 1, name, &len, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_STREQ(name, "Short");
  EXPECT_EQ(len, 5u);
  len = sizeof name;
  EXPECT_EQ(RegEnumKeyExA(key, 2, name, &len, nullptr, nullptr, nullptr, nullptr),
            ERROR_NO_MORE_ITEMS);

  BYTE data[64];
  // Here the name fits and the data does not: 2 bytes are offered for 33. The call fails and
  // reports the size needed, with which the next one succeeds.
  DWORD type = 0, size = 2;
  len = sizeof name;
  EXPECT_EQ(RegEnumValueA(key, 0, name, &len, nullptr, &type, data, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 33u);
  size = sizeof data;
  len = sizeof name;
  EXPECT_EQ(RegEnumValueA(key, 0, name, &len, nullptr, &type, data, &size), ERROR_SUCCESS);
  // Values are listed in creation order, not sorted, so "Value" comes before "AnotherValue".
  EXPECT_STREQ(name, "Value");
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  len = 5;  // "AnotherValue" does not fit
  EXPECT_EQ(RegEnumValueA(key, 1, name, &len, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);

  DWORD subKeys, maxSub, values, maxName, maxData;
  FILETIME written{};
  ASSERT_EQ(RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subKeys, &maxSub, nullptr, &values,
                             &maxName, &maxData, nullptr, &written),
            ERROR_SUCCESS);
  // The maximum lengths leave out the terminator: 10 for "LongerName" and 12 for "AnotherValue".
  // The data maximum is in bytes, 33 from "Value" against 3 from "abc".
  EXPECT_EQ(subKeys, 2u);
  EXPECT_EQ(maxSub, 10u);
  EXPECT_EQ(values, 2u);
  EXPECT_EQ(maxName, 12u);
  EXPECT_EQ(maxData, 33u);
  // The high half counts steps of 2^32 times 100 ns, about 429 seconds, from the start of 1601. It
  // is therefore nonzero for any real clock time.
  EXPECT_NE(written.dwHighDateTime, 0u);
  RegCloseKey(key);
}

TEST_F(Registry, ReadHandlesRefuseWritesAndUnknownRightsFail) {
  RegCloseKey(Create("Software\\Rights"));
  HKEY key;
  ASSERT_EQ(
      RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Rights", 0, KEY_READ | KEY_WOW64_64KEY, &key),
      ERROR_SUCCESS);
  EXPECT_EQ(SetA(key, "v", REG_SZ, "x"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteValueA(key, "v"), ERROR_ACCESS_DENIED);
  HKEY sub;
  EXPECT_EQ(RegCreateKeyExA(key, "Sub", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
            ERROR_ACCESS_DENIED);
  RegCloseKey(key);

  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Rights", 0, KEY_SET_VALUE, &key), 0);
  EXPECT_EQ(SetA(key, "v", REG_SZ, "x"), ERROR_SUCCESS);
  // The value holds "x" by now, so the empty string means that the query was refused: a right to
  // write does not include the right to read.
  EXPECT_EQ(QueryA(key, "v"), "");  // no right to read
  RegCloseKey(key);

  // An unsupported bit in the access mask makes the open fail instead of being ignored. The same
  // holds for a nonzero options argument in the next call.
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ | 0x200, &key),
            ERROR_NOT_SUPPORTED);
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 1, KEY_READ, &key), ERROR_NOT_SUPPORTED);
}

TEST_F(Registry, DeletingKeys) {
  HKEY parent = Create("Software\\Del");
  HKEY child = Create("Software\\Del\\Child");
  ASSERT_EQ(SetA(child, "v", REG_SZ, "x"), ERROR_SUCCESS);
  // A key that still has subkeys cannot be deleted; "Child" has to go first.
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Del"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteKeyA(parent, "Nothing"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteKeyA(parent, ""), ERROR_ACCESS_DENIED);
  ASSERT_EQ(RegDeleteKeyA(parent, "CHILD"), ERROR_SUCCESS);
  // The open handle of the deleted key fails from now on, also once the name is used again.
  EXPECT_EQ(SetA(child, "v", REG_SZ, "y"), ERROR_KEY_DELETED);
  RegCloseKey(Create("Software\\Del\\Child"));
  // The handle stays tied to the deleted key and does not pass over to the new one of the same
  // name. An empty result could also mean a missing value, so the query below checks the error
  // code itself.
  EXPECT_EQ(QueryA(child, "v"), "");
  DWORD size;
  EXPECT_EQ(RegQueryValueExA(child, "v", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
  // The handle outlives its key and still has to be closed once. After that it is no longer known,
  // and the error changes from ERROR_KEY_DELETED to ERROR_INVALID_HANDLE.
  EXPECT_EQ(RegCloseKey(child), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(child), ERROR_INVALID_HANDLE);
  EXPECT_EQ(SetA(child, "v", REG_SZ, "y"), ERROR_INVALID_HANDLE);
  EXPECT_EQ(SetA(reinterpret_cast<HKEY>(0x12345), "v", REG_SZ, "y"), ERROR_INVALID_HANDLE);
  EXPECT_EQ(SubKeys(parent), std::vector<std::string>{"Child"});
  HKEY reopened;
  ASSERT_EQ(RegOpenKeyExA(parent, "Child", 0, KEY_READ, &reopened), ERROR_SUCCESS);
  EXPECT_EQ(ValueNames(reopened), std::vector<std::string>{});  // values went with the key
  RegCloseKey(reopened);
  // A read handle may delete: the right belongs to the key that is deleted.
  HKEY readOnly;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Del", 0, KEY_READ, &readOnly), 0);
  EXPECT_EQ(RegDeleteKeyA(readOnly, "Child"), ERROR_SUCCESS);
  RegCloseKey(readOnly);
  RegCloseKey(parent);
}

TEST_F(Registry, MachineHiveIsReadOnlyAndEmptyWithoutDatabase) {
  HKEY key;
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  // A null path opens the root itself. This works without a database file, where the hive behaves
  // as if it were empty.
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, nullptr, 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_EQ(SubKeys(key), std::vector<std::string>{});
  RegCloseKey(key);
  EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, nullptr),
            ERROR_ACCESS_DENIED);
  // A predefined root can be used directly as a handle, and the hive being read-only applies to it
  // as well.
  EXPECT_EQ(SetA(HKEY_LOCAL_MACHINE, "v", REG_SZ, "x"), ERROR_ACCESS_DENIED);
  // The other roots are there and empty.
  for (HKEY root : {HKEY_USERS, HKEY_CLASSES_ROOT, HKEY_CURRENT_CONFIG, HKEY_DYN_DATA}) {
    ASSERT_EQ(RegOpenKeyExA(root, "", 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_EQ(SubKeys(key), std::vector<std::string>{});
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegOpenKeyExA(root, "Software", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  }
}

TEST_F(Registry, MachineHiveReadsItsDatabase) {
  // A store written as the user hive serves as the machine database.
  HKEY key = Create("Software\\Velto\\Common");
  ASSERT_EQ(SetA(key, "Installed", REG_SZ, "yes"), ERROR_SUCCESS);
  RegCloseKey(key);
  // A hive opens its database on first use. Closing the stores before the variables change makes
  // the calls below open both files anew under the new paths.
  RegCloseStores();
  setenv("QUELLFORM_MACHINE_REGISTRY", UserDb().c_str(), 1);
  setenv("QUELLFORM_REGISTRY", File("other.db").c_str(), 1);
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "software\\velto\\common", 0,
                          KEY_READ | KEY_WOW64_64KEY, &key),
            ERROR_SUCCESS);
  EXPECT_EQ(QueryA(key, "Installed"), "yes");
  EXPECT_EQ(SetA(key, "Installed", REG_SZ, "no"), ERROR_ACCESS_DENIED);
  RegCloseKey(key);
  // Asking for write access to the machine hive already fails at the open, although the key
  // exists.
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software", 0, KEY_ALL_ACCESS, &key),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Velto", 0, KEY_READ, &key),
            ERROR_FILE_NOT_FOUND);  // the user hive is the other file now
}

TEST_F(Registry, ForeignOrDamagedDatabaseIsRefused) {
  {
    // The text has to be in place before the first registry call of the test, since that call
    // opens the database.
    FILE* f = fopen(UserDb().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("this is no database at all, only text that fills more than one header", f);
    fclose(f);
  }
  HKEY key;
  // Any error will do: the test demands just that a file which is not a database is never taken
  // for an empty store.
  EXPECT_NE(RegCreateKeyExA(HKEY_CURRENT_USER, "Software", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
}

TEST_F(Registry, StorePathFollowsTheEnvironment) {
  char path[512];
  ASSERT_EQ(RegGetStorePath(HKEY_CURRENT_USER, path, sizeof path), ERROR_SUCCESS);
  EXPECT_EQ(std::string(path), UserDb());
  // Removes the choices one after another to show their order: QUELLFORM_REGISTRY names the file
  // itself, then XDG_CONFIG_HOME gives the directory, then .config under HOME. The path is worked
  // out anew on each call, and the directories need not exist.
  unsetenv("QUELLFORM_REGISTRY");
  setenv("XDG_CONFIG_HOME", "/cfg", 1);
  ASSERT_EQ(RegGetStorePath(HKEY_CURRENT_USER, path, sizeof path), ERROR_SUCCESS);
  EXPECT_STREQ(path, "/cfg/quellform/registry.db");
  unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", "/home/ann", 1);
  ASSERT_EQ(RegGetStorePath(HKEY_CURRENT_USER, path, sizeof path), ERROR_SUCCESS);
  EXPECT_STREQ(path, "/home/ann/.config/quellform/registry.db");
  EXPECT_EQ(RegGetStorePath(HKEY_CURRENT_USER, path, 5), ERROR_MORE_DATA);
}

TEST_F(Registry, DefaultLocationIsCreatedPrivately) {
  unsetenv("QUELLFORM_REGISTRY");
  setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
  // Closed after the variables are set, so that the following Create opens the store at its
  // default place and has to make the quellform directory and the database there.
  RegCloseStores();
  RegCloseKey(Create("Software"));
  struct stat st;
  ASSERT_EQ(stat(File("quellform/registry.db").c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions, which must be read and write for
  // the owner and nothing for anyone else.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(Registry, BatchesCommitOrDropEverything) {
  HKEY key = Create("Software\\Batch");
  ASSERT_EQ(RegBeginBatch(key), ERROR_SUCCESS);
  ASSERT_EQ(SetA(key, "a", REG_SZ, "1"), ERROR_SUCCESS);
  RegCloseKey(Create("Software\\Batch\\Sub"));
  // FALSE drops the batch. Both the value and the subkey created through a separate handle must be
  // gone, as a batch covers the changes to the hive and not just those made through key.
  ASSERT_EQ(RegEndBatch(key, FALSE), ERROR_SUCCESS);
  EXPECT_EQ(ValueNames(key), std::vector<std::string>{});
  EXPECT_EQ(SubKeys(key), std::vector<std::string>{});

  ASSERT_EQ(RegBeginBatch(key), ERROR_SUCCESS);
  ASSERT_EQ(SetA(key, "a", REG_SZ, "1"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyA(key, "Missing"), ERROR_FILE_NOT_FOUND);  // fails alone
  ASSERT_EQ(SetA(key, "b", REG_SZ, "2"), ERROR_SUCCESS);
  ASSERT_EQ(RegEndBatch(key, TRUE), ERROR_SUCCESS);
  EXPECT_EQ(ValueNames(key), (std::vector<std::string>{"a", "b"}));
  // The batch has been ended above, so there is none left to end. A read-only hive does not let
  // one begin in the first place.
  EXPECT_EQ(RegEndBatch(key, TRUE), ERROR_INVALID_FUNCTION);
  EXPECT_EQ(RegBeginBatch(HKEY_LOCAL_MACHINE), ERROR_ACCESS_DENIED);
  RegCloseKey(key);
}

}  // namespace
