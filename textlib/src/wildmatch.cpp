// Wildcard matching ('*' and '?') of one pattern and of separated lists of patterns, for the
// file filters and the directory listing; the engine is the pattern matcher's without escapes.
#include "pattern_core.h"
#include "textlib/pattern.h"

namespace {

using textlib_detail::MatchCall;
using textlib_detail::WildLang;

template <class Ch>
int WildMatchListT(const Ch* text, int textLength, const Ch* list, DWORD flags, Ch separator) {
  if (list == nullptr) return 0;
  if (separator != 0 ? list[0] == 0 : (list[0] == 0 && list[1] == 0)) return 0;
  const Ch* item = list;
  for (int number = 1;; ++number) {
    int length = 0;
    while (item[length] != 0 && item[length] != separator) ++length;
    if (MatchCall<Ch, WildLang>(item, length, text, textLength, flags, nullptr) == 0) {
      return number;
    }
    if (separator != 0) {
      if (item[length] == 0) return -1;  // the item ended at the terminator: the list is over
      item += length + 1;
    } else {
      if (length == 0) return -1;  // the empty item that ends the list
      item += length + 1;
    }
  }
}

}  // namespace

int WildMatch(const char* pattern, int patternLength, const char* text, int textLength,
              DWORD flags) {
  return MatchCall<char, WildLang>(pattern, patternLength, text, textLength, flags, nullptr);
}

int WildMatchW(const WCHAR* pattern, int patternLength, const WCHAR* text, int textLength,
               DWORD flags) {
  return MatchCall<WCHAR, WildLang>(pattern, patternLength, text, textLength, flags, nullptr);
}

int WildMatchEx(const char* pattern, int patternLength, const char* text, int textLength,
                DWORD flags, PatternMatchStats* stats) {
  return MatchCall<char, WildLang>(pattern, patternLength, text, textLength, flags, stats);
}

int WildMatchList(const char* text, int textLength, const char* list, DWORD flags, char separator) {
  return WildMatchListT(text, textLength, list, flags, separator);
}

int WildMatchListW(const WCHAR* text, int textLength, const WCHAR* list, DWORD flags,
                   WCHAR separator) {
  return WildMatchListT(text, textLength, list, flags, separator);
}
