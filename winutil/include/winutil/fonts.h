// The process-wide font cache, the four shared GUI fonts (normal, bold, fixed pitch, fixed
// pitch bold) and two text-size helpers. Lists, popups, the own message box and the painters take
// their fonts from here; a font handed out belongs to the cache and is never deleted by a caller.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

// One cached font and the LOGFONT fields it was matched by. Height, width and weight are kept
// whole, so that two requests differing only above 16 bits never share a font.
struct FontCacheEntry {
  HFONT font;
  BYTE italic;
  BYTE underline;
  BYTE charset;
  BYTE pitchAndFamily;
  LONG weight;
  LONG height;
  LONG width;
  char faceName[LF_FACESIZE];  // at most 31 characters, always terminated
};

// The shared font for the LOGFONT: the first cached font whose face (byte for byte, at most 31
// bytes of lfFaceName are read), height, width, weight, italic, underline, character set and
// pitch-and-family are equal; escapement, orientation, strike-out, precisions and quality are
// not compared. Creates and caches it otherwise; NULL when it cannot be created.
HFONT GetCachedFont(const LOGFONTA* font);
// The same for a LOGFONTW: its face is narrowed through code page 1252 (a unit without a 1252
// form becomes '?'); the structure is only read.
HFONT GetCachedFontW(const LOGFONTW* font);

// The shared bold variant of the font (its metrics' height and average width, weight 700);
// NULL for NULL or a handle that is not a font.
HFONT GetBoldFont(HFONT font);
// The shared fixed-pitch font of the same character height; NULL for NULL or a handle that is
// not a font.
HFONT GetMatchingFixedFont(HFONT font);

// GUI font number 0-3 (bit 0 bold, bit 1 fixed pitch), made on first use; NULL for any other
// number.
HFONT GetGuiFont(int number);
// Makes the GUI font when needed and returns its character height; stores its average character
// width and height where asked. Any other number than 0-3 stores 0 in both and returns 0.
int GetGuiFontSize(int* width, int* height, int number);

// Flag bits of GetTextSizeA/W beside the DrawText format bits.
#define GTS_PACKED 0x80000000u  // result: width | height << 16
#define GTS_SIZE 0x40000000u    // extra: a SIZE receiving width and height
#define GTS_PLACE 0x20000000u   // extra: a RECT in which the text's box is placed

// The size of a text as DrawText measures it with the flags' bits DT_SINGLELINE to DT_NOCLIP,
// DT_EXTERNALLEADING and DT_NOPREFIX to DT_END_ELLIPSIS (length -1: up to the terminator).
// With a DC, extra is an output: a SIZE (GTS_SIZE), a RECT to place the box in by the flags'
// alignment (GTS_PLACE; a rectangle smaller than the text stays), or else an int receiving the
// height; it may be NULL. Without a DC the screen DC measures and extra is a font to measure in
// (or NULL). Returns the width, or with GTS_PACKED width | height << 16.
int GetTextSizeA(HDC dc, LPCSTR text, int length, UINT flags, void* extra);
int GetTextSizeW(HDC dc, LPCWSTR text, int length, UINT flags, void* extra);

// tmHeight of the current font of the window's DC; 0 when the metrics cannot be read. The
// second argument is not used.
int GetWindowDCTextHeight(HWND hwnd, LPARAM unused = 0);

// Deletes every cached font and forgets the GUI fonts and the reference size, so that the next
// request makes them again. Runs at process exit; tests call it to start clean.
void FreeFontCache();
