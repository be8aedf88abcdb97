// Substring and key search, one template over the character type and the case rule; the exact
// 8-bit search of a terminated substring goes to the C library's strstr.
#include "textlib/strfind.h"

#include <cstring>

#include "charunit.h"
#include "textlib/charclass.h"

using textlib_detail::SpanClass;
using textlib_detail::UnitValue;

namespace {

// The unit value with the ASCII letters folded when kNoCase; nothing else folds.
template <bool kNoCase, class Ch>
inline unsigned Fold(Ch c) {
  const unsigned u = UnitValue(c);
  if constexpr (kNoCase) {
    // The subtraction is unsigned, so units below 'A' wrap to huge values and a single comparison
    // covers both ends: 'Q' becomes 'q', while '[' and '1' stay as they are.
    return u - 'A' < 26u ? u + ('a' - 'A') : u;
  } else {
    return u;
  }
}

template <class Ch>
int TextLength(const Ch* text) {
  int n = 0;
  while (text[n] != 0) ++n;
  return n;
}

// First match of the subLength >= 1 characters of sub. When bounded the match lies within the
// first n characters and nothing at or beyond n is read. The text's terminator ends the search,
// also inside a partial match (no later match can exist then).
template <bool kNoCase, class Ch>
int SearchT(const Ch* text, const Ch* sub, int subLength, bool bounded, int n) {
  // Also covers an n of 0 or less, as subLength is at least 1.
  if (bounded && n < subLength) return -1;
  // The last start at which a whole match still fits: with n 5 and subLength 2 it is 3, reading
  // units 3 and 4.
  const int last = bounded ? n - subLength : 0;
  const unsigned first = Fold<kNoCase>(sub[0]);
  for (int i = 0; !bounded || i <= last; ++i) {
    if (text[i] == 0) return -1;
    if (Fold<kNoCase>(text[i]) != first) continue;
    int j = 1;
    // The terminator is checked before the comparison, so a counted sub that contains a 0 unit can
    // never match.
    while (j < subLength && text[i + j] != 0 && Fold<kNoCase>(text[i + j]) == Fold<kNoCase>(sub[j]))
      ++j;
    if (j == subLength) return i;
    // The partial match ran into the end of the text, and any later start has even fewer units
    // left.
    if (text[i + j] == 0) return -1;
  }
  return -1;
}

template <bool kNoCase, class Ch>
int FindT(const Ch* text, const Ch* sub) {
  // An empty sub is found at 0 even in an empty text. The counted and bounded forms below differ
  // in this: they want at least one character.
  if (sub[0] == 0) return 0;
  if constexpr (!kNoCase && sizeof(Ch) == 1) {
    const char* hit = std::strstr(text, sub);
    return hit == nullptr ? -1 : static_cast<int>(hit - text);
  } else {
    return SearchT<kNoCase>(text, sub, TextLength(sub), false, 0);
  }
}

// sub needs no terminator here, only subLength readable units; text must be terminated. An empty
// sub gives 0 in a text with characters and -1 in an empty one.
template <bool kNoCase, class Ch>
int FindCountedT(const Ch* text, const Ch* sub, int subLength) {
  if (subLength <= 0) return text[0] != 0 ? 0 : -1;
  return SearchT<kNoCase>(text, sub, subLength, false, 0);
}

template <bool kNoCase, class Ch>
int FindNT(const Ch* text, const Ch* sub, int n, int subLength) {
  // Decided from n alone, without reading the text, so a terminator at index 0 still gives 0.
  if (subLength <= 0) return n >= 1 ? 0 : -1;
  return SearchT<kNoCase>(text, sub, subLength, true, n);
}

// n limits the text only; sub is measured up to its own terminator.
template <bool kNoCase, class Ch>
int FindTerminatedNT(const Ch* text, const Ch* sub, int n) {
  return FindNT<kNoCase>(text, sub, n, TextLength(sub));
}

// FINDKEY_WORD: the characters a key may not follow. Units above 255 count as identifier ones.
template <class Ch>
inline bool IsWordChar(Ch c) {
  constexpr DWORD kWordMask = CC_IDENT | CC_HIGH | CC_UPPER_LATIN1 | CC_LOWER_LATIN1;
  return UnitValue(c) > 255 || (CharClassTable[UnitValue(c) & 0xFF] & kWordMask) != 0;
}

// Finds key followed by separator, with blanks allowed between, and returns the index just after
// the separator or -1. For "size = 10" with key "size" and '=', the match ends at 4, the blank
// moves p to 5 and the result is 6. When bounded, that index can equal n.
template <bool kNoCase, class Ch>
int FindKeyT(const Ch* text, DWORD flags, const Ch* key, Ch separator, bool bounded, int n,
             int keyLength) {
  if (keyLength <= 0) return (bounded ? n >= 1 : text[0] != 0) ? 0 : -1;
  const DWORD skip = (flags & FINDKEY_WHITE) ? CC_WHITE : CC_BLANK;
  int from = 0;
  for (;;) {
    // The bound shrinks with the start, since SearchT counts from the pointer it is given; from
    // never exceeds n, and found has to be shifted back by from.
    const int found = SearchT<kNoCase>(text + from, key, keyLength, bounded, n - from);
    if (found < 0) return -1;
    const int at = from + found;
    int p = at + keyLength;
    // Quotes count only as a pair around the key, and the closing one is read only within the
    // bound. A key that brings its own opening quote is left out. Taking this branch also bypasses
    // the word test.
    if ((flags & FINDKEY_QUOTED) && key[0] != '"' && at > 0 && text[at - 1] == '"' &&
        (!bounded || p < n) && text[p] == '"') {
      ++p;
    } else if ((flags & FINDKEY_WORD) && at > 0 && IsWordChar(text[at - 1])) {
      // The occurrence is the tail of a longer word. In "xname=1 name=2" with key "name" the match
      // at 1 follows an 'x', so the search resumes at 5, finds 8 and returns 13.
      from = p;
      continue;
    }
    while ((!bounded || p < n) && (SpanClass(text[p]) & skip)) ++p;
    // No room is left for a separator here, nor for another key; it also protects the read of
    // text[p] below.
    if (bounded && p >= n) return -1;
    // The second test keeps a separator of 0 from matching the terminator and returning an index
    // behind the text. At the terminator the next SearchT call then gives -1.
    if (text[p] == separator && text[p] != 0) return p + 1;
    from = p;  // go on from the character that is not the separator
  }
}

}  // namespace

// The plain forms need both text and sub terminated.
int StrFindA(const char* text, const char* sub) {
  return FindT<false>(text, sub);
}
int StrFindW(const WCHAR* text, const WCHAR* sub) {
  return FindT<false>(text, sub);
}
int StrFindNoCaseA(const char* text, const char* sub) {
  return FindT<true>(text, sub);
}
int StrFindNoCaseW(const WCHAR* text, const WCHAR* sub) {
  return FindT<true>(text, sub);
}
int StrFindCountedA(const char* text, const char* sub, int subLength) {
  return FindCountedT<false>(text, sub, subLength);
}
int StrFindCountedW(const WCHAR* text, const WCHAR* sub, int subLength) {
  return FindCountedT<false>(text, sub, subLength);
}
int StrFindCountedNoCaseA(const char* text, const char* sub, int subLength) {
  return FindCountedT<true>(text, sub, subLength);
}
int StrFindCountedNoCaseW(const WCHAR* text, const WCHAR* sub, int subLength) {
  return FindCountedT<true>(text, sub, subLength);
}
// The N forms read at most n units of text, and a terminator before n still ends the search.
int StrFindNA(const char* text, const char* sub, int n) {
  return FindTerminatedNT<false>(text, sub, n);
}
int StrFindNW(const WCHAR* text, const WCHAR* sub, int n) {
  return FindTerminatedNT<false>(text, sub, n);
}
int StrFindNoCaseNA(const char* text, const char* sub, int n) {
  return FindTerminatedNT<true>(text, sub, n);
}
int StrFindNoCaseNW(const WCHAR* text, const WCHAR* sub, int n) {
  return FindTerminatedNT<true>(text, sub, n);
}
int StrFindCountedNA(const char* text, const char* sub, int n, int subLength) {
  return FindNT<false>(text, sub, n, subLength);
}
int StrFindCountedNW(const WCHAR* text, const WCHAR* sub, int n, int subLength) {
  return FindNT<false>(text, sub, n, subLength);
}
int StrFindCountedNoCaseNA(const char* text, const char* sub, int n, int subLength) {
  return FindNT<true>(text, sub, n, subLength);
}
int StrFindCountedNoCaseNW(const WCHAR* text, const WCHAR* sub, int n, int subLength) {
  return FindNT<true>(text, sub, n, subLength);
}

// The key is passed with its length and needs no terminator. In this unbounded form the 0 given
// for n only feeds an argument SearchT ignores.
int StrFindKeyA(const char* text, DWORD flags, const char* key, char separator, int keyLength) {
  return FindKeyT<false>(text, flags, key, separator, false, 0, keyLength);
}
int StrFindKeyW(const WCHAR* text, DWORD flags, const WCHAR* key, WCHAR separator, int keyLength) {
  return FindKeyT<false>(text, flags, key, separator, false, 0, keyLength);
}
int StrFindKeyNoCaseA(const char* text, DWORD flags, const char* key, char separator,
                      int keyLength) {
  return FindKeyT<true>(text, flags, key, separator, false, 0, keyLength);
}
int StrFindKeyNoCaseW(const WCHAR* text, DWORD flags, const WCHAR* key, WCHAR separator,
                      int keyLength) {
  return FindKeyT<true>(text, flags, key, separator, false, 0, keyLength);
}
int StrFindKeyNA(const char* text, DWORD flags, const char* key, char separator, int n,
                 int keyLength) {
  return FindKeyT<false>(text, flags, key, separator, true, n, keyLength);
}
int StrFindKeyNW(const WCHAR* text, DWORD flags, const WCHAR* key, WCHAR separator, int n,
                 int keyLength) {
  return FindKeyT<false>(text, flags, key, separator, true, n, keyLength);
}
int StrFindKeyNoCaseNA(const char* text, DWORD flags, const char* key, char separator, int n,
                       int keyLength) {
  return FindKeyT<true>(text, flags, key, separator, true, n, keyLength);
}
int StrFindKeyNoCaseNW(const WCHAR* text, DWORD flags, const WCHAR* key, WCHAR separator, int n,
                       int keyLength) {
  return FindKeyT<true>(text, flags, key, separator, true, n, keyLength);
}
