// Text-only rewriting of paths, without asking the file system: removing "." and ".." levels,
// joining a base with a relative path, the relative path from a folder to a target, and
// resolving a relative path against a base with protected leading levels. Path comparison and
// path-handling code use them. Results are the length written or -1 with an empty destination
// when the result does not fit (a size of 0 or less writes nothing).
#pragma once

#include "platform/base/types.h"

class CString;

// The separators of the input are kept; the destination may be the source's own buffer.
int NormalisePath(char* dest, const char* source, int size);
int NormalisePath(WCHAR* dest, const WCHAR* source, int size);
int NormalisePathN(char* dest, const char* source, int size, int sourceLength);
int NormalisePathN(WCHAR* dest, const WCHAR* source, int size, int sourceLength);

// The base and the relative path joined and normalised; a relative path with a drive or UNC
// root of its own stands alone. C:\a\b with ..\c gives C:\a\c.
int PathJoinNormalised(char* dest, const char* base, int size, int baseLength, const char* relative,
                       int relativeLength);
int PathJoinNormalised(WCHAR* dest, const WCHAR* base, int size, int baseLength,
                       const WCHAR* relative, int relativeLength);

// The relative path from a base folder to a target (C:\a\b\ to C:\a\c gives ..\c). The first
// minimumLevels levels must agree, else -1. A target on another drive or server is returned
// whole, as it names nothing relative to the base.
int PathMakeRelative(char* dest, const char* base, const char* target, int size, int minimumLevels);
int PathMakeRelative(WCHAR* dest, const WCHAR* base, const WCHAR* target, int size,
                     int minimumLevels);

// The relative path resolved against a base that counts as a folder; ".." never climbs into the
// first protectedLevels levels (at least one).
int PathApplyRelative(char* dest, const char* base, const char* relative, int size,
                      int protectedLevels);
int PathApplyRelative(WCHAR* dest, const WCHAR* base, const WCHAR* relative, int size,
                      int protectedLevels);

// CString forms: the length, the CString empty on failure.
int NormalisePathStr(CString& text);
int NormalisePathStr(CString& text, const char* source);
int NormalisePathNStr(CString& text, const char* source, int sourceLength);
int PathMakeRelativeStr(CString& text, const char* base, const char* target, int minimumLevels);
int PathApplyRelativeStr(CString& text, const char* base, const char* relative,
                         int protectedLevels);
