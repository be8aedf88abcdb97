// The simple wildcard matcher, iterative: on a mismatch it goes back to the last '*' and lets it
// take one more character, which gives the answer of the recursive definition without recursion
// and without exponential time.
#include "textlib/strwild.h"

#include <type_traits>

namespace {

template <typename T>
inline unsigned Fold(T c, bool noCase) {
  const unsigned u = static_cast<std::make_unsigned_t<T>>(c);
  return (noCase && u >= 'A' && u <= 'Z') ? u + 0x20 : u;
}

template <typename T>
int WildMatch(const T* text, const T* pattern, bool noCase) {
  const T* star = nullptr;      // the pattern just after the last '*' seen
  const T* starText = nullptr;  // where the text stood when that '*' took its first character
  while (*text) {
    if (*pattern == '*') {
      star = ++pattern;
      starText = text;
    } else if (*pattern && (*pattern == '?' || Fold(*pattern, noCase) == Fold(*text, noCase))) {
      ++pattern;
      ++text;
    } else if (star) {
      pattern = star;
      text = ++starText;
    } else {
      return 1;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern ? 1 : 0;
}

}  // namespace

int StrWildMatchA(const char* text, const char* pattern) {
  return WildMatch(text, pattern, false);
}
int StrWildMatchW(const WCHAR* text, const WCHAR* pattern) {
  return WildMatch(text, pattern, false);
}
int StrWildMatchNoCaseA(const char* text, const char* pattern) {
  return WildMatch(text, pattern, true);
}
int StrWildMatchNoCaseW(const WCHAR* text, const WCHAR* pattern) {
  return WildMatch(text, pattern, true);
}
