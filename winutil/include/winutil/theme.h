// The binding of the visual-styles library (UxTheme), made at run time by name once per
// process: its functions, six theme handles opened on the desktop window, the check-box and
// radio-button sizes, the current theme's name and sampled popup-menu colours. The control
// painters draw with it where it is present and classically where it is not.
#pragma once

#include "platform/base/base.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

// The library's own types, as its functions take them.
using HTHEME = HANDLE;
using HPAINTBUFFER = HANDLE;
using HRESULT = LONG;
#ifndef S_OK
#define S_OK static_cast<HRESULT>(0)
#define E_FAIL static_cast<HRESULT>(0x80004005u)
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)
#endif

enum THEMESIZE { TS_MIN = 0, TS_TRUE = 1, TS_DRAW = 2 };
enum BP_BUFFERFORMAT { BPBF_COMPATIBLEBITMAP = 0, BPBF_DIB = 1, BPBF_TOPDOWNDIB = 2,
                       BPBF_TOPDOWNMONODIB = 3 };
struct BLENDFUNCTION;
struct BP_PAINTPARAMS {
  DWORD cbSize;
  DWORD dwFlags;
  const RECT* prcExclude;
  const BLENDFUNCTION* pBlendFunction;
};

using SetWindowThemeProc = HRESULT(WINAPI*)(HWND hwnd, LPCWSTR subAppName, LPCWSTR subIdList);
using EndBufferedPaintProc = HRESULT(WINAPI*)(HPAINTBUFFER buffer, BOOL updateTarget);
using BeginBufferedPaintProc = HPAINTBUFFER(WINAPI*)(HDC target, const RECT* rect,
                                                     BP_BUFFERFORMAT format,
                                                     BP_PAINTPARAMS* params, HDC* dc);
using BufferedPaintInitProc = HRESULT(WINAPI*)();
using BufferedPaintUnInitProc = HRESULT(WINAPI*)();
using GetCurrentThemeNameProc = HRESULT(WINAPI*)(LPWSTR themeFileName, int maxNameChars,
                                                 LPWSTR colorBuff, int maxColorChars,
                                                 LPWSTR sizeBuff, int maxSizeChars);
using OpenThemeDataProc = HTHEME(WINAPI*)(HWND hwnd, LPCWSTR classList);
using CloseThemeDataProc = HRESULT(WINAPI*)(HTHEME theme);
using DrawThemeTextProc = HRESULT(WINAPI*)(HTHEME theme, HDC dc, int partId, int stateId,
                                           LPCWSTR text, int count, DWORD textFlags,
                                           DWORD textFlags2, const RECT* rect);
using DrawThemeBackgroundProc = HRESULT(WINAPI*)(HTHEME theme, HDC dc, int partId, int stateId,
                                                 const RECT* rect, const RECT* clipRect);
using GetThemePartSizeProc = HRESULT(WINAPI*)(HTHEME theme, HDC dc, int partId, int stateId,
                                              const RECT* rect, THEMESIZE kind, SIZE* size);
using GetThemeBackgroundContentRectProc = HRESULT(WINAPI*)(HTHEME theme, HDC dc, int partId,
                                                           int stateId, const RECT* bounding,
                                                           RECT* content);

// The theme classes of the record; the numbers are the ones DrawThemedFrame takes.
enum ThemeClass {
  THEME_CLASS_BUTTON = 0,
  THEME_CLASS_COMBOBOX = 1,
  THEME_CLASS_TREEVIEW = 2,
  THEME_CLASS_MENU = 3,
  THEME_CLASS_TOOLBAR = 4,
  THEME_CLASS_EDIT = 5,
  THEME_CLASS_COUNT = 6
};

// The process-wide binding. Every entry is empty where the library, a function or a class is
// missing; the users then draw classically.
struct ThemeApi {
  bool loaded;     // the binding was attempted, whether or not it succeeded
  HMODULE module;  // the library, or NULL
  SetWindowThemeProc SetWindowTheme;
  EndBufferedPaintProc EndBufferedPaint;
  BeginBufferedPaintProc BeginBufferedPaint;
  BufferedPaintInitProc BufferedPaintInit;
  BufferedPaintUnInitProc BufferedPaintUnInit;
  GetCurrentThemeNameProc GetCurrentThemeName;
  OpenThemeDataProc OpenThemeData;
  CloseThemeDataProc CloseThemeData;
  DrawThemeTextProc DrawThemeText;
  DrawThemeBackgroundProc DrawThemeBackground;
  GetThemePartSizeProc GetThemePartSize;
  GetThemeBackgroundContentRectProc GetThemeBackgroundContentRect;
  HTHEME themes[THEME_CLASS_COUNT];  // indexed by ThemeClass
  SIZE checkBox;                     // the check box's size at binding
  SIZE radioButton;                  // the radio button's size at binding
  uint32_t kernelVersion;            // GetKernelVersion at binding (major << 16 | minor)
};

// Binds once per process; later calls return at once. The binding is never undone: the
// library stays loaded and the handles open until the process ends.
void LoadThemeApi();
// The record, bound first.
const ThemeApi& GetThemeApi();

// The current theme's name (the theme file's path as the library reports it), at most
// capacity - 1 units of it and never more than 255, terminated. TRUE when a non-empty name was
// stored; FALSE with an emptied buffer without a theme, and FALSE untouched for a capacity of
// 0 or less. The narrow form converts through code page 1252.
BOOL GetThemeNameA(LPSTR buffer, int capacity);
BOOL GetThemeNameW(LPWSTR buffer, int capacity);

// The check-box (which 0) or radio-button (which 1) size; FALSE for another value.
BOOL GetThemePartSizes(int which, SIZE* size);

// The colour the theme gives a popup menu's background (index COLOR_MENU) or its gutter
// (index 31), sampled once and kept; COLOR_MENU's system colour for every other index and
// without a menu theme.
COLORREF GetThemedMenuColor(int index);
