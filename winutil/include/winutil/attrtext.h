// Attributed text: a text paired with one TextAttr byte per text unit that picks, per character,
// one of up to four fonts, an underline and text and background colours out of a palette of 32.
// The FastList paints its cells with it and the own message box measures its lines with it.
#pragma once

#include "platform/gdi/gdi.h"

// One byte per text unit: bits 6-7 the font index (only with a font array), bit 5 underline,
// bits 0-4 the colour indexes (the low T bits text, the rest background; T from the flags).
using TextAttr = unsigned char;

#define TXA_FONT(index) ((index) << 6)
#define TXA_FONTMASK 0xC0
#define TXA_UNDERLINE 0x20
#define TXA_COLORMASK 0x1F

// 32 colours: text index i selects entry i, background index k (k >= 1) entry 32 - k.
using AttrPalette = COLORREF[32];
extern const AttrPalette DefaultAttrPalette;

// The flags word of every call. Bits 0-23 are the system text options: DrawText formats for
// DrawAttrText, ExtTextOut options for AttrTextOut.
#define TXF_OPTIONS 0x00FFFFFFu
#define TXF_FONTCOUNT(n) (static_cast<DWORD>(n) << 24)  // 0: the fonts the attributes use
#define TXF_FONTCOUNTMASK 0x07000000u
#define TXF_UNDERLINE15 0x08000000u  // underline bars in palette entry 15
#define TXF_SPLIT(s) (static_cast<DWORD>(s) << 28)      // background index bits (0-3)
#define TXF_SPLITMASK 0x30000000u
#define TXF_RELATIVE 0x40000000u  // AttrTextOut: x and y from the rectangle's top-left corner
#define TXF_DEFAULT0 0x80000000u  // text index 0 is palette entry 0, not the DC's text colour

// Paints a single line in the rectangle like DrawTextEx (length -1: up to the terminator). The
// palette may be NULL (the default one), as may the attributes and the fonts (up to four, NULL
// entries meaning the DC's font). Returns the height of the line; with DT_CALCRECT the
// rectangle is widened to the text, its height returned and nothing painted.
int DrawAttrTextA(HDC dc, LPCSTR text, int length, RECT* rect, DWORD flags, const TextAttr* attrs,
                  const COLORREF* palette, const HFONT* fonts);
int DrawAttrTextW(HDC dc, LPCWSTR text, int length, RECT* rect, DWORD flags, const TextAttr* attrs,
                  const COLORREF* palette, const HFONT* fonts);

// Paints like ExtTextOut, run by run, clipped and made opaque by the rectangle as the options
// say. Centre and right text alignment apply to the whole text. Returns the x after the last
// character painted; without attributes the ExtTextOut result.
int AttrTextOutA(HDC dc, int x, int y, DWORD flags, const RECT* rect, LPCSTR text, int length,
                 const TextAttr* attrs, const COLORREF* palette, const HFONT* fonts);
int AttrTextOutW(HDC dc, int x, int y, DWORD flags, const RECT* rect, LPCWSTR text, int length,
                 const TextAttr* attrs, const COLORREF* palette, const HFONT* fonts);

// GetTextExtentExPoint over the fonts of the attributes: the characters that fit in maxWidth,
// their extents and the size. Returns 1; without attributes, fonts or a positive length the
// result of one GetTextExtentExPoint call.
BOOL GetAttrTextFitA(HDC dc, LPCSTR text, int length, int maxWidth, int* fit, int* extents, SIZE* size,
                     const TextAttr* attrs, const HFONT* fonts);
BOOL GetAttrTextFitW(HDC dc, LPCWSTR text, int length, int maxWidth, int* fit, int* extents, SIZE* size,
                     const TextAttr* attrs, const HFONT* fonts);

// The width from startX to the end of the text with tabs expanded as TabbedTextOut expands
// them (a tab count of 1: the first stop is the distance of regular stops); 0 for an empty text.
int GetTabbedAttrTextWidthA(HDC dc, int startX, LPCSTR text, const TextAttr* attrs, int length, int tabCount,
                            const int* tabStops, int tabOrigin, const HFONT* fonts);
int GetTabbedAttrTextWidthW(HDC dc, int startX, LPCWSTR text, const TextAttr* attrs, int length, int tabCount,
                            const int* tabStops, int tabOrigin, const HFONT* fonts);

// The metrics of the line's fonts: out[0..3] each font's baseline offset (the baselines meet;
// with DT_BOTTOM in flags at the bottom), out[4] the greatest height. Returns the greatest
// ascent. The DC keeps the last font measured selected.
int GetAttrTextMetrics(HDC dc, DWORD flags, int length, const TextAttr* attrs, const HFONT* fonts, int* out);

// Set the text or background colour of the attribute; return the previous colour, or the
// current one when the attribute sets none.
COLORREF SetAttrTextColor(HDC dc, DWORD flags, TextAttr attr, const COLORREF* palette);
COLORREF SetAttrBkColor(HDC dc, DWORD flags, TextAttr attr, const COLORREF* palette);
