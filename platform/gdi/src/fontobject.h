// Logical fonts: the face file chosen, the metrics computed from its tables, and the grey
// glyphs FreeType renders for it. Fonts of the same file and scale share one glyph set (the
// advances and the rendered glyphs), which outlives them for a while, so that a font created
// again for each paint finds its glyphs ready. Everything here runs under the layer lock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dcobject.h"
#include "platform/gdi/font.h"

struct GlyphSet;

// The built-in symbol shapes, in a unit cell; shared by the symbol face and the painters.
enum class Mark { kNone, kCheck, kBullet, kUp, kDown, kLeft, kRight, kSmallDown, kClose, kMin, kMax, kRestore };
// Whether the pixel whose centre is at (fx, fy) of the unit cell is inside the mark.
bool MarkCovers(Mark mark, double fx, double fy);

struct GlyphImage {
  int left = 0;  // from the pen position to the first column
  int top = 0;   // from the baseline up to the first row
  int width = 0;
  int height = 0;
  std::vector<uint8_t> coverage;
};

class FontObject : public GdiObject {
 public:
  FontObject() : GdiObject(OBJ_FONT) {}
  ~FontObject() override;
  static bool Accepts(BYTE tag) { return tag == OBJ_FONT; }
  int Describe(int size, void* buffer, bool wide) const override;

  LOGFONTA logA{};
  LOGFONTW logW{};
  std::u16string faceShown;  // GetTextFace's answer
  bool symbol = false;       // the built-in vector face
  bool mono = false;         // the monospaced face
  int file = -1;             // index of the face file

  int ascent = 0;
  int descent = 0;
  int em = 0;
  int64_t num = 1;   // pixels per font unit vertically: num / den
  int64_t den = 1;
  int64_t xNum = 1;  // and horizontally
  int64_t xDen = 1;
  int aveWidth = 0;
  int maxWidth = 0;
  int underlinePos = 0;  // rows below the baseline of the underline's top
  int underlineThick = 1;
  int strikePos = 0;     // rows above the baseline of the strike-out's top
  int strikeThick = 1;

  int height() const { return ascent + descent; }
  int Advance(char32_t c) const;
  // The glyph drawn for c (.notdef when the face has none); null for the symbol face.
  const GlyphImage* Glyph(char32_t c) const;
  Mark SymbolMark(char32_t c) const;

 private:
  friend void ShareGlyphSet(FontObject* font);
  std::shared_ptr<GlyphSet> set_;  // null for the symbol face
};

// rnd(p/q) = (2p + q) / (2q) for the positive values of the metrics.
inline int64_t RoundDiv(int64_t p, int64_t q) { return (2 * p + q) / (2 * q); }

// The DC's font: its selected one, the stock system font when none is. Null when the face
// files are missing.
FontObject* CurrentFont(const DcObject& dc);
GdiObject* StockFont(int index);
