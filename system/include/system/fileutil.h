// Small whole-file operations: sizes (32 and 64 bits, by handle, stream or name), setting and
// copying file times, existence queries, writing, appending and reading whole files, deleting
// read-only files and whole trees, and searching a file along PATH. The safe file operations and
// the tree copy build on them.
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/kernel/kernel.h"

class CString;

// --- Sizes: -1 failure (or a folder, by name); -2 when the low part is 0xFFFFFFFF, so that the
// 64-bit value must be taken from the out parameter. ---
uint32_t FileSizeOfHandle(HANDLE file);
int64_t FileSizeOfStream(FILE* stream);  // by seeking to the end and back; -1 for null
int32_t FileSizeByName(const char* path);
int32_t FileSizeOfHandle64(HANDLE file, uint64_t* size);
int64_t FileSizeOfStream64(FILE* stream, int64_t* size);
int32_t FileSizeByName64(const char* path, uint64_t* size);

// --- Times of an existing file (opened for writing; a read-only file fails). ---
// Null leaves that time; a creation time cannot be set on this system and is ignored.
int32_t SetFileTimes(const char* path, const FILETIME* lastWrite, const FILETIME* creation,
                     const FILETIME* lastAccess);
// Signed 32-bit Unix seconds; a negative time leaves that time.
int32_t SetFileTimesUnix(const char* path, int32_t lastWrite, int32_t creation, int32_t lastAccess);
// 1 when the source's times were applied to the destination.
int32_t CopyFileTimes(const char* source, const char* destination);

// --- Queries: 2 folder, 1 file, 0 not found (the record's attributes, size and name cleared).
// A path with a wildcard is not looked up by FileFindInfo. ---
int32_t FileFindInfo(const char* path, WIN32_FIND_DATAA* data);
int32_t FileAttributeInfo(const char* path, WIN32_FILE_ATTRIBUTE_DATA* data);

// --- Whole files ---
// Writes (or with append, adds to the end of) a file: 1 only when every byte was written and the
// file closed without error. A whole write goes through a temporary file renamed over the target
// (its permission bits kept), so a failed write leaves the old file as it was.
int32_t WriteFileData(const char* path, const void* data, int32_t count, int32_t append);
// Reads at most size - 2 bytes and puts two zero bytes behind them (a terminated narrow or wide
// text): the count read, 0 when nothing could be read.
int32_t ReadFileData(const char* path, void* buffer, int32_t size);
// Deletes a file, clearing its read-only attribute when that is what refuses the deletion.
int32_t DeleteFileForced(const char* path);

// Flags of the tree deletions: 0 deletes the folder with everything in it; DTF_KEEPROOT empties
// it and keeps it; DTF_FILESONLY deletes only files, on every level, and keeps every folder.
constexpr int32_t DTF_KEEPROOT = 1;
constexpr int32_t DTF_FILESONLY = 2;

// 1 when everything asked was deleted. The walk goes on after a failure. A symbolic link to a
// folder is removed itself (kept with DTF_FILESONLY) and never entered; an entry whose path does
// not fit the 260-character work buffer is left and counts as a failure.
int32_t DeleteTree(const char* directory, int32_t flags);
// Deletes only files that match the ';'-separated pattern list (case-blind; null: every file)
// and whose last write lies more than the minimum age before the reference time. At the top call
// (reference 0) the age is in seconds, the reference is now and an empty list counts as none;
// a caller giving its own reference (FILETIME steps) gives the age in FILETIME steps too, and an
// empty list then matches no file. A folder that still holds files stays (result 0).
int32_t DeleteTreeFiltered(const char* directory, int32_t flags, int64_t minimumAge,
                           const char* patterns, uint64_t referenceTime);

// Searches name in every entry of PATH, then in the current folder: an entry + '\' + name that is
// a file (a folder with the directory flag), else the same with each extension of the
// ';'-separated list in place of the name's own. The length of the path found in dest, or 0 with
// dest emptied.
int32_t SearchPathEnv(char* dest, const char* name, int32_t size, const char* extensions,
                      int32_t directory);
int32_t SearchPathEnvStr(CString& dest, const char* name, const char* extensions,
                         int32_t directory);

// --- The same on 16-bit text. Every name on disk has a code page 1252 form, so each of these
// converts its texts to 1252 and calls the 8-bit form. A text without a 1252 form fails the way a
// missing file fails (last error ERROR_FILE_NOT_FOUND where a file is looked up,
// ERROR_NO_UNICODE_TRANSLATION where one is made or a pattern or extension list is given); it is
// never replaced by a name with '?' in it. The handle and stream sizes need no twin. ---
int32_t FileSizeByName(const WCHAR* path);
int32_t FileSizeByName64(const WCHAR* path, uint64_t* size);
int32_t SetFileTimes(const WCHAR* path, const FILETIME* lastWrite, const FILETIME* creation,
                     const FILETIME* lastAccess);
int32_t SetFileTimesUnix(const WCHAR* path, int32_t lastWrite, int32_t creation,
                         int32_t lastAccess);
int32_t CopyFileTimes(const WCHAR* source, const WCHAR* destination);
int32_t FileFindInfo(const WCHAR* path, WIN32_FIND_DATAW* data);
int32_t FileAttributeInfo(const WCHAR* path, WIN32_FILE_ATTRIBUTE_DATA* data);
int32_t WriteFileData(const WCHAR* path, const void* data, int32_t count, int32_t append);
int32_t ReadFileData(const WCHAR* path, void* buffer, int32_t size);
int32_t DeleteFileForced(const WCHAR* path);
int32_t DeleteTree(const WCHAR* directory, int32_t flags);
int32_t DeleteTreeFiltered(const WCHAR* directory, int32_t flags, int64_t minimumAge,
                           const WCHAR* patterns, uint64_t referenceTime);
// size counts 16-bit units, as the 8-bit form counts bytes.
int32_t SearchPathEnv(WCHAR* dest, const WCHAR* name, int32_t size, const WCHAR* extensions,
                      int32_t directory);
