// Rectangle and point helpers over RECT, POINT and SIZE, as the drawing layer, the window
// manager and the controls use them. A rectangle covers left..right-1 × top..bottom-1.
#pragma once

#include "platform/base/types.h"

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom);
BOOL SetRectEmpty(LPRECT rect);
BOOL CopyRect(LPRECT dst, const RECT* src);
BOOL InflateRect(LPRECT rect, int dx, int dy);
BOOL OffsetRect(LPRECT rect, int dx, int dy);
// Empty when right <= left or bottom <= top.
BOOL IsRectEmpty(const RECT* rect);
BOOL EqualRect(const RECT* a, const RECT* b);
BOOL PtInRect(const RECT* rect, POINT pt);
// Both give an empty result (all zero) and FALSE when the result is empty.
BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b);
BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b);
// The smallest rectangle holding a minus b: a itself unless b covers a whole side of it.
BOOL SubtractRect(LPRECT dst, const RECT* a, const RECT* b);
