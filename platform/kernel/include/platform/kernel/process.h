// The running program: its file in Windows form and its environment. Used by the path helpers
// (the program's folder) and by the settings and set-up code.
#pragma once

#include "platform/kernel/file.h"

// The full path of the running executable (module null or GetModuleHandleA(NULL)). A path
// that does not fit the buffer is a failure, never a cut: an empty text, 0 and
// ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);
DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);

// A variable's value in code page 1252: its length, or the size needed (terminator included)
// when the buffer is too small; 0 and ERROR_ENVVAR_NOT_FOUND when it is not set.
// PATH comes in the program's form: entries separated by ';', each a C:\ path.
DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size);
