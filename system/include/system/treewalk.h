// Two walkers over a folder tree that report every step to a callback and keep counters for a
// progress display: TreeScan counts (and visits) the files that match ';'-separated include and
// exclude lists, TreeCopy copies them into a target tree (with FileCopyMove), optionally after a
// counting pass that gives the totals first. Neither enters a symbolic link to a folder.
#pragma once

#include <cstdint>

#include "platform/kernel/find.h"

// Events handed to the callback.
constexpr int32_t TWE_FILE = 0;   // a file found by TreeScan (value: its size)
constexpr int32_t TWE_DIR = 1;    // a folder about to be entered (path ends in '\')
constexpr int32_t TWE_COPY = 2;   // a file about to be copied by TreeCopy (value: its size)
constexpr int32_t TWE_CLEAR = 3;  // TreeCopy is about to empty the existing target
constexpr int32_t TWE_ERROR = 4;  // value: the error code (or the size of a file not copied)
constexpr int32_t TWE_END = 5;    // value: the result; the path is empty

// Flags of both walkers.
constexpr uint32_t TWF_COUNTERS64 = 0x2;          // the size and copy counters are uint64_t
constexpr uint32_t TWF_KEEP_COUNTERS = 0x4;       // the counters are not reset at the start
constexpr uint32_t TWF_START_FROM_PATH = 0x2000;  // the start is the folder part of the path
constexpr uint32_t TWF_SUBDIRS = 0x10000;         // walk into sub-folders (15 levels at most)
constexpr uint32_t TWF_COUNT_PASS = 0x20000000;   // TreeCopy's counting pass: no end event
constexpr uint32_t TWF_PREPARE = 0x40000000;      // only prepare: the search path, result 1
// Flags of TreeCopy beside those; its low bits (0x1 to 0x1000) are FileCopyMove's flags and go
// to every copy with FCM_KEEP_COUNTER and FCM_COUNT_SKIPPED added. So the copy counter's width
// follows FCM_COUNTER64 (0x1) in the copies and TWF_COUNTERS64 (0x2) in the reset: a caller
// with a 64-bit copy counter gives both.
constexpr uint32_t TWF_MAKE_TARGET = 0x100;        // create the target folder path
constexpr uint32_t TWF_CLEAR_TARGET = 0x200;       // empty an existing target first
constexpr uint32_t TWF_TARGET_FROM_PATH = 0x4000;  // the target is the folder part of the path
constexpr uint32_t TWF_STOP_ON_ERROR = 0x8000;

// Results beside the number of files: 0 stopped by the callback or the cancel byte; 1 from
// TWF_PREPARE.
constexpr int32_t TWR_CANNOT_SEARCH = -5;  // a folder cannot be searched
constexpr int32_t TWR_BAD_PATH = -8;       // a path of 256 characters or more (ERROR_BAD_PATHNAME)
constexpr int32_t TWR_NOT_FOUND = -9;      // the start folder is not there
constexpr int32_t TWR_NOT_CREATED = -10;   // a target folder cannot be created
constexpr int32_t TWR_NOT_EMPTIED = -11;   // the target cannot be emptied, or source and target
                                           // are the same folder or one lies inside the other

template <typename Ch>
struct TreeFindDataOf;
template <>
struct TreeFindDataOf<char> {
  using Type = WIN32_FIND_DATAA;
};
template <>
struct TreeFindDataOf<WCHAR> {
  using Type = WIN32_FIND_DATAW;
};

// The caller's record of a walk (start it zeroed: TreeWalkContext context{}). The caller fills
// the lists, the counters, the cancel byte, the user value and the callback; the walkers fill
// the rest.
template <typename Ch>
struct BasicTreeWalkContext {
  using FindData = typename TreeFindDataOf<Ch>::Type;
  // Answer of the callback: above 0 skip this item (a skipped folder is not counted), below 0
  // stop the walk (result 0), 0 go on; for TWE_ERROR only a stop counts. namePosition is where
  // the item's name begins in path (the length of its folder).
  using Callback = int32_t (*)(INT_PTR userValue, const Ch* path, int32_t namePosition,
                               int32_t event, BasicTreeWalkContext* context);

  uint64_t bytesDone;   // bytes of the files TreeCopy handled
  uint64_t bytesTotal;  // sizes of the matching files; TreeCopy keeps it at least bytesDone
  int32_t filesDone;    // files TreeCopy handled, failed copies included
  int32_t filesTotal;   // matching files; TreeCopy keeps it at least filesDone
  int32_t directoriesDone;
  int32_t directoriesTotal;
  int32_t depth;         // the current level below the start
  int16_t includeCount;  // number of include patterns (0: every file)
  int16_t nameLength;    // length of the current item's name
  int64_t eventValue;    // with an event: a size, an error code or the result
  union {
    FindData* findData;         // during an event: the system's data of the current item
    Ch* searchPath;             // TWF_PREPARE, TWF_COUNT_PASS: null or a caller buffer of MAX_PATH
  };                            // characters for the search path; given back as it came
  const Ch* includeList;        // ';'-separated wildcards; null or empty: every file
  const Ch* excludeList;        // ';'-separated wildcards; null or empty: none
  void* copyCounter;            // progress counter handed to FileCopyMove
  void* sizeCounter;            // TreeScan adds every matching size; for TreeCopy it asks for the
                                // counting pass (it may be &bytesTotal)
  const volatile BYTE* cancel;  // non-zero stops the walk
  INT_PTR userValue;
  Callback callback;  // may be null
};
using TreeWalkContext = BasicTreeWalkContext<char>;
using TreeWalkContextW = BasicTreeWalkContext<WCHAR>;

// The number of matching files, or a result code above.
int32_t TreeScan(uint32_t flags, const char* start, TreeWalkContext* context);
int32_t TreeScanW(uint32_t flags, const WCHAR* start, TreeWalkContextW* context);
// The number of files (the total as raised by the copies), or a result code above. Before
// anything else a source and target whose full paths are equal or nested are refused (-11).
int32_t TreeCopy(uint32_t flags, const char* source, const char* target, TreeWalkContext* context);
int32_t TreeCopyW(uint32_t flags, const WCHAR* source, const WCHAR* target,
                  TreeWalkContextW* context);
