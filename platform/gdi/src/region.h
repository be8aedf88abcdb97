// Regions over pixman_region32: the value type the DCs clip with, and the region object.
#pragma once

#include <pixman.h>

#include "objects.h"

class Region {
 public:
  Region() { pixman_region32_init(&r_); }
  explicit Region(const RECT& rect);
  Region(const Region& other);
  Region& operator=(const Region& other);
  ~Region() { pixman_region32_fini(&r_); }

  void SetRect(const RECT& rect);
  void SetEmpty() { SetRect(RECT{0, 0, 0, 0}); }
  bool Contains(int x, int y) const;
  bool Empty() const { return !pixman_region32_not_empty(&r_); }
  // NULLREGION, SIMPLEREGION or COMPLEXREGION.
  int Type() const;
  RECT Box() const;
  bool Equals(const Region& other) const { return pixman_region32_equal(&r_, &other.r_); }
  void Intersect(const Region& other);
  void Intersect(const RECT& rect);
  void Unite(const Region& other);
  void Subtract(const Region& other);
  void Xor(const Region& other);
  // False (region unchanged) when an edge would leave the 32-bit range.
  bool Translate(int dx, int dy);
  const pixman_box32_t* Rects(int* count) const;

 private:
  mutable pixman_region32_t r_;
};

class RegionObject : public GdiObject {
 public:
  RegionObject() : GdiObject(OBJ_REGION) {}
  static bool Accepts(BYTE tag) { return tag == OBJ_REGION; }
  Region region;
};

// Rectangles given with their edges in either order, as the region functions accept them.
RECT OrderedRect(int left, int top, int right, int bottom);
