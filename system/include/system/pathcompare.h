// Path comparison in the order of a directory tree: separators sort before everything, a path
// whose current level is its last sorts before one that goes deeper, accented Latin-1 letters
// follow their base letter; the natural forms read digit runs as numbers (file9 before file10).
// The directory listing, the shell and the breadcrumb bar compare paths with these. Results are
// negative, 0 or positive; only the sign is meaningful.
#pragma once

#include "platform/base/types.h"

// Collation weights of the narrow characters, ignoring and keeping case.
// 256 entries each, indexed by the unsigned value of a narrow character.
extern const WORD* const CollationTableNoCase;
extern const WORD* const CollationTableCase;

int ComparePathsNoCase(const char* path1, const char* path2);
int ComparePathsNoCase(const WCHAR* path1, const WCHAR* path2);
int ComparePathsNoCaseN(const char* path1, const char* path2, int length1, int length2);
int ComparePathsNoCaseN(const WCHAR* path1, const WCHAR* path2, int length1, int length2);
int ComparePathsCase(const char* path1, const char* path2);
int ComparePathsCase(const WCHAR* path1, const WCHAR* path2);
int ComparePathsCaseN(const char* path1, const char* path2, int length1, int length2);
int ComparePathsCaseN(const WCHAR* path1, const WCHAR* path2, int length1, int length2);
int ComparePathsNaturalNoCase(const char* path1, const char* path2);
int ComparePathsNaturalNoCase(const WCHAR* path1, const WCHAR* path2);
int ComparePathsNaturalNoCaseN(const char* path1, const char* path2, int length1, int length2);
int ComparePathsNaturalNoCaseN(const WCHAR* path1, const WCHAR* path2, int length1, int length2);
int ComparePathsNatural(const char* path1, const char* path2);
int ComparePathsNatural(const WCHAR* path1, const WCHAR* path2);
int ComparePathsNaturalN(const char* path1, const char* path2, int length1, int length2);
int ComparePathsNaturalN(const WCHAR* path1, const WCHAR* path2, int length1, int length2);

// Options of ComparePaths.
inline constexpr UINT PCMP_FULL_PATH1 = 1;    // expand the first path to its full path
inline constexpr UINT PCMP_FULL_PATH2 = 2;    // expand the second path
inline constexpr UINT PCMP_NO_CASE = 4;       // ignore case
inline constexpr UINT PCMP_NATURAL = 8;       // digit runs as numbers
inline constexpr UINT PCMP_NORMALISE = 0x10;  // remove "." and ".." levels after any expansion

// A path that cannot be expanded or normalised is compared as given.
int ComparePaths(const char* path1, const char* path2, UINT options);
int ComparePaths(const WCHAR* path1, const WCHAR* path2, UINT options);
