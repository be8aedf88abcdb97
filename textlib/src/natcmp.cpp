// Natural comparison, one template over the unit type (char for code page 1252 text,
// WCHAR for 16-bit text). Digit runs are read by the integer text readers.
#include "textlib/natcmp.h"

#include <cstdint>

#include "charunit.h"
#include "textlib/charclass.h"
#include "textlib/inttext.h"

// clang-format off
const unsigned char AccentFoldTable[128] = {
    0x80, 0x75, 0x65, 0x61, 0x61, 0x61, 0x61, 0x87, 0x65, 0x65, 0x65, 0x69, 0x69, 0x69, 0x41, 0x41,
    0x45, 0x91, 0x92, 0x93, 0x6F, 0x6F, 0x75, 0x75, 0x98, 0x55, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F,
    0x61, 0x69, 0x6F, 0x75, 0x6E, 0x4E, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF,
    0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF,
    0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x43, 0x45, 0x45, 0x45, 0x45, 0x49, 0x49, 0x49, 0x49,
    0x44, 0x4E, 0x4F, 0x4F, 0x4F, 0x4F, 0x4F, 0xD7, 0xD8, 0x55, 0x55, 0x55, 0x55, 0x59, 0xDE, 0x73,
    0x61, 0x61, 0x61, 0x61, 0x61, 0x61, 0x61, 0x63, 0x65, 0x65, 0x65, 0x65, 0x69, 0x69, 0x69, 0x69,
    0x64, 0x6E, 0x6F, 0x6F, 0x6F, 0x6F, 0x6F, 0xF7, 0xF8, 0x75, 0x75, 0x75, 0x75, 0x79, 0xDE, 0x79,
};
// clang-format on

namespace {

using textlib_detail::UnitValue;
using U8 = unsigned char;

// Upper-case letters (ASCII and Latin-1) as lower case; 16-bit units above 255 get 0x20 too.
unsigned FoldCase(unsigned c) {
  if (c > 255) return c | 0x20;
  if (c == 0xD7) return c;  // the multiplication sign is no letter
  // Setting bit 0x20 lowers a letter in both ranges: 'A' 0x41 becomes 0x61 and 0xC4 becomes 0xE4.
  return (CharClassTable[c] & (CC_UPPER | CC_UPPER_LATIN1)) ? c | 0x20 : c;
}

// The value compared when two chars differ.
unsigned FoldNatural(unsigned c, bool noCase) {
  if (c > 255) return c;
  if (c >= 0x80) {
    // Table entries are either ASCII letters or codes from 0x80 up, so t <= 'Z' can only be an
    // upper-case letter. 0x8E gives 0x41, or 0x61 when case is ignored.
    const unsigned t = AccentFoldTable[c - 0x80];
    return (noCase && t <= 'Z') ? t + 0x20 : t;
  }
  // The slashes share the lowest value, the dot follows, and the underscore is level with a blank:
  // "a/b" sorts before "a.b", and "a_b" ties with "a b".
  if (c == '/' || c == '\\') return 0;
  if (c == '.') return 1;
  if (c == '_') return 0x20;
  return c;
}

unsigned AsciiLower(unsigned c) {
  return (c >= 'A' && c <= 'Z') ? c + 0x20 : c;
}

// Callers widen both operands before subtracting, so the difference of two unsigned values keeps
// its sign instead of wrapping.
int Sign(long long d) {
  return (d > 0) - (d < 0);
}

// A digit run read as a C number, with what decides when it needs more than 64 bits.
template <class Ch>
struct Number {
  uint64_t value = 0;
  bool big = false;    // the value needs more than 64 bits
  const Ch* digits{};  // its significant digits
  // Prefix and leading zeros are not counted, so a zero has a count of 0.
  int digitCount = 0;
};

// A negative limit selects the reader for terminated text; otherwise limit goes to the counted
// reader.
int64_t ReadInt(const char* text, int limit, int* read) {
  return limit < 0 ? TextToInt64A(text, NUM_C, read) : TextToInt64NA(text, limit, NUM_C, read);
}
int64_t ReadInt(const WCHAR* text, int limit, int* read) {
  return limit < 0 ? TextToInt64W(text, NUM_C, read) : TextToInt64NW(text, limit, NUM_C, read);
}

// Units from 128 up get 127, which is above any digit of the radixes used here.
unsigned DigitValue(unsigned c) {
  return c < 128 ? DigitValueTable[c] : 127;
}

template <class Ch>
Number<Ch> ReadNumber(const Ch* text, int limit, int* length) {
  Number<Ch> n;
  int read = 0;
  // The signed result is taken as unsigned, so one with the top bit set ranks as large and not as
  // negative.
  n.value = static_cast<uint64_t>(ReadInt(text, limit, &read));
  *length = read;
  int radix = 10;
  int i = 0;
  // The second char can be a prefix letter only if the reader took it as part of the number. For
  // "007" no case matches and just the zeros are passed over.
  if (read >= 2 && text[0] == '0') {
    switch (UnitValue(text[1]) | 0x20) {
      case 'x':
        radix = 16;
        i = 2;
        break;
      case 'd':
        radix = 10;
        i = 2;
        break;
      case 'o':
        radix = 8;
        i = 2;
        break;
      case 'b':
        radix = 2;
        i = 2;
        break;
      default:
        break;
    }
  }
  while (i < read && text[i] == '0') ++i;
  n.digits = text + i;
  n.digitCount = read - i;
  const int s = n.digitCount;
  switch (radix) {
    case 16:
      n.big = s > 16;
      break;
    case 8:
      // 21 octal digits make 63 bits, so a 22nd fits only when the first digit is 1.
      n.big = s > 22 || (s == 22 && UnitValue(n.digits[0]) > '1');
      break;
    case 2:
      n.big = s > 64;
      break;
    default: {
      n.big = s > 20;
      // Only a run of 20 digits needs the comparison with the largest 64-bit value: the first
      // digit that differs decides, and a run equal to it still fits.
      if (s == 20) {
        const char* max = "18446744073709551615";
        for (int k = 0; k < 20; ++k) {
          const unsigned d = UnitValue(n.digits[k]);
          if (d != static_cast<U8>(max[k])) {
            n.big = d > static_cast<U8>(max[k]);
            break;
          }
        }
      }
      break;
    }
  }
  return n;
}

template <class Ch>
int CompareNumbers(const Number<Ch>& a, const Number<Ch>& b) {
  if (!a.big && !b.big) return a.value == b.value ? 0 : (a.value < b.value ? -1 : 1);
  // Once either number is big, value is no longer looked at: the one that fits 64 bits is the
  // smaller.
  if (a.big != b.big) return a.big ? 1 : -1;
  if (a.digitCount != b.digitCount) return a.digitCount < b.digitCount ? -1 : 1;
  for (int k = 0; k < a.digitCount; ++k) {
    const unsigned da = DigitValue(UnitValue(a.digits[k]));
    const unsigned db = DigitValue(UnitValue(b.digits[k]));
    if (da != db) return da < db ? -1 : 1;
  }
  return 0;
}

// Compares count units (count < 0: up to the terminators), ASCII letters folded when asked.
template <class Ch>
int CompareText(const Ch* a, const Ch* b, int count, bool noCase) {
  // A negative count never ends the loop by itself; a difference or a common terminator does.
  for (int k = 0; count < 0 || k < count; ++k) {
    unsigned ca = UnitValue(a[k]);
    unsigned cb = UnitValue(b[k]);
    if (noCase) {
      ca = AsciiLower(ca);
      cb = AsciiLower(cb);
    }
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
  return 0;
}

// Units are compared pair by pair until a digit stands on both sides; then the two whole numbers
// are compared. "file9" and "file10" agree for four units, then 9 < 10 gives -1. A result of 0
// does not mean identical texts, since units that fold alike count as equal.
template <class Ch>
int Natural(const Ch* a, const Ch* b, bool noCase, bool limited, int n) {
  if (limited && n <= 0) return 0;
  for (int steps = 0;; ++steps) {
    if (limited && steps >= n) return 0;
    unsigned ca = UnitValue(*a);
    unsigned cb = UnitValue(*b);
    if (noCase) {
      ca = FoldCase(ca);
      cb = FoldCase(cb);
    }
    // The end is tested before FoldNatural, which gives slashes 0 too, so "a" still sorts before
    // "a/b".
    if (ca == 0 || cb == 0) return Sign(static_cast<long long>(ca) - static_cast<long long>(cb));
    if (ca >= '0' && ca <= '9' && cb >= '0' && cb <= '9') {
      const int left = limited ? n - steps : -1;
      int la = 0, lb = 0;
      const Number<Ch> va = ReadNumber(a, left, &la);
      const Number<Ch> vb = ReadNumber(b, left, &lb);
      const int byValue = CompareNumbers(va, vb);
      if (byValue != 0) return byValue;
      // Equal values of different length, as 007 and 7, are settled by comparing the text from
      // here on, which puts 007 first.
      if (la != lb) return CompareText(a, b, -1, noCase);
      // Equal value and length can still hide another spelling, as 0x0A and 0d10; the text puts
      // 0d10 first.
      const int byText = CompareText(a, b, la, noCase);
      if (byText != 0) return byText;
      a += la;
      b += lb;
      continue;
    }
    if (ca != cb) {
      // Units that differ but fold alike decide nothing; the walk moves on to the next pair.
      const unsigned fa = FoldNatural(ca, noCase);
      const unsigned fb = FoldNatural(cb, noCase);
      if (fa != fb) return Sign(static_cast<long long>(fa) - static_cast<long long>(fb));
    }
    ++a;
    ++b;
  }
}

}  // namespace

// Without the limited switch the last argument is not used.
int StrCmpNaturalA(const char* a, const char* b) {
  return Natural(a, b, false, false, 0);
}
int StrCmpNaturalW(const WCHAR* a, const WCHAR* b) {
  return Natural(a, b, false, false, 0);
}
int StrCmpNaturalNoCaseA(const char* a, const char* b) {
  return Natural(a, b, true, false, 0);
}
int StrCmpNaturalNoCaseW(const WCHAR* a, const WCHAR* b) {
  return Natural(a, b, true, false, 0);
}
// With n of 0 or less the result is 0 and neither text is read.
int StrCmpNaturalNA(const char* a, const char* b, int n) {
  return Natural(a, b, false, true, n);
}
int StrCmpNaturalNW(const WCHAR* a, const WCHAR* b, int n) {
  return Natural(a, b, false, true, n);
}
int StrCmpNaturalNoCaseNA(const char* a, const char* b, int n) {
  return Natural(a, b, true, true, n);
}
int StrCmpNaturalNoCaseNW(const WCHAR* a, const WCHAR* b, int n) {
  return Natural(a, b, true, true, n);
}
