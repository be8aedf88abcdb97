// Scaled number text, one template over the unit type. The remainder and its decimals are
// computed in 128 bits: dividing 2^64 - 1 down to below 10^K can take a divisor past 64 bits, and
// fifteen decimals of a large remainder need more than 64 bits.
#include "textlib/sizetext.h"

#include <cstdint>

namespace {

__extension__ typedef unsigned __int128 U128;

constexpr uint64_t kPow10[16] = {
    1ull,
    10ull,
    100ull,
    1000ull,
    10000ull,
    100000ull,
    1000000ull,
    10000000ull,
    100000000ull,
    1000000000ull,
    10000000000ull,
    100000000000ull,
    1000000000000ull,
    10000000000000ull,
    100000000000000ull,
    1000000000000000ull,
};

// Prefix letters by index; index 8 has none. 0xB5 is the micro sign in both text forms.
constexpr unsigned char kPrefixLetters[16] = {'y', 'z', 'a', 'f', 'p', 'n', 0xB5, 'm',
                                              0,   'k', 'M', 'G', 'T', 'P', 'E', 'Z'};

template <class Ch>
Ch* Put(Ch* p, const char* ascii) {
  while (*ascii) *p++ = static_cast<Ch>(*ascii++);
  return p;
}

template <class Ch>
int SizeToText(uint64_t value, Ch* dst, uint32_t flags, const Ch* unit, int* prefixOut) {
  const bool fixed = (flags & SIZE_FIXED_WIDTH) != 0;
  const bool defaultUnit = reinterpret_cast<uintptr_t>(unit) == 1;
  const bool negative = (flags & SIZE_SIGNED) && static_cast<int64_t>(value) < 0;
  const uint64_t magnitude = negative ? 0 - value : value;
  const unsigned decimals = (flags >> 4) & 0xF;
  const unsigned limitDigits = (flags >> 8) & 0xF;
  const uint64_t factor = (flags & SIZE_BINARY) ? 1024 : 1000;
  const Ch separator = static_cast<Ch>((flags >> 24) & 0x7F);
  const unsigned pointChar = (flags >> 16) & 0x7F;

  uint64_t scaled = magnitude;
  U128 divisor = 1;
  int scalings = 0;
  while (scaled >= kPow10[limitDigits]) {
    scaled /= factor;
    divisor *= factor;
    ++scalings;
  }
  const U128 remainder = static_cast<U128>(magnitude) - static_cast<U128>(scaled) * divisor;
  const int prefix = scalings + static_cast<int>((flags >> 12) & 0xF);
  if (prefixOut) *prefixOut = prefix;

  // The integer part is below 10^K, so at most 15 digits.
  char digits[16];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + scaled % 10);
    scaled /= 10;
  } while (scaled != 0);

  Ch* p = dst;
  const int sign = negative ? 1 : 0;
  const int groups = separator ? (count - 1) / 3 : 0;
  if (fixed) {
    // The width of a K-wide field (the sign takes one of its places when K > 2) with a
    // separator or a blank at every group boundary inside it, so equal K gives equal width.
    const int field = (negative && limitDigits > 2) ? static_cast<int>(limitDigits) - 1
                                                    : static_cast<int>(limitDigits);
    const int plain = (field > count ? field : count) + sign;
    const int width = separator ? plain + (plain - 1) / 3 : plain;
    for (int pad = width - (sign + count + groups); pad > 0; --pad) *p++ = ' ';
  }
  if (negative) *p++ = '-';
  for (int i = count - 1; i >= 0; --i) {
    *p++ = static_cast<Ch>(digits[i]);
    if (separator && i > 0 && i % 3 == 0) *p++ = separator;
  }

  if (decimals > 0) {
    bool trim = (flags & SIZE_TRIM_ZEROS) != 0;
    if (defaultUnit && prefix == SIZE_PREFIX_NONE) trim = true;  // a plain count of bytes
    if (fixed) trim = false;
    Ch* point = p;
    *p++ = static_cast<Ch>(pointChar ? pointChar : '.');
    uint64_t fraction = static_cast<uint64_t>(remainder * kPow10[decimals] / divisor);
    for (unsigned k = decimals; k > 0; --k) {
      p[k - 1] = static_cast<Ch>('0' + fraction % 10);
      fraction /= 10;
    }
    p += decimals;
    if (trim) {
      while (p > point + 1 && p[-1] == '0') --p;
      if (p == point + 1) p = point;
    }
  }

  if (flags & SIZE_UNIT_BLANK) *p++ = ' ';

  if (flags & SIZE_WITH_UNIT) {
    if (prefix != SIZE_PREFIX_NONE) {
      if (prefix >= 0 && prefix < 16) *p++ = static_cast<Ch>(kPrefixLetters[prefix]);
      if (defaultUnit) {
        p = Put(p, fixed ? "B  " : "B");
      } else if (unit) {
        for (const Ch* u = unit; *u; ++u) *p++ = *u;
      }
    } else if (defaultUnit) {
      p = Put(p, "Byte");
    } else {
      if (unit) {
        for (const Ch* u = unit; *u; ++u) *p++ = *u;
      }
      if (fixed) *p++ = ' ';  // stands for the missing letter
    }
  }
  *p = 0;
  return static_cast<int>(p - dst);
}

}  // namespace

int SizeToTextA(uint64_t value, char* dst, uint32_t flags, const char* unit, int* prefix) {
  return SizeToText(value, dst, flags, unit, prefix);
}
int SizeToTextW(uint64_t value, WCHAR* dst, uint32_t flags, const WCHAR* unit, int* prefix) {
  return SizeToText(value, dst, flags, unit, prefix);
}
