// Converters of the printf engine (integer digits, floating forms, digit grouping, hex dumps and
// time stamps), written once as templates over the char type of the 8-bit and 16-bit engines.
// Floating text is computed here digit by digit; the C library's printf and locale are not used.
#include "textlib/format_convert.h"

#include <cmath>
#include <cstring>
#include <ctime>

// Index 16 holds the 'x' of a hex prefix and index 17 the 'p' of a hex float's exponent.
// ExponentBody looks at index 10 to choose between 'e' and 'E', so both tables must keep this
// layout.
const char kFormatDigitsLower[19] = "0123456789abcdefxp";
const char kFormatDigitsUpper[19] = "0123456789ABCDEFXP";

namespace {

// Caps the precision and, in FixedBody, the leading exponent plus precision. The text has to fit
// the 1125 chars that the engine leaves free when a conversion starts, so raising this means
// checking kBufferSize and kFlushAt too.
constexpr int kMaxFloatDigits = 900;
constexpr int kMaxGrouped = 1024;
constexpr int kMaxDumpBytes = 256;
constexpr int kMaxDumpChars = 1024;

constexpr double kPow10[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                               1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
// Just below one half of the last written digit, so that an exact half rounds down.
constexpr double kRoundTerm[16] = {
    4.99999999999e-1,  4.99999999999e-2,  4.99999999999e-3,  4.99999999999e-4,
    4.99999999999e-5,  4.99999999999e-6,  4.99999999999e-7,  4.99999999999e-8,
    4.99999999999e-9,  4.99999999999e-10, 4.99999999999e-11, 4.99999999999e-12,
    4.99999999999e-13, 4.99999999999e-14, 4.99999999999e-15, 4.99999999999e-16};

double Pow10(int n) {
  if (n >= 0 && n < 16) return kPow10[n];
  return std::pow(10.0, n);
}

// The rounding term continues the table's "just below one half" beyond 15 digits.
double RoundTerm(int p) {
  // p indexes the table and must not be negative. For p = 20 the result is 4.99999999999e-1 *
  // 10^-20.
  return p < 16 ? kRoundTerm[p] : 4.99999999999e-1 * Pow10(-p);
}

// value * 10^e, split so that neither factor overflows or underflows on the way.
double Scale(double value, int e) {
  // The smallest double, about 4.9e-324, is scaled with e = 324. 10^324 is beyond the double
  // range, so the steps are 10^24 and then 10^300.
  if (e > 300) return value * Pow10(e - 300) * Pow10(300);
  if (e < -300) return value / Pow10(-e - 300) / Pow10(300);
  return e >= 0 ? value * Pow10(e) : value / Pow10(-e);
}

// Clamps to 0-9 because rounding errors in the remainder can push the quotient slightly outside
// that range, and '0' + d must stay a digit.
int Digit(double d) {
  int v = static_cast<int>(d);
  return v < 0 ? 0 : (v > 9 ? 9 : v);
}

template <typename C>
int32_t WriteAscii(C* out, const char* text) {
  int32_t n = 0;
  while (text[n]) {
    out[n] = static_cast<C>(static_cast<unsigned char>(text[n]));
    ++n;
  }
  return n;
}

// Collects digits from the low end and reverses them: 507 is stored as 7, 0, 5. Zero yields no
// digits and a length of 0, so callers write their own '0'. A 64-bit value has at most 20 digits.
template <typename C, typename U>
int32_t DecimalDigits(U value, C* out) {
  C tmp[24];
  int n = 0;
  while (value) {
    tmp[n++] = static_cast<C>('0' + value % 10);
    value /= 10;
  }
  for (int i = 0; i < n; ++i) out[i] = tmp[n - 1 - i];
  return n;
}

// Digits of bit groups (1, 3 or 4 bits) from the most significant nonzero group.
template <typename C, typename U>
int32_t PowerOfTwoDigits(U value, C* out, int bits, const char* alphabet) {
  if (!value) return 0;
  const int total = static_cast<int>(sizeof(U) * 8);
  // Starts at the topmost group, which may be partial: 64-bit octal gives ((64 + 2) / 3 - 1) * 3 =
  // 63, a group of one bit. The loop below then skips leading zero groups.
  int shift = ((total + bits - 1) / bits - 1) * bits;
  while (shift > 0 && !(value >> shift)) shift -= bits;
  int32_t n = 0;
  for (; shift >= 0; shift -= bits) {
    out[n++] = static_cast<C>(alphabet[(value >> shift) & ((U(1) << bits) - 1)]);
  }
  return n;
}

// Takes the sign off value through the reference, so that the body functions get a non-negative
// number. signbit also finds the sign of -0.0, which a comparison with 0 would miss.
template <typename C>
int32_t WriteSign(double& value, C* out, const FormatSpec& layout) {
  if (std::signbit(value)) {
    value = -value;
    out[0] = '-';
    return 1;
  }
  if ((layout.flags & FMT_SIGN) && layout.signChar) {
    out[0] = static_cast<C>(layout.signChar);
    return 1;
  }
  return 0;
}

int Precision(const FormatSpec& layout) {
  if (!(layout.flags & FMT_PRECISION)) return 6;
  if (layout.precision < 0) return 0;
  return layout.precision > kMaxFloatDigits ? kMaxFloatDigits : layout.precision;
}

// "1.#INF" / "1.#NAN" of the 'f', 'e' and 'g' forms (value already without its sign).
template <typename C>
int32_t SpecialText(double value, C* out, int p, bool alt) {
  const char* word = std::isnan(value) ? "#NAN" : "#INF";
  int32_t n = 0;
  out[n++] = '1';
  if (p == 0) {
    if (alt) out[n++] = '.';
    return n;
  }
  out[n++] = '.';
  // Too few places for the word: p = 2 gives "1.#$$".
  if (p <= 3) {
    out[n++] = '#';
    for (int i = 0; i < p; ++i) out[n++] = '$';
    return n;
  }
  // Zeros fill the text to p + 3 chars in total, so p = 6 gives "1.#INF000".
  n += WriteAscii(out + n, word);
  while (n < p + 3) out[n++] = '0';
  return n;
}

// Fixed-point digits of a non-negative finite value.
template <typename C>
int32_t FixedBody(double value, C* out, int p, bool alt) {
  // Rounding happens once, before the digits are split off, so a carry moves through the whole
  // number by itself: 9.996 with p = 2 becomes about 10.001 and prints as "10.00". The leading
  // place must be found after this addition.
  value += RoundTerm(p);
  int j = 0;
  if (value >= 1) {
    j = static_cast<int>(std::log10(value));
    if (j < 0) j = 0;
    // The estimate of log10 may land on the wrong side of a power of ten.
    while (j < 308 && value >= Pow10(j + 1)) ++j;
    while (j > 0 && value < Pow10(j)) --j;
  }
  // 1e308 with a precision of 900 is left with 900 - 308 = 592 decimals.
  if (j + p > kMaxFloatDigits) p = kMaxFloatDigits - j;
  int32_t n = 0;
  double rem = value;
  for (int k = j; k >= 0; --k) {
    const double power = Pow10(k);
    const int d = Digit(rem / power);
    out[n++] = static_cast<C>('0' + d);
    rem -= d * power;
    // The subtraction can end slightly below zero through rounding; later digits must not be
    // computed from a negative remainder.
    if (rem < 0) rem = 0;
  }
  if (p > 0 || alt) out[n++] = '.';
  for (int i = 0; i < p; ++i) {
    rem *= 10;
    const int d = Digit(rem);
    out[n++] = static_cast<C>('0' + d);
    rem -= d;
  }
  return n;
}

// Exponent form of a non-negative finite value: d.ddde+xxx.
template <typename C>
int32_t ExponentBody(double value, C* out, int p, bool alt, const char* alphabet) {
  if (p > kMaxFloatDigits) p = kMaxFloatDigits;
  int x = 0;
  double m = value;
  if (value != 0) {
    // floor, not truncation, is needed below 1: 0.05 has a log10 of about -1.3, which gives x = -2
    // and m = 5.
    x = static_cast<int>(std::floor(std::log10(value)));
    m = Scale(value, -x);
    if (m >= 10) {
      m /= 10;
      ++x;
    } else if (m < 1) {
      m *= 10;
      --x;
    }
  }
  // The rounding term may carry m to 10: 9.9996 with p = 3 becomes about 10.0001, is divided once
  // more and prints as "1.000e+001".
  m += RoundTerm(p);
  if (m >= 10) {
    m /= 10;
    ++x;
  }
  int32_t n = 0;
  int d = Digit(m);
  out[n++] = static_cast<C>('0' + d);
  m -= d;
  if (p > 0 || alt) out[n++] = '.';
  for (int i = 0; i < p; ++i) {
    m *= 10;
    d = Digit(m);
    out[n++] = static_cast<C>('0' + d);
    m -= d;
  }
  out[n++] = alphabet[10] == 'a' ? 'e' : 'E';
  out[n++] = x < 0 ? '-' : '+';
  if (x < 0) x = -x;
  // Three digits are written even for small exponents, which covers a double's range. GeneralBody
  // counts on the fixed length of five chars.
  out[n++] = static_cast<C>('0' + x / 100 % 10);
  out[n++] = static_cast<C>('0' + x / 10 % 10);
  out[n++] = static_cast<C>('0' + x % 10);
  return n;
}

// Removes trailing zeros and then a trailing '.' from text[from, end); returns the new end.
template <typename C>
int32_t StripZeros(C* text, int32_t from, int32_t end) {
  int32_t dot = -1;
  for (int32_t i = from; i < end; ++i) {
    if (text[i] == '.') dot = i;
  }
  // Without a point the zeros belong to the integer, so "100" stays, while "1.500" becomes "1.5"
  // and "2.000" becomes "2".
  if (dot < 0) return end;
  while (end > dot + 1 && text[end - 1] == '0') --end;
  if (end == dot + 1) --end;
  return end;
}

// p counts significant digits here. X estimates the number of integer digits, 4 for 1234, and
// decides between fixed and exponent form as well as the number of decimals.
template <typename C>
int32_t GeneralBody(double value, C* out, int p, bool alt, const char* alphabet) {
  int X = value == 0 ? 1 : static_cast<int>(std::log10(value)) + 1;
  bool exponent = X < -2 || X > p;
  // Rounding can add an integer digit: 999999.7 with p = 6 scales to 0.9999997, and the rounding
  // term lifts it over 1. X becomes 7, exceeds p, and the result is "1e+006".
  if (!exponent && Scale(value, -X) + RoundTerm(p) >= 1) {
    ++X;
    exponent = X > p;
  }
  if (exponent) {
    int32_t n = ExponentBody(value, out, p > 0 ? p - 1 : 0, alt, alphabet);
    if (alt) return n;
    const int32_t e = n - 5;  // the exponent part is always five chars
    const int32_t end = StripZeros(out, 0, e);
    // Closes the gap left by the stripped zeros: "1.50000e+010" becomes "1.5e+010". The target is
    // not above the source, so a forward copy works.
    for (int32_t i = 0; i < 5; ++i) out[end + i] = out[e + i];
    return end + 5;
  }
  int fraction = p - X;
  // Below 1 the truncated log10 makes X one too large for this count: 0.05 has X = 0 but needs 7
  // decimals, "0.0500000", to show six significant digits.
  if (value < 1) ++fraction;
  if (fraction < 0) fraction = 0;
  int32_t n = FixedBody(value, out, fraction, alt);
  if (!alt && fraction > 0) n = StripZeros(out, 0, n);
  return n;
}

template <typename C>
int32_t FixedT(double value, C* out, const FormatSpec& layout) {
  // WriteSign has to run first: it also makes value non-negative, which FixedBody requires.
  const int32_t s = WriteSign(value, out, layout);
  const int p = Precision(layout);
  if (!std::isfinite(value)) return s + SpecialText(value, out + s, p, layout.flags & FMT_ALT);
  return s + FixedBody(value, out + s, p, layout.flags & FMT_ALT);
}

template <typename C>
int32_t ExponentT(double value, C* out, const FormatSpec& layout, const char* alphabet) {
  const int32_t s = WriteSign(value, out, layout);
  const int p = Precision(layout);
  if (!std::isfinite(value)) return s + SpecialText(value, out + s, p, layout.flags & FMT_ALT);
  return s + ExponentBody(value, out + s, p, layout.flags & FMT_ALT, alphabet);
}

template <typename C>
int32_t GeneralT(double value, C* out, const FormatSpec& layout, const char* alphabet) {
  const int32_t s = WriteSign(value, out, layout);
  const int p = Precision(layout);
  const bool alt = layout.flags & FMT_ALT;
  if (!std::isfinite(value)) {
    int32_t n = SpecialText(value, out + s, p, alt);
    return s + (alt ? n : StripZeros(out + s, 0, n));
  }
  return s + GeneralBody(value, out + s, p, alt, alphabet);
}

template <typename C>
int32_t HexFloatT(double value, C* out, const FormatSpec& layout, const char* alphabet) {
  int32_t n = WriteSign(value, out, layout);
  const int p = Precision(layout);
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const int field = static_cast<int>((bits >> 52) & 0x7FF);
  const uint64_t fraction = bits & ((uint64_t(1) << 52) - 1);
  out[n++] = '0';
  out[n++] = alphabet[16];
  if (field == 0x7FF) {
    const char* word = fraction ? "#QNAN" : "#INF";
    const int len = static_cast<int>(std::strlen(word));
    out[n++] = '1';
    if (p > 0) out[n++] = '.';
    // The word needs len places and is filled with zeros up to p. Infinity with p = 6 gives
    // "0x1.#INF00p+0".
    if (p >= len) {
      n += WriteAscii(out + n, word);
      for (int i = len; i < p; ++i) out[n++] = '0';
    } else {
      for (int i = 0; i < p; ++i) out[n++] = '$';
    }
    out[n++] = alphabet[17];
    out[n++] = '+';
    out[n++] = '0';
    return n;
  }
  out[n++] = field ? '1' : '0';
  out[n++] = '.';
  if (p < kMaxFloatDigits) {
    for (int i = 0; i < p; ++i) {
      // Digits come from the top of the fraction, bits 48-51 first. After 13 digits the 52 bits
      // are used up and zeros follow. Bits beyond p digits are cut off, not rounded.
      out[n++] = i < 13 ? static_cast<C>(alphabet[(fraction >> (48 - 4 * i)) & 0xF]) : C('0');
    }
  }
  out[n++] = alphabet[17];
  // Removes the exponent bias of 1023; subnormal numbers share the exponent -1022. 1.5 comes out
  // as "0x1.800000p+0".
  int e = field ? field - 1023 : (fraction ? -1022 : 0);
  out[n++] = e < 0 ? '-' : '+';
  if (e < 0) e = -e;
  if (e == 0) {
    out[n++] = '0';
  } else {
    n += DecimalDigits(static_cast<uint32_t>(e), out + n);
  }
  return n;
}

// Rewrites the number in place and returns its new length. The text is split into sign, integer
// digits and fraction and rebuilt with separators, so it can grow: text must have room for 1024
// chars. decimals from 1 to 127 sets a point inside a number that has no fraction yet.
template <typename C>
int32_t GroupingT(int32_t length, C* text, const FormatSpec& layout, int32_t decimals) {
  C tmp[kMaxGrouped + 16];
  // The integer path delivers an empty text for zero, which becomes "0" here.
  if (length <= 0) {
    text[0] = '0';
    length = 1;
  }
  if (length > kMaxGrouped) return kMaxGrouped;  // never produced by the engine
  int32_t sign = (text[0] == '-' || text[0] == '+' || text[0] == ' ') ? 1 : 0;
  int32_t dot = sign;
  while (dot < length && text[dot] != '.') ++dot;
  const bool hasDecimals = decimals >= 1 && decimals <= 127;
  if (dot == length - 1 && !hasDecimals) {
    --length;  // a text ending in '.' loses it
  }
  // Digits of the integer part, and the fraction (with its '.') behind them.
  C digits[kMaxGrouped + 160];
  int32_t nd = dot - sign;
  for (int32_t i = 0; i < nd; ++i) digits[i] = text[sign + i];
  int32_t fracLen = length > dot ? length - dot : 0;
  C fraction[kMaxGrouped + 160];
  for (int32_t i = 0; i < fracLen; ++i) fraction[i] = text[dot + i];
  if (hasDecimals && fracLen == 0) {
    // The last digits move behind the point: 12345 with two decimals becomes 123 and ".45".
    if (nd > decimals) {
      fraction[0] = '.';
      for (int32_t i = 0; i < decimals; ++i) fraction[1 + i] = digits[nd - decimals + i];
      fracLen = decimals + 1;
      nd -= decimals;
    } else {
      fraction[0] = '.';
      // Too few digits for the fraction, so zeros go in front: 5 with two decimals gives "0.05".
      int32_t zeros = decimals - nd;
      for (int32_t i = 0; i < zeros; ++i) fraction[1 + i] = '0';
      for (int32_t i = 0; i < nd; ++i) fraction[1 + zeros + i] = digits[i];
      fracLen = decimals + 1;
      digits[0] = '0';
      nd = 1;
    }
  }
  if (nd == 0) {
    digits[0] = '0';
    nd = 1;
  }
  const C separator = (layout.flags & FMT_ALT) ? C('.') : C(' ');
  const int32_t grouped = nd + (nd - 1) / 3;
  if (sign + grouped + fracLen > kMaxGrouped) return length;  // too long to group: left as is
  // Build the grouped number right to left into tmp's end.
  int32_t width = (layout.flags & FMT_WIDTH) && !(layout.flags & FMT_LEFT) ? layout.width : 0;
  if (width > kMaxGrouped) width = kMaxGrouped;
  int32_t body = 0;  // chars of the integer part including separators
  C rev[kMaxGrouped + 16];
  for (int32_t i = 0; i < nd; ++i) {
    if (i > 0 && i % 3 == 0) rev[body++] = separator;
    rev[body++] = digits[nd - 1 - i];
  }
  int32_t count = nd;
  if (layout.flags & FMT_ZERO_PAD) {
    // Zeros continue the grouping as long as a whole unit (separator and digit) fits.
    for (;;) {
      // After a multiple of three digits the next zero needs a separator too: 1234 with width 10
      // grows from "1 234" to "00 001 234".
      const int32_t unit = (count % 3 == 0) ? 2 : 1;
      if (sign + body + unit + fracLen > width) break;
      if (unit == 2) rev[body++] = separator;
      rev[body++] = '0';
      ++count;
    }
  }
  int32_t n = 0;
  // Blanks make up what a whole unit could not fill: 1234 with width 8 gives " 001 234".
  int32_t blanks = width - (sign + body + fracLen);
  for (int32_t i = 0; i < blanks; ++i) tmp[n++] = ' ';
  if (sign) tmp[n++] = text[0];
  for (int32_t i = body - 1; i >= 0; --i) tmp[n++] = rev[i];
  for (int32_t i = 0; i < fracLen; ++i) tmp[n++] = fraction[i];
  for (int32_t i = 0; i < n; ++i) text[i] = tmp[i];
  return n;
}

template <typename C>
int32_t HexDumpT(const void* data, C* out, const FormatSpec& layout, const char* alphabet) {
  if (!data) return WriteAscii(out, "(null)");
  int32_t count = 16;
  if (layout.flags & FMT_PRECISION) {
    if (layout.precision <= 0) return 0;
    count = layout.precision > kMaxDumpBytes ? kMaxDumpBytes : layout.precision;
  }
  // The '+' flag puts ':' between bytes, and the length modifier forms groups of 8, 4 or 2 bytes.
  // Where a group begins, a blank takes the place of the ':'.
  const C separator = (layout.flags & FMT_PLUS) ? C(':') : C(0);
  int group = 0;
  if (layout.size == FMT_SIZE_64) group = 8;
  if (layout.size == FMT_SIZE_32) group = 4;
  if (layout.size == FMT_SIZE_16) group = 2;
  const bool hasWidth = (layout.flags & FMT_WIDTH) != 0;
  int32_t width = hasWidth ? (layout.width > kMaxDumpChars ? kMaxDumpChars : layout.width) : 0;
  const bool cut = (layout.flags & FMT_ALT) && hasWidth;
  const auto* bytes = static_cast<const unsigned char*>(data);
  // Chars in front of byte i: its separator or group blank.
  auto gap = [&](int32_t i) -> int32_t {
    if (i == 0) return 0;
    if (group && i % group == 0) return 1;
    return separator ? 1 : 0;
  };
  // Must advance n by exactly gap(i) + 2, since the length checks below rely on gap.
  auto put = [&](int32_t& n, int32_t i, unsigned value) {
    if (i > 0) {
      if (group && i % group == 0) {
        out[n++] = ' ';
      } else if (separator) {
        out[n++] = separator;
      }
    }
    out[n++] = static_cast<C>(alphabet[value >> 4]);
    out[n++] = static_cast<C>(alphabet[value & 0xF]);
  };
  int32_t full = 0;
  for (int32_t i = 0; i < count; ++i) full += gap(i) + 2;
  int32_t n = 0;
  if (cut && full > width) {
    for (int32_t i = 0; i < count; ++i) {
      // Three chars are held back for the dots. Four bytes with ':' need 11 chars; in a width of
      // 10 the output is "01:02..." and two blanks.
      if (n + gap(i) + 2 + 3 > width) break;
      put(n, i, bytes[i]);
    }
    for (int32_t i = 0; i < 3 && n < width; ++i) out[n++] = '.';
    while (n < width) out[n++] = ' ';
    return n;
  }
  for (int32_t i = 0; i < count; ++i) put(n, i, bytes[i]);
  // The '0' flag continues the dump with made-up zero bytes while a whole one fits; data is not
  // read past count. FMT_ZERO_SEEN is tested because left-aligned fields lack FMT_ZERO_PAD.
  if ((layout.flags & FMT_ZERO_SEEN) && hasWidth) {
    for (int32_t i = count; n + gap(i) + 2 <= width; ++i) put(n, i, 0);
  }
  if (cut && (layout.flags & FMT_LEFT)) {
    while (n < width) out[n++] = ' ';
  }
  return n;
}

template <typename C>
int32_t TwoDigits(C* out, int value) {
  out[0] = static_cast<C>('0' + value / 10 % 10);
  out[1] = static_cast<C>('0' + value % 10);
  return 2;
}

template <typename C>
int32_t TimeStampT(int64_t time, C* out, const FormatSpec& layout, bool withDate) {
  const time_t t = static_cast<time_t>(time);
  struct tm local;
  if (!localtime_r(&t, &local)) return WriteAscii(out, "(null)");
  int32_t n = 0;
  if (withDate) {
    const int64_t year = static_cast<int64_t>(local.tm_year) + 1900;
    auto putYear = [&] {
      uint64_t y = static_cast<uint64_t>(year < 0 ? -year : year);
      if (year < 0) out[n++] = '-';
      // DecimalDigits writes nothing for 0, so the year 0 gets its digit here.
      n += y ? DecimalDigits(y, out + n) : (out[n] = '0', 1);
    };
    if (layout.flags & FMT_ALT) {
      n += DecimalDigits(static_cast<uint32_t>(local.tm_mday), out + n);
      out[n++] = '.';
      n += DecimalDigits(static_cast<uint32_t>(local.tm_mon + 1), out + n);
      out[n++] = '.';
      putYear();
    } else {
      putYear();
      out[n++] = '-';
      n += TwoDigits(out + n, local.tm_mon + 1);
      out[n++] = '-';
      n += TwoDigits(out + n, local.tm_mday);
    }
    // The precision gives the number of separators between date and time; 0 ends the text after
    // the date.
    int32_t separators = 1;
    if (layout.flags & FMT_PRECISION) {
      separators = layout.precision < 0 ? 0 : (layout.precision > 256 ? 256 : layout.precision);
    }
    if (separators == 0) return n;
    const C sep = (layout.flags & FMT_BLANK) ? C('_') : C(' ');
    for (int32_t i = 0; i < separators; ++i) out[n++] = sep;
  }
  // The '0' flag leaves out the colons and '+' the seconds: 14:05:09 becomes 140509 or 14:05.
  const bool colons = !(layout.flags & FMT_ZERO_SEEN);
  n += TwoDigits(out + n, local.tm_hour);
  if (colons) out[n++] = ':';
  n += TwoDigits(out + n, local.tm_min);
  if (!(layout.flags & FMT_PLUS)) {
    if (colons) out[n++] = ':';
    n += TwoDigits(out + n, local.tm_sec);
  }
  return n;
}

}  // namespace

// The overloads from here on tie the templates to the two char types. The integer ones write no
// digits for zero and no terminator.
int32_t FormatDecimal32(uint32_t v, char* out) {
  return DecimalDigits(v, out);
}
int32_t FormatDecimal64(uint64_t v, char* out) {
  return DecimalDigits(v, out);
}
int32_t FormatOctal32(uint32_t v, char* out) {
  return PowerOfTwoDigits(v, out, 3, kFormatDigitsLower);
}
int32_t FormatOctal64(uint64_t v, char* out) {
  return PowerOfTwoDigits(v, out, 3, kFormatDigitsLower);
}
int32_t FormatBinary32(uint32_t v, char* out) {
  return PowerOfTwoDigits(v, out, 1, kFormatDigitsLower);
}
int32_t FormatBinary64(uint64_t v, char* out) {
  return PowerOfTwoDigits(v, out, 1, kFormatDigitsLower);
}
int32_t FormatHex32(uint32_t v, char* out, const char* a) {
  return PowerOfTwoDigits(v, out, 4, a);
}
int32_t FormatHex64(uint64_t v, char* out, const char* a) {
  return PowerOfTwoDigits(v, out, 4, a);
}
int32_t FormatDecimal32(uint32_t v, WCHAR* out) {
  return DecimalDigits(v, out);
}
int32_t FormatDecimal64(uint64_t v, WCHAR* out) {
  return DecimalDigits(v, out);
}
int32_t FormatOctal32(uint32_t v, WCHAR* out) {
  return PowerOfTwoDigits(v, out, 3, kFormatDigitsLower);
}
int32_t FormatOctal64(uint64_t v, WCHAR* out) {
  return PowerOfTwoDigits(v, out, 3, kFormatDigitsLower);
}
int32_t FormatBinary32(uint32_t v, WCHAR* out) {
  return PowerOfTwoDigits(v, out, 1, kFormatDigitsLower);
}
int32_t FormatBinary64(uint64_t v, WCHAR* out) {
  return PowerOfTwoDigits(v, out, 1, kFormatDigitsLower);
}
int32_t FormatHex32(uint32_t v, WCHAR* out, const char* a) {
  return PowerOfTwoDigits(v, out, 4, a);
}
int32_t FormatHex64(uint64_t v, WCHAR* out, const char* a) {
  return PowerOfTwoDigits(v, out, 4, a);
}

int32_t FormatFixed(double v, char* out, const FormatSpec& s) {
  return FixedT(v, out, s);
}
int32_t FormatFixed(double v, WCHAR* out, const FormatSpec& s) {
  return FixedT(v, out, s);
}
int32_t FormatExponent(double v, char* out, const FormatSpec& s, const char* a) {
  return ExponentT(v, out, s, a);
}
int32_t FormatExponent(double v, WCHAR* out, const FormatSpec& s, const char* a) {
  return ExponentT(v, out, s, a);
}
int32_t FormatGeneral(double v, char* out, const FormatSpec& s, const char* a) {
  return GeneralT(v, out, s, a);
}
int32_t FormatGeneral(double v, WCHAR* out, const FormatSpec& s, const char* a) {
  return GeneralT(v, out, s, a);
}
int32_t FormatHexFloat(double v, char* out, const FormatSpec& s, const char* a) {
  return HexFloatT(v, out, s, a);
}
int32_t FormatHexFloat(double v, WCHAR* out, const FormatSpec& s, const char* a) {
  return HexFloatT(v, out, s, a);
}
int32_t InsertDigitGrouping(int32_t length, char* text, const FormatSpec& s, int32_t decimals) {
  return GroupingT(length, text, s, decimals);
}
int32_t InsertDigitGrouping(int32_t length, WCHAR* text, const FormatSpec& s, int32_t decimals) {
  return GroupingT(length, text, s, decimals);
}
int32_t FormatHexDump(const void* data, char* out, const FormatSpec& s, const char* a) {
  return HexDumpT(data, out, s, a);
}
int32_t FormatHexDump(const void* data, WCHAR* out, const FormatSpec& s, const char* a) {
  return HexDumpT(data, out, s, a);
}
int32_t FormatTimeStamp(int64_t t, char* out, const FormatSpec& s, bool withDate) {
  return TimeStampT(t, out, s, withDate);
}
int32_t FormatTimeStamp(int64_t t, WCHAR* out, const FormatSpec& s, bool withDate) {
  return TimeStampT(t, out, s, withDate);
}
