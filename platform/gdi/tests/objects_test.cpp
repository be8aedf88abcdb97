// Tests of the object table and the DC defaults: handle checks, selection and deletion,
// stock objects, the descriptions GetObject gives, device capabilities and system colours.
#include <set>
#include <thread>

#include "canvas.h"

// The last error is set to 0 before each failing call, so the ERROR_INVALID_HANDLE read afterwards
// must come from that call and not from the one before it.
TEST(Objects, StaleAndWrongKindHandlesFailWithInvalidHandle) {
  HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  HBRUSH brush = CreateSolidBrush(kRed);
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_TRUE(DeleteObject(pen));

  SetLastError(0);
  EXPECT_EQ(SelectObject(dc, pen), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  SetLastError(0);
  EXPECT_FALSE(DeleteObject(pen));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  SetLastError(0);
  // The brush is still alive here, so this fails only if the check compares the kind of object as
  // well as whether the handle is in use.
  EXPECT_FALSE(Rectangle(reinterpret_cast<HDC>(brush), 0, 0, 1, 1));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  SetLastError(0);
  EXPECT_EQ(CombineRgn(reinterpret_cast<HRGN>(brush), reinterpret_cast<HRGN>(brush), nullptr, RGN_COPY), ERROR);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(GetObjectType(pen), 0u);
  EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(0x12345)), 0u);
  // This value needs 40 bits; a check that cut it to 32 would look up a different value.
  EXPECT_EQ(GetTextColor(reinterpret_cast<HDC>(static_cast<uintptr_t>(0xdeadbeef00))), CLR_INVALID);
  EXPECT_FALSE(DeleteObject(dc));  // a DC goes with DeleteDC only

  // The misused brush and DC must come through the failed calls unharmed and keep their types.
  EXPECT_EQ(GetObjectType(brush), static_cast<DWORD>(OBJ_BRUSH));
  EXPECT_EQ(GetObjectType(dc), static_cast<DWORD>(OBJ_MEMDC));
  DeleteObject(brush);
  DeleteDC(dc);
}

// Relies on a create right after a delete taking the same slot again, so nothing else may create
// objects between the two. Each reuse changes the handle value, which is what makes a stale handle
// detectable.
TEST(Objects, AValueRecursOnlyAfter65536ReusesOfItsSlot) {
  std::set<HGDIOBJ> seen;
  HRGN first = CreateRectRgn(0, 0, 1, 1);
  DeleteObject(first);
  // Makes 65535 regions, none of which may equal the first; the one created after the loop is
  // reuse number 65536.
  for (int i = 1; i < 65536; ++i) {
    HRGN r = CreateRectRgn(0, 0, 1, 1);
    ASSERT_NE(r, first) << i;
    DeleteObject(r);
  }
  HRGN again = CreateRectRgn(0, 0, 1, 1);
  EXPECT_EQ(again, first);  // the slot came back round: same index, generation wrapped
  DeleteObject(again);
}

TEST(Objects, ASelectedPenIsKeptUntilItsDcGoes) {
  Canvas c(4, 4);
  HDC dc = CreateCompatibleDC(nullptr);
  HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  SelectObject(c.dc(), pen);
  SelectObject(dc, pen);
  // Refused because two DCs hold the pen. The refusal must not mark it for later deletion either,
  // since the final DeleteObject has to succeed by itself.
  EXPECT_FALSE(DeleteObject(pen));
  MoveToEx(c.dc(), 0, 0, nullptr);
  // LineTo leaves out its end point, so this draws x = 0 and 1, and x = 1 is the last red pixel.
  LineTo(c.dc(), 2, 0);
  EXPECT_EQ(c.At(1, 0), kRed);  // still draws
  SelectObject(c.dc(), GetStockObject(BLACK_PEN));
  EXPECT_FALSE(DeleteObject(pen));  // the other DC still holds it
  ASSERT_TRUE(DeleteDC(dc));
  EXPECT_TRUE(DeleteObject(pen));
}

TEST(Objects, StockObjectsSurviveDeletion) {
  for (int i : {WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH, DKGRAY_BRUSH, BLACK_BRUSH, NULL_BRUSH,
                WHITE_PEN, BLACK_PEN, NULL_PEN}) {
    HGDIOBJ o = GetStockObject(i);
    ASSERT_NE(o, nullptr) << i;
    // Deleting a stock object reports success but does nothing: the same handle value comes back
    // and still has a type.
    EXPECT_TRUE(DeleteObject(o));
    EXPECT_EQ(GetStockObject(i), o);
    EXPECT_NE(GetObjectType(o), 0u);
  }
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  EXPECT_TRUE(DeleteObject(face));
  EXPECT_EQ(GetObjectType(face), static_cast<DWORD>(OBJ_BRUSH));
  // Reads the brush after the loop has "deleted" it, so its colour must have survived and not just
  // its handle.
  LOGBRUSH lb{};
  GetObjectA(GetStockObject(GRAY_BRUSH), sizeof lb, &lb);
  EXPECT_EQ(lb.lbColor, RGB(128, 128, 128));
}

TEST(Objects, ANewMemoryDcHasTheDocumentedDefaults) {
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(GetTextColor(dc), kBlack);
  EXPECT_EQ(GetBkColor(dc), kWhite);
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  BITMAP bm{};
  // GetObject returns the number of bytes it wrote, hence the comparison with the size of the
  // structure.
  ASSERT_EQ(GetObjectA(GetCurrentObject(dc, OBJ_BITMAP), sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 1);
  EXPECT_EQ(bm.bmHeight, 1);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  // A width of 0 does not fail; it gives a monochrome bitmap 1 pixel wide.
  HBITMAP empty = CreateCompatibleBitmap(dc, 0, 5);
  GetObjectA(empty, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 1);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  DeleteObject(empty);

  // The capabilities describe the device and not the selected bitmap: BITSPIXEL is 32 although
  // this DC holds a 1-bit bitmap. NUMCOLORS is -1 because the device has more than 256 colours.
  struct { int index, value; } caps[] = {{BITSPIXEL, 32}, {PLANES, 1},      {LOGPIXELSX, 96}, {LOGPIXELSY, 96},
                                         {HORZRES, 1280}, {VERTRES, 1024}, {NUMCOLORS, -1},  {RASTERCAPS, 0}};
  for (const auto& c : caps) EXPECT_EQ(GetDeviceCaps(dc, c.index), c.value) << c.index;
  DeleteDC(dc);
}

TEST(Objects, ABitmapIsInOneDcAtATime) {
  HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateBitmap(2, 2, 1, 32, nullptr);
  // Keeps the DC's own default bitmap, which has to be selected again to take bmp out of this DC.
  HGDIOBJ first = SelectObject(a, bmp);
  ASSERT_NE(first, nullptr);
  SetLastError(0);
  EXPECT_EQ(SelectObject(b, bmp), nullptr);
  EXPECT_FALSE(DeleteObject(bmp));
  // SelectObject returns what it replaces, so getting bmp back shows that the failed selection
  // into b left a unchanged.
  EXPECT_EQ(SelectObject(a, first), bmp);
  EXPECT_NE(SelectObject(b, bmp), nullptr);
  DeleteDC(b);  // its objects become deletable
  EXPECT_TRUE(DeleteObject(bmp));
  DeleteDC(a);
}

TEST(Objects, GetObjectDescribesPensBitmapsAndSections) {
  LOGPEN lp{};
  HPEN pen = CreatePen(PS_SOLID, 0, kRed);
  ASSERT_EQ(GetObjectW(pen, sizeof lp, &lp), static_cast<int>(sizeof lp));
  EXPECT_EQ(lp.lopnWidth.x, 1);  // width 0 is 1
  EXPECT_EQ(lp.lopnColor, kRed);
  DeleteObject(pen);
  // A dashed pen is refused with null instead of being replaced by a solid one.
  EXPECT_EQ(CreatePen(PS_DASH, 1, kRed), nullptr);

  HBITMAP ddb = CreateBitmap(5, 3, 1, 1, nullptr);
  BITMAP bm{};
  ASSERT_EQ(GetObjectA(ddb, sizeof bm, &bm), static_cast<int>(sizeof bm));
  // 5 pixels of 1 bit fit in 1 byte, which is rounded up to 2.
  EXPECT_EQ(bm.bmWidthBytes, 2);  // WORD-aligned rows
  DeleteObject(ddb);

  std::vector<BYTE> storage;
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, InfoFor(&storage, 5, 3, 24), DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(section, nullptr);
  DIBSECTION ds{};
  ASSERT_EQ(GetObjectA(section, sizeof ds, &ds), static_cast<int>(sizeof ds));
  EXPECT_EQ(ds.dsBm.bmBits, bits);
  // 5 pixels of 24 bits take 15 bytes, rounded up to 16.
  EXPECT_EQ(ds.dsBm.bmWidthBytes, 16);  // DWORD-aligned
  EXPECT_EQ(ds.dsBmih.biBitCount, 24);
  EXPECT_EQ(ds.dsBmih.biHeight, 3);
  // The buffer size selects the description: the same section fills a DIBSECTION or, given the
  // smaller size, just a BITMAP.
  ASSERT_EQ(GetObjectA(section, sizeof bm, &bm), static_cast<int>(sizeof bm));  // a BITMAP buffer
  EXPECT_EQ(bm.bmBits, bits);
  DeleteObject(section);
}

// Each thread has its own canvas and brush, so what the threads share is the layer's own state,
// such as the object table.
TEST(Objects, ManyThreadsDrawAtOnce) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < 200; ++i) {
        Canvas c(16, 16);
        HBRUSH brush = CreateSolidBrush(RGB(i, 0, 0));
        const RECT r{0, 0, 16, 16};
        FillRect(c.dc(), &r, brush);
        // The brush was passed to FillRect and never selected, so it can be deleted at once.
        DeleteObject(brush);
        // A failed ASSERT returns from the lambda only: it ends this thread's loop while the
        // others run on.
        ASSERT_EQ(c.At(15, 15), RGB(i, 0, 0));
      }
    });
  // Destroying a thread that was not joined would terminate the process.
  for (auto& t : threads) t.join();
}

TEST(SystemColors, TheClassicTableAndBrushesThatFollowIt) {
  // A COLORREF is 0x00BBGGRR, so 0x808000 is RGB(0, 128, 128) and 0x800000 is RGB(0, 0, 128).
  struct { int index; COLORREF value; } table[] = {
      {COLOR_SCROLLBAR, 0xC0C0C0}, {COLOR_BACKGROUND, 0x808000}, {COLOR_ACTIVECAPTION, 0x800000},
      {COLOR_WINDOW, 0xFFFFFF},    {COLOR_BTNFACE, 0xC0C0C0},    {COLOR_BTNSHADOW, 0x808080},
      {COLOR_3DLIGHT, 0xDFDFDF},   {COLOR_INFOBK, 0xE1FFFF},     {COLOR_GRADIENTACTIVECAPTION, 0xF0CAA6},
      {COLOR_MENUBAR, 0xC0C0C0},   {25, 0},                       {31, 0}};
  for (const auto& t : table) EXPECT_EQ(GetSysColor(t.index), t.value) << t.index;
  // GetSysColor gives 0 for these indexes, which is also black; the null brush is what tells them
  // apart from a real black entry.
  EXPECT_EQ(GetSysColorBrush(25), nullptr);
  EXPECT_EQ(GetSysColorBrush(31), nullptr);

  Canvas c(2, 2);
  // Fetched before the colour changes: the fill below must use the new colour, so the brush looks
  // it up when drawing and keeps no copy.
  HBRUSH info = GetSysColorBrush(COLOR_INFOBK);
  const int element = COLOR_INFOBK;
  const COLORREF old = GetSysColor(COLOR_INFOBK), changed = RGB(1, 2, 3);
  ASSERT_TRUE(SetSysColors(1, &element, &changed));
  const RECT r{0, 0, 2, 2};
  FillRect(c.dc(), &r, info);
  EXPECT_EQ(c.At(0, 0), changed);
  // Puts the shared table back for later tests. The pixel check above is an EXPECT, so this line
  // runs even when that check fails.
  ASSERT_TRUE(SetSysColors(1, &element, &old));
  const int bad = 25;
  EXPECT_FALSE(SetSysColors(1, &bad, &changed));
}

TEST(SystemColors, TheSystemPaletteHasTheStaticColoursAtBothEnds) {
  HDC dc = CreateCompatibleDC(nullptr);
  PALETTEENTRY p[256];
  ASSERT_EQ(GetSystemPaletteEntries(dc, 0, 256, p), 256u);
  EXPECT_EQ(RGB(p[0].peRed, p[0].peGreen, p[0].peBlue), kBlack);
  EXPECT_EQ(RGB(p[7].peRed, p[7].peGreen, p[7].peBlue), RGB(192, 192, 192));
  EXPECT_EQ(RGB(p[249].peRed, p[249].peGreen, p[249].peBlue), kRed);
  EXPECT_EQ(RGB(p[255].peRed, p[255].peGreen, p[255].peBlue), kWhite);
  // Ten entries from 250 would pass the end of the table, so the count is cut to 256 - 250 = 6.
  EXPECT_EQ(GetSystemPaletteEntries(dc, 250, 10, p), 6u);
  DeleteDC(dc);
}
