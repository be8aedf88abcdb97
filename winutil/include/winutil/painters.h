// Painters of standard control parts for owner-drawn windows: push buttons, check boxes, radio
// buttons, popup-menu items, themed frames, glyphs (tree expand boxes, menu marks, drop-down
// arrows), combo-box buttons, 3D frames and disabled text. Each draws with the visual styles
// where the theme binding holds the theme it needs and classically otherwise; a flag forces
// the classic look. They keep no state but the two font slots of the Marlett glyphs.
#pragma once

#include "platform/gdi/gdi.h"

// The flags word of the painters.
using PainterFlags = DWORD;
#define PAINT_STATE_MASK 0x000000FFu   // the theme state of the part; classic looks derive from it
#define PAINT_NARROW_TEXT 0x00000100u  // the text is char (code page 1252), else UTF-16
#define PAINT_FILL 0x00000200u         // fill the background first
#define PAINT_CLASSIC 0x00000400u      // classic drawing even with a theme
#define PAINT_MARGIN_XY 0x00000800u    // margin: horizontal in the low, vertical in the high 16 bits
#define PAINT_ANSI_FONT 0x00001000u    // check box, radio button: text in the stock ANSI font
#define PAINT_GUI_FONT 0x00002000u     // check box, radio button: text in GUI font 0
#define PAINT_CENTER 0x00004000u       // menu item, themed: text centred
#define PAINT_RIGHT 0x00008000u        // menu item, themed: text right-aligned
#define PAINT_OFFSET_SHIFT 16          // bits 16-23: the text starts this far from the left
#define PAINT_OFFSET_MASK 0x00FF0000u
#define PAINT_PART_SHIFT 16            // themed frame (bits 16-31), combo button (16-19): the part
#define PAINT_GLYPH_STATE_MASK 0x0000000Fu
#define PAINT_GLYPH_KIND_SHIFT 4       // glyph bits 4-7: 0 expand box, 1 menu mark, 2 arrow

// Frame flags of DrawFrame3D.
#define FRAME3D_SUNKEN 0x1u
#define FRAME3D_FILL 0x2u
#define FRAME3D_LIGHT 0x4u    // with FRAME3D_FILL: the fill in COLOR_3DLIGHT
#define FRAME3D_BKCOLOR 0x8u  // all four lines in the DC's background colour

// The painters take a text as char or UTF-16 by PAINT_NARROW_TEXT (NULL for none), a rectangle
// and a margin: a margin other than 0 shrinks the rectangle on each side (the inner rectangle).
// They return TRUE when their last drawing call succeeded.

// State 1 normal, 2 hot, 3 pressed, 4 disabled, 5 default.
BOOL DrawPushButton(HDC dc, const void* text, const RECT* rect, PainterFlags flags, int margin);
// State 1-4 unchecked, 5-8 checked, 9-12 mixed, each normal, hot, pressed, disabled. The text
// leaves the DC's background colour COLOR_BTNFACE and its mode transparent.
BOOL DrawCheckBox(HDC dc, const void* text, const RECT* rect, PainterFlags flags, int margin);
BOOL DrawRadioButton(HDC dc, const void* text, const RECT* rect, PainterFlags flags, int margin);
// State 1 normal, 2 hot, 3 disabled, 4 disabled hot. image: -2 imageList is an HBITMAP, -3 a
// check mark, -4 a bullet; image lists (0 and above, -1) are not drawn yet.
BOOL DrawMenuItem(HDC dc, const void* text, const RECT* rect, PainterFlags flags, HANDLE imageList,
                  int image);
// themeClass 0 Button, 1 ComboBox, 2 TreeView, 3 Menu, 4 ToolBar, 5 Edit; any other draws
// classically.
BOOL DrawThemedFrame(HDC dc, int themeClass, const RECT* rect, PainterFlags flags, int margin);
// Kind 0 expand box (1 closed, 2 open), kind 1 menu mark (1 check, 2 disabled check, 3 bullet,
// 4 disabled bullet), kind 2 drop-down arrow (1 normal, 2 hot, 3 pressed, 4 disabled, 5
// checked, 6 hot checked). Other kinds, and a box without area, draw nothing (FALSE).
BOOL DrawGlyph(HDC dc, const RECT* rect, PainterFlags flags, int margin);
// State 1 normal, 2 hot, 3 pressed, 4 disabled.
BOOL DrawComboButton(HDC dc, const RECT* rect, PainterFlags flags, int margin);
// Four one-pixel lines and the fill, as the frame flags say; nothing for an empty size.
void DrawFrame3D(HDC dc, int x, int y, int width, int height, UINT frameFlags);
// Disabled (embossed) text placed by the DT_ alignment flags and clipped to the rectangle's
// size: 0 for an empty rectangle, 1 for an empty text, else DrawState's result. length -1: up
// to the terminator.
int DrawDisabledTextA(HDC dc, LPCSTR text, int length, const RECT* rect, UINT format);
int DrawDisabledTextW(HDC dc, LPCWSTR text, int length, const RECT* rect, UINT format);
