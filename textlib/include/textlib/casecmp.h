// Case-insensitive compares and in-place case conversions of 8-bit (code page 1252) and 16-bit
// text, optional installed case tables, a compare with a '?' wildcard, a masked byte compare and a
// memory swap. The string lists, the matchers and the formatter compare through these.
#pragma once

#include <platform/base/types.h>

// A pair of case-mapping tables of 65536 entries each: a 16-bit unit's upper- and lower-case
// form. 8-bit text is mapped through the entry of the byte taken as a Latin-1 character; an entry
// above 0xFF leaves the byte as it is.
struct CaseTables {
  const WORD* Upper;
  const WORD* Lower;
};

// The installed tables, null while none are installed (the normal state: the compares then fold
// the ASCII letters only). Changed only through SetCaseTables, before other threads compare text.
extern const WORD* CaseUpperTable;
extern const WORD* CaseLowerTable;

// Copies both pointers of the record, or clears both for null. A null table leaves its direction
// with the ASCII folding.
void SetCaseTables(const CaseTables* tables);

// Compares return 0 for equal, negative when the first argument sorts first, else positive.
// Counts <= 0 compare nothing and give 0.
//
// With installed tables every case-blind compare maps both sides through the upper-case table and
// returns the difference of the first unequal mapped pair; the 16-bit forms map only units below
// 0x3000. Without tables the ASCII folding and the result are as stated at each function; its
// direction decides where the six characters between 'Z' and 'a' sort.

// n chars compared exactly (-1, 0 or 1), or as MemICompare when ignoreCase is set.
int MemCompareEx(const char* a, const char* b, int n, BOOL ignoreCase);
// n units compared exactly (as MemCompare16), or as MemICompareW when ignoreCase is set.
int MemCompareExW(const WCHAR* a, const WCHAR* b, int n, BOOL ignoreCase);

// Case-blind compare of n chars; zeros are ordinary chars. Without tables 'A'-'Z' are taken as
// 'a'-'z' (so '_' sorts before every letter) and the result is -1, 0 or 1.
int MemICompare(const char* a, const char* b, int n);
// Without tables as MemICompare16: 'a'-'z' taken as 'A'-'Z', the difference as a signed 16-bit
// number.
int MemICompareW(const WCHAR* a, const WCHAR* b, int n);

// Case-blind compare of two terminated texts. Without tables 'A'-'Z' are taken as 'a'-'z' and the
// result is the difference of the first unequal folded characters.
int StrICompare(const char* a, const char* b);
int StrICompareW(const WCHAR* a, const WCHAR* b);

// Compares n chars where a '?' of the pattern matches any char: 0 when all match, else the
// difference pattern char minus text char of the first unequal pair, both folded first when
// ignoreCase is set (without tables 'a'-'z' taken as 'A'-'Z').
int MemCompareWild(const char* pattern, const char* text, int n, BOOL ignoreCase);
int MemCompareWildW(const WCHAR* pattern, const WCHAR* text, int n, BOOL ignoreCase);
// The same without case folding.
int MemCompareWildExact(const char* pattern, const char* text, int n);
int MemCompareWildExactW(const WCHAR* pattern, const WCHAR* text, int n);

// In-place conversions of a terminated text (or of n chars); they return the text. Without
// tables only 'a'-'z' and 'A'-'Z' change; with tables every char (every 16-bit unit) is mapped.
char* StrUpper(char* text);
WCHAR* StrUpperW(WCHAR* text);
char* StrUpperN(char* text, int n);
WCHAR* StrUpperNW(WCHAR* text, int n);
char* StrLower(char* text);
WCHAR* StrLowerW(WCHAR* text);
char* StrLowerN(char* text, int n);
WCHAR* StrLowerNW(WCHAR* text, int n);

// Compares n bytes where only the bits set in the mask bytes count: 0 when equal, else
// (a[i] & mask[i]) - (b[i] & mask[i]) for the first byte i that differs.
int MemCompareMasked(const void* a, const void* b, const void* mask, int n);
// Exchanges the contents of two n-byte ranges; nothing for n <= 0.
void MemSwap(void* a, void* b, int n);
