// The pattern matcher's entry points: the escapes of the pattern language read their C escapes
// with CharUnescapeA/W and their class masks with HexToUIntNA/NW; the engine is shared with
// WildMatch.
#include <cstring>

#include "pattern_core.h"
#include "textlib/escape.h"
#include "textlib/inttext.h"
#include "textlib/pattern.h"

namespace {

using textlib_detail::MatchCall;

// The language with backslash escapes.
struct PatternLang {
  static constexpr bool kEscapes = true;

  // ".*" at the end of three or more chars is left out.
  template <class Ch>
  static void DropDotStar(const Ch* pat, int* length) {
    const int n = *length;
    if (n >= 3 && pat[n - 2] == '.' && pat[n - 1] == '*') *length = n - 2;
  }

  // A C escape at p (a backslash) with avail pattern chars left: the decoder reads a terminated
  // copy of at most the five chars an escape can use, so nothing beyond the pattern is read.
  static unsigned Unescape(const char* p, int avail, int* used) {
    char buf[6];
    const int n = avail < 5 ? avail : 5;
    std::memcpy(buf, p, static_cast<size_t>(n));
    buf[n] = 0;
    return static_cast<unsigned>(CharUnescapeA(buf, used)) & 0xFF;
  }
  static unsigned Unescape(const WCHAR* p, int avail, int* used) {
    WCHAR buf[6];
    const int n = avail < 5 ? avail : 5;
    std::memcpy(buf, p, static_cast<size_t>(n) * sizeof(WCHAR));
    buf[n] = 0;
    return static_cast<unsigned>(CharUnescapeW(buf, used)) & 0xFFFF;
  }

  // A class mask of n hexadecimal digits (the last eight count).
  static DWORD HexMask(const char* p, int n) { return HexToUIntNA(p, static_cast<unsigned>(n)); }
  static DWORD HexMask(const WCHAR* p, int n) { return HexToUIntNW(p, static_cast<unsigned>(n)); }
};

int Length(const char* text) {
  return text ? static_cast<int>(std::strlen(text)) : 0;
}

}  // namespace

int PatternMatch(const char* pattern, int patternLength, const char* text, int textLength,
                 DWORD flags) {
  return MatchCall<char, PatternLang>(pattern, patternLength, text, textLength, flags, nullptr);
}

int PatternMatchW(const WCHAR* pattern, int patternLength, const WCHAR* text, int textLength,
                  DWORD flags) {
  return MatchCall<WCHAR, PatternLang>(pattern, patternLength, text, textLength, flags, nullptr);
}

int PatternMatchSz(const char* pattern, const char* text, int textLength, DWORD flags) {
  return MatchCall<char, PatternLang>(pattern, Length(pattern), text, textLength, flags, nullptr);
}

int PatternMatchWhole(const char* pattern, const char* text) {
  return MatchCall<char, PatternLang>(pattern, Length(pattern), text, Length(text), 0, nullptr);
}

int PatternMatchEx(const char* pattern, int patternLength, const char* text, int textLength,
                   DWORD flags, PatternMatchStats* stats) {
  return MatchCall<char, PatternLang>(pattern, patternLength, text, textLength, flags, stats);
}

int PatternMatchExW(const WCHAR* pattern, int patternLength, const WCHAR* text, int textLength,
                    DWORD flags, PatternMatchStats* stats) {
  return MatchCall<WCHAR, PatternLang>(pattern, patternLength, text, textLength, flags, stats);
}
