// Shared by the text calls, DrawText and DrawState: text as code points, widths, and glyph
// runs drawn through a DC's clip.
#pragma once

#include <string>

#include "fontobject.h"
#include "paint.h"

// One code point per byte (code page 1252) or per UTF-16 unit or joined pair; units, when
// given, receives each code point's count of units.
std::u32string FromAnsi(LPCSTR text, size_t count);
std::u32string FromWide(LPCWSTR text, size_t count, std::vector<int>* units = nullptr);
int TextWidth(const FontObject& font, const char32_t* text, size_t count);

// Draws the glyphs with their left at x and the baseline at y (DC coordinates), each cell
// dx[i] wide when dx is given, inside clip (DC coordinates) when given; underline and
// strike-out as the font says. Returns the width drawn.
int DrawGlyphRun(DcAccess& access, const FontObject& font, int x, int y, const char32_t* text,
                 size_t count, const int* dx, const RECT* clip, COLORREF color);
// Fills the rectangle (DC coordinates) inside clip, when given, with a colour.
void FillDcRect(DcAccess& access, const RECT& rect, const RECT* clip, COLORREF color);
