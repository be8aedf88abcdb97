// The control painters in the classic look (no theme library here), as pixel tables on memory
// DCs and as the drawing calls they make.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "canvas.h"
#include "painters_internal.h"
#include "platform/gdi/testing.h"
#include "winutil/fonts.h"
#include "winutil/painters.h"
#include "winutil/theme.h"

namespace {

// Draws the control painters on memory canvases and checks them in two ways: by the pixels they
// leave and by the GDI calls recorded between StartGdiRecording and StopGdiRecording. InkOf and
// MapOf reduce a canvas to colour sets or character rows, and Only picks the calls of one name out
// of a recording. Several tests first plant odd text or background colours in the DC, because what
// a painter restores or leaves behind is part of what callers rely on. Edge and face colours are
// read from the system, so the tables name roles rather than values.
const COLORREF kFace = GetSysColor(COLOR_BTNFACE);
const COLORREF kShadow = GetSysColor(COLOR_BTNSHADOW);
const COLORREF kLight = GetSysColor(COLOR_3DLIGHT);
const COLORREF kHilight = GetSysColor(COLOR_BTNHIGHLIGHT);
const COLORREF kDark = GetSysColor(COLOR_3DDKSHADOW);

// Keeps the order of the calls, which lets a test tell the first text drawn from the second.
std::vector<RecordedGdiCall> Only(const std::vector<RecordedGdiCall>& calls, const std::string& name) {
  std::vector<RecordedGdiCall> out;
  for (const RecordedGdiCall& c : calls)
    if (c.name == name) out.push_back(c);
  return out;
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The colours found inside the rectangle and whether any differs from bg outside it.
struct Ink {
  // A set, because tests ask whether a colour occurs, not how often.
  std::set<COLORREF> inside;
  bool outside = false;
};
// The box is half-open like a GDI rectangle: right and bottom are outside. Pixels in the
// background colour are skipped, so ink of that colour cannot be seen; choose bg accordingly.
Ink InkOf(const Canvas& c, const RECT& box, COLORREF bg) {
  Ink ink;
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) {
      const COLORREF p = c.At(x, y);
      if (p == bg) continue;
      if (x >= box.left && x < box.right && y >= box.top && y < box.bottom) ink.inside.insert(p);
      else ink.outside = true;
    }
  return ink;
}

// A pixel map: one character per pixel, by the legend's colours ('?' for any other).
std::vector<std::string> MapOf(const Canvas& c, const std::vector<std::pair<char, COLORREF>>& legend) {
  std::vector<std::string> rows;
  for (int y = 0; y < c.height(); ++y) {
    std::string row;
    for (int x = 0; x < c.width(); ++x) {
      char ch = '?';
      // The first match wins, so when two legend entries have the same colour the earlier letter
      // is shown.
      for (const auto& [key, color] : legend)
        if (c.At(x, y) == color) {
          ch = key;
          break;
        }
      row += ch;
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(ClassicPainterTest, PushButtonStatesDrawTheirEdgesAndText) {
  OwnFont font("Arial", -20, FW_BOLD);
  // The expected value is rounded down: (0 + 255) / 2 is 127.
  const COLORREF grey = RGB(127, 127, 127);  // half black plus half white
  struct Case {
    int state;
    bool sunken;
    COLORREF text;
  } cases[] = {{1, false, kBlack}, {2, false, grey}, {3, true, kBlack}, {4, false, 0}, {5, false, kBlack}};
  for (const Case& c : cases) {
    Canvas canvas(80, 30);
    SelectObject(canvas.dc(), font.get());
    // A colour no painter would choose, so that finding it afterwards proves it was put back.
    const COLORREF bk = SetBkColor(canvas.dc(), RGB(1, 2, 3));
    const RECT r{0, 0, 80, 30};
    EXPECT_TRUE(DrawPushButton(canvas.dc(), "HH", &r, PAINT_NARROW_TEXT | c.state, 0)) << c.state;
    EXPECT_EQ(GetBkColor(canvas.dc()), RGB(1, 2, 3)) << "restored";
    EXPECT_EQ(GetBkMode(canvas.dc()), OPAQUE) << "restored";
    SetBkColor(canvas.dc(), bk);

    // The edge is two pixels wide. These four points are the outer and inner line at the top left,
    // then the outer and inner line at the bottom right; sunken swaps the light and dark sides.
    EXPECT_EQ(canvas.At(0, 0), c.sunken ? kShadow : kLight) << c.state;
    EXPECT_EQ(canvas.At(1, 1), c.sunken ? kDark : kHilight) << c.state;
    EXPECT_EQ(canvas.At(79, 29), c.sunken ? kHilight : kDark) << c.state;
    EXPECT_EQ(canvas.At(78, 28), c.sunken ? kLight : kShadow) << c.state;
    EXPECT_EQ(canvas.At(4, 4), kFace) << c.state;

    // Leaves out the two edge lines on each side. They contain highlight and shadow too and would
    // pass for embossed text.
    const Ink ink = InkOf(canvas, RECT{2, 2, 78, 28}, kFace);
    if (c.state == 4) {
      // Embossed: the highlight copy one pixel down and right, the shadow copy over it.
      EXPECT_TRUE(ink.inside.count(kHilight));
      EXPECT_TRUE(ink.inside.count(kShadow));
      // Disabled text must not also be drawn in its normal colour.
      EXPECT_FALSE(ink.inside.count(kBlack));
    } else {
      EXPECT_TRUE(ink.inside.count(c.text)) << c.state;
    }
  }
}

TEST(ClassicPainterTest, PushButtonMarginsShrinkTheButton) {
  Canvas canvas(80, 30);
  StartGdiRecording(canvas.dc());
  const RECT r{0, 0, 80, 30};
  // With PAINT_MARGIN_XY the margin holds two values: the low word 2 is taken off left and right,
  // the high word 4 off top and bottom. So 80 × 30 becomes 2, 4, 78, 26.
  DrawPushButton(canvas.dc(), nullptr, &r, PAINT_MARGIN_XY | 1, 0x00040002);
  const auto edges = Only(StopGdiRecording(canvas.dc()), "DrawEdge");
  ASSERT_EQ(edges.size(), 1u);
  EXPECT_TRUE(SameRect(edges[0].rect, RECT{2, 4, 78, 26}));
  EXPECT_EQ(canvas.At(1, 10), kWhite);  // the margin is left alone
  EXPECT_EQ(canvas.At(10, 3), kWhite);
  EXPECT_EQ(canvas.At(2, 4), kLight);

  // One margin for both; bit 9 fills the whole rectangle first.
  Canvas filled(80, 30);
  DrawPushButton(filled.dc(), nullptr, &r, PAINT_FILL | 1, 3);
  EXPECT_EQ(filled.At(1, 1), kFace);
  // A margin of 3 puts the first edge pixel at 3, 3 and the last at 80 - 3 - 1 = 76 and 30 - 3 - 1
  // = 26. Outside them the fill shows.
  EXPECT_EQ(filled.At(3, 3), kLight);
  EXPECT_EQ(filled.At(76, 26), kDark);
}

TEST(ClassicPainterTest, CheckBoxAndRadioLooksByState) {
  // The looks for states 1 to 8: four unchecked, then the same four checked. Within each group the
  // order is normal, hot, pushed, disabled.
  const UINT looks[8] = {0, DFCS_HOT, DFCS_PUSHED, DFCS_INACTIVE, DFCS_CHECKED, DFCS_CHECKED | DFCS_HOT,
                         DFCS_CHECKED | DFCS_PUSHED, DFCS_CHECKED | DFCS_INACTIVE};
  const RECT r{0, 0, 100, 13};
  for (bool radio : {false, true}) {
    for (int state = 0; state <= 12; ++state) {
      Canvas canvas(100, 13);
      StartGdiRecording(canvas.dc());
      (radio ? DrawRadioButton : DrawCheckBox)(canvas.dc(), u"Text", &r, static_cast<PainterFlags>(state), 0);
      const auto calls = StopGdiRecording(canvas.dc());
      const auto frames = Only(calls, "DrawFrameControl");
      ASSERT_EQ(frames.size(), 1u);
      // States 9 to 12 wrap round to the unchecked looks. State 6 gives 5, checked and hot; state
      // 12 gives 11 % 8 = 3, inactive.
      const int look = state == 0 ? 0 : (state - 1) % 8;  // state 0 draws as state 1
      const UINT kind = radio ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK;
      // The recorder packs both arguments of the call into one number: the control type in the low
      // byte, the state shifted up by eight bits.
      EXPECT_EQ(frames[0].flags, DFC_BUTTON | ((kind | looks[look]) << 8)) << state << radio;
      const auto texts = Only(calls, "DrawState");
      ASSERT_EQ(texts.size(), 1u);
      // Every fourth state is disabled, in the wrapped group too. Its text has to be grayed as
      // well as its box.
      const bool disabled = state == 4 || state == 8 || state == 12;
      EXPECT_EQ(texts[0].flags, DST_TEXT | (disabled ? DSS_DISABLED : 0u)) << state;
    }
  }
}

// The box is 13 pixels square, cut to the rectangle where that is smaller. Text starts 3 pixels
// right of it, or at the distance given in the flags from bit 16 up: 13 + 3 = 16, 13 + 5 = 18. It
// is drawn only if that start lies left of the right edge, which is why a width of 16 has no text
// and 17 has.
TEST(ClassicPainterTest, CheckBoxPlacesItsBoxAndText) {
  struct Case {
    RECT rect;
    PainterFlags flags;
    RECT box;
    int textX;  // -1: no text drawn
  } cases[] = {
      {{0, 0, 100, 20}, 1, {0, 4, 13, 17}, 16},      // centred: (20 - 13 + 1) / 2
      {{0, 0, 100, 10}, 1, {0, 0, 13, 10}, 16},      // lower than the box: all of it
      {{0, 0, 8, 20}, 1, {0, 4, 8, 17}, -1},         // narrower than the box: all its width
      {{0, 0, 100, 13}, 1 | (5u << 16), {0, 0, 13, 13}, 18},  // a text offset
      {{0, 0, 16, 13}, 1, {0, 0, 13, 13}, -1},       // the text would start at the right edge
      {{0, 0, 17, 13}, 1, {0, 0, 13, 13}, 16},
      {{10, 0, 100, 13}, 1 | PAINT_MARGIN_XY, {12, 0, 25, 13}, 28},
  };
  for (const Case& c : cases) {
    Canvas canvas(120, 30);
    SetBkColor(canvas.dc(), RGB(9, 9, 9));
    StartGdiRecording(canvas.dc());
    // Low word 2, high word 0: the rectangle shrinks at the sides but keeps its height. The box
    // then starts at 10 + 2 = 12 and the text at 25 + 3 = 28.
    const int margin = (c.flags & PAINT_MARGIN_XY) ? 0x00000002 : 0;
    DrawCheckBox(canvas.dc(), "Wert", &c.rect, c.flags | PAINT_NARROW_TEXT, margin);
    const auto calls = StopGdiRecording(canvas.dc());
    const auto frames = Only(calls, "DrawFrameControl");
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(SameRect(frames[0].rect, c.box)) << c.rect.right << " " << frames[0].rect.left << ","
                                                 << frames[0].rect.top << "," << frames[0].rect.right
                                                 << "," << frames[0].rect.bottom;
    const auto texts = Only(calls, "DrawState");
    if (c.textX < 0) {
      EXPECT_TRUE(texts.empty()) << c.rect.right;
      // Without text the painter has no reason to change the background colour, so the planted one
      // is still there.
      EXPECT_EQ(GetBkColor(canvas.dc()), RGB(9, 9, 9));
      continue;
    }
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].point.x, c.textX);
    // The text hangs from the top of the box, not from the top of the rectangle.
    EXPECT_EQ(texts[0].point.y, c.box.top);
    // Left so for the caller.
    EXPECT_EQ(GetBkColor(canvas.dc()), kFace);
    EXPECT_EQ(GetBkMode(canvas.dc()), TRANSPARENT);
  }
}

TEST(ClassicPainterTest, CheckBoxTextFontsAndFill) {
  // The canvas and the DC's background colour differ, so the corner tells a filled rectangle from
  // an untouched one. The corner lies above the box and the text, which start at row 4.
  Canvas canvas(100, 20, RGB(50, 60, 70));
  // A handle is enough here, since the test asks whether the very same font is selected again at
  // the end.
  HGDIOBJ own = GetCurrentObject(canvas.dc(), OBJ_FONT);
  SetBkColor(canvas.dc(), RGB(200, 100, 0));
  StartGdiRecording(canvas.dc());
  const RECT r{0, 0, 100, 20};
  DrawCheckBox(canvas.dc(), u"Wert", &r, 1 | PAINT_FILL | PAINT_GUI_FONT, 0);
  const auto calls = StopGdiRecording(canvas.dc());
  EXPECT_EQ(canvas.At(99, 0), RGB(200, 100, 0)) << "filled with the DC's background colour";
  EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_FONT), own) << "the font is put back";
  // For a SelectObject call the recorder stores the type of the object in flags, so this looks for
  // a font being selected during the call.
  bool guiFont = false;
  for (const RecordedGdiCall& c : calls)
    if (c.name == "SelectObject" && c.flags == OBJ_FONT) guiFont = true;
  EXPECT_TRUE(guiFont);
}

// The glyph's kind is in the flags from bit 4 up and its state below. Kind 0 is this box, which
// state 1 draws with a plus and state 2 with a minus.
TEST(ClassicPainterTest, ExpandBoxShowsAPlusOrAMinus) {
  const COLORREF gray = RGB(128, 128, 128);
  const std::vector<std::pair<char, COLORREF>> legend{{'#', kBlack}, {' ', kWhite}, {'+', gray}};
  const std::vector<std::string> plus{
      "#########", "#       #", "#   +   #", "#   +   #", "# +++++ #",
      "#   +   #", "#   +   #", "#       #", "#########"};
  std::vector<std::string> minus = plus;
  // A minus is the plus without the rows of its upright arm; row 4, the crossbar, stays.
  for (int y : {2, 3, 5, 6}) minus[y] = "#       #";
  for (int state : {1, 2}) {
    Canvas canvas(9, 9, RGB(1, 1, 1));
    const RECT r{0, 0, 9, 9};
    EXPECT_TRUE(DrawGlyph(canvas.dc(), &r, static_cast<PainterFlags>(state), 0));
    EXPECT_EQ(MapOf(canvas, legend), state == 1 ? plus : minus) << state;
    // A fresh DC has the white stock brush, so finding it again shows that the painter put its own
    // brushes away.
    EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
  }
}

// Kind 1 is gray in its even states; kind 2 is gray in state 4 and has a blended colour in states
// 2 and 6. In states 3, 5 and 6 of kind 2 the glyph moves one pixel right and down, which the last
// column gives.
TEST(ClassicPainterTest, MarlettGlyphsInkOnlyTheirBoxInTheStatesColour) {
  const COLORREF text = GetSysColor(COLOR_MENUTEXT), gray = GetSysColor(COLOR_GRAYTEXT);
  const COLORREF hot = RGB(0, 0, 64);  // half of the highlight's blue, half of black
  struct Case {
    int kind, state;
    COLORREF color;
    int shift;
  } cases[] = {{1, 1, text, 0}, {1, 2, gray, 0}, {1, 3, text, 0}, {1, 4, gray, 0},
               {2, 1, text, 0}, {2, 2, hot, 0},  {2, 3, text, 1}, {2, 4, gray, 0},
               {2, 5, text, 1}, {2, 6, hot, 1}};
  for (const Case& c : cases) {
    Canvas canvas(30, 30);
    const COLORREF before = SetTextColor(canvas.dc(), RGB(5, 5, 5));
    const RECT r{4, 4, 22, 22};
    // Kind and state share the low byte: kind 2 in state 3 is 0x23.
    EXPECT_TRUE(DrawGlyph(canvas.dc(), &r, static_cast<PainterFlags>(c.kind << 4 | c.state), 0));
    EXPECT_EQ(GetTextColor(canvas.dc()), RGB(5, 5, 5));
    SetTextColor(canvas.dc(), before);
    // The allowed box moves with the glyph, so ink left at the old place or one pixel too far
    // counts as outside.
    const Ink ink = InkOf(canvas, RECT{4 + c.shift, 4 + c.shift, 22 + c.shift, 22 + c.shift}, kWhite);
    EXPECT_FALSE(ink.outside) << c.kind << "/" << c.state;
    EXPECT_TRUE(ink.inside.count(c.color)) << c.kind << "/" << c.state;
  }
  // Bullet and check mark are different characters.
  Canvas check(30, 30), bullet(30, 30);
  const RECT r{4, 4, 22, 22};
  DrawGlyph(check.dc(), &r, 1 << 4 | 1, 0);
  DrawGlyph(bullet.dc(), &r, 1 << 4 | 3, 0);
  EXPECT_NE(check.Pixels(), bullet.Pixels());
}

// A margin counts twice: 10 - 2 × 5 leaves 0 pixels and 10 - 2 × 6 leaves -2. Both must end before
// the fill, as must the kinds 3 and 15, which have no glyph.
TEST(ClassicPainterTest, GlyphsWithoutAreaOrOfUnknownKindDrawNothing) {
  struct Case {
    RECT rect;
    PainterFlags flags;
    int margin;
  } cases[] = {
      {{0, 0, 10, 0}, 1 << 4 | 1, 0},    {{0, 0, 0, 10}, 2 << 4 | 1, 0},
      {{0, 0, 10, 10}, 2 << 4 | 1, 5},   {{0, 0, 10, 10}, 1 | PAINT_FILL, 6},
      {{0, 0, 10, 10}, 3 << 4 | 1, 0},   {{0, 0, 10, 10}, 15 << 4 | PAINT_FILL, 0},
  };
  for (const Case& c : cases) {
    Canvas canvas(12, 12);
    StartGdiRecording(canvas.dc());
    EXPECT_FALSE(DrawGlyph(canvas.dc(), &c.rect, c.flags, c.margin));
    // An empty recording is stronger than unchanged pixels, because it also rules out calls that
    // happen to draw nothing.
    EXPECT_TRUE(StopGdiRecording(canvas.dc()).empty()) << c.flags;
    EXPECT_TRUE(InkOf(canvas, RECT{}, kWhite).inside.empty());
  }
}

// Two slots hold the glyph fonts by size, and a new size takes over the slot whose last use is
// further back. A hit counts as a use, so drawing an old size again protects it.
TEST(ClassicPainterTest, AThirdGlyphSizeReplacesTheSlotUsedLongerAgo) {
  Canvas canvas(40, 40);
  auto draw = [&](int size) {
    const RECT r{0, 0, size, size + 5};  // the smaller side gives the size
    DrawGlyph(canvas.dc(), &r, 1 << 4 | 1, 0);
  };
  // Compared as a set, because which slot holds which size depends on what was drawn before.
  auto sizes = [] {
    return std::set<int>{GlyphFontSlotForTesting(0).size, GlyphFontSlotForTesting(1).size};
  };
  auto fontOf = [](int size) {
    for (int i : {0, 1})
      if (GlyphFontSlotForTesting(i).size == size) return GlyphFontSlotForTesting(i).font;
    return HFONT{};
  };
  // Two different sizes in a row fill both slots, whatever earlier tests left in them.
  draw(10);
  draw(12);
  EXPECT_EQ(sizes(), (std::set<int>{10, 12}));
  const HFONT ten = fontOf(10);
  draw(10);  // now 12 is the one used longer ago
  draw(14);
  EXPECT_EQ(sizes(), (std::set<int>{10, 14}));
  // The size that stayed must also keep its font; a new handle would mean the slot had been filled
  // again.
  EXPECT_EQ(fontOf(10), ten);
  // The uses are now 10, 14, 10, so the 12 that follows must push out 14.
  draw(10);
  draw(12);
  EXPECT_EQ(sizes(), (std::set<int>{10, 12}));

  LOGFONTA lf{};
  GetObjectA(fontOf(12), sizeof lf, &lf);
  // A positive height asks for the cell height, so the whole cell, not just the character, matches
  // the glyph's box.
  EXPECT_EQ(lf.lfHeight, 12);
  EXPECT_EQ(lf.lfWeight, FW_NORMAL);
  EXPECT_EQ(lf.lfCharSet, DEFAULT_CHARSET);
  EXPECT_STREQ(lf.lfFaceName, "Marlett");
}

// The slots take their fonts from the cache without owning them: when the cache is freed, a
// slot takes a new font instead of drawing with a stale handle.
TEST(ClassicPainterTest, GlyphSlotsSurviveAFreedFontCache) {
  const RECT r{2, 2, 20, 20};
  Canvas before(24, 24);
  DrawGlyph(before.dc(), &r, 2 << 4 | 1, 0);
  FreeFontCache();
  Canvas after(24, 24);
  // Both glyphs are 18 pixels in size, so the second call finds a slot for its size, but with a
  // font that has been deleted in the meantime.
  EXPECT_TRUE(DrawGlyph(after.dc(), &r, 2 << 4 | 1, 0));
  EXPECT_EQ(after.Pixels(), before.Pixels());
}

// The frame is 4 × 3 at 1, 1, which leaves a ring of untouched pixels to show any overdraw. The
// right and bottom lines own the two shared corners, as the maps show. Without FRAME3D_FILL the
// inside is left alone and one call fewer is made.
TEST(ClassicPainterTest, Frame3DDrawsFourLinesAndTheFill) {
  const COLORREF untouched = RGB(1, 2, 3), bk = RGB(200, 10, 10);
  const std::vector<std::pair<char, COLORREF>> legend{
      {'.', untouched}, {'W', kWhite}, {'S', kShadow}, {'F', kFace}, {'L', kLight}, {'B', bk}};
  struct Case {
    UINT flags;
    std::vector<std::string> map;
    size_t calls;
  } cases[] = {
      {FRAME3D_FILL, {"......", ".WWWS.", ".WFFS.", ".SSSS.", "......"}, 5},
      {FRAME3D_SUNKEN | FRAME3D_FILL, {"......", ".SSSW.", ".SFFW.", ".WWWW.", "......"}, 5},
      {FRAME3D_FILL | FRAME3D_LIGHT, {"......", ".WWWS.", ".WLLS.", ".SSSS.", "......"}, 5},
      {0, {"......", ".WWWS.", ".W..S.", ".SSSS.", "......"}, 4},
      {FRAME3D_BKCOLOR | FRAME3D_SUNKEN, {"......", ".BBBB.", ".B..B.", ".BBBB.", "......"}, 4},
  };
  for (const Case& c : cases) {
    Canvas canvas(6, 5, untouched);
    SetBkColor(canvas.dc(), bk);
    StartGdiRecording(canvas.dc());
    DrawFrame3D(canvas.dc(), 1, 1, 4, 3, c.flags);
    const auto calls = StopGdiRecording(canvas.dc());
    EXPECT_EQ(MapOf(canvas, legend), c.map) << c.flags;
    const auto drawn = Only(calls, "ExtTextOut");
    EXPECT_EQ(drawn.size(), c.calls) << c.flags;
    // The lines and the fill are rectangles painted by ExtTextOut with ETO_OPAQUE. That paints in
    // the DC's background colour, so the painter has to change it and then restore it.
    for (const RecordedGdiCall& d : drawn) EXPECT_EQ(d.flags, static_cast<DWORD>(ETO_OPAQUE));
    EXPECT_EQ(GetBkColor(canvas.dc()), bk);
  }
  // A frame with no width or height must not be drawn at all, not even its fill.
  for (auto [w, h] : {std::pair{0, 3}, std::pair{4, 0}, std::pair{-1, 3}}) {
    Canvas canvas(6, 5, untouched);
    StartGdiRecording(canvas.dc());
    DrawFrame3D(canvas.dc(), 1, 1, w, h, FRAME3D_FILL);
    EXPECT_TRUE(StopGdiRecording(canvas.dc()).empty()) << w << "x" << h;
  }
}

TEST(ClassicPainterTest, DisabledTextIsPlacedWithoutItsMnemonicMarks) {
  Canvas canvas(120, 30);
  SIZE whole{}, amp{};
  GetTextExtentPoint32A(canvas.dc(), "&Datei&", 7, &whole);
  GetTextExtentPoint32A(canvas.dc(), "&", 1, &amp);
  // Each mark takes up room in the plain measurement but is not shown, so its width comes off once
  // for each of the two.
  const int shown = whole.cx - 2 * amp.cx;
  const RECT r{10, 5, 110, 25};
  struct Case {
    UINT format;
    int x, y;
    UINT how;
  } cases[] = {
      {DT_LEFT, 10, 5, DST_PREFIXTEXT},
      {DT_CENTER, 10 + (100 - shown) / 2, 5, DST_PREFIXTEXT},
      {DT_RIGHT, 10 + 100 - shown - 1, 5, DST_PREFIXTEXT},
      {DT_RIGHT | DT_NOPREFIX, 10 + 100 - whole.cx - 1, 5, DST_TEXT},
      {DT_VCENTER, 10, 5 + (20 - whole.cy) / 2, DST_PREFIXTEXT},
      {DT_BOTTOM, 10, 5 + 20 - whole.cy - 1, DST_PREFIXTEXT},
  };
  for (const Case& c : cases) {
    StartGdiRecording(canvas.dc());
    EXPECT_EQ(DrawDisabledTextA(canvas.dc(), "&Datei&", -1, &r, c.format), 1);
    const auto drawn = Only(StopGdiRecording(canvas.dc()), "DrawState");
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].point.x, c.x) << c.format;
    EXPECT_EQ(drawn[0].point.y, c.y) << c.format;
    EXPECT_EQ(drawn[0].flags, DSS_DISABLED | c.how) << c.format;
  }
  // The wide form measures the same.
  StartGdiRecording(canvas.dc());
  // The count of 7 stops before xyz, so the centred position must equal that of the narrow text.
  DrawDisabledTextW(canvas.dc(), u"&Datei&xyz", 7, &r, DT_CENTER);
  const auto wide = Only(StopGdiRecording(canvas.dc()), "DrawState");
  ASSERT_EQ(wide.size(), 1u);
  EXPECT_EQ(wide[0].point.x, 10 + (100 - shown) / 2);

  const RECT empty{10, 10, 10, 30};
  // One recording spans the five calls below. A missing or empty rectangle returns 0, a missing or
  // empty text returns 1, and neither may draw.
  StartGdiRecording(canvas.dc());
  EXPECT_EQ(DrawDisabledTextA(canvas.dc(), "x", -1, &empty, 0), 0);
  EXPECT_EQ(DrawDisabledTextA(canvas.dc(), "", -1, &r, 0), 1);
  EXPECT_EQ(DrawDisabledTextW(canvas.dc(), u"abc", 0, &r, 0), 1);
  EXPECT_EQ(DrawDisabledTextA(canvas.dc(), nullptr, 3, &r, 0), 1);
  EXPECT_EQ(DrawDisabledTextA(canvas.dc(), "x", -1, nullptr, 0), 0);
  EXPECT_TRUE(StopGdiRecording(canvas.dc()).empty());
}

TEST(ClassicPainterTest, MenuItemWithABitmap) {
  // A 16 × 16 red bitmap, 2 pixels right of the item's left edge and centred vertically.
  std::vector<uint32_t> red(16 * 16, 0x00FF0000);
  HBITMAP bitmap = CreateBitmap(16, 16, 1, 32, red.data());
  ASSERT_TRUE(bitmap);
  Canvas canvas(120, 24);
  const RECT r{10, 0, 110, 24};
  StartGdiRecording(canvas.dc());
  // The image number -2 goes with a bitmap passed in; the other tests use -3 and -4 for the
  // built-in marks.
  EXPECT_TRUE(DrawMenuItem(canvas.dc(), "Neu", &r, PAINT_NARROW_TEXT | 1, bitmap, -2));
  const auto calls = StopGdiRecording(canvas.dc());
  const COLORREF kRed = RGB(255, 0, 0);
  // The left edge is 10 + 2 = 12 and the top is (24 - 16) / 2 = 4, so the last red pixel is 27,
  // 19. The four points after these two lie one pixel beyond each side.
  EXPECT_EQ(canvas.At(12, 4), kRed);
  EXPECT_EQ(canvas.At(27, 19), kRed);
  EXPECT_NE(canvas.At(11, 4), kRed);
  EXPECT_NE(canvas.At(12, 3), kRed);
  EXPECT_NE(canvas.At(28, 19), kRed);
  EXPECT_NE(canvas.At(12, 20), kRed);
  const auto texts = Only(calls, "DrawText");
  ASSERT_EQ(texts.size(), 1u);
  // The text starts after the item's left edge, the bitmap's width and a gap of 4, at 30.
  EXPECT_EQ(texts[0].rect.left, 10 + 16 + 4);
  EXPECT_EQ(texts[0].flags, static_cast<DWORD>(DT_VCENTER | DT_SINGLELINE));
  DeleteObject(bitmap);
}

TEST(ClassicPainterTest, MenuItemMarksAndFills) {
  SIZE check{}, radio{};
  // The marks' widths are asked for at run time, so the expected text positions follow the sizes
  // the painter works with.
  GetThemePartSizes(0, &check);
  GetThemePartSizes(1, &radio);
  const COLORREF menuText = GetSysColor(COLOR_MENUTEXT), grayText = GetSysColor(COLOR_GRAYTEXT);
  struct Case {
    int image, state;
    PainterFlags extra;
    int textLeft;
    COLORREF markColor;
    COLORREF fill;  // at the item's corner
  } cases[] = {
      {-3, 1, 0, 10 + check.cx + 4, menuText, kWhite},
      {-4, 1, 0, 10 + radio.cx + 4, menuText, kWhite},
      {-3, 2, 0, 10 + check.cx + 4, grayText, GetSysColor(COLOR_HIGHLIGHT)},  // hot: state + 1
      {-4, 3, PAINT_FILL, 10 + radio.cx + 4, menuText, GetSysColor(COLOR_MENU)},
      {-3, 1, 7u << 16, 10 + 7, menuText, kWhite},  // the caller's offset stays
  };
  for (const Case& c : cases) {
    Canvas canvas(120, 20);
    const RECT r{10, 0, 110, 20};
    const COLORREF oldText = SetTextColor(canvas.dc(), RGB(3, 3, 3));
    StartGdiRecording(canvas.dc());
    DrawMenuItem(canvas.dc(), u"Öffnen", &r, static_cast<PainterFlags>(c.state) | c.extra, nullptr, c.image);
    const auto calls = StopGdiRecording(canvas.dc());
    EXPECT_EQ(GetTextColor(canvas.dc()), RGB(3, 3, 3));
    SetTextColor(canvas.dc(), oldText);
    EXPECT_EQ(canvas.At(10, 0), c.fill) << c.image << "/" << c.state;
    // The pixel left of the item, which the fill must not reach.
    EXPECT_EQ(canvas.At(9, 0), kWhite);

    const auto texts = Only(calls, "DrawText");
    const auto disabled = Only(calls, "DrawState");
    // Enabled text and the mark both go through DrawText, so there are two such calls. Disabled
    // text goes through DrawState, which leaves the mark as the single DrawText.
    const bool enabled = c.state == 1 || c.state == 2;
    ASSERT_EQ(texts.size(), enabled ? 2u : 1u) << "the mark, then the text";
    ASSERT_EQ(disabled.size(), enabled ? 0u : 1u) << "a disabled text";
    EXPECT_TRUE(SameRect(texts[0].rect, r));
    EXPECT_EQ(texts[0].flags, static_cast<DWORD>(DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX));
    // The text's start is in the rectangle of the second DrawText, or in the point of the
    // DrawState call.
    EXPECT_EQ(enabled ? texts[1].rect.left : disabled[0].point.x, c.textLeft) << c.image << "/" << c.state;
    bool markColorSet = false;
    for (const RecordedGdiCall& call : calls)
      if (call.name == "SetTextColor" && call.flags == c.markColor) markColorSet = true;
    EXPECT_TRUE(markColorSet) << c.image << "/" << c.state;
  }
  // Without an image the text is centred.
  Canvas canvas(120, 20);
  const RECT r{10, 0, 110, 20};
  StartGdiRecording(canvas.dc());
  // The number -7 names no image, and no bitmap is given, so no room is kept at the left.
  DrawMenuItem(canvas.dc(), u"Text", &r, 1, nullptr, -7);
  const auto texts = Only(StopGdiRecording(canvas.dc()), "DrawText");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].flags, static_cast<DWORD>(DT_CENTER | DT_VCENTER | DT_SINGLELINE));
}

// In the classic look the theme class has no influence, even when it is -1 or 6. The state changes
// just the fill: the window colour for state 1, a fixed gray for state 3.
TEST(ClassicPainterTest, ThemedFrameAndComboButtonInTheClassicLook) {
  for (int themeClass : {0, 3, 5, -1, 6}) {
    for (int state : {1, 3}) {
      Canvas canvas(20, 20);
      const RECT r{0, 0, 20, 20};
      EXPECT_TRUE(DrawThemedFrame(canvas.dc(), themeClass, &r, static_cast<PainterFlags>(state), 2));
      EXPECT_EQ(canvas.At(1, 1), kWhite) << "the margin stays";
      EXPECT_EQ(canvas.At(2, 2), kShadow) << "sunken edge";
      EXPECT_EQ(canvas.At(10, 10), state < 3 ? GetSysColor(COLOR_WINDOW) : RGB(0xC0, 0xC0, 0xC0));
    }
  }
  struct Case {
    int state;
    COLORREF corner, fill;
  } cases[] = {{1, kWhite, kFace}, {2, kWhite, kLight}, {3, kShadow, kFace}, {4, kWhite, kFace}};
  for (const Case& c : cases) {
    Canvas canvas(17, 20, RGB(1, 2, 3));
    const RECT r{0, 0, 17, 20};
    EXPECT_TRUE(DrawComboButton(canvas.dc(), &r, static_cast<PainterFlags>(c.state), 0));
    EXPECT_EQ(canvas.At(0, 0), c.corner) << c.state;
    EXPECT_EQ(canvas.At(1, 1), c.fill) << c.state;
    // The edge is one pixel wide, since 1, 1 already shows the fill. The box stays clear of it, so
    // ink found inside can only come from the arrow.
    const Ink ink = InkOf(canvas, RECT{2, 2, 15, 18}, c.fill);
    EXPECT_FALSE(ink.inside.empty()) << "an arrow";
  }
}

}  // namespace
