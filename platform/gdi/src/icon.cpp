// Icons and cursors: an image and an AND mask of one size. A 32-bit image with any alpha is
// drawn by its alpha; the others keep the destination where the mask is 1 and XOR the image.
#include <algorithm>
#include <cstring>
#include <vector>

#include "paint.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "pngcodec.h"

namespace {

// Builds icons and cursors from raw bits, bitmaps or resource data, draws them, and hands their
// contents back as bitmaps. Both kinds are one object type, told apart by a flag. Each creating
// function checks its input, fills an image and a mask of equal size, sets the flags and passes
// the object to Insert, which settles the hot spot and the unused alpha bytes before registering
// it. Drawing goes through DrawIconEx, which samples both arrays for every target pixel inside the
// clip.
constexpr int kDefaultIconSize = 32;  // SM_CXICON, SM_CYICON

// image and mask both hold width times height entries, row by row from the top, and are indexed by
// the same number. A change of size must replace both, as Scale does.
class IconObject : public GdiObject {
 public:
  IconObject() : GdiObject(GDI_TAG_ICON) {}
  static bool Accepts(BYTE tag) { return tag == GDI_TAG_ICON; }

  bool isIcon = true;
  POINT hotspot{0, 0};
  int width = 0;
  int height = 0;
  // Decides the form GetIconInfo returns: one bitmap of double height, or a mask and a colour
  // bitmap.
  bool mono = false;      // no colour image: black and white only
  bool hasAlpha = false;  // the fourth byte of image is the alpha
  std::vector<uint32_t> image;
  std::vector<BYTE> mask;  // 1 keeps the destination
};

// An icon's hot spot is its centre; a cursor keeps the one it was given.
HICON Insert(std::unique_ptr<IconObject> icon) {
  // Replaces whatever the creator stored, so isIcon has to be set before Insert is called. A 32 by
  // 32 icon gets (16, 16).
  if (icon->isIcon) icon->hotspot = POINT{icon->width / 2, icon->height / 2};
  // Without alpha the top byte has no meaning; clearing it leaves only colour for the XOR in
  // DrawIconEx.
  if (!icon->hasAlpha)
    for (uint32_t& p : icon->image) p &= kRgbMask;
  return static_cast<HICON>(InsertGdiObject(std::move(icon)));
}

// Tells real alpha from a 32-bit image whose fourth byte was left at zero. Read as alpha, such an
// image would be wholly invisible, so it is drawn by its mask instead.
bool AnyAlpha(const std::vector<uint32_t>& pixels) {
  return std::any_of(pixels.begin(), pixels.end(), [](uint32_t p) { return (p >> 24) != 0; });
}

// Bits of a 1-bit row, most significant first.
bool Bit(const BYTE* row, int x) { return (row[x / 8] >> (7 - x % 8)) & 1; }

// Scales to the requested size by picking the nearest pixels.
void Scale(IconObject* icon, int width, int height) {
  if (width == icon->width && height == icon->height) return;
  std::vector<uint32_t> image(static_cast<size_t>(width) * height);
  std::vector<BYTE> mask(image.size());
  for (int y = 0; y < height; ++y) {
    // Rounds down: from 32 rows to 16, row 5 takes row 10; from 16 to 32, row 5 takes row 2. The
    // result is always below the old height.
    const int sy = static_cast<int>(int64_t{y} * icon->height / height);
    for (int x = 0; x < width; ++x) {
      const int sx = static_cast<int>(int64_t{x} * icon->width / width);
      image[static_cast<size_t>(y) * width + x] = icon->image[static_cast<size_t>(sy) * icon->width + sx];
      mask[static_cast<size_t>(y) * width + x] = icon->mask[static_cast<size_t>(sy) * icon->width + sx];
    }
  }
  icon->image = std::move(image);
  icon->mask = std::move(mask);
  icon->width = width;
  icon->height = height;
}

// Starts out black with a mask of 0, which means opaque; the caller fills in both arrays.
std::unique_ptr<IconObject> NewIcon(int width, int height) {
  auto icon = std::make_unique<IconObject>();
  icon->width = width;
  icon->height = height;
  icon->image.assign(static_cast<size_t>(width) * height, 0);
  icon->mask.assign(icon->image.size(), 0);
  return icon;
}

// Reads a bitmap's pixels for an icon; a mask is 1 where it is light.
void ReadBitmap(BitmapObject* b, int top, int width, int height, std::vector<uint32_t>* out) {
  SurfaceAccess access(b, false);
  out->assign(static_cast<size_t>(width) * height, 0);
  // Stops at the edge of the bitmap, so a mask smaller than the colour image leaves zeros, that
  // is, opaque pixels, in the rest.
  for (int y = 0; y < height && top + y < b->height; ++y)
    for (int x = 0; x < width && x < b->width; ++x)
      (*out)[static_cast<size_t>(y) * width + x] = access.surface.Row(top + y)[x];
}

// A DIB resource: the header with doubled height, the image, then the 1-bit AND mask.
std::unique_ptr<IconObject> ReadDibIcon(const BYTE* data, size_t size) {
  DibFormat f;
  if (!ReadBitmapInfo(data, size, DIB_RGB_COLORS, true, &f)) return nullptr;
  // The height counts image and mask together, so anything below 2 leaves no row for either.
  if (f.height < 2) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  // A header height of 64 describes a 32-row icon. The image size must be computed again from the
  // halved height, because the mask begins right after the image.
  f.height /= 2;
  f.imageSize = f.stride * static_cast<size_t>(f.height);
  DibFormat maskFormat = MakeDibFormat(f.width, f.height, f.topDown, 1);
  const size_t need = f.infoSize + f.imageSize + maskFormat.imageSize;
  // Checked before any pixel is read, as the loops below take the header's sizes for granted.
  if (need > size) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  auto icon = NewIcon(f.width, f.height);
  const BYTE* imageBits = data + f.infoSize;
  const BYTE* maskBits = imageBits + f.imageSize;
  for (int y = 0; y < f.height; ++y) {
    ReadDibPixels(f, DibRow(f, imageBits, y), 0, f.width, &icon->image[static_cast<size_t>(y) * f.width]);
    // The mask was given the image's row direction, so row y means the same line in both.
    const BYTE* maskRow = DibRow(maskFormat, maskBits, y);
    for (int x = 0; x < f.width; ++x) icon->mask[static_cast<size_t>(y) * f.width + x] = Bit(maskRow, x);
  }
  icon->mono = f.bitCount == 1;
  icon->hasAlpha = f.bitCount == 32 && AnyAlpha(icon->image);
  return icon;
}

std::unique_ptr<IconObject> ReadPngIcon(const BYTE* data, size_t size) {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  if (!DecodePng(data, size, &width, &height, &pixels)) return nullptr;
  auto icon = NewIcon(width, height);
  icon->image = std::move(pixels);
  // A mask is derived from the alpha for the uses that need one, such as drawing with DI_MASK
  // alone: only fully transparent pixels keep the destination.
  for (size_t i = 0; i < icon->image.size(); ++i) icon->mask[i] = (icon->image[i] >> 24) == 0;
  // Set without looking at the pixels, so a fully transparent PNG stays invisible.
  icon->hasAlpha = true;
  return icon;
}

// Mixes by the source's alpha, whose colours are not premultiplied. With alpha 128, 200 over 100
// gives (200 * 128 + 100 * 127 + 127) / 255 = 150. The result has a zero top byte.
uint32_t Blend(uint32_t dst, uint32_t src) {
  const uint32_t a = src >> 24;
  if (a == 255) return src & kRgbMask;
  if (a == 0) return dst & kRgbMask;
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t s = (src >> shift) & 0xff, d = (dst >> shift) & 0xff;
    out |= ((s * a + d * (255 - a) + 127) / 255) << shift;
  }
  return out;
}

// A 1-bit device bitmap from a per-pixel test.
template <class Fn>
HBITMAP MonoBitmap(int width, int height, Fn light) {
  HBITMAP handle = nullptr;
  BitmapObject* b = NewDeviceBitmap(width, height, true, &handle);
  if (!b) return nullptr;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) b->pixels[static_cast<size_t>(y) * width + x] = light(x, y) ? kWhitePixel : 0;
  return handle;
}

}  // namespace

HICON CreateIcon(HMODULE, int width, int height, BYTE planes, BYTE bitCount, const BYTE* andBits,
                 const BYTE* xorBits) {
  GdiCall call;
  // Only black and white or 32-bit images in a single plane are accepted, and both planes of bits
  // must be given.
  if (planes != 1 || (bitCount != 1 && bitCount != 32) || !andBits || !xorBits) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (!CheckBitmapSize(width, height)) return nullptr;
  auto icon = NewIcon(width, height);
  // Rows of 1-bit data are padded to 16 bits: a width of 17 takes 4 bytes.
  const size_t maskRow = ((static_cast<size_t>(width) + 15) / 16) * 2;
  const size_t imageRow = bitCount == 1 ? maskRow : static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const size_t i = static_cast<size_t>(y) * width + x;
      icon->mask[i] = Bit(andBits + maskRow * y, x);
      if (bitCount == 1) {
        icon->image[i] = Bit(xorBits + imageRow * y, x) ? kWhitePixel : 0;
      } else {
        // Copied as bytes, since the caller's data need not be aligned for a 32-bit read.
        std::memcpy(&icon->image[i], xorBits + imageRow * y + 4 * x, 4);
      }
    }
  }
  icon->mono = bitCount == 1;
  icon->hasAlpha = bitCount == 32 && AnyAlpha(icon->image);
  return Insert(std::move(icon));
}

HCURSOR CreateCursor(HMODULE, int xHotspot, int yHotspot, int width, int height,
                     const void* andPlane, const void* xorPlane) {
  GdiCall call;
  if (!andPlane || !xorPlane) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (!CheckBitmapSize(width, height)) return nullptr;
  auto icon = NewIcon(width, height);
  const size_t rowBytes = ((static_cast<size_t>(width) + 15) / 16) * 2;
  const BYTE* a = static_cast<const BYTE*>(andPlane);
  const BYTE* x = static_cast<const BYTE*>(xorPlane);
  for (int y = 0; y < height; ++y)
    for (int col = 0; col < width; ++col) {
      const size_t i = static_cast<size_t>(y) * width + col;
      icon->mask[i] = Bit(a + rowBytes * y, col);
      icon->image[i] = Bit(x + rowBytes * y, col) ? kWhitePixel : 0;
    }
  icon->mono = true;
  // Must be set before Insert, which would otherwise move the hot spot to the centre.
  icon->isIcon = false;
  icon->hotspot = POINT{xHotspot, yHotspot};
  return Insert(std::move(icon));
}

HICON CreateIconIndirect(PICONINFO info) {
  GdiCall call;
  if (!info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  BitmapObject* mask = FindGdi<BitmapObject>(info->hbmMask);
  if (!mask) return nullptr;
  BitmapObject* color = nullptr;
  // A null colour handle is allowed and means a black and white icon; a handle that is given but
  // not found fails the call.
  if (info->hbmColor && !(color = FindGdi<BitmapObject>(info->hbmColor))) return nullptr;
  const int width = color ? color->width : mask->width;
  // Without a colour bitmap the mask holds both halves, so one of 32 by 64 makes a 32 by 32 icon.
  const int height = color ? color->height : mask->height / 2;
  if (!CheckBitmapSize(width, height)) return nullptr;
  auto icon = NewIcon(width, height);
  std::vector<uint32_t> maskPixels;
  ReadBitmap(mask, 0, width, height, &maskPixels);
  for (size_t i = 0; i < maskPixels.size(); ++i) icon->mask[i] = IsLight(maskPixels[i]);
  if (color) {
    ReadBitmap(color, 0, width, height, &icon->image);
    icon->hasAlpha = color->bitCount == 32 && AnyAlpha(icon->image);
  } else {
    ReadBitmap(mask, height, width, height, &icon->image);  // the lower half is the image
    for (uint32_t& p : icon->image) p = MonoPixel(p);
    icon->mono = true;
  }
  icon->isIcon = info->fIcon != FALSE;
  // Matters for cursors only; for icons Insert puts the centre here.
  icon->hotspot = POINT{static_cast<LONG>(info->xHotspot), static_cast<LONG>(info->yHotspot)};
  return Insert(std::move(icon));
}

HICON CreateIconFromResourceEx(BYTE* data, DWORD size, BOOL isIcon, DWORD version, int width,
                               int height, UINT flags) {
  GdiCall call;
  if (!data || version != 0x30000 || width < 0 || height < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if ((flags & ~static_cast<UINT>(LR_DEFAULTSIZE | LR_SHARED)) != 0) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  POINT hotspot{0, 0};
  // Cursor data begins with two 16-bit numbers, the hot spot's x and y. They are taken off first
  // so that the rest can be read like an icon.
  if (!isIcon) {
    if (size < 4) {
      SetLastError(ERROR_INVALID_DATA);
      return nullptr;
    }
    WORD spot[2];
    std::memcpy(spot, data, 4);
    hotspot = POINT{spot[0], spot[1]};
    data += 4;
    size -= 4;
  }
  // The content decides the format, not a flag from the caller.
  std::unique_ptr<IconObject> icon = LooksLikePng(data, size) ? ReadPngIcon(data, size) : ReadDibIcon(data, size);
  if (!icon) return nullptr;
  const int own = (flags & LR_DEFAULTSIZE) ? kDefaultIconSize : 0;
  // Each side is chosen on its own: the size asked for, else 32 with LR_DEFAULTSIZE, else the
  // image's own. A width of 0 and a height of 48 with that flag give 32 by 48.
  const int w = width ? width : own ? own : icon->width;
  const int h = height ? height : own ? own : icon->height;
  if (!CheckBitmapSize(w, h)) return nullptr;
  Scale(icon.get(), w, h);
  icon->isIcon = isIcon != FALSE;
  icon->hotspot = hotspot;
  return Insert(std::move(icon));
}

BOOL GetIconInfo(HICON handle, PICONINFO info) {
  GdiCall call;
  IconObject* icon = FindGdi<IconObject>(handle);
  if (!icon) return FALSE;
  if (!info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const int w = icon->width, h = icon->height;
  auto maskAt = [&](int x, int y) { return icon->mask[static_cast<size_t>(y) * w + x] != 0; };
  // Collected in a local structure, so the caller's is left untouched when a bitmap cannot be
  // made.
  ICONINFO out{icon->isIcon, static_cast<DWORD>(icon->hotspot.x), static_cast<DWORD>(icon->hotspot.y),
               nullptr, nullptr};
  if (icon->mono) {
    // One bitmap of double height: the AND mask above, the image below.
    out.hbmMask = MonoBitmap(w, h * 2, [&](int x, int y) {
      // Rows from h on belong to the image half, so h is subtracted to find the icon's row.
      return y < h ? maskAt(x, y) : IsLight(icon->image[static_cast<size_t>(y - h) * w + x]);
    });
  } else {
    out.hbmMask = MonoBitmap(w, h, maskAt);
    BitmapObject* color = out.hbmMask ? NewDeviceBitmap(w, h, false, &out.hbmColor) : nullptr;
    // The pixels are copied whole, so an icon with alpha keeps it in the bitmap.
    if (color) color->pixels = icon->image;
  }
  // If only the colour bitmap failed, the mask already made is deleted here, as the caller never
  // learns of it. On success both bitmaps are the caller's to delete.
  if (!out.hbmMask || (!icon->mono && !out.hbmColor)) {
    DeleteObject(out.hbmMask);
    return FALSE;
  }
  *info = out;
  return TRUE;
}

BOOL DrawIconEx(HDC dc, int x, int y, HICON handle, int width, int height, UINT step,
                HBRUSH flickerFreeBrush, UINT flags) {
  GdiCall call;
  DcObject* d = FindGdi<DcObject>(dc);
  if (!d) return FALSE;
  IconObject* icon = FindGdi<IconObject>(handle);
  if (!icon) return FALSE;
  if (flickerFreeBrush || step != 0) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  // DI_NORMAL is DI_IMAGE and DI_MASK together, so parts holds just these two and is zero when
  // neither was asked for.
  const UINT parts = flags & DI_NORMAL;
  if (parts == 0 || width < 0 || height < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const int fallbackW = (flags & DI_DEFAULTSIZE) ? kDefaultIconSize : icon->width;
  const int fallbackH = (flags & DI_DEFAULTSIZE) ? kDefaultIconSize : icon->height;
  const int w = width ? width : fallbackW, h = height ? height : fallbackH;
  // Only the outermost call is recorded: when DrawIcon calls this function, its own record stands
  // alone.
  if (call.outermost()) d->Record("DrawIconEx", POINT{x, y}, RECT{x, y, x + w, y + h}, flags);
  DcAccess a(d, true);
  Surface& s = a.surface();
  const RECT target = ToSurface(*d, x, y, int64_t{x} + w, int64_t{y} + h);
  // Sampling is measured from the icon's own corner and not from the clipped box, so a partly
  // covered icon shows the right part of the image.
  const int64_t ox = int64_t{x} + d->origin.x, oy = int64_t{y} + d->origin.y;
  ForEachClipBox(a.clip(), target, [&](int x1, int y1, int x2, int y2) {
    for (int yy = y1; yy < y2; ++yy) {
      const int sy = static_cast<int>((yy - oy) * icon->height / h);
      uint32_t* row = s.Row(yy);
      for (int xx = x1; xx < x2; ++xx) {
        const int sx = static_cast<int>((xx - ox) * icon->width / w);
        const size_t i = static_cast<size_t>(sy) * icon->width + sx;
        const uint32_t image = icon->image[i];
        // All ones where the destination is kept and zero where it is cleared, so the AND needs no
        // branch.
        const uint32_t keep = icon->mask[i] ? kRgbMask : 0;
        uint32_t p = row[xx];
        // Alpha takes the place of the mask whenever the image is wanted; DI_MASK alone still uses
        // the mask.
        if (icon->hasAlpha && (parts & DI_IMAGE)) {
          p = Blend(p, image);
        } else if (parts == DI_NORMAL) {
          // With mask 0 the image replaces the pixel. With mask 1 a black image leaves it as it
          // was, and a white one inverts it.
          p = (p & keep) ^ image;
        } else if (parts == DI_MASK) {
          p &= keep;
        } else {
          p = image;
        }
        row[xx] = s.Store(p);
      }
    }
  });
  return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
  GdiCall call;
  DcObject* d = FindGdi<DcObject>(dc);
  if (!d) return FALSE;
  // Recorded here under its own name; the size is always 32 by 32, whatever the icon's own.
  if (call.outermost()) d->Record("DrawIcon", POINT{x, y});
  return DrawIconEx(dc, x, y, icon, kDefaultIconSize, kDefaultIconSize, 0, nullptr, DI_NORMAL);
}

BOOL DestroyIcon(HICON handle) {
  GdiCall call;
  IconObject* icon = FindGdi<IconObject>(handle);
  if (!icon) return FALSE;
  DestroyGdiObject(icon);
  return TRUE;
}

// Cursors are the same object type as icons, so one function serves both.
BOOL DestroyCursor(HCURSOR cursor) { return DestroyIcon(cursor); }
