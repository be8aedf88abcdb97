// Replacing texts and characters, one template over the character type and the case rule. The
// search goes through the substring search of strfind.h.
#include "textlib/replace.h"

#include <cassert>
#include <cstdint>
#include <cstring>
#include <memory>

#include "charunit.h"
#include "textlib/strfind.h"

using textlib_detail::UnitLength;
using textlib_detail::UnitValue;

namespace {

// Lets the templates below call one name for both character types, with the case rule fixed at
// compile time. Both overloads give the index of the first match or -1. An empty sub gives 0, so a
// loop that steps on by the search length would never move; callers have to rule that case out
// first.
template <bool kNoCase>
int Find(const char* text, const char* sub) {
  return kNoCase ? StrFindNoCaseA(text, sub) : StrFindA(text, sub);
}
template <bool kNoCase>
int Find(const WCHAR* text, const WCHAR* sub) {
  return kNoCase ? StrFindNoCaseW(text, sub) : StrFindW(text, sub);
}

// Moves count characters; the in-place road copies within one buffer, always downward.
template <class Ch>
void Move(Ch* dest, const Ch* src, int count) {
  // memmove and not memcpy, because source and destination can overlap when ReplaceT runs within
  // one buffer.
  std::memmove(dest, src, static_cast<size_t>(count) * sizeof(Ch));
}

// dest may equal src only when the replacement is not longer than the search text.
template <bool kNoCase, class Ch>
int ReplaceT(Ch* dest, const Ch* src, const Ch* search, const Ch* replacement, int size) {
  // Without room for even a terminator nothing is written, so dest is then not terminated here.
  if (size < 1) return 0;
  const int limit = size - 1;
  const int searchLength = UnitLength(search);
  const int replacementLength = UnitLength(replacement);
  int written = 0;
  // Writes what fits of a piece; false when it filled the room and the result is complete.
  auto put = [&](const Ch* piece, int length) {
    // An exact fit also counts as full. With limit 4, written 3 and a last piece of 1, the unit is
    // copied, written becomes 4 and the loop ends, leaving dest[4] for the terminator.
    if (written + length >= limit) {
      Move(dest + written, piece, limit - written);
      written = limit;
      return false;
    }
    Move(dest + written, piece, length);
    written += length;
    return true;
  };
  // Each round copies the text before a match, then the replacement. Within one buffer, "a--b"
  // with "--" turned into "+" writes "a" and "+" while rest moves on to index 3, then "b", giving
  // 3. The write position never passes rest, so no unread text is overwritten.
  for (const Ch* rest = src;;) {
    // An empty search text is treated as not found, which makes the call a plain bounded copy.
    const int at = searchLength == 0 ? -1 : Find<kNoCase>(rest, search);
    if (at < 0) {
      put(rest, UnitLength(rest));
      break;
    }
    if (!put(rest, at) || !put(replacement, replacementLength)) break;
    // Steps over the whole match in the source, so replacements are not searched again and matches
    // do not overlap: "aaa" with "aa" has one match and a single "a" left over.
    rest += at + searchLength;
  }
  dest[written] = 0;
  return written;
}

// The length of the whole result, uncut.
template <bool kNoCase, class Ch>
int64_t ResultLength(const Ch* src, const Ch* search, int64_t searchLength,
                     int64_t replacementLength) {
  // Kept in 64 bits because many matches with a long replacement can carry the sum past the range
  // of int. searchLength must be above 0, or rest would stay where it is and the loop would not
  // end.
  int64_t length = UnitLength(src);
  for (const Ch* rest = src;;) {
    const int at = Find<kNoCase>(rest, search);
    if (at < 0) return length;
    length += replacementLength - searchLength;
    rest += at + searchLength;
  }
}

// Shrinking or equal replacements run directly in buf. Growing ones would overwrite source text
// not yet read, so they are built in a work buffer and copied back.
template <bool kNoCase, class Ch>
int ReplaceInPlaceT(Ch* buf, const Ch* search, const Ch* replacement, int size) {
  if (size < 1) return 0;
  const int searchLength = UnitLength(search);
  const int replacementLength = UnitLength(replacement);
  if (replacementLength <= searchLength || searchLength == 0) {
    return ReplaceT<kNoCase>(buf, buf, search, replacement, size);
  }
  // The work buffer needs no more than the result and its terminator, whatever the size says:
  // a caller's large size must not cost that much memory, nor stack (worker threads have little).
  const int64_t whole = ResultLength<kNoCase>(buf, search, searchLength, replacementLength);
  // Compared in 64 bits, so the cast happens only when the value is below size. "a.b" with "."
  // turned into "::" and size 10 gives whole 4 and workSize 5; with size 4 the work buffer stays
  // at 4 and the result is cut to "a::".
  const int workSize = whole + 1 < size ? static_cast<int>(whole + 1) : size;
  constexpr int kStackUnits = 512;
  Ch local[kStackUnits];
  // Owns the larger work buffer and frees it on return; it stays empty while local is enough.
  std::unique_ptr<Ch[]> heap;
  Ch* work = local;
  if (workSize > kStackUnits) {
    heap.reset(new Ch[static_cast<size_t>(workSize)]);
    work = heap.get();
  }
  const int length = ReplaceT<kNoCase>(work, buf, search, replacement, workSize);
  // One unit more than the length, to bring the terminator along. workSize is at most size, so
  // this stays within buf.
  Move(buf, work, length + 1);
  return length;
}

// The character replaced and, for an ASCII letter under the NoCase rule, its other case.
template <bool kNoCase, class Ch>
struct CharPair {
  explicit CharPair(Ch ch) : first(UnitValue(ch)), second(first) {
    // Setting bit 0x20 folds upper case onto lower, and the unsigned subtraction turns anything
    // below 'a' into a huge number, so one comparison tests the range. 'K' (0x4B) gets 0x6B as its
    // second value; a digit keeps both values equal.
    if (kNoCase && ((first | 0x20) - 'a') < 26u) second = first ^ 0x20;
  }
  bool Matches(Ch c) const {
    const unsigned u = UnitValue(c);
    return u == first || u == second;
  }
  // Must stay declared before second, since members are initialised in declaration order and
  // second is copied from first.
  unsigned first;
  unsigned second;
};

template <bool kNoCase, class Ch>
int ReplaceCharCopyT(Ch* dest, const Ch* src, Ch ch, Ch newCh, int size) {
  if (size <= 0) return 0;
  const CharPair<kNoCase, Ch> pair(ch);
  int i = 0;
  // The bound is tested before src is read, so at most size - 1 units are looked at. The
  // terminator ends the loop before it can match, even when ch is 0.
  for (; i < size - 1 && src[i] != 0; ++i) dest[i] = pair.Matches(src[i]) ? newCh : src[i];
  dest[i] = 0;
  return i;
}

// One unit takes the place of one, so the text cannot outgrow buf and no size is needed. Returns
// the number of units walked up to the terminator.
template <bool kNoCase, class Ch>
int ReplaceCharT(Ch* buf, Ch ch, Ch newCh) {
  const CharPair<kNoCase, Ch> pair(ch);
  int i = 0;
  for (; buf[i] != 0; ++i) {
    if (pair.Matches(buf[i])) buf[i] = newCh;
  }
  return i;
}

}  // namespace

int StrReplaceA(char* dest, const char* src, const char* search, const char* replacement,
                int size) {
  // A longer replacement would overwrite source text still to be read; one buffer for both belongs
  // to the InPlace functions. The check is gone in builds with NDEBUG.
  assert(dest != src);
  return ReplaceT<false>(dest, src, search, replacement, size);
}
int StrReplaceW(WCHAR* dest, const WCHAR* src, const WCHAR* search, const WCHAR* replacement,
                int size) {
  assert(dest != src);
  return ReplaceT<false>(dest, src, search, replacement, size);
}
int StrReplaceNoCaseA(char* dest, const char* src, const char* search, const char* replacement,
                      int size) {
  assert(dest != src);
  return ReplaceT<true>(dest, src, search, replacement, size);
}
int StrReplaceNoCaseW(WCHAR* dest, const WCHAR* src, const WCHAR* search,
                      const WCHAR* replacement, int size) {
  assert(dest != src);
  return ReplaceT<true>(dest, src, search, replacement, size);
}

int StrReplaceInPlaceA(char* buf, const char* search, const char* replacement, int size) {
  return ReplaceInPlaceT<false>(buf, search, replacement, size);
}
int StrReplaceInPlaceW(WCHAR* buf, const WCHAR* search, const WCHAR* replacement, int size) {
  return ReplaceInPlaceT<false>(buf, search, replacement, size);
}
int StrReplaceNoCaseInPlaceA(char* buf, const char* search, const char* replacement, int size) {
  return ReplaceInPlaceT<true>(buf, search, replacement, size);
}
int StrReplaceNoCaseInPlaceW(WCHAR* buf, const WCHAR* search, const WCHAR* replacement,
                             int size) {
  return ReplaceInPlaceT<true>(buf, search, replacement, size);
}

int StrReplaceCharCopyA(char* dest, const char* src, char ch, char newCh, int size) {
  return ReplaceCharCopyT<false>(dest, src, ch, newCh, size);
}
int StrReplaceCharCopyW(WCHAR* dest, const WCHAR* src, WCHAR ch, WCHAR newCh, int size) {
  return ReplaceCharCopyT<false>(dest, src, ch, newCh, size);
}
int StrReplaceCharCopyNoCaseA(char* dest, const char* src, char ch, char newCh, int size) {
  return ReplaceCharCopyT<true>(dest, src, ch, newCh, size);
}
int StrReplaceCharCopyNoCaseW(WCHAR* dest, const WCHAR* src, WCHAR ch, WCHAR newCh, int size) {
  return ReplaceCharCopyT<true>(dest, src, ch, newCh, size);
}
int StrReplaceCharA(char* buf, char ch, char newCh) {
  return ReplaceCharT<false>(buf, ch, newCh);
}
int StrReplaceCharW(WCHAR* buf, WCHAR ch, WCHAR newCh) {
  return ReplaceCharT<false>(buf, ch, newCh);
}
int StrReplaceCharNoCaseA(char* buf, char ch, char newCh) {
  return ReplaceCharT<true>(buf, ch, newCh);
}
int StrReplaceCharNoCaseW(WCHAR* buf, WCHAR ch, WCHAR newCh) {
  return ReplaceCharT<true>(buf, ch, newCh);
}
