// Device contexts: a memory DC draws on the bitmap selected into it; a surface DC (the window
// manager's, and the screen DC) draws on a surface it is given, at an origin, inside a device
// clip. Coordinates of the calls are relative to the origin; the clip region too.
#pragma once

#include <optional>
#include <vector>

#include "bitmapobject.h"
#include "platform/gdi/testing.h"
#include "region.h"

class PenObject;
class BrushObject;

class DcObject : public GdiObject {
 public:
  explicit DcObject(bool memory) : GdiObject(memory ? OBJ_MEMDC : OBJ_DC), memory(memory) {}
  static bool Accepts(BYTE tag) { return tag == OBJ_DC || tag == OBJ_MEMDC; }

  bool memory;
  BitmapObject* bitmap = nullptr;         // a memory DC's current bitmap
  BitmapObject* firstBitmap = nullptr;    // the 1x1 monochrome bitmap it was made with
  Surface external;                       // a surface DC's pixels
  POINT origin{0, 0};
  std::optional<Region> deviceClip;       // surface coordinates; never reported
  std::optional<Region> clip;             // the caller's clip region, DC coordinates

  GdiObject* pen = nullptr;
  GdiObject* brush = nullptr;
  GdiObject* font = nullptr;
  COLORREF textColor = 0;
  COLORREF bkColor = 0xFFFFFF;
  int bkMode = OPAQUE;
  UINT textAlign = 0;  // TA_LEFT | TA_TOP
  POINT position{0, 0};

  bool recording = false;
  std::vector<RecordedGdiCall> calls;

  bool mono() const { return memory ? bitmap && bitmap->mono : false; }
  // Where drawing may go, in surface coordinates: surface ∩ device clip ∩ clip region.
  Region DrawableRegion(const Surface& surface) const;
  // The DC's own area (surface ∩ device clip) in DC coordinates.
  Region DeviceArea() const;
  int SurfaceWidth() const { return memory ? (bitmap ? bitmap->width : 0) : external.width; }
  int SurfaceHeight() const { return memory ? (bitmap ? bitmap->height : 0) : external.height; }
  void Record(const char* name, POINT point, RECT rect = RECT{0, 0, 0, 0}, DWORD flags = 0);
};

// Holds a DC's pixels for one call, with the region drawing may touch.
class DcAccess {
 public:
  DcAccess(DcObject* dc, bool write);
  Surface& surface() { return access_.surface; }
  const Region& clip() const { return clip_; }
  DcObject* dc() const { return dc_; }
  bool valid() const { return access_.surface.top != nullptr; }

 private:
  DcObject* dc_;
  SurfaceAccess access_;
  Region clip_;
};

// Selection counts of pens, brushes and fonts.
void HoldObject(GdiObject* object);
void ReleaseObject(GdiObject* object);
