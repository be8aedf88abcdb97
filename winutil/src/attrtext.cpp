// Attributed text over GDI: runs of equal attributes are measured and painted with one system
// call each, so runs are kept as long as possible. Every painting call hands the DC back with
// the font, pen, colours, background mode, alignment and clip region it had.
#include "winutil/attrtext.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

// Draws, measures and fits single lines of text in which a byte per character carries text colour,
// background colour, underline and one of four fonts. The public narrow and wide functions forward
// to shared templates, and overloads pick the matching GDI call. A template cuts the text into
// runs, decodes the colours with Split and switches fonts through RunFonts; when fonts are given,
// the painters first need LineMetrics, whose offsets put the fonts on one baseline. One palette of
// 32 serves both colours: text indices count from its start, background indices from its end.
// Nothing is kept between calls except what stays selected in the DC.
const AttrPalette DefaultAttrPalette = {
    0x0000C0C0, 0x00800000, 0x00008000, 0x00808000, 0x00000080, 0x00800080, 0x00008080, 0x00808080,
    0x00C0C0C0, 0x00FF0000, 0x0000FF00, 0x00FFFF00, 0x000000FF, 0x00FF00FF, 0x0000FFFF, 0x008080FF,
    0x00404040, 0x00400000, 0x00004000, 0x00404000, 0x00000040, 0x00FF0080, 0x00C00040, 0x00C00000,
    0x00000000, 0x00DEDEDE, 0x00FFC8C8, 0x00C0FFC0, 0x00FFFF9B, 0x00FFC0FF, 0x00FFFFFF, 0x0080FFFF,
};

namespace {

constexpr DWORD kColorFlags = 0x70000000u;  // split and relative: the colour setters act only with one of them

// Positions and widths are summed in 64 bits and narrowed here, so an extreme coordinate sticks at
// the end of the int range and does not wrap to the other side.
int Clamp(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The colour split of a flags word: T text index bits, the rest background.
struct Split {
  // A split field of 0 leaves five text bits, mask 31 and no backgrounds. Each step takes one bit
  // from the text: field 2 gives three bits and mask 7, and what remains of TXA_COLORMASK above
  // them is the background index.
  explicit Split(DWORD flags)
      : bits(5 - static_cast<int>((flags & TXF_SPLITMASK) >> 28)), mask((1u << bits) - 1), backgrounds(mask != 31) {}
  int bits;
  unsigned mask;
  bool backgrounds;
  unsigned Text(TextAttr a) const { return a & mask; }
  unsigned Background(TextAttr a) const { return (a & TXA_COLORMASK) >> bits; }
};

// A caller's palette must reach index 31 when backgrounds are used, because background 1 reads
// entry 31, background 2 entry 30 and so on.
const COLORREF* PaletteOr(const COLORREF* palette) { return palette ? palette : DefaultAttrPalette; }

// The GDI calls in both text forms.
size_t Length(const char* s, int length) {
  // A negative length means terminated text, and null then counts as empty. A length of 0 or more
  // is taken as given, without a look at the pointer.
  return length >= 0 ? static_cast<size_t>(length) : s ? std::char_traits<char>::length(s) : 0;
}
size_t Length(const char16_t* s, int length) {
  return length >= 0 ? static_cast<size_t>(length) : s ? std::char_traits<char16_t>::length(s) : 0;
}
// GDI takes an int count; a longer text is cut at INT32_MAX, since a plain cast could turn
// negative.
int Count(size_t n) { return static_cast<int>(std::min<size_t>(n, INT32_MAX)); }

// The cast matters where char is signed: the no-break space would compare as a negative number and
// never equal 0xA0.
bool IsBlank(char c) { return c == ' ' || static_cast<unsigned char>(c) == 0xA0; }
bool IsBlank(char16_t c) { return c == 0x20 || c == 0xA0; }

BOOL Extent(HDC dc, const char* s, size_t n, SIZE* size) { return GetTextExtentPoint32A(dc, s, Count(n), size); }
BOOL Extent(HDC dc, const char16_t* s, size_t n, SIZE* size) { return GetTextExtentPoint32W(dc, s, Count(n), size); }
BOOL ExtentEx(HDC dc, const char* s, int n, int max, int* fit, int* extents, SIZE* size) {
  return GetTextExtentExPointA(dc, s, n, max, fit, extents, size);
}
BOOL ExtentEx(HDC dc, const char16_t* s, int n, int max, int* fit, int* extents, SIZE* size) {
  return GetTextExtentExPointW(dc, s, n, max, fit, extents, size);
}
BOOL TextOutRun(HDC dc, int x, int y, UINT options, const RECT* rect, const char* s, size_t n) {
  return ExtTextOutA(dc, x, y, options, rect, s, static_cast<UINT>(Count(n)), nullptr);
}
BOOL TextOutRun(HDC dc, int x, int y, UINT options, const RECT* rect, const char16_t* s, size_t n) {
  return ExtTextOutW(dc, x, y, options, rect, s, static_cast<UINT>(Count(n)), nullptr);
}
// DT_MODIFYSTRING is never passed, so the text is only read.
int DrawRun(HDC dc, const char* s, size_t n, RECT* rect, UINT format) {
  // Bits outside TXF_OPTIONS belong to this module's own flags and must not reach DrawTextEx.
  return DrawTextExA(dc, const_cast<char*>(s), Count(n), rect, format & TXF_OPTIONS, nullptr);
}
int DrawRun(HDC dc, const char16_t* s, size_t n, RECT* rect, UINT format) {
  return DrawTextExW(dc, const_cast<char16_t*>(s), Count(n), rect, format & TXF_OPTIONS, nullptr);
}

// Fills a rectangle with the DC's background colour.
void FillOpaque(HDC dc, const RECT& r) { ExtTextOutA(dc, r.left, r.top, ETO_OPAQUE, &r, nullptr, 0, nullptr); }

// A one-pixel bar in a colour; the DC's background colour is kept.
void Bar(HDC dc, RECT bar, const RECT* clip, COLORREF color) {
  // Without an overlap IntersectRect empties the bar, and the fill below then paints nothing.
  if (clip) IntersectRect(&bar, &bar, clip);
  const COLORREF previous = SetBkColor(dc, color);
  FillOpaque(dc, bar);
  SetBkColor(dc, previous);
}

// The caller's fonts by index, a missing one being the font the DC had; selects a font only when
// it is not the one selected already.
class RunFonts {
 public:
  // The font found in the DC is both the fallback and the one Restore puts back. There is no
  // destructor to do it, so a user of this class has to call Restore before the DC goes back with
  // its own font.
  RunFonts(HDC dc, const HFONT* fonts)
      : dc_(dc), fonts_(fonts), original_(static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT))), current_(original_) {}
  HFONT Of(int index) const { return fonts_ && fonts_[index] ? fonts_[index] : original_; }
  void Select(int index) { SelectFont(Of(index)); }
  void Restore() { SelectFont(original_); }

 private:
  void SelectFont(HFONT font) {
    // current_ moves only after a successful selection, so a font that could not be selected is
    // tried again at the next run that wants it.
    if (font != current_ && SelectObject(dc_, font)) current_ = font;
  }
  HDC dc_;
  const HFONT* fonts_;
  HFONT original_;
  HFONT current_;
};

// The baseline offsets of the fonts in out[0..3] and the greatest height in out[4]; returns the
// greatest ascent. The last font measured stays selected.
int LineMetrics(HDC dc, RunFonts& fonts, DWORD flags, int length, const TextAttr* attrs, int* out) {
  // A font count in the flags measures that many fonts, at most four, and spares the scan of the
  // attributes. With a count of 0 only the fonts the attributes use are measured, and with no
  // attributes either the results are all 0.
  int n = std::min<int>((flags & TXF_FONTCOUNTMASK) >> 24, 4);
  bool measured[4] = {};
  if (n > 0) {
    for (int k = 0; k < n; ++k) measured[k] = true;
  } else if (attrs) {
    for (int i = 0; i < length; ++i) measured[attrs[i] >> 6] = true;
  }
  int height[4] = {}, ascent[4] = {};
  int maxAscent = 0, maxHeight = 0;
  for (int k = 0; k < 4; ++k) {
    if (!measured[k]) continue;
    fonts.Select(k);
    TEXTMETRICA tm{};
    if (GetTextMetricsA(dc, &tm)) {
      height[k] = tm.tmHeight;
      ascent[k] = tm.tmAscent;
    }
    maxAscent = std::max(maxAscent, ascent[k]);
    maxHeight = std::max(maxHeight, height[k]);
  }
  int maxDescent = 0;
  for (int k = 0; k < 4; ++k) {
    // The descents need a pass of their own, because bottom alignment compares each font with the
    // deepest one.
    if (measured[k]) maxDescent = std::max(maxDescent, height[k] - ascent[k]);
    else ascent[k] = maxAscent;
  }
  for (int k = 0; k < 4; ++k) {
    // Take font A with height 16 and ascent 13, and font B with 24 and 19. From the top, A moves
    // down 19 - 13 = 6 and B stays. With DT_BOTTOM the descents 3 and 5 count: A gets 16 - 5 - 13
    // = -2, a move up, and B again 0.
    if (!measured[k]) out[k] = 0;
    else if (flags & DT_BOTTOM) out[k] = height[k] - maxDescent - ascent[k];
    else out[k] = maxAscent - ascent[k];
  }
  out[4] = maxHeight;
  return maxAscent;
}

// The DC's clip region for the length of a scope, intersected with a rectangle.
class ClipToRect {
 public:
  // GetClipRgn gives 1 only when the DC has a clip region; had_ remembers that for the destructor.
  // SelectClipRgn works on a copy, so the region made here can be deleted at once.
  ClipToRect(HDC dc, const RECT& rect) : dc_(dc), saved_(CreateRectRgn(0, 0, 0, 0)) {
    had_ = saved_ && GetClipRgn(dc, saved_) == 1;
    HRGN region = CreateRectRgnIndirect(&rect);
    if (!region) return;
    if (had_) CombineRgn(region, region, saved_, RGN_AND);
    SelectClipRgn(dc, region);
    DeleteObject(region);
  }
  ~ClipToRect() {
    // A null region removes clipping altogether, which is the right state to return to when the DC
    // had no region before.
    SelectClipRgn(dc_, had_ ? saved_ : nullptr);
    if (saved_) DeleteObject(saved_);
  }
  ClipToRect(const ClipToRect&) = delete;
  ClipToRect& operator=(const ClipToRect&) = delete;

 private:
  HDC dc_;
  HRGN saved_;
  bool had_ = false;
};

// The end of the run of painting that starts at i: the whole byte with fonts, bits 0-5 without.
size_t PaintRunEnd(const TextAttr* attrs, size_t i, size_t n, bool fonts) {
  // Without fonts the two top bits, the font index, have no effect, so a change in them alone must
  // not cut the run. The end is exclusive and at least i + 1, which keeps the callers' loops
  // moving.
  const unsigned key = fonts ? attrs[i] : attrs[i] & 0x3F;
  size_t e = i + 1;
  while (e < n && (fonts ? attrs[e] : attrs[e] & 0x3F) == key) ++e;
  return e;
}

// Widths depend on the font and not on the colours, so code that only measures can use these
// longer runs. Like PaintRunEnd it needs i < n.
size_t FontRunEnd(const TextAttr* attrs, size_t i, size_t n) {
  size_t e = i + 1;
  while (e < n && (attrs[e] >> 6) == (attrs[i] >> 6)) ++e;
  return e;
}

template <class Char>
int DrawAttrTextT(HDC dc, const Char* text, int length, RECT* rect, DWORD flags, const TextAttr* attrs,
                  const COLORREF* palette, const HFONT* fonts) {
  // Wrapping, tab expansion and ellipses need the whole line, but DrawText sees one run at a time,
  // so they are taken out. DT_NOPREFIX keeps ampersands as plain characters, which is also how the
  // extent calls measure them.
  UINT format = (flags & ~static_cast<DWORD>(DT_WORDBREAK | DT_EXPANDTABS | DT_EXTERNALLEADING | DT_EDITCONTROL |
                                             DT_END_ELLIPSIS | DT_MODIFYSTRING)) |
                DT_SINGLELINE | DT_NOPREFIX;
  const size_t n = Length(text, length);
  // With no text, no attributes or no rectangle there are no runs to form, and a single system
  // call does the work, DT_CALCRECT included.
  if (n == 0 || !attrs || !rect) return DrawRun(dc, text, n, rect, format);
  palette = PaletteOr(palette);
  const Split split(flags);
  RunFonts runFonts(dc, fonts);

  int64_t width = 0;
  int height = 0;
  // The total width is needed only to report it or to find the start of a centred or right-aligned
  // line; left-aligned text skips this extra measuring.
  if (format & (DT_CALCRECT | DT_CENTER | DT_RIGHT)) {
    if (fonts) {
      for (size_t i = 0, e; i < n; i = e) {
        e = PaintRunEnd(attrs, i, n, true);
        runFonts.Select(attrs[i] >> 6);
        SIZE s{};
        Extent(dc, text + i, e - i, &s);
        width += s.cx;
        height = std::max<int>(height, s.cy);
      }
      runFonts.Restore();
    } else {
      SIZE s{};
      Extent(dc, text, n, &s);
      width = s.cx;
      height = s.cy;
    }
    // Only the right and bottom edges are set and nothing is painted. With several fonts the
    // height is that of the tallest run.
    if (format & DT_CALCRECT) {
      rect->right = Clamp(rect->left + width);
      rect->bottom = Clamp(static_cast<int64_t>(rect->top) + height);
      return height;
    }
  }

  const HGDIOBJ oldPen = GetCurrentObject(dc, OBJ_PEN);
  int offsets[5] = {};
  int maxHeight = 0;
  int64_t underline = 0;  // from the rectangle's top
  bool underlineKnown = false;
  // The top of the band that the line fills when fonts are given. The underline is then turned
  // into a distance from the rectangle's top: for a rectangle from 0 to 40, height 24, ascent 19
  // and DT_BOTTOM, baseTop is 16 and the underline 19 + 1 + 16 = 36.
  int64_t baseTop = rect->top;
  if (fonts) {
    const int maxAscent = LineMetrics(dc, runFonts, format, Count(n), attrs, offsets);
    maxHeight = offsets[4];
    SelectObject(dc, GetStockObject(NULL_PEN));
    runFonts.Select(attrs[0] >> 6);
    underline = maxAscent + 1;
    underlineKnown = true;
    if (format & DT_BOTTOM) baseTop = static_cast<int64_t>(rect->bottom) - maxHeight;
    else if (format & DT_VCENTER) baseTop = (static_cast<int64_t>(rect->top) + rect->bottom - maxHeight) / 2;
    underline += baseTop - rect->top;
  }

  RECT draw = *rect;
  std::optional<ClipToRect> clip;
  // The start is found once for the whole line and the alignment flags are dropped, or DrawText
  // would align each run by itself. Between 10 and 110 a width of 60 starts at 30 when centred and
  // at 50 when right-aligned.
  if (format & (DT_CENTER | DT_RIGHT)) {
    const int64_t start = (format & DT_CENTER) ? (static_cast<int64_t>(rect->left) + rect->right - width) / 2
                                               : static_cast<int64_t>(rect->right) - width;
    format &= ~static_cast<UINT>(DT_CENTER | DT_RIGHT);
    draw.left = Clamp(start);
    // A line wider than the rectangle starts left of it: centred with width 140, the case above
    // gives -10. DrawText would clip to the widened draw rectangle, so the clip region has to hold
    // back the left part.
    if (start < rect->left && !(format & DT_NOCLIP)) clip.emplace(dc, *rect);
  }
  // Bars and cells stay inside the rectangle as the runs' text does.
  const RECT* barClip = (format & DT_NOCLIP) ? nullptr : rect;

  const int oldMode = GetBkMode(dc);
  const COLORREF oldBk = GetBkColor(dc), oldText = GetTextColor(dc);
  // Text index 0 stands for the DC's own text colour unless TXF_DEFAULT0 hands it to palette entry
  // 0.
  const COLORREF defaultText = (flags & TXF_DEFAULT0) ? palette[0] : oldText;
  format &= ~0xF0000000u;
  if (split.backgrounds) SetBkMode(dc, OPAQUE);

  int result = 0;
  int font = attrs[0] >> 6;
  // Runs that would start at or beyond the right edge are not drawn, with DT_NOCLIP as well, and
  // do not count in the returned height.
  for (size_t i = 0, e; i < n && draw.left < rect->right; i = e) {
    e = PaintRunEnd(attrs, i, n, fonts != nullptr);
    const TextAttr a = attrs[i];
    if (fonts && (a >> 6) != font) {
      font = a >> 6;
      runFonts.Select(font);
    }
    const unsigned textIndex = split.Text(a);
    SetTextColor(dc, textIndex ? palette[textIndex] : defaultText);
    if (split.backgrounds) {
      const unsigned bk = split.Background(a);
      // Background index 0 means the colour the DC came with. It has to be set again here because
      // the run before may have left its own.
      SetBkColor(dc, bk ? palette[32 - bk] : oldBk);
    }
    SIZE s{};
    Extent(dc, text + i, e - i, &s);
    const int runHeight = fonts ? maxHeight : s.cy;
    const int offset = fonts ? offsets[font] : 0;
    RECT r = draw;
    if (offset != 0) {
      // A shifted run's text covers only its own height, so a strip of the line would stay
      // unpainted. The cell is filled over the height of the tallest font first, and the text goes
      // on top of it.
      if (GetBkMode(dc) == OPAQUE || split.backgrounds) {
        RECT cell{draw.left, Clamp(baseTop), Clamp(static_cast<int64_t>(draw.left) + s.cx), Clamp(baseTop + runHeight)};
        if (barClip) IntersectRect(&cell, &cell, barClip);
        FillOpaque(dc, cell);
      }
      // A positive offset lowers the top edge and a negative one raises the bottom edge, which is
      // the edge DT_BOTTOM aligns to.
      if (offset > 0) r.top = Clamp(static_cast<int64_t>(r.top) + offset);
      else r.bottom = Clamp(static_cast<int64_t>(r.bottom) + offset);
    }
    DrawRun(dc, text + i, e - i, &r, format);
    if (a & TXA_UNDERLINE) {
      // Reached only without fonts, at the first underlined run; the value holds for the rest of
      // the line since the font never changes. In a rectangle 40 high with a cell of 16 and ascent
      // 13 it is 14 from the top, 26 with DT_VCENTER and 38 with DT_BOTTOM.
      if (!underlineKnown) {
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        const int64_t spare = static_cast<int64_t>(rect->bottom) - rect->top - s.cy;
        underline = static_cast<int64_t>(tm.tmAscent) + 1;
        if (format & DT_BOTTOM) underline += spare;
        else if (format & DT_VCENTER) underline += spare / 2;
        underlineKnown = true;
      }
      const LONG y = Clamp(rect->top + underline);
      const RECT bar{draw.left, y, Clamp(static_cast<int64_t>(draw.left) + s.cx), Clamp(static_cast<int64_t>(y) + 1)};
      Bar(dc, bar, barClip, (flags & TXF_UNDERLINE15) ? palette[15] : palette[split.Text(a)]);
    }
    result = std::max(result, runHeight);
    // The next run starts where this one's measured width ends; DrawText itself reports no
    // position.
    draw.left = Clamp(static_cast<int64_t>(draw.left) + s.cx);
  }

  runFonts.Restore();
  if (fonts) SelectObject(dc, oldPen);
  clip.reset();
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBk);
  SetBkMode(dc, oldMode);
  return result;
}

template <class Char>
int AttrTextOutT(HDC dc, int x, int y, DWORD flags, const RECT* rect, const Char* text, int length,
                 const TextAttr* attrs, const COLORREF* palette, const HFONT* fonts) {
  // x and y are then offsets from the rectangle's left-top corner.
  if ((flags & TXF_RELATIVE) && rect) {
    x = Clamp(static_cast<int64_t>(x) + rect->left);
    y = Clamp(static_cast<int64_t>(y) + rect->top);
  }
  UINT options = flags & TXF_OPTIONS;
  const size_t n = Length(text, length);
  // Without attributes the line is one ExtTextOut call in font 0, and the result is that call's
  // success, not the end position returned further down.
  if (!attrs) {
    const HGDIOBJ old = fonts && fonts[0] ? SelectObject(dc, fonts[0]) : nullptr;
    const BOOL done = TextOutRun(dc, x, y, options, rect, text, n);
    if (old) SelectObject(dc, old);
    return done;
  }
  // Without a rectangle there is nothing to clip to or fill.
  if (!rect) options &= ~static_cast<UINT>(ETO_OPAQUE | ETO_CLIPPED);
  // options loses ETO_OPAQUE as soon as the background is filled; this copy still tells what the
  // caller asked for.
  const UINT given = options;
  palette = PaletteOr(palette);
  const Split split(flags);
  RunFonts runFonts(dc, fonts);

  // y follows the baseline offset of the current font, while top stays put for the underline,
  // which has one height along the line.
  const int top = y;
  int offsets[5] = {};
  int64_t underline = 0;  // from top
  bool underlineKnown = false;
  int font = n ? attrs[0] >> 6 : 0;
  if (fonts) {
    // The low word holds ExtTextOut options here. Left in, one of them could be read as DT_BOTTOM
    // and give offsets from the bottom.
    underline = LineMetrics(dc, runFonts, flags & 0xFFFF0000u, Count(n), attrs, offsets) + 1;
    underlineKnown = true;
    runFonts.Select(font);
    y = Clamp(static_cast<int64_t>(y) + offsets[font]);
  }

  const int oldMode = GetBkMode(dc);
  const COLORREF oldBk = GetBkColor(dc), oldText = GetTextColor(dc);
  const COLORREF defaultText = (flags & TXF_DEFAULT0) ? palette[0] : oldText;
  if (split.backgrounds) SetBkMode(dc, OPAQUE);

  // Centred and right-aligned text: ExtTextOut would align every run on its own start, so the
  // whole line is measured and the runs are drawn left-aligned from its start.
  const UINT align = GetTextAlign(dc);
  // TA_CENTER contains the bit of TA_RIGHT, so the masked value is compared as a whole; testing
  // single bits would take centred text for right-aligned.
  const bool realign = n > 0 && align != GDI_ERROR && ((align & TA_CENTER) == TA_CENTER || (align & TA_CENTER) == TA_RIGHT);
  int64_t pen = x;
  if (realign) {
    int64_t width = 0;
    for (size_t i = 0, e; i < n; i = e) {
      e = fonts ? FontRunEnd(attrs, i, n) : n;
      if (fonts) runFonts.Select(attrs[i] >> 6);
      SIZE s{};
      Extent(dc, text + i, e - i, &s);
      width += s.cx;
    }
    if (fonts) runFonts.Select(font);
    // With x = 200 and a width of 60 the line starts at 170 when centred and at 140 when
    // right-aligned. Clearing the TA_CENTER bits afterwards leaves left alignment for the runs.
    pen -= (align & TA_CENTER) == TA_CENTER ? width / 2 : width;
    SetTextAlign(dc, align & ~static_cast<UINT>(TA_CENTER));
  }

  bool painted = false;
  for (size_t i = 0, e; i < n; i = e) {
    const TextAttr a = attrs[i];
    const unsigned key = fonts ? a : a & 0x3F;
    // A blank that differs only in its text colour shows none of it: it stays in the run.
    for (e = i + 1; e < n; ++e) {
      const unsigned next = fonts ? attrs[e] : attrs[e] & 0x3F;
      // The XOR shows which bits differ, and those outside the text mask end the run. With mask 7
      // and key 0x0A a blank with 0x0C differs by 6 and stays; one with 0x12 differs by 0x18 and
      // starts a new run, as its background would show.
      if (next != key && !(IsBlank(text[e]) && ((next ^ key) & ~split.mask) == 0)) break;
    }
    const unsigned textIndex = split.Text(a);
    SetTextColor(dc, textIndex ? palette[textIndex] : defaultText);
    if (split.backgrounds) {
      const unsigned bk = split.Background(a);
      // ETO_OPAQUE fills the whole rectangle with the current background colour. If the first run
      // has a colour of its own, the fill must come before that colour is set, or it would spread
      // over the whole rectangle.
      if (bk && (options & ETO_OPAQUE)) {
        FillOpaque(dc, *rect);
        options &= ~static_cast<UINT>(ETO_OPAQUE);
      }
      SetBkColor(dc, bk ? palette[32 - bk] : oldBk);
    }
    SIZE s{};
    Extent(dc, text + i, e - i, &s);
    TextOutRun(dc, Clamp(pen), y, options, rect, text + i, e - i);
    painted = true;
    if (a & TXA_UNDERLINE) {
      if (!underlineKnown) {
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        underline = static_cast<int64_t>(tm.tmAscent) + 1;
        underlineKnown = true;
      }
      const LONG barY = Clamp(top + underline);
      const RECT bar{Clamp(pen), barY, Clamp(pen + s.cx), Clamp(static_cast<int64_t>(barY) + 1)};
      Bar(dc, bar, (given & ETO_CLIPPED) ? rect : nullptr,
          (flags & TXF_UNDERLINE15) ? palette[15] : palette[split.Text(a)]);
    }
    pen += s.cx;
    // The rectangle may be filled only once; a second fill would wipe out the runs already drawn.
    options &= ~static_cast<UINT>(ETO_OPAQUE);
    if (fonts && e < n && (attrs[e] >> 6) != font) {
      const int next = attrs[e] >> 6;
      // Takes back the old font's offset and adds the new one: from offset 6 to offset 0 the text
      // moves up by 6.
      y = Clamp(static_cast<int64_t>(y) + offsets[next] - offsets[font]);
      font = next;
      runFonts.Select(font);
    }
    // With clipping on, nothing further could show. The returned position is then the end of the
    // last run drawn, not of the whole text.
    if ((options & ETO_CLIPPED) && pen >= rect->right) break;
  }
  // Empty text draws no run, yet the caller still gets the filled rectangle.
  if (!painted && (given & ETO_OPAQUE)) FillOpaque(dc, *rect);

  if (realign) SetTextAlign(dc, align);
  runFonts.Restore();
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBk);
  SetBkMode(dc, oldMode);
  return Clamp(pen);
}

template <class Char>
BOOL GetAttrTextFitT(HDC dc, const Char* text, int length, int maxWidth, int* fit, int* extents, SIZE* size,
                     const TextAttr* attrs, const HFONT* fonts) {
  // The plain system call suffices when the font cannot change. A negative length is not resolved
  // here as the drawing functions do it, and the local size stands in because the call needs
  // somewhere to store one.
  if (!attrs || !fonts || length <= 0) {
    SIZE local{};
    return ExtentEx(dc, text, length, maxWidth, fit, extents, size ? size : &local);
  }
  RunFonts runFonts(dc, fonts);
  const size_t n = static_cast<size_t>(length);
  int64_t remaining = maxWidth, total = 0;
  int fitted = 0, lastHeight = 0;
  int* out = extents;  // null once a run did not fit whole
  for (size_t i = 0, e; i < n; i = e) {
    e = FontRunEnd(attrs, i, n);
    runFonts.Select(attrs[i] >> 6);
    int runFit = 0;
    SIZE s{};
    // The size covers the run whole even when only part of it fits; runFit alone tells how many
    // characters stay within the remaining width. If the call fails, measuring stops and the sums
    // reached so far are reported.
    if (!ExtentEx(dc, text + i, Count(e - i), Clamp(remaining), &runFit, out, &s)) break;
    fitted += runFit;
    if (out) {
      // The system counts extents from the start of the run, so the width of the runs before is
      // added: after a run of 15, extents 8 and 16 become 23 and 31.
      for (int k = 0; k < runFit; ++k) out[k] = Clamp(out[k] + total);
      out = static_cast<size_t>(runFit) < e - i ? nullptr : out + runFit;
    }
    remaining -= s.cx;
    total += s.cx;
    lastHeight = s.cy;
  }
  if (fit) *fit = fitted;
  if (size) *size = SIZE{Clamp(total), lastHeight};
  runFonts.Restore();
  return TRUE;
}

template <class Char>
int TabbedWidthT(HDC dc, int startX, const Char* text, const TextAttr* attrs, int length, int tabCount,
                 const int* tabStops, int tabOrigin, const HFONT* fonts) {
  const size_t n = Length(text, length);
  if (n == 0) return 0;
  RunFonts runFonts(dc, fonts);
  if (fonts) runFonts.Select(0);
  int64_t regular = 0;
  const int* stops = nullptr;
  int stopCount = 0;
  // A single tab stop is a spacing repeated along the line. Otherwise the spacing is eight average
  // character widths, taken from font 0 if there is one, and it takes over once a list of several
  // stops is used up.
  if (tabCount == 1 && tabStops) {
    regular = tabStops[0];
  } else {
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    regular = 8 * static_cast<int64_t>(tm.tmAveCharWidth);
    if (tabCount > 1 && tabStops) {
      stops = tabStops;
      stopCount = tabCount;
    }
  }
  const auto fontOf = [&](size_t i) { return fonts && attrs ? attrs[i] >> 6 : 0; };
  const int64_t origin = tabOrigin;
  int64_t x = startX;
  int font = 0;
  int next = 0;  // the first stop not dropped
  for (size_t i = 0; i < n;) {
    const int f = fontOf(i);
    size_t j = i;
    int64_t tabs = 0;
    // Each step takes the tabs in a row and the text after them up to the next tab or font change.
    // Tabs and text are handled together because a right-aligned stop needs the width of the text
    // that follows.
    for (; j < n && text[j] == '\t' && fontOf(j) == f; ++j) ++tabs;
    size_t k = j;
    while (k < n && text[k] != '\t' && fontOf(k) == f) ++k;
    if (fonts && f != font) {
      font = f;
      runFonts.Select(font);
    }
    SIZE s{};
    if (k > j) Extent(dc, text + j, k - j, &s);
    const int64_t width = s.cx;
    if (tabs == 0) {
      x += width;
    } else {
      bool taken = false;
      int64_t beyond = 0;
      while (next < stopCount && !taken) {
        const int64_t stop = stops[next++];
        const int64_t at = origin + std::abs(stop);
        // Stops at or left of x are dropped without counting; the others count until there is one
        // for each tab. From x = 50 with origin 0 and stops 40, 100 and -200, two tabs drop 40,
        // count 100 and take -200.
        if (at <= x || ++beyond < tabs) continue;
        if (stop >= 0) {
          x = at + width;
          // A stop of 0 or more puts the start of the text on it, a negative one the end. If the
          // text does not fit before a right-aligned stop, the next stop is tried. Stops passed
          // over are gone for the rest of the line.
          taken = true;
        } else if (at - width > x) {
          x = at;
          taken = true;
        }
      }
      if (!taken) {
        // With origin 0, spacing 64 and x = 70, one tab leads to 64 * (1 + 1) = 128 and the text
        // follows it. With spacing -64 and a text 20 wide, 90 / -64 is -1, so the text ends at 64
        // * (1 + 1) = 128.
        if (regular > 0) x = origin + regular * ((x - origin) / regular + tabs) + width;
        else if (regular < 0) x = origin - regular * (tabs - (x + width - origin) / regular);
      }
    }
    i = k;
  }
  runFonts.Restore();
  // The result is a distance from startX, while tab stops are counted from tabOrigin; the two may
  // differ when a line is measured in pieces.
  return Clamp(x - startX);
}

}  // namespace

// out needs room for five values or may be null when only the ascent is wanted. Restore is not
// called, so the DC is left with the last measured font and the caller has to select its own
// again.
int GetAttrTextMetrics(HDC dc, DWORD flags, int length, const TextAttr* attrs, const HFONT* fonts, int* out) {
  int local[5];
  RunFonts runFonts(dc, fonts);
  return LineMetrics(dc, runFonts, flags, std::max(length, 0), attrs, out ? out : local);
}

int DrawAttrTextA(HDC dc, LPCSTR text, int length, RECT* rect, DWORD flags, const TextAttr* attrs,
                  const COLORREF* palette, const HFONT* fonts) {
  return DrawAttrTextT(dc, text, length, rect, flags, attrs, palette, fonts);
}
int DrawAttrTextW(HDC dc, LPCWSTR text, int length, RECT* rect, DWORD flags, const TextAttr* attrs,
                  const COLORREF* palette, const HFONT* fonts) {
  return DrawAttrTextT(dc, text, length, rect, flags, attrs, palette, fonts);
}

int AttrTextOutA(HDC dc, int x, int y, DWORD flags, const RECT* rect, LPCSTR text, int length,
                 const TextAttr* attrs, const COLORREF* palette, const HFONT* fonts) {
  return AttrTextOutT(dc, x, y, flags, rect, text, length, attrs, palette, fonts);
}
int AttrTextOutW(HDC dc, int x, int y, DWORD flags, const RECT* rect, LPCWSTR text, int length,
                 const TextAttr* attrs, const COLORREF* palette, const HFONT* fonts) {
  return AttrTextOutT(dc, x, y, flags, rect, text, length, attrs, palette, fonts);
}

BOOL GetAttrTextFitA(HDC dc, LPCSTR text, int length, int maxWidth, int* fit, int* extents, SIZE* size,
                     const TextAttr* attrs, const HFONT* fonts) {
  return GetAttrTextFitT(dc, text, length, maxWidth, fit, extents, size, attrs, fonts);
}
BOOL GetAttrTextFitW(HDC dc, LPCWSTR text, int length, int maxWidth, int* fit, int* extents, SIZE* size,
                     const TextAttr* attrs, const HFONT* fonts) {
  return GetAttrTextFitT(dc, text, length, maxWidth, fit, extents, size, attrs, fonts);
}

int GetTabbedAttrTextWidthA(HDC dc, int startX, LPCSTR text, const TextAttr* attrs, int length, int tabCount,
                            const int* tabStops, int tabOrigin, const HFONT* fonts) {
  return TabbedWidthT(dc, startX, text, attrs, length, tabCount, tabStops, tabOrigin, fonts);
}
int GetTabbedAttrTextWidthW(HDC dc, int startX, LPCWSTR text, const TextAttr* attrs, int length, int tabCount,
                            const int* tabStops, int tabOrigin, const HFONT* fonts) {
  return TabbedWidthT(dc, startX, text, attrs, length, tabCount, tabStops, tabOrigin, fonts);
}

// The result is the colour in force before the call, also when nothing changes, so a caller can
// always set it back. Index 0 changes the colour only with TXF_DEFAULT0.
COLORREF SetAttrTextColor(HDC dc, DWORD flags, TextAttr attr, const COLORREF* palette) {
  if (!(flags & kColorFlags)) return GetTextColor(dc);
  const unsigned index = Split(flags).Text(attr);
  if (!index && !(flags & TXF_DEFAULT0)) return GetTextColor(dc);
  return SetTextColor(dc, PaletteOr(palette)[index]);
}

// Returns the previous colour like the text setter, but index 0 always leaves the DC alone. The
// background mode is not touched, so with a transparent mode the new colour does not show behind
// text.
COLORREF SetAttrBkColor(HDC dc, DWORD flags, TextAttr attr, const COLORREF* palette) {
  const Split split(flags);
  if (!(flags & kColorFlags) || !split.backgrounds) return GetBkColor(dc);
  const unsigned index = split.Background(attr);
  if (!index) return GetBkColor(dc);
  return SetBkColor(dc, PaletteOr(palette)[32 - index]);
}
