// The mapping of program paths (Windows paths on the one drive C:) to the machine's paths, and
// the textual full-path expansion behind GetFullPathName. Used by every kernel function that
// takes a path.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/base.h"

// The full path in Windows form of a path given in UTF-8: "." and ".." resolved as text,
// separators folded and turned into '\'. Paths on other drives and UNC paths are expanded as text
// too. Returns ERROR_SUCCESS or an error code.
DWORD FullWindowsPath(std::string_view path, std::string* full);

// The machine path (UTF-8, absolute) that a program path names. Other drives give
// ERROR_PATH_NOT_FOUND, UNC paths ERROR_BAD_NETPATH.
DWORD NativePath(std::string_view path, std::string* native);
DWORD NativePathA(LPCSTR path, std::string* native);
DWORD NativePathW(LPCWSTR path, std::string* native);

// The Windows form (C:\...) of an absolute machine path.
std::string WindowsFormOfNative(std::string_view native);
