// The glyph font slots of the painters, for the tests of their reuse.
#pragma once

#include <cstdint>

#include "winutil/painters.h"

struct GlyphFontSlot {
  int size;        // the font's height; 0 for an empty slot
  HFONT font;      // from the font cache, never deleted here
  uint64_t stamp;  // the counter's value at the slot's last use
};

// A copy of slot 0 or 1.
GlyphFontSlot GlyphFontSlotForTesting(int index);
