// Character-type helpers shared by the templates of the text library's sources: the unsigned
// value of an 8-bit or 16-bit unit and its class under the span rule (units above 255: CC_OTHER).
#pragma once

#include <type_traits>

#include "textlib/charclass.h"

namespace textlib_detail {

template <class Ch>
constexpr unsigned UnitValue(Ch c) {
  static_assert(std::is_same_v<Ch, char> || std::is_same_v<Ch, WCHAR>);
  if constexpr (sizeof(Ch) == 1) {
    return static_cast<unsigned char>(c);
  } else {
    return static_cast<unsigned>(c);
  }
}

// The class of a unit as the spans see it.
template <class Ch>
inline DWORD SpanClass(Ch c) {
  const unsigned u = UnitValue(c);
  if constexpr (sizeof(Ch) == 1) {
    return CharClassTable[u];
  } else {
    return u > 255 ? CC_OTHER : CharClassTable[u];
  }
}

}  // namespace textlib_detail

namespace textlib_detail {

// The number of units before the terminator.
template <class Ch>
inline int UnitLength(const Ch* text) {
  if constexpr (sizeof(Ch) == 1) {
    return static_cast<int>(__builtin_strlen(text));
  } else {
    int n = 0;
    while (text[n] != 0) ++n;
    return n;
  }
}

}  // namespace textlib_detail
