// The drawing target of the window-utility tests (the layer's canvas), a font made for the
// length of a test, and the colours they paint with.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gdi/canvas.h"
#include "platform/gdi/gdi.h"

// A font owned by the test.
class OwnFont {
 public:
  OwnFont(const char* face, LONG height, LONG weight = 0) {
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    std::strcpy(lf.lfFaceName, face);
    font_ = CreateFontIndirectA(&lf);
  }
  ~OwnFont() { DeleteObject(font_); }
  OwnFont(const OwnFont&) = delete;
  OwnFont& operator=(const OwnFont&) = delete;
  HFONT get() const { return font_; }

 private:
  HFONT font_;
};

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
