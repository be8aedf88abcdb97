// The system's temporary folder, folders that only their owner may enter, and the system's
// random source. Used by the temporary-path builder and the safe file operations.
#pragma once

#include "platform/base/base.h"

// $TMPDIR when it names a folder by an absolute path, else /tmp, in Windows form with a final
// '\' (C:\tmp\). Returns the length written; when the buffer is too small, the size needed
// (terminator included) and nothing written; 0 on failure (a folder name without a code page
// 1252 form gives ERROR_NO_UNICODE_TRANSLATION in the narrow form).
DWORD GetTempPathA(DWORD bufferLength, LPSTR buffer);
DWORD GetTempPathW(DWORD bufferLength, LPWSTR buffer);

// Creates one folder that only its owner may list, enter or write (mode 0700). Any existing
// entry of that name, a symbolic link included, fails with ERROR_ALREADY_EXISTS and is left as
// it is: a caller that gets TRUE knows the folder is new and its own.
BOOL CreatePrivateDirectoryA(LPCSTR pathName);
BOOL CreatePrivateDirectoryW(LPCWSTR pathName);

// Fills the buffer from the system's random source (not predictable by other users).
// FALSE only when the system offers no source.
BOOL GenerateRandomBytes(LPVOID buffer, DWORD size);
