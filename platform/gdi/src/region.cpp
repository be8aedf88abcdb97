// Regions and the region functions. Edges are ordered on creation, as callers rely on; a
// rectangle with no area is the empty region.
#include "region.h"

#include <algorithm>

#include "platform/gdi/dc.h"

namespace {

// Wraps a pixman region in a value type and offers it through handle-based region functions. Each
// Region owns its pixman data from constructor to destructor and does the set arithmetic; the
// public functions find the objects behind the handles within a GdiCall and pass the work on.
// Rectangles given to the creating and setting functions go through OrderedRect, so swapped edges
// are put right there, whereas Region itself takes a reversed rectangle as empty.
bool HasArea(const RECT& r) { return r.right > r.left && r.bottom > r.top; }

}  // namespace

// The edges 10, 5, 2, 8 become left 2, top 5, right 10, bottom 8.
RECT OrderedRect(int left, int top, int right, int bottom) {
  return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right),
              std::max(top, bottom)};
}

Region::Region(const RECT& rect) {
  // SetRect starts by releasing the old data, so the member has to be initialised before it is
  // called.
  pixman_region32_init(&r_);
  SetRect(rect);
}

Region::Region(const Region& other) {
  // pixman copies into an existing region, so the new one must be initialised first. The two then
  // share no rectangles.
  pixman_region32_init(&r_);
  pixman_region32_copy(&r_, &other.r_);
}

Region& Region::operator=(const Region& other) {
  if (this != &other) pixman_region32_copy(&r_, &other.r_);
  return *this;
}

void Region::SetRect(const RECT& rect) {
  pixman_region32_fini(&r_);
  if (HasArea(rect)) {
    // The size is taken in 64 bits because right - left can exceed an int: from -2147483648 to
    // 2147483647 it is 4294967295, which still fits unsigned.
    pixman_region32_init_rect(&r_, rect.left, rect.top,
                              static_cast<unsigned>(static_cast<int64_t>(rect.right) - rect.left),
                              static_cast<unsigned>(static_cast<int64_t>(rect.bottom) - rect.top));
  } else {
    pixman_region32_init(&r_);
  }
}

bool Region::Contains(int x, int y) const {
  // Right and bottom edges are exclusive: a region from 0 to 10 contains 9 but not 10.
  return pixman_region32_contains_point(&r_, x, y, nullptr);
}

int Region::Type() const {
  const int n = pixman_region32_n_rects(&r_);
  return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}

RECT Region::Box() const {
  // An empty region reports all zeros, whatever position its extents may still hold.
  if (Empty()) return RECT{0, 0, 0, 0};
  const pixman_box32_t* b = pixman_region32_extents(&r_);
  return RECT{b->x1, b->y1, b->x2, b->y2};
}

void Region::Intersect(const Region& other) { pixman_region32_intersect(&r_, &r_, &other.r_); }

void Region::Intersect(const RECT& rect) {
  // Without this test a reversed rectangle would turn into a huge unsigned width or height and cut
  // nothing away.
  if (!HasArea(rect)) {
    SetEmpty();
    return;
  }
  pixman_region32_intersect_rect(&r_, &r_, rect.left, rect.top,
                                 static_cast<unsigned>(static_cast<int64_t>(rect.right) - rect.left),
                                 static_cast<unsigned>(static_cast<int64_t>(rect.bottom) - rect.top));
}

// pixman allows the result to be one of its operands, which this method and its neighbours rely
// on.
void Region::Unite(const Region& other) { pixman_region32_union(&r_, &r_, &other.r_); }

void Region::Subtract(const Region& other) { pixman_region32_subtract(&r_, &r_, &other.r_); }

void Region::Xor(const Region& other) {
  // Both differences are taken before the member is overwritten. For the spans 0 to 10 and 5 to 15
  // they are 0 to 5 and 10 to 15, and their union is the result.
  Region aOnly(*this);
  aOnly.Subtract(other);
  Region bOnly(other);
  bOnly.Subtract(*this);
  pixman_region32_union(&r_, &aOnly.r_, &bOnly.r_);
}

bool Region::Translate(int dx, int dy) {
  if (Empty()) return true;
  const pixman_box32_t* b = pixman_region32_extents(&r_);
  const int64_t lo = INT32_MIN, hi = INT32_MAX;
  // The extents enclose all rectangles, so checking the four outer edges is enough. An x2 of
  // 2147483640 moved by 10 fails here, before anything has changed.
  if (int64_t{b->x1} + dx < lo || int64_t{b->x2} + dx > hi || int64_t{b->y1} + dy < lo ||
      int64_t{b->y2} + dy > hi)
    return false;
  pixman_region32_translate(&r_, dx, dy);
  return true;
}

const pixman_box32_t* Region::Rects(int* count) const {
  // The array belongs to the region, so the pointer must not be used after the region changes or
  // is destroyed.
  return pixman_region32_rectangles(&r_, count);
}

// The public region functions.

namespace {

HRGN NewRegion(const RECT& rect) {
  auto object = std::make_unique<RegionObject>();
  object->region.SetRect(rect);
  return static_cast<HRGN>(InsertGdiObject(std::move(object)));
}

}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  GdiCall call;
  return NewRegion(OrderedRect(left, top, right, bottom));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
  if (!rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
  GdiCall call;
  RegionObject* r = FindGdi<RegionObject>(region);
  if (!r) return FALSE;
  r->region.SetRect(OrderedRect(left, top, right, bottom));
  return TRUE;
}

int CombineRgn(HRGN dst, HRGN src1, HRGN src2, int mode) {
  GdiCall call;
  RegionObject* d = FindGdi<RegionObject>(dst);
  RegionObject* a = FindGdi<RegionObject>(src1);
  if (!d || !a) return ERROR;
  // A copy uses src1 alone, so src2 may be null in this mode.
  if (mode == RGN_COPY) {
    d->region = a->region;
    return d->region.Type();
  }
  RegionObject* b = FindGdi<RegionObject>(src2);
  if (!b) return ERROR;
  // The result is built in a copy, so dst may be the same region as src1 or src2, and an unknown
  // mode leaves dst as it was.
  Region result(a->region);
  switch (mode) {
    case RGN_AND: result.Intersect(b->region); break;
    case RGN_OR: result.Unite(b->region); break;
    case RGN_XOR: result.Xor(b->region); break;
    case RGN_DIFF: result.Subtract(b->region); break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return ERROR;
  }
  d->region = result;
  return d->region.Type();
}

int OffsetRgn(HRGN region, int dx, int dy) {
  GdiCall call;
  RegionObject* r = FindGdi<RegionObject>(region);
  if (!r) return ERROR;
  // Translate refuses before it moves anything, so a failed call leaves the region where it was.
  if (!r->region.Translate(dx, dy)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return ERROR;
  }
  return r->region.Type();
}

int GetRgnBox(HRGN region, LPRECT rect) {
  GdiCall call;
  RegionObject* r = FindGdi<RegionObject>(region);
  if (!r) return ERROR;
  if (!rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return ERROR;
  }
  *rect = r->region.Box();
  return r->region.Type();
}

BOOL PtInRegion(HRGN region, int x, int y) {
  GdiCall call;
  RegionObject* r = FindGdi<RegionObject>(region);
  // An invalid handle gives FALSE, just as a point outside does.
  return r && r->region.Contains(x, y);
}

BOOL EqualRgn(HRGN a, HRGN b) {
  GdiCall call;
  RegionObject* ra = FindGdi<RegionObject>(a);
  RegionObject* rb = FindGdi<RegionObject>(b);
  // ERROR is 0, so the return value alone does not tell an invalid handle from two unequal
  // regions.
  if (!ra || !rb) return ERROR;
  return ra->region.Equals(rb->region);
}
