// Copies without the white space at the ends of a text (tab, blank, CR and LF), one template
// over the character type; units above 255 are never white space.
#include "textlib/trim.h"

#include <cstring>

#include "charunit.h"

using textlib_detail::SpanClass;

namespace {

constexpr DWORD kTrimWhite = CC_TAB | CC_NEWLINE | CC_SPACE;

template <class Ch>
int CopyTrimT(Ch* dest, const Ch* src) {
  const Ch* first = src;
  while (SpanClass(*first) & kTrimWhite) ++first;
  const Ch* last = first;
  while (*last != 0) ++last;
  while (last > first && (SpanClass(last[-1]) & kTrimWhite)) --last;
  const size_t len = static_cast<size_t>(last - first);
  std::memmove(dest, first, len * sizeof(Ch));  // dest may be src: trimming in place
  dest[len] = 0;
  return static_cast<int>(len);
}

}  // namespace

int StrCopyTrimA(char* dest, const char* src) {
  return CopyTrimT(dest, src);
}
