// Character helpers shared by the number, literal and column functions of the text library: one
// code for 8-bit and 16-bit text, a 16-bit unit above 255 being of class CC_OTHER and no digit.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "textlib/charclass.h"
#include "textlib/inttext.h"

namespace textlib_detail {

inline unsigned Unit(char c) {
  return static_cast<unsigned char>(c);
}
inline unsigned Unit(WCHAR c) {
  return c;
}

inline uint32_t ClassOf(unsigned u) {
  return u > 255 ? CC_OTHER : CharClassTable[u];
}
inline unsigned DigitOf(unsigned u) {
  return u >= 128 ? 127 : DigitValueTable[u];
}
inline bool IsBlank(unsigned u) {
  return (ClassOf(u) & CC_BLANK) != 0;
}
inline bool IsWhite(unsigned u) {
  return (ClassOf(u) & CC_WHITE) != 0;
}
inline bool IsDecDigit(unsigned u) {
  return u >= '0' && u <= '9';
}
inline bool IsHexDigitChar(unsigned u) {
  return (ClassOf(u) & (CC_DIGIT | CC_HEXLETTER)) != 0;
}
inline unsigned Lower(unsigned u) {
  return u >= 'A' && u <= 'Z' ? u + 32 : u;
}

// A text of known or unknown length seen one unit at a time: At(i) is 0 at or beyond n, so a
// terminated text (n = INT32_MAX) and a counted one stop alike.
template <class C>
struct TextView {
  const C* s;
  int n;
  unsigned At(int i) const { return i < n ? Unit(s[i]) : 0; }
};

}  // namespace textlib_detail
