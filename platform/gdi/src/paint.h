// Pixel-level painting through a DC's clip: filled spans and rectangles, single pixels and the
// lines of pens. Coordinates here are surface coordinates unless a name says otherwise.
#pragma once

#include "penbrush.h"

// Calls fn(x1, y1, x2, y2) for each part of rect (right and bottom excluded) inside the clip.
template <class Fn>
void ForEachClipBox(const Region& clip, const RECT& rect, Fn fn) {
  int count = 0;
  const pixman_box32_t* boxes = clip.Rects(&count);
  for (int i = 0; i < count; ++i) {
    const pixman_box32_t& b = boxes[i];
    const int x1 = b.x1 > rect.left ? b.x1 : rect.left;
    const int y1 = b.y1 > rect.top ? b.y1 : rect.top;
    const int x2 = b.x2 < rect.right ? b.x2 : rect.right;
    const int y2 = b.y2 < rect.bottom ? b.y2 : rect.bottom;
    if (x1 < x2 && y1 < y2) fn(x1, y1, x2, y2);
  }
}

// A rectangle given in DC coordinates moved to the surface, clamped so nothing overflows.
RECT ToSurface(const DcObject& dc, int64_t left, int64_t top, int64_t right, int64_t bottom);

// Fills the rectangle (surface coordinates) with the brush, whose pattern is aligned to the
// DC's (0,0).
void FillSurfaceRect(DcAccess& access, const RECT& rect, const BrushPaint& brush);

// Draws the pen's line from..to (DC coordinates), the end excluded. styleIndex carries the
// dot pattern from one segment of a figure to the next.
void DrawPenLine(DcAccess& access, const PenObject* pen, POINT from, POINT to, int64_t* styleIndex);

// The DC's current pen, the null pen when none is selected.
const PenObject* CurrentPen(const DcObject& dc);
