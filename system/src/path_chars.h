// Character tests and small text helpers that the path functions share (8-bit and 16-bit).
// Private to the system module.
#pragma once

#include <string>

namespace system_detail {

template <typename Ch>
using Text = std::basic_string<Ch>;

template <typename Ch>
bool IsSep(Ch c) {
  return c == '\\' || c == '/';
}
template <typename Ch>
bool IsSepOrColon(Ch c) {
  return IsSep(c) || c == ':';
}
// Length of a terminated text; a null text is empty.
template <typename Ch>
int Length(const Ch* text) {
  if (text == nullptr) return 0;
  int n = 0;
  while (text[n] != 0) ++n;
  return n;
}

}  // namespace system_detail
