// The drawing layer's services for the layer's own modules above it (window manager,
// displays): DCs onto surfaces they own, the screen DC, the monitor size and the hook of
// system-colour changes. Programs use <platform/gdi/gdi.h>.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gdi/types.h"

// 32-bit pixels, 0x00RRGGBB words, rows stride pixels apart; owned by the caller, who keeps
// it alive and unmoved while a DC draws on it.
struct GdiSurface {
  uint32_t* pixels;
  ptrdiff_t stride;
  int width;
  int height;
};

// A DC drawing on the surface with its (0,0) at origin, never outside deviceClip (surface
// coordinates, copied; null for the whole surface). GetClipRgn never reports the device clip.
// DeleteDC ends it.
HDC CreateSurfaceDC(const GdiSurface& surface, POINT origin, HRGN deviceClip);
// Moves a surface DC to another surface, origin or device clip (a window moved or resized).
BOOL ResetSurfaceDC(HDC dc, const GdiSurface& surface, POINT origin, HRGN deviceClip);
// A DC on the screen: an unseen surface of the primary monitor's size. DeleteDC ends it.
HDC CreateScreenDC();
// The primary monitor's size (HORZRES, VERTRES); 1280x1024 until a display sets it.
void SetPrimaryMonitorSize(int width, int height);
// Called (outside the layer lock) after SetSysColors changed the table.
void SetSysColorsChangedHook(void (*hook)());

// While one lives on a thread, the DC recorder ignores that thread's calls: drawing the
// layer does for itself (frames, captions, controls' parts) is not the caller's.
class LayerDrawingScope {
 public:
  LayerDrawingScope();
  ~LayerDrawingScope();
  LayerDrawingScope(const LayerDrawingScope&) = delete;
  LayerDrawingScope& operator=(const LayerDrawingScope&) = delete;
};
