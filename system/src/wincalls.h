// The platform's narrow and wide file calls under one name each, so that the safe file
// operations and the tree walkers are written once for both character types. Private to the
// system module.
#pragma once

#include <string>

#include "platform/kernel/kernel.h"
#include "system/fileutil.h"
#include "system/treewalk.h"
#include "textlib/casecmp.h"
#include "textlib/pattern.h"

namespace system_detail {

// Maps a character type to its find record, so a template can declare FindData<Ch> and pass its
// address to FindFirst and FindNext, where the pointer type selects the narrow or wide overload.
template <typename Ch>
using FindData = typename TreeFindDataOf<Ch>::Type;

// Failure comes back as INVALID_HANDLE_VALUE, not null, so a null test misses it. The sequential
// scan flag is only a caching hint.
inline HANDLE OpenFile(const char* path, DWORD access, DWORD share, DWORD disposition) {
  return CreateFileA(path, access, share, nullptr, disposition, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}
inline HANDLE OpenFile(const WCHAR* path, DWORD access, DWORD share, DWORD disposition) {
  return CreateFileW(path, access, share, nullptr, disposition, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}
// A failed query returns INVALID_FILE_ATTRIBUTES, which has all bits set. Compare with that value
// first, or a missing path passes a test for the directory bit.
inline DWORD AttributesOf(const char* path) {
  return GetFileAttributesA(path);
}
inline DWORD AttributesOf(const WCHAR* path) {
  return GetFileAttributesW(path);
}
inline BOOL SetAttributes(const char* path, DWORD attributes) {
  return SetFileAttributesA(path, attributes);
}
inline BOOL SetAttributes(const WCHAR* path, DWORD attributes) {
  return SetFileAttributesW(path, attributes);
}
inline BOOL RemoveFile(const char* path) {
  return DeleteFileA(path);
}
inline BOOL RemoveFile(const WCHAR* path) {
  return DeleteFileW(path);
}
// An existing target makes the move fail unless flags contain MOVEFILE_REPLACE_EXISTING.
inline BOOL Move(const char* from, const char* to, DWORD flags) {
  return MoveFileExA(from, to, flags);
}
inline BOOL Move(const WCHAR* from, const WCHAR* to, DWORD flags) {
  return MoveFileExW(from, to, flags);
}
inline BOOL Copy(const char* from, const char* to, BOOL failIfExists) {
  return CopyFileA(from, to, failIfExists);
}
inline BOOL Copy(const WCHAR* from, const WCHAR* to, BOOL failIfExists) {
  return CopyFileW(from, to, failIfExists);
}
inline BOOL MakeFolder(const char* path) {
  return CreateDirectoryA(path, nullptr);
}
inline BOOL MakeFolder(const WCHAR* path) {
  return CreateDirectoryW(path, nullptr);
}
inline BOOL MakePrivateFolder(const char* path) {
  return CreatePrivateDirectoryA(path);
}
inline BOOL MakePrivateFolder(const WCHAR* path) {
  return CreatePrivateDirectoryW(path);
}
// The result is the length without the terminator, but if the buffer is too small it is the size
// needed with the terminator; 0 means failure. The buffer is therefore usable only for 0 < result
// < size. FullPathName follows the same convention.
inline DWORD TempFolder(DWORD size, char* buffer) {
  return GetTempPathA(size, buffer);
}
inline DWORD TempFolder(DWORD size, WCHAR* buffer) {
  return GetTempPathW(size, buffer);
}
inline DWORD FullPathName(const char* path, DWORD size, char* buffer) {
  return GetFullPathNameA(path, size, buffer, nullptr);
}
inline DWORD FullPathName(const WCHAR* path, DWORD size, WCHAR* buffer) {
  return GetFullPathNameW(path, size, buffer, nullptr);
}
// Success already fills data with the first match, so use it before calling FindNext. The search
// handle is released with FindClose, not CloseHandle.
inline HANDLE FindFirst(const char* pattern, WIN32_FIND_DATAA* data) {
  return FindFirstFileA(pattern, data);
}
inline HANDLE FindFirst(const WCHAR* pattern, WIN32_FIND_DATAW* data) {
  return FindFirstFileW(pattern, data);
}
// FALSE means either the end of the matches or an error; GetLastError gives ERROR_NO_MORE_FILES
// for the end.
inline BOOL FindNext(HANDLE search, WIN32_FIND_DATAA* data) {
  return FindNextFileA(search, data);
}
inline BOOL FindNext(HANDLE search, WIN32_FIND_DATAW* data) {
  return FindNextFileW(search, data);
}
// The list holds patterns separated by semicolons, as in "*.c;*.h".
inline int MatchList(const char* text, int length, const char* list) {
  return WildMatchList(text, length, list, PM_IGNORECASE | PM_DROP_DOTSTAR, ';');
}
inline int MatchList(const WCHAR* text, int length, const WCHAR* list) {
  return WildMatchListW(text, length, list, PM_IGNORECASE | PM_DROP_DOTSTAR, u';');
}
inline int CompareNoCase(const char* a, const char* b, int n) {
  return MemICompare(a, b, n);
}
inline int CompareNoCase(const WCHAR* a, const WCHAR* b, int n) {
  return MemICompareW(a, b, n);
}

// The size of a file by name, or false for a missing file or a folder.
template <typename Ch>
bool SizeByName(const Ch* path, uint64_t* size) {
  // Only -1 counts as failure, so an empty file gives true.
  return FileSizeByName64(path, size) != -1;
}

// A literal text in either character type (ASCII only).
template <typename Ch>
std::basic_string<Ch> Literal(const char* ascii) {
  std::basic_string<Ch> out;
  // Each char is cast on its own, with no code page conversion: 'A' (0x41) becomes 0x0041, but
  // where char is signed, 0xE4 would widen to 0xFFE4.
  for (; *ascii != 0; ++ascii) out.push_back(static_cast<Ch>(*ascii));
  return out;
}

}  // namespace system_detail
