// DrawText's layout, DrawState's disabled text, the painters' colours and the symbol face.
#include <cstring>

#include "canvas.h"

namespace {

// Draws text and controls onto a Canvas and judges the result from the pixels and returned sizes.
// SansFont makes a font that a Selected then owns, and InkBox finds the part that is no longer
// white. With a transparent background that box is the ink itself; with a red opaque background it
// is the whole text cell, which shows where a line was placed. Expected widths are measured with
// TextWidth, while a line height of 13 for the default font is written into the numbers.
HFONT SansFont(const char* face = "MS Sans Serif", LONG height = -11) {
  LOGFONTA lf{};
  lf.lfHeight = height;
  std::strcpy(lf.lfFaceName, face);
  return CreateFontIndirectA(&lf);
}

int TextWidth(HDC dc, const char* text) {
  SIZE size{};
  // The extent call knows no prefixes, so an '&' counts as a character here; tests leave it out of
  // the string when DrawText would hide it.
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
  return size.cx;
}

// The box of the pixels that are not white, {0,0,0,0} for none.
RECT InkBox(const Canvas& canvas, int width, int height) {
  // Starts inside out, so the first pixel found sets all four sides. Right and bottom are one past
  // the last pixel.
  RECT box{width, height, 0, 0};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (canvas.At(x, y) != kWhite) {
        box.left = std::min<LONG>(box.left, x);
        box.top = std::min<LONG>(box.top, y);
        box.right = std::max<LONG>(box.right, x + 1);
        box.bottom = std::max<LONG>(box.bottom, y + 1);
      }
  // A found pixel makes right at least 1, so 0 means nothing was drawn.
  return box.right ? box : RECT{0, 0, 0, 0};
}

class DrawTextTest : public testing::Test {
 protected:
  DrawTextTest() : canvas_(200, 100), font_(canvas_.dc(), SansFont()) { SetBkMode(canvas_.dc(), TRANSPARENT); }
  HDC dc() const { return canvas_.dc(); }
  // Must stay ahead of font_: the font is selected into this canvas's DC on construction and taken
  // out of it again before the canvas is destroyed.
  Canvas canvas_;
  Selected font_;
};

TEST_F(DrawTextTest, CalcRect) {
  // A right of -1 marks the wrapping text, checked by bounds alone, and lines of 0 skips the exact
  // height.
  struct Case {
    const char* text;
    UINT format;
    LONG right;  // 0: the text's width from 10
    int lines;
  } cases[] = {
      {"Datei speichern", DT_SINGLELINE, 0, 1},
      {"eins\r\nzwei\ndrei\rvier", 0, 0, 4},
      {"Ein langer Satz, der in hundert Pixeln umbrechen muss", DT_WORDBREAK, -1, 0},
      {"&Datei", DT_SINGLELINE, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The rectangle starts with no height, 100 pixels wide; DT_CALCRECT moves its bottom and right
    // to fit the text.
    RECT r{10, 5, 110, 5};
    const int height = DrawTextA(dc(), c.text, -1, &r, c.format | DT_CALCRECT);
    EXPECT_EQ(InkBox(canvas_, 200, 100).right, 0);  // nothing drawn
    EXPECT_EQ(height, r.bottom - 5);
    EXPECT_EQ(height % 13, 0);
    if (c.lines) {
      // "\r\n" counts as one break and a lone "\n" or "\r" as one too, so the second text has 4
      // lines and a height of 52.
      EXPECT_EQ(height, 13 * c.lines);
    }
    if (c.right < 0) {
      EXPECT_LE(r.right, 110);
      // Heights are multiples of 13, so above 39 means at least four lines.
      EXPECT_GT(height, 13 * 3);
    } else if (std::strchr(c.text, '\n') == nullptr && std::strchr(c.text, '\r') == nullptr) {
      // The prefix takes no width, so it is skipped before measuring.
      const char* shown = c.text[0] == '&' ? c.text + 1 : c.text;
      EXPECT_EQ(r.right, 10 + TextWidth(dc(), shown));
    }
  }
}

TEST_F(DrawTextTest, PrefixUnderlinesTheNextCharacter) {
  RECT r{0, 0, 100, 20};
  RECT calc = r;
  DrawTextA(dc(), "&Datei", -1, &calc, DT_SINGLELINE | DT_CALCRECT);
  EXPECT_EQ(calc.right, TextWidth(dc(), "Datei"));
  // The previous call wrote its result into calc, so it is set back to the full rectangle.
  calc = r;
  DrawTextA(dc(), "&Datei", -1, &calc, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
  EXPECT_EQ(calc.right, TextWidth(dc(), "&Datei"));
  DrawTextA(dc(), "&Datei", -1, &r, DT_SINGLELINE);
  const int d = TextWidth(dc(), "D");
  // The underline lies below the baseline, under D only.
  int under = 0, beside = 0;
  // "Datei" has no descenders, so ink in rows 10 to 12 of the 13-row cell is the underline.
  for (int y = 10; y < 13; ++y) {
    for (int x = 0; x < d; ++x) under += canvas_.At(x, y) == kBlack;
    // Starts one column past D's width, which leaves a pixel of tolerance at the edge.
    for (int x = d + 1; x < 40; ++x) beside += canvas_.At(x, y) != kWhite;
  }
  EXPECT_GE(under, d - 1);
  EXPECT_EQ(beside, 0);
}

TEST_F(DrawTextTest, ExpandTabsWithATabStop) {
  // Bits 8-15 are the stop under DT_TABSTOP (DT_CALCRECT among them is no flag then): the
  // opaque cells show where b went.
  for (int chars : {4, 8}) {
    Canvas canvas(200, 20);
    Selected s(canvas.dc(), SansFont());
    SetBkColor(canvas.dc(), kRed);
    RECT r{0, 0, 200, 20};
    // 4 << 8 has the same value as DT_CALCRECT; if it were still read as that flag, nothing would
    // be drawn. Without DT_TABSTOP the default of 8 characters applies.
    const UINT stop = chars == 4 ? DT_TABSTOP | (4 << 8) : 0;
    DrawTextA(canvas.dc(), "a\tb", -1, &r, DT_SINGLELINE | DT_EXPANDTABS | stop);
    // A tab stop is counted in average characters of 6 pixels: b starts at 24 for 4 and at 48 for
    // 8.
    EXPECT_EQ(InkBox(canvas, 200, 20).right, chars * 6 + TextWidth(canvas.dc(), "b"));
  }
}

TEST_F(DrawTextTest, Placement) {
  const int w = TextWidth(dc(), "Mitte");
  struct Case {
    UINT format;
    LONG left, top;
    // The return value reaches from the rectangle's top to the bottom of the line: centred in 40
    // rows that is 27 / 2 = 13, plus 13, so 26.
    int result;
  } cases[] = {{DT_SINGLELINE | DT_CENTER, (100 - w) / 2, 0, 13},
               {DT_SINGLELINE | DT_RIGHT, 100 - w, 0, 13},
               {DT_SINGLELINE | DT_VCENTER, 0, (40 - 13) / 2, (40 - 13) / 2 + 13},
               {DT_SINGLELINE | DT_BOTTOM, 0, 40 - 13, 40}};
  for (const Case& c : cases) {
    Canvas canvas(100, 40);
    Selected s(canvas.dc(), SansFont());
    // Red opaque cells make the box as wide as the text's advance, so it can be compared with w
    // exactly.
    SetBkColor(canvas.dc(), kRed);
    RECT r{0, 0, 100, 40};
    EXPECT_EQ(DrawTextA(canvas.dc(), "Mitte", -1, &r, c.format), c.result);
    // The opaque cell shows where the line went.
    const RECT box = InkBox(canvas, 100, 40);
    EXPECT_EQ(box.left, c.left) << c.format;
    EXPECT_EQ(box.top, c.top) << c.format;
    EXPECT_EQ(box.right - box.left, w);
  }
}

TEST_F(DrawTextTest, EllipsesKeepTheInkInside) {
  const char* path = "C:\\Projekte\\Quellen\\main.cpp";
  for (UINT ellipsis : {static_cast<UINT>(DT_END_ELLIPSIS), static_cast<UINT>(DT_PATH_ELLIPSIS)})
    for (UINT clip : {0u, static_cast<UINT>(DT_NOCLIP)}) {
      Canvas canvas(200, 20);
      Selected s(canvas.dc(), SansFont());
      SetBkMode(canvas.dc(), TRANSPARENT);
      // The canvas is 200 wide, which leaves room for ink beyond 80 to be seen.
      RECT r{0, 0, 80, 20};
      DrawTextA(canvas.dc(), path, -1, &r, DT_SINGLELINE | DT_NOPREFIX | ellipsis | clip);
      const RECT box = InkBox(canvas, 200, 20);
      // Guards against a text shortened to almost nothing.
      EXPECT_GT(box.right, 40);
      EXPECT_LE(box.right, 80) << ellipsis << " " << clip;
    }
  // A fitting text is left as it is.
  Canvas plain(200, 20), cut(200, 20);
  for (Canvas* c : {&plain, &cut}) {
    Selected s(c->dc(), SansFont());
    RECT r{0, 0, 200, 20};
    // Just one of the two canvases gets the ellipsis flags; equal pixels show they change nothing
    // when the text fits.
    DrawTextA(c->dc(), "main.cpp", -1, &r, DT_SINGLELINE | (c == &cut ? DT_END_ELLIPSIS | DT_PATH_ELLIPSIS : 0u));
  }
  EXPECT_EQ(std::memcmp(plain.bits(), cut.bits(), 200 * 20 * 4), 0);
}

// Each line keeps the underlines of its own characters, wherever the breaks and the ellipsis
// fall: the same pixels as the lines drawn one by one.
TEST_F(DrawTextTest, UnderlinesStayWithTheirCharactersOnEveryLine) {
  // Exactly as wide as the first line, so "drei" has to wrap; cut does the same for the text with
  // the ellipsis.
  const int width = TextWidth(dc(), "Eins zwei");
  const int cut = TextWidth(dc(), "Datei sp...");
  struct Case {
    const char* text;
    UINT format;
    int right;
    // In "&&&Vier" the first two characters give one visible '&' and the third underlines the V.
    std::vector<const char*> lines;  // each drawn alone, one line height further down
  } cases[] = {
      {"&Eins zwei &drei\n&&&Vier", DT_WORDBREAK, width, {"&Eins zwei", "&drei", "&&&Vier"}},
      {"a&b\r\nc&&&d e&", DT_WORDBREAK, 200, {"a&b", "c&&&d e&"}},
      {"&Datei &speichern unter", DT_SINGLELINE | DT_END_ELLIPSIS, cut, {"&Datei &sp..."}},
      {"&Projekt\\&Quellen", DT_SINGLELINE | DT_PATH_ELLIPSIS, TextWidth(dc(), "Pro...\\Quellen"),
       {"&Pro...\\Quellen"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Canvas whole(200, 60), alone(200, 60);
    Selected a(whole.dc(), SansFont()), b(alone.dc(), SansFont());
    RECT r{0, 0, c.right, 60};
    // DT_NOCLIP on both sides keeps the clip from hiding a difference.
    DrawTextA(whole.dc(), c.text, -1, &r, c.format | DT_NOCLIP);
    for (size_t i = 0; i < c.lines.size(); ++i) {
      // Line i starts 13 * i pixels down, where the wrapped text puts it.
      RECT line{0, static_cast<LONG>(13 * i), 200, 60};
      DrawTextA(alone.dc(), c.lines[i], -1, &line, DT_SINGLELINE | DT_NOCLIP);
    }
    // Two blank canvases would compare equal, so the reference must hold ink.
    EXPECT_NE(InkBox(alone, 200, 60).right, 0);
    EXPECT_EQ(whole.Pixels(), alone.Pixels());
  }
}

TEST_F(DrawTextTest, LongWordBreaksInsideTheRectangle) {
  RECT r{0, 0, 30, 100};
  const int height = DrawTextA(dc(), "Quelltextformatierer", -1, &r, DT_WORDBREAK);
  // The word has no spaces, so more than one line means it was broken inside. The ink check alone
  // would not show that, as the text is also clipped to the rectangle.
  EXPECT_GT(height, 13);
  EXPECT_LE(InkBox(canvas_, 200, 100).right, 30);
}

TEST(DrawState, DisabledTextShowsHighlightAndShadow) {
  // A grey background keeps the white highlight distinguishable from untouched pixels.
  Canvas canvas(100, 20, RGB(192, 192, 192));
  Selected s(canvas.dc(), SansFont("Arial", -16));
  const char* text = "HIER";
  // The text travels in the LPARAM, and a length of 0 means it ends at its null character.
  ASSERT_TRUE(DrawStateA(canvas.dc(), nullptr, nullptr, reinterpret_cast<LPARAM>(text), 0, 2, 2, 0, 0,
                         DST_TEXT | DSS_DISABLED));
  bool white = false, shadow = false;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 100; ++x) {
      white |= canvas.At(x, y) == GetSysColor(COLOR_BTNHIGHLIGHT);
      shadow |= canvas.At(x, y) == GetSysColor(COLOR_BTNSHADOW);
    }
  EXPECT_TRUE(white);
  EXPECT_TRUE(shadow);
  EXPECT_FALSE(DrawStateA(canvas.dc(), nullptr, nullptr, 0, 0, 0, 0, 0, 0, DST_ICON));
}

TEST(Painters, DrawEdgeColours) {
  Canvas canvas(20, 20);
  RECT r{2, 2, 12, 12};
  // The raised edge is two lines thick, so BF_ADJUST moves each side in by 2, from 2-12 to 4-10,
  // and BF_MIDDLE fills what is left.
  ASSERT_TRUE(DrawEdge(canvas.dc(), &r, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST));
  EXPECT_TRUE(SameRect(r, RECT{4, 4, 10, 10}));
  EXPECT_EQ(canvas.At(2, 2), GetSysColor(COLOR_3DLIGHT));
  EXPECT_EQ(canvas.At(11, 2), GetSysColor(COLOR_3DDKSHADOW));  // the right line runs the full length
  EXPECT_EQ(canvas.At(3, 3), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(canvas.At(10, 10), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(canvas.At(6, 6), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(canvas.At(12, 12), kWhite);
  RECT s{0, 0, 10, 10};
  // Sunken swaps the lines: shadow outside and dark shadow inside at the top left, highlight and
  // light at the bottom right.
  EXPECT_TRUE(DrawEdge(canvas.dc(), &s, EDGE_SUNKEN, BF_RECT));
  EXPECT_EQ(canvas.At(0, 0), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(canvas.At(9, 9), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(canvas.At(1, 1), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(canvas.At(8, 8), GetSysColor(COLOR_3DLIGHT));
  // 0x10 lies outside the four edge bits; as a flag in the next call it is BF_DIAGONAL, which is
  // refused too.
  EXPECT_FALSE(DrawEdge(canvas.dc(), &s, 0x10, BF_RECT));
  EXPECT_FALSE(DrawEdge(canvas.dc(), &s, EDGE_RAISED, 0x10));
}

TEST(Painters, CheckBoxes) {
  struct Case {
    UINT state;
    COLORREF inside;
    COLORREF mark;  // at the centre
  } cases[] = {{DFCS_BUTTONCHECK, GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOW)},
               {DFCS_BUTTONCHECK | DFCS_CHECKED, GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOWTEXT)},
               {DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_INACTIVE, GetSysColor(COLOR_BTNFACE),
                GetSysColor(COLOR_GRAYTEXT)}};
  for (const Case& c : cases) {
    // Starts red so that a pixel the painter leaves out cannot pass for a control colour.
    Canvas canvas(13, 13, kRed);
    RECT r{0, 0, 13, 13};
    ASSERT_TRUE(DrawFrameControl(canvas.dc(), &r, DFC_BUTTON, c.state));
    EXPECT_EQ(canvas.At(0, 0), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(canvas.At(12, 12), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(canvas.At(1, 1), GetSysColor(COLOR_3DDKSHADOW));
    // (3,9) lies beside the check mark and shows the box colour, while (5,8) lies on the mark.
    EXPECT_EQ(canvas.At(3, 9), c.inside) << c.state;
    EXPECT_EQ(canvas.At(5, 8), c.mark) << c.state;
  }
  Canvas canvas(13, 13);
  RECT r{0, 0, 13, 13};
  // An unknown button kind and an unknown control type both fail; the loops below run through
  // kinds that have to be accepted.
  EXPECT_FALSE(DrawFrameControl(canvas.dc(), &r, DFC_BUTTON, 0x20));
  EXPECT_FALSE(DrawFrameControl(canvas.dc(), &r, 7, 0));
  for (UINT kind : {0u, 1u, 2u, 3u, 8u}) EXPECT_TRUE(DrawFrameControl(canvas.dc(), &r, DFC_SCROLL, kind));
  for (UINT kind : {0u, 1u, 2u, 3u}) EXPECT_TRUE(DrawFrameControl(canvas.dc(), &r, DFC_CAPTION, kind));
  for (UINT kind : {0u, 1u, 2u}) EXPECT_TRUE(DrawFrameControl(canvas.dc(), &r, DFC_MENU, kind));
  EXPECT_TRUE(DrawFrameControl(canvas.dc(), &r, DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED));
  // The radio button is painted last over the same canvas, and its dot covers the centre.
  EXPECT_EQ(canvas.At(6, 6), GetSysColor(COLOR_WINDOWTEXT));
}

TEST(Painters, FocusRectTwiceRestores) {
  Canvas canvas(20, 20, RGB(10, 200, 30));
  std::vector<uint32_t> before(canvas.bits(), canvas.bits() + 400);
  const RECT r{2, 3, 15, 11};
  ASSERT_TRUE(DrawFocusRect(canvas.dc(), &r));
  // The focus rectangle inverts: 255 - 10 = 245, 255 - 200 = 55, 255 - 30 = 225. The next pixel
  // along is left out, as the border is dotted.
  EXPECT_EQ(canvas.At(2, 3), RGB(245, 55, 225));
  EXPECT_EQ(canvas.At(3, 3), RGB(10, 200, 30));
  EXPECT_EQ(canvas.At(5, 5), RGB(10, 200, 30));
  ASSERT_TRUE(DrawFocusRect(canvas.dc(), &r));
  // Inverting the same dots a second time gives back the first colours, so the 400 pixels match
  // byte for byte.
  EXPECT_EQ(std::memcmp(before.data(), canvas.bits(), 400 * 4), 0);
}

TEST(Painters, SymbolFaceStaysInItsCell) {
  LOGFONTA lf{};
  // A positive height sets the cell height, so tmHeight is 16; the ascent takes up all of it and
  // nothing lies below the baseline.
  lf.lfHeight = 16;
  std::strcpy(lf.lfFaceName, "Marlett");
  for (char code : std::string("ahu0123456r")) {
    // The 16-pixel cell is drawn at (16,16) with 16 free pixels around it, so a glyph reaching
    // past its cell on any side is caught by the box.
    Canvas canvas(48, 48);
    Selected s(canvas.dc(), CreateFontIndirectA(&lf));
    TEXTMETRICA tm{};
    GetTextMetricsA(canvas.dc(), &tm);
    EXPECT_EQ(tm.tmHeight, 16);
    EXPECT_EQ(tm.tmAscent, 16);
    EXPECT_EQ(tm.tmCharSet, SYMBOL_CHARSET);
    SetBkMode(canvas.dc(), TRANSPARENT);
    TextOutA(canvas.dc(), 16, 16, &code, 1);
    const RECT box = InkBox(canvas, 48, 48);
    EXPECT_GT(box.right, 0) << code;
    EXPECT_GE(box.left, 16);
    EXPECT_GE(box.top, 16);
    EXPECT_LE(box.right, 32);
    EXPECT_LE(box.bottom, 32);
  }
}

}  // namespace
