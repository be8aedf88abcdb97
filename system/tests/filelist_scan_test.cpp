// Tests of CFileList's listing side in temporary trees: sources and their patterns, the scan
// states, Next and its texts, the folder and file filters, recursion with links, bounds, and the
// change callback during listings.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "filelist_fixture.h"
#include "system/filelist.h"
#include "system/findrecord.h"
#include "temp_tree.h"

namespace {

using filelist_test::ChangeCall;
using filelist_test::ChangeRecorder;
using filelist_test::Drain;
using filelist_test::EntryNames;
using filelist_test::Names;

// The expected call lists are written with these short names; a before-call carries the plain code
// with kB added, so one inserted entry shows up as two calls, for example {0, 1, kIns | kB} and
// then {0, 1, kIns}.
constexpr uint32_t kIns = ChangeRecorder::kInsert;
constexpr uint32_t kRem = ChangeRecorder::kRemove;
constexpr uint32_t kB = ChangeRecorder::kBefore;

// The include patterns of the command line's source search.
constexpr const char* kSources = "*.c;*.cpp;*.h;*.hpp;*.cc;*.hh";

// One stored pattern together with the number the list keeps beside its text. In the rows below
// that number is 0 for a pattern that needs real wildcard matching, and otherwise one more than
// the count of leading stars before a plain tail: "readme.txt" gives 1, "*.cpp" gives 2, "**.c"
// gives 3.
struct Pattern {
  std::string text;
  int32_t header;
  bool operator==(const Pattern&) const = default;
};
using Patterns = std::vector<Pattern>;

// Lets a failed comparison of Patterns print the texts and numbers instead of raw bytes. It must
// be in the namespace of Pattern, because gtest finds it by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const Pattern& p) {
  return out << "{" << p.text << ", " << p.header << "}";
}

// Copies the list into plain values in stored order, so a comparison also fails when the right
// patterns stand in the wrong order.
Patterns PatternsOf(const CTextList& list) {
  Patterns out;
  for (int32_t i = 0; i < list.GetCount(); ++i)
    out.push_back({list.TextAt(i), list.GetHeaderInt(i)});
  return out;
}

// Shared base of the disk tests. Files are created through names with '/' and the list is asked
// through program paths with '\', so an expected text has to be in the second form before it is
// compared.
class FileListScan : public TempTree {
 protected:
  // The target goes to symlink unchanged, so a relative one is resolved from the folder that holds
  // the link: "util.h" for src/alias.h means src/util.h. A failed ASSERT leaves this helper but
  // not the calling test.
  void Link(const std::string& target, const std::string& name) const {
    ASSERT_EQ(symlink(target.c_str(), Native(name).c_str()), 0) << name;
  }
  void WriteAll(std::initializer_list<const char*> names) const {
    for (const char* n : names) Write(n, "x");
  }
  // The entries' paths from the relative start on (or full paths).
  Names Paths(CFileList& list, int32_t relative) const {
    // The length must come from the list: if EntryPath gave a path and left the -1 in place, the
    // cast would turn it into a huge size and the string constructor would throw. A null path is
    // kept as "?" so that positions still line up.
    Names out;
    for (int32_t i = 0; i < list.GetCount(); ++i) {
      int32_t length = -1;
      const char* p = list.EntryPath(i, &length, relative);
      out.push_back(p ? std::string(p, static_cast<size_t>(length)) : "?");
    }
    return out;
  }
  Names WinAll(const Names& names) const {
    Names out;
    for (const std::string& n : names) out.push_back(Win(n));
    return out;
  }
  // The source tree of the recursive search: sub-folders, hidden files and a hidden folder,
  // upper-case extensions, a folder whose name looks like a source file, a link to a file, a
  // link from a sub-folder back to the top, and a folder of 40 names.
  Names MakeSourceTree() const {
    // The returned names are in the order a recursive listing must give them: a folder's own files
    // before those of its sub-folders, and names ordered without regard to case, so Types.HPP
    // stands between main.c and util.CPP. There are 31 of them: 8 in the first block, 20 from many
    // and 3 from sub and deep.
    MakeDir("src/.git");
    MakeDir("src/dir.c");
    MakeDir("src/many");
    MakeDir("src/sub/deep");
    WriteAll({"src/main.c", "src/util.CPP", "src/util.h", "src/Types.HPP", "src/.hidden.c",
              "src/notes.txt", "src/Makefile", "src/.git/config.h", "src/.git/HEAD",
              "src/dir.c/inner.h", "src/sub/a.cc", "src/sub/b.hh", "src/sub/b.hhx", "src/sub/c.cxx",
              "src/sub/deep/X.C"});
    // The link to a file counts as a source file and is expected in the result. The second link
    // points from src/sub back to src, so a search that entered it would find the same files again
    // under ever longer paths.
    Link("util.h", "src/alias.h");
    Link("..", "src/sub/loop");
    Names found = {"src\\.hidden.c", "src\\alias.h", "src\\main.c",         "src\\Types.HPP",
                   "src\\util.CPP",  "src\\util.h",  "src\\.git\\config.h", "src\\dir.c\\inner.h"};
    // Each number gives one .c file that is expected and one .o file that the include patterns
    // must leave out, so the folder holds 40 names and adds 20 to the result.
    for (int i = 0; i < 20; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "src/many/f%02d.", i);
      Write(std::string(name) + "c");
      Write(std::string(name) + "o");
      std::string win = std::string(name) + "c";
      // The name was built with '/' for Write; the expected text needs the separators the list
      // uses.
      for (char& c : win)
        if (c == '/') c = '\\';
      found.push_back(win);
    }
    // b.hhx and c.cxx are missing here on purpose of the check: "*.hh" must match the end of the
    // name and not just a part of it, and no pattern in kSources covers .cxx. X.C is expected
    // because case is ignored.
    for (const char* n : {"src\\sub\\a.cc", "src\\sub\\b.hh", "src\\sub\\deep\\X.C"})
      found.push_back(n);
    return found;
  }
};

// --- Patterns ---

TEST(FileListPatterns, AddPatternsSplitsAndClassifies) {
  // The result is 1 when the text held an all-pattern ("*" or "*.*") while starMeansAll was set,
  // and 0 otherwise. The all-pattern itself is not stored, but its neighbours are: "*.h;*;*.c"
  // returns 1 and still leaves "*.h" and "*.c", so dropping them is left to the caller. Empty
  // parts between semicolons are skipped.
  struct Case {
    const char* text;
    int32_t starMeansAll;
    int32_t result;
    Patterns stored;
  } cases[] = {
      {"*.cpp;*.h", 1, 0, {{"*.cpp", 2}, {"*.h", 2}}},
      {"readme.txt", 1, 0, {{"readme.txt", 1}}},
      {"read*.txt", 1, 0, {{"read*.txt", 0}}},
      {"**.c;a?c;*x*", 1, 0, {{"**.c", 3}, {"a?c", 0}, {"*x*", 0}}},
      {";;*.c;;", 1, 0, {{"*.c", 2}}},
      {"*.h;*;*.c", 1, 1, {{"*.h", 2}, {"*.c", 2}}},
      {"*.*", 1, 1, {}},
      // Without the all-pattern rule "*" is a tail pattern that every name ends with.
      {"*;*.*", 0, 0, {{"*", 2}, {"*.*", 0}}},
      {"", 1, 0, {}},
      {nullptr, 1, 0, {}},
  };
  // Each row starts with a new list, because AddPatterns adds to what the list already holds.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(null)");
    CTextList list(4);
    EXPECT_EQ(CFileList::AddPatterns(c.text, list, c.starMeansAll), c.result);
    EXPECT_EQ(PatternsOf(list), c.stored);
  }
}

// A pattern without wildcards is compared with the end of the name, which is why "readme.txt" also
// accepts "old_readme.txt". A pattern such as "read*.txt" has to cover the whole name from its
// first character. For "*.cpp" the tail is ".cpp", so ".cpp" itself passes and "cpp" does not.
TEST_F(FileListScan, MatchPatternsTailWildcardAndExcludes) {
  // In the rows with both lists a name passes when an include accepts it and no exclude does:
  // "test1.c" fits "*.c" but is refused by "test*". With no include pattern, a name is refused
  // just by an exclude.
  struct Case {
    const char* include;
    const char* exclude;
    const char* name;
    int32_t passes;
  } cases[] = {
      {"readme.txt", nullptr, "readme.txt", 1},
      {"readme.txt", nullptr, "old_readme.txt", 1},
      {"readme.txt", nullptr, "OLD_README.TXT", 1},
      {"readme.txt", nullptr, "eadme.txt", 0},
      {"readme.txt", nullptr, "readme.txt.bak", 0},
      {"read*.txt", nullptr, "old_readme.txt", 0},
      {"read*.txt", nullptr, "READ_ME.TXT", 1},
      {"*.cpp", nullptr, "a.CPP", 1},
      {"*.cpp", nullptr, ".cpp", 1},
      {"*.cpp", nullptr, "cpp", 0},
      {"*.cpp", nullptr, "a.cppx", 0},
      {"a?c", nullptr, "ABC", 1},
      {"a?c", nullptr, "abbc", 0},
      {"*.c;*.h", nullptr, "x.H", 1},
      {"*.c;*.h", nullptr, "x.hpp", 0},
      {nullptr, "*.bak", "x.bak", 0},
      {nullptr, "*.bak", "x.c", 1},
      {"*.c", "test*", "test1.c", 0},
      {"*.c", "test*", "main.c", 1},
      {"*.c", "test*", "main.h", 0},
      {"*.c", "~*;*.old.c", "a.OLD.C", 0},
      {nullptr, nullptr, "anything", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.include ? c.include : "-") + " / " + (c.exclude ? c.exclude : "-") +
                 " / " + c.name);
    // The patterns belong to the list's source, so one has to be set first. Nothing is scanned, so
    // the names in the table need not exist on disk.
    CFileList list;
    list.SetSource(Win("").c_str(), 0, c.include, c.exclude);
    EXPECT_EQ(list.MatchPatterns(c.name, static_cast<int32_t>(std::strlen(c.name))), c.passes);
  }
}

// --- Sources ---

TEST_F(FileListScan, SetSourceSplitsPathPatternsAndFlags) {
  // What exists on disk decides how a path without wildcards is read. An existing folder becomes
  // the source, an existing file becomes its folder plus its name as the pattern, and a missing
  // last part becomes a pattern too.
  MakeDir("dir/sub");
  MakeDir("a;b");
  Write("dir/a.txt");
  // In these rows FLS_ONEPATTERN appears exactly where one include pattern remains with no
  // exclude, no recursion and no FLS_ADDDIRS. The two a.txt rows show the difference: both keep
  // the single pattern, but the one with FLS_ADDDIRS does not get the flag.
  struct Case {
    const char* path;  // tree-relative; prefixed with the tree's program path unless relative
    bool relative;
    uint32_t flags;
    const char* include;
    const char* exclude;
    const char* source;  // tree-relative; the relative start is its length
    Patterns includes;
    Patterns excludes;
    uint32_t flagsAfter;
  } cases[] = {
      {"dir\\*.cpp;*.h", false, 0, nullptr, nullptr, "dir\\", {{"*.cpp", 2}, {"*.h", 2}}, {}, 0},
      {"dir",
       false,
       FLS_RECURSE,
       "*.c",
       "*.bak;~*",
       "dir\\",
       {{"*.c", 2}},
       {{"*.bak", 2}, {"~*", 0}},
       FLS_RECURSE},
      {"dir\\", false, 0, "*.c", nullptr, "dir\\", {{"*.c", 2}}, {}, FLS_ONEPATTERN},
      // A file: listed through its name; the caller's includes and the recursion are dropped.
      {"dir\\a.txt",
       false,
       FLS_RECURSE,
       "*.c",
       nullptr,
       "dir\\",
       {{"a.txt", 1}},
       {},
       FLS_ONEPATTERN},
      {"dir\\a.txt",
       false,
       FLS_RECURSE | FLS_ADDDIRS,
       nullptr,
       nullptr,
       "dir\\",
       {{"a.txt", 1}},
       {},
       FLS_ADDDIRS},
      // Missing: the last part becomes a pattern next to the caller's.
      {"dir\\missing.c", false, 0, "*.h", nullptr, "dir\\", {{"missing.c", 1}, {"*.h", 2}}, {}, 0},
      {"nothere\\deeper",
       false,
       0,
       nullptr,
       nullptr,
       "nothere\\",
       {{"deeper", 1}},
       {},
       FLS_ONEPATTERN},
      // All-patterns empty the include list, wherever they stand.
      {"dir\\*", false, 0, "*.c", "*.o", "dir\\", {}, {{"*.o", 2}}, 0},
      {"dir\\*.*;*.h", false, 0, nullptr, nullptr, "dir\\", {}, {}, 0},
      {"dir", false, 0, "*.h;*", nullptr, "dir\\", {}, {}, 0},
      {"dir\\*.c", false, 0, "*.*", nullptr, "dir\\", {}, {}, 0},
      {"dir\\read?e.*", false, 0, nullptr, nullptr, "dir\\", {{"read?e.*", 0}}, {}, FLS_ONEPATTERN},
      // The wildcard part is what follows the last separator, so a folder may hold a ';'.
      {"a;b\\*.c", false, 0, nullptr, nullptr, "a;b\\", {{"*.c", 2}}, {}, FLS_ONEPATTERN},
      {"a;b\\", false, 0, nullptr, nullptr, "a;b\\", {}, {}, 0},
      // Forward slashes, "..", and a path relative to the current folder.
      {"dir/sub/*.c", false, 0, nullptr, nullptr, "dir\\sub\\", {{"*.c", 2}}, {}, FLS_ONEPATTERN},
      {"dir\\sub\\..\\*.c", false, 0, nullptr, nullptr, "dir\\", {{"*.c", 2}}, {}, FLS_ONEPATTERN},
      {"dir\\sub", true, 0, nullptr, nullptr, "dir\\sub\\", {}, {}, 0},
      // The low byte of the caller's flags is the list's own.
      {"dir", false, 0xFF | FLS_ADDDIRS, "*.c", nullptr, "dir\\", {{"*.c", 2}}, {}, FLS_ADDDIRS},
      {"dir", false, 0xFF, "*.c", nullptr, "dir\\", {{"*.c", 2}}, {}, FLS_ONEPATTERN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    CFileList list;
    // The relative row depends on the tree being the current folder. Its expected source is still
    // the full path, so SetSource has to complete the path before storing it.
    const std::string path = c.relative ? std::string(c.path) : Win(c.path);
    list.SetSource(path.c_str(), c.flags, c.include, c.exclude);
    // This has to end the test, because building a std::string from a null source on the next line
    // would be undefined.
    ASSERT_NE(list.Source(), nullptr);
    EXPECT_EQ(std::string(list.Source()), Win(c.source));
    // The relative start is the length of the source including its final separator, so cutting
    // that many characters off an entry's full path leaves the part below the source.
    EXPECT_EQ(list.RelativeStart(), static_cast<int32_t>(Win(c.source).size()));
    EXPECT_EQ(PatternsOf(list.Includes()), c.includes);
    EXPECT_EQ(PatternsOf(list.Excludes()), c.excludes);
    EXPECT_EQ(list.IncludeCount(), static_cast<int32_t>(c.includes.size()));
    EXPECT_EQ(list.ExcludeCount(), static_cast<int32_t>(c.excludes.size()));
    EXPECT_EQ(list.Flags(), c.flagsAfter);
    // Setting a source reads no folder yet; the state moves on with the first Scan or Next.
    EXPECT_EQ(list.State(), FLSTATE_NEW);
  }
}

// Three outcomes have to stay distinct: -1 with FLE_NOSOURCE when there is nothing to list from, 0
// with no error when a source was listed and held nothing, and -1 with FLE_NOMORE once the listing
// is over.
TEST_F(FileListScan, SourcesThatListNothing) {
  Write("a.c");
  {
    CFileList list;  // no source at all
    EXPECT_EQ(list.State(), FLSTATE_CLOSED);
    EXPECT_EQ(list.Scan(), -1);
    EXPECT_EQ(list.m_error, FLE_NOSOURCE);
    // The starting value 7 shows that Next itself writes the zero length when it returns null.
    int32_t length = 7;
    EXPECT_EQ(list.Next(0, &length), nullptr);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(list.m_error, FLE_NOMORE);
  }
  {
    // A source dropped again; the entries go with it.
    CFileList list(Win("").c_str());
    ChangeRecorder rec(list);
    EXPECT_EQ(list.Scan(), 1);
    // A null source closes the list. The entries are taken out through the change callback, so the
    // last recorded call must be the removal of the one entry, and the mirror ends up empty as
    // well.
    list.SetSource(nullptr, 0, nullptr, nullptr);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.State(), FLSTATE_CLOSED);
    EXPECT_EQ(list.Scan(), -1);
    EXPECT_EQ(list.m_error, FLE_NOSOURCE);
    EXPECT_EQ(rec.calls.back(), (ChangeCall{0, 1, kRem}));
    rec.Verify();
  }
  // The drive list, and a folder that does not exist: nothing, cleanly, then the end.
  for (const std::string& path : {std::string(":"), Win("nothere\\deeper\\*.c")}) {
    SCOPED_TRACE(path);
    CFileList list;
    ChangeRecorder rec(list);
    // The first call counts as a listed folder with no entries. Just the following call without a
    // path reports the end and moves the state to FLSTATE_DONE.
    EXPECT_EQ(list.Scan(path.c_str()), 0);
    EXPECT_EQ(list.m_error, 0);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.Scan(), -1);
    EXPECT_EQ(list.m_error, FLE_NOMORE);
    EXPECT_EQ(list.State(), FLSTATE_DONE);
    EXPECT_EQ(Drain(list, 1), Names{});
    EXPECT_TRUE(rec.calls.empty());
  }
  // The text ":" is kept as the source as it stands: it is not completed to a full path, gets no
  // separator, and does not turn into a name pattern.
  CFileList drives(":", 0, nullptr, nullptr);
  ASSERT_NE(drives.Source(), nullptr);
  EXPECT_STREQ(drives.Source(), ":");
  EXPECT_EQ(drives.IncludeCount(), 0);
}

TEST_F(FileListScan, SourceTooLongForItsBufferIsNoSource) {
  // Two 200-character levels under the tree, then a last part that sets the total length.
  const std::string levels = std::string(200, 'p') + "\\" + std::string(200, 'q') + "\\";
  // The lengths in this test are those of whole program paths, including the tree's own prefix,
  // which differs from run to run. The filler of 'r' characters makes up the difference. The
  // prefix must be short enough for base plus the tail to stay within the total, or the unsigned
  // subtraction would wrap.
  const size_t base = Win(levels).size();
  auto Of = [&](size_t total, const std::string& tail) {
    return levels + std::string(total - base - tail.size(), 'r') + tail;
  };
  // Folders of 518 characters (519 with the separator) and of 519 (no room for it).
  for (size_t total : {518u, 519u}) {
    // Both folders really exist and hold a file, so the longer one can fail just because of its
    // length: 518 characters plus the separator make 519, while 519 plus the separator make 520.
    std::string folder = Of(total, "");
    for (char& c : folder)
      if (c == '\\') c = '/';
    MakeDir(folder);
    Write(folder + "/x.c", "x");
  }
  // With a pattern or a missing name as the last part, the whole text of 519 characters is still
  // accepted and one of 520 is not. These accepted rows list 0 entries because no name in that
  // folder fits the last part.
  struct Case {
    std::string path;  // tree-relative
    int32_t count;     // -1: no source
  } cases[] = {
      {Of(518, ""), 1},
      {Of(519, ""), -1},  // the separator would not fit: no source, never a cut one
      {Of(519, "*.c"), 0},
      {Of(520, "*.c"), -1},
      {Of(519, "nothing"), 0},
      {Of(520, "nothing"), -1},
      {std::string(3000, 'z'), -1},
  };
  for (const Case& c : cases) {
    const std::string path = Win(c.path);
    SCOPED_TRACE(path.size());
    CFileList list;
    EXPECT_EQ(list.Scan(path.c_str(), FLS_ALLDIRS), c.count);
    if (c.count < 0) {
      EXPECT_EQ(list.m_error, FLE_NOSOURCE);
      // Either no source or an empty one is accepted here; what must not appear is a shortened
      // path, which would make the list read some other folder.
      EXPECT_TRUE(list.Source() == nullptr || list.Source()[0] == 0);
      EXPECT_EQ(list.Next(1), nullptr);
      EXPECT_EQ(list.GetCount(), 0);
    } else {
      ASSERT_NE(list.Source(), nullptr);
      const std::string source = list.Source();
      // When the path named a folder, the source is that folder with its separator. In the rows
      // that count 0 the last part became a pattern, so the source goes back to the two long
      // levels.
      EXPECT_EQ(source, Win(levels) + (c.count ? c.path.substr(levels.size()) + "\\" : ""));
    }
  }
}

TEST_F(FileListScan, FileSourceListsExactlyThatFile) {
  MakeDir("dir/sub");
  WriteAll({"dir/a.txt", "dir/old_a.txt", "dir/b.txt", "dir/sub/a.txt"});
  struct Case {
    uint32_t flags;
    Names names;
  } cases[] = {
      {0, {"a.txt"}},
      {FLS_RECURSE | FLS_ALLDIRS, {"a.txt"}},
      // With folders the system search asks for every name; the name is then a tail pattern.
      {FLS_ADDDIRS, {"a.txt", "old_a.txt", "sub\\"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    CFileList list;
    EXPECT_EQ(list.Scan(Win("dir\\a.txt").c_str(), c.flags, "*.c", nullptr),
              static_cast<int32_t>(c.names.size()));
    EXPECT_EQ(EntryNames(list), c.names);
    // Drain follows a Scan made by hand, so Next has to begin with the first entry already in the
    // list and must not skip to the next folder.
    const Names texts = Drain(list, 2);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "a.txt");
  }
}

// --- Recursion ---

TEST_F(FileListScan, RecursiveSourceSearchFindsExactlyTheSourceFilesAndEnds) {
  // The same sequence is demanded whether entries are replaced folder by folder, collected in one
  // list or fetched in parts. The order is compared too, and Drain's limit makes a search that
  // follows the loop link fail instead of running on.
  const Names expected = WinAll(MakeSourceTree());
  for (uint32_t flags : {FLS_RECURSE, FLS_RECURSE | FLS_ALLDIRS, FLS_RECURSE | FLS_INCREMENTAL,
                         FLS_RECURSE | FLS_ALLDIRS | FLS_INCREMENTAL}) {
    SCOPED_TRACE(flags);
    CFileList list(Win("src").c_str(), flags, kSources, nullptr);
    ChangeRecorder rec(list);
    EXPECT_EQ(Drain(list, 1), expected);
    EXPECT_EQ(list.m_error, FLE_NOMORE);
    EXPECT_EQ(list.State(), FLSTATE_DONE);
    EXPECT_EQ(list.Next(1), nullptr);
    // The folder list is checked as well as the files, because a link that was entered but gave no
    // new file names would not show in the texts.
    for (int32_t i = 0; i < list.Directories().GetCount(); ++i)
      EXPECT_EQ(std::string(list.Directories().TextAt(i)).find("loop"), std::string::npos);
    rec.Verify();
  }
}

// With FLS_ADDDIRS a link to a folder is listed as an entry with the folder bit, yet its contents
// are not searched.
TEST_F(FileListScan, LinkToAFolderIsAFolderEntryButNeverEntered) {
  const Names files = MakeSourceTree();
  CFileList list;
  ChangeRecorder rec(list);
  const int32_t n =
      list.Scan(Win("src").c_str(), FLS_RECURSE | FLS_ALLDIRS | FLS_ADDDIRS, kSources, nullptr);
  // Every file found, and the folders .git, dir.c, many, sub, deep and loop.
  EXPECT_EQ(n, static_cast<int32_t>(files.size()) + 6);
  // The six folders here are not the six folder entries counted above: this list holds src itself
  // and leaves out loop, while the entries hold loop and leave out src.
  EXPECT_EQ(list.Directories().GetCount(), 6);
  const Names paths = Paths(list, 1);
  // Counting the matches catches both a missing and a doubled entry; without the count, the check
  // inside the loop would pass silently when the link was not listed at all.
  int32_t loops = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (paths[static_cast<size_t>(i)] != "sub\\loop") continue;
    ++loops;
    EXPECT_NE(list.EntryRecord(i)->mode & FRM_DIRECTORY, 0u);
  }
  EXPECT_EQ(loops, 1);
  for (int32_t i = 0; i < list.Directories().GetCount(); ++i)
    EXPECT_EQ(std::string(list.Directories().TextAt(i)).find("loop"), std::string::npos);
  rec.Verify();
}

TEST_F(FileListScan, DeepFoldersBeyondTheLimitsAreSkippedNotCut) {
  // t\A\B\C\ is exactly 519 characters; t\A\B\D\ and t\A\B\C\s\ do not fit.
  const std::string a(200, 'a'), b(200, 'b');
  // The 403 stands for the two 200-character names and the three separators after a, b and c. With
  // w as the length of the path of t\, c gets 116 - w characters, so w + 403 + k comes to 519. w
  // must stay below 116.
  const size_t k = 519 - Win("t\\").size() - 403;
  // d is one character longer than c, so its folder path with the separator is 520 and does not
  // fit. The file name has 255 characters: the limit concerns the folder path, so a long name
  // inside the longest folder must still be listed.
  const std::string c(k, 'c'), d(k + 1, 'd'), longName = std::string(253, 'n') + ".c";
  const std::string ab = "t/" + a + "/" + b + "/";
  MakeDir(ab + c + "/s");
  MakeDir(ab + d);
  for (const std::string& f : {"t/" + a + "/x.c", ab + "x.c", ab + c + "/x.c",
                               ab + c + "/" + longName, ab + c + "/s/y.c", ab + d + "/x.c"})
    Write(f, "x");
  const std::string abw = "t\\" + a + "\\" + b + "\\";
  ASSERT_EQ(Win(abw + c + "\\").size(), 519u);
  // The file in d and the one in s are left out. The long name stands before x.c because 'n' sorts
  // before 'x'.
  const Names expected =
      WinAll({"t\\" + a + "\\x.c", abw + "x.c", abw + c + "\\" + longName, abw + c + "\\x.c"});
  for (uint32_t flags : {FLS_RECURSE, FLS_RECURSE | FLS_ALLDIRS}) {
    SCOPED_TRACE(flags);
    CFileList list(Win("t").c_str(), flags, nullptr, nullptr);
    EXPECT_EQ(Drain(list, 1), expected);
  }
  CFileList list;
  list.Scan(Win("t").c_str(), FLS_RECURSE | FLS_ALLDIRS, nullptr, nullptr);
  // The four folders are t, a, b and c; s and d must not be recorded, not even as folders without
  // entries.
  EXPECT_EQ(list.Directories().GetCount(), 4);
  for (int32_t i = 0; i < list.Directories().GetCount(); ++i) {
    const std::string dir = list.Directories().TextAt(i);
    // A path cut to fit the buffer would usually lose its final separator, so the length and the
    // last character are checked together.
    EXPECT_LE(dir.size(), 519u);
    EXPECT_EQ(dir.back(), '\\');
  }
}

// --- The scan states ---

TEST_F(FileListScan, OneFolderPerCallReplacesTheEntries) {
  // Without FLS_ALLDIRS a call lists one folder and first removes the entries of the one before.
  // sub2 stays empty on purpose of the table: it must count as a step with result 0 and must not
  // be skipped or taken for the end.
  MakeDir("src/sub1");
  MakeDir("src/sub2");
  MakeDir("src/sub3");
  WriteAll({"src/a.c", "src/b.c", "src/sub1/c.c", "src/sub3/d.c", "src/sub3/e.c"});
  CFileList list;
  ChangeRecorder rec(list);
  // The old entries go in one removal with their full count, and the new ones come one at a time.
  // The step after the empty folder has no removal call, because there is nothing left to remove.
  struct Step {
    int32_t result;
    Names paths;  // full paths, tree-relative
    std::vector<ChangeCall> calls;
  } steps[] = {
      {2,
       {"src\\a.c", "src\\b.c"},
       {{0, 1, kIns | kB}, {0, 1, kIns}, {1, 1, kIns | kB}, {1, 1, kIns}}},
      {1, {"src\\sub1\\c.c"}, {{0, 2, kRem | kB}, {0, 2, kRem}, {0, 1, kIns | kB}, {0, 1, kIns}}},
      {0, {}, {{0, 1, kRem | kB}, {0, 1, kRem}}},  // the empty folder
      {2,
       {"src\\sub3\\d.c", "src\\sub3\\e.c"},
       {{0, 1, kIns | kB}, {0, 1, kIns}, {1, 1, kIns | kB}, {1, 1, kIns}}},
      {-1, {"src\\sub3\\d.c", "src\\sub3\\e.c"}, {}},  // the end keeps the last folder's entries
      {-1, {"src\\sub3\\d.c", "src\\sub3\\e.c"}, {}},
  };
  int step = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(step);
    // Clearing the calls leaves the recorder's mirror alone, so the final Verify still covers the
    // announcements of all steps.
    rec.calls.clear();
    EXPECT_EQ(step == 0 ? list.Scan(Win("src").c_str(), FLS_RECURSE) : list.Scan(), s.result);
    EXPECT_EQ(Paths(list, 0), WinAll(s.paths));
    EXPECT_EQ(rec.calls, s.calls);
    // After sub3 the state is still FLSTATE_NEXT, although no folder is left; the end is found by
    // the call after it.
    EXPECT_EQ(list.State(), s.result < 0 ? FLSTATE_DONE : FLSTATE_NEXT);
    EXPECT_EQ(list.m_error, s.result < 0 ? FLE_NOMORE : 0);
    ++step;
  }
  rec.Verify();
}

TEST_F(FileListScan, IncrementalListingReturnsAfterSixteenExaminedNames) {
  // "." and ".." are the first two names examined; the 16th is f13.txt.
  MakeDir("forty");
  Names all;
  for (int i = 0; i < 40; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "f%02d.txt", i);
    Write(std::string("forty/") + name);
    all.push_back(name);
  }
  CFileList list;
  ChangeRecorder rec(list);
  // The results are totals of the list and not the number added by the call. The two dot names use
  // up two of the 42 examined names, so the parts examine 16, 16 and 10 names and the totals are
  // 14, 30 and 40.
  struct Step {
    int32_t result;
    uint32_t state;
  } steps[] = {
      {14, FLSTATE_RESUME | 0}, {30, FLSTATE_RESUME | 0}, {40, FLSTATE_NEXT}, {-1, FLSTATE_DONE}};
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(i == 0 ? list.Scan(Win("forty").c_str(), FLS_INCREMENTAL) : list.Scan(),
              steps[i].result);
    EXPECT_EQ(list.State(), steps[i].state);
  }
  EXPECT_EQ(EntryNames(list), all);
  // Going on inside the same folder must add to the entries; removing them first, as the step to a
  // new folder does, would lose the earlier parts.
  EXPECT_EQ(rec.Count(kRem), 0);
  rec.Verify();

  // Through Next: the first name is there after the first part, all follow, then the end.
  CFileList next(Win("forty").c_str(), FLS_INCREMENTAL, nullptr, nullptr);
  ASSERT_NE(next.Next(0), nullptr);
  // The count of 14 proves that Next returned after the first part and did not wait for the whole
  // folder.
  EXPECT_EQ(next.GetCount(), 14);
  Names rest = Drain(next, 0);
  // The first name was already taken by the Next above, so it is put back in front before the
  // comparison with the full set.
  rest.insert(rest.begin(), "f00.txt");
  EXPECT_EQ(rest, all);
}

// What counts is the first entry that passes the filters, not the first name found: a_dir comes
// first on disk order but is taken just with FLS_ADDDIRS, and "*.h" passes over b.c.
TEST_F(FileListScan, FirstOnlyStopsAfterTheFirstEntry) {
  MakeDir("dir/a_dir");
  WriteAll({"dir/b.c", "dir/c.h"});
  // The result byte tells a stop at the first entry from a listing that ran to its end: with "*.x"
  // nothing is found, and it stays 0 although the flag was given.
  struct Case {
    uint32_t flags;
    const char* include;
    Names names;
    uint8_t result;
  } cases[] = {
      {FLS_FIRSTONLY, nullptr, {"b.c"}, FLR_FIRSTFOUND},
      {FLS_FIRSTONLY | FLS_ADDDIRS, nullptr, {"a_dir\\"}, FLR_FIRSTFOUND},
      {FLS_FIRSTONLY, "*.h", {"c.h"}, FLR_FIRSTFOUND},
      {FLS_FIRSTONLY, "*.h;*.x", {"c.h"}, FLR_FIRSTFOUND},
      {FLS_FIRSTONLY, "*.x", {}, 0},
      {0, nullptr, {"b.c", "c.h"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.flags) + " " + (c.include ? c.include : "-"));
    CFileList list;
    ChangeRecorder rec(list);
    EXPECT_EQ(list.Scan(Win("dir").c_str(), c.flags, c.include, nullptr),
              static_cast<int32_t>(c.names.size()));
    EXPECT_EQ(list.m_result, c.result);
    EXPECT_EQ(EntryNames(list), c.names);
    rec.Verify();
  }
}

TEST_F(FileListScan, CancelRequestStopsTheListingAndKeepsTheEntries) {
  MakeDir("two/0sub");
  WriteAll({"two/a.c", "two/b.c", "two/0sub/c.c"});
  MakeDir("forty");
  for (int i = 0; i < 40; ++i) Write("forty/f" + std::to_string(100 + i));
  // The recorder sets the request from inside an after-call, so the entry just announced stays in
  // the list. In the resumed case the first part adds 14 entries, the request comes with the 20th,
  // and the second call ends at 20 instead of 30.
  struct Case {
    const char* what;
    const char* folder;
    uint32_t flags;
    int32_t cancelAt;              // insertion after which the change callback asks to cancel
    bool presetCancel;             // a request standing before the listing starts is cleared
    std::vector<int32_t> results;  // of the Scan calls in turn
    uint8_t result;                // of the last one
    // A cancelled folder is not held for resuming: even the incremental case ends in FLSTATE_NEXT
    // and not in FLSTATE_RESUME.
    uint32_t state;
  } cases[] = {
      {"inside a folder", "forty", 0, 3, false, {3}, FLR_CANCELLED, FLSTATE_NEXT},
      {"between folders",
       "two",
       FLS_RECURSE | FLS_ALLDIRS,
       2,
       false,
       {2},
       FLR_CANCELLED,
       FLSTATE_NEXT},
      {"resumed incremental listing",
       "forty",
       FLS_INCREMENTAL,
       20,
       false,
       {14, 20},
       FLR_CANCELLED,
       FLSTATE_NEXT},
      {"standing request", "forty", 0, 0, true, {40}, 0, FLSTATE_NEXT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CFileList list;
    ChangeRecorder rec(list);
    rec.cancelAtInsert = c.cancelAt;
    for (size_t i = 0; i < c.results.size(); ++i) {
      // Scan must clear a request that was set before it began; otherwise this case would stop
      // early instead of reaching 40.
      if (c.presetCancel) list.m_cancel = 1;
      EXPECT_EQ(i == 0 ? list.Scan(Win(c.folder).c_str(), c.flags) : list.Scan(), c.results[i]);
    }
    EXPECT_EQ(list.m_result, c.result);
    EXPECT_EQ(list.State(), c.state);
    EXPECT_EQ(list.GetCount(), c.results.back());
    rec.Verify();
    // The request lives for one listing: the next call clears the result byte and goes on.
    list.Scan();
    EXPECT_EQ(list.m_result, 0);
    rec.Verify();
  }
}

// --- Next and its texts ---

TEST_F(FileListScan, NextGivesNamesFullAndRelativePaths) {
  MakeDir("nm/sub");
  WriteAll({"nm/a.c", "nm/sub/b.c", "nm/sub/c.h"});
  struct Case {
    const char* source;  // tree-relative
    uint32_t flags;
    int32_t mode;
    Names texts;  // mode 1: tree-relative, compared as full paths
  } cases[] = {
      {"nm", FLS_RECURSE, 0, {"a.c", "b.c", "c.h"}},
      {"nm", FLS_RECURSE, 1, {"nm\\a.c", "nm\\sub\\b.c", "nm\\sub\\c.h"}},
      {"nm", FLS_RECURSE, 2, {"a.c", "sub\\b.c", "sub\\c.h"}},
      {"nm", FLS_RECURSE | FLS_ALLDIRS, 1, {"nm\\a.c", "nm\\sub\\b.c", "nm\\sub\\c.h"}},
      {"nm\\", FLS_RECURSE | FLS_ALLDIRS, 2, {"a.c", "sub\\b.c", "sub\\c.h"}},
      {"nm\\sub\\b.c", 0, 2, {"b.c"}},
      {"nm\\*.c", FLS_RECURSE, 2, {"a.c", "sub\\b.c"}},
      {"nm\\sub\\*.h", 0, 1, {"nm\\sub\\c.h"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " mode " + std::to_string(c.mode));
    CFileList list(Win(c.source).c_str(), c.flags, nullptr, nullptr);
    EXPECT_EQ(Drain(list, c.mode), c.mode == 1 ? WinAll(c.texts) : c.texts);
    EXPECT_EQ(list.m_error, FLE_NOMORE);
  }
}

TEST_F(FileListScan, NextAfterACancelledListingRepeatsNoEntry) {
  // The owner cancels after the last entry of the top folder; the next Next goes on from there.
  MakeDir("two/0sub");
  WriteAll({"two/a.c", "two/b.c", "two/0sub/c.c"});
  for (uint32_t flags : {FLS_RECURSE, FLS_RECURSE | FLS_ALLDIRS}) {
    SCOPED_TRACE(flags);
    CFileList list(Win("two").c_str(), flags, nullptr, nullptr);
    ChangeRecorder rec(list);
    // The recorder's insertion count goes on over the whole run and matches 2 a single time, so
    // the listing is stopped once and can then finish. Repeating a.c or b.c, or losing 0sub\c.c,
    // would both show in the one expected sequence.
    rec.cancelAtInsert = 2;
    EXPECT_EQ(Drain(list, 2), (Names{"a.c", "b.c", "0sub\\c.c"}));
    rec.Verify();
  }
}

TEST_F(FileListScan, NextEndsAfterAnOwnerFinishedTheHeldSearch) {
  MakeDir("forty");
  for (int i = 0; i < 40; ++i) Write("forty/f" + std::to_string(100 + i));
  CFileList list(Win("forty").c_str(), FLS_INCREMENTAL, nullptr, nullptr);
  ASSERT_EQ(list.Scan(), 14);
  // The owner lists the rest of the held folder itself.
  EXPECT_EQ(list.ScanDirectory(0), 16);
  EXPECT_EQ(list.ScanDirectory(0), 10);
  EXPECT_EQ(Drain(list, 0).size(), 40u);
  EXPECT_EQ(list.m_error, FLE_NOMORE);
  EXPECT_EQ(list.Next(0), nullptr);
}

TEST_F(FileListScan, RelativeTextOfAnEntryOutsideTheSourceIsTheFullPath) {
  // The source path is the tree's path plus "a\b\c\". Cutting its length off the path of x.c would
  // start beyond that folder, and for the long z folder it would cut into a name that has nothing
  // to do with the source. Both must come back whole.
  MakeDir("a/b/c");
  Write("a/b/c/f.c");
  CFileList list;
  ASSERT_EQ(list.Scan(Win("a\\b\\c").c_str(), FLS_ALLDIRS), 1);
  // One folder shorter than the source's, one longer that does not begin with it.
  ASSERT_GE(list.AddPath(Win("x.c").c_str(), -1, 0), 0);
  ASSERT_GE(list.AddPath(Win("zzzzzzzzzz\\y.c").c_str(), -1, 0), 0);
  const Names expected = {"f.c", Win("x.c"), Win("zzzzzzzzzz\\y.c")};
  for (const std::string& text : expected) {
    int32_t length = -1;
    const char* got = list.Next(2, &length);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(std::string(got), text);
    EXPECT_EQ(length, static_cast<int32_t>(text.size()));
  }
}

// --- Folders as entries, merging, sorted insertion ---

TEST_F(FileListScan, FolderEntriesFollowTheirFlags) {
  // dir.c fits "*.c" and sub does not, so the pair shows in each row whether the patterns were
  // applied to folders.
  MakeDir("k/dir.c");
  MakeDir("k/sub");
  WriteAll({"k/a.c", "k/b.h"});
  // FLS_ADDDIRS alone lists folders whatever the patterns say, and FLS_FILTERDIRS makes the
  // patterns count for them. FLS_DIRSONLY filters folders unless FLS_ADDDIRS is given with it.
  // FLS_DOTDOT has an effect just together with FLS_ADDDIRS, and ".." is not held to the include
  // pattern.
  struct Case {
    uint32_t flags;
    const char* include;
    const char* exclude;
    Names names;
  } cases[] = {
      {0, nullptr, nullptr, {"a.c", "b.h"}},
      {FLS_DOTDOT, nullptr, nullptr, {"a.c", "b.h"}},
      {FLS_ADDDIRS, nullptr, nullptr, {"a.c", "b.h", "dir.c\\", "sub\\"}},
      {FLS_ADDDIRS | FLS_DOTDOT, nullptr, nullptr, {"..\\", "a.c", "b.h", "dir.c\\", "sub\\"}},
      {FLS_ADDDIRS, "*.c", nullptr, {"a.c", "dir.c\\", "sub\\"}},
      {FLS_ADDDIRS | FLS_FILTERDIRS, "*.c", nullptr, {"a.c", "dir.c\\"}},
      {FLS_ADDDIRS | FLS_FILTERDIRS | FLS_DOTDOT, "*.c", nullptr, {"..\\", "a.c", "dir.c\\"}},
      {FLS_ADDDIRS | FLS_FILTERDIRS, nullptr, "*.c", {"b.h", "sub\\"}},
      {FLS_FILTERDIRS, "*.c", nullptr, {"a.c"}},
      {FLS_DIRSONLY, nullptr, nullptr, {"dir.c\\", "sub\\"}},
      {FLS_DIRSONLY, "*.c", nullptr, {"dir.c\\"}},
      {FLS_DIRSONLY, "*.c;*.h", nullptr, {"dir.c\\"}},
      {FLS_DIRSONLY | FLS_ADDDIRS, "*.c", nullptr, {"dir.c\\", "sub\\"}},
      {FLS_DIRSONLY | FLS_ADDDIRS | FLS_FILTERDIRS, "*.c", nullptr, {"dir.c\\"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.flags) + " " + (c.include ? c.include : "-") + " " +
                 (c.exclude ? c.exclude : "-"));
    CFileList list;
    ChangeRecorder rec(list);
    EXPECT_EQ(list.Scan(Win("k").c_str(), c.flags, c.include, c.exclude),
              static_cast<int32_t>(c.names.size()));
    EXPECT_EQ(EntryNames(list), c.names);
    rec.Verify();
  }
}

TEST_F(FileListScan, MergeAddsOnlyNamesNotListedYet) {
  MakeDir("m/sub");
  MakeDir("n");
  WriteAll({"m/a.c", "m/sub/b.c", "n/x.c"});
  CFileList list;
  ChangeRecorder rec(list);
  const uint32_t tree = FLS_RECURSE | FLS_ADDDIRS;
  // The first listing gives a.c, sub and sub\b.c. The two files written afterwards are what the
  // merge has to find.
  ASSERT_EQ(list.Scan(Win("m").c_str(), tree | FLS_ALLDIRS), 3);
  WriteAll({"m/c.c", "m/sub/d.c"});
  EXPECT_EQ(list.Scan(Win("m").c_str(), tree | FLS_MERGE), 5);
  // New entries go to the end and known ones keep their places, so c.c follows sub\b.c instead of
  // standing next to a.c.
  EXPECT_EQ(Paths(list, 1), (Names{"a.c", "sub", "sub\\b.c", "c.c", "sub\\d.c"}));
  EXPECT_EQ(list.Directories().GetCount(), 2);
  // The merge call did not pass FLS_ALLDIRS; merging turns it on, as entries of several folders
  // have to stay side by side.
  EXPECT_NE(list.Flags() & FLS_ALLDIRS, 0u);
  // Nothing new: nothing announced.
  rec.calls.clear();
  EXPECT_EQ(list.Scan(Win("m").c_str(), tree | FLS_MERGE), 5);
  EXPECT_TRUE(rec.calls.empty());
  EXPECT_EQ(list.Directories().GetCount(), 2);
  // Another folder: its entries join, and relative texts become full paths.
  EXPECT_EQ(list.Scan(Win("n").c_str(), FLS_MERGE), 6);
  // Entries of m and n share no source folder, so the relative start falls to 0 and a relative
  // text becomes the full path.
  EXPECT_EQ(list.RelativeStart(), 0);
  EXPECT_EQ(Paths(list, 1),
            WinAll({"m\\a.c", "m\\sub", "m\\sub\\b.c", "m\\c.c", "m\\sub\\d.c", "n\\x.c"}));
  const Names texts = Drain(list, 2);
  ASSERT_EQ(texts.size(), 6u);
  EXPECT_EQ(texts.back(), Win("n\\x.c"));
  EXPECT_EQ(rec.Count(kRem), 0);
  rec.Verify();
}

TEST_F(FileListScan, SortedInsertionAndWhenItIsDropped) {
  MakeDir("s/sub");
  MakeDir("s2");
  WriteAll({"s/a.c", "s/b.c", "s/c.c", "s2/d.c", "s2/e.c"});
  // The write times put the files in another order than their names do, so sorting by time (a, c,
  // b) cannot be confused with sorting by name (a, b, c).
  SetWriteTime("s/a.c", 100);
  SetWriteTime("s/b.c", 300);
  SetWriteTime("s/c.c", 200);
  SetWriteTime("s2/d.c", 150);
  SetWriteTime("s2/e.c", 50);
  {
    // A sort column set on the empty list: every listed entry goes to its place, folders first.
    CFileList list;
    ChangeRecorder rec(list);
    // Sort on an empty list moves nothing but sets the column that the following insertions use.
    list.Sort(4, 0);
    EXPECT_EQ(list.Scan(Win("s").c_str(), FLS_SORTED | FLS_ADDDIRS), 4);
    // FLS_ALLDIRS was not passed; FLS_SORTED brings it along.
    EXPECT_EQ(list.Flags() & (FLS_SORTED | FLS_ALLDIRS), FLS_SORTED | FLS_ALLDIRS);
    EXPECT_EQ(EntryNames(list), (Names{"sub\\", "a.c", "c.c", "b.c"}));
    EXPECT_EQ(list.SortColumn(), 4);
    EXPECT_EQ(list.Scan(Win("s2").c_str(), FLS_SORTED | FLS_MERGE), 6);
    // The merged files are placed by their times among the old ones: 50, 100, 150, 200, 300 gives
    // e, a, d, c, b, with the folder still in front.
    EXPECT_EQ(EntryNames(list), (Names{"sub\\", "e.c", "a.c", "d.c", "c.c", "b.c"}));
    EXPECT_EQ(list.SortColumn(), 4);
    rec.Verify();
  }
  {
    // No sort column on an empty list: by name, folders first.
    CFileList list;
    EXPECT_EQ(list.Scan(Win("s").c_str(), FLS_SORTED | FLS_ADDDIRS), 4);
    EXPECT_EQ(EntryNames(list), (Names{"sub\\", "a.c", "b.c", "c.c"}));
  }
  {
    // Entries in no defined order: the flag is dropped and new entries are appended.
    CFileList list;
    ChangeRecorder rec(list);
    EXPECT_EQ(list.Scan(Win("s").c_str(), FLS_ALLDIRS), 3);
    // The column -1 marks entries without a defined order. A sorted insertion needs an ordered
    // list to search for its place, so the next call has to give up FLS_SORTED.
    EXPECT_EQ(list.SortColumn(), -1);
    EXPECT_EQ(list.Scan(Win("s2").c_str(), FLS_SORTED | FLS_MERGE), 5);
    EXPECT_EQ(list.Flags() & FLS_SORTED, 0u);
    EXPECT_EQ(EntryNames(list), (Names{"a.c", "b.c", "c.c", "d.c", "e.c"}));
    EXPECT_EQ(list.SortColumn(), -1);
    rec.Verify();
  }
}

// --- File filters ---

class FileFilters : public FileListScan {
 protected:
  // The leading dot makes .hid.txt a hidden file, and mode 0444 makes ro.txt read-only. The folder
  // gets the write time 5, which lies outside the ranges tested with lower bounds, so its presence
  // in those rows shows that date filters leave folders alone.
  void SetUp() override {
    FileListScan::SetUp();
    MakeDir("f/sub");
    WriteAll({"f/.hid.txt", "f/ro.txt", "f/rw.txt"});
    SetWriteTime("f/.hid.txt", 1000);
    SetWriteTime("f/ro.txt", 2000);
    SetWriteTime("f/rw.txt", 3000);
    SetWriteTime("f/sub", 5);
    ASSERT_EQ(chmod(Native("f/ro.txt").c_str(), 0444), 0);
  }
  // Lists the folder with the filters the test set on the list, folders included.
  Names List(CFileList& list) const {
    // The filters are fields set on the list before this call, and Scan with a new source must not
    // reset them.
    const int32_t n = list.Scan(Win("f").c_str(), FLS_ADDDIRS);
    const Names names = EntryNames(list);
    EXPECT_EQ(n, static_cast<int32_t>(names.size()));
    return names;
  }
};

TEST_F(FileFilters, ReadOnlyAndAttributeFiltersSkipFilesOnly) {
  // In these rows, readOnly 1 keeps read-only files and 2 keeps writable ones. anyOf needs at
  // least one of its bits, and mask with value needs the masked bits to equal the value: with
  // hidden and writable masked and writable as the value, rw.txt alone fits. The last row shows
  // that the filters have to pass together.
  struct Case {
    const char* what;
    int32_t readOnly;
    uint32_t anyOf, mask, value;
    Names names;
  } cases[] = {
      {"none", 0, 0, 0, 0, {".hid.txt", "ro.txt", "rw.txt", "sub\\"}},
      {"read-only", 1, 0, 0, 0, {"ro.txt", "sub\\"}},
      {"writable", 2, 0, 0, 0, {".hid.txt", "rw.txt", "sub\\"}},
      {"any-of hidden", 0, FRM_HIDDEN, 0, 0, {".hid.txt", "sub\\"}},
      {"any-of hidden or system", 0, FRM_HIDDEN | FRM_SYSTEM, 0, 0, {".hid.txt", "sub\\"}},
      {"not writable", 0, 0, FRM_WRITABLE, 0, {"ro.txt", "sub\\"}},
      {"not hidden", 0, 0, FRM_HIDDEN, 0, {"ro.txt", "rw.txt", "sub\\"}},
      {"writable, not hidden", 0, 0, FRM_HIDDEN | FRM_WRITABLE, FRM_WRITABLE, {"rw.txt", "sub\\"}},
      {"writable and hidden", 2, FRM_HIDDEN, 0, 0, {".hid.txt", "sub\\"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CFileList list;
    list.m_readOnlyFilter = c.readOnly;
    list.m_attributeAnyOf = c.anyOf;
    list.m_attributeMask = c.mask;
    list.m_attributeValue = c.value;
    EXPECT_EQ(List(list), c.names);
  }
}

TEST_F(FileFilters, DateFiltersSkipFilesOnlyAndIncludeTheirBounds) {
  // The creation times are those of just now; take the earliest and the latest of the three.
  int64_t first = INT64_MAX, last = 0;
  for (const char* name : {"f\\.hid.txt", "f\\ro.txt", "f\\rw.txt"}) {
    FindRecord info;
    ASSERT_EQ(GetEntryInfo(Win(name).c_str(), &info), 0);
    first = std::min<int64_t>(first, info.created);
    last = std::max<int64_t>(last, info.created);
  }
  // The last table row needs creation times above its upper bound of 3000; if that did not hold,
  // the row's expectation would be wrong, so the test stops here.
  ASSERT_GT(first, 3000);
  constexpr int64_t kDay = 86400;
  // A bound is absolute (base 'a'), or an offset from the earliest ('f') or latest ('l') creation.
  struct Bound {
    char base;
    int64_t offset;
  };
  // Odd kinds look at the creation time and even ones at the write time: 1 and 2 are at most the
  // lower bound, 3 and 4 at least that bound, 5 and 6 within both, 7 and 8 outside both. A time
  // equal to a bound counts as within, so outside 1000 to 3000 no file is left. The upper bound
  // has no effect in the one-sided rows.
  struct Case {
    const char* what;
    int32_t kind;
    Bound lower, upper;
    Names names;
  } cases[] = {
      {"written <= L", 2, {'a', 2000}, {'a', 0}, {".hid.txt", "ro.txt", "sub\\"}},
      {"written >= L", 4, {'a', 2000}, {'a', 0}, {"ro.txt", "rw.txt", "sub\\"}},
      {"written in [L, U]", 6, {'a', 2000}, {'a', 3000}, {"ro.txt", "rw.txt", "sub\\"}},
      {"written outside", 8, {'a', 1500}, {'a', 2500}, {".hid.txt", "rw.txt", "sub\\"}},
      {"written outside [first, last]", 8, {'a', 1000}, {'a', 3000}, {"sub\\"}},
      {"created <= L", 1, {'l', 0}, {'a', 0}, {".hid.txt", "ro.txt", "rw.txt", "sub\\"}},
      {"created <= L, none", 1, {'f', -1}, {'a', 0}, {"sub\\"}},
      {"created >= L", 3, {'f', 0}, {'a', 0}, {".hid.txt", "ro.txt", "rw.txt", "sub\\"}},
      {"created >= L, none", 3, {'l', 1}, {'a', 0}, {"sub\\"}},
      {"created in [L, U]", 5, {'f', 0}, {'l', 0}, {".hid.txt", "ro.txt", "rw.txt", "sub\\"}},
      {"created in [L, U], none", 5, {'l', 1}, {'l', kDay}, {"sub\\"}},
      {"created outside [first, last]", 7, {'f', 0}, {'l', 0}, {"sub\\"}},
      {"created outside", 7, {'l', 1}, {'l', kDay}, {".hid.txt", "ro.txt", "rw.txt", "sub\\"}},
      // Bounds around the write times: the creation times lie after them.
      {"created outside the write times",
       7,
       {'a', 1000},
       {'a', 3000},
       {".hid.txt", "ro.txt", "rw.txt", "sub\\"}},
  };
  auto Of = [&](const Bound& b) {
    // The sum is made in 64 bits, so an offset of -1 from the earliest time works, and is then
    // narrowed to the field's type.
    return static_cast<uint32_t>((b.base == 'f' ? first : b.base == 'l' ? last : 0) + b.offset);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CFileList list;
    list.m_dateFilter = c.kind;
    list.m_dateLower = Of(c.lower);
    list.m_dateUpper = Of(c.upper);
    EXPECT_EQ(List(list), c.names);
  }
  // Combined with the read-only filter.
  CFileList list;
  list.m_readOnlyFilter = 2;
  list.m_dateFilter = 4;
  list.m_dateLower = 2000;
  // ro.txt passes the date bound with exactly 2000 but is not writable, and .hid.txt is writable
  // but too old, so rw.txt is the one file that passes both.
  EXPECT_EQ(List(list), (Names{"rw.txt", "sub\\"}));
}

// --- The records behind the user area ---

TEST_F(FileListScan, ListedRecordsLieBehindTheUserArea) {
  MakeDir("u/sub");
  Write("u/hello.txt", "hello");
  SetWriteTime("u/hello.txt", 1234567);
  // The accepted sizes give an area of the size less 4, rounded up to a multiple of 8: 5 leaves 1
  // and gives 8, 12 leaves 8 and gives 8, 13 leaves 9 and gives 16. A refused size (3 or 4101)
  // keeps the previous area, so the order of the rows matters.
  struct Case {
    int32_t size;
    int32_t accepted;
    int32_t area;  // after the call
  } cases[] = {{3, 0, 0},   {4, 1, 0},       {5, 1, 8},       {12, 1, 8},
               {13, 1, 16}, {4100, 1, 4096}, {4101, 0, 4096}, {20, 1, 16}};
  CFileList list;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    // The previous round left two entries, and SetEntrySize is refused while there are any.
    list.RemoveAll();
    EXPECT_EQ(list.SetEntrySize(c.size), c.accepted);
    EXPECT_EQ(list.m_userAreaSize, c.area);
    // The record starts after the user area plus its place inside FileListEntry, so this offset
    // has to move along with each accepted size.
    EXPECT_EQ(list.m_recordOffset, c.area + static_cast<int32_t>(offsetof(FileListEntry, record)));
    ASSERT_EQ(list.Scan(Win("u").c_str(), FLS_ADDDIRS), 2);
    EXPECT_EQ(list.SetEntrySize(8), 0);  // refused while entries exist
    EXPECT_EQ(list.m_userAreaSize, c.area);
    for (int32_t i = 0; i < 2; ++i) {
      const char* item = list.m_entries.ItemAt(i);
      const FindRecord* record = list.EntryRecord(i);
      ASSERT_EQ(reinterpret_cast<const char*>(record), item + list.m_recordOffset);
      // This compares addresses and not characters: the record's name and the list's text must be
      // the same memory, not two copies.
      EXPECT_EQ(record->name, list.m_entries.TextAt(i));
      // The user area has to be all zero bytes after a listing, since the list's owner may not
      // have written to it yet.
      EXPECT_EQ(std::string(item, static_cast<size_t>(c.area)), std::string(c.area, '\0'));
      // Just one folder was listed, so both entries refer to the first place in the folder list.
      EXPECT_EQ(CFileList::EntryHeader(record)->directoryIndex, 0);
    }
    const FindRecord* file = list.EntryRecord(0);
    EXPECT_STREQ(file->name, "hello.txt");
    // A plain writable file carries the archive bit, and the folder checked below has the folder
    // bit in its place.
    EXPECT_EQ(file->mode, FRM_READABLE | FRM_WRITABLE | FRM_ARCHIVE);
    EXPECT_EQ(FileEntrySize64(file), 5u);
    EXPECT_EQ(file->written, 1234567u);
    EXPECT_STREQ(list.EntryRecord(1)->name, "sub");
    EXPECT_EQ(list.EntryRecord(1)->mode, FRM_READABLE | FRM_WRITABLE | FRM_DIRECTORY);
  }
}

}  // namespace
