// Bitmap objects and the functions that make device bitmaps.
#include "bitmapobject.h"

#include <cstdlib>
#include <cstring>

#include "dcobject.h"
#include "platform/gdi/bitmap.h"

// Keeps a bitmap's pixels as 32-bit words for drawing, whatever format the program sees. Device
// bitmaps live only in pixels, while a DIB section also owns a block of bits in its own format.
// Begin hands out a Surface, either directly over those bits or over pixels converted from them,
// and End writes changes back, so each Begin needs its End. The creation functions build the
// object and pass it to the object table, which yields the handle.
BitmapObject::~BitmapObject() { std::free(bits); }

// The 64-bit parameters keep the product from overflowing, and the limits on each side are tested
// before it is formed. 32,767 by 32,767 passes those limits but fails on the pixel count.
bool CheckBitmapSize(int64_t width, int64_t height) {
  if (width < 1 || height < 1 || width > kMaxDimension || height > kMaxDimension ||
      width * height > kMaxPixels) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  return true;
}

Surface BitmapObject::Begin(bool) {
  Surface s;
  s.width = width;
  s.height = height;
  s.mono = mono;
  if (InPlace()) {
    uint32_t* base = reinterpret_cast<uint32_t*>(bits);
    s.stride = format.topDown ? width : -static_cast<ptrdiff_t>(width);
    // Bottom-up bits hold the top row last, so top points there and the negative stride walks
    // back. With width 4 and height 3, rows 0, 1 and 2 start at words 8, 4 and 0.
    s.top = format.topDown ? base : base + static_cast<ptrdiff_t>(height - 1) * width;
    return s;
  }
  // Only the outermost Begin reads the bits. A nested one shares pixels, since reading again would
  // discard drawing not yet written back.
  if (section && depth_++ == 0) {
    for (int y = 0; y < height; ++y)
      ReadDibPixels(format, DibRow(format, bits, y), 0, width, &pixels[static_cast<size_t>(y) * width]);
    before_ = pixels;
  }
  s.top = pixels.data();
  s.stride = width;
  return s;
}

void BitmapObject::End(bool) {
  // Mirrors the conditions in Begin, so depth_ counts only converted sections and the outermost
  // End does the writing.
  if (!section || InPlace() || --depth_ > 0) return;
  DibWriter writer(format);
  for (int y = 0; y < height; ++y) {
    const size_t base = static_cast<size_t>(y) * width;
    BYTE* row = DibRow(format, bits, y);
    for (int x = 0; x < width;) {
      // Only runs that differ from the snapshot are written, so untouched pixels keep their exact
      // stored bits rather than going through a conversion. If x 2 to 4 changed, one Write covers
      // 3 pixels from x 2.
      if (pixels[base + x] == before_[base + x]) {
        ++x;
        continue;
      }
      int end = x + 1;
      while (end < width && pixels[base + end] != before_[base + end]) ++end;
      writer.Write(&pixels[base + x], x, end - x, row);
      x = end;
    }
  }
  // Swapping with an empty vector releases the memory, which clear() need not do.
  std::vector<uint32_t>().swap(before_);
}

int BitmapObject::Describe(int size, void* buffer, bool) const {
  BITMAP bm{};
  bm.bmType = 0;
  bm.bmWidth = width;
  bm.bmHeight = height;
  bm.bmPlanes = 1;
  bm.bmBitsPixel = static_cast<WORD>(bitCount);
  if (section) {
    bm.bmWidthBytes = static_cast<LONG>(format.stride);
    bm.bmBits = bits;
  } else {
    // Rounds up to whole WORDs: 17 pixels of 1 bit give (17 + 15) / 16 = 2 WORDs, or 4 bytes.
    bm.bmWidthBytes = ((width * bitCount + 15) / 16) * 2;
  }
  if (!buffer) return section ? static_cast<int>(sizeof(DIBSECTION)) : static_cast<int>(sizeof(BITMAP));
  // A section asked with a buffer too small for DIBSECTION still gets the plain BITMAP if that
  // fits.
  if (section && size >= static_cast<int>(sizeof(DIBSECTION))) {
    DIBSECTION ds{};
    ds.dsBm = bm;
    BITMAPINFOHEADER& h = ds.dsBmih;
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = width;
    h.biHeight = format.topDown ? -height : height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bitCount);
    h.biCompression = format.compression;
    h.biSizeImage = static_cast<DWORD>(format.imageSize);
    h.biClrUsed = bitCount <= 8 ? static_cast<DWORD>(format.table.size()) : 0;
    if (bitCount == 16 || bitCount == 32)
      for (int i = 0; i < 3; ++i) ds.dsBitfields[i] = format.Mask(i);
    std::memcpy(buffer, &ds, sizeof ds);
    return sizeof ds;
  }
  if (size < static_cast<int>(sizeof(BITMAP))) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(buffer, &bm, sizeof bm);
  return sizeof bm;
}

// A refused size leaves *handle untouched, so callers set it to null first. The returned pointer
// is borrowed, as ownership moves to InsertGdiObject.
BitmapObject* NewDeviceBitmap(int width, int height, bool mono, HBITMAP* handle) {
  if (!CheckBitmapSize(width, height)) return nullptr;
  auto object = std::make_unique<BitmapObject>();
  object->width = width;
  object->height = height;
  object->mono = mono;
  object->bitCount = mono ? 1 : 32;
  object->pixels.assign(static_cast<size_t>(width) * height, 0);
  BitmapObject* raw = object.get();
  *handle = static_cast<HBITMAP>(InsertGdiObject(std::move(object)));
  return *handle ? raw : nullptr;
}

// Does no size check of its own, so the format must already be valid.
BitmapObject* NewDibSection(const DibFormat& format, HBITMAP* handle) {
  auto object = std::make_unique<BitmapObject>();
  object->width = format.width;
  object->height = format.height;
  object->bitCount = format.bitCount;
  object->section = true;
  object->format = format;
  object->bits = static_cast<BYTE*>(std::calloc(1, format.imageSize));
  if (!object->bits) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // A standard32 section gets no pixels, so it must be drawn in place.
  if (!format.standard32) object->pixels.assign(static_cast<size_t>(format.width) * format.height, 0);
  BitmapObject* raw = object.get();
  *handle = static_cast<HBITMAP>(InsertGdiObject(std::move(object)));
  return *handle ? raw : nullptr;
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits) {
  GdiCall call;
  if (planes != 1 || (bitCount != 1 && bitCount != 32) || width < 0 || height < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HBITMAP handle = nullptr;
  if (width == 0 || height == 0) {  // the bits of an empty bitmap are never read
    NewDeviceBitmap(1, 1, true, &handle);
    return handle;
  }
  BitmapObject* b = NewDeviceBitmap(width, height, bitCount == 1, &handle);
  if (!b || !bits) return handle;
  const BYTE* src = static_cast<const BYTE*>(bits);
  const size_t rowBytes = ((static_cast<size_t>(width) * bitCount + 15) / 16) * 2;
  for (int y = 0; y < height; ++y) {
    const BYTE* row = src + rowBytes * y;
    uint32_t* out = &b->pixels[static_cast<size_t>(y) * width];
    for (int x = 0; x < width; ++x) {
      if (bitCount == 1) {
        // The leftmost pixel is the highest bit: x 10 reads byte 1 shifted right by 5.
        out[x] = (row[x / 8] >> (7 - x % 8)) & 1 ? kWhitePixel : 0;
      } else {
        std::memcpy(&out[x], row + 4 * x, 4);
      }
    }
  }
  return handle;
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  GdiCall call;
  DcObject* d = FindGdi<DcObject>(dc);
  if (!d) return nullptr;
  if (width < 0 || height < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HBITMAP handle = nullptr;
  if (width == 0 || height == 0) {
    NewDeviceBitmap(1, 1, true, &handle);
  } else {
    NewDeviceBitmap(width, height, d->mono(), &handle);
  }
  return handle;
}
