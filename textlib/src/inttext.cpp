// Integer text: the digit value table, the eight readers (8/16-bit text, 32/64-bit values,
// terminated or counted) and the formatters of the ITS_* type word.
#include "textlib/inttext.h"

#include <climits>
#include <type_traits>

#include "numchar.h"

using namespace textlib_detail;

// clang-format off
const unsigned char DigitValueTable[128] = {
  127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127,
  127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127,
  127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127,
    0,   1,   2,   3,   4,   5,   6,   7,   8,   9, 127, 127, 127, 127, 127, 127,
  127,  10,  11,  12,  13,  14,  15,  16,  17,  18,  19,  20,  21,  22,  23,  24,
   25,  26,  27,  28,  29,  30,  31,  32,  33,  34,  35, 127, 127, 127, 127, 127,
  127,  10,  11,  12,  13,  14,  15,  16,  17,  18,  19,  20,  21,  22,  23,  24,
   25,  26,  27,  28,  29,  30,  31,  32,  33,  34,  35, 127, 127, 127, 127, 127,
};
// clang-format on

namespace {

// Digit-group masks chosen by flag bits 10-11.
const uint32_t kSeparatorMasks[4] = {0, CC_UNDERSCORE, CC_SQUOTE, CC_UNDERSCORE | CC_SQUOTE};

// The state of one read, shared by the steps of ParseInt. ParseInt moves i past blanks and a minus
// sign; Notation then sets radix and either moves i past a prefix or marks a suffix; the digit
// loop goes on from i. The methods choose the notation and compute no value.
template <class C>
struct Parser {
  TextView<C> t;
  bool bounded;
  int i = 0;
  unsigned radix = 10;
  bool suffix = false;

  // A two-character prefix at i, or a radix-# form of len characters, is taken in the counted
  // forms only when a character follows it within n.
  bool Follows(int len) const { return !bounded || i + len < t.n; }

  // Looks at the run of digits at pos for a suffix letter; sets the radix (16, 2 or 8) and marks
  // the suffix, else keeps the default radix.
  void SuffixTest(int pos, unsigned defaultRadix) {
    static const struct {
      uint32_t mask;
      unsigned letter;
      unsigned radix;
    } kinds[] = {{CC_DIGIT | CC_HEXLETTER, 'h', 16}, {CC_BINDIGIT, 'b', 2}, {CC_OCTDIGIT, 'o', 8}};
    // The hexadecimal run comes first because 'b' is also a hex digit. For "101b" it takes all
    // four characters and finds no 'h'; then the binary run stops at the 'b' and sets radix 2. In
    // "19b" no run ends at its letter, so the default radix stays.
    for (const auto& k : kinds) {
      int j = pos;
      while (ClassOf(t.At(j)) & k.mask) ++j;
      if (Lower(t.At(j)) == k.letter) {
        radix = k.radix;
        suffix = true;
        return;
      }
    }
    radix = defaultRadix;
  }

  // The radix-# forms "10#", "16#", "8#" and "2#" at i; true when one was taken.
  bool HashForm(bool needFollow) {
    const unsigned c0 = t.At(i);
    if (c0 == '1') {
      const unsigned c1 = t.At(i + 1);
      if ((c1 == '0' || c1 == '6') && t.At(i + 2) == '#' && (!needFollow || Follows(3))) {
        radix = c1 == '0' ? 10 : 16;
        i += 3;
        return true;
      }
    } else if ((c0 == '8' || c0 == '2') && t.At(i + 1) == '#' && (!needFollow || Follows(2))) {
      radix = c0 == '8' ? 8 : 2;
      i += 2;
      return true;
    }
    return false;
  }

  // Selects radix and prefix or suffix handling; returns true for a radix-# form.
  bool Notation(unsigned notation) {
    const unsigned c0 = t.At(i);
    switch (notation) {
      case NUM_C:
        // Counted text "0x" with n = 2 has no character behind the prefix, so the 0 is read as the
        // number and one character is used. Terminated text takes the prefix in any case.
        if (c0 == '0' && Follows(2)) {
          switch (Lower(t.At(i + 1))) {
            case 'x':
              radix = 16;
              i += 2;
              break;
            case 'd':
              radix = 10;
              i += 2;
              break;
            case 'o':
              radix = 8;
              i += 2;
              break;
            case 'b':
              radix = 2;
              i += 2;
              break;
          }
        }
        return false;
      case NUM_SUFFIX:
        SuffixTest(i, 10);
        return false;
      case NUM_HASH:
        return HashForm(false);
      case NUM_C_BINARY:
      case NUM_C_OCTAL:
        if (c0 == '0') {
          const unsigned c1 = Lower(t.At(i + 1));
          if (c1 == 'x') {
            radix = 16;
            i += 2;
          } else if (c1 == 'b' && notation == NUM_C_BINARY) {
            radix = 2;
            i += 2;
          } else {
            // A leading 0 means octal and is skipped: "0755" gives 493. For "0" alone no digit is
            // left, yet i already counts it.
            radix = 8;
            i += 1;
          }
        }
        return false;
      case NUM_MIXED_OCTAL:
      case NUM_MIXED: {
        if (c0 == '0') {
          const unsigned c1 = Lower(t.At(i + 1));
          if ((c1 == 'x' || c1 == 'o' || c1 == 'd' || c1 == 'b') && Follows(2)) {
            if (c1 == 'd' || c1 == 'b') {
              // 0db7h and 0b1h are hexadecimal numbers with a suffix, not prefixed ones.
              int j = i + 1;
              while (IsHexDigitChar(t.At(j))) ++j;
              // For "0b1h" the hex run from the 'b' ends at the 'h', so the whole text is 0xB1, or
              // 177. In "0b101" no 'h' follows and the prefix holds, giving 5.
              if (Lower(t.At(j)) == 'h') {
                SuffixTest(i, 10);
                return false;
              }
            }
            radix = c1 == 'x' ? 16 : c1 == 'o' ? 8 : c1 == 'd' ? 10 : 2;
            i += 2;
            return false;
          }
          i += 1;
          // With no prefix letter the 0 is passed over and the rest decides: "017" is 15 under
          // NUM_MIXED_OCTAL and 17 under NUM_MIXED, while "017h" is 23 under both.
          SuffixTest(i, notation == NUM_MIXED_OCTAL ? 8 : 10);
          return false;
        }
        if (HashForm(true)) return true;
        SuffixTest(i, 10);
        return false;
      }
      default:
        // A plain radix; the unused values above 36 read as radix 36, so that no character
        // (the terminator included) can pass as a digit.
        radix = notation < 2 ? 10 : notation > 36 ? 36 : notation;
        return false;
    }
  }
};

// The value is built in the unsigned type, so a number that is too large wraps: "4294967295" read
// as 32 bits gives -1. Without a digit the result is 0, and *read still counts the blanks and sign
// passed, so " -x" in plain radix 10 gives 2.
template <class V, class C>
V ParseInt(const C* s, int n, bool bounded, uint32_t flags, int* read) {
  using U = std::make_unsigned_t<V>;
  if (bounded && n <= 0) {
    if (read) *read = 0;
    return 0;
  }
  Parser<C> p{TextView<C>{s, bounded ? n : INT_MAX}, bounded};
  int& i = p.i;
  const TextView<C>& t = p.t;
  if (!(flags & NUM_NO_LEADING_BLANK))
    while (IsBlank(t.At(i))) ++i;
  bool negative = false;
  if (t.At(i) == '-' && !(flags & NUM_NO_MINUS)) {
    negative = true;
    ++i;
    if (!(flags & (NUM_NO_BLANK_AFTER_MINUS | NUM_NO_LEADING_BLANK)))
      while (IsBlank(t.At(i))) ++i;
  }
  uint32_t sepMask = kSeparatorMasks[(flags >> 10) & 3];
  if (p.Notation(flags & NUM_NOTATION_MASK)) sepMask |= CC_UNDERSCORE;

  U value = 0;
  for (;;) {
    const unsigned c = t.At(i);
    if (c == 0) break;
    const unsigned d = DigitOf(c);
    if (d < p.radix) {
      value = static_cast<U>(value * p.radix + d);
    } else if (!(ClassOf(c) & sepMask)) {
      break;
    }
    // Separators are passed over wherever they stand, also doubled or after the last digit, and
    // count as used.
    ++i;
  }
  if (negative) value = static_cast<U>(0u - value);
  // The digit loop stops in front of a suffix letter: in "1Fh" i is 2, and the 'h' makes it 3.
  int used = i + (p.suffix ? 1 : 0);
  if (flags & NUM_SKIP_TRAILING)
    while (IsWhite(t.At(used))) ++used;
  if (read) *read = used;
  return static_cast<V>(value);
}

// Takes no sign or prefix: "0x1F" ends at the 'x' and gives 0. Of more than eight digits the last
// eight remain, since the shift drops the upper bits: "123456789" gives 0x23456789.
template <class C>
uint32_t HexToUInt(const C* s, unsigned n) {
  unsigned i = 0;
  while (i < n && (Unit(s[i]) == ' ' || Unit(s[i]) == '\t')) ++i;
  uint32_t v = 0;
  for (; i < n; ++i) {
    const unsigned d = DigitOf(Unit(s[i]));
    if (d >= 16) break;
    v = (v << 4) | d;
  }
  return v;
}

// Writes sign and prefix straight to buf and collects the digits in reverse first. The minus sign
// belongs to ITS_SIGNED alone; in other notations a negative value shows its bits, such as
// 0xFFFFFFFF for a 32-bit -1. No size is passed, so buf must have room for the whole text: a
// 64-bit "0b" number can take 2 + 64 + 1 units.
template <class C, class U>
int FormatInt(C* buf, U value, bool isNegative, uint32_t type, int defaultMax) {
  static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  static const struct {
    const char* prefix;
    char suffix;
    unsigned radix;
  } kNotations[] = {
      {"", 0, 10},  {"0x", 0, 16},  {"0b", 0, 2}, {"0o", 0, 8}, {"", 'h', 16},  {"", 'b', 2},
      {"", 'o', 8}, {"16#", 0, 16}, {"2#", 0, 2}, {"8#", 0, 8}, {"10#", 0, 10}, {"", 0, 10},
  };
  const unsigned notation = type & ITS_NOTATION_MASK;
  const bool plainRadix = (type & ITS_RADIX) != 0;
  int pos = 0;
  U mag = value;
  if (!plainRadix && notation == ITS_SIGNED && isNegative) {
    buf[pos++] = '-';
    mag = static_cast<U>(0u - value);
  }

  int minDigits = 1, maxDigits = defaultMax, width = 0;
  int n = static_cast<int>((type >> 8) & 0x3F);
  if (n > 0) {
    // The length in the type word includes the minus sign, so -5 with 4 gives three digits,
    // "-005".
    if (pos > 0 && n > 2) --n;
    // Digits are made from the lowest up, so a maximum cuts off the high ones. With 2 and no blank
    // padding, 5 becomes "05" and 1234 becomes "34".
    if (type & ITS_MAX_DIGITS) maxDigits = n;
    if (type & ITS_BLANK_PAD)
      width = n;
    else
      minDigits = n;
  }

  unsigned radix;
  char suffix = 0;
  if (plainRadix) {
    radix = notation < 2 ? 2 : notation > 36 ? 36 : notation;  // a radix outside 2-36 is clamped
  } else {
    const auto& nt = kNotations[notation < 11 ? notation : 11];
    radix = nt.radix;
    for (const char* q = nt.prefix; *q; ++q) buf[pos++] = static_cast<C>(*q);
    suffix = nt.suffix;
  }

  // Digits least significant first; a suffix takes the first place.
  C digits[72];  // up to 64 digits and a suffix
  int count = 0;
  if (suffix) {
    digits[count++] = static_cast<C>(suffix);
    ++minDigits;
    ++maxDigits;
  }
  while (count < maxDigits && (count < minDigits || mag != 0)) {
    digits[count++] = static_cast<C>(kDigits[mag % radix]);
    mag = static_cast<U>(mag / radix);
  }
  // A hexadecimal number with a suffix should begin with a digit, or it would look like a name:
  // 0xFF becomes "0FFh". The 0 is left out when the digits already fill the maximum.
  if (suffix == 'h' && count > 1 && digits[count - 1] >= 'A' && count < maxDigits) buf[pos++] = '0';

  if (width > count) {
    const int pad = width - count;
    // The blanks go in front of the sign or prefix, so that part moves right, last unit first, so
    // that none is overwritten before it is moved: -5 with 4 gives two blanks and "-5".
    for (int k = pos - 1; k >= 0; --k) buf[k + pad] = buf[k];
    for (int k = 0; k < pad; ++k) buf[k] = ' ';
    pos += pad;
  }
  while (count > 0) buf[pos++] = digits[--count];
  buf[pos] = 0;
  return pos;
}

}  // namespace

int32_t TextToIntA(const char* text, uint32_t flags, int* read) {
  return ParseInt<int32_t>(text, 0, false, flags, read);
}
int32_t TextToIntW(const WCHAR* text, uint32_t flags, int* read) {
  return ParseInt<int32_t>(text, 0, false, flags, read);
}
int32_t TextToIntNA(const char* text, int n, uint32_t flags, int* read) {
  return ParseInt<int32_t>(text, n, true, flags, read);
}
int32_t TextToIntNW(const WCHAR* text, int n, uint32_t flags, int* read) {
  return ParseInt<int32_t>(text, n, true, flags, read);
}
int64_t TextToInt64A(const char* text, uint32_t flags, int* read) {
  return ParseInt<int64_t>(text, 0, false, flags, read);
}
int64_t TextToInt64W(const WCHAR* text, uint32_t flags, int* read) {
  return ParseInt<int64_t>(text, 0, false, flags, read);
}
int64_t TextToInt64NA(const char* text, int n, uint32_t flags, int* read) {
  return ParseInt<int64_t>(text, n, true, flags, read);
}
int64_t TextToInt64NW(const WCHAR* text, int n, uint32_t flags, int* read) {
  return ParseInt<int64_t>(text, n, true, flags, read);
}

uint32_t HexToUIntNA(const char* text, unsigned n) {
  return HexToUInt(text, n);
}
uint32_t HexToUIntNW(const WCHAR* text, unsigned n) {
  return HexToUInt(text, n);
}

// 32 here and 64 below are the digits of the longest case, binary, and so the limit when the type
// word sets none.
int IntToStrA(int32_t value, char* buf, uint32_t type) {
  return FormatInt(buf, static_cast<uint32_t>(value), value < 0, type, 32);
}
int IntToStrW(int32_t value, WCHAR* buf, uint32_t type) {
  return FormatInt(buf, static_cast<uint32_t>(value), value < 0, type, 32);
}
int Int64ToStrA(int64_t value, char* buf, uint32_t type) {
  return FormatInt(buf, static_cast<uint64_t>(value), value < 0, type, 64);
}
int Int64ToStrW(int64_t value, WCHAR* buf, uint32_t type) {
  return FormatInt(buf, static_cast<uint64_t>(value), value < 0, type, 64);
}
