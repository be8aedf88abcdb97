// Fonts and text: face choice, the pinned metrics of the DejaVu tables, extents, glyphs.
#include <algorithm>
#include <cstring>
#include <thread>

#include "canvas.h"

namespace {

// Checks text behaviour through GDI calls: which face a LOGFONT resolves to, its metrics and
// widths, text extents, and the pixels that drawing leaves behind. A test typically builds a font
// here, selects it into a Canvas's DC, then reads numbers back through Metrics and Width or
// compares pixels through At, Ink and Pixels. Expected values lean on one another: the ascent,
// height and widths pinned for the small sans font are the numbers behind the cell edges, tab
// stops and extents tested further down. The tests create their own canvases, so selected fonts,
// colours and modes do not carry from one to the next.
HFONT MakeFont(const char* face, LONG height, LONG weight = 0, LONG width = 0, BYTE pitch = 0, BYTE italic = 0,
               BYTE underline = 0) {
  // Fields not set below stay zero; a zero lfCharSet is ANSI_CHARSET, the value the face test
  // expects back.
  LOGFONTA lf{};
  // A negative height asks for a character height, a positive one for a cell height that includes
  // internal leading.
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfWeight = weight;
  lf.lfItalic = italic;
  lf.lfUnderline = underline;
  lf.lfPitchAndFamily = pitch;
  // The name must fit LF_FACESIZE with its terminator, so at most 31 characters.
  std::strcpy(lf.lfFaceName, face);
  return CreateFontIndirectA(&lf);
}

TEXTMETRICA Metrics(HDC dc) {
  TEXTMETRICA tm{};
  // On failure this records the error and carries on, so the caller gets the zeroed structure.
  EXPECT_TRUE(GetTextMetricsA(dc, &tm));
  return tm;
}

int Width(HDC dc, unsigned char c) {
  // The start value of -1 matches no expected width, so a call that writes nothing also fails the
  // caller's comparison.
  int w = -1;
  EXPECT_TRUE(GetCharWidth32A(dc, c, c, &w));
  return w;
}

// Ink: pixels that are not white inside the rectangle.
int Ink(const Canvas& canvas, int left, int top, int right, int bottom) {
  // The right and bottom edges are exclusive, and an empty rectangle gives 0. An opaque text
  // background counts as ink too unless it is white.
  int n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) n += canvas.At(x, y) != kWhite;
  return n;
}

// Names match without regard to case, and an unknown or empty name falls back on pitch and family:
// "Foo" is proportional by default but monospaced with FIXED_PITCH.
TEST(Fonts, FacesMapByNameAndPitch) {
  struct Case {
    const char* face;
    BYTE pitch;
    bool mono;
  } cases[] = {{"MS Sans Serif", 0, false}, {"ms shell dlg", 0, false}, {"Tahoma", 0, false},  {"Arial", 0, false},
               {"System", 0, false},        {"Courier New", 0, true},   {"COURIER", 0, true},   {"Fixedsys", 0, true},
               {"Terminal", 0, true},       {"Foo", 0, false},          {"Foo", FIXED_PITCH, true},
               {"", FF_MODERN, true},       {"", 0, false}};
  Canvas canvas(8, 8);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face);
    HFONT font = MakeFont(c.face, -13, 0, 0, c.pitch);
    ASSERT_NE(font, nullptr);
    Selected s(canvas.dc(), font);
    const TEXTMETRICA tm = Metrics(canvas.dc());
    EXPECT_EQ((tm.tmPitchAndFamily & 0xF0) == FF_MODERN, c.mono);
    // TMPF_FIXED_PITCH is set for variable-pitch fonts, contrary to its name, hence the negation.
    EXPECT_EQ((tm.tmPitchAndFamily & TMPF_FIXED_PITCH) != 0, !c.mono);
    EXPECT_EQ(tm.tmCharSet, ANSI_CHARSET);
    char face[LF_FACESIZE] = {};
    GetTextFaceA(canvas.dc(), sizeof face, face);
    // A requested name is reported back as given, even when another face stands in for it; only an
    // empty name is replaced by the default for its pitch.
    EXPECT_STREQ(face, *c.face ? c.face : c.mono ? "Courier New" : "MS Sans Serif");
    LOGFONTA back{};
    EXPECT_EQ(GetObjectA(font, sizeof back, &back), static_cast<int>(sizeof(LOGFONTA)));
    // GetObjectA returns the LOGFONT as requested, so an empty name stays empty here although
    // GetTextFaceA reports one.
    EXPECT_STREQ(back.lfFaceName, c.face);
    EXPECT_EQ(back.lfPitchAndFamily, c.pitch);
    EXPECT_EQ(GetObjectType(font), static_cast<DWORD>(OBJ_FONT));
  }
}

TEST(Fonts, PinnedMetricsOfTheSansFace) {
  Canvas canvas(8, 8);
  {
    Selected s(canvas.dc(), MakeFont("MS Sans Serif", -11));
    const TEXTMETRICA tm = Metrics(canvas.dc());
    EXPECT_EQ(tm.tmHeight, 13);
    EXPECT_EQ(tm.tmAscent, 10);
    // Height -11 asks for 11 pixels without internal leading: 13 - 2 = 11.
    EXPECT_EQ(tm.tmInternalLeading, 2);
    EXPECT_EQ(tm.tmExternalLeading, 0);
    EXPECT_EQ(tm.tmAveCharWidth, 6);
    // A requested weight of 0 means "don't care" and comes back as normal.
    EXPECT_EQ(tm.tmWeight, 400);
    EXPECT_EQ(Width(canvas.dc(), 'i'), 3);
    EXPECT_EQ(Width(canvas.dc(), 'W'), 11);
    EXPECT_EQ(Width(canvas.dc(), 0x80), 7);
  }
  {
    Selected s(canvas.dc(), MakeFont("MS Sans Serif", -11, FW_BOLD));
    EXPECT_EQ(Metrics(canvas.dc()).tmAveCharWidth, 6);
    // Bold adds one pixel to each of the three sampled widths (3 to 4, 11 to 12, 7 to 8), yet the
    // average stays 6, so the average cannot stand in for real widths.
    EXPECT_EQ(Width(canvas.dc(), 'i'), 4);
    EXPECT_EQ(Width(canvas.dc(), 'W'), 12);
    EXPECT_EQ(Width(canvas.dc(), 0x80), 8);
  }
  {
    // A nonzero lfWidth asks for an average width, here 5 instead of the natural 6. 'W' goes from
    // 11 to 10, not to the 9 that plain scaling by 5/6 would suggest.
    Selected s(canvas.dc(), MakeFont("MS Sans Serif", -11, 0, 5));
    EXPECT_EQ(Metrics(canvas.dc()).tmAveCharWidth, 5);
    EXPECT_EQ(Width(canvas.dc(), 'W'), 10);
  }
}

// Cell height 15 and character height 13 must land on the same 15-pixel cell, and asking for the
// natural width 8 changes nothing. Bold, italic and underline must not alter the cell either, so
// columns stay aligned when styles mix.
TEST(Fonts, PinnedMetricsOfTheMonoFace) {
  Canvas canvas(8, 8);
  struct Case {
    const char* face;
    LONG height, weight, width;
    BYTE italic, underline;
  } cases[] = {{"Courier", 15, 0, 0, 0, 0},         {"Courier", 15, 0, 8, 0, 0}, {"Courier", 15, FW_BOLD, 8, 0, 0},
               {"Courier", 15, 0, 8, 1, 0},         {"Courier", 15, 0, 8, 0, 1}, {"Courier New", -13, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    // The BYTE fields are widened to int because a stream would print them as raw characters.
    SCOPED_TRACE(testing::Message() << c.face << " " << c.weight << " " << c.width << int{c.italic} << int{c.underline});
    Selected s(canvas.dc(), MakeFont(c.face, c.height, c.weight, c.width, 0, c.italic, c.underline));
    const TEXTMETRICA tm = Metrics(canvas.dc());
    EXPECT_EQ(tm.tmHeight, 15);
    EXPECT_EQ(tm.tmAscent, 12);
    EXPECT_EQ(tm.tmAveCharWidth, 8);
    EXPECT_EQ(Width(canvas.dc(), 'W'), 8);
  }
}

TEST(Fonts, StockFontsAndTheDefault) {
  Canvas canvas(8, 8);
  // Nothing has been selected yet, so this is the font a new DC starts with.
  EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_FONT), GetStockObject(SYSTEM_FONT));
  EXPECT_EQ(GetStockObject(DEVICE_DEFAULT_FONT), GetStockObject(SYSTEM_FONT));
  const TEXTMETRICA system = Metrics(canvas.dc());
  EXPECT_EQ(system.tmHeight, 16);
  EXPECT_EQ(system.tmWeight, FW_BOLD);
  struct Case {
    int index;
    const char* face;
    LONG height;
  } cases[] = {{DEFAULT_GUI_FONT, "MS Shell Dlg", -11}, {ANSI_VAR_FONT, "MS Sans Serif", -11},
               {ANSI_FIXED_FONT, "Courier", -13},       {OEM_FIXED_FONT, "Terminal", -13},
               {SYSTEM_FIXED_FONT, "Fixedsys", -13}};
  for (const Case& c : cases) {
    LOGFONTA lf{};
    ASSERT_TRUE(GetObjectA(GetStockObject(c.index), sizeof lf, &lf));
    EXPECT_STREQ(lf.lfFaceName, c.face);
    EXPECT_EQ(lf.lfHeight, c.height);
    // Deleting a stock font reports success, so callers need not tell stock handles from their
    // own.
    EXPECT_TRUE(DeleteObject(GetStockObject(c.index)));
  }
}

TEST(Fonts, WideFormsAgreeAndReturnTheLogfont) {
  LOGFONTW lf{};
  lf.lfHeight = -11;
  // Fourteen bytes are seven UTF-16 units: the six letters and the terminator.
  std::memcpy(lf.lfFaceName, u"Tahoma", 14);
  HFONT font = CreateFontIndirectW(&lf);
  ASSERT_NE(font, nullptr);
  LOGFONTW back{};
  EXPECT_EQ(GetObjectW(font, sizeof back, &back), static_cast<int>(sizeof back));
  // Comparing whole structures also covers the tail of the name array, which works because both
  // were zeroed first.
  EXPECT_EQ(std::memcmp(&back, &lf, sizeof lf), 0);
  LOGFONTA narrow{};
  GetObjectA(font, sizeof narrow, &narrow);
  EXPECT_STREQ(narrow.lfFaceName, "Tahoma");
  Canvas canvas(8, 8);
  Selected s(canvas.dc(), font);
  SIZE a{}, w{};
  // The literal is split after \xDF because the following 'e' would otherwise be read as another
  // hex digit. In Windows-1252 the bytes F6, DF and 80 are ö, ß and €, so both calls measure the
  // same seven characters.
  EXPECT_TRUE(GetTextExtentPoint32A(canvas.dc(), "Gr\xF6\xDF" "e \x80", 7, &a));
  EXPECT_TRUE(GetTextExtentPoint32W(canvas.dc(), u"Größe €", 7, &w));
  EXPECT_EQ(a.cx, w.cx);
  EXPECT_EQ(a.cy, 13);
}

// Fonts of one file and scale share their glyphs, which outlive them for a while; FreeType
// draws every scale on one face. Whatever was drawn before, and whether the glyphs are new, kept
// or held by a font whose set was let go, a font draws the same pixels.
TEST(Fonts, GlyphsDoNotDependOnTheFontsDrawnBefore) {
  // Neighbouring rows must render differently, since each image is compared with the one before
  // it; keep that in mind when adding or reordering cases.
  struct Case {
    const char* face;
    LONG height, weight, width;
    BYTE italic;
  } cases[] = {{"MS Sans Serif", -11, 0, 0, 0}, {"MS Sans Serif", -11, 0, 0, 1}, {"MS Sans Serif", -11, FW_BOLD, 0, 0},
               {"MS Sans Serif", -11, 0, 5, 0}, {"MS Sans Serif", 11, 0, 0, 0},  {"MS Sans Serif", -30, 0, 0, 1},
               {"Courier New", -13, 0, 0, 0},   {"Courier New", -13, 0, 0, 1},   {"Courier New", -13, FW_BOLD, 9, 0}};
  constexpr int kCases = sizeof cases / sizeof cases[0];
  // Two texts of different letters: the second renders new glyphs on a scale made before.
  const char* texts[2] = {"Quellform \xC4g\x80j", "BDHKMNPSVWXYZ 0123"};
  auto make = [&](const Case& c) { return MakeFont(c.face, c.height, c.weight, c.width, 0, c.italic); };
  auto draw = [&](HFONT font, int text) {
    Canvas canvas(200, 40);
    SelectObject(canvas.dc(), font);
    // Transparent mode leaves the background alone, so the pixels that change come from the
    // glyphs.
    SetBkMode(canvas.dc(), TRANSPARENT);
    TextOutA(canvas.dc(), 1, 1, texts[text], static_cast<int>(std::strlen(texts[text])));
    // The stock font goes back in so that the caller's font is no longer selected when it is
    // deleted.
    SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
    return canvas.Pixels();
  };
  // Indexed by text, then by case; these first renderings are the reference for all later ones.
  std::vector<std::vector<uint32_t>> first[2];
  for (const Case& c : cases) {
    HFONT font = make(c);
    for (int t : {0, 1}) first[t].push_back(draw(font, t));
    DeleteObject(font);
  }
  for (int t : {0, 1}) {
    // Guards against blank images, which would make every later equality pass without testing
    // anything.
    for (int i = 0; i < kCases; ++i)
      EXPECT_LT(std::count(first[t][i].begin(), first[t][i].end(), 0xFFFFFFu), static_cast<long>(first[t][i].size()));
    for (int i = 1; i < kCases; ++i) EXPECT_NE(first[t][i], first[t][i - 1]) << i;
  }
  // Again in the opposite order, now from the kept glyphs.
  for (int i = kCases - 1; i >= 0; --i) {
    HFONT font = make(cases[i]);
    for (int t : {0, 1}) EXPECT_EQ(draw(font, t), first[t][i]) << i;
    DeleteObject(font);
  }
  // Many other scales let the kept glyphs go; fonts made all at once then render anew, taking
  // turns on the face, and keep their glyphs while more scales come and go; so do their doubles.
  auto others = [&] {
    // Forty heights, 8 to 47, with the odd ones italic, push many different scales through.
    for (LONG height = 8; height < 48; ++height) {
      HFONT other = MakeFont("MS Sans Serif", -height, 0, 0, 0, height & 1);
      draw(other, 0);
      DeleteObject(other);
    }
  };
  others();
  std::vector<HFONT> living;
  for (const Case& c : cases) living.push_back(make(c));
  // The text is the outer loop so that successive draws switch fonts, rather than one font
  // finishing both texts before the next begins.
  for (int t : {0, 1})
    for (int i = 0; i < kCases; ++i) EXPECT_EQ(draw(living[i], t), first[t][i]) << t << " " << i;
  others();
  for (int i = 0; i < kCases; ++i) {
    // The twin has the same description as a font still alive, so the two should give identical
    // pixels while both exist.
    HFONT twin = make(cases[i]);
    for (int t : {0, 1}) {
      EXPECT_EQ(draw(living[i], t), first[t][i]) << i;
      EXPECT_EQ(draw(twin, t), first[t][i]) << i;
    }
    DeleteObject(twin);
    DeleteObject(living[i]);
  }
}

TEST(Text, ExtentsAndFitsAreRunningSums) {
  Canvas canvas(8, 8);
  Selected s(canvas.dc(), MakeFont("MS Sans Serif", -11));
  const char* text = "Quellform W\x80i";
  const int n = static_cast<int>(std::strlen(text));
  std::vector<int> sums;
  int sum = 0;
  // sums[i] is the width of the first i + 1 characters. The cast keeps 0x80 from turning negative
  // where char is signed.
  for (int i = 0; i < n; ++i) sums.push_back(sum += Width(canvas.dc(), static_cast<unsigned char>(text[i])));
  SIZE size{};
  ASSERT_TRUE(GetTextExtentPoint32A(canvas.dc(), text, n, &size));
  EXPECT_EQ(size.cx, sum);
  // The limits sit on and beside the boundaries: sums[0] - 1 fits nothing, while sums[0] fits
  // exactly one character, because a prefix that just reaches the limit still fits.
  for (int max : {0, sums[0] - 1, sums[0], sums[5], sums[5] + 1, sum, sum + 10}) {
    int fit = -1;
    std::vector<int> partial(n, -1);
    ASSERT_TRUE(GetTextExtentExPointA(canvas.dc(), text, n, max, &fit, partial.data(), &size));
    int expected = 0;
    while (expected < n && sums[expected] <= max) ++expected;
    EXPECT_EQ(fit, expected) << max;
    // Only the first fit entries are compared; nothing is expected of those after them.
    for (int i = 0; i < fit; ++i) EXPECT_EQ(partial[i], sums[i]);
  }
  std::vector<int> all(n);
  // With a null fit pointer the limit is ignored: even a maximum of 0 yields all n sums.
  ASSERT_TRUE(GetTextExtentExPointA(canvas.dc(), text, n, 0, nullptr, all.data(), &size));
  EXPECT_EQ(all, sums);
}

TEST(Text, GlyphsOfTheUpperControlRange) {
  Canvas canvas(200, 20);
  Selected s(canvas.dc(), MakeFont("MS Sans Serif", -11));
  SetBkMode(canvas.dc(), TRANSPARENT);
  // The last two codes have no character in Windows-1252. They must still draw something, and the
  // same thing.
  const unsigned char codes[] = {0x80, 0x84, 0x9F, 0xDF, 0x81, 0x8D};
  for (int i = 0; i < 6; ++i) {
    const char c = static_cast<char>(codes[i]);
    EXPECT_TRUE(TextOutA(canvas.dc(), i * 30, 2, &c, 1));
    EXPECT_GT(Ink(canvas, i * 30, 0, i * 30 + 30, 20), 0) << i;
  }
  // Slots 4 and 5 start at 4 * 30 = 120 and 5 * 30 = 150.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) EXPECT_EQ(canvas.At(120 + x, y), canvas.At(150 + x, y));
}

TEST(Text, FullCoverageIsTheTextColourExactly) {
  Canvas canvas(60, 40);
  // At this size the strokes are thick enough to have fully covered pixels inside them.
  Selected s(canvas.dc(), MakeFont("Arial", -30));
  SetTextColor(canvas.dc(), kRed);
  ASSERT_TRUE(TextOutA(canvas.dc(), 2, 2, "HE", 2));
  // Only exact matches count; an edge pixel blended with the background does not.
  int red = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) red += canvas.At(x, y) == kRed;
  EXPECT_GT(red, 20);
}

// A canvas whose edges, or a clip rectangle, cut through glyphs shows exactly its part of the
// same text drawn whole on a larger canvas, wherever the cut falls.
TEST(Text, GlyphsCutByTheEdgesKeepTheirVisibleParts) {
  const char* text = "Wjg|Q\xC4";
  Canvas large(160, 70);
  Selected a(large.dc(), MakeFont("Arial", -20, 0, 0, 0, 1));  // italic: glyphs lean out of their cells
  SetBkMode(large.dc(), TRANSPARENT);
  TextOutA(large.dc(), 40, 25, text, 6);
  Canvas small(30, 16);
  Selected b(small.dc(), MakeFont("Arial", -20, 0, 0, 0, 1));
  SetBkMode(small.dc(), TRANSPARENT);
  // In the small canvas's coordinates. It is passed on unclipped draws as well, where it must have
  // no effect without ETO_CLIPPED.
  const RECT clip{3, 2, 21, 13};
  // The small canvas's corner on the large one: along the text's middle and down through it.
  std::vector<POINT> corners;
  // Both loops keep the 30x16 window inside the 160x70 canvas, so the comparison never reads
  // outside it.
  for (int x = 10; x + 30 <= 160; ++x) corners.push_back(POINT{x, 28});
  for (int y = 0; y + 16 <= 70; ++y) corners.push_back(POINT{45, y});
  int ink = 0;
  for (bool clipped : {false, true})
    for (const POINT& at : corners) {
      small.Fill(kWhite);
      // Subtracting the corner puts the text at the same place relative to the window: for corner
      // (45, 28) it starts at (-5, -3).
      ExtTextOutA(small.dc(), 40 - at.x, 25 - at.y, clipped ? ETO_CLIPPED : 0, &clip, text, 6, nullptr);
      // Counting mismatches gives one message per position instead of up to 480.
      int wrong = 0;
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 30; ++x) {
          const bool inside = !clipped || (x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom);
          const COLORREF want = inside ? large.At(x + at.x, y + at.y) : kWhite;
          // Counts the expected ink, so the test cannot pass by comparing nothing but white.
          ink += want != kWhite;
          wrong += small.At(x, y) != want;
        }
      EXPECT_EQ(wrong, 0) << at.x << "," << at.y << (clipped ? " clipped" : "");
    }
  EXPECT_GT(ink, 0);
}

TEST(Text, ExtTextOutOptionsAndAlignment) {
  Canvas canvas(100, 30);
  Selected s(canvas.dc(), MakeFont("MS Sans Serif", -11));
  SetBkColor(canvas.dc(), kRed);
  const RECT r{10, 10, 20, 20};
  // With no string, ETO_OPAQUE just fills the rectangle with the background colour; its right and
  // bottom edges are exclusive.
  EXPECT_TRUE(ExtTextOutA(canvas.dc(), 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr));
  EXPECT_EQ(canvas.At(10, 10), kRed);
  EXPECT_EQ(canvas.At(19, 19), kRed);
  EXPECT_EQ(canvas.At(20, 20), kWhite);
  // This option bit makes the call fail instead of being ignored, and TA_UPDATECP below is refused
  // as well.
  EXPECT_FALSE(ExtTextOutA(canvas.dc(), 0, 0, 0x10, nullptr, "a", 1, nullptr));
  EXPECT_EQ(SetTextAlign(canvas.dc(), TA_UPDATECP), GDI_ERROR);

  // lpDx places each cell: an opaque run of three cells 10 apart spans 30 pixels.
  Canvas cells(100, 30);
  Selected t(cells.dc(), MakeFont("MS Sans Serif", -11));
  SetBkColor(cells.dc(), kRed);
  const INT dx[3] = {10, 10, 10};
  EXPECT_TRUE(ExtTextOutA(cells.dc(), 5, 0, 0, nullptr, "iii", 3, dx));
  // The run covers x from 5 up to but not including 5 + 3 * 10 = 35. By their own widths the three
  // letters would take only 9 pixels.
  EXPECT_EQ(cells.At(34, 0), kRed);
  EXPECT_EQ(cells.At(35, 0), kWhite);
  EXPECT_NE(Ink(cells, 15, 1, 20, 12) - 5 * 0, 0);

  Canvas right(100, 30);
  Selected u(right.dc(), MakeFont("MS Sans Serif", -11));
  SetBkColor(right.dc(), kRed);
  // The return value is the previous alignment; 0 is the default, left and top.
  EXPECT_EQ(SetTextAlign(right.dc(), TA_RIGHT | TA_BASELINE), 0u);
  EXPECT_TRUE(TextOutA(right.dc(), 60, 15, "W", 1));
  // Row 15 - 10 is the top of the cell: baseline minus the ascent of 10. 'W' is 11 wide, so its
  // cell covers x 49 to 59.
  EXPECT_EQ(right.At(59, 15 - 10), kRed);  // the cell ends at x
  EXPECT_EQ(right.At(60, 15 - 10), kWhite);
  EXPECT_EQ(right.At(49, 15 - 10), kRed);
  EXPECT_EQ(right.At(48, 15 - 10), kWhite);
}

TEST(Text, TabbedTextOutStops) {
  Canvas canvas(200, 20);
  Selected s(canvas.dc(), MakeFont("MS Sans Serif", -11));
  SetBkColor(canvas.dc(), kRed);
  const INT stop = 40;
  SIZE b{};
  GetTextExtentPoint32A(canvas.dc(), "b", 1, &b);
  const LONG r = TabbedTextOutA(canvas.dc(), 0, 0, "a\tb", 3, 1, &stop, 0);
  // The high word of the result is the text height, the low word its width.
  EXPECT_EQ(r >> 16, 13);
  EXPECT_EQ(r & 0xFFFF, 40 + b.cx);
  // "b" starts exactly on the stop at 40, and the gap the tab leaves is not painted with the
  // background colour.
  EXPECT_EQ(canvas.At(40, 0), kRed);
  EXPECT_EQ(canvas.At(39, 0), kWhite);
  const LONG none = TabbedTextOutA(canvas.dc(), 0, 0, "a\tb", 3, 0, nullptr, 0);
  // Without given stops, tabs fall every eight average character widths: 8 * 6 = 48.
  EXPECT_EQ(none & 0xFFFF, 48 + b.cx);
}

TEST(Text, TwoThreadsMeasureAndDraw) {
  // Each thread has its own canvas and font, so any state they contend for lies beneath the GDI
  // calls.
  auto work = [] {
    Canvas canvas(100, 20);
    Selected s(canvas.dc(), MakeFont("Courier New", -13));
    for (int i = 0; i < 50; ++i) {
      SIZE size{};
      EXPECT_TRUE(GetTextExtentPoint32A(canvas.dc(), "Quellform", 9, &size));
      // Nine characters of the 8-pixel monospaced cell.
      EXPECT_EQ(size.cx, 72);
      EXPECT_TRUE(TextOutA(canvas.dc(), 0, 0, "Quellform", 9));
    }
  };
  std::thread a(work), b(work);
  a.join();
  b.join();
}

}  // namespace
