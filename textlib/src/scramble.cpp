// The text scrambler: a rotation of the chars lo..255 by the key's bytes, one per position mod 4.
#include "textlib/scramble.h"

#include "charunit.h"

using textlib_detail::UnitValue;

namespace {

template <class Ch>
int LengthOf(const Ch* text, int length) {
  if (text == nullptr) return 0;
  if (length >= 0) return length;
  int n = 0;
  while (text[n] != 0) ++n;
  return n;
}

// The rotation offset for a position: the key byte, kept below the range's size.
int OffsetAt(uint32_t key, int position, int lo) {
  int offset = static_cast<int>((key >> (8 * (position & 3))) & 0xFF);
  if (offset >= 255 - lo) offset = 254 - lo;
  return offset < 0 ? 0 : offset;
}

template <class Ch>
int Rotate(Ch* text, uint32_t key, int length, int lo, bool restore) {
  const int n = LengthOf(text, length);
  if (lo <= 0) lo = 1;
  if (lo > 255) return n;
  const int range = 256 - lo;
  for (int i = 0; i < n; ++i) {
    const int c = static_cast<int>(UnitValue(text[i]));
    if (c < lo || c > 255) continue;
    const int offset = OffsetAt(key, i, lo);
    int v = restore ? c - offset : c + offset;
    if (v > 255) v -= range;
    if (v < lo) v += range;
    text[i] = static_cast<Ch>(v);
  }
  return n;
}

}  // namespace

int ScrambleTextA(char* text, uint32_t key, int length, int lo) {
  return Rotate(text, key, length, lo, false);
}
int ScrambleTextW(WCHAR* text, uint32_t key, int length, int lo) {
  return Rotate(text, key, length, lo, false);
}
int UnscrambleTextA(char* text, uint32_t key, int length, int lo) {
  return Rotate(text, key, length, lo, true);
}
int UnscrambleTextW(WCHAR* text, uint32_t key, int length, int lo) {
  return Rotate(text, key, length, lo, true);
}
