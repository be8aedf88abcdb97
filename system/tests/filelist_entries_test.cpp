// Tests of the directory listing's entry operations in a temporary tree: adding paths and
// records, removing, renaming, changing case, finding, sorting by every column, the path texts,
// the caller's user area and the change callback that a list control binds to.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "system/filelist.h"
#include "system/findrecord.h"
#include "temp_tree.h"
#include "textlib/casechange.h"

namespace {

using Names = std::vector<std::string>;

constexpr uint32_t kBefore = 0x80000000;
constexpr uint32_t kInsert = 1, kRemove = 2, kReorder = 3, kUpdate = 4;
constexpr uint32_t kFile = FRM_READABLE | FRM_WRITABLE | FRM_ARCHIVE;
constexpr uint32_t kFolder = FRM_READABLE | FRM_WRITABLE | FRM_DIRECTORY;

// One call of the change callback with what the list held at that moment.
struct Call {
  int32_t first;
  int32_t count;
  uint32_t code;
  int32_t entries;   // the entry count seen by the callback
  std::string name;  // the name at `first` seen by the callback, "" out of range
  bool operator==(const Call& o) const {
    return first == o.first && count == o.count && code == o.code && entries == o.entries &&
           name == o.name;
  }
};
std::ostream& operator<<(std::ostream& out, const Call& c) {
  return out << "{" << c.first << ", " << c.count << ", 0x" << std::hex << c.code << std::dec
             << ", entries " << c.entries << ", \"" << c.name << "\"}";
}
using Calls = std::vector<Call>;

// Records every change call of a list; the codes are those the file list control passes.
class Recorder {
 public:
  explicit Recorder(CFileList& list) : list_(list) {
    list.SetChangeCallback(&Recorder::Proc, this, kInsert, kRemove, kReorder, kUpdate, kBefore);
  }
  ~Recorder() { list_.SetChangeCallback(nullptr, nullptr, 0, 0, 0, 0, 0); }
  Calls calls;

 private:
  static void Proc(void* user, int32_t first, int32_t count, uint32_t code) {
    Recorder* self = static_cast<Recorder*>(user);
    int32_t length = 0;
    const char* name = self->list_.EntryName(first, &length);
    self->calls.push_back(
        {first, count, code, self->list_.GetCount(), name ? std::string(name, length) : ""});
  }
  CFileList& list_;
};

// A list whose source is the temporary folder, with FLS_ALLDIRS as an owner that fills a list
// with AddPath gives it.
class FileListEntries : public TempTree {
 protected:
  void SetUp() override {
    TempTree::SetUp();
    source_ = Win("");
    list_.SetSource(source_.c_str(), FLS_ALLDIRS, nullptr, nullptr);
  }

  // Adds an entry with all its data through AddEntryData; the new index or -1.
  int32_t Add(const std::string& name, uint64_t size = 0, uint32_t mode = kFile,
              uint32_t written = 0, uint32_t created = 0, uint32_t accessed = 0,
              int32_t index = -1) {
    return list_.AddEntryData(name.c_str(), index, mode, static_cast<uint32_t>(size),
                              static_cast<uint32_t>(size >> 32), written, created, accessed);
  }
  // Adds an entry whose mode carries the listing's own bits (drive, network) from a record.
  int32_t AddRecord(const std::string& name, uint32_t mode, uint64_t size = 0) {
    FindRecord r{};
    r.mode = mode;
    r.sizeLow = static_cast<uint32_t>(size);
    r.sizeHigh = static_cast<uint32_t>(size >> 32);
    std::snprintf(r.name, sizeof r.name, "%s", name.c_str());
    return list_.AddEntryRecord(&r, -1);
  }
  std::string Name(int32_t i) const {
    int32_t length = -1;
    const char* name = list_.EntryName(i, &length);
    if (name == nullptr) return "(null)";
    EXPECT_EQ(length, static_cast<int32_t>(std::strlen(name)));
    return std::string(name, length);
  }
  Names AllNames() const {
    Names out;
    for (int32_t i = 0; i < list_.GetCount(); ++i) out.push_back(Name(i));
    return out;
  }
  std::string Path(int32_t i, int32_t relative) {
    int32_t length = -1;
    const char* path = list_.EntryPath(i, &length, relative);
    if (path == nullptr) return "(null)";
    EXPECT_EQ(length, static_cast<int32_t>(std::strlen(path)));
    return std::string(path, length);
  }
  std::string Directory(int32_t i, int32_t relative) const {
    int32_t length = -1;
    const char* dir = list_.EntryDirectory(list_.EntryRecord(i), relative, &length);
    if (dir == nullptr) return "(null)";
    EXPECT_EQ(length, static_cast<int32_t>(std::strlen(dir)));
    return std::string(dir, length);
  }
  FileListEntry* Header(int32_t i) const { return CFileList::EntryHeader(list_.EntryRecord(i)); }
  // The directory part of a path (with its separator), as the list stores it.
  static std::string DirOf(const std::string& path) {
    return path.substr(0, path.find_last_of("\\/") + 1);
  }

  CFileList list_;
  std::string source_;
};

// ---------------------------------------------------------------------------------------------
// Adding

TEST_F(FileListEntries, AddPathWithFlagsExaminesThePathOnDisk) {
  Write("a.c", "hello");
  Write("A.C");
  MakeDir("sub");
  Write("sub/b.c", "xy");
  struct Case {
    std::string path;
    int32_t flags;
    bool added;
    std::string name = "", directory = "";  // of the new entry
    bool folder = false;
    uint64_t size = 0;  // read from the disk with non-zero flags
  } cases[] = {
      {Win("a.c"), 1, true, "a.c", source_, false, 5},
      {Win("a.c"), 4, true, "a.c", source_, false, 5},
      {Native("a.c"), 1, true, "a.c", source_, false, 5},  // the machine's form
      {Win("a.c"), 8, false},
      {Win("sub"), 8, true, "sub", source_, true, 0},
      {Win("sub"), 4, false},
      {Win("sub"), 1, true, "sub", source_, true, 0},
      {Win("sub\\b.c"), 1, true, "b.c", Win("sub\\"), false, 2},
      {"sub/b.c", 1, true, "b.c", Win("sub\\"), false, 2},  // relative, '/' separators
      {"a.c", 1, true, "a.c", source_, false, 5},           // a bare name with flags: on disk
      {Win("missing.c"), 1, false},
      {Win("missing.c"), 4, false},
      {Win("missing.c"), 0, true, "missing.c", source_, false, 0},  // flags 0: not examined
      {Win("sub\\"), 0, false},                                     // ends in a separator
      {Win("sub\\"), 8, false},
      {Native("sub/"), 1, false},
      {"*.c", 0, false},
      {"a?.c", 0, false},
      {"*", 1, false},
      {"?", 0, false},
      {Win("*.c"), 1, false},  // no such file
  };
  for (const Case& c : cases) {
    CFileList list(source_.c_str(), FLS_ALLDIRS);
    Recorder rec(list);
    const int32_t index = list.AddPath(c.path.c_str(), -1, c.flags);
    SCOPED_TRACE(c.path + " flags " + std::to_string(c.flags));
    if (!c.added) {
      EXPECT_EQ(index, -1);
      EXPECT_EQ(list.GetCount(), 0);
      EXPECT_TRUE(rec.calls.empty());
      continue;
    }
    ASSERT_EQ(index, 0);
    int32_t length = 0;
    EXPECT_STREQ(list.EntryName(0, &length), c.name.c_str());
    const FindRecord* r = list.EntryRecord(0);
    const char* dir = list.EntryDirectory(r, 0, &length);
    EXPECT_EQ(std::string(dir, length), c.directory);
    if (c.flags != 0) {
      EXPECT_EQ((r->mode & FRM_DIRECTORY) != 0, c.folder);
      EXPECT_EQ(FileEntrySize64(r), c.size);
    }
    EXPECT_EQ(rec.calls, (Calls{{0, 1, kInsert ^ kBefore, 0, ""}, {0, 1, kInsert, 1, c.name}}));
  }
}

TEST_F(FileListEntries, TheDriveRootBecomesADriveEntryInAnEmptyFolderText) {
  struct Case {
    const char* path;
    int32_t flags;
    bool added;
  } cases[] = {
      {"C:\\", 1, true}, {"C:/", 1, true},   {"C:\\", 2, true},
      {"C:\\", 8, true}, {"C:\\", 4, false}, {"C:\\", 0, false},  // flags 0: an empty name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " flags " + std::to_string(c.flags));
    CFileList list(source_.c_str(), FLS_ALLDIRS);
    const int32_t index = list.AddPath(c.path, -1, c.flags);
    if (!c.added) {
      EXPECT_EQ(index, -1);
      EXPECT_EQ(list.GetCount(), 0);
      continue;
    }
    ASSERT_EQ(index, 0);
    int32_t length = -1;
    EXPECT_STREQ(list.EntryName(0, &length), "C:");
    const FindRecord* r = list.EntryRecord(0);
    EXPECT_EQ(r->mode, FRM_DRIVE | FRM_DIRECTORY);
    EXPECT_EQ(FileEntrySize64(r), 0u);
    EXPECT_EQ(r->created, 0u);
    EXPECT_EQ(r->accessed, 0u);
    EXPECT_EQ(r->written, 0u);
    EXPECT_STREQ(list.EntryDirectory(r, 0, &length), "");
    EXPECT_EQ(length, 0);
    EXPECT_STREQ(list.EntryPath(0, &length, 0), "C:");
    EXPECT_EQ(length, 2);
    EXPECT_STREQ(list.EntryPath(0, &length, 1), "C:");  // outside the source: the full path
    EXPECT_EQ(length, 2);
  }
}

TEST_F(FileListEntries, DuplicatesAreRefusedOnlyWithFlag2AndWithoutACallback) {
  Write("a.c");
  Write("A.C");  // another file on disk, the same name to the program
  Recorder rec(list_);
  EXPECT_EQ(list_.AddPath(Win("a.c").c_str(), -1, 2), 0);
  EXPECT_EQ(list_.AddPath("C:\\", -1, 2), 1);
  rec.calls.clear();
  EXPECT_EQ(list_.AddPath(Win("a.c").c_str(), -1, 2), -1);
  EXPECT_EQ(list_.AddPath(Win("A.C").c_str(), -1, 2), -1);
  EXPECT_EQ(list_.AddPath("C:\\", -1, 2), -1);
  EXPECT_EQ(list_.GetCount(), 2);
  EXPECT_TRUE(rec.calls.empty());
  // Without flag 2 the same file is added again.
  EXPECT_EQ(list_.AddPath(Win("a.c").c_str(), -1, 1), 2);
  EXPECT_EQ(list_.AddPath(Win("a.c").c_str(), -1, 0), 3);
  EXPECT_EQ(AllNames(), (Names{"a.c", "C:", "a.c", "a.c"}));
  EXPECT_EQ(rec.calls.size(), 4u);
}

TEST_F(FileListEntries, BareNamesGoToTheLastFolderOfTheListWithTheRecordsData) {
  // Folders: sub\ (0), then the source folder (1); adding to sub\ again keeps the source last.
  ASSERT_EQ(list_.AddPath(Win("sub\\x.c").c_str(), -1, 0), 0);
  ASSERT_EQ(list_.AddPath(Win("y.c").c_str(), -1, 0), 1);
  ASSERT_EQ(list_.AddPath(Win("sub\\z.c").c_str(), -1, 0), 2);
  ASSERT_EQ(list_.Directories().GetCount(), 2);

  ASSERT_EQ(Add("bare.c", 0x500000007ull, FRM_READABLE | FRM_HIDDEN, 30, 10, 20), 3);
  EXPECT_EQ(Directory(3, 0), source_);
  EXPECT_EQ(Header(3)->directoryIndex, 1);
  EXPECT_EQ(Header(3)->directory, list_.Directories().TextAt(1));
  EXPECT_EQ(Header(3)->shellItem, -1);
  const FindRecord* r = list_.EntryRecord(3);
  EXPECT_EQ(r->mode, FRM_READABLE | FRM_HIDDEN);
  EXPECT_EQ(r->sizeLow, 7u);
  EXPECT_EQ(r->sizeHigh, 5u);
  EXPECT_EQ(r->written, 30u);
  EXPECT_EQ(r->created, 10u);
  EXPECT_EQ(r->accessed, 20u);
  EXPECT_STREQ(r->name, "bare.c");

  FindRecord data{};
  data.mode = FRM_READABLE | FRM_WRITABLE | FRM_SYSTEM;
  data.sizeLow = 0xFFFFFFFF;
  data.sizeHigh = 2;
  data.created = 1;
  data.accessed = 2;
  data.written = 3;
  std::strcpy(data.name, "record.h");
  ASSERT_EQ(list_.AddEntryRecord(&data, 0), 0);
  r = list_.EntryRecord(0);
  EXPECT_EQ(r->mode, data.mode);
  EXPECT_EQ(FileEntrySize64(r), 0x2FFFFFFFFull);
  EXPECT_EQ(r->created, 1u);
  EXPECT_EQ(r->accessed, 2u);
  EXPECT_EQ(r->written, 3u);
  EXPECT_EQ(Directory(0, 0), source_);
  EXPECT_EQ(Path(0, 0), Win("record.h"));

  // With no folder at all a bare name lies in the current directory.
  CFileList empty(source_.c_str(), FLS_ALLDIRS);
  ASSERT_EQ(empty.AddEntryData("lone.c", -1, kFile, 1, 0, 0, 0, 0), 0);
  int32_t length = 0;
  EXPECT_EQ(std::string(empty.EntryPath(0, &length, 0)), Win("lone.c"));
}

TEST_F(FileListEntries, AddEntryDataKeepsTheSizesHighPartOutOfTheMode) {
  struct Case {
    uint64_t size;
    uint32_t attributes;
  } cases[] = {
      {0, FRM_READABLE},
      {0xFFFFFFFFull, FRM_READABLE | FRM_WRITABLE},
      {0x100000000ull, kFile},
      {(5ull << 30) + 7, FRM_READABLE | FRM_HIDDEN},
      {(63ull << 32) + 1, kFile},      // the old design's last size
      {(1ull << 40) + 2, kFile},       // 1 TiB: beyond what mode bits could carry
      {0xFFFFFFFF00000001ull, kFile},  // every high bit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    const int32_t i = Add("f.bin", c.size, c.attributes);
    ASSERT_GE(i, 0);
    const FindRecord* r = list_.EntryRecord(i);
    EXPECT_EQ(r->mode, c.attributes);
    EXPECT_EQ(r->sizeHigh, static_cast<uint32_t>(c.size >> 32));
    EXPECT_EQ(FileEntrySize64(r), c.size);
  }
}

TEST_F(FileListEntries, InsertionIndexes) {
  struct Case {
    int32_t index;
    int32_t position;
  } cases[] = {{-1, 3}, {0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 3}, {99, 3}, {-2, 3}, {-5, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    CFileList list(source_.c_str(), FLS_ALLDIRS);
    for (const char* n : {"a", "b", "c"}) ASSERT_GE(list.AddPath(Win(n).c_str(), -1, 0), 0);
    Recorder rec(list);
    EXPECT_EQ(list.AddPath(Win("new").c_str(), c.index, 0), c.position);
    ASSERT_EQ(list.GetCount(), 4);
    int32_t length = 0;
    EXPECT_STREQ(list.EntryName(c.position, &length), "new");
    EXPECT_EQ(rec.calls, (Calls{{c.position, 1, kInsert ^ kBefore, 3,
                                 c.position < 3 ? std::string(1, 'a' + c.position) : ""},
                                {c.position, 1, kInsert, 4, "new"}}));
  }
}

TEST_F(FileListEntries, OverlongNamesAndPathsAreRefusedNeverCut) {
  ASSERT_EQ(Add(Win("first.c")), 0);  // a folder for bare names
  Recorder rec(list_);
  const std::string longest(FILELIST_MAX_NAME, 'n');
  EXPECT_EQ(Add(longest), 1);
  EXPECT_EQ(Name(1), longest);
  EXPECT_EQ(Path(1, 0), source_ + longest);
  EXPECT_EQ(Path(1, 1), longest);
  const size_t calls = rec.calls.size();
  EXPECT_EQ(Add(std::string(FILELIST_MAX_NAME + 1, 'm')), -1);
  EXPECT_EQ(Add(std::string(300, 'o')), -1);
  EXPECT_EQ(Add(std::string(2000, 'p')), -1);
  // A full path longer than the full-path buffer.
  EXPECT_EQ(list_.AddPath(Win(std::string(200, 'd') + "\\" + std::string(200, 'q')).c_str(), -1, 0),
            -1);
  EXPECT_EQ(list_.AddPath(Win(std::string(300, 'r')).c_str(), -1, 0), -1);
  // A record whose name fills its field without a terminator.
  FindRecord unterminated{};
  std::memset(unterminated.name, 'u', sizeof unterminated.name);
  EXPECT_EQ(list_.AddEntryRecord(&unterminated, -1), -1);
  EXPECT_EQ(list_.GetCount(), 2);
  EXPECT_EQ(rec.calls.size(), calls);
}

TEST_F(FileListEntries, TotalSizeCountsFilesOnlyIn64Bits) {
  EXPECT_EQ(list_.TotalSize(), 0u);
  ASSERT_GE(Add(Win("a"), 3ull << 30), 0);
  ASSERT_GE(Add(Win("b"), 3ull << 30), 0);  // two sizes below 4 GiB, their sum above
  ASSERT_GE(Add(Win("c"), (5ull << 30) + 1), 0);
  ASSERT_GE(Add(Win("d"), 0xFFFFFFFFull), 0);
  ASSERT_GE(Add(Win("folder"), 4096, kFolder), 0);
  ASSERT_GE(AddRecord("net", FRM_NETWORK | FRM_DIRECTORY, 1000), 0);
  ASSERT_GE(AddRecord("netfile", FRM_NETWORK, 1ull << 33), 0);
  ASSERT_GE(AddRecord("drive", FRM_DRIVE | FRM_DIRECTORY, 77), 0);
  EXPECT_EQ(list_.TotalSize(), (11ull << 30) + 1 + 0xFFFFFFFFull);
}

// ---------------------------------------------------------------------------------------------
// Removing

TEST_F(FileListEntries, RemoveEntryMovesTheNextPositionBackOnlyForEarlierEntries) {
  struct Case {
    int32_t next, remove, result, nextAfter;
    Names left;
  } cases[] = {
      {2, 2, 1, 2, {"a", "b", "d"}},       // the entry at the next position
      {2, 0, 1, 1, {"b", "c", "d"}},       // an earlier one
      {2, 1, 1, 1, {"a", "c", "d"}},       //
      {2, 3, 1, 2, {"a", "b", "c"}},       // a later one
      {4, 3, 1, 3, {"a", "b", "c"}},       // all returned, the last removed
      {0, 0, 1, 0, {"b", "c", "d"}},       //
      {2, 4, 0, 2, {"a", "b", "c", "d"}},  // out of range
      {2, -1, 0, 2, {"a", "b", "c", "d"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.next) + " " + std::to_string(c.remove));
    list_.RemoveAll();
    for (const char* n : {"a", "b", "c", "d"}) ASSERT_GE(Add(Win(n)), 0);
    list_.m_next = c.next;
    Recorder rec(list_);
    EXPECT_EQ(list_.RemoveEntry(c.remove), c.result);
    EXPECT_EQ(list_.m_next, c.nextAfter);
    EXPECT_EQ(AllNames(), c.left);
    if (c.result == 1) {
      EXPECT_EQ(rec.calls,
                (Calls{{c.remove, 1, kRemove ^ kBefore, 4, Names{"a", "b", "c", "d"}[c.remove]},
                       {c.remove, 1, kRemove, 3, c.remove < 3 ? c.left[c.remove] : ""}}));
    } else {
      // Nothing removed: no call, or a before call with its after call reporting 0 entries.
      if (!rec.calls.empty()) {
        ASSERT_EQ(rec.calls.size(), 2u);
        EXPECT_EQ(rec.calls[0].code, kRemove ^ kBefore);
        EXPECT_EQ(rec.calls[1].code, kRemove);
        EXPECT_EQ(rec.calls[1].count, 0);
      }
    }
    EXPECT_EQ(list_.Directories().GetCount(), 1);
  }
}

TEST_F(FileListEntries, RemovingTheLastEntryEmptiesTheFoldersButKeepsTheSource) {
  ASSERT_EQ(Add(Win("sub\\a.c")), 0);
  ASSERT_EQ(Add(Win("b.c")), 1);
  EXPECT_EQ(Path(0, 0), Win("sub\\a.c"));  // loads sub\ into the path buffer
  EXPECT_EQ(list_.RemoveEntry(1), 1);
  EXPECT_EQ(list_.Directories().GetCount(), 2);
  EXPECT_EQ(list_.RemoveEntry(0), 1);
  EXPECT_EQ(list_.GetCount(), 0);
  EXPECT_EQ(list_.Directories().GetCount(), 0);
  int32_t length = -1;
  EXPECT_EQ(std::string(list_.EntryDirectory(nullptr, 0, &length)), source_);
  EXPECT_EQ(length, static_cast<int32_t>(source_.size()));
  EXPECT_STREQ(list_.Source(), source_.c_str());
  const uint32_t state = list_.State();
  // The first new folder takes index 0 again: its path must not come from the stale buffer.
  ASSERT_EQ(Add(Win("other\\c.c")), 0);
  EXPECT_EQ(Path(0, 0), Win("other\\c.c"));
  EXPECT_EQ(list_.State(), state);
}

TEST_F(FileListEntries, RemoveAllAnnouncesOneRemovalAndEmptiesTheFolders) {
  Recorder rec(list_);
  EXPECT_EQ(list_.RemoveAll(), 0);
  EXPECT_TRUE(rec.calls.empty());
  for (const char* n : {"a", "sub\\b", "c"}) ASSERT_GE(Add(Win(n)), 0);
  EXPECT_EQ(Path(1, 0), Win("sub\\b"));
  list_.m_next = 2;
  const uint32_t state = list_.State();
  rec.calls.clear();
  EXPECT_EQ(list_.RemoveAll(), 1);
  EXPECT_EQ(rec.calls, (Calls{{0, 3, kRemove ^ kBefore, 3, "a"}, {0, 3, kRemove, 0, ""}}));
  EXPECT_EQ(list_.GetCount(), 0);
  EXPECT_EQ(list_.m_next, 0);
  EXPECT_EQ(list_.Directories().GetCount(), 0);
  EXPECT_EQ(list_.State(), state);
  EXPECT_STREQ(list_.Source(), source_.c_str());
  ASSERT_EQ(Add(Win("new\\d")), 0);
  EXPECT_EQ(Path(0, 0), Win("new\\d"));
}

// ---------------------------------------------------------------------------------------------
// Names: renaming, case, extensions

TEST_F(FileListEntries, SetEntryNameRenamesTheEntryLastReturnedByNext) {
  Write("one.c");
  Write("two.c");
  Write("three.c");
  ASSERT_EQ(list_.Scan(), 3);
  list_.Sort(0, 0);
  ASSERT_EQ(AllNames(), (Names{"one.c", "three.c", "two.c"}));
  ASSERT_STREQ(list_.Next(0), "one.c");
  ASSERT_STREQ(list_.Next(0), "three.c");
  Recorder rec(list_);
  list_.SetEntryName(-1, "drei.cpp");
  EXPECT_EQ(AllNames(), (Names{"one.c", "drei.cpp", "two.c"}));
  EXPECT_EQ(rec.calls,
            (Calls{{1, 1, kUpdate ^ kBefore, 3, "three.c"}, {1, 1, kUpdate, 3, "drei.cpp"}}));
  EXPECT_EQ(Path(1, 0), Win("drei.cpp"));
  EXPECT_EQ(list_.SortColumn(), -1);
}

TEST_F(FileListEntries, SetEntryNameResetsTheCachesAndKeepsEverythingElse) {
  ASSERT_EQ(list_.SetEntrySize(12), 1);
  ASSERT_EQ(Add(Win("sub\\a.c"), 1234, kFile, 5, 6, 7), 0);
  ASSERT_EQ(Add(Win("b.c")), 1);
  std::memcpy(list_.m_entries.ItemAt(0), "USERDATA", 8);
  int32_t length = 0;
  EXPECT_STREQ(list_.EntryExtension(list_.EntryRecord(0), &length), "c");
  FileListEntry* h = Header(0);
  h->typeName = "C-Quelle";
  h->smallIcon = 3;
  h->largeIcon = 4;
  list_.Sort(0, 0);
  ASSERT_EQ(list_.SortColumn(), 0);

  list_.SetEntryName(0, "longer_name.cpp");
  EXPECT_EQ(Name(0), "longer_name.cpp");
  EXPECT_EQ(list_.EntryRecord(0)->name, list_.EntryName(0, &length));
  h = Header(0);
  EXPECT_EQ(h->typeName, nullptr);
  EXPECT_EQ(h->smallIcon, -1);
  EXPECT_EQ(h->largeIcon, -1);
  EXPECT_STREQ(list_.EntryExtension(list_.EntryRecord(0), &length), "cpp");
  EXPECT_EQ(length, 3);
  EXPECT_EQ(list_.SortColumn(), -1);
  EXPECT_EQ(std::memcmp(list_.m_entries.ItemAt(0), "USERDATA", 8), 0);
  EXPECT_EQ(FileEntrySize64(list_.EntryRecord(0)), 1234u);
  EXPECT_EQ(list_.EntryRecord(0)->created, 6u);
  EXPECT_EQ(Path(0, 1), "sub\\longer_name.cpp");

  list_.SetEntryName(0, "x");  // shorter again
  EXPECT_EQ(Path(0, 0), Win("sub\\x"));
  EXPECT_STREQ(list_.EntryExtension(list_.EntryRecord(0), &length), "");
  EXPECT_EQ(length, 0);

  // Out of range, and -1 before Next returned anything: nothing changes, nothing is announced.
  Recorder rec(list_);
  list_.SetEntryName(2, "no");
  list_.SetEntryName(-5, "no");
  list_.m_next = 0;
  list_.SetEntryName(-1, "no");
  // A name too long for a path is refused, not cut.
  list_.SetEntryName(1, std::string(FILELIST_MAX_NAME + 1, 'l').c_str());
  EXPECT_EQ(AllNames(), (Names{"x", "b.c"}));
  EXPECT_TRUE(rec.calls.empty());
}

TEST_F(FileListEntries, ChangeCaseChangesNamesAndWithFlag100AlsoFoldersAndSource) {
  const std::string upperSub = Win("Sub\\");
  struct Case {
    int32_t flags;
    Names names;
    bool folders;  // the folder texts and the source lowered too
  } cases[] = {
      {CHGCASE_UPPER, {"MIXED.C", "\xE4RGER.TXT", "X.H"}, false},
      {CHGCASE_LOWER, {"mixed.c", "\xE4rger.txt", "x.h"}, false},
      // The Latin-1 bit is dropped: the a-umlaut keeps its case.
      {CHGCASE_UPPER | CHGCASE_LATIN1, {"MIXED.C", "\xE4RGER.TXT", "X.H"}, false},
      {CHGCASE_LOWER | 0x100, {"mixed.c", "\xE4rger.txt", "x.h"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    CFileList list(source_.c_str(), FLS_ALLDIRS);
    for (const std::string& n : {Win("MiXed.c"), upperSub + "\xE4rger.TXT", Win("x.H")})
      ASSERT_GE(list.AddPath(n.c_str(), -1, 0), 0);
    int32_t length = 0;
    ASSERT_EQ(std::string(list.EntryPath(1, &length, 0)), upperSub + "\xE4rger.TXT");
    Recorder rec(list);
    list.ChangeCase(c.flags);
    for (int32_t i = 0; i < 3; ++i) EXPECT_STREQ(list.EntryName(i, &length), c.names[i].c_str());
    EXPECT_TRUE(rec.calls.empty());
    auto lower = [](std::string s) {
      for (char& ch : s)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch + 32);
      return s;
    };
    const std::string sub = c.folders ? lower(upperSub) : upperSub;
    EXPECT_EQ(std::string(list.EntryDirectory(list.EntryRecord(1), 0, &length)), sub);
    // The path buffer held the old folder text: the new one shows.
    EXPECT_EQ(std::string(list.EntryPath(1, &length, 0)), sub + c.names[1]);
    EXPECT_EQ(std::string(list.Source()), c.folders ? lower(source_) : source_);
  }
}

TEST_F(FileListEntries, ExtensionsStartAfterTheLastDot) {
  struct Case {
    const char* name;
    const char* extension;
  } cases[] = {
      {"a.txt", "txt"}, {"noext", ""},      {".bashrc", "bashrc"}, {"a.b.c", "c"},
      {"trail.", ""},   {"x.TAR.GZ", "GZ"}, {"..x", "x"},
  };
  for (const Case& c : cases) ASSERT_GE(Add(Win(c.name)), 0);
  for (int32_t i = 0; i < list_.GetCount(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    int32_t length = -1;
    const FindRecord* r = list_.EntryRecord(i);
    const char* ext = list_.EntryExtension(r, &length);
    ASSERT_NE(ext, nullptr);
    EXPECT_STREQ(ext, c.extension);
    EXPECT_EQ(length, static_cast<int32_t>(std::strlen(c.extension)));
    EXPECT_EQ(ext, r->name + std::strlen(c.name) - length);  // a pointer into the name
    EXPECT_EQ(list_.EntryExtension(r, &length), ext);        // the same from the cache
  }
  int32_t length = -1;
  EXPECT_EQ(list_.EntryExtension(nullptr, &length), nullptr);
  EXPECT_EQ(length, 0);
}

// ---------------------------------------------------------------------------------------------
// Path texts

TEST_F(FileListEntries, PathTextsFullAndRelativeWithTheFullPathOutsideTheSource) {
  // dir_ is /tmp/qftreeXXXXXX: a sibling of the same length, the parent (shorter) and the root.
  std::string sibling = dir_;
  sibling.replace(sibling.size() - 6, 6, "zzzzzz");
  std::string siblingWin = "C:" + sibling + "\\x.c";
  for (char& ch : siblingWin)
    if (ch == '/') ch = '\\';
  struct Case {
    std::string path;
    std::string relativePath, relativeDirectory;
  } cases[] = {
      {Win("a.c"), "a.c", ""},
      {Win("sub\\deeper\\b.h"), "sub\\deeper\\b.h", "sub\\deeper\\"},
      {siblingWin, siblingWin, DirOf(siblingWin)},
      {"C:\\tmp\\up.c", "C:\\tmp\\up.c", "C:\\tmp\\"},
      {"C:\\r.c", "C:\\r.c", "C:\\"},
  };
  for (const Case& c : cases) ASSERT_GE(Add(c.path), 0) << c.path;
  ASSERT_GE(list_.AddPath("C:\\", -1, 1), 0);
  for (int32_t i = 0; i < list_.GetCount(); ++i) {
    const bool drive = i == static_cast<int32_t>(std::size(cases));
    const std::string full = drive ? "C:" : cases[i].path;
    const std::string rel = drive ? "C:" : cases[i].relativePath;
    SCOPED_TRACE(full);
    EXPECT_EQ(Path(i, 0), full);
    EXPECT_EQ(Path(i, 1), rel);
    EXPECT_EQ(list_.EntryPathLength(i, 0), static_cast<int32_t>(full.size()));
    EXPECT_EQ(list_.EntryPathLength(i, 1), static_cast<int32_t>(rel.size()));
    EXPECT_EQ(Directory(i, 0), drive ? "" : DirOf(full));
    EXPECT_EQ(Directory(i, 1), drive ? "" : cases[i].relativeDirectory);
  }
  // The list's own folder: the source, or an empty text relative to itself.
  int32_t length = -1;
  EXPECT_EQ(std::string(list_.EntryDirectory(nullptr, 0, &length)), source_);
  EXPECT_EQ(length, static_cast<int32_t>(source_.size()));
  EXPECT_STREQ(list_.EntryDirectory(nullptr, 1, &length), "");
  EXPECT_EQ(length, 0);
  CFileList none;
  length = -1;
  EXPECT_STREQ(none.EntryDirectory(nullptr, 0, &length), "");
  EXPECT_EQ(length, 0);
}

TEST_F(FileListEntries, IndexesOutOfRangeGiveNullTextsAndZeros) {
  ASSERT_EQ(Add(Win("only.c")), 0);
  for (int32_t i : {-1, 1, 2, -100, INT32_MAX, INT32_MIN}) {
    SCOPED_TRACE(i);
    int32_t length = 7;
    EXPECT_EQ(list_.EntryName(i, &length), nullptr);
    EXPECT_EQ(length, 0);
    length = 7;
    EXPECT_EQ(list_.EntryPath(i, &length, 0), nullptr);
    EXPECT_EQ(length, 0);
    length = 7;
    EXPECT_EQ(list_.EntryPath(i, &length, 1), nullptr);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(list_.EntryPathLength(i, 0), 0);
    EXPECT_EQ(list_.EntryPathLength(i, 1), 0);
    EXPECT_EQ(list_.EntryRecord(i), nullptr);
  }
  EXPECT_EQ(Name(0), "only.c");
}

// ---------------------------------------------------------------------------------------------
// Finding

TEST_F(FileListEntries, FindEntryInDirectoryComparesWholeNamesIgnoringAsciiCase) {
  const Names stored = {"a",
                        "ab",
                        "abcdef",
                        "abcdefg",
                        "abcdefgh",
                        "Makefile.txt",
                        "file[1]x.c",
                        "\xC4"
                        "bcdefgh"};
  for (const std::string& n : stored) ASSERT_GE(Add(Win(n)), 0);
  ASSERT_GE(Add(Win("sub\\abcdef")), 0);
  ASSERT_GE(Add(Win("abcdefg")), 0);  // a second one: the first is found
  const int32_t top = Header(0)->directoryIndex;
  const int32_t sub = Header(static_cast<int32_t>(stored.size()))->directoryIndex;
  ASSERT_NE(top, sub);
  struct Case {
    std::string key;
    int32_t length;  // of the key to use
    int32_t directory;
    int32_t found;
  } cases[] = {
      {"ABCDEF", 6, top, 2},
      {"abcdef", 6, sub, 8},
      {"makefile.TXT", 12, top, 5},
      {"MAKEFILE.TXT", 12, sub, -1},
      {"abcdefg", 7, top, 3},
      {"AbCdEfG", 7, top, 3},
      {"abcdefh", 7, top, -1},
      {"ABCDEFGH", 8, top, 4},
      {"abcdefgi", 8, top, -1},
      {"abcdefgh", 2, top, 1},   // only the given length counts
      {"abcdefgh", 3, top, -1},  // no "abc"
      {"A", 1, top, 0},
      {"file{1}x.c", 10, top, -1},  // equal with bit 5 masked, but not the same name
      {"FILE[1]X.C", 10, top, 6},
      {"\xE4"
       "bcdefgh",
       8, top, -1},  // the a-umlaut is no ASCII letter
      {"\xC4"
       "BCDEFGH",
       8, top, 7},
      {"abcdef", 6, 99, -1},
      {"abcdef", 6, -1, -1},
      {"", 0, top, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key + " " + std::to_string(c.length));
    // The key in a block of exactly its length, unterminated: any read beyond it is caught.
    std::unique_ptr<char[]> key(new char[c.length > 0 ? c.length : 1]);
    std::memcpy(key.get(), c.key.data(), c.length);
    EXPECT_EQ(list_.FindEntryInDirectory(key.get(), c.directory, c.length), c.found);
  }
}

TEST_F(FileListEntries, FindEntryTakesTheFolderByItsText) {
  ASSERT_EQ(Add(Win("a.c")), 0);
  ASSERT_EQ(Add(Win("sub\\a.c")), 1);
  ASSERT_EQ(Add(Win("sub\\Long_Name.cpp")), 2);
  std::string upper = Win("SUB\\");
  for (char& ch : upper)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
  struct Case {
    std::string name, directory;
    int32_t found;
  } cases[] = {
      {"a.c", source_, 0},
      {"A.C", Win("sub\\"), 1},
      {"long_name.CPP", upper, 2},
      {"long_name.cpp", source_, -1},
      {"a.c", DirOf(source_.substr(0, source_.size() - 1)), -1},  // the parent folder
      {"a.c", Win("sub"), -1},                                    // no separator: another length
      {"a.c", Win("other\\"), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " in " + c.directory);
    EXPECT_EQ(
        list_.FindEntry(c.name.c_str(), c.directory.c_str(), static_cast<int32_t>(c.name.size()),
                        static_cast<int32_t>(c.directory.size())),
        c.found);
  }
}

// ---------------------------------------------------------------------------------------------
// Sorting

// Four files whose every column orders them differently, in three folders.
class FileListSorting : public FileListEntries {
 protected:
  void SetUp() override {
    FileListEntries::SetUp();
    struct File {
      const char* path;
      uint64_t size;
      uint32_t mode, created, accessed, written, spare;
      const char* type;
    } files[] = {
        {"x10\\b.TXT", 5ull << 30, 0x23, 300, 1, 50, 2, "Textdokument"},
        {"x2\\a10.c", 0xFFFFFFFFull, 0x41, 100, 0xFFFFFFFF, 50, 0x80000000, nullptr},
        {"x10\\a9.C", (0x80000000ull << 32) + 7, 0x43, 400, 0x80000000, 10, 1, "c-Quelle"},
        {"y\\d", 0, 0x01, 200, 2, 0, 0xFFFFFFFF, "C-QUELLE"},
    };
    for (const File& f : files) {
      const int32_t i = Add(Win(f.path), f.size, f.mode, f.written, f.created, f.accessed);
      ASSERT_GE(i, 0);
      Header(i)->spare = f.spare;
      Header(i)->typeName = f.type;
    }
  }
};

TEST_F(FileListSorting, EveryColumnAscendingAndDescending) {
  const Names byName = {"a10.c", "a9.C", "b.TXT", "d"};
  const Names byNatural = {"a9.C", "a10.c", "b.TXT", "d"};
  struct Case {
    int32_t column;
    int32_t flags;
    Names order;  // ascending; descending is its reverse
  } cases[] = {
      {0, 0, byName},
      {0, FLSORT_NATURAL, byNatural},
      {10, 0, byName},  // codes above 9 order by name
      {255, FLSORT_NATURAL, byNatural},
      {0x105, 0, {"d", "a10.c", "b.TXT", "a9.C"}},  // only the low byte is the column: size
      {1, 0, {"a10.c", "a9.C", "d", "b.TXT"}},      // type names ignoring case; null is ""
      {1, FLSORT_NATURAL, {"a10.c", "a9.C", "d", "b.TXT"}},
      {2, 0, {"a10.c", "d", "b.TXT", "a9.C"}},
      {3, 0, {"b.TXT", "d", "a9.C", "a10.c"}},  // unsigned: no time (-1) is the latest
      {4, 0, {"d", "a9.C", "a10.c", "b.TXT"}},  // equal times: the names decide
      {5, 0, {"d", "a10.c", "b.TXT", "a9.C"}},  // 64-bit sizes
      {6, 0, {"a9.C", "b.TXT", "a10.c", "d"}},  // x10\ before x2\ before y\, then the names
      {6, FLSORT_NATURAL, {"a10.c", "a9.C", "b.TXT", "d"}},  // x2\ before x10\ .
      {7, 0, {"d", "a10.c", "a9.C", "b.TXT"}},               // "" < "c" = "C" < "TXT"
      {7, FLSORT_NATURAL, {"d", "a9.C", "a10.c", "b.TXT"}},
      {8, 0, {"d", "b.TXT", "a10.c", "a9.C"}},
      {9, 0, {"a9.C", "b.TXT", "a10.c", "d"}},  // unsigned spare words
  };
  for (const Case& c : cases) {
    for (int32_t descending : {0, FLSORT_DESCENDING}) {
      for (int32_t mixed : {0, FLSORT_DIRSMIXED}) {  // no folders here: no difference
        const int32_t flags = c.flags | descending | mixed;
        SCOPED_TRACE("column " + std::to_string(c.column) + " flags " + std::to_string(flags));
        list_.Sort(c.column, flags);
        EXPECT_EQ(list_.SortColumn(), (c.column & 0xFF) | flags);
        Names expected = c.order;
        if (descending) expected.assign(c.order.rbegin(), c.order.rend());
        EXPECT_EQ(AllNames(), expected);
        // The comparison agrees with the order it made.
        EXPECT_EQ(list_.CompareIndexes(1, 1), 0);
        EXPECT_LT(list_.CompareIndexes(0, 1), 0);
        EXPECT_GT(list_.CompareIndexes(3, 2), 0);
        EXPECT_LT(list_.CompareEntries(list_.m_entries.ItemAt(1), list_.m_entries.ItemAt(3)), 0);
      }
    }
  }
}

TEST_F(FileListEntries, FoldersComeFirstDrivesBeforeThemNetworkEntriesAfter) {
  // Rank of each kind: drive, folder, network folder, network shortcut, file.
  ASSERT_GE(Add(Win("Beta"), 0, kFolder, 9, 9, 9), 0);
  ASSERT_GE(Add(Win("z.h"), 100, kFile, 1, 1, 1), 0);
  ASSERT_GE(AddRecord("Bnet", FRM_NETWORK | FRM_DIRECTORY | FRM_READABLE), 0);
  ASSERT_GE(AddRecord("Alink", FRM_NETWORK | FRM_DIRECTORY | FRM_ARCHIVE | FRM_READABLE), 0);
  ASSERT_GE(AddRecord("Zdrive", FRM_DRIVE | FRM_DIRECTORY), 0);
  ASSERT_GE(Add(Win("alpha"), 0, kFolder, 1, 1, 1), 0);
  ASSERT_GE(Add(Win("A.c"), 5, kFile, 9, 9, 9), 0);
  ASSERT_GE(AddRecord("Anet", FRM_NETWORK | FRM_DIRECTORY | FRM_READABLE), 0);
  ASSERT_GE(AddRecord("Ydrive", FRM_DRIVE | FRM_DIRECTORY), 0);
  auto rank = [this](int32_t i) {
    const uint32_t mode = list_.EntryRecord(i)->mode;
    if (!(mode & FRM_DIRECTORY)) return 4;
    if (mode & FRM_DRIVE) return 0;
    if (!(mode & FRM_NETWORK)) return 1;
    return (mode & 0x40) ? 3 : 2;
  };
  for (int32_t column = 0; column <= 10; ++column) {
    for (int32_t flags :
         {0, FLSORT_NATURAL, FLSORT_DESCENDING, FLSORT_NATURAL | FLSORT_DESCENDING}) {
      SCOPED_TRACE("column " + std::to_string(column) + " flags " + std::to_string(flags));
      list_.Sort(column, flags);
      for (int32_t i = 1; i < list_.GetCount(); ++i)
        EXPECT_LE(rank(i - 1), rank(i)) << Name(i - 1) << " before " << Name(i);
    }
  }
  struct Case {
    int32_t column, flags;
    Names order;
  } cases[] = {
      {0, 0, {"Ydrive", "Zdrive", "alpha", "Beta", "Anet", "Bnet", "Alink", "A.c", "z.h"}},
      // Descending: the kinds keep their places, the names within them turn round.
      {0,
       FLSORT_DESCENDING,
       {"Zdrive", "Ydrive", "Beta", "alpha", "Bnet", "Anet", "Alink", "z.h", "A.c"}},
      {5,
       FLSORT_DESCENDING,
       {"Zdrive", "Ydrive", "Beta", "alpha", "Bnet", "Anet", "Alink", "z.h", "A.c"}},
      {4, 0, {"Ydrive", "Zdrive", "alpha", "Beta", "Anet", "Bnet", "Alink", "z.h", "A.c"}},
      // Folders mixed in: only the column counts.
      {0,
       FLSORT_DIRSMIXED,
       {"A.c", "Alink", "alpha", "Anet", "Beta", "Bnet", "Ydrive", "z.h", "Zdrive"}},
      {0,
       FLSORT_DIRSMIXED | FLSORT_DESCENDING,
       {"Zdrive", "z.h", "Ydrive", "Bnet", "Beta", "Anet", "alpha", "Alink", "A.c"}},
      // Type names: files have none (""), folders count as "Dateiordner".
      {1,
       FLSORT_DIRSMIXED,
       {"A.c", "z.h", "Alink", "alpha", "Anet", "Beta", "Bnet", "Ydrive", "Zdrive"}},
      {5,
       FLSORT_DIRSMIXED,
       {"Alink", "alpha", "Anet", "Beta", "Bnet", "Ydrive", "Zdrive", "A.c", "z.h"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("column " + std::to_string(c.column) + " flags " + std::to_string(c.flags));
    list_.Sort(c.column, c.flags);
    EXPECT_EQ(AllNames(), c.order);
  }
}

TEST_F(FileListEntries, EqualNamesAreOrderedByTheirFolders) {
  ASSERT_GE(Add(Win("x2\\same.c"), 1), 0);
  ASSERT_GE(Add(Win("x10\\same.c"), 1), 0);
  ASSERT_GE(Add(Win("x10\\other.c"), 1), 0);
  struct Case {
    int32_t column, flags;
    Names directories;  // relative, in the sorted order
  } cases[] = {
      {0, 0, {"x10\\", "x10\\", "x2\\"}},  // other.c, then same.c by folder
      {0, FLSORT_NATURAL, {"x10\\", "x2\\", "x10\\"}},
      {0, FLSORT_DESCENDING, {"x2\\", "x10\\", "x10\\"}},
      {5, 0, {"x10\\", "x10\\", "x2\\"}},
      {5, FLSORT_NATURAL | FLSORT_DESCENDING, {"x10\\", "x2\\", "x10\\"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("column " + std::to_string(c.column) + " flags " + std::to_string(c.flags));
    list_.Sort(c.column, c.flags);
    Names dirs;
    for (int32_t i = 0; i < list_.GetCount(); ++i) dirs.push_back(Directory(i, 1));
    EXPECT_EQ(dirs, c.directories);
  }
}

TEST_F(FileListEntries, SortAnnouncesTheReorderAndRestartsNext) {
  Write("c");
  Write("a");
  Write("b");
  ASSERT_EQ(list_.Scan(), 3);
  ASSERT_EQ(list_.State(), FLSTATE_NEXT);
  ASSERT_NE(list_.Next(0), nullptr);
  ASSERT_NE(list_.Next(0), nullptr);
  EXPECT_EQ(list_.Scan(), -1);  // nothing more to list
  ASSERT_EQ(list_.State(), FLSTATE_DONE);
  Recorder rec(list_);
  list_.Sort(0, 0);
  ASSERT_EQ(rec.calls.size(), 2u);
  EXPECT_EQ(rec.calls[0].first, 0);
  EXPECT_EQ(rec.calls[0].count, 3);
  EXPECT_EQ(rec.calls[0].code, kReorder ^ kBefore);
  EXPECT_EQ(rec.calls[1], (Call{0, 3, kReorder, 3, "a"}));
  EXPECT_EQ(list_.State(), FLSTATE_NEXT);
  EXPECT_EQ(list_.m_next, 0);
  EXPECT_EQ(AllNames(), (Names{"a", "b", "c"}));
  EXPECT_STREQ(list_.Next(0), "a");

  // A new listing (state 0) stays new; one entry sorts without a call.
  CFileList fresh(source_.c_str(), FLS_ALLDIRS);
  Recorder freshRec(fresh);
  ASSERT_EQ(fresh.AddPath(Win("one").c_str(), -1, 0), 0);
  freshRec.calls.clear();
  fresh.m_next = 1;
  fresh.Sort(4, FLSORT_DESCENDING);
  EXPECT_TRUE(freshRec.calls.empty());
  EXPECT_EQ(fresh.State(), FLSTATE_NEW);
  EXPECT_EQ(fresh.m_next, 0);
  EXPECT_EQ(fresh.SortColumn(), 4 | FLSORT_DESCENDING);
}

TEST_F(FileListEntries, SortedInsertionByExtensionReadsEachNewNameAfresh) {
  for (const char* n : {"a.c", "b.h", "c.txt"}) ASSERT_GE(Add(Win(n)), 0);
  list_.Sort(7, 0);
  // Names of differing lengths one after another: an extension position kept from the previous
  // name would point elsewhere, or beyond the name.
  struct Step {
    const char* name;
    int32_t position;
  } steps[] = {
      {"longname.zz", 3}, {"q.a", 0},   {"verylongname.d", 2},
      {"r", 0},           {"s.TXT", 6},  // an equal extension: after c.txt by the names
  };
  for (const Step& s : steps)
    EXPECT_EQ(Add(Win(s.name), 0, kFile, 0, 0, 0, -2), s.position) << s.name;
  EXPECT_EQ(AllNames(),
            (Names{"r", "q.a", "a.c", "verylongname.d", "b.h", "c.txt", "s.TXT", "longname.zz"}));
}

TEST_F(FileListEntries, SortedInsertionGoesAfterTheLastEqualEntry) {
  // Sorted by the spare word, which is 0 for every new entry: equal entries are those with the
  // same name in the same folder. The created time tells them apart.
  for (const char* n : {"a", "c", "e"}) ASSERT_GE(Add(Win(n)), 0);
  list_.Sort(9, 0);
  Recorder rec(list_);
  struct Step {
    const char* name;
    uint32_t id;
    int32_t position;
  } steps[] = {{"d", 1, 2}, {"c", 2, 2}, {"c", 3, 3}, {"A", 4, 1}, {"f", 5, 7}, {"0", 6, 0}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    rec.calls.clear();
    EXPECT_EQ(Add(Win(s.name), 0, kFile, 0, s.id, 0, -2), s.position);
    EXPECT_EQ(list_.EntryRecord(s.position)->created, s.id);
    EXPECT_EQ(rec.calls.size(), 2u);
    if (rec.calls.size() == 2) {
      EXPECT_EQ(rec.calls[0].first, s.position);
      EXPECT_EQ(rec.calls[1], (Call{s.position, 1, kInsert, list_.GetCount(), s.name}));
    }
  }
  EXPECT_EQ(AllNames(), (Names{"0", "a", "A", "c", "c", "c", "d", "e", "f"}));
  EXPECT_EQ(list_.EntryRecord(3)->created, 0u);  // the first "c" stays first
  EXPECT_EQ(list_.EntryRecord(4)->created, 2u);
  EXPECT_EQ(list_.EntryRecord(5)->created, 3u);
  EXPECT_EQ(list_.SortColumn(), 9);

  // Descending by size with folders first: a folder goes among the folders.
  list_.Sort(5, FLSORT_DESCENDING);
  ASSERT_GE(Add(Win("big"), 1000, kFile, 0, 0, 0, -2), 0);
  EXPECT_EQ(Add(Win("dir"), 0, kFolder, 0, 0, 0, -2), 0);
  EXPECT_EQ(Name(1), "big");

  // An insertion at a position leaves the order undefined; -2 then appends.
  EXPECT_EQ(Add(Win("mid"), 0, kFile, 0, 0, 0, 3), 3);
  EXPECT_EQ(list_.SortColumn(), -1);
  const int32_t count = list_.GetCount();
  EXPECT_EQ(Add(Win("0"), 0, kFile, 0, 0, 0, -2), count);
}

// ---------------------------------------------------------------------------------------------
// The user area and the entry layout

TEST_F(FileListEntries, SetEntrySizeRoundsTheUserAreaTo8AndRefusesBadSizes) {
  struct Case {
    int32_t size;
    int32_t result;
    int32_t userArea;
  } cases[] = {
      {4, 1, 0},  {5, 1, 8},  {12, 1, 8},  {13, 1, 16},   {20, 1, 16},        {4100, 1, 4096},
      {3, 0, 16}, {0, 0, 16}, {-4, 0, 16}, {4101, 0, 16}, {INT32_MAX, 0, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    CFileList list;
    ASSERT_EQ(list.SetEntrySize(20), 1);
    EXPECT_EQ(list.SetEntrySize(c.size), c.result);
    EXPECT_EQ(list.m_userAreaSize, c.userArea);
    EXPECT_EQ(list.m_recordOffset,
              c.userArea + static_cast<int32_t>(offsetof(FileListEntry, record)));
  }
  // Refused while entries exist, allowed again once they are gone.
  ASSERT_EQ(Add(Win("a")), 0);
  EXPECT_EQ(list_.SetEntrySize(12), 0);
  EXPECT_EQ(list_.m_userAreaSize, 0);
  list_.RemoveAll();
  EXPECT_EQ(list_.SetEntrySize(12), 1);
  EXPECT_EQ(list_.m_userAreaSize, 8);
}

TEST_F(FileListEntries, TheUserAreaIsZeroedForNewEntriesAndTravelsWithThem) {
  // A first size, then a larger one: the scratch entry must grow with it.
  ASSERT_EQ(list_.SetEntrySize(12), 1);
  ASSERT_EQ(Add(Win("first")), 0);
  ASSERT_EQ(list_.RemoveAll(), 1);
  ASSERT_EQ(list_.SetEntrySize(36), 1);
  ASSERT_EQ(list_.m_userAreaSize, 32);
  const Names names = {"d", "b", "sub\\e", "a", "c"};
  for (size_t k = 0; k < names.size(); ++k) {
    const int32_t i = Add(Win(names[k]), 10 - k);
    ASSERT_EQ(i, static_cast<int32_t>(k));
    char* item = list_.m_entries.ItemAt(i);
    for (int32_t b = 0; b < 32; ++b) ASSERT_EQ(item[b], 0) << "byte " << b;
    // The record part lies the record offset behind the item, the name right behind it.
    EXPECT_EQ(reinterpret_cast<char*>(list_.EntryRecord(i)), item + list_.m_recordOffset);
    int32_t length = 0;
    EXPECT_EQ(list_.EntryName(i, &length), list_.EntryRecord(i)->name);
    EXPECT_EQ(list_.EntryName(i, &length), list_.m_entries.TextAt(i));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(Header(i)) % 8, 0u);
    std::snprintf(item, 32, "user data of %s", names[k].c_str());
  }
  auto expectOwnData = [this](const char* when) {
    for (int32_t i = 0; i < list_.GetCount(); ++i) {
      const std::string name = Name(i);
      const std::string own = "user data of " + (name == "e" ? std::string("sub\\e") : name);
      EXPECT_STREQ(list_.m_entries.ItemAt(i), own.c_str()) << when << " " << name;
    }
  };
  list_.Sort(0, 0);
  EXPECT_EQ(AllNames(), (Names{"a", "b", "c", "d", "e"}));
  expectOwnData("sorted by name");
  list_.Sort(5, 0);
  EXPECT_EQ(AllNames(), (Names{"c", "a", "e", "b", "d"}));
  expectOwnData("sorted by size");
  list_.RemoveEntry(1);
  list_.SetEntryName(0, "c");
  expectOwnData("after removing and renaming");
  // A new entry starts with a zeroed area again, wherever it goes.
  for (int32_t index : {0, -1, -2}) {
    const int32_t i = Add(Win("n"), 0, kFile, 0, 0, 0, index);
    ASSERT_GE(i, 0);
    const char* item = list_.m_entries.ItemAt(i);
    for (int32_t b = 0; b < 32; ++b) ASSERT_EQ(item[b], 0) << "byte " << b;
  }
}

}  // namespace
