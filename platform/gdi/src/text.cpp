// Text drawing and measuring: TextOut, ExtTextOut, TabbedTextOut, the text alignment and the
// extents. Glyph coverage c blends dest + (colour - dest) * c / 255, so full coverage is the
// text colour exactly.
#include <algorithm>
#include <array>
#include <cstring>

#include "platform/base/codepage.h"
#include "textdraw.h"

// Decodes A and W strings to code points, measures them, and paints their glyphs through the clip
// region of a DC. The exported drawing and measuring functions forward to the templates
// ExtTextOutT, Extent and TabbedT, which open a TextCall for the DC and its font and then decode.
// The two drawing templates find the baseline with Aligned, lay backgrounds with FillDcRect and
// paint with DrawGlyphRun. CallText keeps the number of UTF-16 units per code point, because the
// callers' spacing and extent arrays are indexed by unit.
std::u32string FromAnsi(LPCSTR text, size_t count) {
  // Each byte is one unit; the table is asked of the code page once.
  static const std::array<char32_t, 256> units = [] {
    char bytes[256];
    WCHAR wide[256] = {};
    for (int i = 0; i < 256; ++i) bytes[i] = static_cast<char>(i);
    MultiByteToWideChar(1252, 0, bytes, 256, wide, 256);
    std::array<char32_t, 256> table{};
    for (int i = 0; i < 256; ++i) table[i] = wide[i];
    return table;
  }();
  std::u32string out(count, U'\0');
  // The cast matters where char is signed: byte 0xE9 would otherwise index at -23 instead of 233.
  for (size_t i = 0; i < count; ++i) out[i] = units[static_cast<unsigned char>(text[i])];
  return out;
}

std::u32string FromWide(LPCWSTR text, size_t count, std::vector<int>* units) {
  std::u32string out;
  out.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const char32_t c = text[i];
    // The bound on i + 1 keeps a high surrogate at the very end from reading past the text. An
    // unpaired surrogate falls to the other branch and is kept as a code point of its own.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < count && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      // For D83D DE00 this gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The pair is recorded as
      // 2 units, so the units always add up to count.
      out.push_back(0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
      if (units) units->push_back(2);
    } else {
      out.push_back(c);
      if (units) units->push_back(1);
    }
  }
  return out;
}

int TextWidth(const FontObject& font, const char32_t* text, size_t count) {
  // The sum is kept in 64 bits and capped only at the end, so a very long run cannot overflow the
  // int result.
  int64_t width = 0;
  for (size_t i = 0; i < count; ++i) width += font.Advance(text[i]);
  return static_cast<int>(std::min<int64_t>(width, kMaxDimension * 64));
}

namespace {

// The part of the rectangle (DC coordinates) drawing may touch, as surface boxes.
template <class Fn>
void ForEachDrawable(DcAccess& access, RECT rect, const RECT* clip, Fn fn) {
  // Both rectangles are in DC coordinates here, so they are intersected before the origin is
  // applied.
  if (clip) {
    rect.left = std::max(rect.left, clip->left);
    rect.top = std::max(rect.top, clip->top);
    rect.right = std::min(rect.right, clip->right);
    rect.bottom = std::min(rect.bottom, clip->bottom);
  }
  // An empty or reversed rectangle ends here, so callers may pass one and nothing is drawn.
  if (rect.left >= rect.right || rect.top >= rect.bottom) return;
  const RECT s = ToSurface(*access.dc(), rect.left, rect.top, rect.right, rect.bottom);
  ForEachClipBox(access.clip(), s, fn);
}

uint32_t Blend(uint32_t dest, uint32_t color, int c) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int d = static_cast<int>((dest >> shift) & 0xff);
    const int k = static_cast<int>((color >> shift) & 0xff);
    // With d = 200, k = 100 and c = 128 the step is -12800 / 255 = -50, giving 150. The result
    // stays between d and k, so no channel spills into the next, and the fourth byte comes out 0.
    out |= static_cast<uint32_t>(d + (k - d) * c / 255) << shift;
  }
  return out;
}

}  // namespace

void FillDcRect(DcAccess& access, const RECT& rect, const RECT* clip, COLORREF color) {
  Surface& s = access.surface();
  // The colour is converted once for the surface, so the fill can write the word as it is.
  const uint32_t p = s.Store(PixelOf(color));
  ForEachDrawable(access, rect, clip, [&](int x1, int y1, int x2, int y2) {
    for (int y = y1; y < y2; ++y) std::fill(s.Row(y) + x1, s.Row(y) + x2, p);
  });
}

// Draws the run with its baseline at y and returns how far the pen moved, which is negative when
// the given advances add up to less than zero. Each glyph is clipped on its own, and underline and
// strikeout are drawn last, over the full width.
int DrawGlyphRun(DcAccess& access, const FontObject& font, int x, int y, const char32_t* text,
                 size_t count, const int* dx, const RECT* clip, COLORREF color) {
  Surface& s = access.surface();
  const uint32_t pixel = PixelOf(color);
  const POINT origin = access.dc()->origin;
  // The box drawing may touch, in DC coordinates: glyphs wholly outside it are passed over.
  const RECT box = access.clip().Box();
  // The clip box is in surface coordinates, so the origin is taken off to compare it with glyph
  // positions.
  int64_t reachLeft = int64_t{box.left} - origin.x, reachTop = int64_t{box.top} - origin.y;
  int64_t reachRight = int64_t{box.right} - origin.x, reachBottom = int64_t{box.bottom} - origin.y;
  if (clip) {
    reachLeft = std::max<int64_t>(reachLeft, clip->left);
    reachTop = std::max<int64_t>(reachTop, clip->top);
    reachRight = std::min<int64_t>(reachRight, clip->right);
    reachBottom = std::min<int64_t>(reachBottom, clip->bottom);
  }
  int64_t pen = x;
  for (size_t i = 0; i < count; ++i) {
    // Here dx holds one advance per code point, not per UTF-16 unit; ExtTextOutT has merged
    // surrogate pairs before the call.
    const int advance = dx ? dx[i] : font.Advance(text[i]);
    if (font.symbol) {
      const Mark mark = font.SymbolMark(text[i]);
      const int w = font.aveWidth, h = font.height();
      const int64_t left = pen, top = static_cast<int64_t>(y) - font.ascent;
      // The bound on the position keeps the casts to LONG in range, since the 64-bit pen can run
      // far beyond a surface.
      if (mark != Mark::kNone && w > 0 && h > 0 && std::abs(left) < kMaxDimension * 4)
        ForEachDrawable(access, RECT{static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(left + w),
                                     static_cast<LONG>(top + h)},
                        clip, [&](int x1, int y1, int x2, int y2) {
                          // A mark is tested at pixel centres in a cell scaled to 0..1: with w = 8
                          // the first column is sampled at 0.0625 and the last at 0.9375. A mark
                          // has no partial coverage, so pixels get the full colour or stay as they
                          // are.
                          for (int py = y1; py < y2; ++py)
                            for (int px = x1; px < x2; ++px)
                              if (MarkCovers(mark, (px - origin.x - left + 0.5) / w, (py - origin.y - top + 0.5) / h))
                                s.Row(py)[px] = s.Store(pixel);
                        });
    } else if (const GlyphImage* g = font.Glyph(text[i]); g && g->width > 0 && std::abs(pen) < kMaxDimension * 4) {
      // The image is placed from the pen and the baseline: with y = 100 and g->top = 12 its first
      // row is DC row 88.
      const int64_t left = pen + g->left, top = static_cast<int64_t>(y) - g->top;
      if (left < reachRight && left + g->width > reachLeft && top < reachBottom && top + g->height > reachTop)
        ForEachDrawable(access, RECT{static_cast<LONG>(left), static_cast<LONG>(top),
                                     static_cast<LONG>(left + g->width), static_cast<LONG>(top + g->height)},
                        clip, [&](int x1, int y1, int x2, int y2) {
                          for (int py = y1; py < y2; ++py) {
                            // The boxes are in surface coordinates; taking off the origin and the
                            // glyph's top gives the row in its coverage map, which has one byte
                            // per pixel and width bytes per row.
                            const uint8_t* row = &g->coverage[static_cast<size_t>(py - origin.y - top) * g->width];
                            for (int px = x1; px < x2; ++px) {
                              const int c = row[px - origin.x - left];
                              // Pixels without coverage are not written. On a monochrome surface
                              // Store turns the blended colour into black or white.
                              if (c) s.Row(py)[px] = s.Store(Blend(s.Row(py)[px], pixel, c));
                            }
                          }
                        });
    }
    // The pen moves on for glyphs that are missing or clipped too, so the returned width does not
    // depend on what was visible.
    pen += advance;
  }
  const int width = static_cast<int>(std::clamp<int64_t>(pen - x, -kMaxDimension * 64, kMaxDimension * 64));
  // A negative width gives a reversed rectangle, for which FillDcRect draws nothing. The underline
  // is offset down from the baseline, the strikeout below up from it.
  if (font.logW.lfUnderline)
    FillDcRect(access, RECT{x, y + font.underlinePos, x + width, y + font.underlinePos + font.underlineThick}, clip, color);
  if (font.logW.lfStrikeOut)
    FillDcRect(access, RECT{x, y - font.strikePos, x + width, y - font.strikePos + font.strikeThick}, clip, color);
  return width;
}

namespace {

// The text of an A or W call as code points, with each code point's UTF-16 units.
struct CallText {
  std::u32string text;
  std::vector<int> units;
};

CallText Decode(LPCSTR text, size_t count) { return CallText{FromAnsi(text, count), std::vector<int>(count, 1)}; }
CallText Decode(LPCWSTR text, size_t count) {
  CallText out;
  out.text = FromWide(text, count, &out.units);
  return out;
}

// The DC and its font for one text call.
struct TextCall {
  // Members are built in the order of declaration, so the GdiCall is open before the handle is
  // looked up and ends after the last use of the pointers.
  GdiCall call;
  DcObject* dc = nullptr;
  FontObject* font = nullptr;
  explicit TextCall(HDC handle) {
    dc = FindGdi<DcObject>(handle);
    if (dc) font = CurrentFont(*dc);
  }
  bool ok() const { return dc && font; }
};

// Moves the reference point to the run's left and baseline by the DC's alignment.
POINT Aligned(const DcObject& dc, const FontObject& font, int x, int y, int width) {
  // TA_CENTER and TA_BASELINE contain the bits of TA_RIGHT and TA_BOTTOM, so they serve as masks
  // for the two directions and the values must be compared whole, not tested bit by bit.
  const UINT h = dc.textAlign & TA_CENTER, v = dc.textAlign & TA_BASELINE;
  if (h == TA_CENTER) x -= width / 2;
  else if (h == TA_RIGHT) x -= width;
  // The result is a baseline: top alignment at y = 20 with an ascent of 12 gives 32. TA_BASELINE
  // needs no change.
  if (v == TA_TOP) y += font.ascent;
  else if (v == TA_BOTTOM) y -= font.descent;
  return POINT{x, y};
}

template <class Char>
BOOL ExtTextOutT(HDC dc, int x, int y, UINT options, const RECT* rect, const Char* text, UINT count,
                 const INT* dx, const char* name) {
  TextCall t(dc);
  if (!t.ok()) return FALSE;
  // Null text is accepted with a count of 0, so a call with ETO_OPAQUE can just fill the
  // rectangle. Either option requires rect, which is why it can be dereferenced below.
  if ((options & ~static_cast<UINT>(ETO_OPAQUE | ETO_CLIPPED)) || (count && !text) ||
      ((options & (ETO_OPAQUE | ETO_CLIPPED)) && !rect) || count > 0x7FFFFFFF) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (t.call.outermost()) t.dc->Record(name, POINT{x, y}, rect ? *rect : RECT{0, 0, 0, 0}, options);
  const CallText decoded = Decode(text, count);
  std::vector<int> cells;
  if (dx) {
    size_t unit = 0;
    for (int n : decoded.units) {
      int64_t w = 0;
      // The caller gives one entry per UTF-16 unit, so a surrogate pair uses two: entries 7 and 3
      // become one cell of 10.
      for (int k = 0; k < n; ++k) w += dx[unit++];
      cells.push_back(static_cast<int>(std::clamp<int64_t>(w, -kMaxDimension, kMaxDimension)));
    }
  }
  int64_t width64 = 0;
  // The width is needed before drawing, because centre and right alignment shift the starting
  // point by it.
  for (size_t i = 0; i < decoded.text.size(); ++i) width64 += dx ? cells[i] : t.font->Advance(decoded.text[i]);
  const int width = static_cast<int>(std::clamp<int64_t>(width64, -kMaxDimension * 64, kMaxDimension * 64));
  DcAccess access(t.dc, true);
  // A DC without a valid surface to draw on counts as success; the call has already been recorded.
  if (!access.valid()) return TRUE;
  const RECT* clip = (options & ETO_CLIPPED) ? rect : nullptr;
  // The order matters: first the rectangle, then the background of the text, then the glyphs, each
  // painting over the one before.
  if (options & ETO_OPAQUE) FillDcRect(access, *rect, nullptr, t.dc->bkColor);
  const POINT at = Aligned(*t.dc, *t.font, x, y, width);
  // An opaque background covers the run's whole width from ascent to descent, not only the glyph
  // shapes.
  if (t.dc->bkMode == OPAQUE && !decoded.text.empty())
    FillDcRect(access, RECT{at.x, at.y - t.font->ascent, at.x + width, at.y + t.font->descent}, clip, t.dc->bkColor);
  DrawGlyphRun(access, *t.font, at.x, at.y, decoded.text.data(), decoded.text.size(), dx ? cells.data() : nullptr,
               clip, t.dc->textColor);
  return TRUE;
}

template <class Char>
BOOL Extent(HDC dc, const Char* text, int count, int maxExtent, LPINT fit, LPINT partial, LPSIZE size) {
  TextCall t(dc);
  if (!t.ok()) return FALSE;
  if (count < 0 || (count && !text) || !size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const CallText decoded = Decode(text, static_cast<size_t>(count));
  int64_t sum = 0;
  int fitted = 0;
  bool fits = true;
  size_t unit = 0;
  for (size_t i = 0; i < decoded.text.size(); ++i) {
    sum = std::min<int64_t>(sum + t.font->Advance(decoded.text[i]), kMaxDimension * 64);
    // Once a character does not fit, fits stays false, so a later one with no width cannot be
    // counted. With advances of 10 and maxExtent 25, three characters give fit = 2 and partial 10,
    // 20, leaving the third entry unwritten.
    if (fit && fits && sum <= maxExtent) fitted += decoded.units[i];
    else fits = false;
    // Without fit there is no limit and every entry is filled. Both units of a surrogate pair
    // receive the same extent.
    if (partial && (!fit || fits))
      for (int k = 0; k < decoded.units[i]; ++k) partial[unit + k] = static_cast<int>(sum);
    unit += decoded.units[i];
  }
  if (fit) *fit = fitted;
  // The size covers the whole string, including characters beyond maxExtent.
  size->cx = static_cast<LONG>(sum);
  size->cy = t.font->height();
  return TRUE;
}

template <class Char>
LONG TabbedT(HDC dc, int x, int y, const Char* text, int count, int tabCount, const INT* tabStops, int tabOrigin) {
  TextCall t(dc);
  if (!t.ok()) return 0;
  if (count < 0 || (count && !text) || tabCount < 0 || (tabCount && !tabStops)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (t.call.outermost()) t.dc->Record("TabbedTextOut", POINT{x, y});
  const std::u32string s = Decode(text, static_cast<size_t>(count)).text;
  // A single positive stop is repeated as an interval; otherwise the spacing past the listed stops
  // is eight average widths. The minimum of 1 keeps the division below from dividing by zero.
  const int every = tabCount == 1 && tabStops[0] > 0 ? tabStops[0] : 8 * std::max(1, t.font->aveWidth);
  DcAccess access(t.dc, true);
  // Only the vertical alignment is used. Segments always start at the pen, so centre and right
  // alignment have no effect here.
  const int baseline = Aligned(*t.dc, *t.font, 0, y, 0).y;
  int64_t pen = x;
  size_t start = 0;
  int stop = 0;  // the next listed stop to use
  // The comparison includes the end so that an empty string, or the empty piece after a final tab,
  // still gets a pass and leaves through the break.
  while (start <= s.size()) {
    size_t end = start;
    while (end < s.size() && s[end] != '\t') ++end;
    const int w = TextWidth(*t.font, s.data() + start, end - start);
    int64_t left = pen;
    // A negative listed stop ends the segment that follows it at the stop.
    if (start > 0 && tabCount > 1 && stop > 0 && stop <= tabCount && tabStops[stop - 1] < 0)
      left = std::max<int64_t>(pen, tabOrigin - static_cast<int64_t>(tabStops[stop - 1]) - w);
    // Without a valid surface only the drawing is skipped; the pen still moves, so the returned
    // extent is the same.
    if (access.valid()) {
      const int l = static_cast<int>(std::clamp<int64_t>(left, -kMaxDimension * 64, kMaxDimension * 64));
      if (t.dc->bkMode == OPAQUE && end > start)
        FillDcRect(access, RECT{l, baseline - t.font->ascent, l + w, baseline + t.font->descent}, nullptr,
                   t.dc->bkColor);
      DrawGlyphRun(access, *t.font, l, baseline, s.data() + start, end - start, nullptr, nullptr, t.dc->textColor);
    }
    pen = left + w;
    if (end == s.size()) break;
    // The tab: to the next listed stop past the pen, else to the next multiple of every.
    int64_t next = -1;
    // Stops at or behind the pen are used up and not tried again: with stops 50 and 100 and the
    // pen at 60, the tab goes to 100.
    while (tabCount > 1 && stop < tabCount) {
      const int64_t at = tabOrigin + static_cast<int64_t>(std::abs(static_cast<int64_t>(tabStops[stop])));
      ++stop;
      if (at > pen) {
        // For a negative stop the pen stays put and the next segment is shifted instead: with stop
        // -100, origin 0 and a segment 30 wide, it starts at 70 and ends at 100, unless the pen is
        // already past 70.
        next = tabStops[stop - 1] < 0 ? pen : at;
        break;
      }
    }
    if (next < 0) {
      // One past the count marks the list as finished, so the segment after this tab is not
      // aligned to the last listed stop again.
      stop = tabCount + 1;
      // With origin 0 and an interval of 64, a pen at 70 moves to 128, and so does one exactly at
      // 64, so a tab always advances. A pen left of the origin goes to the origin itself.
      next = tabOrigin + ((pen - tabOrigin) / every + 1) * every;
      if (pen < tabOrigin) next = tabOrigin;
    }
    pen = std::min<int64_t>(next, kMaxDimension * 64);
    // The tab itself is stepped over and never drawn or measured as a glyph.
    start = end + 1;
  }
  // The width counts from x, tabs included, and is limited to 16 bits to fit the low half: height
  // 16 and width 200 return 0x001000C8.
  const int64_t width = std::clamp<int64_t>(pen - x, 0, 0xFFFF);
  return static_cast<LONG>((static_cast<uint32_t>(t.font->height() & 0xFFFF) << 16) | static_cast<uint32_t>(width));
}

}  // namespace

UINT SetTextAlign(HDC dc, UINT align) {
  GdiCall call;
  DcObject* d = FindGdi<DcObject>(dc);
  // A request to update the current position is refused and the old alignment kept.
  if (!d || (align & TA_UPDATECP)) {
    if (d) SetLastError(ERROR_NOT_SUPPORTED);
    return GDI_ERROR;
  }
  if (call.outermost()) d->Record("SetTextAlign", POINT{0, 0}, RECT{0, 0, 0, 0}, align);
  const UINT old = d->textAlign;
  // The two masks also keep TA_RIGHT and TA_BOTTOM, whose bits they contain. Other flags are
  // dropped, so a later query does not return them.
  d->textAlign = align & (TA_CENTER | TA_BASELINE);
  return old;
}

UINT GetTextAlign(HDC dc) {
  GdiCall call;
  DcObject* d = FindGdi<DcObject>(dc);
  return d ? d->textAlign : GDI_ERROR;
}

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count) {
  // The template takes an unsigned count, so a negative one is refused here, before the DC is
  // looked up.
  if (count < 0) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
  return ExtTextOutT(dc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr, "TextOut");
}
BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count) {
  if (count < 0) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
  return ExtTextOutT(dc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr, "TextOut");
}
BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const INT* dx) {
  return ExtTextOutT(dc, x, y, options, rect, text, count, dx, "ExtTextOut");
}
BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT* dx) {
  return ExtTextOutT(dc, x, y, options, rect, text, count, dx, "ExtTextOut");
}
BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, LPSIZE size) {
  // The limit of 0 has no effect, because without a fit pointer Extent measures the whole string.
  return Extent(dc, text, count, 0, nullptr, nullptr, size);
}
BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE size) {
  return Extent(dc, text, count, 0, nullptr, nullptr, size);
}
BOOL GetTextExtentPointA(HDC dc, LPCSTR text, int count, LPSIZE size) {
  return Extent(dc, text, count, 0, nullptr, nullptr, size);
}
BOOL GetTextExtentExPointA(HDC dc, LPCSTR text, int count, int maxExtent, LPINT fit, LPINT partial, LPSIZE size) {
  return Extent(dc, text, count, maxExtent, fit, partial, size);
}
BOOL GetTextExtentExPointW(HDC dc, LPCWSTR text, int count, int maxExtent, LPINT fit, LPINT partial,
                           LPSIZE size) {
  return Extent(dc, text, count, maxExtent, fit, partial, size);
}
LONG TabbedTextOutA(HDC dc, int x, int y, LPCSTR text, int count, int tabCount, const INT* tabStops, int tabOrigin) {
  return TabbedT(dc, x, y, text, count, tabCount, tabStops, tabOrigin);
}
LONG TabbedTextOutW(HDC dc, int x, int y, LPCWSTR text, int count, int tabCount, const INT* tabStops,
                    int tabOrigin) {
  return TabbedT(dc, x, y, text, count, tabCount, tabStops, tabOrigin);
}
