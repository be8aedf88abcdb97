// Directory searches and file times of the platform layer: FindFirstFile/FindNextFile/FindClose
// over the one drive C:, GetFileTime/SetFileTime and the system time. Used by the find iterator,
// the file utilities and the directory listing.
#pragma once

#include "platform/kernel/file.h"

struct WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  CHAR cFileName[MAX_PATH];
  CHAR cAlternateFileName[14];
};
using LPWIN32_FIND_DATAA = WIN32_FIND_DATAA*;

struct WIN32_FIND_DATAW {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  WCHAR cFileName[MAX_PATH];
  WCHAR cAlternateFileName[14];
};
using LPWIN32_FIND_DATAW = WIN32_FIND_DATAW*;

// A search of one folder. The last level of the pattern is a name or a wildcard ('*' any run,
// '?' one character; a trailing ".*" also matches names without a dot, so "*" and "*.*" match
// every name); it matches without regard to case and the entries carry their names as stored.
// The folder's levels are opened exactly as given. Every folder but the root lists "." and ".."
// first; the other entries follow in case-blind name order. Names that have no code page 1252
// form or contain '\' are left out. Creation time is the birth time where the file system keeps
// one, else the change time; a symbolic link to a folder carries
// FILE_ATTRIBUTE_REPARSE_POINT. cAlternateFileName is always empty (no short names here).
// Errors: ERROR_FILE_NOT_FOUND when nothing matches, ERROR_PATH_NOT_FOUND for a missing folder,
// ERROR_DIRECTORY when the folder is a file; FindNextFile ends with ERROR_NO_MORE_FILES.
HANDLE FindFirstFileA(LPCSTR fileName, LPWIN32_FIND_DATAA findData);
HANDLE FindFirstFileW(LPCWSTR fileName, LPWIN32_FIND_DATAW findData);
BOOL FindNextFileA(HANDLE findFile, LPWIN32_FIND_DATAA findData);
BOOL FindNextFileW(HANDLE findFile, LPWIN32_FIND_DATAW findData);
BOOL FindClose(HANDLE findFile);

// Times of an open file or folder (folders open with FILE_FLAG_BACKUP_SEMANTICS). A null pointer
// asks for or leaves that time. A creation time cannot be set on this system: it is ignored and
// the call succeeds. A time of 0 or of all bits set leaves that time as it is.
BOOL GetFileTime(HANDLE file, LPFILETIME creationTime, LPFILETIME lastAccessTime,
                 LPFILETIME lastWriteTime);
BOOL SetFileTime(HANDLE file, const FILETIME* creationTime, const FILETIME* lastAccessTime,
                 const FILETIME* lastWriteTime);

// The current time, UTC, in 100-nanosecond steps since 1601.
void GetSystemTimeAsFileTime(LPFILETIME systemTime);
