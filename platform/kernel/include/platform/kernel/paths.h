// Paths of the one virtual drive: the machine's root / is drive C:, the only drive. C:\a\b,
// c:/a/b, \a\b and /a/b all name /a/b; relative paths are relative to the current directory.
// Full paths come back in Windows form (C:\home\ann\x.c). Used by the path helpers and callers.
#pragma once

#include "platform/base/base.h"

#define DRIVE_UNKNOWN 0u
#define DRIVE_NO_ROOT_DIR 1u
#define DRIVE_REMOVABLE 2u
#define DRIVE_FIXED 3u
#define DRIVE_REMOTE 4u
#define DRIVE_CDROM 5u
#define DRIVE_RAMDISK 6u

// The full path of a name, worked out as text: "." and ".." are resolved, doubled separators
// folded, '/' turned into '\', the last level kept exactly as given. Returns the length written;
// when the buffer is too small, the size needed (terminator included) and nothing is written;
// 0 only on a real failure (GetLastError tells it). filePart, when given, receives the start of
// the last level in the buffer, or null when the path ends in a separator.
DWORD GetFullPathNameA(LPCSTR fileName, DWORD bufferLength, LPSTR buffer, LPSTR* filePart);
DWORD GetFullPathNameW(LPCWSTR fileName, DWORD bufferLength, LPWSTR buffer, LPWSTR* filePart);

// The current directory in Windows form; the same size rules as GetFullPathName.
DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer);
DWORD GetCurrentDirectoryW(DWORD bufferLength, LPWSTR buffer);

// Drive C is the only drive: the mask has bit 2 set; C:\ is DRIVE_FIXED, every other root
// DRIVE_NO_ROOT_DIR. A null root is the current drive.
DWORD GetLogicalDrives();
UINT GetDriveTypeA(LPCSTR rootPathName);
