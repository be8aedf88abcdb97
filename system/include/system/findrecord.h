// The compact record of one directory entry (FindRecord) and the thin iterator over the
// system's directory search that fills it, with accessors for its size and times. The directory
// listing keeps one record in every entry; the folder dialogs use the iterator directly.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/types.h"

// Mode bits of a record.
constexpr uint32_t FRM_READABLE = 0x1;  // always set for file-system entries
constexpr uint32_t FRM_WRITABLE = 0x2;  // the read-only attribute is clear
constexpr uint32_t FRM_DIRECTORY = 0x10;
constexpr uint32_t FRM_HIDDEN = 0x20;
constexpr uint32_t FRM_ARCHIVE = 0x40;
constexpr uint32_t FRM_SYSTEM = 0x80;
// Set only by the directory listing on entries of its own; file entries never carry them.
constexpr uint32_t FRM_DRIVE = 0x4000;
constexpr uint32_t FRM_NETWORK = 0x8000;

// A time field of 0 means before 1970, 0xFFFFFFFE beyond the 32-bit range, and
// FINDRECORD_NO_TIME no time at all.
constexpr uint32_t FINDRECORD_NO_TIME = 0xFFFFFFFF;

// The record part (every field before the name) and the name form one image: the directory
// listing stores the record part and the name back to back. The size's high 32 bits have a field
// of their own; read sizes only through FileEntrySize64.
struct FindRecord {
  uint32_t mode;
  uint32_t sizeLow;
  uint32_t created;  // Unix seconds, as FileTimeToUnix gives them
  uint32_t accessed;
  uint32_t written;
  uint32_t sizeHigh;
  char name[260];
};
constexpr size_t FINDRECORD_PART_SIZE = offsetof(FindRecord, name);
static_assert(FINDRECORD_PART_SIZE == 24, "record part of six 32-bit fields");
static_assert(offsetof(FindRecord, sizeHigh) + sizeof(uint32_t) == FINDRECORD_PART_SIZE,
              "no padding between the record part and the name");
static_assert(sizeof(FindRecord) == FINDRECORD_PART_SIZE + 260, "the name ends the record");

// Error codes of the iterator.
constexpr int32_t FIND_BADARG = -1;    // null record, invalid handle, failed close
constexpr int32_t FIND_NOTFOUND = -3;  // nothing matches, no more names
constexpr int32_t FIND_FAILED = -6;    // any other failure of a search start
constexpr int32_t FIND_BADDIR = -7;    // the search's folder is no folder; a path not found

// The full path (GetFullPathName) into the buffer: its length, the size needed when the buffer is
// too small, 0 on failure or for a size of 0 or less. The buffer holds an empty text whenever no
// full path was stored.
int32_t GetFullPathBounded(const char* path, char* buffer, int32_t size);
int32_t GetFullPathBounded(const WCHAR* path, WCHAR* buffer, int32_t size);

// The record of one named path, its name left empty: 0 filled; -1 null record; -3 not found;
// -7 path not found; 0 as well for any other failure of the query, with mode 0, size 0 and the
// times FINDRECORD_NO_TIME (so a path the system refuses as a name counts as present).
int32_t GetEntryInfo(const char* path, FindRecord* record);

// Starts a search on a pattern (folder and wildcard) and fills the first record; null with
// *error (when given) -1, -3, -7 or -6. A failed start leaves the size 0 and the name empty.
HANDLE FindFirstEntry(const char* pattern, FindRecord* record, int32_t* error);
// 0 with the next record filled; -3 at the end; -1 for a null record or an invalid handle.
int32_t FindNextEntry(HANDLE search, FindRecord* record);
// 0 closed; -1 for a null handle or a failed close.
int32_t FindCloseEntry(HANDLE search);

// The 64-bit size: size low + (size high << 32); all bits set for a null record.
uint64_t FileEntrySize64(const FindRecord* record);
// Written, else created, else accessed: the first that is not FINDRECORD_NO_TIME.
uint32_t FileEntryLatestTime(const FindRecord* record);
// which 1 created, 2 accessed, else written; FileEntryLatestTime when that one is missing.
uint32_t FileEntryTime(const FindRecord* record, int32_t which);
