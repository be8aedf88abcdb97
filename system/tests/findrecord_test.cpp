// Tests of the find iterator and its records in a temporary tree: patterns, "." and "..", modes,
// sizes beyond 4 GiB, times, failures and the accessors.
#include "system/findrecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "temp_tree.h"

namespace {

using Names = std::vector<std::string>;

// Creates files in a temporary tree, then checks what searches and single-path lookups report
// about them, down to exact mode bits and split sizes. List walks a whole search and closes its
// handle, while One keeps just the first record, so tests can study a record without handling the
// iterator. Failure tests put stale values into the record first, so a pass shows that the call
// itself cleared them. The accessor test needs no files and fills its records by hand.
class FindRecords : public TempTree {
 protected:
  Names List(const std::string& pattern, int32_t* error = nullptr) {
    Names out;
    FindRecord r;
    HANDLE h = FindFirstEntry(pattern.c_str(), &r, error);
    if (h == nullptr) return out;
    // The opening call has already filled the first record, so the name is stored before the
    // search moves on. Any nonzero result ends the loop.
    do {
      out.push_back(r.name);
    } while (FindNextEntry(h, &r) == 0);
    EXPECT_EQ(FindCloseEntry(h), 0);
    return out;
  }
  FindRecord One(const std::string& name) {
    FindRecord r{};
    HANDLE h = FindFirstEntry(name.c_str(), &r, nullptr);
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value. The null check below therefore still has to guard the close.
    EXPECT_NE(h, nullptr) << name;
    if (h) FindCloseEntry(h);
    return r;
  }
};

TEST_F(FindRecords, SearchesFindExactlyTheMatchingNames) {
  MakeDir("tree/sub");
  for (const char* n : {"tree/a.c", "tree/B.C", "tree/a.cpp", "tree/c.h", "tree/sub/d.c"}) Write(n);
  // Matching ignores case, does not descend into sub, and does not let "*.c" take a.cpp. The order
  // ignores case too: by bytes, B.C would come before a.c.
  EXPECT_EQ(List("tree\\*.c"), (Names{"a.c", "B.C"}));
  EXPECT_EQ(List(Win("tree\\*")), (Names{".", "..", "a.c", "a.cpp", "B.C", "c.h", "sub"}));
  EXPECT_EQ(List("tree/sub/*.*"), (Names{".", "..", "d.c"}));
  const Names root = List("C:\\*");
  EXPECT_FALSE(root.empty());
  for (const std::string& n : root) EXPECT_TRUE(n != "." && n != "..") << n;
}

TEST_F(FindRecords, ModesSizesAndTimes) {
  MakeDir("dir");
  Write("plain.txt", "hello");
  Write(".big");
  ASSERT_EQ(truncate(Native(".big").c_str(), (5LL << 30) + 7), 0);  // sparse
  ASSERT_EQ(chmod(Native(".big").c_str(), 0444), 0);
  SetWriteTime("plain.txt", 1577836800);

  const FindRecord big = One(".big");
  // Read-only and hidden; the layer marks every file for archiving. No size bits in the mode.
  EXPECT_EQ(big.mode, FRM_READABLE | FRM_HIDDEN | FRM_ARCHIVE);
  // 5 GiB + 7 is 0x140000007, so the high word is 1 and the low word 0x40000007.
  EXPECT_EQ(big.sizeHigh, 1u);
  EXPECT_EQ(big.sizeLow, 0x40000007u);
  EXPECT_EQ(FileEntrySize64(&big), (5ULL << 30) + 7);

  const FindRecord plain = One("plain.txt");
  EXPECT_EQ(plain.mode, FRM_READABLE | FRM_WRITABLE | FRM_ARCHIVE);
  EXPECT_EQ(FileEntrySize64(&plain), 5u);
  EXPECT_EQ(plain.written, 1577836800u);
  EXPECT_EQ(plain.accessed, 1577836800u);
  EXPECT_STREQ(plain.name, "plain.txt");

  // The record carries the spelling on disk, not the one searched for. A folder gets no archive
  // bit and reports size 0.
  const FindRecord dir = One("DIR");
  EXPECT_EQ(dir.mode, FRM_READABLE | FRM_WRITABLE | FRM_DIRECTORY);
  EXPECT_STREQ(dir.name, "dir");
  EXPECT_EQ(FileEntrySize64(&dir), 0u);
}

TEST_F(FindRecords, FailuresGiveTheirCodesAndAnEmptyRecord) {
  Write("file.txt", "x");
  struct Case {
    const char* pattern;
    int32_t error;
  };
  const Case cases[] = {
      {"*.none", FIND_NOTFOUND},
      {"file.txt\\*", FIND_BADDIR},
      {"nodir\\*", FIND_FAILED},  // a missing folder is none of the named failures
      {"\\\\server\\share\\*", FIND_FAILED},
  };
  for (const Case& c : cases) {
    FindRecord r;
    r.sizeLow = 99;
    std::strcpy(r.name, "stale");
    int32_t error = 0;
    EXPECT_EQ(FindFirstEntry(c.pattern, &r, &error), nullptr) << c.pattern;
    EXPECT_EQ(error, c.error) << c.pattern;
    EXPECT_EQ(r.sizeLow, 0u);
    EXPECT_STREQ(r.name, "");
    EXPECT_EQ(FindFirstEntry(c.pattern, &r, nullptr), nullptr);  // no error word: fine
  }
  int32_t error = 0;
  EXPECT_EQ(FindFirstEntry("*", nullptr, &error), nullptr);
  EXPECT_EQ(error, FIND_BADARG);

  FindRecord r;
  HANDLE h = FindFirstEntry("file.txt", &r, nullptr);
  ASSERT_NE(h, nullptr);
  // The single match was delivered by the opening call, so the next valid step finds nothing more.
  EXPECT_EQ(FindNextEntry(h, nullptr), FIND_BADARG);
  EXPECT_EQ(FindNextEntry(h, &r), FIND_NOTFOUND);
  EXPECT_EQ(FindCloseEntry(h), 0);
  EXPECT_EQ(FindCloseEntry(h), FIND_BADARG);
  EXPECT_EQ(FindCloseEntry(nullptr), FIND_BADARG);
  // A closed handle simply ends a search loop with FIND_NOTFOUND, while closing it again or
  // passing INVALID_HANDLE_VALUE is a bad argument. Even that refused call clears the record.
  EXPECT_EQ(FindNextEntry(h, &r), FIND_NOTFOUND);
  r.sizeLow = 5;
  EXPECT_EQ(FindNextEntry(INVALID_HANDLE_VALUE, &r), FIND_BADARG);
  EXPECT_EQ(r.sizeLow, 0u);
}

TEST_F(FindRecords, EntryInfoOfOnePath) {
  Write("file.txt", "12345");
  SetWriteTime("file.txt", 1500000000);
  struct Case {
    const char* path;
    int32_t result;
    uint32_t mode;
    uint32_t written;
  };
  const Case cases[] = {
      {"file.txt", 0, FRM_READABLE | FRM_WRITABLE | FRM_ARCHIVE, 1500000000u},
      {".", 0, FRM_READABLE | FRM_WRITABLE | FRM_DIRECTORY, FINDRECORD_NO_TIME},
      {"missing.txt", FIND_NOTFOUND, 0, FINDRECORD_NO_TIME},
      {"nodir\\x.txt", FIND_BADDIR, 0, FINDRECORD_NO_TIME},
      // Refused by the system for another reason: counts as present, yet with nothing stale.
      {"\\\\server\\share\\*.*", 0, 0, FINDRECORD_NO_TIME},
  };
  for (const Case& c : cases) {
    FindRecord r;
    r.mode = 0xFFFF;
    r.sizeLow = 77;
    r.sizeHigh = 3;
    r.created = r.accessed = r.written = 42;
    std::strcpy(r.name, "stale");
    EXPECT_EQ(GetEntryInfo(c.path, &r), c.result) << c.path;
    EXPECT_EQ(r.mode, c.mode) << c.path;
    // The name stays empty even on success, so a caller has to keep the path it asked for.
    EXPECT_STREQ(r.name, "") << c.path;
    // The expected time also selects the checks. A real time marks the 5-byte file; no time with
    // mode 0 marks a record that must be blank; the "." row matches neither branch, as a folder's
    // time cannot be predicted here.
    if (c.written != FINDRECORD_NO_TIME) {
      EXPECT_EQ(r.written, c.written);
      EXPECT_EQ(FileEntrySize64(&r), 5u);
    } else if (c.mode == 0) {
      EXPECT_EQ(r.written, FINDRECORD_NO_TIME) << c.path;
      EXPECT_EQ(r.created, FINDRECORD_NO_TIME) << c.path;
      EXPECT_EQ(FileEntrySize64(&r), 0u) << c.path;
    }
  }
  EXPECT_EQ(GetEntryInfo("file.txt", nullptr), FIND_BADARG);
}

TEST(FindRecordAccessors, TimesFallBackToTheLatestKnown) {
  // Selector 1 asks for the creation time, 2 for the access time, and other values such as 0 and 9
  // for the write time. The fallback is not simply the largest value: {100, 200, none} with
  // selector 0 gives 100, the creation time, although the access time is later.
  struct Case {
    uint32_t created, accessed, written;
    int32_t which;
    uint32_t expected;
  };
  const uint32_t none = FINDRECORD_NO_TIME;
  const Case cases[] = {
      {100, 200, 300, 1, 100},   {100, 200, 300, 2, 200},     {100, 200, 300, 0, 300},
      {100, 200, 300, 9, 300},   {100, none, 300, 2, 300},    {100, 200, none, 0, 100},
      {none, 200, none, 1, 200}, {none, none, none, 1, none},
  };
  for (const Case& c : cases) {
    FindRecord r{};
    r.created = c.created;
    r.accessed = c.accessed;
    r.written = c.written;
    EXPECT_EQ(FileEntryTime(&r, c.which), c.expected) << c.which;
  }
  EXPECT_EQ(FileEntryTime(nullptr, 1), none);
  EXPECT_EQ(FileEntryLatestTime(nullptr), none);
  // All bits set keeps a null record distinct from an empty file, whose size is 0.
  EXPECT_EQ(FileEntrySize64(nullptr), ~uint64_t{0});
  FindRecord r{};
  r.sizeLow = 0xFFFFFFFF;
  r.sizeHigh = 0x40;  // 256 GiB and more: no wrap, no mode bits
  EXPECT_EQ(FileEntrySize64(&r), 0x40FFFFFFFFULL);
}

TEST_F(FindRecords, FullPathBounded) {
  char buffer[400];
  const std::string expected = Win("x.c");
  EXPECT_EQ(GetFullPathBounded("x.c", buffer, sizeof buffer),
            static_cast<int32_t>(expected.size()));
  EXPECT_EQ(std::string(buffer), expected);
  char small[4] = "abc";
  // A result above the buffer size signals that the path did not fit, and the buffer is emptied
  // rather than left with a cut path. With size 0 the result is 0.
  EXPECT_GT(GetFullPathBounded("x.c", small, 4), 4);
  EXPECT_STREQ(small, "");
  EXPECT_EQ(GetFullPathBounded("x.c", small, 0), 0);
  WCHAR wide[400];
  EXPECT_EQ(GetFullPathBounded(u"x.c", wide, 400), static_cast<int32_t>(expected.size()));
  EXPECT_EQ(wide[expected.size() - 1], u'c');
}

}  // namespace
