// The painters with the stand-in theme library: each asks it for its class, part and state,
// PAINT_CLASSIC keeps it out, and a failing glyph background falls back to the classic glyph.
#include <gtest/gtest.h>

#include <string>

#include "canvas.h"
#include "fake_theme.h"
#include "platform/gdi/testing.h"
#include "platform/kernel/testing.h"
#include "system/sysinfo.h"
#include "winutil/painters.h"

namespace {

// RECT is a plain C struct without operator==, so the four edges are compared one by one.
bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Keeps the recorded order and any repeats, so an index into the result is the order of drawing
// and its size is the number of calls.
std::vector<RecordedGdiCall> Only(const std::vector<RecordedGdiCall>& calls, const std::string& name) {
  std::vector<RecordedGdiCall> out;
  for (const RecordedGdiCall& c : calls)
    if (c.name == name) out.push_back(c);
  return out;
}

struct Expected {
  const char16_t* themeClass;
  int part, state;
};

// Checks class, part, state and rectangle with EXPECT, so one run reports every mismatch. Callers
// first ASSERT the number of calls, since indexing an empty list would be undefined behaviour.
void ExpectBackground(const ThemeCall& c, Expected want, const RECT& rect, const char* what) {
  EXPECT_EQ(FakeTheme::ClassOf(c.theme), std::u16string(want.themeClass)) << what;
  EXPECT_EQ(c.part, want.part) << what;
  EXPECT_EQ(c.state, want.state) << what;
  EXPECT_TRUE(SameRect(c.rect, rect)) << what << ": " << c.rect.left << "," << c.rect.top << ","
                                      << c.rect.right << "," << c.rect.bottom;
}

class ThemedPainterTest : public ::testing::Test {
 protected:
  // Binding comes before Clear, so any calls LoadThemeApi makes stay in history but are not
  // counted in calls. Clear also resets failBackground.
  void SetUp() override {
    LoadThemeApi();
    Fake().Clear();
  }
  void TearDown() override { Fake().Clear(); }
  Canvas canvas_{120, 40};
};

TEST_F(ThemedPainterTest, PushButtonDrawsItsBackgroundAndText) {
  const RECT r{0, 0, 80, 30};
  // The last argument packs two margins, x in the low word and y in the high word: 0x00040002
  // takes 2 off left and right and 4 off top and bottom, so 0,0,80,30 becomes 2,4,78,26.
  const RECT inner{2, 4, 78, 26};
  const RECT content{5, 7, 75, 23};  // the stand-in's content rectangle of the inner one
  // The literal is split because a hex escape takes in every hex digit after it, and the two f's
  // would join \xD6. The low bits of the flags, 2 here, are the state.
  DrawPushButton(canvas_.dc(), "\xD6" "ffnen \x80", &r, PAINT_NARROW_TEXT | PAINT_MARGIN_XY | 2, 0x00040002);
  const auto drawn = Fake().Calls("DrawThemeBackground");
  ASSERT_EQ(drawn.size(), 1u);
  ExpectBackground(drawn[0], {u"Button", 1, 2}, inner, "push button");
  const auto texts = Fake().Calls("DrawThemeText");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, u"\u00D6ffnen \u20AC");
  EXPECT_EQ(texts[0].part, 1);
  EXPECT_EQ(texts[0].state, 2);
  EXPECT_TRUE(SameRect(texts[0].rect, content));
  EXPECT_EQ(texts[0].flags, static_cast<DWORD>(DT_CENTER | DT_VCENTER | DT_SINGLELINE));
  // Marker(1, 2) is RGB(0x21, 0x42, 0x99); finding it at a point inside the inner rectangle shows
  // that the background reached the canvas, not just the call list.
  EXPECT_EQ(canvas_.At(40, 15), FakeTheme::Marker(1, 2));
  EXPECT_EQ(canvas_.At(1, 1), kWhite) << "no fill without bit 9";

  // A text offset left-aligns; a narrow text is widened to at most 64 characters.
  Fake().Clear();
  const std::string longText(70, 'x');
  // The high word of the flags is the text offset. With margin 0 the content begins at 3, so
  // offset 9 puts the text at 12, and DT_CENTER is gone from the format.
  DrawPushButton(canvas_.dc(), longText.c_str(), &r, PAINT_NARROW_TEXT | (9u << 16) | 1, 0);
  const auto left = Fake().Calls("DrawThemeText");
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].text, std::u16string(64, u'x'));
  EXPECT_EQ(left[0].rect.left, 3 + 9);
  EXPECT_EQ(left[0].flags, static_cast<DWORD>(DT_VCENTER | DT_SINGLELINE));

  // Without a text only the background is drawn.
  Fake().Clear();
  DrawPushButton(canvas_.dc(), u"", &r, 1, 0);
  EXPECT_EQ(Fake().Calls("DrawThemeBackground").size(), 1u);
  EXPECT_TRUE(Fake().Calls("DrawThemeText").empty());
}

TEST_F(ThemedPainterTest, PushButtonFillsTheBandsAroundTheButton) {
  const RECT r{0, 0, 40, 20};
  // An unusual background colour is set first, so that the last check can tell whether the painter
  // put it back after filling the bands.
  SetBkColor(canvas_.dc(), RGB(7, 7, 7));
  // Without PAINT_MARGIN_XY the single margin 4 works on both axes. The four band points lie
  // within 4 pixels of an edge, and x = 45 lies beyond the right edge at 40, where nothing may be
  // painted.
  DrawPushButton(canvas_.dc(), nullptr, &r, PAINT_FILL | 1, 4);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(canvas_.At(0, 0), face);    // top band
  EXPECT_EQ(canvas_.At(2, 10), face);   // left band
  EXPECT_EQ(canvas_.At(38, 10), face);  // right band
  EXPECT_EQ(canvas_.At(20, 19), face);  // bottom band
  EXPECT_EQ(canvas_.At(20, 10), FakeTheme::Marker(1, 1));
  EXPECT_EQ(canvas_.At(45, 10), kWhite);
  EXPECT_EQ(GetBkColor(canvas_.dc()), RGB(7, 7, 7));
}

TEST_F(ThemedPainterTest, CheckBoxAndRadioButtonDrawTheirParts) {
  const RECT r{0, 0, 100, 20};
  // The sizes are asked for rather than written down, so only the tops 3 and 5 are fixed numbers
  // in the expected rectangles.
  SIZE check{}, radio{};
  GetThemePartSizes(0, &check);
  GetThemePartSizes(1, &radio);
  StartGdiRecording(canvas_.dc());
  DrawCheckBox(canvas_.dc(), u"Wert", &r, 6, 0);
  DrawRadioButton(canvas_.dc(), u"Wert", &r, 12, 0);
  const auto calls = StopGdiRecording(canvas_.dc());
  const auto drawn = Fake().Calls("DrawThemeBackground");
  ASSERT_EQ(drawn.size(), 2u);
  ExpectBackground(drawn[0], {u"Button", 3, 6}, RECT{0, 3, check.cx, 3 + check.cy}, "check box");
  ExpectBackground(drawn[1], {u"Button", 2, 12}, RECT{0, 5, radio.cx, 5 + radio.cy}, "radio button");
  EXPECT_TRUE(Only(calls, "DrawFrameControl").empty());
  const auto texts = Only(calls, "DrawState");
  ASSERT_EQ(texts.size(), 2u) << "the text is the painter's own in both looks";
  // The text starts 3 pixels to the right of the box. The radio button's state 12 must give
  // disabled text.
  EXPECT_EQ(texts[0].point.x, check.cx + 3);
  EXPECT_EQ(texts[1].flags, DST_TEXT | DSS_DISABLED);
}

TEST_F(ThemedPainterTest, MenuItemDrawsTheMarkThenThePopupItem) {
  const RECT r{10, 0, 110, 20};
  DrawMenuItem(canvas_.dc(), u"Neu", &r, 2 | PAINT_FILL, nullptr, -3);
  const auto drawn = Fake().Calls("DrawThemeBackground");
  ASSERT_EQ(drawn.size(), 2u);
  ExpectBackground(drawn[0], {u"Menu", 11, 2}, r, "check mark of a hot item");
  ExpectBackground(drawn[1], {u"Menu", 14, 2}, r, "popup item");
  const auto texts = Fake().Calls("DrawThemeText");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].part, 1);
  EXPECT_EQ(texts[0].state, 2);
  SIZE check{};
  GetThemePartSizes(0, &check);
  // Left edge 10, content inset 3, the width of the check mark and a gap of 4. The cases below,
  // with state 1 and no PAINT_FILL, have no mark width in their left edge: 10 + 3 = 13, or 33 with
  // the offset 20 from the high word.
  EXPECT_EQ(texts[0].rect.left, 10 + FakeTheme::kContentInset + check.cx + 4);
  EXPECT_EQ(texts[0].flags, static_cast<DWORD>(DT_VCENTER | DT_SINGLELINE));

  struct Case {
    PainterFlags flags;
    DWORD format;
    int left;
  } cases[] = {
      {1, DT_VCENTER | DT_SINGLELINE, 13},
      {1 | PAINT_CENTER, DT_CENTER | DT_VCENTER | DT_SINGLELINE, 13},
      {1 | PAINT_RIGHT, DT_RIGHT | DT_VCENTER | DT_SINGLELINE, 13},
      {1 | (20u << 16), DT_VCENTER | DT_SINGLELINE, 33},
  };
  for (const Case& c : cases) {
    Fake().Clear();
    DrawMenuItem(canvas_.dc(), "Neu", &r, c.flags | PAINT_NARROW_TEXT, nullptr, -7);
    const auto t = Fake().Calls("DrawThemeText");
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].flags, c.format) << c.flags;
    EXPECT_EQ(t[0].rect.left, c.left) << c.flags;
    EXPECT_EQ(t[0].text, u"Neu");
  }
}

TEST_F(ThemedPainterTest, FramesGlyphsAndComboButtonsUseTheirClassesAndParts) {
  const RECT r{0, 0, 20, 20};
  const RECT inner{1, 1, 19, 19};
  // The position in this array is the kind passed to DrawThemedFrame, so the order matters.
  const char16_t* classes[] = {u"Button", u"ComboBox", u"TreeView", u"Menu", u"ToolBar", u"Edit"};
  for (int k = 0; k < 6; ++k) {
    Fake().Clear();
    // The high word is the part and the low bits the state. 0x1234 must arrive unchanged, and
    // margin 1 shrinks the 20 pixel square to 1,1,19,19.
    DrawThemedFrame(canvas_.dc(), k, &r, (0x1234u << 16) | 5, 1);
    const auto drawn = Fake().Calls("DrawThemeBackground");
    ASSERT_EQ(drawn.size(), 1u) << k;
    ExpectBackground(drawn[0], {classes[k], 0x1234, 5}, inner, "frame");
  }
  struct Glyph {
    int kind, state;
    Expected want;
  } glyphs[] = {{0, 1, {u"TreeView", 2, 1}}, {0, 2, {u"TreeView", 2, 2}}, {1, 3, {u"Menu", 11, 3}},
                {2, 6, {u"ToolBar", 7, 6}}};
  for (const Glyph& g : glyphs) {
    Fake().Clear();
    // The kind sits above the low four bits, which hold the state: kind 2 with state 6 is 0x26.
    EXPECT_TRUE(DrawGlyph(canvas_.dc(), &r, static_cast<PainterFlags>(g.kind << 4 | g.state), 1));
    const auto drawn = Fake().Calls("DrawThemeBackground");
    ASSERT_EQ(drawn.size(), 1u);
    ExpectBackground(drawn[0], g.want, inner, "glyph");
  }
  struct Combo {
    PainterFlags flags;
    // A zero high word selects the default part 6, while 2 in the high word asks for part 2
    // itself. With margin 0 the rectangle stays whole.
    int part, state;
  } combos[] = {{1, 6, 1}, {3, 6, 3}, {(2u << 16) | 4, 2, 4}};
  for (const Combo& c : combos) {
    Fake().Clear();
    DrawComboButton(canvas_.dc(), &r, c.flags, 0);
    const auto drawn = Fake().Calls("DrawThemeBackground");
    ASSERT_EQ(drawn.size(), 1u);
    ExpectBackground(drawn[0], {u"ComboBox", c.part, c.state}, r, "combo button");
  }
}

TEST_F(ThemedPainterTest, ClassicFlagOrAnUnknownClassKeepsTheThemeOut) {
  const RECT r{0, 0, 40, 20};
  StartGdiRecording(canvas_.dc());
  DrawPushButton(canvas_.dc(), u"OK", &r, PAINT_CLASSIC | 1, 0);
  DrawCheckBox(canvas_.dc(), u"OK", &r, PAINT_CLASSIC | 1, 0);
  DrawRadioButton(canvas_.dc(), u"OK", &r, PAINT_CLASSIC | 1, 0);
  DrawMenuItem(canvas_.dc(), u"OK", &r, PAINT_CLASSIC | 1, nullptr, -3);
  DrawThemedFrame(canvas_.dc(), 0, &r, PAINT_CLASSIC | 1, 0);
  // Kinds -1 and 6 lie just outside the valid 0 to 5. They carry no PAINT_CLASSIC, so the unknown
  // class alone must lead to the classic frame.
  DrawThemedFrame(canvas_.dc(), -1, &r, 1, 0);
  DrawThemedFrame(canvas_.dc(), 6, &r, 1, 0);
  DrawGlyph(canvas_.dc(), &r, PAINT_CLASSIC | 0x11, 0);
  DrawComboButton(canvas_.dc(), &r, PAINT_CLASSIC | 1, 0);
  const auto calls = StopGdiRecording(canvas_.dc());
  // The message is evaluated only when the check fails, so front() is never called on an empty
  // list.
  EXPECT_TRUE(Fake().calls.empty()) << Fake().calls.front().function;
  EXPECT_EQ(Only(calls, "DrawEdge").size(), 4u);  // push button and three frames
  EXPECT_EQ(Only(calls, "DrawFrameControl").size(), 2u);
}

TEST_F(ThemedPainterTest, AFailingThemedGlyphFallsBackToTheClassicOne) {
  Fake().failBackground = true;
  const RECT r{0, 0, 18, 18};
  for (int kind : {0, 1, 2}) {
    // A fresh canvas for each kind, so that ink left by one glyph cannot pass the pixel check for
    // the next.
    Canvas canvas(20, 20);
    StartGdiRecording(canvas.dc());
    // The result must be true although the themed background failed, because the classic glyph was
    // drawn instead.
    EXPECT_TRUE(DrawGlyph(canvas.dc(), &r, static_cast<PainterFlags>(kind << 4 | 1), 0));
    const auto calls = StopGdiRecording(canvas.dc());
    if (kind == 0) {
      EXPECT_EQ(Only(calls, "Rectangle").size(), 3u) << "the box and a plus";
    } else {
      const auto texts = Only(calls, "DrawText");
      ASSERT_EQ(texts.size(), 1u) << kind;
      LOGFONTA lf{};
      // Reads the font still selected after drawing; a Marlett face here would mean the painter
      // left its glyph font in the DC.
      GetObjectA(GetCurrentObject(canvas.dc(), OBJ_FONT), sizeof lf, &lf);
      EXPECT_STRNE(lf.lfFaceName, "Marlett") << "the font is put back";
    }
    bool ink = false;
    for (uint32_t p : canvas.Pixels()) ink = ink || p != 0x00FFFFFF;
    EXPECT_TRUE(ink) << kind;
  }
}

// The kernel version is read at binding, so this needs a process that has not bound yet (each
// test runs in its own under CTest); elsewhere it is skipped.
TEST(ThemedComboBeforeWindows6Test, UsesPartOneAndShrinksWithoutMargin) {
  // History is used because Clear empties only calls. This is a plain TEST because the fixture's
  // SetUp would bind before the version could be changed.
  if (!Fake().History("OpenThemeData").empty()) GTEST_SKIP() << "the binding came first";
  // The order matters: set the version, drop the cached one, then bind. Version 5.1 is stored as
  // 0x00050001, major in the high word, and the assertion shows that it outlasts the reset after
  // binding.
  SetVersionForTesting(5, 1, 2600);
  ForgetSystemVersions();
  LoadThemeApi();
  SetVersionForTesting(0, 0, 0);
  ForgetSystemVersions();
  ASSERT_EQ(GetThemeApi().kernelVersion, 0x00050001u);
  Canvas canvas(30, 30);
  const RECT r{0, 0, 20, 20};
  Fake().Clear();
  // With neither part nor margin, part 1 is drawn one pixel in. The second call names part 3 and
  // margin 2, and is inset by exactly 2, without the extra pixel.
  DrawComboButton(canvas.dc(), &r, 2, 0);
  DrawComboButton(canvas.dc(), &r, (3u << 16) | 2, 2);
  const auto drawn = Fake().Calls("DrawThemeBackground");
  ASSERT_EQ(drawn.size(), 2u);
  ExpectBackground(drawn[0], {u"ComboBox", 1, 2}, RECT{1, 1, 19, 19}, "no margin: 1 pixel in");
  ExpectBackground(drawn[1], {u"ComboBox", 3, 2}, RECT{2, 2, 18, 18}, "a margin only");
}

}  // namespace
