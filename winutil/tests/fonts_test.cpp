// The font cache (matching, growth, faces), the bold and fixed variants, the GUI fonts and the
// text-size helpers.
#include <cstring>
#include <functional>

#include "canvas.h"
#include "fontcache.h"
#include "platform/kernel/testing.h"
#include "system/sysinfo.h"
#include "winutil/winutil.h"

namespace {

// Checks the font cache, the fonts derived through it and the text-size helpers by what GDI
// reports about the results. A request goes in as a LOGFONT, and the answer is read back with
// GetObjectA, from the metrics of the font on a small canvas, or from the cache's own count,
// capacity and entries. The cache outlives a single test, so the tests that use it run on a
// fixture that empties it before and after. The text-size tests instead keep one font selected in
// a canvas and compare with GDI's own measurement of the same string.
LOGFONTA Logfont(const char* face, LONG height) {
  LOGFONTA lf{};
  lf.lfHeight = height;
  std::strcpy(lf.lfFaceName, face);
  return lf;
}

// Reads back the record GDI keeps for a font, which can differ from the request. GetObjectA
// returns the number of bytes copied, so a handle that is no font fails here. The check is an
// EXPECT because ASSERT cannot be used in a function that returns a value.
LOGFONTA ObjectOf(HFONT font) {
  LOGFONTA lf{};
  EXPECT_EQ(GetObjectA(font, sizeof lf, &lf), static_cast<int>(sizeof lf));
  return lf;
}

// Measures the font GDI really picked, not the one asked for: the metrics belong to whatever is
// selected in the DC.
TEXTMETRICA MetricsOf(HFONT font) {
  Canvas canvas(4, 4);
  HGDIOBJ old = SelectObject(canvas.dc(), font);
  TEXTMETRICA tm{};
  EXPECT_TRUE(GetTextMetricsA(canvas.dc(), &tm));
  // The font has to leave the DC before the caller or the cache deletes it.
  SelectObject(canvas.dc(), old);
  return tm;
}

// Counts and entry numbers in these tests are absolute, so each one must start from an empty
// cache. Clearing again in TearDown keeps these fonts from reaching tests that do not use the
// fixture.
class FontCacheTest : public testing::Test {
 protected:
  void SetUp() override { FreeFontCache(); }
  void TearDown() override { FreeFontCache(); }
};

TEST_F(FontCacheTest, EqualRequestsShareOneFont) {
  const LOGFONTA base = Logfont("MS Sans Serif", -11);
  HFONT font = GetCachedFont(&base);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(GetCachedFont(&base), font);
  EXPECT_EQ(FontCacheCountForTesting(), 1u);

  // Fields the cache does not compare.
  const std::function<void(LOGFONTA&)> ignored[] = {
      [](LOGFONTA& f) { f.lfQuality = ANTIALIASED_QUALITY; }, [](LOGFONTA& f) { f.lfStrikeOut = 1; },
      [](LOGFONTA& f) { f.lfEscapement = 900; },              [](LOGFONTA& f) { f.lfOrientation = 900; },
      [](LOGFONTA& f) { f.lfOutPrecision = OUT_TT_PRECIS; },   [](LOGFONTA& f) { f.lfClipPrecision = 2; },
      [](LOGFONTA& f) { std::memset(f.lfFaceName + 14, 'x', 17); f.lfFaceName[13] = 0; }};
  for (const auto& change : ignored) {
    LOGFONTA lf = base;
    change(lf);
    EXPECT_EQ(GetCachedFont(&lf), font);
  }
  // Seven differing requests later there is still the one entry, so none of them was stored as a
  // variant.
  EXPECT_EQ(FontCacheCountForTesting(), 1u);

  // Fields it does, each with a value that a 16-bit compare would take for the base's.
  const std::function<void(LOGFONTA&)> compared[] = {
      [](LOGFONTA& f) { f.lfHeight += 65536; },   [](LOGFONTA& f) { f.lfWidth = 65536; },
      [](LOGFONTA& f) { f.lfWeight = 65536; },    [](LOGFONTA& f) { f.lfItalic = 1; },
      [](LOGFONTA& f) { f.lfUnderline = 1; },     [](LOGFONTA& f) { f.lfCharSet = DEFAULT_CHARSET; },
      [](LOGFONTA& f) { f.lfPitchAndFamily = FF_SWISS; },
      [](LOGFONTA& f) { std::strcpy(f.lfFaceName, "ms sans serif"); }};
  // Starts at 1 for the base font. Each change must add exactly one entry, and asking again must
  // find it, so the count ends at 9.
  size_t count = 1;
  for (const auto& change : compared) {
    LOGFONTA lf = base;
    change(lf);
    HFONT other = GetCachedFont(&lf);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, font);
    EXPECT_EQ(FontCacheCountForTesting(), ++count);
    EXPECT_EQ(GetCachedFont(&lf), other);
  }
  // Entries are kept in the order of the requests: entry 0 is the base, entry 1 the first change,
  // whose height must have been stored in full.
  const FontCacheEntry e = FontCacheEntryForTesting(1);
  EXPECT_EQ(e.height, -11 + 65536);
  EXPECT_EQ(GetCachedFont(nullptr), nullptr);
}

TEST_F(FontCacheTest, CapacityGrowsByHalfAndEight) {
  EXPECT_EQ(FontCacheCapacityForTesting(), 0u);
  // A full cache of capacity c grows to c + c / 2 + 8: 0 gives 8, 8 gives 8 + 4 + 8 = 20, 20 gives
  // 38 and 38 gives 65.
  const size_t grown[] = {8, 20, 38, 65};
  size_t next = 0;
  for (LONG i = 0; i < 39; ++i) {
    const LOGFONTA lf = Logfont("Tahoma", -8 - i);
    ASSERT_NE(GetCachedFont(&lf), nullptr);
    // These are the requests that find the cache full: with i entries stored and a capacity of i,
    // the next one forces the growth.
    if (i == 0 || i == 8 || i == 20 || i == 38) {
      SCOPED_TRACE(i);
      EXPECT_EQ(FontCacheCapacityForTesting(), grown[next++]);
    }
  }
  EXPECT_EQ(FontCacheCountForTesting(), 39u);
  // Growing must keep the earlier entries and their order.
  for (size_t i = 0; i < 39; ++i) EXPECT_EQ(FontCacheEntryForTesting(i).height, -8 - static_cast<LONG>(i));
}

TEST_F(FontCacheTest, UnterminatedFaceIsReadUpTo31Bytes) {
  // The face is followed by more bytes of a larger record, so an overread would be seen.
  struct {
    LOGFONTA lf;
    char after[8];
  } record{};
  record.lf.lfHeight = -11;
  // Fills the face to its last byte, so no terminator is left inside the field and the B bytes
  // follow directly.
  std::memset(record.lf.lfFaceName, 'A', LF_FACESIZE);
  std::memset(record.after, 'B', sizeof record.after);
  HFONT font = GetCachedFont(&record.lf);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(std::string(FontCacheEntryForTesting(0).faceName), std::string(31, 'A'));
  EXPECT_EQ(std::string(ObjectOf(font).lfFaceName), std::string(31, 'A'));
  EXPECT_EQ(GetCachedFont(&record.lf), font);
  // The same 31 letters with a zero in the last byte. Both spellings must lead to one entry, so
  // the cut to 31 bytes has to happen before the comparison.
  LOGFONTA terminated = Logfont("", -11);
  std::memset(terminated.lfFaceName, 'A', 31);
  EXPECT_EQ(GetCachedFont(&terminated), font);
  EXPECT_EQ(FontCacheCountForTesting(), 1u);
}

TEST_F(FontCacheTest, WideRequestsNarrowThroughCodePage1252) {
  LOGFONTW wide{};
  wide.lfHeight = -13;
  // Eleven letters and the terminator are 12 units, or 24 bytes. The next line then dirties the
  // four units after them.
  std::memcpy(wide.lfFaceName, u"Courier New", 24);
  std::memset(wide.lfFaceName + 12, 0x5A, 8);  // bytes after the terminator stay as they were
  LOGFONTW before = wide;
  const LOGFONTA narrow = Logfont("Courier New", -13);
  HFONT font = GetCachedFontW(&wide);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(GetCachedFont(&narrow), font);
  // The caller's record is input and must come back unchanged, even though the face is converted
  // on the way.
  EXPECT_EQ(std::memcmp(&before, &wide, sizeof wide), 0);

  struct Case {
    const char16_t* face;
    // The literal is split after the DF because the e that follows is a hex digit and would be
    // read as part of the escape.
    const char* stored;
  } cases[] = {{u"Gr\u00F6\u00DFe \u20AC", "Gr\xF6\xDF" "e \x80"},  // 1252 letters and the euro sign
               {u"Z\u0141\u4E00", "Z??"}};                            // units without a 1252 form
  for (const Case& c : cases) {
    LOGFONTW lf{};
    lf.lfHeight = -13;
    // Copies the units without their terminator; the zeroed record supplies it.
    std::memcpy(lf.lfFaceName, c.face, std::char_traits<char16_t>::length(c.face) * 2);
    HFONT f = GetCachedFontW(&lf);
    ASSERT_NE(f, nullptr);
    // A new request is appended, so the entry just made is the last one.
    EXPECT_STREQ(FontCacheEntryForTesting(FontCacheCountForTesting() - 1).faceName, c.stored);
  }
  // Thirty-two units without a terminator: 31 of them count.
  LOGFONTW full{};
  full.lfHeight = -13;
  for (WCHAR& u : full.lfFaceName) u = u'W';
  HFONT f = GetCachedFontW(&full);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(std::string(FontCacheEntryForTesting(FontCacheCountForTesting() - 1).faceName), std::string(31, 'W'));
  EXPECT_EQ(GetCachedFontW(nullptr), nullptr);
}

TEST_F(FontCacheTest, BoldVariantFromTheMetrics) {
  OwnFont base("MS Sans Serif", -11);
  HFONT bold = GetBoldFont(base.get());
  ASSERT_NE(bold, nullptr);
  EXPECT_EQ(GetBoldFont(base.get()), bold);
  const LOGFONTA lf = ObjectOf(bold);
  // The base was asked for with a character height of 11, but its cell is 13 high. The variant
  // takes the cell height as its character height, so it comes out larger than the base.
  EXPECT_EQ(lf.lfHeight, -13);  // minus the cell height of the base font
  EXPECT_EQ(lf.lfWidth, 6);
  EXPECT_EQ(lf.lfEscapement, 1);
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_EQ(lf.lfOutPrecision, OUT_DEVICE_PRECIS);
  EXPECT_STREQ(lf.lfFaceName, "MS Sans Serif");
  EXPECT_EQ(MetricsOf(bold).tmWeight, FW_BOLD);

  // Escapement 1 draws upright: the same pixels as the font without it.
  LOGFONTA upright = lf;
  upright.lfEscapement = 0;
  HFONT plain = CreateFontIndirectA(&upright);
  // Draws the same word with both fonts on equal canvases, first the bold variant, then the plain
  // one, and compares every pixel.
  std::vector<uint32_t> drawn[2];
  for (int i = 0; i < 2; ++i) {
    Canvas canvas(80, 20);
    HGDIOBJ old = SelectObject(canvas.dc(), i ? plain : bold);
    TextOutA(canvas.dc(), 2, 2, "Wolke", 5);
    SelectObject(canvas.dc(), old);
    drawn[i] = canvas.Pixels();
  }
  DeleteObject(plain);
  EXPECT_EQ(drawn[0], drawn[1]);

  EXPECT_EQ(GetBoldFont(nullptr), nullptr);
  // A valid handle of the wrong kind has to be refused just like a null one.
  HBRUSH brush = CreateSolidBrush(kBlack);
  EXPECT_EQ(GetBoldFont(reinterpret_cast<HFONT>(brush)), nullptr);
  EXPECT_EQ(GetMatchingFixedFont(reinterpret_cast<HFONT>(brush)), nullptr);
  DeleteObject(brush);
}

TEST_F(FontCacheTest, MatchingFixedFontHasTheCharacterHeight) {
  OwnFont base("MS Sans Serif", -11);
  HFONT fixed = GetMatchingFixedFont(base.get());
  ASSERT_NE(fixed, nullptr);
  const LOGFONTA lf = ObjectOf(fixed);
  EXPECT_EQ(lf.lfHeight, -13);
  EXPECT_EQ(lf.lfWeight, FW_NORMAL);
  EXPECT_STREQ(lf.lfFaceName, "Courier New");  // the stock fixed font's "Courier"
  EXPECT_EQ(GetMatchingFixedFont(base.get()), fixed);
  EXPECT_EQ(GetMatchingFixedFont(nullptr), nullptr);
}

class GuiFontTest : public FontCacheTest {};

TEST_F(GuiFontTest, NumbersOutsideTheTableGiveNone) {
  for (int n : {4, -1, 100}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(GetGuiFont(n), nullptr);
    // The starting values are neither zero nor a plausible size, so the zeros below prove that the
    // outputs are written even when there is no font.
    int w = -5, h = -5;
    EXPECT_EQ(GetGuiFontSize(&w, &h, n), 0);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
  }
  // Refused numbers must not leave an entry behind.
  EXPECT_EQ(FontCacheCountForTesting(), 0u);
}

TEST_F(GuiFontTest, FontsFromTheIconTitleFont) {
  LOGFONTA icon{};
  // The variable-pitch fonts are compared with the record the system reports at run time, so no
  // face or height is fixed here for them.
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof icon, &icon, 0));
  struct Case {
    int number;
    LONG weight;
    bool fixed;
  } cases[] = {{0, FW_NORMAL, false}, {1, FW_BOLD, false}, {2, FW_NORMAL, true}, {3, FW_BOLD, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    HFONT font = GetGuiFont(c.number);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(GetGuiFont(c.number), font);
    const LOGFONTA lf = ObjectOf(font);
    EXPECT_EQ(lf.lfWeight, c.weight);
    if (c.fixed) {
      EXPECT_EQ(lf.lfHeight, -11);  // minus GUI font 0's reference height
      // The flag's name is misleading: TMPF_FIXED_PITCH is set for fonts of variable pitch, so a
      // clear bit means a fixed one.
      EXPECT_EQ(MetricsOf(font).tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
    } else {
      EXPECT_EQ(lf.lfHeight, icon.lfHeight);
      EXPECT_STREQ(lf.lfFaceName, icon.lfFaceName);
    }
  }
}

// The fixed fonts take their height from GUI font 0, so the result must not depend on which of
// them is requested first. Freeing the cache between the steps makes each order start afresh.
TEST_F(GuiFontTest, FixedFontAskedFirstHasTheHeightOfFontZero) {
  HFONT first = GetGuiFont(2);
  ASSERT_NE(first, nullptr);
  const LONG height = ObjectOf(first).lfHeight;
  FreeFontCache();
  ASSERT_NE(GetGuiFont(0), nullptr);
  EXPECT_EQ(ObjectOf(GetGuiFont(2)).lfHeight, height);
  EXPECT_EQ(height, -11);
  FreeFontCache();
  // Here the first use of the emptied cache is a size query, which must not spoil the height
  // either.
  int w = 0, h = 0;
  GetGuiFontSize(&w, &h, 3);
  EXPECT_EQ(ObjectOf(GetGuiFont(3)).lfHeight, -11);
}

TEST_F(GuiFontTest, OlderSystemsTakeTheStockFonts) {
  SetVersionForTesting(5, 1, 2600);
  // The version is remembered after it is read, so a new test value takes effect only once the
  // remembered one is dropped. The fixture has emptied the cache already, so the GUI fonts are
  // chosen under this version.
  ForgetSystemVersions();
  // The major number is in the high word and the minor in the low one: 5.1 reads as 0x00050001.
  ASSERT_EQ(GetOsVersion(), 0x00050001u);
  HFONT var = static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT));
  HFONT fixed = static_cast<HFONT>(GetStockObject(ANSI_FIXED_FONT));
  EXPECT_EQ(GetGuiFont(0), var);
  EXPECT_EQ(GetGuiFont(1), GetBoldFont(var));
  EXPECT_EQ(GetGuiFont(2), fixed);
  EXPECT_EQ(GetGuiFont(3), GetBoldFont(fixed));
  // Zeros remove the override, and the version must be forgotten again, or later tests would still
  // see 5.1.
  SetVersionForTesting(0, 0, 0);
  ForgetSystemVersions();
  EXPECT_EQ(GetOsVersion(), 0x00060001u);
}

TEST_F(GuiFontTest, FreeFontCacheForgetsTheGuiFonts) {
  HFONT before = GetGuiFont(0);
  ASSERT_NE(before, nullptr);
  FreeFontCache();
  EXPECT_EQ(FontCacheCountForTesting(), 0u);
  // GetObjectType gives 0 for a handle that no longer names an object. A later font may get the
  // same handle value, so the two handles are not compared.
  EXPECT_EQ(GetObjectType(before), 0u);  // deleted with the cache
  HFONT after = GetGuiFont(0);
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(GetObjectType(after), static_cast<DWORD>(OBJ_FONT));
  EXPECT_EQ(FontCacheCountForTesting(), 1u);
}

// The file list's column unit derives from GUI font 0's average width, so these numbers move
// only with the font layer.
TEST_F(GuiFontTest, PinnedSizes) {
  struct Case {
    int number, width, height;
  } cases[] = {{0, 6, 13}, {1, 6, 13}, {2, 7, 13}, {3, 7, 13}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    int w = -1, h = -1;
    EXPECT_EQ(GetGuiFontSize(&w, &h, c.number), c.height);
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
    // Both outputs are optional; the height is also the return value.
    EXPECT_EQ(GetGuiFontSize(nullptr, nullptr, c.number), c.height);
  }
}

// Keeps a known font in the canvas for the whole test. The destructor body runs before the members
// are destroyed, so the old font is back in the DC by the time font_ deletes its own.
class TextSizeTest : public testing::Test {
 protected:
  TextSizeTest() : canvas_(8, 8), font_("MS Sans Serif", -11) { old_ = SelectObject(canvas_.dc(), font_.get()); }
  ~TextSizeTest() override { SelectObject(canvas_.dc(), old_); }
  SIZE Extent(const char* text) {
    SIZE s{};
    GetTextExtentPoint32A(canvas_.dc(), text, static_cast<int>(std::strlen(text)), &s);
    return s;
  }
  Canvas canvas_;
  OwnFont font_;
  HGDIOBJ old_;
};

// The flags decide what the fifth argument points to: an int for the height when neither GTS flag
// is given, a SIZE with GTS_SIZE, and nothing is needed with GTS_PACKED.
TEST_F(TextSizeTest, OutputsByFlag) {
  const SIZE e = Extent("Quellform");
  ASSERT_GT(e.cx, 0);
  ASSERT_EQ(e.cy, 13);
  int height = 0;
  EXPECT_EQ(GetTextSizeA(canvas_.dc(), "Quellform", -1, 0, &height), e.cx);
  EXPECT_EQ(height, 13);
  // Packed, the width is in the low word and the height in the high word. The shift binds tighter
  // than the bar, so this is e.cx | (13 << 16).
  EXPECT_EQ(GetTextSizeA(canvas_.dc(), "Quellform", -1, GTS_PACKED, nullptr), e.cx | 13 << 16);
  EXPECT_EQ(GetTextSizeW(canvas_.dc(), u"Quellform", 9, GTS_PACKED, nullptr), e.cx | 13 << 16);
  SIZE size{};
  // The count ends the text after nine characters, so the two x add no width.
  EXPECT_EQ(GetTextSizeA(canvas_.dc(), "Quellformxx", 9, GTS_SIZE, &size), e.cx);
  EXPECT_EQ(size.cx, e.cx);
  EXPECT_EQ(size.cy, 13);
  // Word breaks and alignment do not take part; a line of blanks is one line.
  EXPECT_EQ(GetTextSizeA(canvas_.dc(), "Q u e", -1, DT_WORDBREAK | DT_CENTER | GTS_PACKED, nullptr),
            Extent("Q u e").cx | 13 << 16);
}

// GTS_PLACE turns the fifth argument into a rectangle that goes in as the area and comes out as
// the text's box. Centring halves the spare pixels and rounds down: 11 / 2 = 5 gives left 15, and
// 7 / 2 = 3 gives top 23.
TEST_F(TextSizeTest, PlacesTheBoxByTheAlignment) {
  const int w = Extent("Quellform").cx;
  const RECT area{10, 20, 10 + w + 11, 20 + 13 + 7};  // 11 and 7 pixels to spare
  struct Case {
    UINT align;
    RECT box;
  } cases[] = {
      {DT_LEFT | DT_TOP, {10, 20, 10 + w, 33}},
      {DT_CENTER | DT_TOP, {15, 20, 15 + w, 33}},
      {DT_RIGHT | DT_TOP, {21, 20, 21 + w, 33}},
      {DT_LEFT | DT_VCENTER, {10, 23, 10 + w, 36}},
      {DT_CENTER | DT_VCENTER, {15, 23, 15 + w, 36}},
      {DT_RIGHT | DT_BOTTOM, {21, 27, 21 + w, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.align);
    RECT r = area;
    EXPECT_EQ(GetTextSizeA(canvas_.dc(), "Quellform", -1, c.align | GTS_PLACE, &r), w);
    EXPECT_TRUE(EqualRect(&r, &c.box)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  }
  // An area too small for the text is left as it was instead of getting a negative offset.
  const RECT smaller{0, 0, 5, 5};
  RECT r = smaller;
  GetTextSizeA(canvas_.dc(), "Quellform", -1, DT_CENTER | DT_VCENTER | GTS_PLACE, &r);
  EXPECT_TRUE(EqualRect(&r, &smaller));
}

TEST_F(TextSizeTest, WithoutADcTheScreenMeasures) {
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  SIZE system{};
  // The expected size is measured on the spot, since the screen DC's font is not the one of the
  // fixture.
  GetTextExtentPoint32A(screen, "Quellform", 9, &system);
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(GetTextSizeA(nullptr, "Quellform", -1, GTS_PACKED, nullptr), system.cx | system.cy << 16);
  // The fifth argument is a font to measure in; nothing is written through it.
  const SIZE e = Extent("Quellform");
  // With a null DC the same argument is read as a font handle, even though GTS_SIZE is set. The
  // checks after it show that the font is still usable.
  EXPECT_EQ(GetTextSizeA(nullptr, "Quellform", -1, GTS_PACKED | GTS_SIZE, font_.get()), e.cx | e.cy << 16);
  EXPECT_EQ(GetObjectType(font_.get()), static_cast<DWORD>(OBJ_FONT));
  EXPECT_EQ(MetricsOf(font_.get()).tmHeight, 13);
}

LRESULT CALLBACK PlainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

TEST(WindowDcTextHeight, IsTheHeightOfTheWindowDcsFont) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = PlainProc;
  wc.lpszClassName = "WinutilFontsPlain";
  RegisterClassA(&wc);
  // The popup lacks WS_VISIBLE, so the window exists for its DC without being shown.
  HWND hwnd = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(GetWindowDCTextHeight(hwnd, 0), 16);  // the system font of a fresh DC
  DestroyWindow(hwnd);
  // The handle is now stale, which must give a height of 0.
  EXPECT_EQ(GetWindowDCTextHeight(hwnd, 0), 0);
}

}  // namespace
