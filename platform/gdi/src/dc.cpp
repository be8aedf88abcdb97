// Device contexts: creation and deletion, attributes, selection and deletion of objects,
// device capabilities, clipping, the surface and screen DCs of the window manager, and the
// call recorder.
#include <memory>

#include "fontobject.h"
#include "penbrush.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/layer.h"

namespace {

// Backs the screen DCs. width and height are the configured monitor size; CreateScreenDC turns
// them into pixels only when a DC is asked for.
struct Screen {
  int width = 1280;
  int height = 1024;
  // Surfaces stay while the process runs: a screen DC made before a size change keeps its own.
  std::vector<std::unique_ptr<std::vector<uint32_t>>> surfaces;
  // Size of the newest surface, kept apart from width and height so that CreateScreenDC can tell a
  // size change has happened since. Two changes with no screen DC made between them cost one
  // allocation.
  int surfaceWidth = 0;
  int surfaceHeight = 0;
};

Screen& TheScreen() {
  // Allocated once and not deleted, so the pixels that screen DCs point at outlast static
  // destructors.
  static Screen* screen = new Screen;
  return *screen;
}

Region RectRegion(int width, int height) { return Region(RECT{0, 0, width, height}); }

Surface FromGdiSurface(const GdiSurface& s) {
  Surface out;
  out.top = s.pixels;
  out.stride = s.stride;
  out.width = s.width;
  out.height = s.height;
  return out;
}

bool CheckSurface(const GdiSurface& s) {
  // The stride counts pixels and may be negative for rows that run upwards, so its magnitude is
  // what must cover the width. For width 100, a stride of -128 passes and one of 64 fails both
  // comparisons and is refused.
  if (!s.pixels || s.width < 1 || s.height < 1 || s.width > kMaxDimension ||
      s.height > kMaxDimension || (s.stride < s.width && -s.stride < s.width)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  return true;
}

// The device clip argument of the surface DC functions: null for none.
bool ReadDeviceClip(HRGN deviceClip, std::optional<Region>* out) {
  out->reset();
  // No clip is a success with an empty optional; false is kept for a handle that is not a region.
  if (!deviceClip) return true;
  RegionObject* r = FindGdi<RegionObject>(deviceClip);
  if (!r) return false;
  *out = r->region;
  return true;
}

// The region type a clip change reports: the clip as it bounds drawing.
int ClipType(const DcObject& d) {
  // Works in DC coordinates because the caller's clip is stored in them. On a 100x100 surface at
  // origin 0,0, a clip of 200,200 to 300,300 leaves an empty area, and that is what gets reported,
  // although the clip itself stays stored as given.
  Region area = d.DeviceArea();
  if (d.clip) area.Intersect(*d.clip);
  return area.Type();
}

}  // namespace

// Counts selections of pens, brushes and fonts, which may sit in several DCs at once; DeleteObject
// refuses while the count is above zero. Bitmaps use selectedIn instead, since they belong to one
// DC at a time.
void HoldObject(GdiObject* object) {
  if (object) ++object->selections;
}

void ReleaseObject(GdiObject* object) {
  if (object) --object->selections;
}

// The device clip is already in surface coordinates, but the caller's clip has to be moved by the
// origin first. With origin 10,20 a clip of 0,0 to 50,50 becomes 10,20 to 60,70 on the surface.
Region DcObject::DrawableRegion(const Surface& surface) const {
  Region r = RectRegion(surface.width, surface.height);
  if (deviceClip) r.Intersect(*deviceClip);
  if (clip) {
    Region c(*clip);
    // A clip that cannot be moved becomes empty, so the call draws nothing rather than in the
    // wrong place.
    if (!c.Translate(origin.x, origin.y)) c.SetEmpty();
    r.Intersect(c);
  }
  return r;
}

// The reverse mapping of DrawableRegion: surface coordinates are shifted back by the origin. A
// 100x80 surface at origin 10,20 gives -10,-20 to 90,60.
Region DcObject::DeviceArea() const {
  Region r = RectRegion(SurfaceWidth(), SurfaceHeight());
  if (deviceClip) r.Intersect(*deviceClip);
  if (!r.Translate(-origin.x, -origin.y)) r.SetEmpty();
  return r;
}

void DcObject::Record(const char* name, POINT point, RECT rect, DWORD flags) {
  if (recording) calls.push_back(RecordedGdiCall{name, point, rect, flags});
}

// A memory DC gets its pixels through SurfaceAccess, which also ends the access on destruction. A
// surface DC passes null there, so nothing is begun or ended, and its external surface is filled
// in afterwards. The clip comes last because it needs the final surface's size.
DcAccess::DcAccess(DcObject* dc, bool write)
    : dc_(dc), access_(dc->memory ? dc->bitmap : nullptr, write) {
  if (!dc->memory) access_.surface = dc->external;
  clip_ = dc->DrawableRegion(access_.surface);
}

namespace {

// Builds a DC with the default pen and brush, both held to match the releases in DeleteDC. The
// font stays null until SelectObject needs it. The raw pointer is taken before ownership moves to
// the handle table, and is returned only when a handle was obtained.
DcObject* NewDc(bool memory, HDC* handle) {
  auto object = std::make_unique<DcObject>(memory);
  DcObject* d = object.get();
  d->pen = StockObject(BLACK_PEN);
  d->brush = StockObject(WHITE_BRUSH);
  HoldObject(d->pen);
  HoldObject(d->brush);
  *handle = static_cast<HDC>(InsertGdiObject(std::move(object)));
  return *handle ? d : nullptr;
}

}  // namespace

HDC CreateCompatibleDC(HDC dc) {
  GdiCall call;
  // The given DC is only validated; null is accepted, and nothing is copied from it.
  if (dc && !FindGdi<DcObject>(dc)) return nullptr;
  HBITMAP first = nullptr;
  BitmapObject* b = NewDeviceBitmap(1, 1, true, &first);
  if (!b) return nullptr;
  HDC handle = nullptr;
  DcObject* d = NewDc(true, &handle);
  if (!d) {
    DestroyGdiObject(b);
    return nullptr;
  }
  // The new bitmap is both the current one and the remembered first one. selectedIn stops
  // DeleteObject from removing it while it is selected, and firstOf lets DeleteObject clear
  // firstBitmap if it is deleted later.
  d->bitmap = d->firstBitmap = b;
  b->selectedIn = d;
  b->firstOf = d;
  return handle;
}

BOOL DeleteDC(HDC dc) {
  GdiCall call;
  DcObject* d = FindGdi<DcObject>(dc);
  if (!d) return FALSE;
  ReleaseObject(d->pen);
  ReleaseObject(d->brush);
  ReleaseObject(d->font);
  // Must come before the test of the first bitmap below: if that bitmap is still selected here,
  // clearing selectedIn is what allows it to be destroyed.
  if (d->bitmap) d->bitmap->selectedIn = nullptr;
  if (BitmapObject* first = d->firstBitmap) {
    first->firstOf = nullptr;
    // When the first bitmap has meanwhile been selected into another DC it survives, and with
    // firstOf cleared it is an ordinary bitmap from then on.
    if (!first->selectedIn) DestroyGdiObject(first);
  }
  DestroyGdiObject(d);
  return TRUE;
}

namespace {

// One attribute of a DC: set (recorded, returning the old value) and read.
template <class T>
T SetAttribute(HDC dc, const char* name, T DcObject::*member, T value, T failure) {
  GdiCall call;
  DcObject* d = FindGdi<DcObject>(dc);
  if (!d) return failure;
  // Only the outermost call is recorded, so functions that call one another internally do not add
  // entries of their own.
  if (call.outermost()) d->Record(name, POINT{0, 0}, RECT{0, 0, 0, 0}, static_cast<DWORD>(value));
  const T old = d->*member;
  d->*member = value;
  return old;
}

template <class T>
T GetAttribute(HDC dc, T DcObject::*member, T failure) {
  GdiCall call;
  DcObject* d = FindGdi<DcObject>(dc);
  return d ? d->*member : failure;
}

}  // namespace

COLORREF SetTextColor(HDC dc, COLORREF color) {
  return SetAttribute(dc, "SetTextColor", &DcObject::textColor, color, COLORREF{CLR_INVALID});
}
COLORREF GetTextColor(HDC dc) { return GetAttribute(dc, &DcObject::textColor, COLORREF{CLR_INVALID}); }
COLORREF SetBkColor(HDC dc, COLORREF color) {
  return SetAttribute(dc, "SetBkColor", &DcObject::bkColor, color, COLORREF{CLR_INVALID});
}
COLORREF GetBkColor(HDC dc) { return GetAttribute(dc, &DcObject::bkColor, COLORREF{CLR_INVALID}); }

int SetBkMode(HDC dc, int mode) {
  // Checked before SetAttribute so that a stored mode is one of the two; 0 is neither of them and
  // can stand for failure.
  if (mode != OPAQUE && mode != TRANSPARENT) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return SetAttribute(dc, "SetBkMode", &DcObject::bkMode, mode, 0);
}
int GetBkMode(HDC dc) { return GetAttribute(dc, &DcObject::bkMode, 0); }

// Objects.

DWORD GetObjectType(HGDIOBJ object) {
  GdiCall call;
  GdiObject* o = LookupGdiObject(object);
  // Tags above OBJ_ENHMETAFILE are not reported to callers; they are answered like an unknown
  // handle.
  if (!o || o->tag() > OBJ_ENHMETAFILE) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return o->tag();
}

namespace {

int DescribeObject(HGDIOBJ object, int size, LPVOID buffer, bool wide) {
  GdiCall call;
  GdiObject* o = LookupGdiObject(object);
  if (!o || o->tag() > OBJ_ENHMETAFILE) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  if (size < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return o->Describe(size, buffer, wide);
}

}  // namespace

int GetObjectA(HGDIOBJ object, int size, LPVOID buffer) { return DescribeObject(object, size, buffer, false); }
int GetObjectW(HGDIOBJ object, int size, LPVOID buffer) { return DescribeObject(object, size, buffer, true); }

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  GdiCall call;
  DcObject* d = FindGdi<DcObject>(dc);
  if (!d) return nullptr;
  GdiObject* o = LookupGdiObject(object);
  if (!o) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // Recorded before the object's kind is examined, so a selection refused further down still shows
  // up in the recording.
  if (call.outermost()) d->Record("SelectObject", POINT{0, 0}, RECT{0, 0, 0, 0}, o->tag());
  GdiObject** slot = nullptr;
  switch (o->tag()) {
    case OBJ_PEN:
    case OBJ_EXTPEN: slot = &d->pen; break;
    case OBJ_BRUSH: slot = &d->brush; break;
    case OBJ_FONT:
      if (!d->font) d->font = StockFont(SYSTEM_FONT);  // the default of a DC
      slot = &d->font;
      break;
    case OBJ_REGION: {
      // A region is copied into the clip rather than held, so there is no previous object to
      // return; the result is the region type cast to a handle.
      const int type = SelectClipRgn(dc, static_cast<HRGN>(object));
      return reinterpret_cast<HGDIOBJ>(static_cast<INT_PTR>(type));
    }
    case OBJ_BITMAP: {
      auto* b = static_cast<BitmapObject*>(o);
      // A bitmap goes only into a memory DC, and into one DC at a time. Selecting it again into
      // the same DC is allowed.
      if (!d->memory || (b->selectedIn && b->selectedIn != d)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
      }
      BitmapObject* old = d->bitmap;
      // Clear the old link before setting the new one: when both are the same bitmap, the reverse
      // order would leave it marked as unselected.
      if (old) old->selectedIn = nullptr;
      b->selectedIn = d;
      d->bitmap = b;
      return old ? old->handle() : nullptr;
    }
    default: SetLastError(ERROR_INVALID_HANDLE); return nullptr;
  }
  GdiObject* old = *slot;
  // Hold before release, so reselecting the current object takes its count from 1 to 2 and back to
  // 1 without passing through zero.
  HoldObject(o);
  ReleaseObject(old);
  *slot = o;
  return old ? old->handle() : nullptr;
}

BOOL DeleteObject(HGDIOBJ object) {
  GdiCall call;
  GdiObject* o = LookupGdiObject(object);
  // DC handles are refused here; DeleteDC has the links to undo.
  if (!o || DcObject::Accepts(o->tag()) || o->tag() > OBJ_ENHMETAFILE) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Stock objects report success but stay alive, since DCs share them.
  if (o->stock) return TRUE;
  if (o->selections > 0) return FALSE;
  if (o->tag() == OBJ_BITMAP) {
    auto* b = static_cast<BitmapObject*>(o);
    if (b->selectedIn) return FALSE;
    // The DC must forget its first bitmap, or DeleteDC would later follow a pointer to a destroyed
    // object.
    if (b->firstOf) b->firstOf->firstBitmap = nullptr;
  }
  DestroyGdiObject(o);
  return TRUE;
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
  GdiCall call;
  DcObject* d = FindGdi<DcObject>(dc);
  if (!d) return nullptr;
  GdiObject* o = nullptr;
  switch (type) {
    case OBJ_PEN:
    case OBJ_EXTPEN: o = d->pen; break;
    case OBJ_BRUSH: o = d->brush; break;
    // Reports the default font without storing it in the DC.
    case OBJ_FONT: o = d->font ? d->font : StockFont(SYSTEM_FONT); break;
    case OBJ_BITMAP: o = d->bitmap; break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
  return o ? o->handle() : nullptr;
}

// Capabilities.

int GetDeviceCaps(HDC dc, int index) {
  GdiCall call;
  if (!FindGdi<DcObject>(dc)) return 0;
  switch (index) {
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    // The resolution is the configured monitor size, not the size of this DC's surface, so a
    // screen DC made before a size change reports the new numbers.
    case HORZRES: return TheScreen().width;
    case VERTRES: return TheScreen().height;
    case NUMCOLORS: return -1;
    default: return 0;
  }
}

UINT GetSystemPaletteEntries(HDC dc, UINT start, UINT count, PALETTEENTRY* entries) {
  GdiCall call;
  if (!FindGdi<DcObject>(dc)) return 0;
  if (!entries) return 256;
  if (start >= 256) return 0;
  // The test above keeps 256 - start from wrapping. Start 250 with count 10 is cut to 6 entries.
  if (count > 256 - start) count = 256 - start;
  const RGBQUAD* table = DefaultColorTable(8);
  for (UINT i = 0; i < count; ++i) {
    const RGBQUAD& q = table[start + i];
    entries[i] = PALETTEENTRY{q.rgbRed, q.rgbGreen, q.rgbBlue, 0};
  }
  return count;
}

void SetPrimaryMonitorSize(int width, int height) {
  std::lock_guard<std::recursive_mutex> lock(GdiMutex());
  // A size out of range is ignored silently and the former one stays in force.
  if (width < 1 || height < 1 || width > kMaxDimension || height > kMaxDimension) return;
  TheScreen().width = width;
  TheScreen().height = height;
}

// Clipping.

int SelectClipRgn(HDC dc, HRGN region) {
  GdiCall call;
  DcObject* d = FindGdi<DcObject>(dc);
  if (!d) return ERROR;
  if (!region) {
    // A null region removes the clip altogether, which differs from an empty clip: the DC may then
    // draw on its whole device area.
    d->clip.reset();
    return SIMPLEREGION;
  }
  RegionObject* r = FindGdi<RegionObject>(region);
  if (!r) return ERROR;
  // The region is copied, so the caller may change or delete its own afterwards.
  d->clip = r->region;
  return ClipType(*d);
}

int ExtSelectClipRgn(HDC dc, HRGN region, int mode) {
  GdiCall call;
  if (mode == RGN_COPY) return SelectClipRgn(dc, region);
  DcObject* d = FindGdi<DcObject>(dc);
  if (!d) return ERROR;
  if (mode != RGN_AND) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return ERROR;
  }
  RegionObject* r = FindGdi<RegionObject>(region);
  if (!r) return ERROR;
  // An absent clip means no restriction, so the device area stands in for it as the starting
  // region.
  Region next = d->clip ? *d->clip : d->DeviceArea();
  next.Intersect(r->region);
  d->clip = next;
  return ClipType(*d);
}

int GetClipRgn(HDC dc, HRGN region) {
  GdiCall call;
  DcObject* d = FindGdi<DcObject>(dc);
  RegionObject* r = FindGdi<RegionObject>(region);
  if (!d || !r) return -1;
  // Without a clip the caller's region is left untouched and 0 is returned; -1 means a bad handle.
  if (!d->clip) return 0;
  r->region = *d->clip;
  return 1;
}

int GetClipBox(HDC dc, LPRECT rect) {
  GdiCall call;
  DcObject* d = FindGdi<DcObject>(dc);
  if (!d) return ERROR;
  if (!rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return ERROR;
  }
  Region area = d->DeviceArea();
  if (d->clip) area.Intersect(*d->clip);
  *rect = area.Box();
  return area.Type();
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  GdiCall call;
  DcObject* d = FindGdi<DcObject>(dc);
  if (!d) return ERROR;
  Region next = d->clip ? *d->clip : d->DeviceArea();
  next.Intersect(RECT{left, top, right, bottom});
  d->clip = next;
  return ClipType(*d);
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
  GdiCall call;
  DcObject* d = FindGdi<DcObject>(dc);
  if (!d) return ERROR;
  Region next = d->clip ? *d->clip : d->DeviceArea();
  // Subtracting needs a concrete region to start from. On an unclipped 100x100 surface at origin
  // 0,0, excluding 0,0 to 100,50 leaves 0,50 to 100,100.
  next.Subtract(Region(RECT{left, top, right, bottom}));
  d->clip = next;
  return ClipType(*d);
}

// The window manager's DCs.

HDC CreateSurfaceDC(const GdiSurface& surface, POINT origin, HRGN deviceClip) {
  GdiCall call;
  std::optional<Region> clip;
  // Both arguments are checked before a DC is made, so a failure leaves nothing to undo. The DC
  // stores the pixel pointer without taking ownership; the memory has to stay valid while the DC
  // uses it.
  if (!CheckSurface(surface) || !ReadDeviceClip(deviceClip, &clip)) return nullptr;
  HDC handle = nullptr;
  DcObject* d = NewDc(false, &handle);
  if (!d) return nullptr;
  d->external = FromGdiSurface(surface);
  d->origin = origin;
  d->deviceClip = std::move(clip);
  return handle;
}

// Points an existing surface DC at other pixels, an other origin and device clip. The caller's
// clip, the selected objects and the attributes are kept. The DC is changed only after all the
// checks pass.
BOOL ResetSurfaceDC(HDC dc, const GdiSurface& surface, POINT origin, HRGN deviceClip) {
  GdiCall call;
  DcObject* d = FindGdi<DcObject>(dc);
  if (!d) return FALSE;
  std::optional<Region> clip;
  if (d->memory) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!CheckSurface(surface) || !ReadDeviceClip(deviceClip, &clip)) return FALSE;
  d->external = FromGdiSurface(surface);
  d->origin = origin;
  d->deviceClip = std::move(clip);
  return TRUE;
}

HDC CreateScreenDC() {
  GdiCall call;
  Screen& s = TheScreen();
  if (s.surfaces.empty() || s.surfaceWidth != s.width || s.surfaceHeight != s.height) {
    // A new zeroed surface is added and the older ones stay. The cast makes the product 64-bit on
    // 64-bit builds; 1280 by 1024 gives 1310720 pixels. Screen DCs made at an unchanged size share
    // the same pixels.
    s.surfaces.push_back(std::make_unique<std::vector<uint32_t>>(static_cast<size_t>(s.width) * s.height));
    s.surfaceWidth = s.width;
    s.surfaceHeight = s.height;
  }
  const GdiSurface surface{s.surfaces.back()->data(), s.width, s.width, s.height};
  return CreateSurfaceDC(surface, POINT{0, 0}, nullptr);
}

// The recorder.

BOOL StartGdiRecording(HDC dc) {
  GdiCall call;
  DcObject* d = FindGdi<DcObject>(dc);
  if (!d) return FALSE;
  d->recording = true;
  // Restarting drops whatever an earlier recording left.
  d->calls.clear();
  return TRUE;
}

std::vector<RecordedGdiCall> StopGdiRecording(HDC dc) {
  GdiCall call;
  DcObject* d = FindGdi<DcObject>(dc);
  if (!d) return {};
  d->recording = false;
  // Hands the list over without copying it; the next start clears the member before using it
  // again.
  return std::move(d->calls);
}
