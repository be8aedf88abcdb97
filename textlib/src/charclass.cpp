// The class table of code page 1252, the class spans, the reverse search by a character list and
// the character-set functions; each family is one template over the character type.
#include "textlib/charclass.h"

#include <cassert>
#include <cstring>

#include "charunit.h"

using textlib_detail::SpanClass;
using textlib_detail::UnitValue;

// clang-format off
const DWORD CharClassTable[256] = {
    // 0x00-0x1F: the zero byte, control bytes, tab, LF and CR
    0x80000000, 0x40000000, 0x40000000, 0x40000000, 0x40000000, 0x40000000, 0x40000000, 0x40000000,
    0x40000000, 0x00000020, 0x00000040, 0x40000000, 0x40000000, 0x00000040, 0x40000000, 0x40000000,
    0x40000000, 0x40000000, 0x40000000, 0x40000000, 0x40000000, 0x40000000, 0x40000000, 0x40000000,
    0x40000000, 0x40000000, 0x40000000, 0x40000000, 0x40000000, 0x40000000, 0x40000000, 0x40000000,
    // 0x20-0x3F: blank, punctuation and digits
    0x00000080, 0x40000000, 0x00000100, 0x00080000, 0x00000800, 0x08000000, 0x00008000, 0x00000400,
    0x40000000, 0x40000000, 0x00800000, 0x04000000, 0x00001000, 0x02000000, 0x00000200, 0x00200000,
    0x00030001, 0x00030001, 0x00020001, 0x00020001, 0x00020001, 0x00020001, 0x00020001, 0x00020001,
    0x00000001, 0x00000001, 0x00400000, 0x00002000, 0x40000000, 0x40000000, 0x40000000, 0x01000000,
    // 0x40-0x5F: '@', capital letters, [ \ ] ^ _
    0x00004000, 0x00040002, 0x00040002, 0x00040002, 0x00040002, 0x00040002, 0x00040002, 0x00000002,
    0x00000002, 0x00000002, 0x00000002, 0x00000002, 0x00000002, 0x00000002, 0x00000002, 0x00000002,
    0x00000002, 0x00000002, 0x00000002, 0x00000002, 0x00000002, 0x00000002, 0x00000002, 0x00000002,
    0x00000002, 0x00000002, 0x00000002, 0x40000000, 0x00100000, 0x40000000, 0x40000000, 0x00000008,
    // 0x60-0x7F: `, small letters, { | } ~ and DEL
    0x40000000, 0x00040004, 0x00040004, 0x00040004, 0x00040004, 0x00040004, 0x00040004, 0x00000004,
    0x00000004, 0x00000004, 0x00000004, 0x00000004, 0x00000004, 0x00000004, 0x00000004, 0x00000004,
    0x00000004, 0x00000004, 0x00000004, 0x00000004, 0x00000004, 0x00000004, 0x00000004, 0x00000004,
    0x00000004, 0x00000004, 0x00000004, 0x40000000, 0x40000000, 0x40000000, 0x40000000, 0x40000000,
    // 0x80-0x9F: CC_HIGH
    0x00000010, 0x00000010, 0x00000010, 0x00000010, 0x00000010, 0x00000010, 0x00000010, 0x00000010,
    0x00000010, 0x00000010, 0x00000010, 0x00000010, 0x00000010, 0x00000010, 0x00000010, 0x00000010,
    0x00000010, 0x00000010, 0x00000010, 0x00000010, 0x00000010, 0x00000010, 0x00000010, 0x00000010,
    0x00000010, 0x00000010, 0x00000010, 0x00000010, 0x00000010, 0x00000010, 0x00000010, 0x00000010,
    // 0xA0-0xBF: CC_HIGH
    0x00000010, 0x00000010, 0x00000010, 0x00000010, 0x00000010, 0x00000010, 0x00000010, 0x00000010,
    0x00000010, 0x00000010, 0x00000010, 0x00000010, 0x00000010, 0x00000010, 0x00000010, 0x00000010,
    0x00000010, 0x00000010, 0x00000010, 0x00000010, 0x00000010, 0x00000010, 0x00000010, 0x00000010,
    0x00000010, 0x00000010, 0x00000010, 0x00000010, 0x00000010, 0x00000010, 0x00000010, 0x00000010,
    // 0xC0-0xDF: Latin-1 capitals (0xD7 too), 0xDE is CC_HIGH, 0xDF a small letter
    0x10000000, 0x10000000, 0x10000000, 0x10000000, 0x10000000, 0x10000000, 0x10000000, 0x10000000,
    0x10000000, 0x10000000, 0x10000000, 0x10000000, 0x10000000, 0x10000000, 0x10000000, 0x10000000,
    0x10000000, 0x10000000, 0x10000000, 0x10000000, 0x10000000, 0x10000000, 0x10000000, 0x10000000,
    0x10000000, 0x10000000, 0x10000000, 0x10000000, 0x10000000, 0x10000000, 0x00000010, 0x20000000,
    // 0xE0-0xFF: Latin-1 small letters (0xF7 too), 0xFE and 0xFF are CC_HIGH
    0x20000000, 0x20000000, 0x20000000, 0x20000000, 0x20000000, 0x20000000, 0x20000000, 0x20000000,
    0x20000000, 0x20000000, 0x20000000, 0x20000000, 0x20000000, 0x20000000, 0x20000000, 0x20000000,
    0x20000000, 0x20000000, 0x20000000, 0x20000000, 0x20000000, 0x20000000, 0x20000000, 0x20000000,
    0x20000000, 0x20000000, 0x20000000, 0x20000000, 0x20000000, 0x20000000, 0x00000010, 0x00000010,
};
// clang-format on

namespace {

// False when every character's class meets the mask, so that a class span could never end.
[[maybe_unused]] bool SomeCharacterEndsSpan(DWORD mask) {
  for (DWORD bits : CharClassTable) {
    // An entry can carry several bits, as '0' does with 0x00030001, and one bit shared with the
    // mask keeps a span going; only an entry that shares none can end it.
    if ((bits & mask) == 0) return true;
  }
  return false;
}

// ---- class spans

template <class Ch>
int SpanClassT(const Ch* text, DWORD mask) {
  // The span stops at the first unit whose class shares no bit with the mask. Without CC_NUL in
  // the mask the terminator is such a unit. With CC_NUL the span runs on over zero units, so the
  // caller must know that a unit of another class follows in readable memory.
  assert(!(mask & CC_NUL) || SomeCharacterEndsSpan(mask));
  int i = 0;
  while (SpanClass(text[i]) & mask) ++i;
  return i;
}

// The limit is tested before the unit is read, so text[n] is not touched, and n of zero or less
// gives 0. A zero unit gets no special treatment: it ends the span unless the mask holds CC_NUL.
template <class Ch>
int SpanClassNT(const Ch* text, DWORD mask, int n) {
  int i = 0;
  while (i < n && (SpanClass(text[i]) & mask)) ++i;
  return i;
}

template <class Ch>
int SpanNotClassT(const Ch* text, DWORD mask) {
  // The flip makes the terminator a stop by default: a mask without CC_NUL gains the bit, while a
  // mask with it loses it and the span passes over zero units. For CC_DIGIT on "ab1", 'a' and 'b'
  // share no bit with the stop mask and '1' does, so the result is 2.
  const DWORD stop = mask ^ CC_NUL;
  assert(stop != 0);  // with the mask CC_NUL alone no character could end the span
  int i = 0;
  while ((SpanClass(text[i]) & stop) == 0) ++i;
  return i;
}

template <class Ch>
int SpanNotClassNT(const Ch* text, DWORD mask, int n) {
  // Same flip as in SpanNotClassT, but no assertion is needed: for CC_NUL alone the stop mask is
  // 0, nothing meets it, and the limit n ends the loop.
  const DWORD stop = mask ^ CC_NUL;
  int i = 0;
  while (i < n && (SpanClass(text[i]) & stop) == 0) ++i;
  return i;
}

// The pointer lies one past the last unit, so end[-1 - i] reads right to left and *end itself is
// not read. The result is a count, not an index: digits at the end of "ab12" give 2, and the run
// starts at end - 2. At least n units must lie before end.
template <class Ch>
int SpanClassBackNT(const Ch* end, DWORD mask, int n) {
  int i = 0;
  while (i < n && (SpanClass(end[-1 - i]) & mask)) ++i;
  return i;
}

template <class Ch>
int SpanNotClassBackNT(const Ch* end, DWORD mask, int n) {
  // The mask is used as given, without the CC_NUL flip of the forward forms: a zero unit is passed
  // over unless the mask names CC_NUL.
  int i = 0;
  while (i < n && (SpanClass(end[-1 - i]) & mask) == 0) ++i;
  return i;
}

// ---- reverse search by a list

template <class Ch>
int TextLength(const Ch* text) {
  if constexpr (sizeof(Ch) == 1) {
    return static_cast<int>(std::strlen(text));
  } else {
    int n = 0;
    while (text[n] != 0) ++n;
    return n;
  }
}

// Scans from the end for the last unit in the list, or with kNot the last one not in it. A first
// pass turns the list into a bitmap, so text units up to 255 need no search of the list. With list
// "/" and text "a/b" the scan rejects 'b' at 2 and returns 1.
template <class Ch, bool kNot, bool kOrZero>
int RevFindCharsT(const Ch* text, const Ch* list, int length) {
  // Only -1 asks for a measured length. Zero and other negative lengths skip the scan and give the
  // not-found result; a positive length is taken as it is, so zero units within it are scanned
  // like other units.
  if (length == -1) length = TextLength(text);
  CharSet map{};
  // In 16-bit lists the units above 255 are compared one by one; remember where they lie.
  const Ch* wideFirst = nullptr;
  const Ch* wideEnd = nullptr;
  for (const Ch* p = list; *p != 0; ++p) {
    const unsigned u = UnitValue(*p);
    if (u <= 255) {
      // The upper bits of the value pick a 32-bit word and the low five a bit in it: '/' is 47, so
      // word 1, bit 15.
      map.bits[u >> 5] |= 1u << (u & 31);
    } else {
      // The range from the first to the last wide unit may take in narrow ones between them; these
      // cannot equal a wide text unit, so they need no filtering. Without wide units both pointers
      // stay null and the inner search loop does not run.
      if (wideFirst == nullptr) wideFirst = p;
      wideEnd = p + 1;
    }
  }
  // In the kOrZero form a hit at index 0 and no hit at all both return 0, so index 0 need not be
  // examined.
  const int lowest = kOrZero ? 1 : 0;
  for (int i = length - 1; i >= lowest; --i) {
    const unsigned u = UnitValue(text[i]);
    bool member = false;
    if (u <= 255) {
      member = (map.bits[u >> 5] >> (u & 31)) & 1;
    } else {
      for (const Ch* q = wideFirst; q != wideEnd; ++q) {
        if (*q == text[i]) {
          member = true;
          break;
        }
      }
    }
    // One test serves both forms: a member stops the scan when kNot is false, a non-member when it
    // is true.
    if (member != kNot) return i;
  }
  return kOrZero ? 0 : -1;
}

// ---- character sets

template <class Ch>
inline bool IsMember(const CharSet* set, Ch c) {
  unsigned u = UnitValue(c);
  // Units above 255 share bit 255 with 0xFF, so one of them in a set makes all of them members.
  // RevFindCharsT compares them exactly instead.
  if (u > 255) u = 255;
  return (set->bits[u >> 5] >> (u & 31)) & 1;
}

// Called only from an assertion; the attribute avoids an unused-function warning where NDEBUG
// removes that call.
[[maybe_unused]] bool HasMembers(const CharSet* set) {
  for (DWORD w : set->bits) {
    if (w != 0) return true;
  }
  return false;
}

template <class Ch>
void CharSetBuildT(CharSet* set, const Ch* list, DWORD flags) {
  // With CHARSET_KEEP the old contents are read, so the set must already be initialised. Without
  // it the set starts empty, which leaves a removal nothing to remove.
  if (!(flags & CHARSET_KEEP)) *set = CharSet{};
  for (; *list != 0; ++list) {
    unsigned u = UnitValue(*list);
    if (u > 255) u = 255;
    const DWORD bit = 1u << (u & 31);
    if (flags & CHARSET_REMOVE) {
      set->bits[u >> 5] &= ~bit;
    } else {
      set->bits[u >> 5] |= bit;
    }
  }
}

// The terminator needs its own test: the list loop in CharSetBuildT stops at zero and so cannot
// add it, and with kMember false the span would otherwise run past the end of the text.
template <class Ch, bool kMember>
int CharSetSpanT(const Ch* text, const CharSet* set) {
  int i = 0;
  while (text[i] != 0 && IsMember(set, text[i]) == kMember) ++i;
  return i;
}

template <class Ch, bool kMember>
int CharSetSpanNT(const Ch* text, const CharSet* set, int n) {
  int i = 0;
  while (i < n && text[i] != 0 && IsMember(set, text[i]) == kMember) ++i;
  return i;
}

// Returns the index just after the first member, or the terminator's index when there is none.
// With ',' in the set, "ab,c" gives 3, but so does "abc": the number alone does not tell the cases
// apart.
template <class Ch>
int CharSetSkipPastT(const Ch* text, const CharSet* set) {
  for (int i = 0;; ++i) {
    if (text[i] == 0) return i;
    if (IsMember(set, text[i])) return i + 1;
  }
}

template <class Ch>
int CharSetSkipPastNT(const Ch* text, const CharSet* set, int n) {
  // Without this a negative n would skip the loop and come back as the result.
  if (n <= 0) return 0;
  for (int i = 0; i < n; ++i) {
    if (text[i] == 0) return i;
    if (IsMember(set, text[i])) return i + 1;
  }
  return n;
}

// A zero unit does not stop this search unless its bit is set. The caller must know that a member
// lies ahead in the text; the assertion checks only the set.
template <class Ch>
int CharSetFindT(const Ch* text, const CharSet* set) {
  assert(HasMembers(set));  // an empty set would never end the search
  int i = 0;
  while (!IsMember(set, text[i])) ++i;
  return i;
}

// Returns n when none of the n units is a member; zero units are tested like the rest.
template <class Ch>
int CharSetFindNT(const Ch* text, const CharSet* set, int n) {
  int i = 0;
  while (i < n && !IsMember(set, text[i])) ++i;
  return i;
}

// Zero units have no special role here: with kMember false they are passed over unless bit 0 is
// set, unlike in the forward spans.
template <class Ch, bool kMember>
int CharSetSpanBackNT(const Ch* end, const CharSet* set, int n) {
  int i = 0;
  while (i < n && IsMember(set, end[-1 - i]) == kMember) ++i;
  return i;
}

}  // namespace

int StrSpanClassA(const char* text, DWORD mask) {
  return SpanClassT(text, mask);
}
int StrSpanClassW(const WCHAR* text, DWORD mask) {
  return SpanClassT(text, mask);
}
int StrSpanNotClassA(const char* text, DWORD mask) {
  return SpanNotClassT(text, mask);
}
int StrSpanNotClassW(const WCHAR* text, DWORD mask) {
  return SpanNotClassT(text, mask);
}
int StrSpanClassNA(const char* text, DWORD mask, int n) {
  return SpanClassNT(text, mask, n);
}
int StrSpanClassNW(const WCHAR* text, DWORD mask, int n) {
  return SpanClassNT(text, mask, n);
}
int StrSpanNotClassNA(const char* text, DWORD mask, int n) {
  return SpanNotClassNT(text, mask, n);
}
int StrSpanNotClassNW(const WCHAR* text, DWORD mask, int n) {
  return SpanNotClassNT(text, mask, n);
}
int StrSpanClassBackNA(const char* end, DWORD mask, int n) {
  return SpanClassBackNT(end, mask, n);
}
int StrSpanClassBackNW(const WCHAR* end, DWORD mask, int n) {
  return SpanClassBackNT(end, mask, n);
}
int StrSpanNotClassBackNA(const char* end, DWORD mask, int n) {
  return SpanNotClassBackNT(end, mask, n);
}
int StrSpanNotClassBackNW(const WCHAR* end, DWORD mask, int n) {
  return SpanNotClassBackNT(end, mask, n);
}

int StrRevFindCharsA(const char* text, const char* list, int length) {
  return RevFindCharsT<char, false, false>(text, list, length);
}
int StrRevFindCharsW(const WCHAR* text, const WCHAR* list, int length) {
  return RevFindCharsT<WCHAR, false, false>(text, list, length);
}
int StrRevFindNotCharsA(const char* text, const char* list, int length) {
  return RevFindCharsT<char, true, false>(text, list, length);
}
int StrRevFindNotCharsW(const WCHAR* text, const WCHAR* list, int length) {
  return RevFindCharsT<WCHAR, true, false>(text, list, length);
}
// For callers that want a start position: no match gives 0 instead of -1.
int StrRevFindCharsOrZeroA(const char* text, const char* list, int length) {
  return RevFindCharsT<char, false, true>(text, list, length);
}
int StrRevFindCharsOrZeroW(const WCHAR* text, const WCHAR* list, int length) {
  return RevFindCharsT<WCHAR, false, true>(text, list, length);
}
int StrRevFindNotCharsOrZeroA(const char* text, const char* list, int length) {
  return RevFindCharsT<char, true, true>(text, list, length);
}
int StrRevFindNotCharsOrZeroW(const WCHAR* text, const WCHAR* list, int length) {
  return RevFindCharsT<WCHAR, true, true>(text, list, length);
}

void CharSetBuildA(CharSet* set, const char* list, DWORD flags) {
  CharSetBuildT(set, list, flags);
}
void CharSetBuildW(CharSet* set, const WCHAR* list, DWORD flags) {
  CharSetBuildT(set, list, flags);
}
int CharSetSpanA(const char* text, const CharSet* set) {
  return CharSetSpanT<char, true>(text, set);
}
int CharSetSpanW(const WCHAR* text, const CharSet* set) {
  return CharSetSpanT<WCHAR, true>(text, set);
}
int CharSetSpanNotA(const char* text, const CharSet* set) {
  return CharSetSpanT<char, false>(text, set);
}
int CharSetSpanNotW(const WCHAR* text, const CharSet* set) {
  return CharSetSpanT<WCHAR, false>(text, set);
}
int CharSetSpanNA(const char* text, const CharSet* set, int n) {
  return CharSetSpanNT<char, true>(text, set, n);
}
int CharSetSpanNW(const WCHAR* text, const CharSet* set, int n) {
  return CharSetSpanNT<WCHAR, true>(text, set, n);
}
int CharSetSpanNotNA(const char* text, const CharSet* set, int n) {
  return CharSetSpanNT<char, false>(text, set, n);
}
int CharSetSpanNotNW(const WCHAR* text, const CharSet* set, int n) {
  return CharSetSpanNT<WCHAR, false>(text, set, n);
}
int CharSetSkipPastA(const char* text, const CharSet* set) {
  return CharSetSkipPastT(text, set);
}
int CharSetSkipPastW(const WCHAR* text, const CharSet* set) {
  return CharSetSkipPastT(text, set);
}
int CharSetSkipPastNA(const char* text, const CharSet* set, int n) {
  return CharSetSkipPastNT(text, set, n);
}
int CharSetSkipPastNW(const WCHAR* text, const CharSet* set, int n) {
  return CharSetSkipPastNT(text, set, n);
}
int CharSetFindA(const char* text, const CharSet* set) {
  return CharSetFindT(text, set);
}
int CharSetFindW(const WCHAR* text, const CharSet* set) {
  return CharSetFindT(text, set);
}
int CharSetFindNA(const char* text, const CharSet* set, int n) {
  return CharSetFindNT(text, set, n);
}
int CharSetFindNW(const WCHAR* text, const CharSet* set, int n) {
  return CharSetFindNT(text, set, n);
}
int CharSetSpanBackNA(const char* end, const CharSet* set, int n) {
  return CharSetSpanBackNT<char, true>(end, set, n);
}
int CharSetSpanBackNW(const WCHAR* end, const CharSet* set, int n) {
  return CharSetSpanBackNT<WCHAR, true>(end, set, n);
}
// Gives the number of units after the last member, or n when there is no member among them.
int CharSetSpanNotBackNA(const char* end, const CharSet* set, int n) {
  return CharSetSpanBackNT<char, false>(end, set, n);
}
int CharSetSpanNotBackNW(const WCHAR* end, const CharSet* set, int n) {
  return CharSetSpanBackNT<WCHAR, false>(end, set, n);
}
