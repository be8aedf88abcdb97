// The on-disk form of a path: every level that exists is spelled as the file system stores it.
// The folder tree of the folder picker passes the path it is to select through PathTrueCase so
// that its levels match the names the file system reports.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

class CString;

// The full path with each existing level in its stored spelling; levels with a wildcard and
// levels that are not found stay as typed, separators are copied as they are. The result is the
// length; 0 when the full path is longer than 387 characters or the result and its terminator do
// not fit (the destination is then empty). A size below 1 gives 0 and writes nothing.
int32_t PathTrueCase(char* dest, const char* path, int32_t size);
int32_t PathTrueCase(WCHAR* dest, const WCHAR* path, int32_t size);
// The same with short (8.3) names where the file system has them; this one keeps none, so the
// result equals PathTrueCase.
int32_t PathShortForm(char* dest, const char* path, int32_t size);
int32_t PathShortForm(WCHAR* dest, const WCHAR* path, int32_t size);
// Into a CString (a 520-character buffer); the path may be the string's own text.
int32_t PathTrueCaseStr(CString& dest, const char* path);
int32_t PathShortFormStr(CString& dest, const char* path);
