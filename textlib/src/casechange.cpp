// Case conversion by flag word, one template over the unit type. Letters and word characters are
// judged by the character class table; every change adds or subtracts 0x20.
#include "textlib/casechange.h"

#include "charunit.h"
#include "textlib/charclass.h"

namespace {

using textlib_detail::SpanClass;
using textlib_detail::UnitValue;

// Classes that never end a word of letters and digits.
constexpr DWORD kAlnumClasses = CC_DIGIT | CC_UPPER | CC_LOWER | CC_BINDIGIT | CC_OCTDIGIT |
                                CC_HEXLETTER | CC_UPPER_LATIN1 | CC_LOWER_LATIN1;

// The class of a unit for this function: the multiplication and division signs sit in the
// Latin-1 letter classes of the table, but they are not letters and must never change.
template <typename T>
DWORD Class(T c) {
  const unsigned u = UnitValue(c);
  if (u == 0xD7 || u == 0xF7) return CC_OTHER;
  return SpanClass(c);
}

template <typename T>
struct Rules {
  DWORD upper, lower, word, wordEnd;
  bool latin, dotIsSmall;

  explicit Rules(int flags) {
    latin = (flags & CHGCASE_LATIN1) != 0;
    upper = CC_UPPER | (latin ? CC_UPPER_LATIN1 : 0);
    lower = CC_LOWER | (latin ? CC_LOWER_LATIN1 : 0);
    word = CC_DIGIT | upper | lower;
    // The 16-bit form counts '.' as a word character and a small letter with the Latin-1 letters.
    dotIsSmall = sizeof(T) > 1 && latin;
    if (dotIsSmall) word |= CC_DOT;
    if (flags & CHGCASE_ALNUM_WORDS)
      wordEnd = ~kAlnumClasses;
    else if (flags & CHGCASE_PATH_WORDS)
      wordEnd = CC_SLASH | CC_BACKSLASH | CC_NUL;
    else
      wordEnd = 0;
  }
  bool IsUpper(T c) const { return Class(c) & upper; }
  bool IsLower(T c) const { return Class(c) & lower; }
  bool IsLowerForTest(T c) const { return IsLower(c) || (dotIsSmall && c == '.'); }
  bool IsWord(T c) const { return Class(c) & word; }
  bool EndsWord(T c) const { return !IsWord(c) && (Class(c) & wordEnd); }
  // A small letter made a capital; the sharp s has none of its own and becomes 'S'.
  T ToUpper(T c) const { return (latin && UnitValue(c) == 0xDF) ? T('S') : T(c - 0x20); }
};

template <typename T>
void ChangeCase(T* dest, const T* src, int flags) {
  const Rules<T> rules(flags);
  const int test = flags & CHGCASE_IF_ONE_CASE;
  const bool perWord = test && (flags & (CHGCASE_PATH_WORDS | CHGCASE_ALNUM_WORDS));
  const bool capitalise = !(flags & (CHGCASE_UPPER | CHGCASE_LOWER));

  // The whole-text test: a failed one leaves the text as it is.
  if (test && !perWord) {
    bool seenUpper = false, seenLower = false;
    for (const T* p = src; *p; ++p) {
      seenUpper |= rules.IsUpper(*p);
      seenLower |= rules.IsLowerForTest(*p);
    }
    const bool pass = test == CHGCASE_IF_NO_UPPER   ? !seenUpper
                      : test == CHGCASE_IF_NO_LOWER ? !seenLower
                                                    : seenUpper != seenLower;
    if (!pass) {
      if (dest != src) {
        size_t i = 0;
        do dest[i] = src[i];
        while (src[i++]);
      }
      return;
    }
  }

  bool seenUpper = false, seenLower = false;  // the one-case test's record over all words
  long lastDot = -1;
  long i = 0;
  for (;;) {
    // Characters before a word are copied; their dots are noted.
    while (src[i] && !rules.IsWord(src[i])) {
      if (src[i] == '.') lastDot = i;
      dest[i] = src[i];
      ++i;
    }
    if (!src[i]) break;

    // The segment: the rest of the text, or with a per-word test the word up to its end.
    long end = i;
    bool convert = true;
    if (perWord) {
      bool hasUpper = false, hasLower = false;
      while (src[end] && !rules.EndsWord(src[end])) {
        hasUpper |= rules.IsUpper(src[end]);
        hasLower |= rules.IsLowerForTest(src[end]);
        ++end;
      }
      if (test == CHGCASE_IF_NO_UPPER) {
        convert = !hasUpper;
      } else if (test == CHGCASE_IF_NO_LOWER) {
        convert = !hasLower;
      } else {
        seenUpper |= hasUpper;
        seenLower |= hasLower;
        convert = seenUpper != seenLower;
      }
    } else {
      while (src[end]) ++end;
    }

    T before = ' ';  // the source character before the current one within the segment
    for (; i < end; ++i) {
      const T c = src[i];
      T out = c;
      if (convert) {
        if (flags & CHGCASE_UPPER) {
          if (rules.IsLower(c)) out = rules.ToUpper(c);
        } else if (flags & CHGCASE_LOWER) {
          if (rules.IsUpper(c)) out = T(c + 0x20);
        } else if (rules.IsWord(before)) {
          if (rules.IsUpper(c)) out = T(c + 0x20);
        } else if (!(flags & CHGCASE_KEEP_FIRST) && rules.IsLower(c)) {
          out = rules.ToUpper(c);
        }
        if (capitalise && c == '.') lastDot = i;
      }
      before = c;
      dest[i] = out;
    }
  }
  dest[i] = 0;

  if ((flags & CHGCASE_SMALL_AFTER_DOT) && lastDot >= 0 && rules.IsUpper(dest[lastDot + 1]))
    dest[lastDot + 1] = T(dest[lastDot + 1] + 0x20);
}

}  // namespace

void StrChangeCaseA(char* dest, const char* src, int flags) {
  ChangeCase(dest, src, flags);
}
void StrChangeCaseW(WCHAR* dest, const WCHAR* src, int flags) {
  ChangeCase(dest, src, flags);
}
