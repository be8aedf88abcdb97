// Pens and brushes, the stock objects and the system-colour table they use.
#pragma once

#include "dcobject.h"

class PenObject : public GdiObject {
 public:
  explicit PenObject(bool extended) : GdiObject(extended ? OBJ_EXTPEN : OBJ_PEN) {}
  static bool Accepts(BYTE tag) { return tag == OBJ_PEN || tag == OBJ_EXTPEN; }
  int Describe(int size, void* buffer, bool wide) const override;

  UINT style = PS_SOLID;  // PS_SOLID, PS_DOT, PS_ALTERNATE or PS_NULL
  DWORD fullStyle = PS_SOLID;
  int width = 1;
  COLORREF color = 0;
};

class BrushObject : public GdiObject {
 public:
  BrushObject() : GdiObject(OBJ_BRUSH) {}
  static bool Accepts(BYTE tag) { return tag == OBJ_BRUSH; }
  int Describe(int size, void* buffer, bool wide) const override;

  UINT style = BS_SOLID;  // BS_SOLID, BS_NULL or BS_PATTERN
  COLORREF color = 0;
  int sysColor = -1;  // a system-colour brush follows the table
  bool monoPattern = false;
  uint32_t pattern[64] = {};
  HBITMAP patternSource = nullptr;
};

// What a brush paints in one call: the pixel at each DC coordinate.
class BrushPaint {
 public:
  // dc supplies the text and background colours of a monochrome pattern.
  BrushPaint(const GdiObject* brush, const DcObject& dc);
  bool none() const { return none_; }
  bool solid() const { return solid_; }
  uint32_t color() const { return color_; }
  uint32_t At(int x, int y) const {
    if (solid_) return color_;
    const uint32_t p = brush_->pattern[(y & 7) * 8 + (x & 7)];
    return brush_->monoPattern ? (p ? bg_ : fg_) : p;
  }

 private:
  const BrushObject* brush_ = nullptr;
  bool none_ = true;
  bool solid_ = true;
  uint32_t color_ = 0;
  uint32_t fg_ = 0;
  uint32_t bg_ = 0;
};

// The brush a FillRect argument stands for: a brush handle or COLOR_x + 1. Null when neither.
GdiObject* ResolveBrush(HBRUSH brush);
GdiObject* StockObject(int index);
COLORREF SysColor(int index);
