// Text of the drawing layer: a screenful of source (1,000 lines of 80 characters) drawn with
// ExtTextOutA on a 32-bit section, and measured with GetTextExtentExPointA as the editor does
// for cut texts and caret cells.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"

namespace {

// Line i starts with word i % 9, so there are nine different lines that repeat through the
// thousand.
std::vector<std::string> Lines() {
  std::vector<std::string> lines;
  // The literal is split after \xDF because the following e is a hex digit and would be read as
  // part of the escape.
  const char* words[] = {"int", "Quelle", "=", "Formatiere(", "zeile,", "\x80", "Gr\xF6\xDF" "e);", "//", "return"};
  for (int i = 0; i < 1000; ++i) {
    std::string line;
    // Words are added until the line has at least 80 characters, and the resize then cuts it to
    // exactly 80, possibly within a word.
    for (int k = i; line.size() < 80; ++k) (line += words[k % 9]) += ' ';
    line.resize(80);
    lines.push_back(line);
  }
  return lines;
}

struct Target {
  Target() {
    BITMAPINFO info{};
    // The values are positional: 800 wide, and -600 for 600 rows stored top-down, in one plane of
    // 32 bits.
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 800, -600, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    dc = CreateCompatibleDC(nullptr);
    old = SelectObject(dc, bitmap);
    LOGFONTA lf{};
    // A negative height asks for a character height of 13 pixels; a positive one would mean the
    // cell height.
    lf.lfHeight = -13;
    std::strcpy(lf.lfFaceName, "Courier New");
    font = CreateFontIndirectA(&lf);
    oldFont = SelectObject(dc, font);
  }
  ~Target() {
    // Both original objects are selected again before the font and the bitmap are deleted, as
    // neither should be deleted while in use by the device context.
    SelectObject(dc, oldFont);
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  HBITMAP bitmap;
  HDC dc;
  HGDIOBJ old;
  HFONT font;
  HGDIOBJ oldFont;
};

void BM_ExtTextOutLines(benchmark::State& state) {
  Target t;
  const auto lines = Lines();
  for (auto _ : state)
    for (int i = 0; i < 1000; ++i) {
      const int y = (i * 15) % 600;
      const RECT row{0, y, 800, y + 15};
      // ETO_OPAQUE fills the row's rectangle before the text is drawn, which replaces the previous
      // line there, and ETO_CLIPPED keeps the glyphs inside it.
      ExtTextOutA(t.dc, 0, y, ETO_OPAQUE | ETO_CLIPPED, &row, lines[i].data(), 80, nullptr);
    }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ExtTextOutLines)->Unit(benchmark::kMillisecond);

void BM_GetTextExtentExPointLines(benchmark::State& state) {
  Target t;
  const auto lines = Lines();
  // One entry for each of the 80 characters, enough even if the whole line fits.
  std::vector<int> partial(80);
  for (auto _ : state)
    for (int i = 0; i < 1000; ++i) {
      int fit = 0;
      SIZE size{};
      // The limit of 400 pixels is half the surface width; fit receives the number of leading
      // characters that stay within it.
      GetTextExtentExPointA(t.dc, lines[i].data(), 80, 400, &fit, partial.data(), &size);
      benchmark::DoNotOptimize(fit);
    }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_GetTextExtentExPointLines)->Unit(benchmark::kMillisecond);

}  // namespace
