// Tests of DIBs: every depth, row order and mask form through SetDIBitsToDevice and back
// through GetDIBits, bands, sections of other depths, and headers that do not hold.
#include <cstring>
#include <random>

#include "canvas.h"

namespace {

// Sends pixel data in many DIB layouts into a 32-bit bitmap with SetDIBitsToDevice, reads it back
// with GetDIBits and compares the bytes; further tests cover bands, DIB sections, header queries,
// refused headers and CreateDIBitmap. A Form describes a layout, MakeInfo turns it into a header
// with room for a colour table, and RandomBits makes pixels that layout can hold. For layouts up
// to 8 bpp the colour table has to be filled in before RandomBits runs, because FirstIndexes reads
// it to choose usable indexes. DibTarget owns the DC and the bitmap that the calls draw into.
struct Form {
  const char* name;
  int bitCount;
  DWORD compression;
  // Red, green, blue in that order; zeros when compression is BI_RGB.
  DWORD masks[3];
  // Chooses where the masks travel: inside a BITMAPV4HEADER when true, in the 12 bytes behind a
  // 40-byte header when false.
  bool v4;
};

// Two band tests pick entry 6 (24 bpp) by position and have strides worked out for that depth, so
// a new row belongs after it.
const Form kForms[] = {
    {"1", 1, BI_RGB, {}, false},
    {"4", 4, BI_RGB, {}, false},
    {"8", 8, BI_RGB, {}, false},
    {"16 (5-5-5)", 16, BI_RGB, {}, false},
    {"16 (5-6-5 fields)", 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}, false},
    {"16 (4-4-4 fields, V4)", 16, BI_BITFIELDS, {0x0F00, 0x00F0, 0x000F}, true},
    {"24", 24, BI_RGB, {}, false},
    {"32", 32, BI_RGB, {}, false},
    {"32 (standard fields)", 32, BI_BITFIELDS, {0xFF0000, 0xFF00, 0xFF}, false},
    {"32 (high fields, V4)", 32, BI_BITFIELDS, {0xFF000000, 0x00FF0000, 0x0000FF00}, true},
    {"32 (narrow fields)", 32, BI_BITFIELDS, {0x3F, 0x7C0, 0x1F0000}, false},
};

// A BITMAPINFO of the form, with room for a full table after either header.
std::vector<BYTE> MakeInfo(const Form& f, int width, int height) {
  // Sized for the largest header plus 256 four-byte colours plus three masks. The zero fill leaves
  // the colour table black until someone writes it.
  std::vector<BYTE> storage(sizeof(BITMAPV4HEADER) + 256 * 4 + 12, 0);
  BITMAPV4HEADER h{};
  h.bV4Size = f.v4 ? sizeof(BITMAPV4HEADER) : sizeof(BITMAPINFOHEADER);
  h.bV4Width = width;
  // A negative height marks the rows as top-down; the callers pass height * order for that.
  h.bV4Height = height;
  h.bV4Planes = 1;
  h.bV4BitCount = static_cast<WORD>(f.bitCount);
  h.bV4V4Compression = f.compression;
  h.bV4RedMask = f.masks[0];
  h.bV4GreenMask = f.masks[1];
  h.bV4BlueMask = f.masks[2];
  // A V4 header starts with the same 40 bytes as a BITMAPINFOHEADER, so one struct serves both.
  // For the short header the copy stops before the V4 mask fields, which is why the next step
  // writes the masks separately.
  std::memcpy(storage.data(), &h, f.v4 ? sizeof h : sizeof(BITMAPINFOHEADER));
  if (!f.v4 && f.compression == BI_BITFIELDS) std::memcpy(storage.data() + 40, f.masks, 12);
  return storage;
}

// The table indexes whose colour comes first in the table: a colour maps back to those only.
std::vector<int> FirstIndexes(const BITMAPINFO* info, int bitCount) {
  // An entry is kept when no lower entry has the same blue, green and red; the fourth byte is left
  // out of the comparison. A table of black, red, green, red gives 0, 1, 2. Index 3 would come
  // back from a round trip as 1 and break the byte comparison.
  std::vector<int> out;
  // The table must hold a full 1 << bitCount entries. It is read through bmiColors, directly
  // behind a 40-byte header, which fits because the indexed forms have v4 false.
  const int n = 1 << bitCount;
  for (int i = 0; i < n; ++i) {
    bool first = true;
    for (int j = 0; j < i; ++j)
      if (std::memcmp(&info->bmiColors[i], &info->bmiColors[j], 3) == 0) first = false;
    if (first) out.push_back(i);
  }
  return out;
}

// Random pixels that the format can hold exactly; row padding stays zero.
std::vector<BYTE> RandomBits(const Form& f, const BITMAPINFO* info, int width, int height, uint32_t seed) {
  // Rows are rounded up to whole 32-bit words: 13 pixels at 24 bpp are 312 bits, (312 + 31) / 32 =
  // 10 words, so 40 bytes.
  const size_t stride = ((static_cast<size_t>(width) * f.bitCount + 31) / 32) * 4;
  std::vector<BYTE> bits(stride * height, 0);
  std::mt19937 rng(seed);
  // Stays empty above 8 bpp, where the modulo by its size below is not reached.
  const std::vector<int> indexes = f.bitCount <= 8 ? FirstIndexes(info, f.bitCount) : std::vector<int>{};
  for (int y = 0; y < height; ++y) {
    BYTE* row = bits.data() + stride * y;
    for (int x = 0; x < width; ++x) {
      const uint32_t r = rng();
      if (f.bitCount <= 8) {
        const unsigned v = static_cast<unsigned>(indexes[r % indexes.size()]);
        const size_t bit = static_cast<size_t>(x) * f.bitCount;
        // The leftmost pixel takes the highest bits of a byte. At 4 bpp x = 0 shifts by 4 and x =
        // 1 by 0; at 1 bpp x = 3 shifts by 4. The OR relies on the buffer starting as zeros.
        row[bit / 8] |= static_cast<BYTE>(v << (8 - f.bitCount - bit % 8));
      } else if (f.bitCount == 16) {
        // Bits outside the masks hold no colour and would not survive the round trip, so they are
        // cleared: bit 15 for 5-5-5, the top four bits for 4-4-4.
        const uint32_t mask = f.compression == BI_RGB ? 0x7FFF : f.masks[0] | f.masks[1] | f.masks[2];
        const uint32_t v = r & mask;
        // Low byte first, as DIB pixels are stored.
        row[2 * x] = static_cast<BYTE>(v);
        row[2 * x + 1] = static_cast<BYTE>(v >> 8);
      } else if (f.bitCount == 24) {
        std::memcpy(row + 3 * x, &r, 3);
      } else {
        // The same clearing for 32 bits: plain BI_RGB drops the top byte, and the narrow masks
        // 0x3F, 0x7C0 and 0x1F0000 leave 0x1F07FF.
        const uint32_t mask = f.compression == BI_RGB ? 0x00FFFFFF : f.masks[0] | f.masks[1] | f.masks[2];
        const uint32_t v = r & mask;
        std::memcpy(row + 4 * x, &v, 4);
      }
    }
  }
  return bits;
}

// Holds a memory DC with a fresh 32-bit bitmap selected for the length of a scope, so tests can
// name both the DC and the bitmap in their calls.
class DibTarget {
 public:
  DibTarget(int width, int height) {
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateBitmap(width, height, 1, 32, nullptr);
    old = SelectObject(dc, bitmap);
  }
  ~DibTarget() {
    // The bitmap has to leave the DC first, as GDI does not delete a bitmap that is still
    // selected.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
};

}  // namespace

TEST(Dibs, EveryFormSurvivesSetDIBitsToDeviceThenGetDIBits) {
  // With 13 pixels a row ends inside a byte at 1 and 4 bpp and needs padding at each depth below
  // 32, so both come under test.
  const int width = 13, height = 7;
  DibTarget target(width, height);
  for (const Form& f : kForms) {
    for (int order : {1, -1}) {
      SCOPED_TRACE(std::string(f.name) + (order < 0 ? " top-down" : " bottom-up"));
      std::vector<BYTE> storage = MakeInfo(f, width, height * order);
      auto* info = reinterpret_cast<BITMAPINFO*>(storage.data());
      if (f.bitCount <= 8) {  // the default table, as GetDIBits gives it
        // With null bits the call fills in the table without copying pixels. Were it skipped, the
        // table would be all black and FirstIndexes would return index 0 alone, leaving nothing to
        // tell apart.
        ASSERT_NE(GetDIBits(target.dc, target.bitmap, 0, height, nullptr, info, DIB_RGB_COLORS), 0);
      }
      // The seed is fixed per depth, so a failure repeats, and both row orders get the same bytes.
      const std::vector<BYTE> bits = RandomBits(f, info, width, height, 99u + f.bitCount);
      ASSERT_EQ(SetDIBitsToDevice(target.dc, 0, 0, width, height, 0, 0, 0, height, bits.data(), info,
                                  DIB_RGB_COLORS),
                height);
      std::vector<BYTE> back(bits.size(), 0);
      // The same info goes in again, so the pixels come back in the layout and row order they were
      // sent in.
      ASSERT_EQ(GetDIBits(target.dc, target.bitmap, 0, height, back.data(), info, DIB_RGB_COLORS), height);
      // Compares whole buffers, so row padding must come back as zero too.
      EXPECT_EQ(back, bits);
    }
  }
}

TEST(Dibs, BandsOfScanLinesLandWhereTheWholeImageWould) {
  const int width = 5, height = 6;
  const Form& f = kForms[6];  // 24 bpp
  for (int order : {1, -1}) {
    SCOPED_TRACE(order);
    std::vector<BYTE> storage = MakeInfo(f, width, height * order);
    auto* info = reinterpret_cast<BITMAPINFO*>(storage.data());
    const std::vector<BYTE> bits = RandomBits(f, info, width, height, 5);
    // 5 pixels of 24 bits are 120 bits, rounded up to 128, so 16 bytes.
    const size_t stride = 16;
    // One target gets the image in a single call, the other in bands; the first is the reference.
    DibTarget whole(width, height), banded(width, height);
    SetDIBitsToDevice(whole.dc, 0, 0, width, height, 0, 0, 0, height, bits.data(), info, DIB_RGB_COLORS);
    // Scan lines count from the bottom: lines 0-1, 2-4 and 5 come in three calls.
    const int bands[3][2] = {{0, 2}, {2, 3}, {5, 4}};
    for (const auto& band : bands) {
      const int start = band[0], lines = band[1];
      const int shown = std::min(lines, height - start);
      // A band's data starts at its lowest line for bottom-up bits, at its highest for top-down.
      const int firstRow = order > 0 ? start : height - start - shown;
      EXPECT_EQ(SetDIBitsToDevice(banded.dc, 0, 0, width, height, 0, 0, start, lines,
                                  bits.data() + stride * firstRow, info, DIB_RGB_COLORS),
                shown);
    }
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) EXPECT_EQ(GetPixel(banded.dc, x, y), GetPixel(whole.dc, x, y)) << x << "," << y;
    // A source rectangle: its lower-left corner is (srcX, srcY) counted from the bottom.
    DibTarget part(width, height);
    EXPECT_EQ(SetDIBitsToDevice(part.dc, 1, 1, 2, 2, 1, 3, 0, height, bits.data(), info, DIB_RGB_COLORS), height);
    EXPECT_EQ(GetPixel(part.dc, 1, 1), GetPixel(whole.dc, 1, height - 5));
    EXPECT_EQ(GetPixel(part.dc, 2, 2), GetPixel(whole.dc, 2, height - 4));
    // Outside the destination rectangle the new bitmap keeps its initial black.
    EXPECT_EQ(GetPixel(part.dc, 0, 0), kBlack);
  }
}

TEST(Dibs, GetDIBitsBandsAreSlicesOfTheWholeImage) {
  const int width = 3, height = 6;
  DibTarget target(width, height);
  // Each pixel gets its own colour, so a row or column out of place shows up; the largest
  // component is 5 * 40 = 200 and fits a byte.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) SetPixel(target.dc, x, y, RGB(x * 40, y * 40, 7));
  for (int order : {1, -1}) {
    SCOPED_TRACE(order);
    std::vector<BYTE> storage = MakeInfo(kForms[6], width, height * order);  // 24 bpp
    auto* info = reinterpret_cast<BITMAPINFO*>(storage.data());
    // 3 pixels of 24 bits are 72 bits, rounded up to 96, so 12 bytes.
    const size_t stride = 12;
    std::vector<BYTE> whole(stride * height), band(stride * 3);
    ASSERT_EQ(GetDIBits(target.dc, target.bitmap, 0, height, whole.data(), info, DIB_RGB_COLORS), height);
    ASSERT_EQ(GetDIBits(target.dc, target.bitmap, 2, 3, band.data(), info, DIB_RGB_COLORS), 3);
    // Scan lines 2-4 from the bottom: rows 2-4 of bottom-up bits, rows 1-3 of top-down ones.
    const size_t first = order > 0 ? 2 : 1;
    EXPECT_EQ(band, std::vector<BYTE>(whole.begin() + stride * first, whole.begin() + stride * (first + 3)));
    EXPECT_EQ(GetDIBits(target.dc, target.bitmap, 5, 10, band.data(), info, DIB_RGB_COLORS), 1);
    EXPECT_EQ(GetDIBits(target.dc, target.bitmap, 6, 1, band.data(), info, DIB_RGB_COLORS), 0);
  }
}

TEST(Dibs, SectionsShowDrawingWhenTheCallReturns) {
  // A 32-bit section is drawn in place.
  Canvas c(3, 3);
  SetPixel(c.dc(), 2, 1, RGB(9, 8, 7));
  // A COLORREF keeps red in its low byte, while the 32-bit pixel keeps red in bits 16-23, so 9, 8,
  // 7 reads as 0x00090807.
  EXPECT_EQ(c.Raw(2, 1), 0x00090807u);

  // An 8-bit section converts around the call; untouched pixels keep their index.
  std::vector<BYTE> storage;
  BITMAPINFO* info = InfoFor(&storage, 4, 1, 8);
  // Cuts the table to four entries; 0 would mean the full 256.
  info->bmiHeader.biClrUsed = 4;
  // RGBQUAD runs blue, green, red, so entries 1 and 3 are both red and entry 2 is green.
  const RGBQUAD table[4] = {{0, 0, 0, 0}, {0, 0, 255, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}};
  std::memcpy(info->bmiColors, table, sizeof table);
  BYTE* bits = nullptr;
  // The section owns the memory bits points to; it may be used until the section is deleted.
  HBITMAP section = CreateDIBSection(nullptr, info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
  ASSERT_NE(section, nullptr);
  bits[3] = 3;  // red too, but not the first red of the table
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, section);
  HBRUSH red = CreateSolidBrush(kRed);
  const RECT r{0, 0, 2, 1};
  FillRect(dc, &r, red);
  EXPECT_EQ(bits[0], 1);  // the nearest entry, lowest index on a tie
  EXPECT_EQ(bits[1], 1);
  EXPECT_EQ(bits[2], 0);
  // Pixel 3 lies outside the filled x range 0-1. Converting the whole row back from colours would
  // have turned its index into 1, the first red.
  EXPECT_EQ(bits[3], 3);
  EXPECT_EQ(GetPixel(dc, 3, 0), kRed);
  // This green is not in the table; entry 2 at 255 is 55 away, black is 200 away.
  SetPixel(dc, 2, 0, RGB(0, 200, 0));
  EXPECT_EQ(bits[2], 2);

  // GetDIBits to 8 bpp hands out the section's own table.
  std::vector<BYTE> outStorage;
  BITMAPINFO* out = InfoFor(&outStorage, 4, 1, 8);
  BYTE got[4] = {};
  EXPECT_EQ(GetDIBits(dc, section, 0, 1, got, out, DIB_RGB_COLORS), 1);
  // The header asked for 8 bpp without a table of its own; the call writes the section's four
  // colours and their count into it.
  EXPECT_EQ(out->bmiHeader.biClrUsed, 4u);
  EXPECT_EQ(std::memcmp(out->bmiColors, table, sizeof table), 0);
  EXPECT_EQ(got[2], 2);
  SelectObject(dc, old);
  DeleteObject(red);
  DeleteObject(section);
  DeleteDC(dc);
}

TEST(Dibs, GetDIBitsDescribesTheBitmapWhenAskedWithBitCountZero) {
  HBITMAP b = CreateBitmap(33, 9, 1, 32, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  // biBitCount stays 0, which turns the call into a query: it fills in the header and copies no
  // pixels.
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  EXPECT_NE(GetDIBits(dc, b, 0, 0, nullptr, &info, DIB_RGB_COLORS), 0);
  EXPECT_EQ(info.bmiHeader.biWidth, 33);
  EXPECT_EQ(info.bmiHeader.biHeight, 9);
  EXPECT_EQ(info.bmiHeader.biBitCount, 32);
  // A row is 33 * 4 = 132 bytes, already a multiple of 4, so 9 rows take 1188.
  EXPECT_EQ(info.bmiHeader.biSizeImage, 33u * 4 * 9);
  DeleteObject(b);
  DeleteDC(dc);
}

TEST(Dibs, HeadersThatDoNotHoldFail) {
  // Each spoil function starts from the same 8 by 8, 32-bit header and changes what its case is
  // about.
  struct Case {
    const char* what;
    void (*spoil)(BITMAPINFO*);
  } cases[] = {
      {"old core header", [](BITMAPINFO* i) { i->bmiHeader.biSize = 12; }},
      {"short header", [](BITMAPINFO* i) { i->bmiHeader.biSize = 39; }},
      {"no width", [](BITMAPINFO* i) { i->bmiHeader.biWidth = 0; }},
      {"negative width", [](BITMAPINFO* i) { i->bmiHeader.biWidth = -4; }},
      {"too wide", [](BITMAPINFO* i) { i->bmiHeader.biWidth = 32768; }},
      {"no height", [](BITMAPINFO* i) { i->bmiHeader.biHeight = 0; }},
      {"too many pixels", [](BITMAPINFO* i) { i->bmiHeader.biWidth = i->bmiHeader.biHeight = 20000; }},
      {"two planes", [](BITMAPINFO* i) { i->bmiHeader.biPlanes = 2; }},
      {"2 bpp", [](BITMAPINFO* i) { i->bmiHeader.biBitCount = 2; }},
      {"RLE8", [](BITMAPINFO* i) { i->bmiHeader.biBitCount = 8, i->bmiHeader.biCompression = BI_RLE8; }},
      {"JPEG", [](BITMAPINFO* i) { i->bmiHeader.biCompression = BI_JPEG; }},
      {"PNG", [](BITMAPINFO* i) { i->bmiHeader.biCompression = BI_PNG; }},
      {"24-bit fields", [](BITMAPINFO* i) { i->bmiHeader.biBitCount = 24, i->bmiHeader.biCompression = BI_BITFIELDS; }},
      {"table too long", [](BITMAPINFO* i) { i->bmiHeader.biBitCount = 4, i->bmiHeader.biClrUsed = 17; }},
      {"split mask", [](BITMAPINFO* i) {
         // Bits 0-3 and 8-11 with a gap between them; the other two masks are contiguous and
         // overlap nothing, so the gap is what gets refused.
         const DWORD m[3] = {0x0F0F, 0x30, 0xC0};
         i->bmiHeader.biBitCount = 16, i->bmiHeader.biCompression = BI_BITFIELDS;
         std::memcpy(i->bmiColors, m, 12);
       }},
      {"wide mask", [](BITMAPINFO* i) {
         // Twelve contiguous bits, more than the eight a colour component can hold.
         const DWORD m[3] = {0xFFF00000, 0xFF00, 0xFF};
         i->bmiHeader.biCompression = BI_BITFIELDS;
         std::memcpy(i->bmiColors, m, 12);
       }},
      {"overlapping masks", [](BITMAPINFO* i) {
         // The green term works out as 0x00FF00; the overlap is between red and blue, which are
         // both 0xFF0000.
         const DWORD m[3] = {0xFF0000, 0xFFFF00 & 0x00FF00, 0xFF0000};
         i->bmiHeader.biCompression = BI_BITFIELDS;
         std::memcpy(i->bmiColors, m, 12);
       }},
      {"mask beyond 16 bits", [](BITMAPINFO* i) {
         // The red mask occupies bits 16-20, which a 16-bit pixel does not have.
         const DWORD m[3] = {0x1F0000, 0x3E0, 0x1F};
         i->bmiHeader.biBitCount = 16, i->bmiHeader.biCompression = BI_BITFIELDS;
         std::memcpy(i->bmiColors, m, 12);
       }},
  };
  for (const Case& c : cases) {
    // Fresh storage per case, so one case's changes don't reach the next.
    std::vector<BYTE> storage;
    BITMAPINFO* info = InfoFor(&storage, 8, 8, 32);
    c.spoil(info);
    // Starts as a non-null value to show that a failed call resets the pointer to null; the
    // cleared last error likewise rules out a leftover code.
    void* bits = reinterpret_cast<void*>(1);
    SetLastError(0);
    EXPECT_EQ(CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr) << c.what;
    EXPECT_EQ(bits, nullptr) << c.what;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << c.what;
  }
  // The header is left whole this time; the call differs in asking for DIB_PAL_COLORS and passing
  // no pointer for the bits.
  std::vector<BYTE> storage;
  EXPECT_EQ(CreateDIBSection(nullptr, InfoFor(&storage, 8, 8, 32), DIB_PAL_COLORS, nullptr, nullptr, 0), nullptr);
}

TEST(Dibs, CreateDIBitmapTakesTheDcsFormatAndTheBits) {
  std::vector<BYTE> storage;
  BITMAPINFO* info = InfoFor(&storage, 2, 1, 24);
  // Two pixels in blue, green, red order, then two bytes of padding: the first is red 0x30, green
  // 0x20, blue 0x10, the second white.
  const BYTE bits[8] = {0x10, 0x20, 0x30, 0xFF, 0xFF, 0xFF, 0, 0};
  Canvas colour(1, 1);
  // CBM_INIT makes the call copy the bits; the depth of the new bitmap follows the DC, not the 24
  // bpp header.
  HBITMAP b = CreateDIBitmap(colour.dc(), &info->bmiHeader, CBM_INIT, bits, info, DIB_RGB_COLORS);
  ASSERT_NE(b, nullptr);
  BITMAP bm{};
  GetObjectA(b, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP mono = CreateDIBitmap(dc, &info->bmiHeader, CBM_INIT, bits, info, DIB_RGB_COLORS);
  GetObjectA(mono, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);  // a fresh memory DC is monochrome
  HGDIOBJ old = SelectObject(dc, b);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0x30, 0x20, 0x10));
  // This puts b out of the DC again; old still holds the DC's first bitmap, which goes back before
  // the deletes.
  SelectObject(dc, mono);
  // The components add up to 0x60 = 96, dark enough to become black in one bit, while the white
  // pixel stays white.
  EXPECT_EQ(GetPixel(dc, 0, 0), kBlack);
  EXPECT_EQ(GetPixel(dc, 1, 0), kWhite);
  SelectObject(dc, old);
  DeleteObject(b);
  DeleteObject(mono);
  DeleteDC(dc);
}
