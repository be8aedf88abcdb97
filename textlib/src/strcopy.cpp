// Bounded length, copy and append, and the single-character searches. The 8-bit scans go through
// the C library's strnlen, memchr, strchrnul and memrchr: vectorised, and reading nothing the
// program can see beyond the terminator or the bound. The 16-bit forms walk unit by unit.
#include "textlib/strcopy.h"

#include <cassert>
#include <cstring>

#include "charunit.h"
#include "textlib/charclass.h"
#include "textlib/trim.h"

using textlib_detail::UnitValue;

namespace {

// Length of the text, but at most n, with nothing read at or beyond n. The text therefore needs no
// terminator if n units are readable.
template <class Ch>
int LenMaxT(const Ch* text, int n) {
  // Has to come before the cast to size_t below, which would turn a negative n into a huge bound.
  if (n <= 0) return 0;
  if constexpr (sizeof(Ch) == 1) {
    return static_cast<int>(strnlen(text, static_cast<size_t>(n)));
  } else {
    int i = 0;
    while (i < n && text[i] != 0) ++i;
    return i;
  }
}

// Copies the first min(length of src, limit) characters and a terminator.
template <class Ch>
int CopyLimitedT(Ch* dest, const Ch* src, int limit) {
  // The length is taken before anything moves, so overlapping buffers still copy the right text.
  // dest needs room for limit + 1 units; a limit of 0 or less writes just the terminator.
  const int len = LenMaxT(src, limit);
  if (len > 0) std::memmove(dest, src, static_cast<size_t>(len) * sizeof(Ch));
  dest[len] = 0;
  return len;
}

// size counts the terminator: with size 4, "abcdef" becomes "abc" and the result is 3. The return
// value is the copied length, not the length of src.
template <class Ch>
int CopyT(Ch* dest, const Ch* src, int size) {
  if (size <= 0) return 0;
  return CopyLimitedT(dest, src, size - 1);
}

template <class Ch>
int CopyNT(Ch* dest, const Ch* src, int size, int n) {
  if (size <= 0) return 0;
  // Takes the smaller of n and the room left after the terminator. A negative n passes through to
  // LenMaxT, which makes it 0, so dest becomes an empty text.
  return CopyLimitedT(dest, src, n < size - 1 ? n : size - 1);
}

// Finds the end of buf, then copies into what remains. With size 6, buf "abc" and text "xyz", len
// is 3 and the room is 3, so "xy" and a terminator fit and the result is 5. A successful append
// returns at most size - 1, which sets it apart from the size returned for an unterminated buffer.
template <class Ch>
int AppendNT(Ch* buf, const Ch* text, int size, int n) {
  if (size <= 0) return 0;
  const int len = LenMaxT(buf, size);
  if (len >= size) return size;  // no terminator within the buffer: leave it alone
  return len + CopyNT(buf + len, text, size - len, n);
}

// Gives the index of ch, or of the terminator when ch does not occur, so the result is always a
// valid index into the text. strchrnul does the same for the 8-bit form.
template <class Ch>
int FindCharT(const Ch* text, Ch ch) {
  if constexpr (sizeof(Ch) == 1) {
    return static_cast<int>(strchrnul(text, UnitValue(ch)) - text);
  } else {
    int i = 0;
    while (text[i] != 0 && text[i] != ch) ++i;
    return i;
  }
}

// Index of ch or of the terminator among the first n characters, else n; kPast moves past ch.
template <class Ch, bool kPast>
int FindCharNT(const Ch* text, Ch ch, int n) {
  if (n <= 0) return 0;
  if constexpr (sizeof(Ch) == 1) {
    // Measuring first keeps memchr from reporting a ch that lies behind the terminator. It also
    // means a search for 0 finds no hit and returns len, without the step past it.
    const int len = LenMaxT(text, n);
    const void* hit = std::memchr(text, UnitValue(ch), static_cast<size_t>(len));
    if (hit == nullptr) return len;
    return static_cast<int>(static_cast<const char*>(hit) - text) + (kPast ? 1 : 0);
  } else {
    for (int i = 0; i < n; ++i) {
      // The terminator is tested before ch so that a search for 0 stops on it instead of moving
      // past it, matching the 8-bit branch.
      if (text[i] == 0) return i;
      if (text[i] == ch) return kPast ? i + 1 : i;
    }
    return n;
  }
}

template <class Ch>
int SkipPastCharT(const Ch* text, Ch ch) {
  const int i = FindCharT(text, ch);
  // Only a real hit is stepped over. On the terminator the index stays put, so the caller can go
  // on reading from it.
  return text[i] != 0 ? i + 1 : i;
}

// Looks at the units from position - 1 down to 0 and gives -1 when none equals ch. Terminators do
// not stop it, so all units before position must be readable.
template <class Ch>
int RevFindCharT(const Ch* text, Ch ch, int position) {
  if (position <= 0) return -1;
  if constexpr (sizeof(Ch) == 1) {
    const void* hit = memrchr(text, UnitValue(ch), static_cast<size_t>(position));
    return hit == nullptr ? -1 : static_cast<int>(static_cast<const char*>(hit) - text);
  } else {
    for (int i = position - 1; i >= 0; --i) {
      if (text[i] == ch) return i;
    }
    return -1;
  }
}

// Like FindCharNT, but the unit after an escape is passed over unseen. In "a^,b,c" with escape '^'
// the comma at 2 is skipped and the one at 4 is found, giving 4, or 5 with kPast.
template <class Ch, bool kPast>
int FindCharEscNT(const Ch* text, Ch ch, int n, Ch escape) {
  if (n <= 0) return 0;
  for (int i = 0; i < n; ++i) {
    const Ch c = text[i];
    // Tested before the escape, so an escape of 0 never takes effect and serves to switch escaping
    // off.
    if (c == 0) return i;
    // Comes before the test for ch: when both are the same character, it acts as the escape and is
    // not found.
    if (c == escape) {
      if (++i >= n) return n;
      // An escape cannot hide the terminator; without this the walk would run on behind the end of
      // the text.
      if (text[i] == 0) return i;
      continue;
    }
    if (c == ch) return kPast ? i + 1 : i;
  }
  return n;
}

// The class of a unit for the class searches: units above 255 belong to every class.
template <class Ch>
inline DWORD SearchClass(Ch c) {
  const unsigned u = UnitValue(c);
  if constexpr (sizeof(Ch) == 1) {
    return CharClassTable[u];
  } else {
    // All bits set, so any nonzero mask meets such a unit, and the 256-entry range of the table
    // index is kept.
    return u > 255 ? ~DWORD{0} : CharClassTable[u];
  }
}

template <class Ch>
int FindCharStopClassT(DWORD stopMask, const Ch* text, Ch ch) {
  assert(!(stopMask & CC_NUL));  // the terminator must stop the unbounded search
  // Flips the terminator's bit: a mask without CC_NUL stops at the terminator, one with it does
  // not. As the stop mask here is never 0, a unit above 255 stops this search even with a stopMask
  // of 0.
  const DWORD stop = stopMask ^ CC_NUL;
  int i = 0;
  while (text[i] != ch && !(SearchClass(text[i]) & stop)) ++i;
  return i;
}

// The bounded form may be given CC_NUL, which lets it walk on over terminators up to n. The result
// is the index of ch, of the stopping unit, or n, so the caller has to look at the unit to tell
// which.
template <class Ch>
int FindCharStopClassNT(DWORD stopMask, const Ch* text, Ch ch, int n) {
  const DWORD stop = stopMask ^ CC_NUL;
  int i = 0;
  while (i < n && text[i] != ch && !(SearchClass(text[i]) & stop)) ++i;
  return i;
}

template <class Ch>
int FindCharEscClassNT(DWORD stopMask, const Ch* text, Ch ch, int n, Ch escape) {
  if (n <= 0) return 0;
  const DWORD stop = stopMask ^ CC_NUL;
  const bool zeroStops = (stop & CC_NUL) != 0;
  for (int i = 0; i < n; ++i) {
    const Ch c = text[i];
    // The stop class is tested first, so an escape character that belongs to it ends the search.
    // An escaped unit is not tested against the class at all.
    if (SearchClass(c) & stop) return i;
    if (c == escape) {
      if (++i >= n) return n;
      if (text[i] == 0 && zeroStops) return i;
      continue;
    }
    if (c == ch) return i;
  }
  return n;
}

// The class walk. kBounded limits it to n characters; kEscape enables the escape character.
template <class Ch, bool kBounded, bool kEscape>
int ClassWalkT(DWORD mask, const Ch* text, int charAndMode, int n, Ch escape) {
  if (kBounded && n <= 0) return 0;
  // The top byte of charAndMode picks the mode: walk while units are in the mask, or walk until
  // one is. The low 8 or 16 bits hold the character sought.
  const bool spanMode =
      (static_cast<DWORD>(charAndMode) & 0xFF000000u) == static_cast<DWORD>(STRFIND_WHILE);
  const Ch sought = static_cast<Ch>(charAndMode & (sizeof(Ch) == 1 ? 0xFF : 0xFFFF));
  // Span mode keeps the mask as given, since a terminator outside it ends the span by itself; stop
  // mode has to add the terminator by flipping its bit.
  const DWORD test = spanMode ? mask : mask ^ CC_NUL;
  // Whether a terminator ends the walk: in both modes exactly when the mask lacks CC_NUL.
  const bool zeroStops = !(mask & CC_NUL);
  for (int i = 0; !kBounded || i < n; ++i) {
    const Ch c = text[i];
    const bool meets = (SearchClass(c) & test) != 0;
    // The class decides before the sought character does. In span mode that character must be in
    // the mask to be reached; in stop mode one that is in the mask gives i, not i + 1.
    if (meets != spanMode) return i;
    if (kEscape && c == escape) {
      if (++i >= n) return n;
      if (text[i] == 0 && zeroStops) return i;
      continue;
    }
    if (c == sought) return i + 1;
  }
  // Reached only in the bounded form; the unbounded loop leaves through a return.
  return n;
}

}  // namespace

int StrLenMaxA(const char* text, int n) {
  return LenMaxT(text, n);
}
int StrLenMaxW(const WCHAR* text, int n) {
  return LenMaxT(text, n);
}
int StrCopyA(char* dest, const char* src, int size) {
  return CopyT(dest, src, size);
}
int StrCopyW(WCHAR* dest, const WCHAR* src, int size) {
  return CopyT(dest, src, size);
}
int StrCopyNA(char* dest, const char* src, int size, int n) {
  return CopyNT(dest, src, size, n);
}
int StrCopyNW(WCHAR* dest, const WCHAR* src, int size, int n) {
  return CopyNT(dest, src, size, n);
}
// Passing size as n sets no extra limit, because the room left in buf is always smaller.
int StrAppendA(char* buf, const char* text, int size) {
  return AppendNT(buf, text, size, size);
}
int StrAppendW(WCHAR* buf, const WCHAR* text, int size) {
  return AppendNT(buf, text, size, size);
}
int StrAppendNA(char* buf, const char* text, int size, int n) {
  return AppendNT(buf, text, size, n);
}
int StrAppendNW(WCHAR* buf, const WCHAR* text, int size, int n) {
  return AppendNT(buf, text, size, n);
}
// Source and destination are the same buffer, so StrCopyTrimA has to keep supporting that.
int StrTrimInPlaceA(char* text) {
  return StrCopyTrimA(text, text);
}

int StrFindCharA(const char* text, char ch) {
  return FindCharT(text, ch);
}
int StrFindCharW(const WCHAR* text, WCHAR ch) {
  return FindCharT(text, ch);
}
int StrFindCharNA(const char* text, char ch, int n) {
  return FindCharNT<char, false>(text, ch, n);
}
int StrFindCharNW(const WCHAR* text, WCHAR ch, int n) {
  return FindCharNT<WCHAR, false>(text, ch, n);
}
int StrSkipPastCharA(const char* text, char ch) {
  return SkipPastCharT(text, ch);
}
int StrSkipPastCharW(const WCHAR* text, WCHAR ch) {
  return SkipPastCharT(text, ch);
}
int StrSkipPastCharNA(const char* text, char ch, int n) {
  return FindCharNT<char, true>(text, ch, n);
}
int StrSkipPastCharNW(const WCHAR* text, WCHAR ch, int n) {
  return FindCharNT<WCHAR, true>(text, ch, n);
}
int StrRevFindCharA(const char* text, char ch, int position) {
  return RevFindCharT(text, ch, position);
}
int StrRevFindCharW(const WCHAR* text, WCHAR ch, int position) {
  return RevFindCharT(text, ch, position);
}

int StrFindCharEscNA(const char* text, char ch, int n, char escape) {
  return FindCharEscNT<char, false>(text, ch, n, escape);
}
int StrFindCharEscNW(const WCHAR* text, WCHAR ch, int n, WCHAR escape) {
  return FindCharEscNT<WCHAR, false>(text, ch, n, escape);
}
int StrSkipPastCharEscNA(const char* text, char ch, int n, char escape) {
  return FindCharEscNT<char, true>(text, ch, n, escape);
}
int StrSkipPastCharEscNW(const WCHAR* text, WCHAR ch, int n, WCHAR escape) {
  return FindCharEscNT<WCHAR, true>(text, ch, n, escape);
}

int StrFindCharStopClassA(DWORD stopMask, const char* text, char ch) {
  return FindCharStopClassT(stopMask, text, ch);
}
int StrFindCharStopClassW(DWORD stopMask, const WCHAR* text, WCHAR ch) {
  return FindCharStopClassT(stopMask, text, ch);
}
int StrFindCharStopClassNA(DWORD stopMask, const char* text, char ch, int n) {
  return FindCharStopClassNT(stopMask, text, ch, n);
}
int StrFindCharStopClassNW(DWORD stopMask, const WCHAR* text, WCHAR ch, int n) {
  return FindCharStopClassNT(stopMask, text, ch, n);
}
int StrFindCharEscClassNA(DWORD stopMask, const char* text, char ch, int n, char escape) {
  return FindCharEscClassNT(stopMask, text, ch, n, escape);
}
int StrFindCharEscClassNW(DWORD stopMask, const WCHAR* text, WCHAR ch, int n, WCHAR escape) {
  return FindCharEscClassNT(stopMask, text, ch, n, escape);
}

int StrFindCharClassA(DWORD mask, const char* text, int charAndMode) {
  // A mask with CC_NUL would let the walk run beyond the end of the text. The zeros passed for n
  // and escape are placeholders the unbounded, escape-free form does not use.
  assert(!(mask & CC_NUL));  // the terminator must end the unbounded walk
  return ClassWalkT<char, false, false>(mask, text, charAndMode, 0, 0);
}
int StrFindCharClassW(DWORD mask, const WCHAR* text, int charAndMode) {
  assert(!(mask & CC_NUL));
  return ClassWalkT<WCHAR, false, false>(mask, text, charAndMode, 0, 0);
}
int StrFindCharClassNA(DWORD mask, const char* text, int charAndMode, int n) {
  return ClassWalkT<char, true, false>(mask, text, charAndMode, n, 0);
}
int StrFindCharClassNW(DWORD mask, const WCHAR* text, int charAndMode, int n) {
  return ClassWalkT<WCHAR, true, false>(mask, text, charAndMode, n, 0);
}
// Returns one past the sought character, but the index of the stopping unit itself when the class
// ends the walk.
int StrSkipPastCharEscClassNA(DWORD mask, const char* text, int charAndMode, int n, char escape) {
  return ClassWalkT<char, true, true>(mask, text, charAndMode, n, escape);
}
int StrSkipPastCharEscClassNW(DWORD mask, const WCHAR* text, int charAndMode, int n, WCHAR escape) {
  return ClassWalkT<WCHAR, true, true>(mask, text, charAndMode, n, escape);
}
