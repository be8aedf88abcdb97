// Pens and brushes and the stock objects. Styles nobody calls fail with ERROR_NOT_SUPPORTED.
#include "penbrush.h"

#include "fontobject.h"

#include <cstring>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"

namespace {

// Creates pens and brushes, serves the stock ones by index, describes them to callers and turns a
// brush into ready pixel values for painting. The create functions check their arguments, fill in
// a new object and hand it to the object table, which owns it from then on and supplies the
// handle. Stock objects live in that same table but are also kept as plain pointers, built
// together the first time a stock pen or brush is asked for.
constexpr int kStockCount = 9;

GdiObject** StockTable() {
  static GdiObject** table = [] {
    static GdiObject* objects[kStockCount] = {};
    const COLORREF brushes[5] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128),
                                 RGB(64, 64, 64), RGB(0, 0, 0)};
    // Index 5, NULL_BRUSH, has no entry in brushes, so its branch must come before the array is
    // read. Pens follow at 6 to 8, which makes the count 9.
    for (int i = 0; i <= NULL_BRUSH; ++i) {
      auto b = std::make_unique<BrushObject>();
      if (i == NULL_BRUSH) b->style = BS_NULL;
      else b->color = brushes[i];
      b->stock = true;
      // The pointer is saved before the move gives the object away. It stays good because stock
      // objects are never deleted.
      objects[i] = b.get();
      InsertGdiObject(std::move(b));
    }
    const COLORREF pens[3] = {RGB(255, 255, 255), RGB(0, 0, 0), 0};
    for (int i = WHITE_PEN; i <= NULL_PEN; ++i) {
      auto p = std::make_unique<PenObject>(false);
      p->color = pens[i - WHITE_PEN];
      if (i == NULL_PEN) p->style = p->fullStyle = PS_NULL;
      p->stock = true;
      objects[i] = p.get();
      InsertGdiObject(std::move(p));
    }
    return objects;
  }();
  return table;
}

}  // namespace

GdiObject* StockObject(int index) {
  // Taken before StockTable's one-time setup, whose inserts need the same lock. The other way
  // round, one thread could sit in the setup waiting for the lock while its holder waits for the
  // setup.
  std::lock_guard<std::recursive_mutex> lock(GdiMutex());
  if (index >= OEM_FIXED_FONT && index <= DEFAULT_GUI_FONT) return StockFont(index);
  return index >= 0 && index < kStockCount ? StockTable()[index] : nullptr;
}

HGDIOBJ GetStockObject(int index) {
  GdiCall call;
  GdiObject* object = StockObject(index);
  if (!object) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return object->handle();
}

int PenObject::Describe(int size, void* buffer, bool) const {
  if (tag() == OBJ_EXTPEN) {
    EXTLOGPEN e{};
    e.elpPenStyle = fullStyle;
    e.elpWidth = static_cast<DWORD>(width);
    e.elpBrushStyle = BS_SOLID;
    e.elpColor = color;
    // Leaves out the style entries at the end of the structure, as these pens have none. A short
    // buffer gets nothing, not a partial copy.
    const int need = static_cast<int>(offsetof(EXTLOGPEN, elpStyleEntry));
    if (!buffer) return need;
    if (size < need) return 0;
    std::memcpy(buffer, &e, need);
    return need;
  }
  LOGPEN lp{style, POINT{width, 0}, color};
  if (!buffer) return sizeof lp;
  if (size < static_cast<int>(sizeof lp)) return 0;
  std::memcpy(buffer, &lp, sizeof lp);
  return sizeof lp;
}

int BrushObject::Describe(int size, void* buffer, bool) const {
  // A system colour brush reports the colour as it is at this call, not as it was at creation.
  LOGBRUSH lb{style, sysColor >= 0 ? SysColor(sysColor) : color,
              reinterpret_cast<ULONG_PTR>(patternSource)};
  if (style == BS_PATTERN) lb.lbColor = 0;
  if (!buffer) return sizeof lb;
  if (size < static_cast<int>(sizeof lb)) return 0;
  std::memcpy(buffer, &lb, sizeof lb);
  return sizeof lb;
}

// Reads the colours once: later changes to the DC's text or background colour do not reach this
// object. Anything that is not a brush, null included, leaves it painting nothing.
BrushPaint::BrushPaint(const GdiObject* object, const DcObject& dc) {
  if (!object || object->tag() != OBJ_BRUSH) return;
  brush_ = static_cast<const BrushObject*>(object);
  if (brush_->style == BS_NULL) return;
  none_ = false;
  if (brush_->style == BS_PATTERN) {
    solid_ = false;
    fg_ = PixelOf(dc.textColor);
    bg_ = PixelOf(dc.bkColor);
    return;
  }
  color_ = PixelOf(brush_->sysColor >= 0 ? SysColor(brush_->sysColor) : brush_->color);
}

GdiObject* ResolveBrush(HBRUSH brush) {
  const uintptr_t value = reinterpret_cast<uintptr_t>(brush);
  // A small value is a system colour index plus one, so COLOR_WINDOW, 5, arrives as 6. Handles
  // from the table start at 0x1000000 and cannot collide with these.
  if (value >= 1 && value <= 31) {
    GdiObject* object = LookupGdiObject(GetSysColorBrush(static_cast<int>(value - 1)));
    if (!object) SetLastError(ERROR_INVALID_HANDLE);
    return object;
  }
  return FindGdi<BrushObject>(brush);
}

HPEN CreatePen(int style, int width, COLORREF color) {
  GdiCall call;
  if (style != PS_SOLID && style != PS_DOT && style != PS_NULL) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  auto pen = std::make_unique<PenObject>(false);
  pen->style = pen->fullStyle = static_cast<UINT>(style);
  // A width of zero or less becomes one pixel, and a huge one is capped, so the line code can
  // count on at least 1.
  pen->width = width < 1 ? 1 : width > kMaxDimension ? kMaxDimension : width;
  pen->color = color;
  return static_cast<HPEN>(InsertGdiObject(std::move(pen)));
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount,
                  const DWORD* styles) {
  GdiCall call;
  const DWORD kind = style & PS_STYLE_MASK;
  // Accepts just a one-pixel cosmetic pen with a solid brush and no custom dash array.
  if (!brush || (style & PS_TYPE_MASK) != PS_COSMETIC || width != 1 || brush->lbStyle != BS_SOLID ||
      styleCount != 0 || styles != nullptr ||
      (kind != PS_ALTERNATE && kind != PS_SOLID && kind != PS_DOT)) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  auto pen = std::make_unique<PenObject>(true);
  pen->style = kind;
  // Keeps the type bits that kind has lost, for Describe to report.
  pen->fullStyle = style;
  pen->color = brush->lbColor;
  return static_cast<HPEN>(InsertGdiObject(std::move(pen)));
}

HBRUSH CreateSolidBrush(COLORREF color) {
  GdiCall call;
  auto brush = std::make_unique<BrushObject>();
  brush->color = color;
  return static_cast<HBRUSH>(InsertGdiObject(std::move(brush)));
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  GdiCall call;
  BitmapObject* b = FindGdi<BitmapObject>(bitmap);
  if (!b) return nullptr;
  auto brush = std::make_unique<BrushObject>();
  brush->style = BS_PATTERN;
  brush->monoPattern = b->mono;
  brush->patternSource = bitmap;
  // The pixels are copied into the brush, so later drawing on the bitmap does not change it. Of a
  // larger bitmap only the top-left 8x8 is used; one 3 wide is read as columns 0, 1, 2, 0, 1, 2,
  // 0, 1.
  SurfaceAccess access(b, false);
  // A bitmap smaller than 8x8 repeats across the cell.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      brush->pattern[y * 8 + x] = access.surface.Row(y % b->height)[x % b->width] & kRgbMask;
  return static_cast<HBRUSH>(InsertGdiObject(std::move(brush)));
}
