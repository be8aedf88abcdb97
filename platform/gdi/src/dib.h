// DIB formats: reading and checking a BITMAPINFO, and converting rows between DIB bits of
// 1-32 bpp and 32-bit pixels. Used by DIB sections, SetDIBitsToDevice, GetDIBits and icons.
#pragma once

#include <cstddef>
#include <vector>

#include "pixel.h"

constexpr int kMaxDimension = 32767;
constexpr int64_t kMaxPixels = int64_t{1} << 28;

struct DibChannel {
  DWORD mask = 0;
  int shift = 0;
  int bits = 0;
};

struct DibFormat {
  int width = 0;
  int height = 0;  // always positive
  bool topDown = false;
  int bitCount = 0;
  DWORD compression = BI_RGB;
  DibChannel channels[3];  // red, green, blue (16 and 32 bpp)
  bool standard32 = false;  // 32 bpp with the 8-8-8 layout of our pixels
  std::vector<RGBQUAD> table;
  size_t stride = 0;
  size_t imageSize = 0;
  size_t infoSize = 0;  // header, masks and colour table as they stand in memory

  DWORD Mask(int i) const { return channels[i].mask; }
};

// Reads the BITMAPINFO at data, at most available bytes of it. With readTable false the colour
// table is not read (the caller fills it). Fails with ERROR_INVALID_PARAMETER for what the
// layer does not take (compression, depth, size) and ERROR_INVALID_DATA for a header that
// claims more than there is.
bool ReadBitmapInfo(const void* data, size_t available, UINT usage, bool readTable,
                    DibFormat* format);

// A format of the given depth with the default table or masks, for bitmaps the layer makes.
DibFormat MakeDibFormat(int width, int height, bool topDown, int bitCount);
bool SetDibMasks(DibFormat* format, DWORD red, DWORD green, DWORD blue);

// Row y (0 = top of the image) of bits laid out as the format says.
const BYTE* DibRow(const DibFormat& format, const BYTE* bits, int y);
BYTE* DibRow(const DibFormat& format, BYTE* bits, int y);

// Pixels x0..x0+count-1 of a row. 32 bpp BI_RGB keeps the fourth byte; the others give 0.
void ReadDibPixels(const DibFormat& format, const BYTE* row, int x0, int count, uint32_t* out);

// The reverse; ≤ 8 bpp takes the nearest table entry (ties: the lowest index).
class DibWriter {
 public:
  explicit DibWriter(const DibFormat& format);
  void Write(const uint32_t* in, int x0, int count, BYTE* row);

 private:
  BYTE Nearest(uint32_t pixel);
  const DibFormat& format_;
  struct CacheEntry {
    uint32_t key = 0xFFFFFFFF;
    BYTE index = 0;
  };
  std::vector<CacheEntry> cache_;
};

// The default tables: black and white, the 16 VGA colours, the 256 system palette colours.
const RGBQUAD* DefaultColorTable(int bitCount);
