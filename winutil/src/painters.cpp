// The control painters. Each asks the theme binding for the theme of its part; with one (and
// without PAINT_CLASSIC) the library draws, otherwise the classic look is built here from
// edges, frame controls, fills and the Marlett glyphs. They run on the UI thread.
#include "winutil/painters.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <climits>
#include <cstdint>

#include "painters_internal.h"
#include "platform/base/codepage.h"
#include "winutil/fonts.h"
#include "winutil/theme.h"

namespace {

// The theme for a painter of the class, or NULL when it draws classically.
HTHEME ThemeOf(const ThemeApi& api, int themeClass, PainterFlags flags) {
  // ThemeOf is also the guard for the function pointer: a non-null result means
  // DrawThemeBackground was loaded, so the painters call it without a test of their own.
  if ((flags & PAINT_CLASSIC) || !api.DrawThemeBackground) return nullptr;
  // DrawThemedFrame passes its caller's class straight through, so an index outside the table has
  // to end here; it falls back to the classic look.
  if (themeClass < 0 || themeClass >= THEME_CLASS_COUNT) return nullptr;
  return api.themes[themeClass];
}

// Saturates a coordinate worked out in 64 bits, so that a rectangle near the ends of the LONG
// range stops at the end instead of wrapping to the other side.
LONG Clamp(int64_t v) { return static_cast<LONG>(std::clamp<int64_t>(v, LONG_MIN, LONG_MAX)); }

// The rectangle shrunk by the margin on each side.
RECT InnerRect(const RECT& outer, PainterFlags flags, int margin) {
  if (margin == 0) return outer;
  int64_t mx = margin, my = margin;
  // The packed form has the horizontal margin in the low word and the vertical one in the high
  // word, each signed. 0x00030005 takes 5 off left and right and 3 off top and bottom; 0xFFFE0004
  // takes 4 off the sides and adds 2 above and below.
  if (flags & PAINT_MARGIN_XY) {
    mx = static_cast<int16_t>(static_cast<uint32_t>(margin) & 0xFFFF);
    my = static_cast<int16_t>(static_cast<uint32_t>(margin) >> 16);
  }
  // The margins are 64-bit, so each sum is too, before Clamp. A margin of more than half the size
  // gives a rectangle with crossed edges: 10 wide with a margin of 6 runs from 6 to 4.
  return RECT{Clamp(outer.left + mx), Clamp(outer.top + my), Clamp(outer.right - mx),
              Clamp(outer.bottom - my)};
}

int TextOffset(PainterFlags flags) {
  return static_cast<int>((flags & PAINT_OFFSET_MASK) >> PAINT_OFFSET_SHIFT);
}
int StateOf(PainterFlags flags) { return static_cast<int>(flags & PAINT_STATE_MASK); }

// Each channel halved and added.
COLORREF Average(COLORREF a, COLORREF b) {
  // Halving first keeps the sum within a byte, at the cost of the lowest bits: 255 and 0 give 127,
  // and 255 with itself gives 254.
  return RGB(static_cast<BYTE>((GetRValue(a) >> 1) + (GetRValue(b) >> 1)),
             static_cast<BYTE>((GetGValue(a) >> 1) + (GetGValue(b) >> 1)),
             static_cast<BYTE>((GetBValue(a) >> 1) + (GetBValue(b) >> 1)));
}

// An opaque fill in the colour; the DC's background colour stays.
BOOL FillSolid(HDC dc, const RECT& r, COLORREF color) {
  const COLORREF old = SetBkColor(dc, color);
  // With ETO_OPAQUE and no characters, ExtTextOutW just paints the rectangle in the background
  // colour, so no brush has to be created and deleted.
  const BOOL done = ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, u"", 0, nullptr);
  SetBkColor(dc, old);
  return done;
}

// A fill in the DC's own background colour.
BOOL FillBackground(HDC dc, const RECT& r) {
  return ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, u"", 0, nullptr);
}

bool HasText(const void* text, PainterFlags flags) {
  // Null and empty count alike as no text. PAINT_NARROW_TEXT alone decides how the untyped pointer
  // is read, so it must agree with what the caller passed.
  if (!text) return false;
  return (flags & PAINT_NARROW_TEXT) ? *static_cast<const char*>(text) != 0
                                     : *static_cast<const WCHAR*>(text) != 0;
}

// A text in the form the theme library takes: UTF-16, a narrow one widened (at most 64
// characters).
class WideText {
 public:
  WideText(const void* text, PainterFlags flags) {
    // Without text, text_ stays null; the painters test text() for that to skip the text step.
    if (!HasText(text, flags)) return;
    if (flags & PAINT_NARROW_TEXT) {
      const char* narrow = static_cast<const char*>(text);
      int n = 0;
      while (n < kMax && narrow[n]) ++n;
      // The loop before stops at 64 characters, so length_ is at most 64 and the terminator fits
      // in the one extra element of widened_. A failed conversion returns 0 and leaves an empty,
      // non-null text.
      length_ = MultiByteToWideChar(1252, 0, narrow, n, widened_, kMax);
      widened_[length_] = 0;
      text_ = widened_;
    } else {
      // UTF-16 text is neither copied nor cut to 64: the object points into the caller's string,
      // which must be terminated and outlive it.
      text_ = static_cast<const WCHAR*>(text);
      while (text_[length_]) ++length_;
    }
  }
  const WCHAR* text() const { return text_; }
  int length() const { return length_; }

 private:
  static constexpr int kMax = 64;
  WCHAR widened_[kMax + 1] = {};
  // Points either at the caller's string or into this object's own widened_, so pass the object by
  // reference; a copy of a widened text would still point into the first object.
  const WCHAR* text_ = nullptr;
  int length_ = 0;
};

BOOL DrawTextOf(HDC dc, const void* text, PainterFlags flags, RECT* r, UINT format) {
  return (flags & PAINT_NARROW_TEXT) ? DrawTextA(dc, static_cast<const char*>(text), -1, r, format) != 0
                                     : DrawTextW(dc, static_cast<const WCHAR*>(text), -1, r, format) != 0;
}

// The -1 is resolved to a real length in DrawDisabledTextT, so the text must be terminated here as
// well.
BOOL DrawDisabledTextOf(HDC dc, const void* text, PainterFlags flags, const RECT* r, UINT format) {
  return (flags & PAINT_NARROW_TEXT) ? DrawDisabledTextA(dc, static_cast<const char*>(text), -1, r, format) != 0
                                     : DrawDisabledTextW(dc, static_cast<const WCHAR*>(text), -1, r, format) != 0;
}

// The themed text of a part: the content rectangle of the part's background, the text placed
// left at the offset or by the given alignment, vertically centred.
BOOL DrawThemedText(const ThemeApi& api, HTHEME theme, HDC dc, int backgroundPart, int textPart,
                    int state, const RECT& bounds, const WideText& text, int offset,
                    UINT alignment) {
  // Starts as the whole bounds and is set back to them when the library fails, since a failed call
  // may leave the output half written.
  RECT content = bounds;
  if (api.GetThemeBackgroundContentRect &&
      FAILED(api.GetThemeBackgroundContentRect(theme, dc, backgroundPart, state, &bounds, &content)))
    content = bounds;
  // An offset wins over the alignment: no horizontal bit is set then, which means left. A caller
  // that wants centred or right-aligned text must pass an offset of 0.
  UINT format = DT_VCENTER | DT_SINGLELINE;
  if (offset) content.left += offset;
  else format |= alignment;
  // Nothing to draw, or a library without DrawThemeText, counts as success, so the caller's result
  // does not turn to failure over it.
  if (!text.text() || !api.DrawThemeText) return TRUE;
  return SUCCEEDED(api.DrawThemeText(theme, dc, textPart, state, text.text(), text.length(), format,
                                     0, &content));
}

// --- Glyph font slots ----------------------------------------------------------------------

GlyphFontSlot g_glyphSlots[2];
// Raised on every hit and every refill, so the stamps order the two slots by last use. Neither the
// counter nor the slots are locked; they rely on the painters staying on the UI thread.
uint64_t g_glyphCounter = 0;

// The Marlett font of the height: a slot that has it, else the slot used longer ago refilled
// from the font cache. A slot whose font the cache has since freed is refilled too.
HFONT GlyphFont(int size) {
  for (GlyphFontSlot& slot : g_glyphSlots) {
    if (slot.size == size && slot.font && GetObjectType(slot.font) == OBJ_FONT) {
      slot.stamp = ++g_glyphCounter;
      return slot.font;
    }
  }
  // From empty slots, requests for 12, 16, 12 and then 20 replace the 16: its stamp is 2, while
  // the second request for 12 raised that slot to 3. Equal stamps choose slot 0.
  GlyphFontSlot& older = g_glyphSlots[0].stamp <= g_glyphSlots[1].stamp ? g_glyphSlots[0]
                                                                         : g_glyphSlots[1];
  LOGFONTW lf{};
  // A positive height asks for the height of the character cell, not of the character alone, so
  // the whole cell fits the box side that was measured.
  lf.lfHeight = size;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  const char16_t face[] = u"Marlett";
  std::copy(std::begin(face), std::end(face), lf.lfFaceName);
  // The font cache owns the font and the slot merely remembers the handle, so it must not be
  // deleted here. The slot is overwritten only after success; a failed request leaves both slots
  // as they were.
  HFONT font = GetCachedFontW(&lf);
  if (!font) return nullptr;
  older = GlyphFontSlot{size, font, ++g_glyphCounter};
  return font;
}

// Kinds 1 and 2 in the classic look: one Marlett character centred in the box.
BOOL DrawMarlettGlyph(HDC dc, RECT box, int kind, int state) {
  // The shorter side sets the font height. DrawGlyph has already refused a box without area, so
  // this is at least 1.
  const int size = std::min(box.right - box.left, box.bottom - box.top);
  HFONT font = GlyphFont(size);
  if (!font) return FALSE;
  char ch;
  COLORREF color;
  if (kind == 1) {
    // Kind 1 uses the state twice: 3 and 4 choose the other character, and odd or even chooses the
    // colour. State 2 is thus the first character in grey, state 3 the second in the menu text
    // colour.
    ch = (state == 3 || state == 4) ? 'h' : 'a';
    color = GetSysColor(state % 2 ? COLOR_MENUTEXT : COLOR_GRAYTEXT);
  } else {
    ch = 'u';
    if (state == 2 || state == 6) color = Average(GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_MENUTEXT));
    else if (state == 4) color = GetSysColor(COLOR_GRAYTEXT);
    else color = GetSysColor(COLOR_MENUTEXT);
    // Shifts the glyph a pixel down and right for these states. The box was passed by value, so
    // the caller's rectangle does not move.
    if (state == 3 || state == 5 || state == 6) OffsetRect(&box, 1, 1);
  }
  const COLORREF oldColor = SetTextColor(dc, color);
  HGDIOBJ oldFont = SelectObject(dc, font);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const BOOL done = DrawTextA(dc, &ch, 1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX) != 0;
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
  SetTextColor(dc, oldColor);
  return done;
}

// Kind 0 in the classic look: a framed white box with a minus, or a plus for state 1.
BOOL DrawExpandBox(HDC dc, const RECT& box, int state) {
  // The DC's own brush and pen are kept from these first two selections. The later ones return
  // stock objects, which need no restoring, so their results are dropped.
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  BOOL done = Rectangle(dc, box.left, box.top, box.right, box.bottom);
  SelectObject(dc, GetStockObject(GRAY_BRUSH));
  SelectObject(dc, GetStockObject(NULL_PEN));
  // Bars 2 pixels thick as given: the null pen leaves one pixel of them.
  const int midY = (box.top + box.bottom) / 2;
  // For a box from 0 to 9, midY is 4 and the call is (2, 4, 8, 6). Without a pen that paints
  // columns 2 to 6 of row 4, one pixel clear of the frame on both sides.
  done = Rectangle(dc, box.left + 2, midY, box.right - 1, midY + 2);
  if (state == 1) {
    const int midX = (box.left + box.right) / 2;
    done = Rectangle(dc, midX, box.top + 2, midX + 2, box.bottom - 1);
  }
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  return done;
}

// Check box and radio button share everything but their part and frame-control kind.
BOOL DrawButtonMark(HDC dc, const void* text, const RECT* rect, PainterFlags flags, int margin,
                    bool radio) {
  const ThemeApi& api = GetThemeApi();
  if (!rect) return FALSE;
  BOOL done = TRUE;
  // The fill covers the whole rectangle, margin included, in whatever background colour the caller
  // has set on the DC.
  if (flags & PAINT_FILL) done = FillBackground(dc, *rect);
  const RECT inner = InnerRect(*rect, flags, margin);
  const SIZE mark = radio ? api.radioButton : api.checkBox;

  RECT box = inner;
  // The mark sits at the left of the inner rectangle and is cut at its right edge when there is
  // too little width.
  box.right = std::min<LONG>(inner.right, Clamp(int64_t{inner.left} + mark.cx));
  const LONG height = inner.bottom - inner.top;
  // Centres the mark when there is height to spare, the odd pixel going above: 20 high with a mark
  // of 13 gives (20 - 13 + 1) / 2 = 4 above and 3 below. Otherwise the box keeps the full inner
  // height.
  if (height > mark.cy) {
    box.top = Clamp(int64_t{inner.top} + (int64_t{height} - mark.cy + 1) / 2);
    box.bottom = Clamp(int64_t{box.top} + mark.cy);
  }

  // State 0 has no look of its own; it draws as state 1.
  const int state = std::max(StateOf(flags), 1);
  if (HTHEME theme = ThemeOf(api, THEME_CLASS_BUTTON, flags)) {
    done = SUCCEEDED(api.DrawThemeBackground(theme, dc, radio ? 2 : 3, state, &box, nullptr));
  } else {
    static const UINT kLooks[8] = {0,
                                   DFCS_HOT,
                                   DFCS_PUSHED,
                                   DFCS_INACTIVE,
                                   DFCS_CHECKED,
                                   DFCS_CHECKED | DFCS_HOT,
                                   DFCS_CHECKED | DFCS_PUSHED,
                                   DFCS_CHECKED | DFCS_INACTIVE};
    // The table is indexed by state less one and repeats after eight, so states 9 to 12 look like
    // 1 to 4 here: state 12 gives 11 % 8 = 3, the inactive unchecked look.
    done = DrawFrameControl(dc, &box, DFC_BUTTON,
                            (radio ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK) | kLooks[(state - 1) % 8]);
  }

  if (!HasText(text, flags)) return done;
  const int offset = TextOffset(flags);
  // The offset counts from the right edge of the mark, not from the rectangle as in
  // DrawPushButton; 0 means a gap of 3 pixels. The sum is 64-bit so that the test below holds
  // before x is narrowed.
  const int64_t x = int64_t{box.right} + (offset ? offset : 3);
  if (x >= inner.right) return done;
  // These two stay set, as the callers of this painter expect.
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  SetBkMode(dc, TRANSPARENT);
  HGDIOBJ font = nullptr;
  // The ANSI font wins when both font flags are set. With neither, the text is drawn in the font
  // the DC already has. Both fonts are shared, so they are selected and put back but not deleted.
  if (flags & PAINT_ANSI_FONT) font = GetStockObject(ANSI_VAR_FONT);
  else if (flags & PAINT_GUI_FONT) font = GetGuiFont(0);
  HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
  // Every fourth state is the disabled one, matching the inactive entries of kLooks, with 12 added
  // for the third group of four.
  const UINT how = DST_TEXT | ((state == 4 || state == 8 || state == 12) ? DSS_DISABLED : DSS_NORMAL);
  const int left = static_cast<int>(x);
  const int width = inner.right - left, boxHeight = box.bottom - box.top;
  // The count of 0 makes DrawState measure the string itself, so the text must be terminated.
  // DST_TEXT shows an '&' as it is.
  done = (flags & PAINT_NARROW_TEXT)
             ? DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(text), 0, left, box.top,
                          width, boxHeight, how)
             : DrawStateW(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(text), 0, left, box.top,
                          width, boxHeight, how);
  if (oldFont) SelectObject(dc, oldFont);
  return done;
}

template <typename Char>
int TextLength(const Char* text) {
  int n = 0;
  while (text[n]) ++n;
  return n;
}

// Returns 0 for a null or empty rectangle, 1 when there is no text to draw, and otherwise the
// result of DrawState. This is success or failure, not the text height that DrawText returns. A
// negative length means a terminated string.
template <typename Char>
int DrawDisabledTextT(HDC dc, const Char* text, int length, const RECT* rect, UINT format) {
  if (!rect || IsRectEmpty(rect)) return 0;
  if (text && length < 0) length = TextLength(text);
  if (!text || length <= 0) return 1;
  int x = rect->left, y = rect->top;
  const int width = rect->right - rect->left, height = rect->bottom - rect->top;
  // DrawState has no alignment of its own, so the start point is worked out here from the measured
  // text. Left and top alignment need no measuring and skip this.
  if (format & (DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM)) {
    SIZE size{};
    // The choice must be made at compile time: the narrow function does not accept a WCHAR
    // pointer, nor the wide one a char pointer.
    if constexpr (sizeof(Char) == 1) GetTextExtentPoint32A(dc, text, length, &size);
    else GetTextExtentPoint32W(dc, text, length, &size);
    if (!(format & DT_NOPREFIX)) {
      // Each '&' marks a mnemonic and is not shown: take its width off.
      const int ampersands = static_cast<int>(std::count(text, text + length, Char('&')));
      if (ampersands) {
        SIZE amp{};
        if constexpr (sizeof(Char) == 1) GetTextExtentPoint32A(dc, "&", 1, &amp);
        else GetTextExtentPoint32W(dc, u"&", 1, &amp);
        size.cx -= ampersands * amp.cx;
      }
    }
    // A 60-pixel text in a width of 100 has 40 free: centring adds 20 to x, right alignment 39, a
    // pixel short of the edge. Text that is too wide gives a negative value, so x moves left of
    // the rectangle; text that is too high keeps its top.
    const int freeX = width - size.cx, freeY = height - size.cy;
    if (format & DT_CENTER) x += freeX / 2;
    else if (format & DT_RIGHT) x += freeX - 1;
    if (freeY > 0) {
      if (format & DT_VCENTER) y += freeY / 2;
      else if (format & DT_BOTTOM) y += freeY - 1;
    }
  }
  // Must agree with the measuring above: with DT_NOPREFIX the '&' is drawn and its width counted,
  // without it the '&' marks a mnemonic.
  const UINT how = DSS_DISABLED | ((format & DT_NOPREFIX) ? DST_TEXT : DST_PREFIXTEXT);
  const auto data = reinterpret_cast<LPARAM>(text);
  const auto count = static_cast<WPARAM>(length);
  if constexpr (sizeof(Char) == 1)
    return DrawStateA(dc, nullptr, nullptr, data, count, x, y, width, height, how);
  else
    return DrawStateW(dc, nullptr, nullptr, data, count, x, y, width, height, how);
}

}  // namespace

// The mask maps every index to slot 0 or 1, so no value reads outside the array.
GlyphFontSlot GlyphFontSlotForTesting(int index) { return g_glyphSlots[index & 1]; }

// Takes either the themed path, which returns early, or the classic one, which fills, draws the
// text and then the edge. The classic path changes the DC's colours and background mode, so it
// saves them first and restores them at the end.
BOOL DrawPushButton(HDC dc, const void* text, const RECT* rect, PainterFlags flags, int margin) {
  const ThemeApi& api = GetThemeApi();
  if (!rect) return FALSE;
  const RECT inner = InnerRect(*rect, flags, margin);
  const int state = StateOf(flags);
  const int offset = TextOffset(flags);
  const UINT centred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;

  if (HTHEME theme = ThemeOf(api, THEME_CLASS_BUTTON, flags)) {
    const WideText wide(text, flags);
    if (flags & PAINT_FILL) {
      // The bands between the rectangle and the inner one less 2 pixels, where the themed
      // button's rounded corners let the background through.
      RECT core = inner;
      InflateRect(&core, -2, -2);
      const RECT& o = *rect;
      const RECT bands[4] = {{o.left, o.top, o.right, core.top},
                             {o.left, core.bottom, o.right, o.bottom},
                             {o.left, core.top, core.left, core.bottom},
                             {core.right, core.top, o.right, core.bottom}};
      // For an 80 by 24 rectangle without margin these are strips of 80 by 2 at top and bottom and
      // 2 by 20 at the sides. A negative margin can push the core past the rectangle; the bands
      // are then empty and skipped.
      for (const RECT& band : bands)
        if (!IsRectEmpty(&band)) FillSolid(dc, band, GetSysColor(COLOR_BTNFACE));
    }
    BOOL done = SUCCEEDED(api.DrawThemeBackground(theme, dc, 1, state, &inner, nullptr));
    if (wide.text()) done = DrawThemedText(api, theme, dc, 1, 1, state, inner, wide, offset, DT_CENTER);
    return done;
  }

  const COLORREF oldBk = GetBkColor(dc);
  const COLORREF oldText = GetTextColor(dc);
  const int oldMode = GetBkMode(dc);
  // Without PAINT_FILL the margin around the button is left as it was; the face itself is filled
  // in both cases.
  FillSolid(dc, (flags & PAINT_FILL) ? *rect : inner, GetSysColor(COLOR_BTNFACE));
  RECT textRect = inner;
  UINT format = centred;
  if (offset) {
    textRect.left += offset;
    format = DT_VCENTER | DT_SINGLELINE;
  }
  UINT edge = EDGE_RAISED;
  // States other than 1, 2, 3 and 5 keep the DC's text colour. State 4 needs none of these, as its
  // text goes through the disabled drawing.
  if (state == 1 || state == 5 || state == 3) SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  else if (state == 2) SetTextColor(dc, Average(GetSysColor(COLOR_BTNTEXT), GetSysColor(COLOR_HIGHLIGHTTEXT)));
  if (state == 3) edge = EDGE_SUNKEN;
  SetBkMode(dc, TRANSPARENT);
  if (HasText(text, flags)) {
    if (state == 4) DrawDisabledTextOf(dc, text, flags, &textRect, format);
    else DrawTextOf(dc, text, flags, &textRect, format);
  }
  // A copy, because DrawEdge takes a rectangle it may change and inner is const.
  RECT edgeRect = inner;
  const BOOL done = DrawEdge(dc, &edgeRect, edge, BF_RECT);
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBk);
  return done;
}

// Once a text has been drawn, the DC comes back with the button-face background colour and
// transparent mode, unlike after DrawPushButton. DrawRadioButton does the same, since both run
// through DrawButtonMark.
BOOL DrawCheckBox(HDC dc, const void* text, const RECT* rect, PainterFlags flags, int margin) {
  return DrawButtonMark(dc, text, rect, flags, margin, false);
}

BOOL DrawRadioButton(HDC dc, const void* text, const RECT* rect, PainterFlags flags, int margin) {
  return DrawButtonMark(dc, text, rect, flags, margin, true);
}

BOOL DrawMenuItem(HDC dc, const void* text, const RECT* rect, PainterFlags flags, HANDLE imageList,
                  int image) {
  const ThemeApi& api = GetThemeApi();
  if (!rect) return FALSE;
  const RECT& r = *rect;
  const int state = StateOf(flags);
  // Even states are the hot ones, 0 included. State 4 is thus both hot and disabled: highlighted
  // background with disabled text in the classic look.
  const bool hot = state % 2 == 0;
  HTHEME theme = ThemeOf(api, THEME_CLASS_MENU, flags);
  BOOL done = TRUE;

  COLORREF oldBk = 0, oldText = 0;
  int oldMode = 0;
  if (theme) {
    if (flags & PAINT_FILL) done = FillSolid(dc, r, GetSysColor(COLOR_MENU));
  } else {
    oldBk = GetBkColor(dc);
    oldText = GetTextColor(dc);
    oldMode = GetBkMode(dc);
    // The classic look has to paint the highlight itself, so a hot item is filled even without
    // PAINT_FILL. The themed branch fills only when asked.
    if ((flags & PAINT_FILL) || hot)
      done = FillSolid(dc, r, GetSysColor(hot ? COLOR_HIGHLIGHT : COLOR_MENU));
  }

  int offset = TextOffset(flags);
  int imageWidth = -1;  // none drawn
  // The image argument changes what the handle means: for -2 it is a bitmap, not an image list.
  // The bitmap is drawn but stays the caller's.
  if (image == -2 && imageList) {
    HBITMAP bitmap = static_cast<HBITMAP>(imageList);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    // With a null buffer and a bit count of 0, GetDIBits just fills in the header, which is how
    // the bitmap's size is found.
    if (GetDIBits(dc, bitmap, 0, 0, nullptr, &info, DIB_RGB_COLORS)) {
      const int w = info.bmiHeader.biWidth;
      // The header's height is negative for a top-down bitmap.
      const int h = std::abs(info.bmiHeader.biHeight);
      if (HDC source = CreateCompatibleDC(dc)) {
        HGDIOBJ old = SelectObject(source, bitmap);
        if (old) {
          done = BitBlt(dc, r.left + 2, r.top + (r.bottom - r.top - h) / 2, w, h, source, 0, 0, SRCCOPY);
          // The bitmap must leave the memory DC before that is deleted, so that the caller can
          // select it elsewhere again.
          SelectObject(source, old);
        }
        DeleteDC(source);
      }
      // Set even when the copy could not be made, so the text keeps the same place as in the items
      // whose image was drawn.
      imageWidth = w;
    }
  } else if (image == -3 || image == -4) {
    // Makes the glyph state: 1 or 2 for -3, and 3 or 4 for -4, the higher one when the item is
    // hot. PAINT_CLASSIC is passed on below so that the glyph takes the same look as the item.
    const PainterFlags mark = (image == -3 ? 1u : 3u) + (hot ? 1u : 0u);
    const PainterFlags glyph = (1u << PAINT_GLYPH_KIND_SHIFT) | mark | (flags & PAINT_CLASSIC);
    done = DrawGlyph(dc, &r, glyph, 0);
    imageWidth = image == -3 ? api.checkBox.cx : api.radioButton.cx;
  }
  // Image lists (index 0 and above, and -1 for the width of image 0) are not part of the layer
  // yet: such an item is drawn without its image.
  if (!offset && imageWidth >= 0) offset = imageWidth + 4;

  if (theme) {
    const WideText wide(text, flags);
    done = SUCCEEDED(api.DrawThemeBackground(theme, dc, 14, state, &r, nullptr));
    if (wide.text()) {
      // PAINT_CENTER wins over PAINT_RIGHT. For both of them the offset is withheld, because
      // DrawThemedText would otherwise drop the alignment and place the text left.
      const UINT alignment = (flags & PAINT_CENTER) ? DT_CENTER : (flags & PAINT_RIGHT) ? DT_RIGHT : DT_LEFT;
      // Left-aligned text starts at the content's left edge plus the offset, 0 or not.
      done = DrawThemedText(api, theme, dc, 14, 1, state, r, wide, alignment == DT_LEFT ? offset : 0, alignment);
    }
    return done;
  }

  if (HasText(text, flags)) {
    RECT textRect = r;
    UINT format = DT_VCENTER | DT_SINGLELINE;
    // Here the offset alone decides: with one the text starts after it, without one it is centred.
    // PAINT_CENTER and PAINT_RIGHT have no effect in the classic look.
    if (offset) textRect.left += offset;
    else format |= DT_CENTER;
    if (state == 1) SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    else if (state == 2) SetTextColor(dc, Average(GetSysColor(COLOR_BTNTEXT), GetSysColor(COLOR_HIGHLIGHTTEXT)));
    SetBkMode(dc, TRANSPARENT);
    done = (state == 3 || state == 4) ? DrawDisabledTextOf(dc, text, flags, &textRect, format)
                                      : DrawTextOf(dc, text, flags, &textRect, format);
  }
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBk);
  return done;
}

BOOL DrawThemedFrame(HDC dc, int themeClass, const RECT* rect, PainterFlags flags, int margin) {
  const ThemeApi& api = GetThemeApi();
  if (!rect) return FALSE;
  RECT inner = InnerRect(*rect, flags, margin);
  const int state = StateOf(flags);
  if (HTHEME theme = ThemeOf(api, themeClass, flags)) {
    // The part takes all the bits from PAINT_PART_SHIFT upwards, unmasked, so a flag added above
    // that shift would change the part number. DrawComboButton reads just four bits there.
    const int part = static_cast<int>(flags >> PAINT_PART_SHIFT);
    return SUCCEEDED(api.DrawThemeBackground(theme, dc, part, state, &inner, nullptr));
  }
  FillSolid(dc, inner, state < 3 ? GetSysColor(COLOR_WINDOW) : RGB(0xC0, 0xC0, 0xC0));
  return DrawEdge(dc, &inner, EDGE_SUNKEN, BF_RECT);
}

BOOL DrawGlyph(HDC dc, const RECT* rect, PainterFlags flags, int margin) {
  const ThemeApi& api = GetThemeApi();
  if (!rect) return FALSE;
  const int kind = static_cast<int>((flags >> PAINT_GLYPH_KIND_SHIFT) & 0xF);
  const int state = static_cast<int>(flags & PAINT_GLYPH_STATE_MASK);
  const RECT box = InnerRect(*rect, flags, margin);
  // No glyph of another kind, and none in a box without area (a font height of 0 would ask
  // for the default size).
  if (kind > 2 || std::min(box.right - box.left, box.bottom - box.top) <= 0) return FALSE;
  // Comes after the refusal above, so a call that returns FALSE for its kind or box has painted
  // nothing.
  if (flags & PAINT_FILL) FillBackground(dc, *rect);

  // The tree view theme decides for every kind whether themes are tried at all; the glyph is then
  // drawn with the theme of its own class. If that theme is absent or its drawing fails, control
  // falls through to the classic glyph.
  if (ThemeOf(api, THEME_CLASS_TREEVIEW, flags)) {
    static const struct {
      ThemeClass themeClass;
      int part;
    } kThemed[3] = {{THEME_CLASS_TREEVIEW, 2}, {THEME_CLASS_MENU, 11}, {THEME_CLASS_TOOLBAR, 7}};
    if (HTHEME theme = api.themes[kThemed[kind].themeClass];
        theme && SUCCEEDED(api.DrawThemeBackground(theme, dc, kThemed[kind].part, state, &box, nullptr)))
      return TRUE;
  }
  return kind == 0 ? DrawExpandBox(dc, box, state) : DrawMarlettGlyph(dc, box, kind, state);
}

BOOL DrawComboButton(HDC dc, const RECT* rect, PainterFlags flags, int margin) {
  const ThemeApi& api = GetThemeApi();
  if (!rect) return FALSE;
  RECT inner = InnerRect(*rect, flags, margin);
  const int state = StateOf(flags);
  if (HTHEME theme = ThemeOf(api, THEME_CLASS_COMBOBOX, flags)) {
    int part = static_cast<int>((flags >> PAINT_PART_SHIFT) & 0xF);
    // Below version 6.0 an unset part becomes 1 and, without a margin, the button shrinks by a
    // pixel on each side. From 6.0 on an unset part becomes 6 and the size stays. A part given by
    // the caller is kept in both cases.
    if (api.kernelVersion < 0x00060000u) {
      if (!part) part = 1;
      if (margin == 0) InflateRect(&inner, -1, -1);
    } else if (!part) {
      part = 6;
    }
    return SUCCEEDED(api.DrawThemeBackground(theme, dc, part, state, &inner, nullptr));
  }
  UINT frame = FRAME3D_FILL;
  PainterFlags arrow = 0;
  // Chooses frame and arrow together: 2 is a lighter fill with arrow state 2, 3 a sunken frame
  // with the plain arrow, 4 a raised frame with a grey arrow. Other states give the raised frame
  // and plain arrow.
  switch (state) {
    case 2: frame = FRAME3D_FILL | FRAME3D_LIGHT, arrow = 2; break;
    case 3: frame = FRAME3D_SUNKEN | FRAME3D_FILL; break;
    case 4: arrow = 4; break;
    default: break;
  }
  DrawFrame3D(dc, inner.left, inner.top, inner.right - inner.left, inner.bottom - inner.top, frame);
  RECT arrowBox = inner;
  InflateRect(&arrowBox, -2, -2);
  // PAINT_CLASSIC keeps DrawGlyph from switching to a theme inside a classic button. The result is
  // the arrow's: a button 4 pixels wide leaves an arrow box of no width, so FALSE comes back
  // although the frame was drawn.
  return DrawGlyph(dc, &arrowBox, (2u << PAINT_GLYPH_KIND_SHIFT) | arrow | PAINT_CLASSIC, 0);
}

void DrawFrame3D(HDC dc, int x, int y, int width, int height, UINT frameFlags) {
  if (width <= 0 || height <= 0) return;
  LoadThemeApi();
  const COLORREF oldBk = GetBkColor(dc);
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  const COLORREF white = RGB(255, 255, 255);
  // Light falls from the top left: white there and shadow at the bottom right look raised, and
  // swapping the two looks sunken.
  COLORREF topLeft = (frameFlags & FRAME3D_SUNKEN) ? shadow : white;
  COLORREF bottomRight = (frameFlags & FRAME3D_SUNKEN) ? white : shadow;
  // Draws the frame in the DC's own background colour, which hides its lines on a ground of that
  // colour. It overrides FRAME3D_SUNKEN.
  if (frameFlags & FRAME3D_BKCOLOR) topLeft = bottomRight = oldBk;
  const int64_t l = x, t = y, r = int64_t{x} + width, b = int64_t{y} + height;
  // Four strips one pixel thick that do not overlap. For 10 by 6 at the origin they are (0,0,9,1),
  // (0,1,1,5), (0,5,10,6) and (9,0,10,5), so the top-right and bottom-left corners take the
  // bottom-right colour.
  const struct {
    RECT line;
    COLORREF color;
  } lines[4] = {
      {{Clamp(l), Clamp(t), Clamp(r - 1), Clamp(t + 1)}, topLeft},
      {{Clamp(l), Clamp(t + 1), Clamp(l + 1), Clamp(b - 1)}, topLeft},
      {{Clamp(l), Clamp(b - 1), Clamp(r), Clamp(b)}, bottomRight},
      {{Clamp(r - 1), Clamp(t), Clamp(r), Clamp(b - 1)}, bottomRight},
  };
  for (const auto& line : lines) {
    SetBkColor(dc, line.color);
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &line.line, u"", 0, nullptr);
  }
  // Without FRAME3D_FILL the inside keeps what was there. FRAME3D_LIGHT matters only together with
  // it, as it just picks the fill colour.
  if (frameFlags & FRAME3D_FILL) {
    const RECT inside{Clamp(l + 1), Clamp(t + 1), Clamp(r - 1), Clamp(b - 1)};
    SetBkColor(dc, GetSysColor((frameFlags & FRAME3D_LIGHT) ? COLOR_3DLIGHT : COLOR_BTNFACE));
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &inside, u"", 0, nullptr);
  }
  SetBkColor(dc, oldBk);
}

int DrawDisabledTextA(HDC dc, LPCSTR text, int length, const RECT* rect, UINT format) {
  LoadThemeApi();
  return DrawDisabledTextT(dc, text, length, rect, format);
}

int DrawDisabledTextW(HDC dc, LPCWSTR text, int length, const RECT* rect, UINT format) {
  LoadThemeApi();
  return DrawDisabledTextT(dc, text, length, rect, format);
}
