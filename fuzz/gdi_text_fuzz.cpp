// Fuzz target of the text layout. Input: a 32-byte head (format, rectangle, tab length and
// margins, font height and width, alignment and ExtTextOut options, the count of tab stops),
// then the tab stops (4 bytes each), then the text. The text is copied into a block of exactly
// its size, so a read past the count is caught; drawing goes to a small DC.
// The text is cut after kMaxText bytes. It is laid out five times, each a pass or more over
// every character, so its cost grows with its length, and a longer text only lengthens the same
// passes: all it could add is a run of glyphs wider than 2^21 pixels (thousands of the widest
// characters), whose clamp is a plain minimum, while tabs and tab stops still take the pens that
// far within a few dozen characters.
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gdi/gdi.h"

namespace {

constexpr size_t kMaxText = 2048;

HDC g_dc;

void Setup() {
  if (g_dc) return;
  g_dc = CreateCompatibleDC(nullptr);
  SelectObject(g_dc, CreateBitmap(64, 48, 1, 32, nullptr));
  // The first font reads the font files, far slower than any input; the fork server's
  // empty warm-up input does that once, before the children are forked.
  LOGFONTA lf{};
  std::strcpy(lf.lfFaceName, "Tahoma");
  DeleteObject(CreateFontIndirectA(&lf));
}

template <class T>
T Take(const uint8_t*& p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  p += sizeof v;
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup();
  if (size < 32) return 0;
  const uint8_t* p = data;
  const UINT format = Take<uint32_t>(p);
  RECT rect{Take<int16_t>(p), Take<int16_t>(p), Take<int16_t>(p), Take<int16_t>(p)};
  DRAWTEXTPARAMS params{sizeof params, Take<int8_t>(p), Take<int8_t>(p), Take<int8_t>(p), 0};
  const int8_t height = Take<int8_t>(p);
  const int8_t width = Take<int8_t>(p);
  const uint8_t face = Take<uint8_t>(p);
  const UINT align = Take<uint8_t>(p);
  const UINT options = Take<uint8_t>(p) & (ETO_OPAQUE | ETO_CLIPPED);
  const uint8_t stopCount = Take<uint8_t>(p) % 8;
  p += 32 - (p - data);
  size -= 32;
  const size_t stopBytes = std::min<size_t>(size, stopCount * 4u) / 4 * 4;
  std::vector<INT> stops(stopBytes / 4);
  if (stopBytes) std::memcpy(stops.data(), p, stopBytes);
  p += stopBytes;
  size = std::min(size - stopBytes, kMaxText);

  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfWeight = (face & 1) ? FW_BOLD : 0;
  lf.lfItalic = face & 2;
  lf.lfUnderline = face & 4;
  lf.lfStrikeOut = face & 8;
  std::strcpy(lf.lfFaceName, (face & 0x30) == 0x10 ? "Courier New" : (face & 0x30) == 0x20 ? "Marlett" : "Tahoma");
  HFONT font = CreateFontIndirectA(&lf);
  HGDIOBJ old = SelectObject(g_dc, font);
  SetTextAlign(g_dc, align & (TA_CENTER | TA_BASELINE));
  SetBkMode(g_dc, (face & 0x40) ? OPAQUE : TRANSPARENT);

  std::vector<char> narrow(p, p + size);
  RECT r = rect;
  DrawTextExA(g_dc, narrow.data(), static_cast<int>(size), &r, format, (face & 0x80) ? &params : nullptr);
  r = rect;
  DrawTextA(g_dc, narrow.data(), static_cast<int>(size), &r, format | DT_CALCRECT);
  std::vector<WCHAR> wide(size / 2);
  if (!wide.empty()) std::memcpy(wide.data(), p, wide.size() * 2);
  r = rect;
  DrawTextExW(g_dc, wide.data(), static_cast<int>(wide.size()), &r, format, &params);
  TabbedTextOutA(g_dc, rect.left, rect.top, narrow.data(), static_cast<int>(size), static_cast<int>(stops.size()),
                 stops.data(), rect.right);
  std::vector<INT> dx(size);
  for (size_t i = 0; i < size; ++i) dx[i] = static_cast<int8_t>(p[i]);
  ExtTextOutA(g_dc, rect.left, rect.top, options, &rect, narrow.data(), static_cast<UINT>(size),
              (face & 0x40) ? dx.data() : nullptr);
  SelectObject(g_dc, old);
  DeleteObject(font);
  return 0;
}
