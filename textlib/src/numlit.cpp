// Number literal scanning: digit runs, digits into small values, floating-point literal
// lengths, the NSF_* scanner and the locale-independent conversion of a scanned number to double.
#include "textlib/numlit.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

#include "numchar.h"

using namespace textlib_detail;

namespace {

inline bool IsSign(unsigned c) {
  return (ClassOf(c) & (CC_PLUS | CC_MINUS)) != 0;
}

// Length of "#INF", "#IND" or "#QNAN" (either case) at i, else 0. The letters are compared one
// by one, so a terminated text is never read beyond its terminator.
template <class C>
int SpecialLen(const TextView<C>& t, int i) {
  // The forms must stay in lower case, since only the text's side is lowered before the
  // comparison.
  static const char* const kForms[] = {"#inf", "#ind", "#qnan"};
  for (const char* form : kForms) {
    int k = 0;
    while (form[k] && Lower(t.At(i + k)) == static_cast<unsigned char>(form[k])) ++k;
    if (!form[k]) return k;
  }
  return 0;
}

// A negative radix means its absolute value with a leading '-' allowed, and that sign is part of
// the length: "-1F" with radix -16 gives 3.
template <class C>
int DigitRunLen(const C* s, int radix, int n) {
  unsigned r = static_cast<unsigned>(radix);
  int i = 0;
  if (radix < 0) {
    r = 0u - r;
    if (n > 0 && Unit(s[0]) == '-') i = 1;
  }
  while (i < n && DigitOf(Unit(s[i])) < r) ++i;
  return i;
}

// Returns the number of digits read, while the value goes to dst, low byte first. It wraps modulo
// 2^64 and is cut to dstSize: "1FF" in radix 16 with one byte stores FF and returns 3. Without any
// digit, zero bytes are still written.
template <class C>
int DigitsToValue(void* dst, const C* s, int radix, int n, int dstSize) {
  const unsigned r = static_cast<unsigned>(radix);
  uint64_t v = 0;
  int i = 0;
  while (i < n && DigitOf(Unit(s[i])) < r) v = v * r + DigitOf(Unit(s[i++]));
  unsigned char* d = static_cast<unsigned char*>(dst);
  // No more than 8 bytes are written; the rest of a larger destination keeps its contents.
  const int bytes = dstSize > 8 ? 8 : dstSize;
  for (int k = 0; k < bytes; ++k) d[k] = static_cast<unsigned char>(v >> (8 * k));
  return i;
}

// Each part is counted if present and none is required, so a lone sign has length 1. Scan, in
// contrast, reports nothing without a digit.
template <class C>
int LiteralLen(const C* s, int n) {
  const TextView<C> t{s, n};
  int i = 0;
  while (IsBlank(t.At(i))) ++i;
  if (IsSign(t.At(i))) ++i;
  while (IsDecDigit(t.At(i))) ++i;
  if (t.At(i) == '.') {
    ++i;
    if (t.At(i) == '#') {
      // "1.#INF" gives 2 + 4 = 6. After an unknown form the length ends in front of the '#', with
      // the point included.
      const int k = SpecialLen(t, i);
      if (!k) return i;
      i += k;
    }
    while (IsDecDigit(t.At(i))) ++i;
  }
  if (Lower(t.At(i)) == 'e') {
    ++i;
    if (IsSign(t.At(i))) ++i;
    while (IsDecDigit(t.At(i))) ++i;
  }
  return i;
}

// The four bytes of parts give the places of sign, integer digits, fraction and exponent, counted
// from 1, with 0 for an absent part. "1 234,5" with blank groups and a decimal comma gives 0, 1,
// 7, 0 and length 7.
template <class C>
int Scan(const C* s, int n, uint32_t f, unsigned char* parts) {
  // Callers may pass no parts; the local array lets the code below record without testing for
  // that.
  unsigned char local[4];
  unsigned char* p = parts ? parts : local;
  std::memset(p, 0, 4);
  if (n <= 0) return 0;
  const TextView<C> t{s, n};
  // The dot can group digits only while the comma is the decimal separator; otherwise it would
  // have two meanings.
  const bool groupDot = (f & NSF_GROUP_DOT) && (f & NSF_DECIMAL_COMMA);
  auto record = [p](int k, int pos) {
    // A byte cannot hold later places, so every index from 254 up is recorded as 255.
    p[k] = static_cast<unsigned char>(pos < 255 ? pos + 1 : 255);
  };
  auto isGroup = [&](unsigned c) {
    return (c == ' ' && (f & NSF_GROUP_BLANK)) || (c == '.' && groupDot) ||
           (c == '_' && (f & NSF_GROUP_UNDERSCORE));
  };
  int i = 0;
  bool digits = false;
  // A text without any digit is no number: nothing of it is reported.
  auto finish = [&]() {
    if (digits) return i;
    std::memset(p, 0, 4);
    return 0;
  };

  if (!(f & NSF_NO_LEADING_BLANKS))
    while (IsBlank(t.At(i))) ++i;
  if ((f & NSF_SIGN) && IsSign(t.At(i))) {
    record(0, i++);
    if (f & NSF_BLANK_AFTER_SIGN)
      while (IsBlank(t.At(i))) ++i;
  }
  // A group char is accepted only after a first digit. The spacing of groups is not checked, and
  // one behind the last digit still counts in the length.
  if (IsDecDigit(t.At(i))) {
    record(1, i);
    digits = true;
    for (;;) {
      const unsigned c = t.At(i);
      if (!IsDecDigit(c) && !isGroup(c)) break;
      ++i;
    }
  }
  const unsigned sep = t.At(i);
  if ((sep == '.' && !groupDot) || (sep == ',' && (f & NSF_DECIMAL_COMMA))) {
    // So "12." gives 2 when n is 3, but 3 when n reaches beyond the point.
    if (i + 1 >= n) return finish();  // a separator at the end of n is not counted
    ++i;
    if ((f & NSF_SPECIAL) && t.At(i) == '#') {
      record(2, i);
      const int k = SpecialLen(t, i);
      if (!k) return finish();
      i += k;
    }
    if (IsDecDigit(t.At(i))) {
      record(2, i);
      // A fraction alone makes a number, so ".5" is accepted.
      digits = true;
      while (IsDecDigit(t.At(i))) ++i;
    }
  }
  if ((f & NSF_EXPONENT) && digits && Lower(t.At(i)) == 'e') {
    // An 'e' that ends the counted text is part of the length, but no exponent is recorded.
    if (++i >= n) return finish();
    record(3, i);
    if (IsSign(t.At(i))) ++i;
    while (IsDecDigit(t.At(i))) ++i;
  }
  if (f & NSF_TRAILING_BLANKS)
    while (IsBlank(t.At(i))) ++i;
  return finish();
}

// The order of magnitude of a decimal text that std::from_chars found out of range: above 0 it
// overflowed, else it underflowed.
int DecimalMagnitude(const char* b, const char* e) {
  // Integer digits count from the first non-zero one, fraction zeros up to it. "123e400" gives 3 +
  // 400, an overflow; "0.001e-400" gives -2 - 400, an underflow.
  int intDigits = 0, leadingFractionZeros = 0;
  bool seenNonZero = false, inFraction = false;
  const char* q = b;
  for (; q < e && *q != 'e' && *q != 'E'; ++q) {
    if (*q == '.') {
      inFraction = true;
    } else if (*q >= '0' && *q <= '9') {
      if (*q != '0') seenNonZero = true;
      if (!inFraction && seenNonZero) ++intDigits;
      if (inFraction && !seenNonZero) ++leadingFractionZeros;
    }
  }
  long exp = 0;
  if (q < e) {
    ++q;
    bool neg = false;
    if (q < e && (*q == '-' || *q == '+')) neg = *q++ == '-';
    // Growth stops once exp reaches 100000, so a long exponent cannot overflow it, and the sign of
    // the sum is already clear for texts this short.
    for (; q < e && *q >= '0' && *q <= '9'; ++q)
      if (exp < 100000) exp = exp * 10 + (*q - '0');
    if (neg) exp = -exp;
  }
  const long mag = (intDigits > 0 ? intDigits : -leadingFractionZeros) + exp;
  return mag > 0 ? 1 : -1;
}

template <class C>
double TextToFloat(const C* s, int* length, uint32_t f) {
  // The limit of 63 keeps the copy inside buf, since each scanned unit adds at most one char.
  const int len = Scan(s, 63, f, nullptr);
  if (length) *length = len;
  char buf[64];
  int m = 0;
  const bool groupDot = (f & NSF_GROUP_DOT) && (f & NSF_DECIMAL_COMMA);
  // std::from_chars knows no grouping and takes only '.' as decimal point, whatever the locale, so
  // blanks and group chars are dropped and a decimal comma is replaced.
  for (int k = 0; k < len; ++k) {
    char c = static_cast<char>(Unit(s[k]) & 0xFF);
    if (c == ' ' || c == '\t' || c == '_' || (c == '.' && groupDot)) continue;
    if (c == ',' && (f & NSF_DECIMAL_COMMA)) c = '.';
    buf[m++] = c;
  }
  const char* b = buf;
  const char* e = buf + m;
  // std::from_chars rejects a leading '+', so the sign is taken off here and applied to the
  // result.
  const bool negative = b < e && *b == '-';
  if (b < e && (*b == '+' || *b == '-')) ++b;
  // The special forms the platform's number formatting writes for infinities and NaNs.
  if (const void* hash = std::memchr(b, '#', e - b)) {
    const char* h = static_cast<const char*>(hash);
    // The first and third letters tell "#INF" from "#IND" and "#QNAN", which both become NaN.
    const double v =
        (h + 1 < e && (h[1] == 'I' || h[1] == 'i') && h + 3 < e && (h[3] == 'F' || h[3] == 'f'))
            ? HUGE_VAL
            : std::nan("");
    return negative ? -v : v;
  }
  double v = 0.0;
  // On a range error v is left unchanged, so DecimalMagnitude has to choose between infinity and
  // zero.
  const auto r = std::from_chars(b, e, v, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range)
    v = DecimalMagnitude(b, e) > 0 ? HUGE_VAL : 0.0;
  else if (r.ec != std::errc())
    v = 0.0;
  return negative ? -v : v;
}

}  // namespace

int DigitRunLenA(const char* text, int radix, int n) {
  return DigitRunLen(text, radix, n);
}
int DigitRunLenW(const WCHAR* text, int radix, int n) {
  return DigitRunLen(text, radix, n);
}

int DigitsToValueNA(void* dst, const char* text, int radix, int n, int dstSize) {
  return DigitsToValue(dst, text, radix, n, dstSize);
}
int DigitsToValueNW(void* dst, const WCHAR* text, int radix, int n, int dstSize) {
  return DigitsToValue(dst, text, radix, n, dstSize);
}

// INT_MAX leaves it to the terminator to end the scan.
int NumberLiteralLenA(const char* text) {
  return LiteralLen(text, INT_MAX);
}
int NumberLiteralLenW(const WCHAR* text) {
  return LiteralLen(text, INT_MAX);
}
int NumberLiteralLenNA(const char* text, int n) {
  return n <= 0 ? 0 : LiteralLen(text, n);
}
int NumberLiteralLenNW(const WCHAR* text, int n) {
  return n <= 0 ? 0 : LiteralLen(text, n);
}

int NumberScanNA(const char* text, int n, uint32_t flags, NumberParts parts) {
  return Scan(text, n, flags, parts);
}
int NumberScanNW(const WCHAR* text, int n, uint32_t flags, NumberParts parts) {
  return Scan(text, n, flags, parts);
}

// A text that is no number gives 0.0 and length 0, which tells it from a real zero. Length may be
// null.
double NumberTextToFloatA(const char* text, int* length, uint32_t flags) {
  return TextToFloat(text, length, flags);
}
double NumberTextToFloatW(const WCHAR* text, int* length, uint32_t flags) {
  return TextToFloat(text, length, flags);
}
