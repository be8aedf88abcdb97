// The 16-bit forms: each converts its text to code page 1252 and back around the one
// implementation of the 8-bit form.
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "platform/base/codepage.h"
#include "state.h"

namespace {

// The 1252 form of a 16-bit text; a character 1252 lacks becomes '?'.
std::string Narrow(LPCWSTR text) {
  if (!text || !text[0]) return {};
  int n = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return {};
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, text, -1, out.data(), n, nullptr, nullptr);
  out.resize(static_cast<size_t>(n) - 1);
  return out;
}

// A name or an integer atom (which passes as it is).
std::string NameOf(LPCWSTR name) {
  return IS_INTRESOURCE(name) ? std::string() : Narrow(name);
}
LPCSTR NamePointer(LPCWSTR name, const std::string& narrow) {
  return IS_INTRESOURCE(name) ? reinterpret_cast<LPCSTR>(name) : narrow.c_str();
}

// Runs call(wParam, lParam), a call of the 8-bit form, with the 16-bit text of a text message
// in 1252 and the text it answers widened into the caller's buffer.
template <typename Call>
LRESULT WithNarrowText(UINT msg, WPARAM wParam, LPARAM lParam, Call call) {
  switch (msg) {
    case WM_SETTEXT: {
      if (!lParam) return call(wParam, 0);
      std::string text = Narrow(reinterpret_cast<LPCWSTR>(lParam));
      return call(wParam, reinterpret_cast<LPARAM>(text.c_str()));
    }
    case WM_GETTEXT: {
      auto* out = reinterpret_cast<LPWSTR>(lParam);
      if (!out || wParam == 0) return call(0, 0);
      size_t size = std::min<WPARAM>(wParam, INT_MAX);
      std::vector<char> buffer(size, '\0');
      LRESULT r = call(size, reinterpret_cast<LPARAM>(buffer.data()));
      // Every 1252 byte is one 16-bit unit, so the count stays what the procedure answered.
      size_t n = static_cast<size_t>(std::clamp<LRESULT>(r, 0, static_cast<LRESULT>(size - 1)));
      if (n)
        MultiByteToWideChar(CP_ACP, 0, buffer.data(), static_cast<int>(n), out,
                            static_cast<int>(n));
      out[n] = 0;
      return static_cast<LRESULT>(n);
    }
    default:
      return call(wParam, lParam);
  }
}

}  // namespace

ATOM GlobalAddAtomW(LPCWSTR name) {
  if (!name) return 0;
  std::string narrow = NameOf(name);
  return GlobalAddAtomA(NamePointer(name, narrow));
}

ATOM GlobalFindAtomW(LPCWSTR name) {
  if (!name) return 0;
  std::string narrow = NameOf(name);
  return GlobalFindAtomA(NamePointer(name, narrow));
}

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param) {
  std::string cls = className ? NameOf(className) : std::string();
  std::string name = Narrow(windowName);
  return CreateWindowExA(exStyle, className ? NamePointer(className, cls) : nullptr,
                         windowName ? name.c_str() : nullptr, style, x, y, width, height, parent,
                         menu, instance, param);
}

LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return WithNarrowText(msg, wParam, lParam,
                        [&](WPARAM w, LPARAM l) { return SendMessageA(hwnd, msg, w, l); });
}

BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_SETTEXT || msg == WM_GETTEXT) {
    SetLastError(ERROR_MESSAGE_SYNC_ONLY);
    return FALSE;
  }
  return PostMessageA(hwnd, msg, wParam, lParam);
}

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return WithNarrowText(msg, wParam, lParam,
                        [&](WPARAM w, LPARAM l) { return CallWindowProcA(proc, hwnd, msg, w, l); });
}

LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return WithNarrowText(msg, wParam, lParam,
                        [&](WPARAM w, LPARAM l) { return DefWindowProcA(hwnd, msg, w, l); });
}

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
  std::string narrow = Narrow(text);
  return SetWindowTextA(hwnd, narrow.c_str());
}

int GetWindowTextW(HWND hwnd, LPWSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = 0;
  return static_cast<int>(
      SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthW(HWND hwnd) {
  return GetWindowTextLengthA(hwnd);
}

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  std::string narrowText = Narrow(text), narrowCaption = Narrow(caption);
  return MessageBoxA(owner, text ? narrowText.c_str() : nullptr,
                     caption ? narrowCaption.c_str() : nullptr, type);
}
