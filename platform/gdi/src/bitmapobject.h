// Bitmap objects: device-dependent bitmaps (1 or 32 bpp, kept as 32-bit pixels) and DIB
// sections (bits in the caller's format). A 32-bit section is drawn in place; the others are
// converted into a 32-bit shadow before each call and the changed pixels written back after.
#pragma once

#include <vector>

#include "dib.h"
#include "objects.h"

class DcObject;

class BitmapObject : public GdiObject {
 public:
  BitmapObject() : GdiObject(OBJ_BITMAP) {}
  ~BitmapObject() override;
  static bool Accepts(BYTE tag) { return tag == OBJ_BITMAP; }
  int Describe(int size, void* buffer, bool wide) const override;

  int width = 0;
  int height = 0;
  int bitCount = 32;  // 1 or 32 for a device bitmap
  bool mono = false;  // a 1-bit device bitmap
  bool section = false;
  DibFormat format;  // a section's
  BYTE* bits = nullptr;  // a section's, owned
  DcObject* selectedIn = nullptr;
  DcObject* firstOf = nullptr;  // the memory DC this bitmap was made for

  // The pixels for one call; End(true) writes a converted section's changes back.
  Surface Begin(bool write);
  void End(bool write);

  std::vector<uint32_t> pixels;  // a device bitmap's pixels, or a converted section's shadow

 private:
  bool InPlace() const { return section && format.standard32; }
  std::vector<uint32_t> before_;
  int depth_ = 0;
};

// Holds a bitmap's pixels for the length of a call.
class SurfaceAccess {
 public:
  SurfaceAccess(BitmapObject* bitmap, bool write) : bitmap_(bitmap), write_(write) {
    if (bitmap_) surface = bitmap_->Begin(write_);
  }
  ~SurfaceAccess() {
    if (bitmap_) bitmap_->End(write_);
  }
  SurfaceAccess(const SurfaceAccess&) = delete;
  SurfaceAccess& operator=(const SurfaceAccess&) = delete;
  Surface surface;

 private:
  BitmapObject* bitmap_;
  bool write_;
};

// A new device bitmap (1 or 32 bpp), all pixels zero; null with the error set when too large.
BitmapObject* NewDeviceBitmap(int width, int height, bool mono, HBITMAP* handle);
// A new DIB section of the format, bits zeroed.
BitmapObject* NewDibSection(const DibFormat& format, HBITMAP* handle);
// Checks a width and height against the layer's limits (ERROR_INVALID_PARAMETER).
bool CheckBitmapSize(int64_t width, int64_t height);
