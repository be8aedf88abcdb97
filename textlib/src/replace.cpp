// Replacing texts and characters, one template over the character type and the case rule. The
// search goes through the substring search of strfind.h.
#include "textlib/replace.h"

#include <cassert>
#include <cstdint>
#include <cstring>
#include <memory>

#include "charunit.h"
#include "textlib/strfind.h"

using textlib_detail::UnitValue;

namespace {

template <class Ch>
int Length(const Ch* text) {
  if constexpr (sizeof(Ch) == 1) {
    return static_cast<int>(std::strlen(text));
  } else {
    int n = 0;
    while (text[n] != 0) ++n;
    return n;
  }
}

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
  std::memmove(dest, src, static_cast<size_t>(count) * sizeof(Ch));
}

// dest may equal src only when the replacement is not longer than the search text.
template <bool kNoCase, class Ch>
int ReplaceT(Ch* dest, const Ch* src, const Ch* search, const Ch* replacement, int size) {
  if (size < 1) return 0;
  const int limit = size - 1;
  const int searchLength = Length(search);
  const int replacementLength = Length(replacement);
  int written = 0;
  const Ch* rest = src;
  for (;;) {
    const int at = searchLength == 0 ? -1 : Find<kNoCase>(rest, search);
    if (at < 0) {
      int n = Length(rest);
      if (n > limit - written) n = limit - written;
      Move(dest + written, rest, n);
      written += n;
      dest[written] = 0;
      return written;
    }
    if (written + at >= limit) {
      Move(dest + written, rest, limit - written);
      dest[limit] = 0;
      return limit;
    }
    Move(dest + written, rest, at);
    written += at;
    if (written + replacementLength >= limit) {
      Move(dest + written, replacement, limit - written);
      dest[limit] = 0;
      return limit;
    }
    Move(dest + written, replacement, replacementLength);
    written += replacementLength;
    rest += at + searchLength;
  }
}

// The length of the whole result, uncut.
template <bool kNoCase, class Ch>
int64_t ResultLength(const Ch* src, const Ch* search, int64_t searchLength,
                     int64_t replacementLength) {
  int64_t length = Length(src);
  for (const Ch* rest = src;;) {
    const int at = Find<kNoCase>(rest, search);
    if (at < 0) return length;
    length += replacementLength - searchLength;
    rest += at + searchLength;
  }
}

template <bool kNoCase, class Ch>
int ReplaceInPlaceT(Ch* buf, const Ch* search, const Ch* replacement, int size) {
  if (size < 1) return 0;
  const int searchLength = Length(search);
  const int replacementLength = Length(replacement);
  if (replacementLength <= searchLength || searchLength == 0) {
    return ReplaceT<kNoCase>(buf, buf, search, replacement, size);
  }
  // The work buffer needs no more than the result and its terminator, whatever the size says:
  // a caller's large size must not cost that much memory, nor stack (worker threads have little).
  const int64_t whole = ResultLength<kNoCase>(buf, search, searchLength, replacementLength);
  const int workSize = whole + 1 < size ? static_cast<int>(whole + 1) : size;
  constexpr int kStackUnits = 512;
  Ch local[kStackUnits];
  std::unique_ptr<Ch[]> heap;
  Ch* work = local;
  if (workSize > kStackUnits) {
    heap.reset(new Ch[static_cast<size_t>(workSize)]);
    work = heap.get();
  }
  const int length = ReplaceT<kNoCase>(work, buf, search, replacement, workSize);
  Move(buf, work, length + 1);
  return length;
}

// The character replaced and, for an ASCII letter under the NoCase rule, its other case.
template <bool kNoCase, class Ch>
struct CharPair {
  explicit CharPair(Ch ch) : first(UnitValue(ch)), second(first) {
    if (kNoCase && ((first | 0x20) - 'a') < 26u) second = first ^ 0x20;
  }
  bool Matches(Ch c) const {
    const unsigned u = UnitValue(c);
    return u == first || u == second;
  }
  unsigned first;
  unsigned second;
};

template <bool kNoCase, class Ch>
int ReplaceCharCopyT(Ch* dest, const Ch* src, Ch ch, Ch newCh, int size) {
  if (size <= 0) return 0;
  const CharPair<kNoCase, Ch> pair(ch);
  int i = 0;
  for (; i < size - 1 && src[i] != 0; ++i) dest[i] = pair.Matches(src[i]) ? newCh : src[i];
  dest[i] = 0;
  return i;
}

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
