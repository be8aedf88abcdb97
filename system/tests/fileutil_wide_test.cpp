// Tests of the 16-bit file utilities: each runs beside its 8-bit form on the same files (names
// with 1252 letters beyond ASCII included) and must give the same; a name or list with a
// character outside 1252 fails cleanly and never reaches a file named with '?'.
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <sstream>
#include <string>
#include <tuple>

#include "platform/base/codepage.h"
#include "system/filetime.h"
#include "system/fileutil.h"
#include "temp_tree.h"

namespace {

// Hands a test's 1252 names to the 8-bit forms as they are.
struct NarrowNames {
  const char* operator()(const char* name) const { return name; }
  char* Buffer(size_t size) {
    // The filling shows up in Text if a function leaves the buffer untouched.
    text.assign(size, 'x');
    return text.data();
  }
  // Going through c_str cuts the text at the first terminator and drops the filling behind it.
  std::string Text() const { return text.c_str(); }
  std::string Name(const char* name) const { return name; }
  std::string text;
};

// Hands the same names to the 16-bit forms, converted from 1252.
struct WideNames {
  const WCHAR* operator()(const char* name) {
    // Null is passed on as null, because an absent extension list differs from an empty one.
    if (name == nullptr) return nullptr;
    // In code page 1252 one byte becomes one 16-bit unit, so the byte length plus a terminator is
    // enough room.
    std::u16string& w = kept.emplace_back(std::strlen(name) + 1, u'\0');
    // An empty name needs no conversion: the string already holds its terminator.
    if (name[0] != 0)
      MultiByteToWideChar(CP_ACP, 0, name, -1, w.data(), static_cast<int>(w.size()));
    return w.c_str();
  }
  WCHAR* Buffer(size_t size) {
    text.assign(size, u'x');
    return text.data();
  }
  std::string Text() const { return Name(text.c_str()); }
  // Converting back to 1252 lets the results of both runs be compared byte for byte.
  static std::string Name(const WCHAR* name) {
    if (name[0] == 0) return std::string();
    char out[1024];
    WideCharToMultiByte(CP_ACP, 0, name, -1, out, sizeof out, nullptr, nullptr);
    return out;
  }
  // A call may take several converted names at once. Adding to the end of a deque does not move
  // the existing elements, so pointers handed out earlier stay valid; a growing vector could move
  // short strings and break them.
  std::deque<std::u16string> kept;
  std::u16string text;
};

// Sums up results in the order written (the operands of << are evaluated left to right).
struct Sum {
  template <class T>
  Sum& operator<<(const T& value) {
    // The separator keeps neighbouring values apart: 1 and 23 give "1|23|", while 12 and 3 give
    // "12|3|".
    out << value << '|';
    return *this;
  }
  operator std::string() const { return out.str(); }
  std::ostringstream out;
};

// The type of run is a template parameter because it holds a generic lambda, which is called with
// both NarrowNames and WideNames.
template <class F>
struct Case {
  const char* label;
  F run;  // lays out its files, calls the functions with names from the given form, sums up
};

// Names beyond ASCII are laid out through the platform, which gives them their form on disk.
class FileUtilWide : public TempTree {
 protected:
  // The ASSERT macros return from the function they stand in, so this helper and Folder have to
  // return void. A failure ends the helper, not the test that called it.
  void Put(const char* name, const char* text = "") {
    ASSERT_EQ(WriteFileData(name, text, static_cast<int32_t>(std::strlen(text)), 0), 1) << name;
  }
  void Folder(const char* name) { ASSERT_TRUE(CreateDirectoryA(name, nullptr)) << name; }
  bool Has(const char* name) { return GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES; }
  std::string Get(const char* name) {
    // At most 62 bytes come back, as ReadFileData keeps two for its terminators. The files read
    // here are shorter.
    char buffer[64];
    const int32_t n = ReadFileData(name, buffer, sizeof buffer);
    return std::string(buffer, static_cast<size_t>(n));
  }
  // Empties the tree for the next run, keeping its folder (and so every path the runs see).
  void Clear() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir_, ec)) {
      // Changing permissions through a link would reach its target, so links are skipped. Other
      // entries get full owner rights first, since a read-only folder could not be emptied.
      if (!entry.is_symlink())
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
      std::filesystem::remove_all(entry.path(), ec);
    }
  }
  template <class F>
  void Compare(const Case<F>& c) {
    NarrowNames n;
    // The 8-bit run sets the expectation. The tree is then emptied and the same steps run with
    // 16-bit names in the same folder, so that results containing paths can match too.
    const std::string narrow = c.run(n);
    Clear();
    WideNames w;
    const std::string wide = c.run(w);
    EXPECT_EQ(wide, narrow) << c.label;
  }
};

TEST_F(FileUtilWide, TwinsBehaveAsThe8BitForms) {
  // Each lambda has a type of its own, so the cases cannot share an array and are kept in a tuple.
  const auto cases = std::make_tuple(
      Case{"sizes",
           [&](auto& p) {
             Put("Grüße€.txt", "12345");
             Folder("dir");
             std::string out;
             for (const char* name : {"Grüße€.txt", "dir", "missing"}) {
               uint64_t size = 0;
               // The call stands before the sum so that size already holds its result when it is
               // added.
               const int32_t r64 = FileSizeByName64(p(name), &size);
               out += std::string(Sum() << FileSizeByName(p(name)) << r64 << size);
             }
             return out;
           }},
      Case{"times",
           [&](auto& p) {
             Put("ä.txt");
             Put("b.txt");
             FILETIME w;
             UnixToFileTime64(1400000000, &w);
             const int32_t set = SetFileTimes(p("ä.txt"), &w, nullptr, nullptr);
             // The time is read before the next call overwrites it. Reading uses the 8-bit form in
             // both runs, so a difference points to the functions that set times.
             const uint32_t t1 = GetFileTimeUnixA("ä.txt", 0);
             const int32_t unix = SetFileTimesUnix(p("ä.txt"), 1500000000, 7, 1500000100);
             const int32_t copied = CopyFileTimes(p("ä.txt"), p("b.txt"));
             return std::string(Sum() << set << t1 << unix << copied << GetFileTimeUnixA("b.txt", 0)
                                      << GetFileTimeUnixA("b.txt", 2)
                                      << SetFileTimesUnix(p("none"), 1, 1, 1)
                                      << CopyFileTimes(p("none"), p("b.txt"))
                                      << CopyFileTimes(p("b.txt"), p("none")));
           }},
      Case{"queries",
           [&](auto& p) {
             Put("Öl.c", "abc");
             Folder("dir");
             std::string out;
             for (const char* name : {"Öl.c", "ÖL.C", "dir", "missing", "*.c"}) {
               // The record must fit the form under test: names of type const char* take the 8-bit
               // record, others the 16-bit one.
               std::conditional_t<std::is_same_v<decltype(p(name)), const char*>, WIN32_FIND_DATAA,
                                  WIN32_FIND_DATAW>
                   find;
               // These start values would show up in the sum if a failed query did not clear the
               // record.
               find.dwFileAttributes = 0x55;
               find.cFileName[0] = 'x';
               find.cFileName[1] = 0;
               WIN32_FILE_ATTRIBUTE_DATA attributes;
               out += std::string(Sum() << FileFindInfo(p(name), &find) << find.dwFileAttributes
                                        << find.nFileSizeLow << p.Name(find.cFileName)
                                        << FileAttributeInfo(p(name), &attributes)
                                        << attributes.dwFileAttributes << attributes.nFileSizeLow);
             }
             return out;
           }},
      Case{"whole files",
           [&](auto& p) {
             const int32_t made = WriteFileData(p("neu€.txt"), "abc", 3, 0);
             const int32_t added = WriteFileData(p("neu€.txt"), "defghij", 7, 1);
             const int32_t fresh = WriteFileData(p("anhang.txt"), "x", 1, 1);
             char buffer[8];
             const int32_t read = ReadFileData(p("neu€.txt"), buffer, sizeof buffer);
             char missing[4] = "abc";
             // The file holds 10 bytes by now, abc plus defghij, and the buffer has room for 8, so
             // 6 characters and two terminators are expected.
             const bool terminated = std::string(buffer, 8) == std::string("abcdef\0\0", 8);
             // The order of the sum matters: missing[0] is added after the read of the missing
             // file, which is expected to have changed it.
             return std::string(
                 Sum() << made << added << fresh << Get("neu€.txt") << Get("anhang.txt") << read
                       << terminated << ReadFileData(p("none"), missing, sizeof missing)
                       << int(missing[0]) << WriteFileData(p("nodir\\x.txt"), "x", 1, 0));
           }},
      Case{"deletions",
           [&](auto& p) {
             Put("schreibgeschützt.txt");
             EXPECT_TRUE(SetFileAttributesA("schreibgeschützt.txt", FILE_ATTRIBUTE_READONLY));
             Folder("bäume");
             Folder("bäume\\a");
             Folder("bäume\\a\\b");
             Put("bäume\\a\\b\\x.txt");
             Put("bäume\\y.txt");
             Folder("alt");
             Folder("alt\\c");
             Put("alt\\old.c");
             Put("alt\\c\\old.h");
             Put("alt\\c\\keep.txt");
             // The value -1 leaves the other two times as they are. All three files are made far
             // older than the limit of 3600 seconds, so keep.txt can be spared by the pattern list
             // alone.
             SetFileTimesUnix("alt\\old.c", 1000000000, -1, -1);
             SetFileTimesUnix("alt\\c\\old.h", 1000000000, -1, -1);
             SetFileTimesUnix("alt\\c\\keep.txt", 1000000000, -1, -1);
             // The calls build on one another. The first DeleteTree takes the files but leaves
             // bäume\a\b, and the second then removes the folders; swapping them would leave the
             // first nothing to show.
             return std::string(Sum()
                                << DeleteFileForced(p("schreibgeschützt.txt"))
                                << Has("schreibgeschützt.txt") << DeleteFileForced(p("none"))
                                << DeleteTree(p("bäume"), DTF_FILESONLY) << Has("bäume\\a\\b")
                                << Has("bäume\\y.txt") << DeleteTree(p("bäume"), 0) << Has("bäume")
                                << DeleteTreeFiltered(p("alt"), DTF_KEEPROOT, 3600, p("*.c;*.h"), 0)
                                << Has("alt\\old.c") << Has("alt\\c\\old.h")
                                << Has("alt\\c\\keep.txt") << DeleteTree(p(""), 0));
           }},
      Case{"path search", [&](auto& p) {
             const char* old = std::getenv("PATH");
             const std::string saved = old ? old : "";
             Folder("d1");
             Folder("d2");
             Put("d2\\töol.com");
             Put("d2\\töol.exe");
             const std::string path = Native("d1") + ":" + Native("d2");
             EXPECT_EQ(setenv("PATH", path.c_str(), 1), 0);
             std::string out;
             // Size 260 holds the path, 8 is too small for it and 0 allows no output at all. The
             // extra element in the buffer gives Text something to read in the last case, where
             // untouched filling is visible.
             for (int32_t size : {260, 8, 0}) {
               auto* dest = p.Buffer(static_cast<size_t>(size) + 1);
               out += std::string(Sum() << SearchPathEnv(dest, p("töol"), size, p("exe;com"), 0)
                                        << p.Text());
             }
             auto* dest = p.Buffer(260);
             out += std::string(Sum() << SearchPathEnv(dest, p("töol.bat"), 260, p(nullptr), 0)
                                      << p.Text());
             // PATH goes back before the second run, which saves and replaces it again.
             setenv("PATH", saved.c_str(), 1);
             return out;
           }});
  // Unpacks the tuple and runs Compare on the cases in order.
  std::apply([&](const auto&... c) { (Compare(c), ...); }, cases);
}

// A character outside 1252 never turns into '?': the file "?.c" is not reached.
TEST_F(FileUtilWide, NamesWithout1252FormFailCleanly) {
  Write("?.c", "keep");
  MakeDir("tree");
  Write("tree/?.c", "keep");
  ASSERT_EQ(FileSizeByName(u"?.c"), 4);  // what a '?' in place of the character would reach
  // U+0100 has no character in 1252, and a lossy conversion could turn this name into the existing
  // "?.c".
  const WCHAR* bad = u"\u0100.c";
  uint64_t size = 0;
  // Clearing the error first ensures that the code checked below was set by this call.
  SetLastError(0);
  EXPECT_EQ(FileSizeByName(bad), -1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(FileSizeByName64(bad, &size), -1);
  EXPECT_EQ(size, ~0ULL);
  EXPECT_EQ(SetFileTimesUnix(bad, 1, 1, 1), 0);
  // The bad name is tried as target and as source, as both have to be converted.
  EXPECT_EQ(CopyFileTimes(u"?.c", bad), 0);
  EXPECT_EQ(CopyFileTimes(bad, u"?.c"), 0);
  WIN32_FIND_DATAW find;
  find.cFileName[0] = u'x';
  EXPECT_EQ(FileFindInfo(bad, &find), 0);
  EXPECT_EQ(find.cFileName[0], 0);
  EXPECT_EQ(find.dwFileAttributes, 0u);
  WIN32_FILE_ATTRIBUTE_DATA attributes;
  EXPECT_EQ(FileAttributeInfo(bad, &attributes), 0);
  char buffer[8] = "stale";
  EXPECT_EQ(ReadFileData(bad, buffer, sizeof buffer), 0);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(DeleteFileForced(bad), 0);
  // Here the bad character lies below a folder that exists, which must not lead to tree/?.c or to
  // the folder being deleted.
  EXPECT_EQ(DeleteTree(u"tree\\\u0100", 0), 0);
  SetLastError(0);
  // Append mode would add to "?.c" if the name were converted with loss. The write reports the
  // failed conversion itself, whereas the size query above reports a missing file.
  EXPECT_EQ(WriteFileData(bad, "new", 3, 1), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
  // A list that cannot be converted deletes nothing (it is not taken as "every file").
  SetLastError(0);
  EXPECT_EQ(DeleteTreeFiltered(u"tree", DTF_KEEPROOT, 0, u"\u0100*", 0), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
  // A root that cannot be converted fails as well, even with a null list, which would otherwise
  // match every file.
  EXPECT_EQ(DeleteTreeFiltered(u"\u0100", DTF_KEEPROOT, 0, nullptr, 0), 0);
  WCHAR dest[16] = u"stale";
  // The unconvertible text is tried first as the extension list and then as the name; both must
  // return 0, and the first must empty the old text.
  EXPECT_EQ(SearchPathEnv(dest, u"?", 16, bad, 0), 0);
  EXPECT_EQ(dest[0], 0);
  EXPECT_EQ(SearchPathEnv(dest, bad, 16, nullptr, 0), 0);
  // Intact contents in both files show that none of the writes and deletions above reached them.
  EXPECT_EQ(Read("?.c"), "keep");
  EXPECT_EQ(Read("tree/?.c"), "keep");
}

}  // namespace
