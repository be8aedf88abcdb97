// Raster operations: BitBlt with the four source codes (and the pattern codes), PatBlt.
// Between a monochrome and a colour bitmap the documented colour rules apply.
#include <algorithm>
#include <vector>

#include "paint.h"
#include "platform/gdi/dc.h"

namespace {

// Combines a brush or a source bitmap with the pixels of a destination DC, one clip box at a time.
// PatBlt and BitBlt look up the handles and check the raster code; pattern codes from either go to
// PatternBlt, while source codes are carried out in BitBlt itself. That path trims the request to
// the source surface and then to the destination's clip region, converts the remaining pixels into
// a buffer, and writes only after the buffer is complete. Positions are trimmed in 64-bit
// arithmetic, so coordinates near the int limits do not wrap.
bool IsPatternRop(DWORD rop) { return rop == PATCOPY || rop == PATINVERT || rop == DSTINVERT; }
bool IsSourceRop(DWORD rop) {
  return rop == SRCCOPY || rop == SRCAND || rop == SRCPAINT || rop == SRCINVERT;
}

void PatternBlt(DcObject* d, int64_t x, int64_t y, int64_t w, int64_t h, DWORD rop) {
  // A negative size extends left or up from the given point: x = 10 with w = -4 becomes x = 6 with
  // w = 4, columns 6 to 9.
  if (w < 0) {
    x += w;
    w = -w;
  }
  if (h < 0) {
    y += h;
    h = -h;
  }
  DcAccess a(d, true);
  const BrushPaint brush(d->brush, *d);
  const RECT r = ToSurface(*d, x, y, x + w, y + h);
  if (rop == PATCOPY) {
    FillSurfaceRect(a, r, brush);
    return;
  }
  // A null brush has nothing to XOR with. DSTINVERT goes on regardless, because it never reads the
  // brush.
  if (rop == PATINVERT && brush.none()) return;
  Surface& s = a.surface();
  const POINT o = d->origin;
  ForEachClipBox(a.clip(), r, [&](int x1, int y1, int x2, int y2) {
    for (int yy = y1; yy < y2; ++yy) {
      uint32_t* row = s.Row(yy);
      if (rop == DSTINVERT) {
        // Store clears the fourth byte that the inversion sets: ~0x00FF0000 is 0xFF00FFFF and is
        // stored as 0x0000FFFF. On a monochrome surface it swaps black and white.
        for (int xx = x1; xx < x2; ++xx) row[xx] = s.Store(~row[xx]);
      } else if (brush.solid()) {
        // On a monochrome surface the brush colour becomes black or white first, so the XOR works
        // on the two values such a surface holds.
        const uint32_t p = s.mono ? MonoPixel(brush.color()) : brush.color();
        for (int xx = x1; xx < x2; ++xx) row[xx] = s.Store(row[xx] ^ p);
      } else {
        for (int xx = x1; xx < x2; ++xx) {
          // The pattern is anchored at the DC origin, not at the rectangle: with the origin at
          // column 5, surface column 13 is DC column 8 and takes pattern column 0.
          uint32_t p = brush.At(xx - o.x, yy - o.y);
          if (s.mono) p = MonoPixel(p);
          row[xx] = s.Store(row[xx] ^ p);
        }
      }
    }
  });
}

}  // namespace

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
  GdiCall call;
  DcObject* d = FindGdi<DcObject>(dc);
  if (!d) return FALSE;
  if (call.outermost()) d->Record("PatBlt", POINT{x, y}, RECT{x, y, x + width, y + height}, rop);
  if (!IsPatternRop(rop)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  PatternBlt(d, x, y, width, height, rop);
  return TRUE;
}

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
  GdiCall call;
  DcObject* d = FindGdi<DcObject>(dst);
  if (!d) return FALSE;
  if (call.outermost())
    d->Record("BitBlt", POINT{srcX, srcY}, RECT{x, y, x + width, y + height}, rop);
  // Pattern codes are handled before the source handle is looked up, so src is ignored for them
  // and may be null.
  if (IsPatternRop(rop)) {
    PatternBlt(d, x, y, width, height, rop);
    return TRUE;
  }
  if (!IsSourceRop(rop)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DcObject* s = FindGdi<DcObject>(src);
  if (!s) return FALSE;
  // Source codes do not accept the negative sizes that PatternBlt turns round: they draw nothing
  // and succeed.
  if (width <= 0 || height <= 0) return TRUE;

  // The part whose source lies on the source surface, in surface coordinates of both.
  DcAccess in(s, false);
  const Surface& from = in.surface();
  int64_t sx = int64_t{srcX} + s->origin.x, sy = int64_t{srcY} + s->origin.y;
  int64_t dx = int64_t{x} + d->origin.x, dy = int64_t{y} + d->origin.y;
  int64_t w = width, h = height;
  // Cutting the source on the left moves the destination by the same amount: sx = -3, dx = 10, w =
  // 8 becomes sx = 0, dx = 13, w = 5. Destination pixels without a source pixel stay as they are.
  if (sx < 0) { dx -= sx; w += sx; sx = 0; }
  if (sy < 0) { dy -= sy; h += sy; sy = 0; }
  w = std::min<int64_t>(w, from.width - sx);
  h = std::min<int64_t>(h, from.height - sy);
  if (w <= 0 || h <= 0) return TRUE;

  DcAccess out(d, true);
  Surface& to = out.surface();
  const RECT target{static_cast<int>(std::clamp<int64_t>(dx, INT32_MIN, INT32_MAX)),
                    static_cast<int>(std::clamp<int64_t>(dy, INT32_MIN, INT32_MAX)),
                    static_cast<int>(std::clamp<int64_t>(dx + w, INT32_MIN, INT32_MAX)),
                    static_cast<int>(std::clamp<int64_t>(dy + h, INT32_MIN, INT32_MAX))};
  RECT visible{0, 0, 0, 0};
  {
    // Only the bounding box of the visible area is buffered. Pixels inside the box but outside the
    // clip region are left out later by ForEachClipBox.
    Region area(target);
    area.Intersect(out.clip());
    if (area.Empty()) return TRUE;
    visible = area.Box();
  }
  // The source is copied first, converted to the destination's kind, so that a blit within one
  // surface reads the pixels as they were.
  const int cw = visible.right - visible.left, ch = visible.bottom - visible.top;
  std::vector<uint32_t> buffer(static_cast<size_t>(cw) * ch);
  const uint32_t text = PixelOf(d->textColor), back = PixelOf(d->bkColor);
  const uint32_t srcBack = PixelOf(s->bkColor) & kRgbMask;
  for (int row = 0; row < ch; ++row) {
    // The offset from the unclipped target to the visible box carries over to the source: with dy
    // = -5, sy = 0 and visible.top = 0, the first line read is source row 5.
    const uint32_t* line = from.Row(static_cast<int>(sy + (visible.top - dy) + row)) + (sx + (visible.left - dx));
    uint32_t* o = &buffer[static_cast<size_t>(row) * cw];
    if (from.mono == to.mono) {
      std::copy(line, line + cw, o);
    } else if (from.mono) {
      // Monochrome to colour: black takes the destination's text colour and white its background
      // colour.
      for (int i = 0; i < cw; ++i) o[i] = line[i] ? back : text;
    } else {
      // Colour to monochrome: only pixels equal to the source DC's background colour turn white,
      // whatever their brightness.
      for (int i = 0; i < cw; ++i) o[i] = (line[i] & kRgbMask) == srcBack ? kWhitePixel : 0;
    }
  }
  ForEachClipBox(out.clip(), visible, [&](int x1, int y1, int x2, int y2) {
    for (int yy = y1; yy < y2; ++yy) {
      uint32_t* row = to.Row(yy);
      const uint32_t* b = buffer.data() + static_cast<size_t>(yy - visible.top) * cw + (x1 - visible.left);
      uint32_t* p = row + x1;
      const int n = x2 - x1;
      // IsSourceRop has admitted four codes only, so the default case is SRCINVERT. On monochrome
      // surfaces AND, OR and XOR of 0 and white give 0 or white again, so no further threshold is
      // needed.
      switch (rop) {
        case SRCCOPY: std::copy(b, b + n, p); break;
        case SRCAND: for (int i = 0; i < n; ++i) p[i] = (p[i] & b[i]) & kRgbMask; break;
        case SRCPAINT: for (int i = 0; i < n; ++i) p[i] = (p[i] | b[i]) & kRgbMask; break;
        default: for (int i = 0; i < n; ++i) p[i] = (p[i] ^ b[i]) & kRgbMask; break;
      }
    }
  });
  return TRUE;
}
