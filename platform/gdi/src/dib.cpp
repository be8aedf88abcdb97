// DIB formats and row conversion. Every size is computed in 64 bits and checked against the
// layer's limits before anything is read, so a lying header never leads past the data.
#include "dib.h"

#include <array>
#include <bit>
#include <cstring>

namespace {

// Takes red, green, blue, while RGBQUAD stores blue first.
RGBQUAD Quad(BYTE r, BYTE g, BYTE b) { return RGBQUAD{b, g, r, 0}; }

struct Tables {
  std::array<RGBQUAD, 2> mono;
  std::array<RGBQUAD, 16> vga;
  std::array<RGBQUAD, 256> system;
};

// Built on the first call and constant afterwards, so pointers into the tables stay valid and can
// be shared.
const Tables& TheTables() {
  static const Tables tables = [] {
    Tables t;
    t.mono = {Quad(0, 0, 0), Quad(255, 255, 255)};
    const BYTE vga[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                             {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                             {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                             {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    for (int i = 0; i < 16; ++i) t.vga[i] = Quad(vga[i][0], vga[i][1], vga[i][2]);
    // The 20 static colours at both ends, a 6x6x6 cube and greys between them.
    const BYTE low[10][3] = {{0, 0, 0},     {128, 0, 0},   {0, 128, 0},     {128, 128, 0},
                             {0, 0, 128},   {128, 0, 128}, {0, 128, 128},   {192, 192, 192},
                             {192, 220, 192}, {166, 202, 240}};
    const BYTE high[10][3] = {{255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},
                              {0, 255, 0},     {255, 255, 0},   {0, 0, 255},     {255, 0, 255},
                              {0, 255, 255},   {255, 255, 255}};
    for (int i = 0; i < 10; ++i) {
      t.system[i] = Quad(low[i][0], low[i][1], low[i][2]);
      // The second ten static colours fill entries 246 to 255, leaving 10 to 245 for the cube and
      // greys.
      t.system[246 + i] = Quad(high[i][0], high[i][1], high[i][2]);
    }
    // The cube's 216 colours take entries 10 to 225, with blue varying fastest: r=5, g=0, b=0
    // lands at 10 + 180 = 190. The greys then fill the 20 entries from 226 to 245.
    int n = 10;
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b)
          t.system[n++] = Quad(static_cast<BYTE>(r * 51), static_cast<BYTE>(g * 51),
                               static_cast<BYTE>(b * 51));
    for (int i = 0; n < 246; ++i, ++n) {
      const BYTE v = static_cast<BYTE>(4 + i * 12);  // 4..232: no cube level, no static grey
      t.system[n] = Quad(v, v, v);
    }
    return t;
  }();
  return tables;
}

// A mask's field: contiguous, at most 8 bits, inside the pixel.
bool MakeChannel(DWORD mask, int bitCount, DibChannel* channel) {
  *channel = DibChannel{};
  // An absent channel is valid; its zero bit count makes reading give 0 and writing skip it.
  if (mask == 0) return true;
  // The width test comes first because shifting a 32-bit value by 32 is undefined.
  if (bitCount < 32 && (mask >> bitCount) != 0) return false;
  const int shift = std::countr_zero(mask);
  const DWORD field = mask >> shift;
  // Adding one to an unbroken run of ones clears them all. Mask 0x03E0 gives field 0x1F, and 0x1F
  // & 0x20 is 0; mask 0x0A gives field 5, and 5 & 6 is 4, so it is refused.
  if ((field & (field + 1)) != 0) return false;  // not contiguous
  const int bits = std::popcount(field);
  // Expand and ToFields shift by 8 minus the bit count, which must not become negative.
  if (bits > 8) return false;
  *channel = DibChannel{mask, shift, bits};
  return true;
}

// Widens a field to 8 bits by repeating its bits.
uint32_t Expand(uint32_t value, int bits) {
  // Needed for more than speed: with zero bits the loop's step would be zero and it would not end.
  if (bits == 0) return 0;
  uint32_t out = 0;
  // The value is placed at the top of the byte, then repeated below itself until the byte is full.
  // For 5 bits, 0x15 gives 0xA8 at position 3 and 0x05 at position -2, together 0xAD; 0x1F becomes
  // 0xFF, so full intensity stays full.
  for (int pos = 8 - bits; pos > -bits; pos -= bits) out |= pos >= 0 ? value << pos : value >> -pos;
  return out & 0xff;
}

uint32_t FromFields(const DibFormat& f, uint32_t v) {
  const DibChannel* c = f.channels;
  return (Expand((v & c[0].mask) >> c[0].shift, c[0].bits) << 16) |
         (Expand((v & c[1].mask) >> c[1].shift, c[1].bits) << 8) |
         Expand((v & c[2].mask) >> c[2].shift, c[2].bits);
}

// Keeps the top bits of each colour, without rounding. This undoes Expand exactly: 0xAD >> 3 is
// 0x15 again. Bits 24 to 31 of the pixel are dropped.
uint32_t ToFields(const DibFormat& f, uint32_t pixel) {
  const DibChannel* c = f.channels;
  const uint32_t rgb[3] = {(pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff};
  uint32_t v = 0;
  for (int i = 0; i < 3; ++i)
    if (c[i].bits) v |= (rgb[i] >> (8 - c[i].bits)) << c[i].shift;
  return v;
}

uint32_t FromQuad(const RGBQUAD& q) {
  return (uint32_t{q.rgbRed} << 16) | (uint32_t{q.rgbGreen} << 8) | q.rgbBlue;
}

bool Fail(DWORD error) {
  SetLastError(error);
  return false;
}

// Copies the bytes because the pointer may not be aligned for a DWORD.
DWORD ReadDword(const BYTE* p) {
  DWORD v;
  std::memcpy(&v, p, 4);
  return v;
}

}  // namespace

// The count of entries is not returned; callers work it out from the depth. Depths other than 1
// and 4 get the 256-entry table.
const RGBQUAD* DefaultColorTable(int bitCount) {
  const Tables& t = TheTables();
  return bitCount == 1 ? t.mono.data() : bitCount == 4 ? t.vga.data() : t.system.data();
}

// bitCount has to be set beforehand, since the masks are checked against it. A false return may
// leave some channels already replaced, so the format should then be discarded.
bool SetDibMasks(DibFormat* f, DWORD red, DWORD green, DWORD blue) {
  if (!MakeChannel(red, f->bitCount, &f->channels[0]) ||
      !MakeChannel(green, f->bitCount, &f->channels[1]) ||
      !MakeChannel(blue, f->bitCount, &f->channels[2]))
    return false;
  // Overlapping channels would make ToFields mix two colours in the same bits.
  if ((red & green) || (red & blue) || (green & blue)) return false;
  // Only this exact layout matches the layer's own pixels, which lets a bitmap section be drawn in
  // place.
  f->standard32 = f->bitCount == 32 && red == 0xFF0000 && green == 0xFF00 && blue == 0xFF;
  return true;
}

// Does no checking itself: ReadBitmapInfo tests dimensions and depth before calling it. Height is
// positive here, with the row order carried by topDown.
DibFormat MakeDibFormat(int width, int height, bool topDown, int bitCount) {
  DibFormat f;
  f.width = width;
  f.height = height;
  f.topDown = topDown;
  f.bitCount = bitCount;
  // Rows are padded to whole 32-bit units. Five pixels at 24 bpp are 120 bits, so (120 + 31) / 32
  // = 4 units, or 16 bytes.
  f.stride = ((static_cast<size_t>(width) * bitCount + 31) / 32) * 4;
  f.imageSize = f.stride * static_cast<size_t>(height);
  f.infoSize = sizeof(BITMAPINFOHEADER);
  if (bitCount <= 8) {
    const RGBQUAD* table = DefaultColorTable(bitCount);
    f.table.assign(table, table + (1 << bitCount));
    f.infoSize += f.table.size() * sizeof(RGBQUAD);
  } else if (bitCount == 16) {
    // The default 16-bit layout is five bits per colour with the top bit unused.
    SetDibMasks(&f, 0x7C00, 0x03E0, 0x001F);
  } else {
    SetDibMasks(&f, 0xFF0000, 0xFF00, 0xFF);
  }
  return f;
}

bool ReadBitmapInfo(const void* data, size_t available, UINT usage, bool readTable,
                    DibFormat* out) {
  // Parses in the order the data is laid out: header, optional masks, then colour table, with
  // offset marking the end of what has been accepted. The result is moved to the caller only at
  // the end, so a failure leaves *out unchanged.
  if (!data) return Fail(ERROR_INVALID_PARAMETER);
  if (usage != DIB_RGB_COLORS) return Fail(ERROR_INVALID_PARAMETER);
  const BYTE* p = static_cast<const BYTE*>(data);
  if (available < sizeof(BITMAPINFOHEADER)) return Fail(ERROR_INVALID_DATA);
  BITMAPINFOHEADER h;
  std::memcpy(&h, p, sizeof h);
  if (h.biSize != sizeof(BITMAPINFOHEADER) && h.biSize != sizeof(BITMAPV4HEADER) && h.biSize != 124)
    return Fail(ERROR_INVALID_PARAMETER);
  if (available < h.biSize) return Fail(ERROR_INVALID_DATA);
  // Widened before negating, because the lowest 32-bit value has no positive counterpart. It
  // becomes 2147483648 and fails the limit test below.
  const int64_t height = h.biHeight < 0 ? -int64_t{h.biHeight} : int64_t{h.biHeight};
  if (h.biWidth < 1 || h.biWidth > kMaxDimension || height < 1 || height > kMaxDimension ||
      int64_t{h.biWidth} * height > kMaxPixels || h.biPlanes != 1)
    return Fail(ERROR_INVALID_PARAMETER);
  const int bpp = h.biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
    return Fail(ERROR_INVALID_PARAMETER);
  if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && (bpp == 16 || bpp == 32)))
    return Fail(ERROR_INVALID_PARAMETER);

  DibFormat f = MakeDibFormat(h.biWidth, static_cast<int>(height), h.biHeight < 0, bpp);
  f.compression = h.biCompression;
  size_t offset = h.biSize;
  if (h.biCompression == BI_BITFIELDS) {
    const BYTE* masks = p + sizeof(BITMAPINFOHEADER);  // in the V4 header, or after the old one
    // With the short header the masks are an extra 12 bytes that must be checked and skipped,
    // moving offset from 40 to 52. Longer headers contain them, and their full size was checked
    // above.
    if (h.biSize == sizeof(BITMAPINFOHEADER)) {
      if (available - offset < 12) return Fail(ERROR_INVALID_DATA);
      offset += 12;
    }
    if (!SetDibMasks(&f, ReadDword(masks), ReadDword(masks + 4), ReadDword(masks + 8)))
      return Fail(ERROR_INVALID_PARAMETER);
  }
  size_t entries = h.biClrUsed;
  if (bpp <= 8) {
    // Zero means a full table, such as 16 entries at 4 bpp.
    if (entries == 0) entries = size_t{1} << bpp;
    if (entries > (size_t{1} << bpp)) return Fail(ERROR_INVALID_PARAMETER);
  } else if (entries > 256) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  if (readTable || bpp > 8) {
    // Dividing the remaining bytes avoids multiplying a count taken from the header. Above 8 bpp
    // the entries are not used as colours, but they still occupy space and must be present.
    if ((available - offset) / sizeof(RGBQUAD) < entries) return Fail(ERROR_INVALID_DATA);
    if (bpp <= 8) {
      // The table may be shorter than the depth allows. When readTable is false, the default table
      // from MakeDibFormat stays instead.
      f.table.resize(entries);
      std::memcpy(f.table.data(), p + offset, entries * sizeof(RGBQUAD));
    }
  }
  // The size of everything ahead of the pixels in a packed DIB, including masks and any unused
  // table entries.
  f.infoSize = offset + entries * sizeof(RGBQUAD);
  *out = std::move(f);
  return true;
}

const BYTE* DibRow(const DibFormat& f, const BYTE* bits, int y) {
  // y counts from the top of the picture. In a bottom-up DIB of height 100, y = 0 is stored row
  // 99.
  const size_t row = f.topDown ? static_cast<size_t>(y) : static_cast<size_t>(f.height - 1 - y);
  return bits + row * f.stride;
}

BYTE* DibRow(const DibFormat& f, BYTE* bits, int y) {
  return const_cast<BYTE*>(DibRow(f, static_cast<const BYTE*>(bits), y));
}

// Converts count pixels starting at column x0 of a row found with DibRow. The range is not checked
// here; the caller must keep x0 + count within the width.
void ReadDibPixels(const DibFormat& f, const BYTE* row, int x0, int count, uint32_t* out) {
  const size_t tableSize = f.table.size();
  for (int i = 0; i < count; ++i) {
    const size_t x = static_cast<size_t>(x0 + i);
    switch (f.bitCount) {
      case 1:
      case 4:
      case 8: {
        const size_t bit = x * f.bitCount;
        const unsigned byte = row[bit / 8];
        // The leftmost pixel sits in the highest bits. At 4 bpp, x = 3 starts at bit 12, which is
        // byte 1 with a shift of 8 - 4 - 4 = 0, the low half.
        const unsigned index = (byte >> (8 - f.bitCount - bit % 8)) & ((1u << f.bitCount) - 1);
        // An index past a shortened table reads as black instead of running off its end.
        out[i] = index < tableSize ? FromQuad(f.table[index]) : 0;
        break;
      }
      case 16: out[i] = FromFields(f, row[2 * x] | (row[2 * x + 1] << 8)); break;
      case 24:
        out[i] = (uint32_t{row[3 * x + 2]} << 16) | (uint32_t{row[3 * x + 1]} << 8) | row[3 * x];
        break;
      default: {
        const uint32_t v = ReadDword(row + 4 * x);
        // Plain 32-bit pixels are copied whole, top byte included; masked ones go through the
        // channels and get a zero top byte.
        out[i] = f.compression == BI_RGB ? v : FromFields(f, v);
        break;
      }
    }
  }
}

DibWriter::DibWriter(const DibFormat& format) : format_(format) {
  // Only palette formats search for colours, so other depths carry no cache.
  if (format.bitCount <= 8) cache_.resize(4096);
}

BYTE DibWriter::Nearest(uint32_t pixel) {
  pixel &= kRgbMask;
  // Each colour has a single slot, chosen by folding its high bits into the low 12. A colliding
  // colour overwrites the entry, which costs a new search but does not give a wrong index, because
  // the full key is compared.
  CacheEntry& entry = cache_[(pixel ^ (pixel >> 12) ^ (pixel >> 20)) & 4095];
  if (entry.key == pixel) return entry.index;
  const int r = (pixel >> 16) & 0xff, g = (pixel >> 8) & 0xff, b = pixel & 0xff;
  int best = 0;
  int bestDistance = INT32_MAX;
  for (size_t i = 0; i < format_.table.size(); ++i) {
    const RGBQUAD& q = format_.table[i];
    const int dr = r - q.rgbRed, dg = g - q.rgbGreen, db = b - q.rgbBlue;
    const int d = dr * dr + dg * dg + db * db;
    // The strict comparison lets the lowest index win a tie. With a black and white table,
    // 0x7F7F7F is 48387 from black and 49152 from white, so it maps to black; 0x808080 maps to
    // white.
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<int>(i);
      if (d == 0) break;
    }
  }
  entry = CacheEntry{pixel, static_cast<BYTE>(best)};
  return entry.index;
}

void DibWriter::Write(const uint32_t* in, int x0, int count, BYTE* row) {
  const DibFormat& f = format_;
  for (int i = 0; i < count; ++i) {
    const size_t x = static_cast<size_t>(x0 + i);
    const uint32_t p = in[i];
    switch (f.bitCount) {
      case 1:
      case 4:
      case 8: {
        const size_t bit = x * f.bitCount;
        const int shift = 8 - f.bitCount - static_cast<int>(bit % 8);
        const unsigned fieldMask = ((1u << f.bitCount) - 1) << shift;
        BYTE& byte = row[bit / 8];
        // Replaces only this pixel's bits, so neighbours outside the written range survive. At 1
        // bpp, x = 10 falls in byte 1 with shift 5, and only mask 0x20 is changed.
        byte = static_cast<BYTE>((byte & ~fieldMask) | (unsigned{Nearest(p)} << shift));
        break;
      }
      case 16: {
        const uint32_t v = ToFields(f, p);
        row[2 * x] = static_cast<BYTE>(v);
        row[2 * x + 1] = static_cast<BYTE>(v >> 8);
        break;
      }
      case 24:
        row[3 * x] = static_cast<BYTE>(p);
        row[3 * x + 1] = static_cast<BYTE>(p >> 8);
        row[3 * x + 2] = static_cast<BYTE>(p >> 16);
        break;
      default: {
        // Mirrors ReadDibPixels: uncompressed pixels keep their top byte, while masked ones hold
        // just the channel bits.
        const uint32_t v = f.compression == BI_RGB ? p : ToFields(f, p);
        std::memcpy(row + 4 * x, &v, 4);
        break;
      }
    }
  }
}
