// Case-insensitive compares and case conversions, one template per family over the unit type
// (unsigned char for code page 1252 text, WCHAR for 16-bit text), plus the masked compare and swap.
#include "textlib/casecmp.h"

#include <cstring>

#include "textlib/membuf.h"

const WORD* CaseUpperTable = nullptr;
const WORD* CaseLowerTable = nullptr;

void SetCaseTables(const CaseTables* tables) {
  CaseUpperTable = tables ? tables->Upper : nullptr;
  CaseLowerTable = tables ? tables->Lower : nullptr;
}

namespace {

using U8 = unsigned char;

inline unsigned AsciiLower(unsigned c) {
  return (c >= 'A' && c <= 'Z') ? c + 0x20 : c;
}
inline unsigned AsciiUpper(unsigned c) {
  return (c >= 'a' && c <= 'z') ? c - 0x20 : c;
}

// Maps one unit through an installed table. A byte keeps its value when its entry leaves the
// byte range, so that a table of full Unicode mappings cannot turn 0xFF into 'x'.
inline unsigned MapThrough(const WORD* table, U8 c) {
  const unsigned m = table[c];
  return m <= 0xFF ? m : c;
}
inline unsigned MapThrough(const WORD* table, WCHAR c) {
  return table[c];
}

// The compares map 16-bit units below 0x3000 only.
inline unsigned CompareMap(const WORD* table, U8 c) {
  return MapThrough(table, c);
}
inline unsigned CompareMap(const WORD* table, WCHAR c) {
  return c < 0x3000 ? table[c] : c;
}

template <typename T>
const T* Units(const void* p) {
  return static_cast<const T*>(p);
}

// Case-blind compare with tables: the difference of the first unequal mapped pair.
template <typename T>
int TableCompare(const T* a, const T* b, int n) {
  const WORD* table = CaseUpperTable;
  for (int i = 0; i < n; ++i) {
    const unsigned ca = CompareMap(table, a[i]);
    const unsigned cb = CompareMap(table, b[i]);
    if (ca != cb) return static_cast<int>(ca) - static_cast<int>(cb);
  }
  return 0;
}

template <typename T>
int StrICompareT(const T* a, const T* b) {
  const WORD* table = CaseUpperTable;
  for (;; ++a, ++b) {
    const unsigned ca = table ? CompareMap(table, *a) : AsciiLower(*a);
    const unsigned cb = table ? CompareMap(table, *b) : AsciiLower(*b);
    if (ca != cb) return static_cast<int>(ca) - static_cast<int>(cb);
    // A table may map a char to the terminator's value: stop at either end all the same.
    if (*a == 0 || *b == 0) return static_cast<int>(*a) - static_cast<int>(*b);
  }
}

template <typename T>
int MemCompareWildT(const T* pattern, const T* text, int n, bool fold) {
  const WORD* table = fold ? CaseUpperTable : nullptr;
  for (int i = 0; i < n; ++i) {
    const T p = pattern[i];
    if (p == '?') continue;
    unsigned cp = p;
    unsigned ct = text[i];
    if (fold) {
      cp = table ? CompareMap(table, p) : AsciiUpper(cp);
      ct = table ? CompareMap(table, text[i]) : AsciiUpper(ct);
    }
    if (cp != ct) return static_cast<int>(cp) - static_cast<int>(ct);
  }
  return 0;
}

// Converts n units in place, or up to the terminator for n < 0.
template <typename T>
T* ConvertT(T* text, int n, bool upper, bool toEnd) {
  const WORD* table = upper ? CaseUpperTable : CaseLowerTable;
  for (int i = 0; toEnd ? text[i] != 0 : i < n; ++i) {
    const unsigned c = text[i];
    if (table)
      text[i] = static_cast<T>(MapThrough(table, text[i]));
    else
      text[i] = static_cast<T>(upper ? AsciiUpper(c) : AsciiLower(c));
  }
  return text;
}

}  // namespace

int MemCompareEx(const char* a, const char* b, int n, BOOL ignoreCase) {
  if (ignoreCase) return MemICompare(a, b, n);
  if (n <= 0) return 0;
  const int r = std::memcmp(a, b, static_cast<size_t>(n));
  return (r > 0) - (r < 0);
}

int MemCompareExW(const WCHAR* a, const WCHAR* b, int n, BOOL ignoreCase) {
  return ignoreCase ? MemICompareW(a, b, n) : MemCompare16(a, b, n);
}

int MemICompare(const char* a, const char* b, int n) {
  const U8* ua = Units<U8>(a);
  const U8* ub = Units<U8>(b);
  if (CaseUpperTable) return TableCompare(ua, ub, n);
  for (int i = 0; i < n; ++i) {
    const unsigned ca = AsciiLower(ua[i]);
    const unsigned cb = AsciiLower(ub[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return 0;
}

int MemICompareW(const WCHAR* a, const WCHAR* b, int n) {
  if (CaseUpperTable) return TableCompare(a, b, n);
  return MemICompare16(a, b, n);
}

int StrICompare(const char* a, const char* b) {
  return StrICompareT(Units<U8>(a), Units<U8>(b));
}
int StrICompareW(const WCHAR* a, const WCHAR* b) {
  return StrICompareT(a, b);
}

int MemCompareWild(const char* pattern, const char* text, int n, BOOL ignoreCase) {
  return MemCompareWildT(Units<U8>(pattern), Units<U8>(text), n, ignoreCase != 0);
}
int MemCompareWildW(const WCHAR* pattern, const WCHAR* text, int n, BOOL ignoreCase) {
  return MemCompareWildT(pattern, text, n, ignoreCase != 0);
}
int MemCompareWildExact(const char* pattern, const char* text, int n) {
  return MemCompareWildT(Units<U8>(pattern), Units<U8>(text), n, false);
}
int MemCompareWildExactW(const WCHAR* pattern, const WCHAR* text, int n) {
  return MemCompareWildT(pattern, text, n, false);
}

char* StrUpper(char* text) {
  ConvertT(reinterpret_cast<U8*>(text), 0, true, true);
  return text;
}
WCHAR* StrUpperW(WCHAR* text) {
  return ConvertT(text, 0, true, true);
}
char* StrUpperN(char* text, int n) {
  ConvertT(reinterpret_cast<U8*>(text), n, true, false);
  return text;
}
WCHAR* StrUpperNW(WCHAR* text, int n) {
  return ConvertT(text, n, true, false);
}
char* StrLower(char* text) {
  ConvertT(reinterpret_cast<U8*>(text), 0, false, true);
  return text;
}
WCHAR* StrLowerW(WCHAR* text) {
  return ConvertT(text, 0, false, true);
}
char* StrLowerN(char* text, int n) {
  ConvertT(reinterpret_cast<U8*>(text), n, false, false);
  return text;
}
WCHAR* StrLowerNW(WCHAR* text, int n) {
  return ConvertT(text, n, false, false);
}

int MemCompareMasked(const void* a, const void* b, const void* mask, int n) {
  const U8* pa = Units<U8>(a);
  const U8* pb = Units<U8>(b);
  const U8* pm = Units<U8>(mask);
  int i = 0;
  // Four bytes at a time while the masked words are equal; the bytes decide from there on.
  for (; n - i >= 4; i += 4) {
    DWORD wa, wb, wm;
    std::memcpy(&wa, pa + i, 4);
    std::memcpy(&wb, pb + i, 4);
    std::memcpy(&wm, pm + i, 4);
    if ((wa & wm) != (wb & wm)) break;
  }
  for (; i < n; ++i) {
    const int ca = pa[i] & pm[i];
    const int cb = pb[i] & pm[i];
    if (ca != cb) return ca - cb;
  }
  return 0;
}

void MemSwap(void* a, void* b, int n) {
  auto* pa = static_cast<BYTE*>(a);
  auto* pb = static_cast<BYTE*>(b);
  BYTE temp[256];
  while (n > 0) {
    const size_t chunk = n < static_cast<int>(sizeof temp) ? static_cast<size_t>(n) : sizeof temp;
    std::memcpy(temp, pa, chunk);
    std::memmove(pa, pb, chunk);
    std::memmove(pb, temp, chunk);
    pa += chunk;
    pb += chunk;
    n -= static_cast<int>(chunk);
  }
}
