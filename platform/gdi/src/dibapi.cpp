// The DIB functions: sections, device bitmaps made from DIB bits, GetDIBits and
// SetDIBitsToDevice. Scan lines count from the bottom of the image, as documented, whatever
// the row order of the bits.
#include <algorithm>
#include <cstring>
#include <vector>

#include "paint.h"
#include "platform/gdi/bitmap.h"

namespace {

// Pointers of the public functions carry no size: the caller vouches for what the header says.
constexpr size_t kUnknownSize = SIZE_MAX;

// The data row of scan line s (0 = bottom) in a band of lines starting at startScan.
size_t BandRow(const DibFormat& f, int64_t scan, int64_t startScan, int64_t lines) {
  // With startScan 10 and 5 lines, scan 11 is row 1 of bottom-up bits and row 10 + 5 - 1 - 11 = 3
  // of top-down bits. The scan must lie within the band, because a negative difference would wrap
  // to a huge size_t.
  return static_cast<size_t>(f.topDown ? startScan + lines - 1 - scan : scan - startScan);
}

}  // namespace

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset) {
  GdiCall call;
  // Cleared before the first check, so that each failing return below leaves the caller with null
  // rather than an old pointer.
  if (bits) *bits = nullptr;
  if (dc && !FindGdi<DcObject>(dc)) return nullptr;
  if (section || offset) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  DibFormat f;
  if (!ReadBitmapInfo(info, kUnknownSize, usage, true, &f)) return nullptr;
  HBITMAP handle = nullptr;
  BitmapObject* b = NewDibSection(f, &handle);
  // The caller receives a pointer to the bitmap's own bits, not to a copy. If NewDibSection fails,
  // handle is still null and *bits stays null.
  if (b && bits) *bits = b->bits;
  return handle;
}

// The size of the bitmap comes from header, while the layout of the bits comes from info. The two
// may differ, and then the part they share, counted from the top left corner, is filled. The DC
// serves just to choose between a monochrome and a colour bitmap.
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage) {
  GdiCall call;
  DcObject* d = nullptr;
  // A null dc is accepted and leaves d null, which gives a colour bitmap below. A handle that is
  // given but not found fails.
  if (dc && !(d = FindGdi<DcObject>(dc))) return nullptr;
  if (!header || (init & ~static_cast<DWORD>(CBM_INIT))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  DibFormat f;
  const bool fill = (init & CBM_INIT) != 0;
  // Null bits skip ReadBitmapInfo altogether, so the error has to be set here. When ReadBitmapInfo
  // itself fails, the error it chose is left as it is.
  if (fill && (!bits || !ReadBitmapInfo(info, kUnknownSize, usage, true, &f))) {
    if (!bits) SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Widened before the sign is turned: -2147483648 has no positive counterpart in 32 bits. A
  // negative height means top-down rows in a DIB header, and here its absolute value counts.
  const int64_t height = header->biHeight < 0 ? -int64_t{header->biHeight} : header->biHeight;
  if (!CheckBitmapSize(header->biWidth, height)) return nullptr;
  HBITMAP handle = nullptr;
  BitmapObject* b = NewDeviceBitmap(header->biWidth, static_cast<int>(height), d && d->mono(), &handle);
  if (!b || !fill) return handle;
  // DibRow counts from the top of the image for either row order, so a smaller image lands at the
  // top left. For a 10x10 bitmap and an 8x20 image, 8 columns and 10 rows are copied.
  const int w = std::min(b->width, f.width), h = std::min(b->height, f.height);
  const BYTE* src = static_cast<const BYTE*>(bits);
  for (int y = 0; y < h; ++y) {
    uint32_t* row = &b->pixels[static_cast<size_t>(y) * b->width];
    ReadDibPixels(f, DibRow(f, src, y), 0, w, row);
    if (b->mono)
      for (int x = 0; x < w; ++x) row[x] = MonoPixel(row[x]);
  }
  return handle;
}

// Works in three ways: a header with biBitCount 0 is filled with the bitmap's own description,
// null bits give the header fields and the colour table, and otherwise the scan lines are copied
// as well. The first two return the bitmap's height, the last the number of lines copied.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info,
              UINT usage) {
  GdiCall call;
  if (!FindGdi<DcObject>(dc)) return 0;
  BitmapObject* b = FindGdi<BitmapObject>(bitmap);
  if (!b) return 0;
  if (!info || usage != DIB_RGB_COLORS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  BITMAPINFOHEADER& h = info->bmiHeader;
  // The fields of BITMAPINFOHEADER are written below and the colour table is placed biSize bytes
  // from the start, so the shorter core header cannot be taken here.
  if (h.biSize != sizeof(BITMAPINFOHEADER) && h.biSize != sizeof(BITMAPV4HEADER) && h.biSize != 124) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (h.biBitCount == 0) {
    if (bits) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    // Needed for its imageSize alone. A section answers with its own format, any other bitmap with
    // a bottom-up one made for its size and depth.
    const DibFormat own = b->section ? b->format : MakeDibFormat(b->width, b->height, false, b->bitCount);
    h.biWidth = b->width;
    h.biHeight = b->height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(b->bitCount);
    // BI_RGB even for a section with masks: the caller's header may have no room for them, and
    // asking for the bits in this format gives the same colours.
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(own.imageSize);
    h.biClrUsed = 0;
    h.biClrImportant = 0;
    return b->height;
  }
  if (h.biBitCount <= 8) h.biClrUsed = 0;  // the table is ours to fill, whatever was there
  DibFormat f;
  // The table is not read because the caller's table is output here: its memory may hold anything
  // before the call.
  if (!ReadBitmapInfo(info, kUnknownSize, usage, false, &f)) return 0;
  if (f.bitCount <= 8) {
    // A section of the same depth lends its own table; otherwise the default one.
    if (b->section && b->bitCount == f.bitCount) f.table = b->format.table;
    RGBQUAD* table = reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(info) + h.biSize);
    // Clears the full table, 256 entries or 1024 bytes at 8 bpp, even when fewer colours are
    // copied after it. The caller's buffer must have room for all of them.
    std::memset(table, 0, sizeof(RGBQUAD) << f.bitCount);
    std::copy(f.table.begin(), f.table.end(), table);
    // A count of 0 stands for a full table in a DIB header. At 8 bpp a table of 20 entries is
    // reported as 20, one of 256 as 0.
    h.biClrUsed = f.table.size() < (size_t{1} << f.bitCount) ? static_cast<DWORD>(f.table.size()) : 0;
  }
  h.biSizeImage = static_cast<DWORD>(f.imageSize);
  if (!bits) return b->height;

  const int64_t height = std::min(f.height, b->height);
  // A start beyond the last line is not treated as an error: 0 lines are copied and no error code
  // is set here.
  if (start >= height) return 0;
  const int64_t count = std::min<int64_t>(lines, height - start);
  const int w = std::min(f.width, b->width);
  SurfaceAccess access(b, false);
  // The writer keeps a reference to f, so f must outlive it, and its table must already be in
  // place for depths up to 8 bpp.
  DibWriter writer(f);
  BYTE* out = static_cast<BYTE*>(bits);
  std::vector<uint32_t> row(static_cast<size_t>(w));
  for (int64_t s = start; s < start + count; ++s) {
    const int sourceRow = static_cast<int>(b->height - 1 - s);
    const uint32_t* line = access.surface.Row(sourceRow);
    std::copy(line, line + w, row.begin());
    // The caller's buffer holds just the lines asked for, so BandRow places them relative to start
    // and not to the whole image.
    writer.Write(row.data(), 0, w, out + BandRow(f, s, start, count) * f.stride);
  }
  return static_cast<int>(count);
}

// The bits hold a band of the image that begins at startScan, and pixels outside the band or the
// image leave the target as it was. The result is the number of scan lines in the band, even if
// clipping lets none of them show.
int SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int srcX, int srcY,
                      UINT startScan, UINT lines, const void* bits, const BITMAPINFO* info,
                      UINT usage) {
  GdiCall call;
  DcObject* d = FindGdi<DcObject>(dc);
  if (!d) return 0;
  if (call.outermost())
    d->Record("SetDIBitsToDevice", POINT{srcX, srcY},
              RECT{x, y, static_cast<LONG>(x + static_cast<int64_t>(width)),
                   static_cast<LONG>(y + static_cast<int64_t>(height))},
              startScan);
  DibFormat f;
  if (!ReadBitmapInfo(info, kUnknownSize, usage, true, &f)) return 0;
  if (!bits) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (startScan >= static_cast<UINT>(f.height)) return 0;
  // Lines past the top of the image are cut off: with a height of 100, startScan 90 and 20 lines,
  // 10 remain.
  const int64_t count = std::min<int64_t>(lines, f.height - int64_t{startScan});
  if (count == 0) return 0;

  DcAccess a(d, true);
  Surface& s = a.surface();
  const int64_t dx = int64_t{x} + d->origin.x, dy = int64_t{y} + d->origin.y;
  const RECT target = ToSurface(*d, x, y, x + int64_t{width}, y + int64_t{height});
  const BYTE* data = static_cast<const BYTE*>(bits);
  std::vector<uint32_t> row;
  ForEachClipBox(a.clip(), target, [&](int x1, int y1, int x2, int y2) {
    for (int yy = y1; yy < y2; ++yy) {
      // Destination row j shows scan line srcY + height - 1 - j, counted from the bottom.
      const int64_t scan = int64_t{srcY} + int64_t{height} - 1 - (yy - dy);
      if (scan < startScan || scan >= startScan + count) continue;
      // The clip box is carried over to source columns and then cut to the image. If srcX is -2
      // and the box starts at dx, sx1 rises from -2 to 0.
      const int64_t sx1 = std::max<int64_t>(srcX + (x1 - dx), 0);
      const int64_t sx2 = std::min<int64_t>(srcX + (x2 - dx), f.width);
      if (sx1 >= sx2) continue;
      row.resize(static_cast<size_t>(sx2 - sx1));
      ReadDibPixels(f, data + BandRow(f, scan, startScan, count) * f.stride, static_cast<int>(sx1),
                    static_cast<int>(sx2 - sx1), row.data());
      // The inverse of the step to sx1, so that cut columns shift the output as well: for srcX -2
      // and sx1 0 writing starts at dx + 2.
      uint32_t* out = s.Row(yy) + (dx + (sx1 - srcX));
      for (size_t i = 0; i < row.size(); ++i) out[i] = s.Store(row[i]);
    }
  });
  return static_cast<int>(count);
}
