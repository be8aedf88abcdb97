// Attributed text on a memory DC: colours and bars by pixel, runs by the call recorder, fits and
// tabbed widths against single-font measurements; every table runs through the A and W forms.
#include <cstring>
#include <functional>
#include <string>

#include "canvas.h"
#include "platform/base/codepage.h"
#include "platform/gdi/testing.h"
#include "winutil/winutil.h"

namespace {

enum class Form { kA, kW };
constexpr Form kForms[] = {Form::kA, Form::kW};
const char* Name(Form f) { return f == Form::kA ? "A" : "W"; }

// Code page 1252 gives one UTF-16 unit per byte, so the same attribute array, one entry per
// character, fits the text in both forms and the lengths agree.
std::u16string Widen(const std::string& s) {
  std::u16string w(s.size(), u'\0');
  if (!s.empty()) MultiByteToWideChar(1252, 0, s.data(), static_cast<int>(s.size()), w.data(), static_cast<int>(w.size()));
  return w;
}

int Draw(Form f, HDC dc, const std::string& text, RECT* r, DWORD flags, const TextAttr* attrs,
         const COLORREF* palette = nullptr, const HFONT* fonts = nullptr) {
  if (f == Form::kA) return DrawAttrTextA(dc, text.c_str(), static_cast<int>(text.size()), r, flags, attrs, palette, fonts);
  const std::u16string w = Widen(text);
  return DrawAttrTextW(dc, w.c_str(), static_cast<int>(w.size()), r, flags, attrs, palette, fonts);
}

int Out(Form f, HDC dc, int x, int y, DWORD flags, const RECT* r, const std::string& text, const TextAttr* attrs,
        const COLORREF* palette = nullptr, const HFONT* fonts = nullptr) {
  if (f == Form::kA)
    return AttrTextOutA(dc, x, y, flags, r, text.c_str(), static_cast<int>(text.size()), attrs, palette, fonts);
  const std::u16string w = Widen(text);
  return AttrTextOutW(dc, x, y, flags, r, w.c_str(), static_cast<int>(w.size()), attrs, palette, fonts);
}

BOOL Fit(Form f, HDC dc, const std::string& text, int max, int* fit, int* extents, SIZE* size, const TextAttr* attrs,
         const HFONT* fonts) {
  if (f == Form::kA)
    return GetAttrTextFitA(dc, text.c_str(), static_cast<int>(text.size()), max, fit, extents, size, attrs, fonts);
  const std::u16string w = Widen(text);
  return GetAttrTextFitW(dc, w.c_str(), static_cast<int>(w.size()), max, fit, extents, size, attrs, fonts);
}

int Tabbed(Form f, HDC dc, int startX, const std::string& text, const TextAttr* attrs, int tabCount, const int* stops,
           int origin, const HFONT* fonts) {
  if (f == Form::kA)
    return GetTabbedAttrTextWidthA(dc, startX, text.c_str(), attrs, static_cast<int>(text.size()), tabCount, stops,
                                   origin, fonts);
  const std::u16string w = Widen(text);
  return GetTabbedAttrTextWidthW(dc, startX, w.c_str(), attrs, static_cast<int>(w.size()), tabCount, stops, origin,
                                 fonts);
}

// The DC's own text colour in these tests. A case that expects it back shows that the painter kept
// the DC's colour or restored it.
constexpr COLORREF kDcText = RGB(10, 20, 30);

class AttrTextTest : public testing::Test {
 protected:
  // Each test starts from this state: the small font selected, kDcText on white, transparent
  // background. Tests that change it put it back where later checks depend on it.
  AttrTextTest() : canvas_(240, 60), small_("MS Sans Serif", -11), big_("MS Sans Serif", -24) {
    dc_ = canvas_.dc();
    oldFont_ = SelectObject(dc_, small_.get());
    SetTextColor(dc_, kDcText);
    SetBkColor(dc_, kWhite);
    SetBkMode(dc_, TRANSPARENT);
  }
  // The body runs before the members are destroyed, so the DC lets go of small_ while that font
  // still exists.
  ~AttrTextTest() override { SelectObject(dc_, oldFont_); }

  // Selects the font only for the measurement and puts the previous one back, so expected widths
  // don't depend on what a test has selected at the moment.
  int Width(HFONT font, const std::string& text) {
    HGDIOBJ old = SelectObject(dc_, font);
    SIZE s{};
    GetTextExtentPoint32A(dc_, text.c_str(), static_cast<int>(text.size()), &s);
    SelectObject(dc_, old);
    return s.cx;
  }
  TEXTMETRICA Metrics(HFONT font) {
    HGDIOBJ old = SelectObject(dc_, font);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc_, &tm);
    SelectObject(dc_, old);
    return tm;
  }
  // Right and bottom are exclusive, as in GDI rectangles: {0, 0, 200, 20} covers columns 0 to 199
  // and rows 0 to 19.
  int CountColor(const RECT& r, COLORREF c) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += canvas_.At(x, y) == c;
    return n;
  }
  // Counts pixels that aren't white over the whole canvas except r. With an empty rectangle
  // nothing is excepted, so a result of 0 means that the canvas is blank.
  int InkOutside(const RECT& r) const {
    int n = 0;
    for (int y = 0; y < canvas_.height(); ++y)
      for (int x = 0; x < canvas_.width(); ++x)
        n += (x < r.left || x >= r.right || y < r.top || y >= r.bottom) && canvas_.At(x, y) != kWhite;
    return n;
  }
  // The lowest row with ink between two columns; -1 for none.
  int LowestInk(int left, int right) const {
    for (int y = canvas_.height() - 1; y >= 0; --y)
      for (int x = left; x < right; ++x)
        if (canvas_.At(x, y) != kWhite) return y;
    return -1;
  }
  // Where there is ink, whatever its colour, so that text in several colours can be compared with
  // a plain call in one colour. The top byte of a pixel holds no colour and is masked off.
  std::vector<bool> InkMask() const {
    std::vector<bool> mask;
    for (uint32_t p : canvas_.Pixels()) mask.push_back((p & 0xFFFFFF) != 0xFFFFFF);
    return mask;
  }

  Canvas canvas_;
  OwnFont small_, big_;
  HDC dc_ = nullptr;
  HGDIOBJ oldFont_ = nullptr;
};

// Colours of the attributes, painted by both painters in both forms: the same pixels each time.
TEST_F(AttrTextTest, ColoursOfTheAttributes) {
  // Stems of the large font are wide enough to have pixels of the text colour itself.
  SelectObject(dc_, big_.get());
  const TEXTMETRICA tm = Metrics(big_.get());
  // The low five bits of an attribute are colour, bit 5 is the underline and the bits from 6 up
  // choose the font. TXF_SPLIT(n) takes the top n of the five colour bits for the background,
  // whose indexes count down from 32. With split 2, 0x0B is text 3 and background 1, so palette
  // entries 3 and 31.
  struct Case {
    const char* name;
    DWORD flags;
    TextAttr attr;
    COLORREF text;
    COLORREF background;  // kWhite: none painted
    bool underline;
  } cases[] = {
      {"split 2", TXF_SPLIT(2), 0x0B, 0x00808000, 0x0080FFFF, false},
      {"underlined", 0, 0x25, 0x00800080, kWhite, true},
      {"font bits ignored without fonts", 0, 0x65, 0x00800080, kWhite, true},
      {"index 0 with bit 31", TXF_DEFAULT0, 0x00, 0x0000C0C0, kWhite, false},
      {"index 0", 0, 0x00, kDcText, kWhite, false},
  };
  const std::string text = "HH";
  const int w = Width(big_.get(), text);
  const RECT cell{0, 0, w, tm.tmHeight};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TextAttr a[] = {c.attr, c.attr};
    std::vector<uint32_t> first;
    for (Form f : kForms) {
      for (int painter = 0; painter < 2; ++painter) {
        SCOPED_TRACE(testing::Message() << Name(f) << (painter ? " AttrTextOut" : " DrawAttrText"));
        canvas_.Fill(kWhite);
        RECT r{0, 0, 200, 40};
        if (painter) Out(f, dc_, 0, 0, c.flags, &r, text, a);
        else Draw(f, dc_, text, &r, c.flags, a);
        // Only a minimum is asked for, as the edges of the letters may hold mixed colours. The
        // corner pixel next is free of the letter itself and so shows the background, or white if
        // none was painted.
        EXPECT_GT(CountColor(cell, c.text), 4);
        EXPECT_EQ(canvas_.At(0, 0), c.background);
        if (c.underline) {
          // The underline is exactly one row high, one row below the first row under the baseline,
          // and runs over the full width of the text; the row after it must be free of the text
          // colour.
          EXPECT_EQ(CountColor(RECT{0, tm.tmAscent + 1, w, tm.tmAscent + 2}, c.text), w);
          EXPECT_EQ(CountColor(RECT{0, tm.tmAscent + 2, w, tm.tmAscent + 3}, c.text), 0);
        }
        EXPECT_EQ(InkOutside(cell), 0);
        // The first pass, DrawAttrText in the A form, gives the reference picture; the other three
        // combinations of form and painter must match it pixel for pixel.
        if (first.empty()) first = canvas_.Pixels();
        else EXPECT_EQ(canvas_.Pixels(), first);
      }
    }
  }
  // 0x65 paints exactly as 0x25.
  const TextAttr a25[] = {0x25, 0x25}, a65[] = {0x65, 0x65};
  RECT r{0, 0, 200, 40};
  canvas_.Fill(kWhite);
  Draw(Form::kA, dc_, text, &r, 0, a25);
  const std::vector<uint32_t> p25 = canvas_.Pixels();
  canvas_.Fill(kWhite);
  Draw(Form::kA, dc_, text, &r, 0, a65);
  EXPECT_EQ(canvas_.Pixels(), p25);
  SelectObject(dc_, small_.get());
}

TEST_F(AttrTextTest, WithoutAttributesThePlainCallPaints) {
  for (Form f : kForms) {
    SCOPED_TRACE(Name(f));
    RECT r{10, 5, 150, 40};
    canvas_.Fill(kWhite);
    Draw(f, dc_, "Quellform", &r, DT_CENTER | DT_WORDBREAK, nullptr);
    const std::vector<uint32_t> drawn = canvas_.Pixels();
    canvas_.Fill(kWhite);
    RECT plain = r;
    // The flags differ from those of the call above on purpose: without attributes the painter
    // must still give the picture of a single line without prefix handling, even when DT_WORDBREAK
    // is passed.
    DrawTextExA(dc_, const_cast<char*>("Quellform"), 9, &plain, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX, nullptr);
    EXPECT_EQ(canvas_.Pixels(), drawn);

    canvas_.Fill(kWhite);
    // Without attributes the result is that of the plain call, TRUE, and not the x position that
    // the painter returns for text with attributes.
    EXPECT_EQ(Out(f, dc_, 12, 7, ETO_CLIPPED, &r, "Quellform", nullptr), TRUE);
    const std::vector<uint32_t> out = canvas_.Pixels();
    canvas_.Fill(kWhite);
    ExtTextOutA(dc_, 12, 7, ETO_CLIPPED, &r, "Quellform", 9, nullptr);
    EXPECT_EQ(canvas_.Pixels(), out);
    // An empty text with attributes paints as the plain call too.
    canvas_.Fill(kWhite);
    const TextAttr a[] = {3};
    EXPECT_EQ(Draw(f, dc_, "", &r, 0, a), DrawTextA(dc_, "", 0, &r, DT_SINGLELINE));
    EXPECT_EQ(InkOutside(RECT{0, 0, 0, 0}), 0);
  }
}

TEST_F(AttrTextTest, RightAlignedTextIsClippedToTheRectangle) {
  const std::string text = "Quellformatierer";
  const TextAttr attrs[16] = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4};
  const RECT area{60, 10, 100, 30};
  // The text must be clearly wider than the 40 pixels of area, or nothing would stick out on the
  // left and the clipping checks would prove nothing.
  ASSERT_GT(Width(small_.get(), text), 60);
  for (Form f : kForms) {
    SCOPED_TRACE(Name(f));
    canvas_.Fill(kWhite);
    RECT r = area;
    // 13 is the line height of the small font, the same height that DT_CALCRECT adds to the top in
    // CalcRectMeasuresAndPaintsNothing.
    EXPECT_EQ(Draw(f, dc_, text, &r, DT_RIGHT, attrs), 13);
    EXPECT_EQ(InkOutside(area), 0);
    // Some of the area's 40 * 20 = 800 pixels must be white and some not: this rules out both a
    // blank result and a solid block.
    EXPECT_GT(CountColor(area, kWhite), 0);
    EXPECT_LT(CountColor(area, kWhite), (area.right - area.left) * (area.bottom - area.top));
    // Its right end is at the rectangle's right edge, as one right-aligned DrawText puts it.
    canvas_.Fill(kWhite);
    RECT wide{0, 10, 100, 30};
    // In black the faintest coverage shows, as in the palette colours (each has a zero channel).
    SetTextColor(dc_, kBlack);
    DrawTextA(dc_, text.c_str(), -1, &wide, DT_RIGHT | DT_SINGLELINE);
    SetTextColor(dc_, kDcText);
    const std::vector<bool> plain = InkMask();
    canvas_.Fill(kWhite);
    r = wide;
    // Four runs of different colours must cover the same pixels as the one black run above, so
    // only the masks are compared; colours would differ.
    Draw(f, dc_, text, &r, DT_RIGHT, attrs);
    EXPECT_EQ(InkMask(), plain);

    canvas_.Fill(kWhite);
    r = area;
    // The counterpart of the clipping check: with DT_NOCLIP the overhang to the left of column 60
    // has to appear.
    Draw(f, dc_, text, &r, DT_RIGHT | DT_NOCLIP, attrs);
    EXPECT_GT(InkOutside(area), 0);
  }
}

TEST_F(AttrTextTest, CalcRectMeasuresAndPaintsNothing) {
  const HFONT fonts[] = {small_.get(), big_.get()};
  const TextAttr attrs[] = {0x01, 0x01, 0x41, 0x41};
  for (Form f : kForms) {
    SCOPED_TRACE(Name(f));
    // The rectangle starts one pixel wide and high, so right and bottom can only match if the call
    // has set them: 10 + 13 = 23 for the bottom in the small font.
    RECT r{10, 10, 11, 11};
    EXPECT_EQ(Draw(f, dc_, "abcd", &r, DT_CALCRECT, attrs), 13);
    EXPECT_EQ(r.right, 10 + Width(small_.get(), "abcd"));
    EXPECT_EQ(r.bottom, 23);
    r = RECT{10, 10, 11, 11};
    const int big = Metrics(big_.get()).tmHeight;
    // With fonts, 0x01 chooses font 0 and 0x41 font 1, so the width is "ab" in the small font plus
    // "cd" in the big one and the height is the big font's. DT_RIGHT doesn't change the measured
    // right edge, which still counts from the left at 10.
    EXPECT_EQ(Draw(f, dc_, "abcd", &r, DT_CALCRECT | DT_RIGHT, attrs, nullptr, fonts), big);
    EXPECT_EQ(r.right, 10 + Width(small_.get(), "ab") + Width(big_.get(), "cd"));
    EXPECT_EQ(r.bottom, 10 + big);
    EXPECT_EQ(InkOutside(RECT{0, 0, 0, 0}), 0);
    EXPECT_EQ(GetCurrentObject(dc_, OBJ_FONT), small_.get());
  }
}

TEST_F(AttrTextTest, DrawingStopsAtTheRightEdge) {
  const std::string text = "abcdefgh";
  const TextAttr attrs[] = {1, 2, 1, 2, 1, 2, 1, 2};
  int expected = 0;
  // The colour changes at each letter, so each letter is a run, and a run is drawn if it starts
  // left of the edge, even if it crosses it. With letters 6 wide the starts are 0, 6, 12 and 18,
  // which makes 4 draws; the next start, 24, is past 20.
  for (int left = 0, i = 0; i < 8 && left < 20; ++i, ++expected) left += Width(small_.get(), text.substr(i, 1));
  // Some letters must lie wholly past the edge, or a painter that never stops would pass as well.
  ASSERT_LT(expected, 8);
  for (Form f : kForms) {
    SCOPED_TRACE(Name(f));
    RECT r{0, 0, 20, 20};
    StartGdiRecording(dc_);
    Draw(f, dc_, text, &r, 0, attrs);
    int draws = 0;
    for (const RecordedGdiCall& c : StopGdiRecording(dc_)) draws += c.name == "DrawTextEx";
    EXPECT_EQ(draws, expected);
  }
}

// Counts the text output only. An ExtTextOut with a rectangle one row high is a bar such as an
// underline, which would otherwise add to the number of runs.
int TextRuns(const std::vector<RecordedGdiCall>& calls) {
  int n = 0;
  for (const RecordedGdiCall& c : calls) n += c.name == "ExtTextOut" && c.rect.bottom - c.rect.top != 1;
  return n;
}

TEST_F(AttrTextTest, BlanksOfAnotherTextColourStayInTheRun) {
  // A blank shows no text colour, so a change of that alone needn't break the run, but an
  // underline or a background would be seen in it. In the last row 0x09 has background 1 and 0x01
  // has none. The literal with \xA0 is in two pieces because the b would otherwise be read as
  // another hex digit.
  struct Case {
    const char* text;
    TextAttr attrs[3];
    int runs;
  } cases[] = {
      {"a b", {1, 2, 1}, 1},           {"a\xA0" "b", {1, 2, 1}, 1},  // no-break space
      {"a b", {1, 1 | 0x20, 1}, 3},    // the underline starts a run
      {"abc", {1, 2, 1}, 3},           // a letter shows its colour
      {"a b", {0x09, 0x01, 0x09}, 3},  // with split 2 bit 3 is a background bit
  };
  const RECT r{0, 0, 200, 20};
  for (Form f : kForms)
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << Name(f) << " " << c.text << " " << int{c.attrs[1]});
      StartGdiRecording(dc_);
      // Only the row that starts with 0x09 is drawn with a split; in the other rows all five
      // colour bits belong to the text.
      Out(f, dc_, 0, 0, c.attrs[0] == 0x09 ? TXF_SPLIT(2) : 0, &r, c.text, c.attrs);
      EXPECT_EQ(TextRuns(StopGdiRecording(dc_)), c.runs);
    }
}

TEST_F(AttrTextTest, OpaqueFillsTheRectangle) {
  const TextAttr attrs[] = {0x09, 0x09};
  const RECT r{20, 10, 120, 40};
  for (Form f : kForms) {
    SCOPED_TRACE(Name(f));
    SetBkColor(dc_, RGB(0, 200, 0));
    canvas_.Fill(kWhite);
    // An empty text still fills the rectangle, and the returned x is the start, 25, as nothing was
    // advanced. All 100 * 30 pixels must have the DC's background colour.
    EXPECT_EQ(Out(f, dc_, 25, 12, ETO_OPAQUE, &r, "", attrs), 25);
    EXPECT_EQ(CountColor(r, RGB(0, 200, 0)), 100 * 30);
    EXPECT_EQ(InkOutside(r), 0);
    // With a background colour in the text, the rectangle is filled in the DC's colour first.
    canvas_.Fill(kWhite);
    Out(f, dc_, 25, 12, ETO_OPAQUE | TXF_SPLIT(2), &r, "ab", attrs);
    // The bottom right corner lies beyond the two letters and keeps the DC's colour, while the
    // pixel where the text starts has the attribute's background: 0x09 with split 2 is background
    // 1, palette entry 31.
    EXPECT_EQ(canvas_.At(r.right - 1, r.bottom - 1), RGB(0, 200, 0));
    EXPECT_EQ(canvas_.At(25, 12), DefaultAttrPalette[31]);
    SetBkColor(dc_, kWhite);
  }
}

// Centred and right-aligned text: the runs lie where one run of the same characters lies.
TEST_F(AttrTextTest, AlignedTextOfSeveralRuns) {
  const std::string text = "Wolkenbruch";
  std::vector<TextAttr> one(text.size(), 1), two(text.size(), 1);
  for (size_t i = 5; i < text.size(); ++i) two[i] = 2;
  const int w = Width(small_.get(), text);
  const RECT r{0, 0, 240, 60};
  // The result is the x where the text ends, whatever the alignment. With x = 120 and w = 61,
  // centred text starts at 120 - 30 = 90 and ends at 151; right-aligned text ends at 120 and
  // left-aligned text at 181.
  struct Case {
    UINT align;
    int result;
  } cases[] = {{TA_CENTER, 120 - w / 2 + w}, {TA_RIGHT, 120}, {TA_LEFT, 120 + w}};
  for (Form f : kForms)
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << Name(f) << " " << c.align);
      SetTextAlign(dc_, c.align);
      canvas_.Fill(kWhite);
      // The plain call uses the colour of attribute 1, so the text with one run can be compared
      // pixel by pixel. The text with two runs has a second colour from its sixth letter on, and
      // only its ink mask is compared.
      SetTextColor(dc_, DefaultAttrPalette[1]);
      ExtTextOutA(dc_, 120, 10, 0, &r, text.c_str(), static_cast<UINT>(text.size()), nullptr);
      const std::vector<uint32_t> plain = canvas_.Pixels();
      SetTextColor(dc_, kDcText);
      canvas_.Fill(kWhite);
      EXPECT_EQ(Out(f, dc_, 120, 10, 0, &r, text, one.data()), c.result);
      EXPECT_EQ(canvas_.Pixels(), plain);
      canvas_.Fill(kWhite);
      EXPECT_EQ(Out(f, dc_, 120, 10, 0, &r, text, two.data()), c.result);
      EXPECT_EQ(InkMask().size(), plain.size());
      std::vector<bool> plainMask;
      for (uint32_t p : plain) plainMask.push_back((p & 0xFFFFFF) != 0xFFFFFF);
      EXPECT_EQ(InkMask(), plainMask);
      // The painter has to place the runs itself and may not leave the DC with another alignment
      // than the caller's.
      EXPECT_EQ(GetTextAlign(dc_), c.align);
    }
  SetTextAlign(dc_, TA_LEFT);
}

TEST_F(AttrTextTest, FontsShareOneBaseline) {
  const HFONT fonts[] = {small_.get(), big_.get()};
  const TextAttr attrs[] = {0x00, 0x00, 0x40, 0x40};
  const std::string text = "HHHH";
  const int w0 = Width(small_.get(), "HH"), w1 = Width(big_.get(), "HH");
  const TEXTMETRICA big = Metrics(big_.get());
  struct Case {
    const char* name;
    int painter;
    DWORD flags;
  } cases[] = {{"DrawAttrText", 0, 0}, {"DrawAttrText bottom", 0, DT_BOTTOM}, {"AttrTextOut", 1, 0}};
  for (Form f : kForms)
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << Name(f) << " " << c.name);
      canvas_.Fill(kWhite);
      RECT r{0, 2, 200, 58};
      if (c.painter) Out(f, dc_, 0, 2, c.flags, &r, text, attrs, nullptr, fonts);
      else Draw(f, dc_, text, &r, c.flags, attrs, nullptr, fonts);
      // An H has no descender, so its lowest ink is the last row above the baseline. The first two
      // letters are in the small font, the last two in the big one.
      const int small = LowestInk(0, w0), large = LowestInk(w0, w0 + w1);
      EXPECT_GT(small, 0);
      EXPECT_EQ(small, large);
      // The big font sets the line. With an ascent of 20 the letters end in row 2 + 20 - 1 = 21;
      // at the bottom, with a descent of 5, they end in row 58 - 5 - 1 = 52.
      if (c.flags & DT_BOTTOM) EXPECT_EQ(large, 58 - big.tmDescent - 1);
      else EXPECT_EQ(large, 2 + big.tmAscent - 1);
    }
}

TEST_F(AttrTextTest, EveryCallHandsTheDcBack) {
  const HFONT fonts[] = {small_.get(), big_.get()};
  // The attributes mix underline, both fonts and, with split 2, background colours, so the calls
  // have reason to change the font, the colours and the clipping that are checked afterwards.
  const TextAttr attrs[] = {0x29, 0x29, 0x6A, 0x6A, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B};
  const std::string text = "abcdefghijkl";
  const int stops[] = {10, -40};
  const std::function<void(Form)> calls[] = {
      [&](Form f) { RECT r{50, 5, 70, 40}; Draw(f, dc_, text, &r, DT_RIGHT | TXF_SPLIT(2), attrs, nullptr, fonts); },
      [&](Form f) { RECT r{50, 5, 70, 40}; Draw(f, dc_, text, &r, DT_CENTER | DT_BOTTOM | TXF_SPLIT(2), attrs); },
      [&](Form f) { RECT r{50, 5, 70, 40}; Out(f, dc_, 0, 0, ETO_OPAQUE | ETO_CLIPPED | TXF_SPLIT(2) | TXF_RELATIVE, &r, text, attrs, nullptr, fonts); },
      [&](Form f) { int fit, ext[12]; SIZE s; Fit(f, dc_, text, 30, &fit, ext, &s, attrs, fonts); },
      [&](Form f) { Tabbed(f, dc_, 0, "a\tb\tc", attrs, 2, stops, 0, fonts); },
  };
  // Both starts matter: a DC without a clip region must end without one, and a preset region must
  // come back unchanged. The preset ends at column 60, inside the rectangles from 50 to 70, so a
  // painter's own clipping would alter it.
  for (bool clipped : {false, true}) {
    HRGN preset = CreateRectRgn(0, 0, 60, 50);
    // SelectClipRgn takes a copy, so preset stays a separate region to compare with and to delete
    // below.
    if (clipped) SelectClipRgn(dc_, preset);
    SetBkMode(dc_, TRANSPARENT);
    HGDIOBJ pen = GetCurrentObject(dc_, OBJ_PEN);
    for (Form f : kForms)
      for (size_t i = 0; i < std::size(calls); ++i) {
        SCOPED_TRACE(testing::Message() << Name(f) << " call " << i << (clipped ? " clipped" : ""));
        calls[i](f);
        EXPECT_EQ(GetCurrentObject(dc_, OBJ_FONT), small_.get());
        EXPECT_EQ(GetCurrentObject(dc_, OBJ_PEN), pen);
        EXPECT_EQ(GetTextColor(dc_), kDcText);
        EXPECT_EQ(GetBkColor(dc_), kWhite);
        EXPECT_EQ(GetBkMode(dc_), TRANSPARENT);
        EXPECT_EQ(GetTextAlign(dc_), static_cast<UINT>(TA_LEFT));
        // GetClipRgn fills an existing region, so an empty one is made first. It answers 1 if the
        // DC has a clip region and 0 if it has none.
        HRGN now = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(GetClipRgn(dc_, now), clipped ? 1 : 0);
        if (clipped) {
          EXPECT_TRUE(EqualRgn(now, preset));
        }
        DeleteObject(now);
      }
    SelectClipRgn(dc_, nullptr);
    DeleteObject(preset);
  }
  // Inside a clip region the right-aligned text paints only where both allow.
  canvas_.Fill(kWhite);
  HRGN preset = CreateRectRgn(0, 0, 60, 60);
  SelectClipRgn(dc_, preset);
  RECT r{50, 5, 70, 40};
  Draw(Form::kA, dc_, text, &r, DT_RIGHT, attrs);
  SelectClipRgn(dc_, nullptr);
  DeleteObject(preset);
  // The clip region ends at column 60 and the rectangle starts at 50, so only columns 50 to 59 may
  // hold ink.
  EXPECT_EQ(InkOutside(RECT{50, 5, 60, 40}), 0);
}

TEST_F(AttrTextTest, FitOverTwoFonts) {
  const HFONT fonts[] = {small_.get(), big_.get()};
  const TextAttr attrs[] = {0x00, 0x00, 0x00, 0x40, 0x40, 0x40};
  const std::string text = "abcdef";
  std::vector<int> sums;  // running sums of the single-font extents
  int before = 0;
  for (int run = 0; run < 2; ++run) {
    HGDIOBJ old = SelectObject(dc_, fonts[run]);
    int part[3];
    SIZE s{};
    // Without a place for the fit count the limit of 0 is ignored, and all three extents are
    // filled.
    GetTextExtentExPointA(dc_, text.c_str() + 3 * run, 3, 0, nullptr, part, &s);
    SelectObject(dc_, old);
    // Each run's extents start from 0, so the width of the run before is added. Extents 6, 12, 18
    // and then 13, 26, 39 give the sums 6, 12, 18, 31, 44, 57.
    for (int p : part) sums.push_back(before + p);
    before += s.cx;
  }
  const int bigHeight = Metrics(big_.get()).tmHeight;
  for (Form f : kForms)
    for (int max : {0, sums[1], sums[2], sums[3] - 1, sums[4], sums[5], sums[5] + 50}) {
      SCOPED_TRACE(testing::Message() << Name(f) << " " << max);
      int fit = -1;
      std::vector<int> ext(6, -1);
      SIZE size{};
      EXPECT_EQ(Fit(f, dc_, text, max, &fit, ext.data(), &size, attrs, fonts), 1);
      int expected = 0;
      while (expected < 6 && sums[expected] <= max) ++expected;
      EXPECT_EQ(fit, expected);
      // Extents are written only for the letters that fit; the -1 in the rest shows that they
      // weren't touched. The size, in contrast, is that of the whole text, whatever the limit.
      for (int i = 0; i < 6; ++i) EXPECT_EQ(ext[i], i < fit ? sums[i] : -1) << i;
      EXPECT_EQ(size.cx, sums[5]);
      EXPECT_EQ(size.cy, bigHeight);
    }
  // Without fonts, one plain call; a missing SIZE is no failure.
  int fit = -1;
  EXPECT_TRUE(Fit(Form::kA, dc_, text, 12, &fit, nullptr, nullptr, attrs, nullptr));
  int plain = -1;
  SIZE s{};
  GetTextExtentExPointA(dc_, text.c_str(), 6, 12, &plain, nullptr, &s);
  EXPECT_EQ(fit, plain);
}

TEST_F(AttrTextTest, TabbedWidths) {
  const TEXTMETRICA tm = Metrics(small_.get());
  // The distance of the regular stops, used when no stops are given or when the given ones are
  // used up.
  const int regular = 8 * tm.tmAveCharWidth;
  auto w = [&](const char* s) { return Width(small_.get(), s); };
  const HFONT fonts[] = {small_.get(), big_.get()};
  const int one40[] = {40}, zero[] = {0}, minus40[] = {-40};
  const int mixed[] = {30, -100}, skipped[] = {-20, 60};
  // A positive stop is where the text after the tab starts, a negative one where it ends. In
  // "left, right, then regular" bb starts at 30, cc ends at 100 and dd goes to the next regular
  // stop: with a distance of 40 that is 40 * (100 / 40 + 1) = 120. The result is a width, so
  // startX is taken off: 5 + 40 - 10 for the second row.
  struct Case {
    const char* name;
    int startX, origin;
    const char* text;
    int tabCount;
    const int* stops;
    int expected;
  } cases[] = {
      {"one stop is the distance", 0, 0, "\tab", 1, one40, 40 + w("ab")},
      {"from a start and origin", 10, 5, "\tab", 1, one40, 5 + 40 + w("ab") - 10},
      {"right-aligned regular stops", 0, 0, "\tab", 1, minus40, 40},
      {"distance 0 leaves x", 0, 0, "a\tbc", 1, zero, w("a")},
      {"left, right, then regular", 0, 0, "a\tbb\tcc\tdd", 2, mixed, regular * (100 / regular + 1) + w("dd")},
      {"a right stop too near goes on", 0, 0, "a\tbbbbbbbbbb", 2, skipped, 60 + w("bbbbbbbbbb")},
      {"no stops: 8 average widths", 0, 0, "a\t\tb", 0, nullptr, 2 * regular + w("b")},
      {"a count without stops", 0, 0, "a\tb", 3, nullptr, regular + w("b")},
      {"no tabs", 7, 0, "abc", 1, one40, w("abc")},
      {"empty", 0, 0, "", 1, one40, 0},
  };
  const TextAttr attrs[16] = {};
  for (Form f : kForms)
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << Name(f) << " " << c.name);
      EXPECT_EQ(Tabbed(f, dc_, c.startX, c.text, attrs, c.tabCount, c.stops, c.origin, nullptr), c.expected);
      // All attributes are 0 and choose font 0, the same font that the DC has, so passing the
      // fonts must not change the width.
      EXPECT_EQ(Tabbed(f, dc_, c.startX, c.text, attrs, c.tabCount, c.stops, c.origin, fonts), c.expected);
    }
  // A font change ends a segment: the tab has no characters, the letters are measured in font 1.
  const TextAttr split[] = {0x00, 0x40, 0x40};
  for (Form f : kForms)
    EXPECT_EQ(Tabbed(f, dc_, 0, "\tab", split, 1, one40, 0, fonts), 40 + Width(big_.get(), "ab"));
}

TEST_F(AttrTextTest, MetricsOfTheLine) {
  const TEXTMETRICA s = Metrics(small_.get()), b = Metrics(big_.get());
  // With equal ascents the expected offsets would be 0, and the cases couldn't show that the fonts
  // are moved onto one baseline.
  ASSERT_NE(s.tmAscent, b.tmAscent);
  const HFONT fonts[] = {small_.get(), big_.get()};
  const HFONT withNull[] = {nullptr, big_.get()};
  const TextAttr attrs[] = {0x00, 0x40};
  const TextAttr only0[] = {0x00, 0x00};
  const int descent = std::max(s.tmDescent, b.tmDescent);
  // out[0] and out[1] are the offsets of the two fonts and out[4] is the line height. With ascents
  // 11 and 20, font 0 moves down by 9 and font 1 by 0. With DT_BOTTOM an offset is the font's own
  // descent less the largest one: 2 - 5 = -3 moves font 0 up. A font count in the flags takes the
  // place of a look at the attributes, so count 1 leaves font 1 out although an attribute names
  // it.
  struct Case {
    const char* name;
    DWORD flags;
    const TextAttr* attrs;
    const HFONT* fonts;
    int ascent;
    int out[5];
    HFONT selected;
  } cases[] = {
      {"used fonts", 0, attrs, fonts, b.tmAscent, {b.tmAscent - s.tmAscent, 0, 0, 0, b.tmHeight}, big_.get()},
      {"bottom", DT_BOTTOM, attrs, fonts, b.tmAscent,
       {s.tmHeight - descent - s.tmAscent, b.tmHeight - descent - b.tmAscent, 0, 0, b.tmHeight}, big_.get()},
      {"only font 0 used", 0, only0, fonts, s.tmAscent, {0, 0, 0, 0, s.tmHeight}, small_.get()},
      {"count 2", TXF_FONTCOUNT(2), only0, fonts, b.tmAscent, {b.tmAscent - s.tmAscent, 0, 0, 0, b.tmHeight}, big_.get()},
      {"count 1", TXF_FONTCOUNT(1), attrs, fonts, s.tmAscent, {0, 0, 0, 0, s.tmHeight}, small_.get()},
      {"a null font is the DC's", 0, attrs, withNull, b.tmAscent, {b.tmAscent - s.tmAscent, 0, 0, 0, b.tmHeight},
       big_.get()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Needed for each case, as the call before leaves its last measured font selected and a null
    // font means the one in the DC.
    SelectObject(dc_, small_.get());
    // The -9 shows that all five entries are written, also those that are expected to be 0.
    int out[5] = {-9, -9, -9, -9, -9};
    EXPECT_EQ(GetAttrTextMetrics(dc_, c.flags, 2, c.attrs, c.fonts, out), c.ascent);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(out[k], c.out[k]) << k;
    EXPECT_EQ(GetCurrentObject(dc_, OBJ_FONT), c.selected);  // the last font measured stays
  }
  SelectObject(dc_, small_.get());
}

TEST_F(AttrTextTest, ColourSetters) {
  // Split 3 leaves two bits for the text: 0x1F is text 3 and background 7, so palette entries 3
  // and 32 - 7 = 25.
  struct Case {
    DWORD flags;
    TextAttr attr;
    COLORREF text, background;  // kDcText / kWhite: unchanged
  } cases[] = {
      {0, 0x05, kDcText, kWhite},                                   // no split nor bit 30: nothing
      {TXF_RELATIVE, 0x05, DefaultAttrPalette[5], kWhite},          // split 0: no background
      {TXF_SPLIT(2), 0x0B, DefaultAttrPalette[3], DefaultAttrPalette[31]},
      {TXF_SPLIT(3), 0x1F, DefaultAttrPalette[3], DefaultAttrPalette[25]},
      {TXF_SPLIT(1), 0x00, kDcText, kWhite},                        // index 0
      {TXF_SPLIT(1) | TXF_DEFAULT0, 0x00, DefaultAttrPalette[0], kWhite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.flags << " " << int{c.attr});
    // The setters return the colour that the DC had before, also when they leave it unchanged.
    EXPECT_EQ(SetAttrTextColor(dc_, c.flags, c.attr, nullptr), kDcText);
    EXPECT_EQ(GetTextColor(dc_), c.text);
    EXPECT_EQ(SetAttrBkColor(dc_, c.flags, c.attr, nullptr), kWhite);
    EXPECT_EQ(GetBkColor(dc_), c.background);
    SetTextColor(dc_, kDcText);
    SetBkColor(dc_, kWhite);
  }
  AttrPalette own{};
  own[7] = RGB(1, 2, 3);
  // Split 1 leaves four bits for the text, so 0x07 is index 7, now looked up in the caller's
  // palette.
  SetAttrTextColor(dc_, TXF_SPLIT(1), 0x07, own);
  EXPECT_EQ(GetTextColor(dc_), RGB(1, 2, 3));
  SetTextColor(dc_, kDcText);
}

}  // namespace
