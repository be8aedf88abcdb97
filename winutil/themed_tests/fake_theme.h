// A stand-in for the visual-styles library: a module named "UxTheme.dll" whose functions record
// their arguments and paint a marker colour, registered before the first test runs.
#pragma once

#include <string>
#include <vector>

#include "winutil/theme.h"

struct ThemeCall {
  std::string function;  // "OpenThemeData", "DrawThemeBackground", ...
  HTHEME theme;
  HDC dc;
  int part;
  int state;
  RECT rect;
  std::u16string text;  // the class name of OpenThemeData, the text of DrawThemeText
  DWORD flags;          // the text flags, the size kind of GetThemePartSize
};

struct FakeTheme {
  std::vector<ThemeCall> calls;    // since the last Clear
  std::vector<ThemeCall> history;  // since the process began (the binding's calls too)
  bool failBackground = false;  // DrawThemeBackground fails without painting
  std::u16string name = u"C:\\Themes\\Luna\u20AC.msstyles";
  std::vector<HWND> openedOn;  // the windows OpenThemeData was given
  void Record(const ThemeCall& c) {
    calls.push_back(c);
    history.push_back(c);
  }

  // The handle opened for a class name, and the class of a handle ("" for none).
  static HTHEME HandleOf(const char16_t* className);
  static std::u16string ClassOf(HTHEME theme);
  // The colour DrawThemeBackground paints for a part and state.
  static COLORREF Marker(int part, int state) {
    return RGB(static_cast<BYTE>(0x20 + part), static_cast<BYTE>(0x40 + state), 0x99);
  }
  // The content rectangle is the bounding rectangle less this on each side.
  static constexpr int kContentInset = 3;

  // The calls of one function since the last Clear, or since the process began.
  std::vector<ThemeCall> Calls(const std::string& function) const;
  std::vector<ThemeCall> History(const std::string& function) const;
  void Clear() { calls.clear(); failBackground = false; }
};

FakeTheme& Fake();
