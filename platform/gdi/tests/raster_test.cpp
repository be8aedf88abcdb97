// Tests of the raster operations: the bitwise codes, inversions that undo themselves, pattern
// brushes and the colour rules between monochrome and colour bitmaps.
#include "canvas.h"

namespace {

// A monochrome bitmap of 8 rows, one byte (and a padding byte) each.
HBITMAP MonoPattern(BYTE even, BYTE odd) {
  BYTE rows[16] = {};
  for (int y = 0; y < 8; ++y) rows[2 * y] = y % 2 ? odd : even;
  return CreateBitmap(8, 8, 1, 1, rows);
}

void Paint(Canvas& c, int width, int height, uint32_t seed) {
  for (int i = 0; i < width * height; ++i) {
    seed = seed * 1103515245u + 12345u;
    c.bits()[i] = (seed >> 8) & 0xFFFFFF;
  }
}

}  // namespace

TEST(Raster, SourceCodesAreAndOrXor) {
  struct Case {
    DWORD rop;
    uint32_t expected;
  } cases[] = {{SRCCOPY, 0x00F0CC0F}, {SRCAND, 0x00F08800}, {SRCPAINT, 0x00F0EEFF}, {SRCINVERT, 0x000066FF}};
  for (const Case& k : cases) {
    Canvas src(2, 2), dst(2, 2);
    for (int i = 0; i < 4; ++i) {
      src.bits()[i] = 0x00F0CC0F;
      dst.bits()[i] = 0x00F0AAF0;
    }
    ASSERT_TRUE(BitBlt(dst.dc(), 0, 0, 2, 2, src.dc(), 0, 0, k.rop));
    EXPECT_EQ(dst.Raw(1, 1), k.expected) << std::hex << k.rop;
  }
  Canvas c(2, 2);
  SetLastError(0);
  EXPECT_FALSE(BitBlt(c.dc(), 0, 0, 2, 2, c.dc(), 0, 0, NOTSRCCOPY));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(PatBlt(c.dc(), 0, 0, 2, 2, SRCCOPY));
  EXPECT_FALSE(PatBlt(c.dc(), 0, 0, 2, 2, WHITENESS));
}

TEST(Raster, InversionsTwiceRestoreEveryPixel) {
  Canvas c(37, 23);
  Paint(c, 37, 23, 7);
  const std::vector<uint32_t> before(c.bits(), c.bits() + 37 * 23);
  Selected brush(c.dc(), CreatePatternBrush(MonoPattern(0x55, 0xAA)));
  for (DWORD rop : {static_cast<DWORD>(PATINVERT), static_cast<DWORD>(DSTINVERT)}) {
    ASSERT_TRUE(PatBlt(c.dc(), 3, 2, 30, 19, rop));
    EXPECT_NE(c.Raw(3, 2), before[2 * 37 + 3]);
    ASSERT_TRUE(PatBlt(c.dc(), 3 + 30, 2 + 19, -30, -19, rop));  // the same area, given backwards
    EXPECT_EQ(std::vector<uint32_t>(c.bits(), c.bits() + 37 * 23), before);
  }
}

TEST(Raster, AMonochromePatternShowsTheTextColourOnItsZeroBits) {
  Canvas c(16, 16);
  HBITMAP pattern = MonoPattern(0x55, 0xAA);  // 0x55 = 01010101: x = 0 is a 0 bit
  Selected brush(c.dc(), CreatePatternBrush(pattern));
  DeleteObject(pattern);  // the brush keeps its own copy
  SetTextColor(c.dc(), kRed);
  SetBkColor(c.dc(), RGB(0, 0, 255));
  const RECT all{0, 0, 16, 16};
  ASSERT_TRUE(PatBlt(c.dc(), 0, 0, 16, 16, PATCOPY));
  EXPECT_EQ(c.At(0, 0), kRed);
  EXPECT_EQ(c.At(1, 0), RGB(0, 0, 255));
  EXPECT_EQ(c.At(0, 1), RGB(0, 0, 255));
  EXPECT_EQ(c.At(8, 8), kRed);  // aligned to the DC's (0,0), repeating every 8 pixels
  ASSERT_TRUE(FillRect(c.dc(), &all, static_cast<HBRUSH>(GetCurrentObject(c.dc(), OBJ_BRUSH))));
  EXPECT_EQ(c.At(15, 15), kRed);
  LOGBRUSH lb{};
  ASSERT_EQ(GetObjectA(GetCurrentObject(c.dc(), OBJ_BRUSH), sizeof lb, &lb), static_cast<int>(sizeof lb));
  EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_PATTERN));
}

TEST(Raster, MonochromeAndColourBlitsFollowTheDocumentedColours) {
  HDC monoDc = CreateCompatibleDC(nullptr);
  HBITMAP mono = CreateCompatibleBitmap(monoDc, 2, 1);  // a fresh memory DC makes monochrome
  BITMAP bm{};
  ASSERT_EQ(GetObjectA(mono, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmBitsPixel, 1);
  HGDIOBJ old = SelectObject(monoDc, mono);
  SetPixel(monoDc, 0, 0, kBlack);
  SetPixel(monoDc, 1, 0, kWhite);

  // Monochrome to colour: 0 bits take the destination's text colour, 1 bits its background.
  Canvas c(2, 1);
  SetTextColor(c.dc(), kRed);
  SetBkColor(c.dc(), RGB(0, 255, 0));
  ASSERT_TRUE(BitBlt(c.dc(), 0, 0, 2, 1, monoDc, 0, 0, SRCCOPY));
  EXPECT_EQ(c.At(0, 0), kRed);
  EXPECT_EQ(c.At(1, 0), RGB(0, 255, 0));

  // Colour to monochrome: the source's background colour becomes 1, the rest 0.
  c.bits()[0] = 0x00336699;
  c.bits()[1] = 0x00FFFFFF;
  SetBkColor(c.dc(), RGB(0x33, 0x66, 0x99));
  ASSERT_TRUE(BitBlt(monoDc, 0, 0, 2, 1, c.dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(monoDc, 0, 0), kWhite);
  EXPECT_EQ(GetPixel(monoDc, 1, 0), kBlack);

  SelectObject(monoDc, old);
  DeleteObject(mono);
  DeleteDC(monoDc);
}

TEST(Raster, CopiesKeepTheFourthByteAndOverlapWithinOneBitmap) {
  Canvas c(6, 1);
  for (int i = 0; i < 6; ++i) c.bits()[i] = 0xA0000000u | static_cast<uint32_t>(i);
  ASSERT_TRUE(BitBlt(c.dc(), 1, 0, 5, 1, c.dc(), 0, 0, SRCCOPY));
  for (int i = 1; i < 6; ++i) EXPECT_EQ(c.Raw(i, 0), 0xA0000000u | static_cast<uint32_t>(i - 1)) << i;
  ASSERT_TRUE(BitBlt(c.dc(), 0, 0, 6, 1, c.dc(), 0, 0, SRCINVERT));
  EXPECT_EQ(c.Raw(3, 0), 0u);  // drawing writes 0 into the fourth byte
}

TEST(Raster, BlitsAreCutToBothBitmaps) {
  Canvas src(4, 4, kRed), dst(8, 8);
  ASSERT_TRUE(BitBlt(dst.dc(), 2, 2, 10, 10, src.dc(), -2, -2, SRCCOPY));
  EXPECT_EQ(dst.At(3, 3), kWhite);  // source (-1, -1) is off the source bitmap
  EXPECT_EQ(dst.At(4, 4), kRed);
  EXPECT_EQ(dst.At(7, 7), kRed);
  ASSERT_TRUE(BitBlt(dst.dc(), 0, 0, 3, 3, src.dc(), 100, 100, SRCCOPY));
  EXPECT_EQ(dst.At(0, 0), kWhite);
}
