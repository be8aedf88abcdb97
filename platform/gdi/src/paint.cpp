// Painting primitives. Lines are computed pixel by pixel from a closed form, so only the pixels
// near the clip are visited, however long the line.
#include "paint.h"

#include <algorithm>

namespace {

// Fills rectangles and draws pen lines straight into a surface, going through the clip's boxes so
// nothing outside them is written. DC coordinates are shifted by the DC's origin and computed in
// 64 bits; this clamp then brings them back to int, to half the range, so that even right minus
// left still fits. A line works out which of its steps can touch the clip and stamps a square of
// the pen's width at each one.
int Clamp(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2));
}

// Stamps a w x w square with its top left at (x, y).
void Stamp(DcAccess& a, int64_t x, int64_t y, int w, uint32_t pixel) {
  Surface& s = a.surface();
  if (w == 1) {
    // Tested in 64 bits, before the casts below could wrap a far-off coordinate back into the
    // surface.
    if (x < 0 || y < 0 || x >= s.width || y >= s.height) return;
    if (a.clip().Contains(static_cast<int>(x), static_cast<int>(y)))
      s.Row(static_cast<int>(y))[x] = s.Store(pixel);
    return;
  }
  const RECT r{Clamp(x), Clamp(y), Clamp(x + w), Clamp(y + w)};
  const uint32_t stored = s.Store(pixel);
  ForEachClipBox(a.clip(), r, [&](int x1, int y1, int x2, int y2) {
    for (int yy = y1; yy < y2; ++yy) std::fill(s.Row(yy) + x1, s.Row(yy) + x2, stored);
  });
}

}  // namespace

RECT ToSurface(const DcObject& dc, int64_t left, int64_t top, int64_t right, int64_t bottom) {
  return RECT{Clamp(left + dc.origin.x), Clamp(top + dc.origin.y), Clamp(right + dc.origin.x),
              Clamp(bottom + dc.origin.y)};
}

void FillSurfaceRect(DcAccess& a, const RECT& rect, const BrushPaint& brush) {
  if (brush.none()) return;
  Surface& s = a.surface();
  const POINT o = a.dc()->origin;
  ForEachClipBox(a.clip(), rect, [&](int x1, int y1, int x2, int y2) {
    for (int y = y1; y < y2; ++y) {
      uint32_t* row = s.Row(y);
      if (brush.solid()) {
        std::fill(row + x1, row + x2, s.Store(brush.color()));
      } else {
        for (int x = x1; x < x2; ++x) row[x] = s.Store(brush.At(x - o.x, y - o.y));
      }
    }
  });
}

const PenObject* CurrentPen(const DcObject& dc) {
  if (dc.pen && PenObject::Accepts(dc.pen->tag())) return static_cast<const PenObject*>(dc.pen);
  return static_cast<const PenObject*>(StockObject(NULL_PEN));
}

void DrawPenLine(DcAccess& a, const PenObject* pen, POINT from, POINT to, int64_t* styleIndex) {
  const DcObject& dc = *a.dc();
  const int64_t x0 = int64_t{from.x} + dc.origin.x, y0 = int64_t{from.y} + dc.origin.y;
  const int64_t dx = int64_t{to.x} - from.x, dy = int64_t{to.y} - from.y;
  const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  const int64_t steps = std::max(adx, ady);
  // The count moves on before the early return, so a segment that draws nothing still shifts the
  // dot pattern of the next one.
  const int64_t start = *styleIndex;
  *styleIndex += steps;
  if (pen->style == PS_NULL || steps == 0 || a.clip().Empty()) return;

  const int w = pen->width;
  // Only pens one pixel wide show gaps; a wider dotted pen comes out solid.
  const bool styled = w == 1 && (pen->style == PS_DOT || pen->style == PS_ALTERNATE);
  const bool fillGaps = styled && dc.bkMode == OPAQUE;
  const uint32_t color = PixelOf(pen->color), gap = PixelOf(dc.bkColor);
  const int64_t half = (w - 1) / 2;

  // Only the steps whose major coordinate comes near the clip are visited.
  const RECT box = a.clip().Box();
  const bool xMajor = adx >= ady;
  const int64_t m0 = xMajor ? x0 : y0;
  const int64_t ms = xMajor ? (dx < 0 ? -1 : 1) : (dy < 0 ? -1 : 1);
  const int64_t lo = (xMajor ? box.left : box.top) - w, hi = (xMajor ? box.right : box.bottom) + w;
  // Solves m = m0 + i * ms for i at both ends of the range. Going left from m0 = 10 with lo = -1
  // and hi = 6, the steps are 10 - 6 = 4 to 10 + 1 = 11, then cut to the line's own.
  int64_t iFirst = ms > 0 ? lo - m0 : m0 - hi;
  int64_t iLast = ms > 0 ? hi - m0 : m0 - lo;
  iFirst = std::max<int64_t>(iFirst, 0);
  iLast = std::min<int64_t>(iLast, steps - 1);
  const int64_t major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
  const int64_t minorSign = xMajor ? (dy < 0 ? -1 : 1) : (dx < 0 ? -1 : 1);
  const int64_t n0 = xMajor ? y0 : x0;
  for (int64_t i = iFirst; i <= iLast; ++i) {
    const int64_t m = m0 + i * ms;
    // Rounds i * minor / major to the nearest pixel, halves away from the start. From (0,0) to
    // (4,2), steps 0 to 3 give y = 0, 1, 1, 2. The product of two 33-bit lengths can pass 64 bits,
    // hence __int128.
    const int64_t n = n0 + minorSign * static_cast<int64_t>((static_cast<__int128>(2) * i * minor + major) /
                                                           (static_cast<__int128>(2) * major));
    bool on = true;
    if (styled) {
      // PS_DOT is three on, three off. After a segment of 4 steps the next begins at k = 4, inside
      // a gap.
      const int64_t k = start + i;
      on = pen->style == PS_DOT ? (k % 6) < 3 : (k % 2) == 0;
    }
    if (!on && !fillGaps) continue;
    const int64_t x = xMajor ? m : n, y = xMajor ? n : m;
    Stamp(a, x - half, y - half, w, on ? color : gap);
  }
}
