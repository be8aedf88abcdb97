// The visual-styles binding: one attempt per process, kept for the process, and the theme
// queries built on it. Here the library is normally absent, so every entry stays empty and the
// painters draw classically; tests stand a module in for it.
#include "winutil/theme.h"

#include <mutex>

#include "platform/kernel/modules.h"
#include "system/sysinfo.h"

namespace {

ThemeApi g_api{};
std::once_flag g_bound;

// Menu colours by system colour index, 31 the gutter; room for one more than the table.
constexpr int kMenuColorSlots = 33;
struct MenuColors {
  bool known[kMenuColorSlots];
  COLORREF color[kMenuColorSlots];
};
MenuColors g_menuColors{};

template <typename Proc>
void Bind(HMODULE module, LPCSTR name, Proc* slot) {
  // Every export is a FARPROC; its real type is the one the record declares for it.
  *slot = reinterpret_cast<Proc>(GetProcAddress(module, name));
}

void BindThemeApi() {
  ThemeApi& api = g_api;
  api.checkBox.cx = static_cast<LONG>(static_cast<unsigned>(GetSystemMetrics(SM_CXICON)) * 13u / 32u);
  api.checkBox.cy = 13;
  api.radioButton.cx = api.checkBox.cy;
  api.radioButton.cy = api.checkBox.cy;

  api.module = LoadLibraryA("UxTheme.dll");
  if (api.module) {
    HMODULE m = api.module;
    Bind(m, "SetWindowTheme", &api.SetWindowTheme);
    Bind(m, "EndBufferedPaint", &api.EndBufferedPaint);
    Bind(m, "BeginBufferedPaint", &api.BeginBufferedPaint);
    Bind(m, "BufferedPaintInit", &api.BufferedPaintInit);
    Bind(m, "BufferedPaintUnInit", &api.BufferedPaintUnInit);
    Bind(m, "GetCurrentThemeName", &api.GetCurrentThemeName);
    Bind(m, "OpenThemeData", &api.OpenThemeData);
    Bind(m, "CloseThemeData", &api.CloseThemeData);
    Bind(m, "DrawThemeText", &api.DrawThemeText);
    Bind(m, "DrawThemeBackground", &api.DrawThemeBackground);
    Bind(m, "GetThemePartSize", &api.GetThemePartSize);
    Bind(m, "GetThemeBackgroundContentRect", &api.GetThemeBackgroundContentRect);

    if (api.OpenThemeData) {
      struct Open {
        ThemeClass slot;
        LPCWSTR name;
      };
      static const Open kOrder[] = {
          {THEME_CLASS_COMBOBOX, u"ComboBox"}, {THEME_CLASS_TREEVIEW, u"TreeView"},
          {THEME_CLASS_TOOLBAR, u"ToolBar"},   {THEME_CLASS_BUTTON, u"Button"},
          {THEME_CLASS_MENU, u"Menu"},         {THEME_CLASS_EDIT, u"Edit"},
      };
      for (const Open& o : kOrder) api.themes[o.slot] = api.OpenThemeData(GetDesktopWindow(), o.name);
    }
    HTHEME button = api.themes[THEME_CLASS_BUTTON];
    if (button && api.GetThemePartSize) {
      const RECT bounds{0, 0, 3, 3};
      SIZE s{};
      if (SUCCEEDED(api.GetThemePartSize(button, nullptr, 3, 1, &bounds, TS_TRUE, &s)))
        api.checkBox = s;
      if (SUCCEEDED(api.GetThemePartSize(button, nullptr, 2, 1, &bounds, TS_TRUE, &s)))
        api.radioButton = s;
    }
    // The combo-box button's part depends on the system generation.
    api.kernelVersion = GetKernelVersion();
  }
  api.loaded = true;
}

// The current theme's name into a 256-unit buffer; false without one.
bool ReadThemeName(WCHAR (&name)[256]) {
  const ThemeApi& api = g_api;
  if (!api.GetCurrentThemeName) return false;
  name[0] = 0;
  if (FAILED(api.GetCurrentThemeName(name, 256, nullptr, 0, nullptr, 0))) return false;
  name[255] = 0;
  return true;
}

// How many units of the name go into a buffer of capacity units (> 0) with its terminator.
int CopyLength(const WCHAR* name, int capacity) {
  int n = 0;
  while (n < capacity - 1 && n < 255 && name[n] != 0) ++n;
  return n;
}

// The colour of a menu part drawn over a square filled with the index's system colour.
bool SampleMenuPart(int index, int part, COLORREF* color) {
  const ThemeApi& api = g_api;
  constexpr int kSide = 32;
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return false;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = kSide;
  info.bmiHeader.biHeight = -kSide;  // top-down: row y is the y-th row of the bits
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) {
    if (bitmap) DeleteObject(bitmap);
    DeleteDC(dc);
    return false;
  }
  HGDIOBJ old = SelectObject(dc, bitmap);
  const RECT square{0, 0, kSide, kSide};
  HBRUSH fill = CreateSolidBrush(GetSysColor(index));
  FillRect(dc, &square, fill);
  DeleteObject(fill);
  api.DrawThemeBackground(api.themes[THEME_CLASS_MENU], dc, part, 1, &square, nullptr);
  const uint32_t pixel = static_cast<const uint32_t*>(bits)[16 * kSide + 16];  // 0x00RRGGBB
  *color = RGB(static_cast<BYTE>(pixel >> 16), static_cast<BYTE>(pixel >> 8), static_cast<BYTE>(pixel));
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return true;
}

}  // namespace

void LoadThemeApi() { std::call_once(g_bound, BindThemeApi); }

const ThemeApi& GetThemeApi() {
  LoadThemeApi();
  return g_api;
}

namespace {
// The current theme's name for either form of GetThemeName; false leaves the buffer empty.
template <typename Char>
bool StartThemeName(Char* buffer, int capacity, WCHAR (&name)[256]) {
  LoadThemeApi();
  if (!buffer || capacity <= 0) return false;
  if (ReadThemeName(name)) return true;
  buffer[0] = 0;
  return false;
}
}  // namespace

BOOL GetThemeNameW(LPWSTR buffer, int capacity) {
  WCHAR name[256];
  if (!StartThemeName(buffer, capacity, name)) return FALSE;
  const int n = CopyLength(name, capacity);
  for (int i = 0; i < n; ++i) buffer[i] = name[i];
  buffer[n] = 0;
  return n > 0 ? TRUE : FALSE;
}

BOOL GetThemeNameA(LPSTR buffer, int capacity) {
  WCHAR name[256];
  if (!StartThemeName(buffer, capacity, name)) return FALSE;
  // One 1252 byte per unit; a unit without a 1252 form becomes '?'.
  const int n = CopyLength(name, capacity);
  const int written = n > 0 ? WideCharToMultiByte(1252, 0, name, n, buffer, n, nullptr, nullptr) : 0;
  buffer[written] = 0;
  return written > 0 ? TRUE : FALSE;
}

BOOL GetThemePartSizes(int which, SIZE* size) {
  LoadThemeApi();
  if (!size || (which != 0 && which != 1)) return FALSE;
  *size = which == 0 ? g_api.checkBox : g_api.radioButton;
  return TRUE;
}

COLORREF GetThemedMenuColor(int index) {
  LoadThemeApi();
  const COLORREF menu = GetSysColor(COLOR_MENU);
  // Only the cache's own indexes are kept; anything else is plainly the menu colour.
  if (index < 0 || index >= kMenuColorSlots) return menu;
  if (g_menuColors.known[index]) return g_menuColors.color[index];
  COLORREF color = menu;
  const int part = index == COLOR_MENU ? 9 : index == 31 ? 13 : 0;
  if (part && g_api.themes[THEME_CLASS_MENU] && g_api.DrawThemeBackground &&
      !SampleMenuPart(index, part, &color))
    return menu;  // no DC or bitmap now: try again next time
  g_menuColors.known[index] = true;
  g_menuColors.color[index] = color;
  return color;
}
