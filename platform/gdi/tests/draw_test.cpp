// Tests of pens, brushes and shapes on a white 32-bit section: which pixels each call sets.
#include <string>

#include "canvas.h"

namespace {

// The x positions of row y (or the y positions of column x) that hold the colour, as a string
// of digits for readable failures.
std::string RowOf(const Canvas& c, int y, int width, COLORREF color) {
  // Counts exact matches of the colour, so "..####.." means x 2 to 5 and a pixel of any other
  // colour shows as a dot.
  std::string s;
  for (int x = 0; x < width; ++x) s += c.At(x, y) == color ? '#' : '.';
  return s;
}

std::string ColumnOf(const Canvas& c, int x, int height, COLORREF color) {
  // The first character is y = 0, so the string reads downwards.
  std::string s;
  for (int y = 0; y < height; ++y) s += c.At(x, y) == color ? '#' : '.';
  return s;
}

}  // namespace

TEST(Shapes, RectangleHasAOnePixelBorderAndTheNullPenFillsOneLess) {
  {
    Canvas c(8, 8);
    // Declared after the canvas on purpose of order: locals are destroyed in reverse, so the brush
    // is taken out and deleted while the DC still exists.
    Selected brush(c.dc(), CreateSolidBrush(kRed));
    // Right and bottom are exclusive: the shape covers 2 to 5 both ways, black at 2 and 5, the
    // brush at 3 and 4.
    ASSERT_TRUE(Rectangle(c.dc(), 2, 2, 6, 6));
    EXPECT_EQ(RowOf(c, 2, 8, kBlack), "..####..");
    EXPECT_EQ(RowOf(c, 5, 8, kBlack), "..####..");
    EXPECT_EQ(RowOf(c, 3, 8, kRed), "...##...");
    EXPECT_EQ(RowOf(c, 3, 8, kBlack), "..#..#..");
    EXPECT_EQ(RowOf(c, 6, 8, kWhite), "########");
  }
  {
    Canvas c(8, 8);
    Selected brush(c.dc(), CreateSolidBrush(kRed));
    // A stock pen needs no delete. With no border drawn the fill covers 2 to 4, so column 5 and
    // row 5 stay white.
    SelectObject(c.dc(), GetStockObject(NULL_PEN));
    ASSERT_TRUE(Rectangle(c.dc(), 2, 2, 6, 6));
    for (int y = 0; y < 8; ++y)
      EXPECT_EQ(RowOf(c, y, 8, kRed), y >= 2 && y <= 4 ? "..###..." : "........") << y;
  }
}

TEST(Shapes, LinesLeaveOutTheirEndAndStylesRestartAtEachLine) {
  Canvas c(16, 12);
  ASSERT_TRUE(MoveToEx(c.dc(), 0, 0, nullptr));
  // Sets x 0 to 4; the end point (5,0) becomes the current position without being painted.
  ASSERT_TRUE(LineTo(c.dc(), 5, 0));
  EXPECT_EQ(RowOf(c, 0, 8, kBlack), "#####...");

  LOGBRUSH lb{BS_SOLID, kBlack, 0};
  {
    // Sets every other pixel, beginning with the first: y 1, 3, 5 and 7 of the line from 1 to 9.
    Selected pen(c.dc(), ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &lb, 0, nullptr));
    MoveToEx(c.dc(), 7, 1, nullptr);
    LineTo(c.dc(), 7, 9);
    EXPECT_EQ(ColumnOf(c, 7, 11, kBlack), ".#.#.#.#...");
    LineTo(c.dc(), 7, 11);  // a new line starts its pattern again: 9 set, 10 not
    EXPECT_EQ(ColumnOf(c, 7, 12, kBlack), ".#.#.#.#.#..");
  }
  {
    Selected pen(c.dc(), CreatePen(PS_DOT, 1, kBlack));
    // Transparent mode leaves the gaps as they were. The dot pattern here is three pixels on,
    // three off, so x 0-2 and 6-8 are black.
    SetBkMode(c.dc(), TRANSPARENT);
    MoveToEx(c.dc(), 0, 4, nullptr);
    LineTo(c.dc(), 12, 4);
    EXPECT_EQ(RowOf(c, 4, 14, kBlack), "###...###.....");
    SetBkMode(c.dc(), OPAQUE);
    SetBkColor(c.dc(), kRed);
    MoveToEx(c.dc(), 0, 5, nullptr);
    LineTo(c.dc(), 12, 5);
    EXPECT_EQ(RowOf(c, 5, 14, kRed), "...###...###..");  // the gaps take the background colour
  }
}

TEST(Shapes, WidePensStampSquaresAndStyledWidePensDrawSolid) {
  Canvas c(12, 12);
  // The line visits x 2 to 8, and a 3 by 3 square at each point widens that to x 1 to 9 on rows 4
  // to 6, with no gaps despite PS_DOT.
  Selected pen(c.dc(), CreatePen(PS_DOT, 3, kBlack));
  MoveToEx(c.dc(), 2, 5, nullptr);
  LineTo(c.dc(), 9, 5);
  for (int y = 0; y < 12; ++y)
    EXPECT_EQ(RowOf(c, y, 12, kBlack), y >= 4 && y <= 6 ? ".#########.." : "............") << y;
  LOGPEN lp{};
  ASSERT_EQ(GetObjectA(GetCurrentObject(c.dc(), OBJ_PEN), sizeof lp, &lp), static_cast<int>(sizeof lp));
  // The pen still reports the style it was created with, although it draws solid.
  EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_DOT));
  EXPECT_EQ(lp.lopnWidth.x, 3);
}

TEST(Shapes, EllipseStaysInItsBoxAndIsSymmetric) {
  // Odd and even sizes, a box 2 pixels wide and a flat one, where rounding to a centre differs.
  const RECT boxes[] = {{1, 1, 12, 8}, {0, 0, 9, 9}, {2, 3, 4, 11}, {0, 0, 16, 5}};
  for (const RECT& box : boxes) {
    Canvas c(18, 14);
    Selected brush(c.dc(), CreateSolidBrush(kRed));
    ASSERT_TRUE(Ellipse(c.dc(), box.left, box.top, box.right, box.bottom));
    bool touched = false;
    for (int y = 0; y < 14; ++y)
      for (int x = 0; x < 18; ++x) {
        const bool painted = c.At(x, y) != kWhite;
        // Without this an ellipse that paints nothing would pass the symmetry checks.
        touched |= painted;
        const bool inside = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
        EXPECT_TRUE(inside || !painted) << x << "," << y;
        if (!inside) continue;
        // Mirrors about the box centre: with left 1 and right 12, x = 1 maps to 11, the last
        // column inside.
        const int mx = box.left + box.right - 1 - x, my = box.top + box.bottom - 1 - y;
        EXPECT_EQ(c.At(x, y), c.At(mx, y)) << x << "," << y;
        EXPECT_EQ(c.At(x, y), c.At(x, my)) << x << "," << y;
      }
    EXPECT_TRUE(touched);
    // The widest row reaches both sides of the box, the middle is the brush.
    const int midY = (box.top + box.bottom - 1) / 2;
    EXPECT_EQ(c.At(box.left, midY), kBlack);
    EXPECT_EQ(c.At(box.right - 1, midY), kBlack);
  }
}

TEST(Fills, FillRectTakesSystemColoursAndFrameRectDrawsTheBorder) {
  Canvas c(8, 8);
  const RECT r{1, 1, 5, 4};
  // A small value in place of a brush handle stands for a system colour index plus one, so that
  // index 0 differs from a null handle.
  ASSERT_TRUE(FillRect(c.dc(), &r, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)));
  EXPECT_EQ(c.At(1, 1), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(c.At(4, 3), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(c.At(5, 3), kWhite);
  EXPECT_EQ(c.At(4, 4), kWhite);
  EXPECT_FALSE(FillRect(c.dc(), &r, reinterpret_cast<HBRUSH>(25 + 1)));  // no colour there

  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  const RECT frame{0, 4, 6, 8};
  // The frame is one pixel thick and leaves the inside alone; it begins at row 4, just below the
  // filled rectangle.
  ASSERT_TRUE(FrameRect(c.dc(), &frame, black));
  EXPECT_EQ(RowOf(c, 4, 8, kBlack), "######..");
  EXPECT_EQ(RowOf(c, 5, 8, kBlack), "#....#..");
  EXPECT_EQ(RowOf(c, 7, 8, kBlack), "######..");
}

TEST(Fills, PixelsOutsideTheBitmapOrClipAreInvalid) {
  Canvas c(4, 4);
  EXPECT_EQ(SetPixel(c.dc(), 1, 1, RGB(1, 2, 3)), RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(c.dc(), 1, 1), RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(c.dc(), 4, 0), CLR_INVALID);
  EXPECT_EQ(GetPixel(c.dc(), -1, 0), CLR_INVALID);
  EXPECT_EQ(SetPixel(c.dc(), 0, 4, kBlack), CLR_INVALID);
  // Narrows drawing to x and y 2 to 3. Reading through the DC obeys the clip as well, so (1,1)
  // becomes invalid although its pixel is intact.
  IntersectClipRect(c.dc(), 2, 2, 4, 4);
  EXPECT_EQ(GetPixel(c.dc(), 1, 1), CLR_INVALID);
  EXPECT_EQ(SetPixel(c.dc(), 1, 1, kBlack), CLR_INVALID);
  EXPECT_EQ(c.At(1, 1), RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(c.dc(), 3, 3), kWhite);
}

TEST(Fills, DrawingClearsTheFourthByte) {
  Canvas c(2, 1);
  // A non-zero top byte in both pixels; the second stays unpainted to show that only a drawn pixel
  // loses it.
  c.bits()[0] = 0xFF123456;
  c.bits()[1] = 0xFF123456;
  SetPixel(c.dc(), 0, 0, RGB(0x12, 0x34, 0x56));
  EXPECT_EQ(c.Raw(0, 0), 0x00123456u);
  EXPECT_EQ(c.Raw(1, 0), 0xFF123456u);
}

TEST(Fills, AMonochromeBitmapTakesWhiteFrom383) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP mono = CreateBitmap(4, 1, 1, 1, nullptr);
  HGDIOBJ old = SelectObject(dc, mono);
  // The sum of the components decides: 128 + 128 + 127 = 383 is white, 382 is black. 255 + 128 + 0
  // reaches 383 too, and pure blue stops at 255.
  struct { COLORREF in, out; } cases[] = {
      {RGB(128, 128, 127), kWhite}, {RGB(128, 127, 127), kBlack}, {RGB(255, 128, 0), kWhite},
      {RGB(0, 0, 255), kBlack}};
  for (int i = 0; i < 4; ++i) {
    // The result is the colour as stored, black or white, not the one asked for.
    EXPECT_EQ(SetPixel(dc, i, 0, cases[i].in), cases[i].out) << i;
    EXPECT_EQ(GetPixel(dc, i, 0), cases[i].out) << i;
  }
  SelectObject(dc, old);
  DeleteObject(mono);
  DeleteDC(dc);
}

TEST(Fills, HugeCoordinatesFinishAndTouchOnlyTheBitmap) {
  Canvas c(8, 8);
  // The line is 4,000,000,000 pixels long, more than a signed 32-bit int can count, and just 8 of
  // them lie on the bitmap.
  MoveToEx(c.dc(), -2000000000, 3, nullptr);
  LineTo(c.dc(), 2000000000, 3);
  EXPECT_EQ(RowOf(c, 3, 8, kBlack), "########");
  // Written as a subtraction because 2147483648 does not fit an int before the minus is applied.
  MoveToEx(c.dc(), -2147483647 - 1, -2147483647 - 1, nullptr);
  LineTo(c.dc(), 2147483647, 2147483647);  // the diagonal passes the bitmap
  EXPECT_TRUE(Rectangle(c.dc(), -2147483647 - 1, -2147483647 - 1, 2147483647, 2147483647));
  EXPECT_TRUE(Ellipse(c.dc(), -2147483647 - 1, -2147483647 - 1, 2147483647, 2147483647));
  const RECT huge{-2147483647 - 1, -2147483647 - 1, 2147483647, 2147483647};
  EXPECT_TRUE(FillRect(c.dc(), &huge, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH))));
  // The grey fill comes last and covers what the earlier shapes left.
  EXPECT_EQ(c.At(7, 7), RGB(128, 128, 128));
}
