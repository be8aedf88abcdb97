// DrawText's layout: lines, word breaks, tabs, prefixes, ellipses and placement, and
// DrawState's text.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/base/codepage.h"
#include "textdraw.h"

namespace {

// The text with the prefixes taken out, and the indices of its underlined characters in
// ascending order. Lines are runs of it, so that breaking a long text into many lines copies
// nothing.
struct Shown {
  std::u32string text;
  // The searches with lower_bound depend on the ascending order. It holds because
  // AppendWithoutPrefixes adds each index while the text grows at its end.
  std::vector<size_t> underlined;
};

// A run of Shown::text, kept as an offset rather than a pointer, because the text still grows
// while earlier lines are already stored.
struct Line {
  size_t from = 0;
  size_t count = 0;
};

// Measures text in pixels. Measuring, breaking and drawing all advance through Step, so they agree
// on where a tab leads. The font is borrowed and must outlive the layout.
struct Layout {
  const FontObject* font;
  int tab = 0;  // 0: tabs are characters
  int left = 0;  // the rectangle's left, where tab stops count from

  // The pen after the character drawn at pen.
  int64_t Step(int64_t pen, char32_t c) const {
    if (tab > 0 && c == '\t') {
      // Goes to the next stop strictly to the right. With left 10 and tab 64, a pen at 10 or 73
      // moves to 74, and a pen at 74 moves to 138. Left of the rectangle the division is done on
      // the positive distance: a pen at -60 moves to -54.
      const int64_t from = pen - left;
      return left + (from >= 0 ? from / tab + 1 : -((-from) / tab)) * tab;
    }
    return pen + font->Advance(c);
  }
  // The width of the text starting at x with tabs expanded.
  int Width(const char32_t* s, size_t n, int x = 0) const {
    // x matters for tabs, whose width depends on where they start. The sum stops soon after the
    // cap of 32767 * 64 = 2097088, so a very long text neither overflows the int nor costs a full
    // walk.
    int64_t pen = x;
    for (size_t i = 0; i < n && pen - x <= kMaxDimension * 64; ++i) pen = Step(pen, s[i]);
    return static_cast<int>(std::min<int64_t>(pen - x, kMaxDimension * 64));
  }
  // How many characters of s from the rectangle's left fit in width.
  size_t Fitting(const char32_t* s, size_t n, int width) const {
    // Measures from the left edge, as if s began a line. The character that crosses the width is
    // not counted, so the result is 0 when even the first one is too wide.
    int64_t pen = left;
    size_t fit = 0;
    while (fit < n && (pen = Step(pen, s[fit])) - left <= width) ++fit;
    return fit;
  }
  int Width(const std::u32string& s) const { return Width(s.data(), s.size(), left); }
};

// Appends a paragraph to out with the prefixes taken out: '&' underlines the next character,
// "&&" is '&', a last '&' drops. Returns its run.
Line AppendWithoutPrefixes(const char32_t* s, size_t n, bool prefixes, Shown* out) {
  // The start is noted before anything is appended, and the count follows from the growth of the
  // text, since dropped prefixes make the run shorter than the source. "&Save && &Exit" becomes
  // "Save & Exit" with underlines at 0 and 7.
  Line line{out->text.size(), 0};
  if (!prefixes) {
    out->text.append(s, n);
  } else {
    for (size_t i = 0; i < n; ++i) {
      if (s[i] != '&') {
        out->text.push_back(s[i]);
        continue;
      }
      if (++i >= n) break;
      // The index is taken before the character is appended, so it is the place that character is
      // about to get.
      if (s[i] != '&') out->underlined.push_back(out->text.size());
      out->text.push_back(s[i]);
    }
  }
  line.count = out->text.size() - line.from;
  return line;
}

// Copies count characters of the run from its character from, and the underlines among them.
Shown Cut(const Shown& shown, const Line& line, size_t from, size_t count) {
  Shown out;
  out.text = shown.text.substr(line.from + from, count);
  // Underlines are indexed in the whole text, so they are moved to start from the cut: with first
  // 10, an underline at 12 becomes 2.
  const size_t first = line.from + from;
  for (auto u = std::lower_bound(shown.underlined.begin(), shown.underlined.end(), first);
       u != shown.underlined.end() && *u < first + count; ++u)
    out.underlined.push_back(*u - first);
  return out;
}

// Greedy breaks at blanks; a word wider than the width breaks at its last fitting character.
void BreakWords(const Layout& layout, const std::u32string& text, const Line& line, int width,
                std::vector<Line>* out) {
  // Each round takes what fits, steps back to a blank if there is one, stores the run and skips
  // the blanks after it. With room for five characters, "one two three" gives "one", "two" and
  // "three". The stored runs are offsets in the whole text, hence the line.from in each of them.
  const char32_t* s = text.data() + line.from;
  const size_t size = line.count;
  size_t start = 0;
  while (true) {
    while (start < size && s[start] == ' ' && start > 0) ++start;
    if (start >= size) {
      // An empty paragraph still yields a line, so that blank lines keep their height.
      if (start == 0) out->push_back(line);
      return;
    }
    const size_t fit = start + layout.Fitting(s + start, size - start, width);
    if (fit == size) {
      out->push_back(Line{line.from + start, size - start});
      return;
    }
    // Holds if no blank is found: the word is then split where the width ends.
    size_t end = fit;
    // The last blank at or after which the line may break.
    size_t blank = fit;
    while (blank > start && s[blank] != ' ') --blank;
    // If the character that no longer fits is itself a blank, the break falls right there and the
    // whole word before it stays on the line.
    if (s[blank] == ' ' && blank > start) {
      end = blank;
      while (end > start && s[end - 1] == ' ') --end;
      // Everything before the blank was blank too. Trimming would leave an empty run, so these
      // blanks are kept as the line.
      if (end == start) end = blank;
    }
    if (end == start) end = start + 1;  // at least one character a line
    out->push_back(Line{line.from + start, end - start});
    start = end;
    while (start < size && s[start] == ' ') ++start;
    // Blanks at the end of the paragraph do not open another line.
    if (start >= size) return;
  }
}

Shown EndEllipsis(const Layout& layout, const Shown& shown, const Line& line, int width) {
  const std::u32string dots = U"...";
  const int dotsWidth = layout.Width(dots.data(), 3, 0);
  // Too narrow even for the dots: the text goes and as many dots stay as fit. With dots 4 pixels
  // wide and a width of 9, two are shown.
  if (dotsWidth > width) {
    Shown out;
    size_t n = 0;
    while (n < 3 && layout.Width(dots.data(), n + 1, 0) <= width) ++n;
    out.text = dots.substr(0, n);
    return out;
  }
  // The most characters that fit with the dots after them.
  Shown out = Cut(shown, line, 0, layout.Fitting(shown.text.data() + line.from, line.count, width - dotsWidth));
  // The dots come after the kept text, so the underline positions from Cut remain right.
  out.text += dots;
  return out;
}

// Keeps the part from the last backslash on and shortens what is before it, so
// "C:\docs\report.txt" may become "C:\d...\report.txt".
Shown PathEllipsis(const Layout& layout, const Shown& shown, const Line& line, int width) {
  const std::u32string_view text(shown.text.data() + line.from, line.count);
  const size_t slash = text.rfind(U'\\');
  // With no backslash, or just one at the very start, there is no leading part to shorten.
  if (slash == std::u32string::npos || slash == 0) return EndEllipsis(layout, shown, line, width);
  const std::u32string_view tail = text.substr(slash);
  const int rest = width - layout.Width(U"...", 3, 0) - layout.Width(tail.data(), tail.size(), 0);
  // The last part and the dots alone are too wide, so the text is shortened at its end instead.
  if (rest < 0) return EndEllipsis(layout, shown, line, width);
  // Fitting is given slash as its limit, so the head cannot run into the tail that is appended
  // below.
  Shown out = Cut(shown, line, 0, layout.Fitting(text.data(), slash, rest));
  out.text += U"...";
  out.text += tail;
  return out;
}

// First splits the text into lines, then either reports the size for DT_CALCRECT or places and
// draws line by line. Returns the text height, or for a single line placed by DT_VCENTER or
// DT_BOTTOM the distance from the top of the rectangle to the bottom of the line; 0 means failure.
int DrawTextCore(HDC dc, const std::u32string& text, LPRECT rect, UINT format, DRAWTEXTPARAMS* params,
                 const char* name) {
  GdiCall call;
  DcObject* d = FindGdi<DcObject>(dc);
  if (!d) return 0;
  if (!rect || (params && params->cbSize != sizeof(DRAWTEXTPARAMS))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  FontObject* font = CurrentFont(*d);
  if (!font) return 0;
  if (call.outermost()) d->Record(name, POINT{rect->left, rect->top}, *rect, format);
  int tabChars = 8;
  if (format & DT_TABSTOP) {
    // With DT_TABSTOP the second byte is a number, so it must be removed before the flags are
    // tested. In 0x04C0 the tab length is 4, and its bit would otherwise read as DT_CALCRECT.
    tabChars = (format >> 8) & 0xFF;
    format &= ~0xFF00u;
  }
  // A positive length in params wins over the one packed into format.
  if (params && params->iTabLength > 0) tabChars = params->iTabLength;
  const int leftMargin = params ? std::clamp(params->iLeftMargin, 0, kMaxDimension) : 0;
  const int rightMargin = params ? std::clamp(params->iRightMargin, 0, kMaxDimension) : 0;
  Layout layout{font, 0, 0};
  const int64_t left = static_cast<int64_t>(rect->left) + leftMargin;
  const int64_t right = static_cast<int64_t>(rect->right) - rightMargin;
  // The layout works with a clamped int, while the unclamped 64-bit left is kept for placing the
  // lines.
  layout.left = static_cast<int>(std::clamp<int64_t>(left, -kMaxDimension * 64, kMaxDimension * 64));
  // At least 1, because 0 tells Step to treat tabs as ordinary characters. Eight characters of
  // average width 7 give stops every 56 pixels.
  if (format & DT_EXPANDTABS) layout.tab = std::max(1, tabChars * std::max(1, font->aveWidth));
  // Margins wider than the rectangle, or a reversed one, give width 0. BreakWords still ends then,
  // since it puts at least one character on each line.
  const int width = static_cast<int>(std::clamp<int64_t>(right - left, 0, kMaxDimension * 64));
  const bool single = format & DT_SINGLELINE;

  Shown shown;
  shown.text.reserve(text.size());
  std::vector<Line> lines;
  size_t start = 0;
  // Runs at least once, so an empty text gives one empty line. Prefixes are removed before
  // breaking, so they take no part in the widths, and one paragraph at a time, so a '&' before a
  // line end cannot reach into the next.
  while (true) {
    size_t end = start;
    if (!single)
      while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    else
      end = text.size();
    const Line line = AppendWithoutPrefixes(text.data() + start, end - start, !(format & DT_NOPREFIX), &shown);
    if ((format & DT_WORDBREAK) && !single) BreakWords(layout, shown.text, line, width, &lines);
    else lines.push_back(line);
    if (end >= text.size()) break;
    // CR LF counts as one break, and CR or LF alone as one too, so "a\n\nb" gives three lines with
    // an empty one in the middle.
    start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    // A break at the very end opens no further line: "a\r\nb\r\n" gives two.
    if (start >= text.size()) break;
  }
  if (params) params->uiLengthDrawn = static_cast<UINT>(text.size());

  // DT_EXTERNALLEADING adds tmExternalLeading, which is 0 for every font here.
  const int lineHeight = font->height();
  const int64_t textHeight = static_cast<int64_t>(lineHeight) * static_cast<int64_t>(lines.size());
  // Moves just the right and bottom edges and draws nothing. The margins are part of the width:
  // with left 10, margins of 5 and a widest line of 40, right becomes 15 + 40 + 5 = 60.
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const Line& l : lines) widest = std::max(widest, layout.Width(shown.text.data() + l.from, l.count, layout.left));
    rect->right = static_cast<LONG>(std::clamp<int64_t>(left + widest + rightMargin, INT32_MIN, INT32_MAX));
    rect->bottom = static_cast<LONG>(std::clamp<int64_t>(rect->top + textHeight, INT32_MIN, INT32_MAX));
    return static_cast<int>(std::min<int64_t>(textHeight, INT32_MAX));
  }
  int64_t y = rect->top;
  // A line taller than the rectangle starts above its top, and so overhangs evenly on both sides.
  if (single && (format & DT_VCENTER)) y = rect->top + (static_cast<int64_t>(rect->bottom) - rect->top - lineHeight) / 2;
  else if (single && (format & DT_BOTTOM)) y = static_cast<int64_t>(rect->bottom) - lineHeight;
  // In a rectangle 40 high from 0, a centred line of height 16 starts at 12, and the result is 28.
  const int64_t result = single && (format & (DT_VCENTER | DT_BOTTOM)) ? y + lineHeight - rect->top : textHeight;

  DcAccess access(d, true);
  const RECT* clip = (format & DT_NOCLIP) ? nullptr : rect;
  std::vector<int> pens;
  std::vector<size_t> underlined;  // of the line drawn, from its start
  // Declared outside the loop because line may point into its text until the line has been drawn.
  Shown shortened;
  for (const Line& whole : lines) {
    // Lines further down cannot show through the clip rectangle. With DT_NOCLIP there is none, so
    // all lines are drawn.
    if (y > rect->bottom + static_cast<int64_t>(lineHeight) && clip) break;
    std::u32string_view line(shown.text.data() + whole.from, whole.count);
    int w = layout.Width(line.data(), line.size(), layout.left);
    underlined.clear();
    // Just lines that are too wide are shortened. If both flags are set, the path form is used.
    if (w > width && (format & (DT_PATH_ELLIPSIS | DT_END_ELLIPSIS))) {
      shortened = (format & DT_PATH_ELLIPSIS) ? PathEllipsis(layout, shown, whole, width)
                                              : EndEllipsis(layout, shown, whole, width);
      line = shortened.text;
      underlined = shortened.underlined;
      w = layout.Width(shortened.text);
    } else {
      // Collects the underlines of this run and makes them relative to its start, the same form
      // Cut gives for a shortened line.
      for (auto u = std::lower_bound(shown.underlined.begin(), shown.underlined.end(), whole.from);
           u != shown.underlined.end() && *u < whole.from + whole.count; ++u)
        underlined.push_back(*u - whole.from);
    }
    int64_t x = left;
    if (format & DT_CENTER) x = left + (static_cast<int64_t>(width) - w) / 2;
    else if (format & DT_RIGHT) x = right - w;
    // Keeps the sums below within an int. A line placed this far out is skipped, but y still moves
    // on after it.
    if (access.valid() && std::abs(x) < kMaxDimension * 64 && std::abs(y) < kMaxDimension * 64) {
      const int lx = static_cast<int>(x), baseline = static_cast<int>(y) + font->ascent;
      // The background is as wide as the line, not the rectangle, and goes down before the
      // underlines and glyphs that lie on it.
      if (d->bkMode == OPAQUE && !line.empty())
        FillDcRect(access, RECT{lx, static_cast<int>(y), lx + w, static_cast<int>(y) + lineHeight}, clip, d->bkColor);
      // Each character's pen, so that segments between tabs and underlines find their place.
      pens.assign(line.size() + 1, 0);
      int64_t pen = lx;
      for (size_t i = 0; i < line.size(); ++i) {
        pens[i] = static_cast<int>(std::clamp<int64_t>(pen, -kMaxDimension * 64, kMaxDimension * 64));
        pen = layout.Step(pen, line[i]);
      }
      for (size_t u : underlined)
        FillDcRect(access, RECT{pens[u], baseline + font->underlinePos, pens[u] + font->Advance(line[u]),
                                baseline + font->underlinePos + font->underlineThick}, clip, d->textColor);
      // Draws the stretches between tabs, each from its own pen, so a tab leaves a gap and no
      // glyph. In "ab\tc" the second stretch starts at pens[3], the tab stop. If tabs are
      // characters, the line is drawn in one go.
      for (size_t s = 0; s < line.size();) {
        size_t e = s;
        while (e < line.size() && !(layout.tab > 0 && line[e] == '\t')) ++e;
        DrawGlyphRun(access, *font, pens[s], baseline, line.data() + s, e - s, nullptr, clip, d->textColor);
        s = e + 1;
      }
    }
    y += lineHeight;
  }
  return static_cast<int>(std::clamp<int64_t>(result, INT32_MIN, INT32_MAX));
}

// A negative count means the text ends at its first zero character. A count of 0 or more is taken
// as given, so such a text needs no terminator.
size_t Length(LPCSTR s, int count) { return count >= 0 ? static_cast<size_t>(count) : (s ? std::strlen(s) : 0); }
size_t Length(LPCWSTR s, int count) {
  if (count >= 0) return static_cast<size_t>(count);
  size_t n = 0;
  while (s && s[n]) ++n;
  return n;
}

template <class Char>
int DrawTextT(HDC dc, const Char* text, int count, LPRECT rect, UINT format, DRAWTEXTPARAMS* params,
              const char* name) {
  // Null text passes with a count of 0 and is then handled as an empty text. With a count of -1
  // there would be nothing to measure.
  if (!text && count != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const size_t n = text ? Length(text, count) : 0;
  std::u32string s;
  if constexpr (sizeof(Char) == 1) s = FromAnsi(text, n);
  else s = FromWide(text, n);
  return DrawTextCore(dc, s, rect, format, params, name);
}

// Draws through DrawTextT with the DC's colour and background mode changed for the time, then puts
// them back. Kind and state must match one of the accepted values exactly, so a combination of
// states is refused.
template <class Char>
BOOL DrawStateT(HDC dc, LPARAM data, WPARAM wData, int x, int y, int cx, int cy, UINT flags) {
  GdiCall call;
  DcObject* d = FindGdi<DcObject>(dc);
  if (!d) return FALSE;
  const UINT kind = flags & 0x000F;
  const UINT state = flags & ~0x000Fu;
  const auto* text = reinterpret_cast<const Char*>(data);
  if ((kind != DST_TEXT && kind != DST_PREFIXTEXT) || (state != DSS_NORMAL && state != DSS_DISABLED) || !text) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (call.outermost()) d->Record("DrawState", POINT{x, y}, RECT{0, 0, 0, 0}, flags);
  // A length of 0 means the text ends at its zero character, which Length expects as a negative
  // count. Larger values are capped to fit an int.
  const int count = wData ? static_cast<int>(std::min<WPARAM>(wData, 0x7FFFFFFF)) : -1;
  // DST_TEXT shows '&' as it stands, while DST_PREFIXTEXT underlines the character after it.
  const UINT format = DT_SINGLELINE | DT_NOCLIP | (kind == DST_TEXT ? DT_NOPREFIX : 0);
  RECT r{x, y, x + cx, y + cy};
  // A size of 0 is replaced by the measured one, each side on its own, so a given cx stays even if
  // cy is measured.
  if (cx == 0 || cy == 0) {
    RECT size{x, y, x, y};
    DrawTextT(dc, text, count, &size, format | DT_CALCRECT, nullptr, "DrawState");
    if (cx == 0) r.right = size.right;
    if (cy == 0) r.bottom = size.bottom;
  }
  const COLORREF color = d->textColor;
  const int mode = d->bkMode;
  // The disabled look draws the text twice, and an opaque background in the second pass would wipe
  // out the first.
  d->bkMode = TRANSPARENT;
  // The highlight copy, one pixel right and down, goes first. The shadow copy then covers it,
  // leaving a light edge that makes the text look engraved.
  if (state == DSS_DISABLED) {
    RECT shifted = r;
    OffsetRect(&shifted, 1, 1);
    d->textColor = SysColor(COLOR_BTNHIGHLIGHT);
    DrawTextT(dc, text, count, &shifted, format, nullptr, "DrawState");
    d->textColor = SysColor(COLOR_BTNSHADOW);
  }
  DrawTextT(dc, text, count, &r, format, nullptr, "DrawState");
  // No return lies between the change and this point, so the DC gets its own colour and mode back.
  d->textColor = color;
  d->bkMode = mode;
  return TRUE;
}

}  // namespace

int DrawTextA(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format) {
  return DrawTextT(dc, text, count, rect, format, nullptr, "DrawText");
}
int DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format) {
  return DrawTextT(dc, text, count, rect, format, nullptr, "DrawText");
}
// The buffer is passed on as const, so an ellipsis shows on the screen but is not written back to
// the caller's text.
int DrawTextExA(HDC dc, LPSTR text, int count, LPRECT rect, UINT format, DRAWTEXTPARAMS* params) {
  return DrawTextT(dc, static_cast<LPCSTR>(text), count, rect, format, params, "DrawTextEx");
}
int DrawTextExW(HDC dc, LPWSTR text, int count, LPRECT rect, UINT format, DRAWTEXTPARAMS* params) {
  return DrawTextT(dc, static_cast<LPCWSTR>(text), count, rect, format, params, "DrawTextEx");
}
// The brush and the callback have no part here, since DrawStateT accepts just the two kinds of
// text.
BOOL DrawStateA(HDC dc, HBRUSH, DRAWSTATEPROC, LPARAM data, WPARAM wData, int x, int y, int cx, int cy, UINT flags) {
  return DrawStateT<char>(dc, data, wData, x, y, cx, cy, flags);
}
BOOL DrawStateW(HDC dc, HBRUSH, DRAWSTATEPROC, LPARAM data, WPARAM wData, int x, int y, int cx, int cy, UINT flags) {
  return DrawStateT<WCHAR>(dc, data, wData, x, y, cx, cy, flags);
}
