// The find iterator over FindFirstFile/FindNextFile and the records it fills.
#include "system/findrecord.h"

#include <cstring>

#include "platform/kernel/kernel.h"
#include "system/filetime.h"

namespace {

// Every entry counts as readable; the writable bit is the inverse of the read-only attribute.
uint32_t ModeOf(DWORD attributes) {
  uint32_t mode = FRM_READABLE;
  if (!(attributes & FILE_ATTRIBUTE_READONLY)) mode |= FRM_WRITABLE;
  if (attributes & FILE_ATTRIBUTE_HIDDEN) mode |= FRM_HIDDEN;
  if (attributes & FILE_ATTRIBUTE_SYSTEM) mode |= FRM_SYSTEM;
  if (attributes & FILE_ATTRIBUTE_ARCHIVE) mode |= FRM_ARCHIVE;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) mode |= FRM_DIRECTORY;
  return mode;
}

// Leaves the name to the caller. The conversion results can be ignored because FileTimeToUnix also
// stores a value on failure: 0 before 1970, 0xFFFFFFFE past its range.
void FillRecord(DWORD attributes, DWORD sizeHigh, DWORD sizeLow, const FILETIME& created,
                const FILETIME& accessed, const FILETIME& written, FindRecord* record) {
  record->mode = ModeOf(attributes);
  record->sizeLow = sizeLow;
  record->sizeHigh = sizeHigh;
  FileTimeToUnix(&created, &record->created);
  FileTimeToUnix(&accessed, &record->accessed);
  FileTimeToUnix(&written, &record->written);
}

void FillFromFind(const WIN32_FIND_DATAA& data, FindRecord* record) {
  FillRecord(data.dwFileAttributes, data.nFileSizeHigh, data.nFileSizeLow, data.ftCreationTime,
             data.ftLastAccessTime, data.ftLastWriteTime, record);
  // Bounded so that an unterminated name is not read past its array. record->name must hold as
  // many characters as data.cFileName, terminator included.
  const size_t n = strnlen(data.cFileName, sizeof data.cFileName - 1);
  std::memcpy(record->name, data.cFileName, n);
  record->name[n] = 0;
}

// Mode and times stay as they were; GetEntryInfo resets those itself before its query.
void MarkFailed(FindRecord* record) {
  record->sizeLow = 0;
  record->sizeHigh = 0;
  record->name[0] = 0;
}

// Treats the whole range from -32 to -1 as invalid, which includes INVALID_HANDLE_VALUE at -1.
bool IsInvalidHandle(HANDLE h) {
  const intptr_t v = reinterpret_cast<intptr_t>(h);
  return v >= -32 && v <= -1;
}

// On success the result is the length without the terminator; when the buffer is too small it is
// the size needed, terminator included. A full path of 10 characters with size 10 returns 11 and
// leaves the buffer empty, so the text is valid only when the result is above 0 and below size.
template <typename Char>
int32_t FullPathBounded(const Char* path, Char* buffer, int32_t size) {
  if (size <= 0 || buffer == nullptr) return 0;
  buffer[0] = 0;
  if (path == nullptr) return 0;
  DWORD n;
  if constexpr (sizeof(Char) == 1) {
    n = GetFullPathNameA(path, static_cast<DWORD>(size), buffer, nullptr);
  } else {
    n = GetFullPathNameW(path, static_cast<DWORD>(size), buffer, nullptr);
  }
  if (n == 0 || n >= static_cast<DWORD>(size)) buffer[0] = 0;
  return static_cast<int32_t>(n);
}

}  // namespace

int32_t GetFullPathBounded(const char* path, char* buffer, int32_t size) {
  return FullPathBounded(path, buffer, size);
}
int32_t GetFullPathBounded(const WCHAR* path, WCHAR* buffer, int32_t size) {
  return FullPathBounded(path, buffer, size);
}

// The name stays empty even on success, because an attribute query supplies none.
int32_t GetEntryInfo(const char* path, FindRecord* record) {
  if (record == nullptr) return FIND_BADARG;
  // Nothing of an earlier record survives the query, so no caller decides on stale bits.
  record->mode = 0;
  record->created = record->accessed = record->written = FINDRECORD_NO_TIME;
  record->name[0] = 0;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) {
    // Read straight after the failed call, before another system call can replace it.
    const DWORD e = GetLastError();
    MarkFailed(record);
    if (e == ERROR_FILE_NOT_FOUND) return FIND_NOTFOUND;
    if (e == ERROR_PATH_NOT_FOUND) return FIND_BADDIR;
    // Other errors return 0 just as success does. The mode tells them apart: it is still 0 here,
    // while a filled record carries FRM_READABLE.
    return 0;
  }
  FillRecord(data.dwFileAttributes, data.nFileSizeHigh, data.nFileSizeLow, data.ftCreationTime,
             data.ftLastAccessTime, data.ftLastWriteTime, record);
  return 0;
}

// Failure is returned as null, not as INVALID_HANDLE_VALUE. A returned handle belongs to the
// caller, who ends the search with FindCloseEntry. Entries are not filtered, so "." and ".." are
// delivered when the pattern matches them.
HANDLE FindFirstEntry(const char* pattern, FindRecord* record, int32_t* error) {
  if (record == nullptr) {
    if (error) *error = FIND_BADARG;
    return nullptr;
  }
  WIN32_FIND_DATAA data;
  HANDLE h = FindFirstFileA(pattern, &data);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD e = GetLastError();
    MarkFailed(record);
    // A missing parent folder (ERROR_PATH_NOT_FOUND) falls under FIND_FAILED here, whereas
    // GetEntryInfo maps it to FIND_BADDIR.
    if (error) {
      *error = (e == ERROR_FILE_NOT_FOUND || e == ERROR_NO_MORE_FILES) ? FIND_NOTFOUND
               : e == ERROR_DIRECTORY                                  ? FIND_BADDIR
                                                                       : FIND_FAILED;
    }
    return nullptr;
  }
  FillFromFind(data, record);
  if (error) *error = 0;
  return h;
}

int32_t FindNextEntry(HANDLE search, FindRecord* record) {
  if (record == nullptr) return FIND_BADARG;
  if (IsInvalidHandle(search)) {
    MarkFailed(record);
    return FIND_BADARG;
  }
  WIN32_FIND_DATAA data;
  // The end of the listing and any other failure look the same to the caller, and the record keeps
  // the previous entry.
  if (!FindNextFileA(search, &data)) return FIND_NOTFOUND;
  FillFromFind(data, record);
  return 0;
}

int32_t FindCloseEntry(HANDLE search) {
  // Null is what a failed FindFirstEntry returns, so it is refused without calling FindClose.
  if (search == nullptr || !FindClose(search)) return FIND_BADARG;
  return 0;
}

uint64_t FileEntrySize64(const FindRecord* record) {
  if (record == nullptr) return ~uint64_t{0};
  // The high half is widened before the shift: high 1 and low 5 give 4294967301.
  return record->sizeLow + (static_cast<uint64_t>(record->sizeHigh) << 32);
}

// Takes the first time that is set, in the order written, created, accessed; the three are not
// compared with each other.
uint32_t FileEntryLatestTime(const FindRecord* record) {
  if (record == nullptr) return FINDRECORD_NO_TIME;
  if (record->written != FINDRECORD_NO_TIME) return record->written;
  if (record->created != FINDRECORD_NO_TIME) return record->created;
  return record->accessed;
}

uint32_t FileEntryTime(const FindRecord* record, int32_t which) {
  if (record == nullptr) return FINDRECORD_NO_TIME;
  // Any selector other than 1 or 2 means the write time. An unset choice falls back to another
  // time: with accessed unset and written 100, selector 2 returns 100.
  const uint32_t t =
      which == 1 ? record->created : (which == 2 ? record->accessed : record->written);
  return t != FINDRECORD_NO_TIME ? t : FileEntryLatestTime(record);
}
