// Modules: the layer's own modules (KERNEL32, USER32, and those that later areas register) are
// found by name, and optional libraries that callers probe for (the theme library, GDI+, Psapi)
// are absent, so callers take their documented fall-backs. Nothing is ever loaded from disk.
#pragma once

#include "platform/base/base.h"

// The layer's module of that base name (folder part, ".dll" and case ignored), its load count
// raised. Any other name: NULL with ERROR_MOD_NOT_FOUND; a null name ERROR_INVALID_PARAMETER.
HMODULE LoadLibraryA(LPCSTR fileName);

// As LoadLibraryA without counting; NULL gives the program's own module (a fixed, non-null value
// that GetModuleFileNameA/W accept like NULL).
HMODULE GetModuleHandleA(LPCSTR moduleName);

// An export by its exact name. NULL with ERROR_PROC_NOT_FOUND for a missing export or an
// ordinal, with ERROR_INVALID_HANDLE for a value that is no module. NULL is the program's module.
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);

// Lowers the load count; modules are never unloaded. FALSE with ERROR_INVALID_HANDLE for a value
// that is no module.
BOOL FreeLibrary(HMODULE module);
