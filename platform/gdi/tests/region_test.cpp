// Tests of regions and clipping: CombineRgn against a brute-force pixel set, the clip
// functions, surface DCs with their device clip, and the call recorder.
#include <random>

#include "canvas.h"
#include "platform/gdi/layer.h"
#include "platform/gdi/testing.h"

namespace {

// Side of the square field in pixels. It covers the coordinates -2 to 21, so negative ones are
// tested too.
constexpr int kField = 24;

// A region as the set of its pixels in a small field.
using Pixels = std::vector<bool>;

// Asks the region about each pixel; element (x, y) stands for the point (x - 2, y - 2).
Pixels PixelsOf(HRGN r) {
  Pixels p(kField * kField);
  for (int y = 0; y < kField; ++y)
    for (int x = 0; x < kField; ++x) p[y * kField + x] = PtInRegion(r, x - 2, y - 2);
  return p;
}

// The type a region of these pixels must report: the pixel set decides empty and one rectangle.
int TypeOf(const Pixels& p) {
  // The minimums start above and the maximums below every index, so the first pixel found sets all
  // four.
  int minX = kField, minY = kField, maxX = -1, maxY = -1, count = 0;
  for (int y = 0; y < kField; ++y)
    for (int x = 0; x < kField; ++x)
      if (p[y * kField + x]) {
        ++count;
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
  // Must come before the area test: with no pixels that formula gives -24 * -24 = 576, and an
  // empty set would be reported as complex.
  if (count == 0) return NULLREGION;
  // The count equals the area of the bounding box only when the box is full. Three pixels in an L
  // have a 2 by 2 box, and 3 is not 4, so they are complex.
  return count == (maxX - minX + 1) * (maxY - minY + 1) ? SIMPLEREGION : COMPLEXREGION;
}

// Builds a region and its pixel set from the same rectangles, the set without using any region
// function. The caller must delete the region.
HRGN RandomRegion(std::mt19937& rng, Pixels* pixels) {
  // Edges run from -2 to 21. Right and bottom edges are exclusive, so the last pixel is 20, or
  // index 22, and no write leaves the set.
  std::uniform_int_distribution<int> coord(-2, kField - 3);
  HRGN r = CreateRectRgn(0, 0, 0, 0);
  *pixels = Pixels(kField * kField);
  // With 0 rectangles the region stays empty, so the empty case is tested as well.
  const int n = std::uniform_int_distribution<int>(0, 4)(rng);
  for (int i = 0; i < n; ++i) {
    // Two equal edges give an empty rectangle, which adds nothing to the region or to the set.
    const int l = coord(rng), t = coord(rng), rr = coord(rng), b = coord(rng);
    HRGN part = CreateRectRgn(l, t, rr, b);  // edges in either order
    CombineRgn(r, r, part, RGN_OR);
    DeleteObject(part);
    for (int y = std::min(t, b); y < std::max(t, b); ++y)
      for (int x = std::min(l, rr); x < std::max(l, rr); ++x) (*pixels)[(y + 2) * kField + x + 2] = true;
  }
  return r;
}

}  // namespace

TEST(Regions, CombineAgreesWithPixelSetsInEveryMode) {
  // The fixed seed repeats the same regions on every run, so a reported round can be reproduced.
  std::mt19937 rng(2026);
  for (int round = 0; round < 300; ++round) {
    Pixels a, b;
    HRGN ra = RandomRegion(rng, &a), rb = RandomRegion(rng, &b);
    // One output region serves all five modes, so each call must replace what the previous mode
    // left in it.
    HRGN out = CreateRectRgn(0, 0, 0, 0);
    for (int mode : {RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF, RGN_COPY}) {
      Pixels expected(kField * kField);
      for (size_t i = 0; i < expected.size(); ++i) {
        switch (mode) {
          case RGN_AND: expected[i] = a[i] && b[i]; break;
          case RGN_OR: expected[i] = a[i] || b[i]; break;
          case RGN_XOR: expected[i] = a[i] != b[i]; break;
          case RGN_DIFF: expected[i] = a[i] && !b[i]; break;
          // RGN_COPY takes the first source and ignores the second.
          default: expected[i] = a[i]; break;
        }
      }
      const int type = CombineRgn(out, ra, rb, mode);
      ASSERT_EQ(PixelsOf(out), expected) << "round " << round << " mode " << mode;
      ASSERT_EQ(type, TypeOf(expected)) << "round " << round << " mode " << mode;
    }
    DeleteObject(ra);
    DeleteObject(rb);
    DeleteObject(out);
  }
}

TEST(Regions, BoxOffsetAndEquality) {
  HRGN a = CreateRectRgn(10, 10, 2, 4);  // edges are ordered
  RECT box;
  EXPECT_EQ(GetRgnBox(a, &box), SIMPLEREGION);
  EXPECT_TRUE(SameRect(box, RECT{2, 4, 10, 10}));
  // Moves (2, 4, 10, 10) to (0, 0, 8, 6), the rectangle b is created with.
  EXPECT_EQ(OffsetRgn(a, -2, -4), SIMPLEREGION);
  HRGN b = CreateRectRgn(0, 0, 8, 6);
  EXPECT_TRUE(EqualRgn(a, b));
  // (7, 5) is the last pixel inside; x = 8 is the right edge, which does not belong to the region.
  EXPECT_TRUE(PtInRegion(a, 7, 5));
  EXPECT_FALSE(PtInRegion(a, 8, 5));
  EXPECT_EQ(OffsetRgn(a, 2147483647, 0), ERROR);  // would leave the coordinate range
  // Left and right are both 3: the call succeeds and leaves an empty region.
  EXPECT_TRUE(SetRectRgn(b, 3, 3, 3, 9));
  EXPECT_EQ(GetRgnBox(b, &box), NULLREGION);
  DeleteObject(a);
  DeleteObject(b);
}

TEST(Clipping, AClipWithAHoleLeavesTheHoleAndReadsBackEqual) {
  Canvas c(10, 10);
  HRGN clip = CreateRectRgn(0, 0, 10, 10);
  HRGN hole = CreateRectRgn(3, 3, 6, 6);
  CombineRgn(clip, clip, hole, RGN_DIFF);
  EXPECT_EQ(SelectClipRgn(c.dc(), clip), COMPLEXREGION);
  const RECT all{0, 0, 10, 10};
  FillRect(c.dc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(c.At(4, 4), kWhite);
  // The hole covers 3 to 5, so x = 2 and x = 6 are the pixels just outside it on either side.
  EXPECT_EQ(c.At(2, 4), kBlack);
  EXPECT_EQ(c.At(6, 4), kBlack);
  HRGN back = CreateRectRgn(0, 0, 0, 0);
  // Returns 1 when a clip region is set and 0 when there is none, as after the reset below.
  EXPECT_EQ(GetClipRgn(c.dc(), back), 1);
  EXPECT_TRUE(EqualRgn(back, clip));

  // The DC keeps a copy: changing the caller's region changes nothing.
  SetRectRgn(clip, 0, 0, 1, 1);
  // If the DC shared the caller's region, this fill would reach only (0, 0) and (9, 9) would stay
  // black.
  FillRect(c.dc(), &all, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  EXPECT_EQ(c.At(9, 9), RGB(128, 128, 128));

  EXPECT_EQ(SelectClipRgn(c.dc(), nullptr), SIMPLEREGION);
  EXPECT_EQ(GetClipRgn(c.dc(), back), 0);
  DeleteObject(clip);
  DeleteObject(hole);
  DeleteObject(back);
}

TEST(Clipping, ClipRectanglesAndTheClipBox) {
  Canvas c(20, 10);
  RECT box;
  EXPECT_EQ(GetClipBox(c.dc(), &box), SIMPLEREGION);
  EXPECT_TRUE(SameRect(box, RECT{0, 0, 20, 10}));
  // The right edge of 30 is accepted; the clip box then ends at 20, the width of the canvas.
  EXPECT_EQ(IntersectClipRect(c.dc(), 2, 2, 30, 8), SIMPLEREGION);
  EXPECT_EQ(GetClipBox(c.dc(), &box), SIMPLEREGION);
  EXPECT_TRUE(SameRect(box, RECT{2, 2, 20, 8}));
  // Takes out columns 5 and 6 over the full height, which leaves two rectangles, 2 to 5 and 7 to
  // 20.
  EXPECT_EQ(ExcludeClipRect(c.dc(), 5, 0, 7, 20), COMPLEXREGION);
  HRGN extra = CreateRectRgn(0, 0, 6, 20);
  EXPECT_EQ(ExtSelectClipRgn(c.dc(), extra, RGN_AND), SIMPLEREGION);  // 2..5 remains
  EXPECT_EQ(GetClipBox(c.dc(), &box), SIMPLEREGION);
  EXPECT_TRUE(SameRect(box, RECT{2, 2, 5, 8}));
  // RGN_OR is refused with ERROR, even though the region itself is valid.
  EXPECT_EQ(ExtSelectClipRgn(c.dc(), extra, RGN_OR), ERROR);
  EXPECT_EQ(ExtSelectClipRgn(c.dc(), nullptr, RGN_COPY), SIMPLEREGION);
  EXPECT_EQ(IntersectClipRect(c.dc(), 30, 30, 40, 40), NULLREGION);
  EXPECT_EQ(GetClipBox(c.dc(), &box), NULLREGION);
  // Selecting a region sets it as the clip and returns the region type, not a previous object. It
  // replaces the empty clip; intersecting with that would give NULLREGION.
  EXPECT_EQ(SelectObject(c.dc(), extra), reinterpret_cast<HGDIOBJ>(static_cast<INT_PTR>(SIMPLEREGION)));
  DeleteObject(extra);
}

TEST(SurfaceDcs, DrawAtTheirOriginInsideTheDeviceClip) {
  std::vector<uint32_t> pixels(16 * 16, 0x00FFFFFF);
  const GdiSurface surface{pixels.data(), 16, 16, 16};
  HRGN device = CreateRectRgn(4, 4, 12, 12);
  // The device clip is in surface coordinates: 4 to 12 there is 0 to 8 in the DC, whose origin is
  // at (4, 4).
  HDC dc = CreateSurfaceDC(surface, POINT{4, 4}, device);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetObjectType(dc), static_cast<DWORD>(OBJ_DC));
  const RECT all{-10, -10, 100, 100};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // Elements are y * 16 + x. Rows and columns 4 and 11 are the first and last inside the clip, 3
  // and 12 the nearest outside.
  EXPECT_EQ(pixels[4 * 16 + 4], 0u);
  EXPECT_EQ(pixels[11 * 16 + 11], 0u);
  EXPECT_EQ(pixels[3 * 16 + 4], 0x00FFFFFFu);
  EXPECT_EQ(pixels[12 * 16 + 12], 0x00FFFFFFu);
  EXPECT_EQ(GetPixel(dc, 0, 0), kBlack);  // DC coordinates start at the origin
  RECT box;
  GetClipBox(dc, &box);
  EXPECT_TRUE(SameRect(box, RECT{0, 0, 8, 8}));
  HRGN r = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetClipRgn(dc, r), 0);  // the device clip is never reported
  HBITMAP bitmap = CreateBitmap(1, 1, 1, 1, nullptr);
  EXPECT_EQ(SelectObject(dc, bitmap), nullptr);  // no bitmaps here
  DeleteObject(bitmap);
  DeleteObject(r);
  DeleteObject(device);
  DeleteDC(dc);

  HDC screen = CreateScreenDC();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 1280);
  GetClipBox(screen, &box);
  EXPECT_TRUE(SameRect(box, RECT{0, 0, 1280, 1024}));
  // The bottom right pixel of the 1280 by 1024 screen; SetPixel returns the colour it set.
  EXPECT_EQ(SetPixel(screen, 1279, 1023, kRed), kRed);
  DeleteDC(screen);
}

TEST(Recorder, RecordsTheCallersCallsOnly) {
  Canvas c(40, 40);
  ASSERT_TRUE(StartGdiRecording(c.dc()));
  const RECT r{1, 2, 3, 4};
  FillRect(c.dc(), &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  PatBlt(c.dc(), 5, 6, 7, 8, DSTINVERT);
  {
    // Calls are left out of the recording while this object lives. The inner block ends it before
    // MoveToEx, which must be recorded again.
    LayerDrawingScope layer;  // drawing of the layer's own
    Rectangle(c.dc(), 0, 0, 5, 5);
  }
  MoveToEx(c.dc(), 9, 9, nullptr);
  const std::vector<RecordedGdiCall> calls = StopGdiRecording(c.dc());
  // An ASSERT, because the lines below index three elements.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].name, "FillRect");
  EXPECT_TRUE(EqualRect(&calls[0].rect, &r));
  EXPECT_EQ(calls[1].name, "PatBlt");
  EXPECT_EQ(calls[1].flags, static_cast<DWORD>(DSTINVERT));
  EXPECT_EQ(calls[2].name, "MoveToEx");
  EXPECT_EQ(calls[2].point.x, 9);
  // Recording has stopped, so this call is not kept and a second stop returns an empty list.
  LineTo(c.dc(), 1, 1);
  EXPECT_TRUE(StopGdiRecording(c.dc()).empty());
}
