// The font cache and the GUI font table. Both are shared by every window of the process; windows
// of this layer may live on any thread, so one mutex guards the two together.
#include "winutil/fonts.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "fontcache.h"
#include "platform/base/codepage.h"
#include "system/sysinfo.h"

namespace {

constexpr size_t kFaceChars = LF_FACESIZE - 1;  // the most of lfFaceName ever read

std::mutex& FontMutex() {
  static auto* m = new std::mutex;  // never destroyed: FreeFontCache runs at exit
  return *m;
}

struct FontCache {
  std::vector<FontCacheEntry> slots;  // its size is the capacity; unused slots are zero
  size_t count = 0;
  bool exitRegistered = false;
};

FontCache& Cache() {
  static auto* cache = new FontCache;
  return *cache;
}

struct GuiFont {
  HFONT font = nullptr;
  BYTE width = 0;   // tmAveCharWidth
  BYTE height = 0;  // tmHeight
};

// The reference size of GUI font 0, used for the height of the fixed-pitch GUI fonts.
constexpr int kRefWidth = 7;
constexpr int kRefHeight = 10;

struct GuiFonts {
  GuiFont fonts[4];
  int refWidth = kRefWidth;
  int refHeight = kRefHeight;
};

GuiFonts& Gui() {
  static auto* gui = new GuiFonts;
  return *gui;
}

size_t FaceLength(const char* face) {
  size_t n = 0;
  while (n < kFaceChars && face[n]) ++n;
  return n;
}

// The screen DC for the length of a scope.
class ScreenDc {
 public:
  ScreenDc() : dc_(GetDC(nullptr)) {}
  ~ScreenDc() {
    if (dc_) ReleaseDC(nullptr, dc_);
  }
  ScreenDc(const ScreenDc&) = delete;
  ScreenDc& operator=(const ScreenDc&) = delete;
  HDC dc() const { return dc_; }

 private:
  HDC dc_;
};

// The metrics and (when asked) the face of a font, read on the screen DC.
bool ReadFont(HGDIOBJ font, TEXTMETRICA* tm, char (*face)[LF_FACESIZE]) {
  if (!font || GetObjectType(font) != OBJ_FONT) return false;
  ScreenDc screen;
  if (!screen.dc()) return false;
  HGDIOBJ old = SelectObject(screen.dc(), font);
  if (!old) return false;
  bool ok = true;
  if (tm) ok = GetTextMetricsA(screen.dc(), tm) != FALSE;
  if (face) {
    std::memset(*face, 0, sizeof *face);
    if (GetTextFaceA(screen.dc(), LF_FACESIZE, *face) <= 0) (*face)[0] = 0;
  }
  SelectObject(screen.dc(), old);
  return ok;
}

bool Matches(const FontCacheEntry& e, const LOGFONTA& lf) {
  return e.height == lf.lfHeight && e.width == lf.lfWidth && e.weight == lf.lfWeight && e.italic == lf.lfItalic &&
         e.underline == lf.lfUnderline && e.charset == lf.lfCharSet && e.pitchAndFamily == lf.lfPitchAndFamily &&
         std::strncmp(e.faceName, lf.lfFaceName, kFaceChars) == 0;
}

// At exit the program's last windows are gone; the fonts go with the cache.
void FreeFontCacheAtExit() { FreeFontCache(); }

HFONT CachedFontLocked(const LOGFONTA& font) {
  // A copy whose face ends within the structure, so that nothing past it is read.
  LOGFONTA request = font;
  const size_t faceLength = FaceLength(font.lfFaceName);
  std::memset(request.lfFaceName + faceLength, 0, LF_FACESIZE - faceLength);

  FontCache& cache = Cache();
  for (size_t i = 0; i < cache.count; ++i)
    if (Matches(cache.slots[i], request)) return cache.slots[i].font;

  HFONT created = CreateFontIndirectA(&request);
  if (!created) return nullptr;
  if (cache.count == cache.slots.size()) {
    if (!cache.exitRegistered) {
      std::atexit(FreeFontCacheAtExit);
      cache.exitRegistered = true;
    }
    const size_t capacity = cache.slots.size();
    cache.slots.resize(capacity + capacity / 2 + 8);  // new slots value-initialised: zero
  }
  FontCacheEntry& e = cache.slots[cache.count++];
  e = FontCacheEntry{};
  e.font = created;
  e.italic = request.lfItalic;
  e.underline = request.lfUnderline;
  e.charset = request.lfCharSet;
  e.pitchAndFamily = request.lfPitchAndFamily;
  e.weight = request.lfWeight;
  e.height = request.lfHeight;
  e.width = request.lfWidth;
  std::memcpy(e.faceName, request.lfFaceName, faceLength);
  return created;
}

HFONT BoldFontLocked(HFONT font) {
  TEXTMETRICA tm{};
  char face[LF_FACESIZE];
  if (!ReadFont(font, &tm, &face)) return nullptr;
  LOGFONTA lf{};
  lf.lfHeight = -tm.tmHeight;
  lf.lfWidth = tm.tmAveCharWidth;
  lf.lfEscapement = 1;  // as the fonts of this kind have always been asked for; it does not rotate
  lf.lfWeight = FW_BOLD;
  lf.lfItalic = tm.tmItalic;
  lf.lfUnderline = tm.tmUnderlined;
  lf.lfStrikeOut = tm.tmStruckOut;
  lf.lfCharSet = tm.tmCharSet;
  lf.lfPitchAndFamily = tm.tmPitchAndFamily;
  lf.lfOutPrecision = OUT_DEVICE_PRECIS;
  std::memcpy(lf.lfFaceName, face, LF_FACESIZE);
  return CachedFontLocked(lf);
}

// The face of the stock ANSI fixed font.
void FixedFace(char (*face)[LF_FACESIZE]) {
  if (!ReadFont(GetStockObject(ANSI_FIXED_FONT), nullptr, face)) (*face)[0] = 0;
}

HFONT GuiFontLocked(int number) {
  if (number < 0 || number > 3) return nullptr;
  GuiFonts& gui = Gui();
  GuiFont& slot = gui.fonts[number];
  if (slot.font) return slot.font;
  // The fixed-pitch fonts take their height from font 0: make it first, so that their size does
  // not depend on which font a program happened to ask for first.
  if (number & 2) GuiFontLocked(0);

  LOGFONTA lf{};
  HFONT font = nullptr;
  if (GetOsVersion() >= 0x60000 && SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof lf, &lf, 0)) {
    lf.lfWeight = (number & 1) ? FW_BOLD : FW_NORMAL;
    if (number & 2) {
      lf.lfHeight = -gui.refHeight;
      char face[LF_FACESIZE];
      FixedFace(&face);
      std::memcpy(lf.lfFaceName, face, LF_FACESIZE);
    }
    font = CachedFontLocked(lf);
    TEXTMETRICA tm{};
    if (font && std::strncmp(lf.lfFaceName, "Courier", LF_FACESIZE) == 0 && ReadFont(font, &tm, nullptr) &&
        tm.tmHeight != gui.fonts[0].height) {
      LOGFONTA courierNew = lf;
      std::memset(courierNew.lfFaceName, 0, LF_FACESIZE);
      std::strcpy(courierNew.lfFaceName, "Courier New");
      if (HFONT other = CachedFontLocked(courierNew)) {
        font = other;  // the first one stays in the cache
        lf = courierNew;
      }
    }
  }
  if (!font) {
    HFONT stock = static_cast<HFONT>(GetStockObject((number & 2) ? ANSI_FIXED_FONT : ANSI_VAR_FONT));
    font = (number & 1) ? BoldFontLocked(stock) : stock;
    if (!font) return nullptr;
    if (!GetObjectA(font, sizeof lf, &lf)) {
      lf = LOGFONTA{};
      lf.lfWidth = 10;
      lf.lfHeight = 13;
    }
  }

  TEXTMETRICA tm{};
  if (ReadFont(font, &tm, nullptr)) {
    slot.width = static_cast<BYTE>(tm.tmAveCharWidth);
    slot.height = static_cast<BYTE>(tm.tmHeight);
  }
  if (number == 0) {
    const auto magnitude = [](LONG v) {
      return static_cast<int>(std::min<int64_t>(std::abs(static_cast<int64_t>(v)), INT32_MAX));
    };
    int width = magnitude(lf.lfWidth), height = magnitude(lf.lfHeight);
    if (width == 0) {
      width = static_cast<int>(2 * static_cast<int64_t>(height) / 3);
      if (width == 0) width = kRefWidth;
    }
    if (height == 0) height = static_cast<int>(std::min<int64_t>(3 * static_cast<int64_t>(width) / 2, INT32_MAX));
    gui.refWidth = width;
    gui.refHeight = height;
  }
  slot.font = font;
  return font;
}

}  // namespace

HFONT GetCachedFont(const LOGFONTA* font) {
  if (!font) return nullptr;
  std::lock_guard<std::mutex> lock(FontMutex());
  return CachedFontLocked(*font);
}

HFONT GetCachedFontW(const LOGFONTW* font) {
  if (!font) return nullptr;
  LOGFONTA narrow{};
  static_assert(offsetof(LOGFONTA, lfFaceName) == offsetof(LOGFONTW, lfFaceName));
  std::memcpy(&narrow, font, offsetof(LOGFONTW, lfFaceName));
  size_t n = 0;
  while (n < kFaceChars && font->lfFaceName[n]) ++n;
  if (n) WideCharToMultiByte(1252, 0, font->lfFaceName, static_cast<int>(n), narrow.lfFaceName, kFaceChars, nullptr, nullptr);
  std::lock_guard<std::mutex> lock(FontMutex());
  return CachedFontLocked(narrow);
}

HFONT GetBoldFont(HFONT font) {
  if (!font) return nullptr;
  std::lock_guard<std::mutex> lock(FontMutex());
  return BoldFontLocked(font);
}

HFONT GetMatchingFixedFont(HFONT font) {
  if (!font) return nullptr;
  TEXTMETRICA tm{};
  if (!ReadFont(font, &tm, nullptr)) return nullptr;
  char face[LF_FACESIZE];
  FixedFace(&face);
  LOGFONTA lf{};
  lf.lfHeight = -tm.tmHeight;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = tm.tmCharSet;
  if (std::strcmp(face, "Courier") == 0) std::strcpy(face, "Courier New");
  std::memcpy(lf.lfFaceName, face, LF_FACESIZE);
  std::lock_guard<std::mutex> lock(FontMutex());
  return CachedFontLocked(lf);
}

HFONT GetGuiFont(int number) {
  std::lock_guard<std::mutex> lock(FontMutex());
  return GuiFontLocked(number);
}

int GetGuiFontSize(int* width, int* height, int number) {
  std::lock_guard<std::mutex> lock(FontMutex());
  int w = 0, h = 0;
  if (number >= 0 && number <= 3) {
    GuiFontLocked(number);
    w = Gui().fonts[number].width;
    h = Gui().fonts[number].height;
  }
  if (width) *width = w;
  if (height) *height = h;
  return h;
}

void FreeFontCache() {
  std::lock_guard<std::mutex> lock(FontMutex());
  FontCache& cache = Cache();
  for (size_t i = cache.count; i-- > 0;) DeleteObject(cache.slots[i].font);
  cache.slots = std::vector<FontCacheEntry>();
  cache.count = 0;
  Gui() = GuiFonts{};
}

size_t FontCacheCountForTesting() {
  std::lock_guard<std::mutex> lock(FontMutex());
  return Cache().count;
}

size_t FontCacheCapacityForTesting() {
  std::lock_guard<std::mutex> lock(FontMutex());
  return Cache().slots.size();
}

FontCacheEntry FontCacheEntryForTesting(size_t index) {
  std::lock_guard<std::mutex> lock(FontMutex());
  return index < Cache().count ? Cache().slots[index] : FontCacheEntry{};
}

namespace {

// Only these format bits take part in measuring; alignment and word breaks do not.
constexpr UINT kMeasureBits = DT_SINGLELINE | DT_EXPANDTABS | DT_TABSTOP | DT_NOCLIP | DT_EXTERNALLEADING |
                              DT_NOPREFIX | DT_INTERNAL | DT_EDITCONTROL | DT_PATH_ELLIPSIS | DT_END_ELLIPSIS;

int Measure(HDC dc, LPCSTR text, int length, UINT format, RECT* box) { return DrawTextA(dc, text, length, box, format); }
int Measure(HDC dc, LPCWSTR text, int length, UINT format, RECT* box) { return DrawTextW(dc, text, length, box, format); }

// Moves the edges of [low, high) inward so that it is size long, by the alignment.
void Place(LONG* low, LONG* high, int size, bool centre, bool far) {
  const int64_t d = static_cast<int64_t>(*high) - *low - size;
  if (d <= 0) return;
  if (centre) {
    *low = static_cast<LONG>(*low + d / 2);
    *high = static_cast<LONG>(*high - (d + 1) / 2);
  } else if (far) {
    *low = static_cast<LONG>(*low + d);
  } else {
    *high = static_cast<LONG>(*high - d);
  }
}

template <class Char>
int TextSize(HDC dc, const Char* text, int length, UINT flags, void* extra) {
  RECT box{0, 0, 0, 0};
  if (!dc) {
    ScreenDc screen;
    if (!screen.dc()) return 0;
    HGDIOBJ old = extra ? SelectObject(screen.dc(), static_cast<HGDIOBJ>(extra)) : nullptr;
    Measure(screen.dc(), text, length, (flags & kMeasureBits) | DT_CALCRECT, &box);
    if (old) SelectObject(screen.dc(), old);
  } else {
    Measure(dc, text, length, (flags & kMeasureBits) | DT_CALCRECT, &box);
  }
  const int width = static_cast<int>(box.right - box.left);
  const int height = static_cast<int>(box.bottom - box.top);
  if (dc && extra) {
    if (flags & GTS_SIZE) {
      *static_cast<SIZE*>(extra) = SIZE{width, height};
    } else if (flags & GTS_PLACE) {
      RECT* r = static_cast<RECT*>(extra);
      Place(&r->left, &r->right, width, flags & DT_CENTER, flags & DT_RIGHT);
      Place(&r->top, &r->bottom, height, flags & DT_VCENTER, flags & DT_BOTTOM);
    } else {
      *static_cast<int*>(extra) = height;
    }
  }
  if (flags & GTS_PACKED)
    return static_cast<int>((static_cast<uint32_t>(height) << 16) | (static_cast<uint32_t>(width) & 0xFFFF));
  return width;
}

}  // namespace

int GetTextSizeA(HDC dc, LPCSTR text, int length, UINT flags, void* extra) {
  return TextSize(dc, text, length, flags, extra);
}

int GetTextSizeW(HDC dc, LPCWSTR text, int length, UINT flags, void* extra) {
  return TextSize(dc, text, length, flags, extra);
}

int GetWindowDCTextHeight(HWND hwnd, LPARAM) {
  HDC dc = GetDC(hwnd);
  if (!dc) return 0;
  TEXTMETRICA tm{};
  const BOOL ok = GetTextMetricsA(dc, &tm);
  ReleaseDC(hwnd, dc);
  return ok ? tm.tmHeight : 0;
}
