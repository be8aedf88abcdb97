// Pixels of the drawing layer: 32-bit 0xAARRGGBB words (the fourth byte first in memory is
// blue), surfaces of them, and the colour rules of monochrome bitmaps.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gdi/types.h"

constexpr uint32_t kRgbMask = 0x00FFFFFF;
constexpr uint32_t kWhitePixel = 0x00FFFFFF;

constexpr uint32_t PixelOf(COLORREF c) {
  return ((c & 0xff) << 16) | (c & 0xff00) | ((c >> 16) & 0xff);
}
constexpr COLORREF ColorOf(uint32_t pixel) {
  return ((pixel >> 16) & 0xff) | (pixel & 0xff00) | ((pixel & 0xff) << 16);
}
// On a monochrome bitmap a colour is white when R + G + B reaches 383.
constexpr bool IsLight(uint32_t pixel) {
  return ((pixel >> 16) & 0xff) + ((pixel >> 8) & 0xff) + (pixel & 0xff) >= 383;
}
constexpr uint32_t MonoPixel(uint32_t pixel) { return IsLight(pixel) ? kWhitePixel : 0; }

// A rectangle of pixels; rows may run upwards in memory (stride < 0) for bottom-up DIBs.
struct Surface {
  uint32_t* top = nullptr;
  ptrdiff_t stride = 0;  // in pixels
  int width = 0;
  int height = 0;
  bool mono = false;  // holds only 0 and kWhitePixel

  uint32_t* Row(int y) const { return top + static_cast<ptrdiff_t>(y) * stride; }
  // What a drawing stores: monochrome rule applied, fourth byte 0.
  uint32_t Store(uint32_t pixel) const { return mono ? MonoPixel(pixel) : (pixel & kRgbMask); }
};
