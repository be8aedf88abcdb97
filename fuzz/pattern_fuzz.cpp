// Fuzz target of the pattern and wildcard matchers: the input's first byte is the flag word, the
// rest a pattern and a text split at the first zero byte. Each call must stay inside its counted
// arguments (they are copied into blocks of exactly their size), give a result of its mode's
// range and stop within its step budget.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "textlib/pattern.h"

namespace {

template <class Ch>
std::unique_ptr<Ch[]> Copy(const uint8_t* data, size_t n) {
  std::unique_ptr<Ch[]> block(new Ch[n == 0 ? 1 : n]);
  for (size_t i = 0; i < n; ++i) block[i] = static_cast<Ch>(data[i]);
  return block;
}

void Check(int result, const PatternMatchStats& stats, DWORD flags, int textLength) {
  const bool prefix = (flags & (PM_PREFIX | PM_INNER)) != 0;
  const int low = (flags & PM_INNER) ? -1 : 0;
  const int high = prefix ? textLength : 1;
  if (result < low || result > high) std::abort();
  // A single scan may pass the budget by the text's length before it is noticed.
  if (stats.Steps > stats.Budget + static_cast<uint64_t>(textLength) + 1) std::abort();
  if (stats.Exhausted && result != (prefix ? low : 1)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 4096) return 0;
  const DWORD flags = data[0] & 0x3F;
  const uint8_t* rest = data + 1;
  const size_t restSize = size - 1;
  const void* zero = std::memchr(rest, 0, restSize);
  const size_t patternLength =
      zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - rest) : restSize / 2;
  const size_t textStart = zero ? patternLength + 1 : patternLength;
  const size_t textLength = restSize - textStart;
  const int pl = static_cast<int>(patternLength);
  const int tl = static_cast<int>(textLength);

  auto p8 = Copy<char>(rest, patternLength);
  auto t8 = Copy<char>(rest + textStart, textLength);
  PatternMatchStats stats{};
  Check(PatternMatchEx(p8.get(), pl, t8.get(), tl, flags, &stats), stats, flags, tl);
  Check(WildMatchEx(p8.get(), pl, t8.get(), tl, flags, &stats), stats, flags, tl);

  auto p16 = Copy<WCHAR>(rest, patternLength);
  auto t16 = Copy<WCHAR>(rest + textStart, textLength);
  Check(PatternMatchExW(p16.get(), pl, t16.get(), tl, flags, &stats), stats, flags, tl);
  return 0;
}
