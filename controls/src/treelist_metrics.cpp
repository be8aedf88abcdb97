// The TreeList's fonts, text metrics and item height: the item font and its bold variant, the
// automatic height that follows fonts, images and styles, and TVM_SETITEMHEIGHT.
#include <cstring>

#include "treelist_internal.h"
#include "winutil/fonts.h"

namespace {
constexpr BYTE kOutDevicePrecis = 5;
}

// The shared GUI fonts 0 (normal) and 1 (bold) of the window utilities.
HFONT TreeListGuiFont(int index) { return GetGuiFont(index); }

// A null font selects GUI font 0. Bold is borrowed from GUI font 1 when the item font is GUI font
// 0, and otherwise built from the item font's metrics; ownBoldFont records which, because only a
// font created here may be deleted here.
void TreeListUpdateFonts(TreeListInstance* tl, HFONT font) {
  HFONT gui0 = TreeListGuiFont(0);
  tl->itemFont = font ? font : gui0;
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, tl->itemFont);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  char face[LF_FACESIZE] = {};
  GetTextFaceA(dc, LF_FACESIZE, face);
  SIZE dots{};
  GetTextExtentPoint32A(dc, "...", 3, &dots);
  tl->textHeight = tm.tmHeight;
  tl->underlineOffset = tm.tmAscent + 1;
  // The flag bit set means a variable pitch.
  tl->fixedPitch = (tm.tmPitchAndFamily & TMPF_FIXED_PITCH) == 0;
  tl->ellipsisWidth[0] = dots.cx;

  // The old bold font is remembered before boldFont is overwritten and deleted once its
  // replacement is known. If creation fails, the item font stands in for bold and stays unowned.
  HFONT previousOwn = tl->ownBoldFont ? tl->boldFont : nullptr;
  HFONT gui1 = TreeListGuiFont(1);
  if (tl->itemFont == gui0 && gui1) {
    tl->boldFont = gui1;
    tl->ownBoldFont = false;
  } else {
    LOGFONTA lf{};
    // A positive lfHeight asks for a cell height, which is what tmHeight measures.
    lf.lfHeight = tm.tmHeight;
    lf.lfWidth = tm.tmAveCharWidth;
    lf.lfEscapement = 1;  // as the bold font has always been made
    lf.lfOrientation = 0;
    lf.lfWeight = FW_BOLD;
    lf.lfItalic = tm.tmItalic;
    lf.lfUnderline = tm.tmUnderlined;
    lf.lfStrikeOut = tm.tmStruckOut;
    lf.lfCharSet = tm.tmCharSet;
    lf.lfOutPrecision = kOutDevicePrecis;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = tm.tmPitchAndFamily;
    // The last byte stays zero from the initializer, so the face name is terminated.
    std::memcpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    HFONT bold = CreateFontIndirectA(&lf);
    tl->boldFont = bold ? bold : tl->itemFont;
    tl->ownBoldFont = bold != nullptr;
  }
  if (previousOwn && previousOwn != tl->boldFont) DeleteObject(previousOwn);
  SelectObject(dc, tl->boldFont);
  GetTextExtentPoint32A(dc, "...", 3, &dots);
  tl->ellipsisWidth[1] = dots.cx;
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);

  // Every cached width was measured in the old font.
  for (UINT i = 1; tl->nodes && i <= tl->capacity; ++i) {
    if (TreeListNode* n = tl->nodes[i]) n->textWidth = 0;
    for (UINT c = 1; c < tl->columnCount; ++c)
      if (tl->cells[c] && tl->cells[c][i]) tl->cells[c][i]->textWidth = 0;
  }
}

// For a 16-pixel image, 13-pixel text and grid lines: 16 + 1 + 1 = 18, text needs 13 + 3 = 16, so
// 18 stands and the final grid line makes 19. A height set by TVM_SETITEMHEIGHT blocks this
// calculation.
void TreeListAutoItemHeight(TreeListInstance* tl) {
  if (tl->heightExplicit) return;
  DWORD ext = tl->extStyle;
  int h = 8;
  if (tl->imageHeight[2] >= 9) h = tl->imageHeight[2];
  if (tl->imageHeight[0] > h) h = tl->imageHeight[0];
  if (tl->imageHeight[3] > h) h = tl->imageHeight[3];
  if (tl->imageHeight[1] > h) h = tl->imageHeight[1];
  h += 1;
  if (ext & (TVS_EX_GRIDLINES | TVS_EX_ALTERNATECOLOR)) h += 1;
  if (tl->textHeight + 3 > h) h = tl->textHeight + 3;
  if (tl->minItemHeight > h) h = tl->minItemHeight;
  if (ext & TVS_EX_GRIDLINES) h += 1;
  if ((tl->style & TVS_NONEVENHEIGHT) && (h & 1)) h += 1;
  if (h != tl->itemHeight) {
    tl->itemHeight = h;
    // Page rows derive from itemHeight, so they follow its change.
    TreeListSetPageRows(tl);
    TreeListInvalidateAll(tl);
  }
}

LRESULT TreeListSetItemHeight(TreeListInstance* tl, WPARAM height) {
  int old = tl->itemHeight;
  int value = static_cast<int>(height);
  // The explicit flag must be cleared first, or the automatic calculation returns at once.
  if (value == -1) {
    tl->heightExplicit = false;
    TreeListAutoItemHeight(tl);
    TreeListUpdateVScrollBar(tl, false);
    return old;
  }
  if ((value & 1) && !(tl->extStyle & TVS_EX_ODDHEIGHT)) value -= 1;
  // As unsigned, a negative height becomes huge and ends at 256, while 0 ends at 1. Without
  // TVS_EX_ODDHEIGHT, 21 has already become 20.
  UINT u = static_cast<UINT>(value);
  int h = u < 1 ? 1 : u > 256 ? 256 : static_cast<int>(u);
  tl->heightExplicit = true;
  if (h != old) {
    tl->itemHeight = h;
    TreeListSetPageRows(tl);
    TreeListInvalidateAll(tl);
    TreeListUpdateVScrollBar(tl, false);
  }
  return old;
}
