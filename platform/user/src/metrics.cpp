// System metrics of the classic look, system parameters, monitors, system cursors and icons,
// beeps, and the message box until the dialog manager draws a real one.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>

#include "platform/gdi/layer.h"
#include "platform/kernel/file.h"
#include "platform/user/testhooks.h"
#include "state.h"

namespace {
// The first monitor in the list is the primary one throughout this code, so the list must not be
// empty.
RECT Primary() { return CurrentMonitors().front().bounds; }

// The negative height asks for a character height of 11 without internal leading.
// SystemParametersInfoA uses this font for all its answers and makes just the caption bold.
void IconTitleFont(LOGFONTA* f) {
  *f = LOGFONTA{};
  f->lfHeight = -11;
  f->lfWeight = 400;
  std::strcpy(f->lfFaceName, "MS Sans Serif");
}

// Guards both the beep log and gBoxHook. The mutex is not destroyed, so calls made during static
// destruction still find it.
std::mutex& HookMutex() {
  static auto* m = new std::mutex;
  return *m;
}
std::vector<UINT>& Beeps() {
  static auto* b = new std::vector<UINT>;
  return *b;
}
MessageBoxHook gBoxHook = nullptr;

void SysColorsChanged() {
  std::vector<HWND> tops;
  {
    // The list is copied so that the messages go out without the lock; a window procedure may take
    // that lock or create and destroy windows meanwhile.
    std::lock_guard<std::mutex> lock(User().mutex);
    tops = User().topLevel;
  }
  for (HWND h : tops) SendMessageA(h, WM_SYSCOLORCHANGE, 0, 0);
}
// Constructing gInstaller during static initialization registers the hook. Nothing else refers to
// the object, but without it SysColorsChanged would not be registered.
struct HookInstaller {
  HookInstaller() { SetSysColorsChangedHook(SysColorsChanged); }
} gInstaller;
}  // namespace

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN: return Primary().right - Primary().left;
    case SM_CYSCREEN: return Primary().bottom - Primary().top;
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL:
    case SM_CYVTHUMB: case SM_CXHTHUMB: return 16;
    case SM_CYCAPTION: return 19;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME: case SM_CYFRAME: return 4;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: case SM_CXDRAG: case SM_CYDRAG: return 4;
    case SM_CYMENU: return 19;
    case SM_CYSMCAPTION: return 15;
    case SM_CXSIZE: case SM_CYSIZE: return 18;
    case SM_CXSMSIZE: case SM_CYSMSIZE: return 12;
    case SM_CXMENUSIZE: case SM_CYMENUSIZE: return 18;
    case SM_CXMENUCHECK: case SM_CYMENUCHECK: return 13;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXMINTRACK: return 112;
    case SM_CYMINTRACK: return 27;
    case SM_CXMINIMIZED: return 160;
    case SM_CYMINIMIZED: return 24;
    case SM_CXICONSPACING: case SM_CYICONSPACING: return 75;
    case SM_CXMAXIMIZED: {
      RECT w = CurrentMonitors().front().work;
      // A maximized window hangs its 4-pixel frame over both edges: a work area 1024 wide gives
      // 1032.
      return w.right - w.left + 2 * 4;
    }
    case SM_CYMAXIMIZED: {
      RECT w = CurrentMonitors().front().work;
      return w.bottom - w.top + 2 * 4;
    }
    case SM_CXFULLSCREEN: {
      RECT w = CurrentMonitors().front().work;
      return w.right - w.left;
    }
    case SM_CYFULLSCREEN: {
      RECT w = CurrentMonitors().front().work;
      // The caption's 19 pixels are taken off the work area, as in SM_CYCAPTION.
      return w.bottom - w.top - 19;
    }
    case SM_MOUSEPRESENT: case SM_MOUSEWHEELPRESENT: return 1;
    case SM_SWAPBUTTON: return 0;
    case SM_CMONITORS: return static_cast<int>(CurrentMonitors().size());
    case SM_XVIRTUALSCREEN: case SM_YVIRTUALSCREEN:
    case SM_CXVIRTUALSCREEN: case SM_CYVIRTUALSCREEN:
    case SM_CXMAXTRACK: case SM_CYMAXTRACK: {
      // The virtual screen is the bounding box of the monitors. With one at -800..0 and the
      // primary at 0..1024, the left edge is -800 and the width 1824.
      RECT all = Primary();
      for (const DisplayMonitor& m : CurrentMonitors()) UnionRect(&all, &all, &m.bounds);
      switch (index) {
        case SM_XVIRTUALSCREEN: return all.left;
        case SM_YVIRTUALSCREEN: return all.top;
        case SM_CXVIRTUALSCREEN: return all.right - all.left;
        case SM_CYVIRTUALSCREEN: return all.bottom - all.top;
        case SM_CXMAXTRACK: return all.right - all.left + 12;
        default: return all.bottom - all.top + 12;
      }
    }
    // Unknown indexes give 0, which a caller cannot tell from a real zero such as SM_SWAPBUTTON.
    default: return 0;
  }
}

BOOL SystemParametersInfoA(UINT action, UINT param, LPVOID data, UINT) {
  if (!data) return FALSE;
  switch (action) {
    case SPI_GETWORKAREA:
      *static_cast<RECT*>(data) = CurrentMonitors().front().work;
      return TRUE;
    case SPI_GETICONTITLELOGFONT:
      if (param && param != sizeof(LOGFONTA)) return FALSE;
      IconTitleFont(static_cast<LOGFONTA*>(data));
      return TRUE;
    case SPI_GETNONCLIENTMETRICS: {
      auto* m = static_cast<NONCLIENTMETRICSA*>(data);
      // The caller must set cbSize beforehand; it selects between the current structure and the
      // shorter first one. A param of 0 is accepted as unspecified.
      UINT size = m->cbSize;
      if (size != sizeof(NONCLIENTMETRICSA) && size != NONCLIENTMETRICSA_V1_SIZE) return FALSE;
      if (param && param != size) return FALSE;
      NONCLIENTMETRICSA n{};
      n.cbSize = size;
      n.iBorderWidth = 1;
      n.iScrollWidth = n.iScrollHeight = 16;
      n.iCaptionWidth = n.iCaptionHeight = 18;
      n.iSmCaptionWidth = n.iSmCaptionHeight = 12;
      n.iMenuWidth = n.iMenuHeight = 18;
      IconTitleFont(&n.lfCaptionFont);
      n.lfCaptionFont.lfWeight = 700;
      IconTitleFont(&n.lfSmCaptionFont);
      IconTitleFont(&n.lfMenuFont);
      IconTitleFont(&n.lfStatusFont);
      IconTitleFont(&n.lfMessageFont);
      // The full structure is built locally and cut to the caller's size, so the shorter variant
      // is not written past its end.
      std::memcpy(m, &n, size);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

namespace {
HMONITOR MonitorHandle(size_t index) {
  // A handle is the list index plus one on a fixed base, so index 0 gives 0x4D0001 and none is
  // null. It names a position: if the monitor list changes, the same handle means whatever stands
  // there now.
  return reinterpret_cast<HMONITOR>(static_cast<ULONG_PTR>(0x4D0000 + index + 1));
}

// Takes the monitor with the largest overlap. The flags matter just when there is none: they
// select null, the first monitor, or the nearest one.
HMONITOR PickMonitor(const RECT& r, DWORD flags) {
  std::vector<DisplayMonitor> ms = CurrentMonitors();
  size_t best = 0;
  long bestArea = 0;
  for (size_t i = 0; i < ms.size(); ++i) {
    RECT x;
    // An empty rectangle intersects nothing, so its corner is tested too. IntersectRect then
    // leaves x empty, and the lower bound of 1 still makes that monitor count.
    if (IntersectRect(&x, &r, &ms[i].bounds) || PtInRect(&ms[i].bounds, POINT{r.left, r.top})) {
      long area = std::max<long>(1, static_cast<long>(x.right - x.left) * (x.bottom - x.top));
      // The strict comparison lets the earlier monitor win a tie. A 100-high rectangle from 900 to
      // 1100 across monitors 0..1024 and 1024..2048 scores 12400 against 7600, so the first is
      // taken.
      if (area > bestArea) {
        bestArea = area;
        best = i;
      }
    }
  }
  if (bestArea) return MonitorHandle(best);
  if (flags == MONITOR_DEFAULTTONULL) return nullptr;
  if (flags == MONITOR_DEFAULTTOPRIMARY) return MonitorHandle(0);
  long bestDistance = -1;
  for (size_t i = 0; i < ms.size(); ++i) {
    const RECT& b = ms[i].bounds;
    // The gap along one axis, zero where the ranges overlap: a rectangle starting at 1100 is 76
    // away from a monitor ending at 1024. Squared distances are enough for comparing.
    long dx = std::max<long>({0L, static_cast<long>(b.left - r.right), static_cast<long>(r.left - b.right)});
    long dy = std::max<long>({0L, static_cast<long>(b.top - r.bottom), static_cast<long>(r.top - b.bottom)});
    long d = dx * dx + dy * dy;
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return MonitorHandle(best);
}
}  // namespace

HMONITOR MonitorFromRect(const RECT* rect, DWORD flags) {
  if (!rect) return nullptr;
  return PickMonitor(*rect, flags);
}

HMONITOR MonitorFromPoint(POINT p, DWORD flags) {
  // One pixel wide and high, because an empty rectangle would have no overlap to measure.
  return PickMonitor(RECT{p.x, p.y, p.x + 1, p.y + 1}, flags);
}

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags) {
  RECT r;
  if (!GetWindowRect(hwnd, &r)) return flags == MONITOR_DEFAULTTONULL ? nullptr : MonitorHandle(0);
  return PickMonitor(r, flags);
}

BOOL GetMonitorInfoA(HMONITOR monitor, MONITORINFO* info) {
  if (!info || (info->cbSize != sizeof(MONITORINFO) && info->cbSize != sizeof(MONITORINFOEXA)))
    return FALSE;
  std::vector<DisplayMonitor> ms = CurrentMonitors();
  // Undoes MonitorHandle. A null handle or one below the base wraps to a huge unsigned value and
  // fails the range check with the rest.
  size_t index = reinterpret_cast<ULONG_PTR>(monitor) - 0x4D0000 - 1;
  if (index >= ms.size()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  info->rcMonitor = ms[index].bounds;
  info->rcWork = ms[index].work;
  info->dwFlags = index == 0 ? MONITORINFOF_PRIMARY : 0;
  // The caller's cbSize tells whether there is room for the name. Names count from 1, so index 0
  // becomes DISPLAY1.
  if (info->cbSize == sizeof(MONITORINFOEXA))
    std::snprintf(reinterpret_cast<MONITORINFOEXA*>(info)->szDevice, CCHDEVICENAME,
                  "\\\\.\\DISPLAY%zu", index + 1);
  return TRUE;
}

namespace {
// A built-in picture for a system id: an arrow-like outline for cursors, a framed square for
// icons. Shared, made once per id.
HICON SystemPicture(ULONG_PTR id, bool cursor) {
  static std::mutex m;
  static auto* made = new std::map<ULONG_PTR, HICON>;
  // Held while the picture is made, so two threads asking for the same id share one handle.
  std::lock_guard<std::mutex> lock(m);
  // Ids fit in 16 bits, so the extra bit keeps cursors and icons apart: 32512 is accepted by both
  // LoadCursorA and LoadIconA.
  ULONG_PTR key = id | (cursor ? 0x10000 : 0);
  auto it = made->find(key);
  if (it != made->end()) return it->second;
  BYTE andBits[32 * 4], xorBits[32 * 4];
  for (int y = 0; y < 32; ++y)
    for (int b = 0; b < 4; ++b) {
      // An AND bit of 1 with an XOR bit of 0 leaves the screen pixel alone, so a byte starts out
      // transparent. Inside the shape AND is 0, and XOR gives black (0) on the edge and white (1)
      // within.
      BYTE a = 0xFF, x = 0;
      for (int bit = 0; bit < 8; ++bit) {
        int px = b * 8 + bit;
        // The cursor is a triangle of 20 rows that widens by a pixel every second row: row 10
        // covers columns 0 to 5. The icon covers 2 to 29 both ways.
        bool inside = cursor ? px <= y / 2 && y < 20 : px >= 2 && px < 30 && y >= 2 && y < 30;
        bool edge = cursor ? px == y / 2 || px == 0 || y == 19
                           : px == 2 || px == 29 || y == 2 || y == 29;
        if (inside) {
          // The leftmost pixel is the highest bit: column 10 is bit 2 of byte 1, mask 0x20.
          a &= static_cast<BYTE>(~(0x80 >> bit));
          if (!edge) x |= static_cast<BYTE>(0x80 >> bit);
        }
      }
      andBits[y * 4 + b] = a;
      xorBits[y * 4 + b] = x;
    }
  HICON h = cursor ? CreateCursor(nullptr, 0, 0, 32, 32, andBits, xorBits)
                   : CreateIcon(nullptr, 32, 32, 1, 1, andBits, xorBits);
  (*made)[key] = h;
  return h;
}
}  // namespace

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
  ULONG_PTR id = reinterpret_cast<ULONG_PTR>(name);
  // System cursors belong to a null instance and are named by number. Ids in the range share one
  // drawing, but each gets its own handle.
  if (instance || !IS_INTRESOURCE(name) || id < 32512 || id > 32651) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return SystemPicture(id, true);
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
  ULONG_PTR id = reinterpret_cast<ULONG_PTR>(name);
  if (instance || !IS_INTRESOURCE(name) || id < 32512 || id > 32518) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return SystemPicture(id, false);
}

// Makes no sound: the type is recorded until TakeBeepLog collects it.
BOOL MessageBeep(UINT type) {
  std::lock_guard<std::mutex> lock(HookMutex());
  Beeps().push_back(type);
  return TRUE;
}

std::vector<UINT> TakeBeepLog() {
  std::lock_guard<std::mutex> lock(HookMutex());
  std::vector<UINT> b;
  // The swap hands over the log and empties it in one step under the lock, so no beep is lost or
  // reported twice.
  b.swap(Beeps());
  return b;
}

// Returns the previous hook so that a caller can put it back; null restores the built-in answer.
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook) {
  std::lock_guard<std::mutex> lock(HookMutex());
  MessageBoxHook old = gBoxHook;
  gBoxHook = hook;
  return old;
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  MessageBoxHook hook;
  {
    std::lock_guard<std::mutex> lock(HookMutex());
    // The hook is copied and called without the lock, so it may itself call MessageBeep or
    // SetMessageBoxHook without deadlock.
    hook = gBoxHook;
  }
  if (!caption) caption = "Fehler";
  if (!text) text = "";
  if (hook) return hook(owner, text, caption, type);
  // Until boxes are drawn: one line on standard error (which takes the 1252 text to UTF-8),
  // and the default button's answer.
  std::string line = std::string(caption) + ": " + text + "\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), line.data(), static_cast<DWORD>(line.size()), &written,
            nullptr);
  // The row is the box kind, the column the button. Entries left out are zero, which the check
  // below reads as a missing button.
  static const int answers[6][3] = {{IDOK},          {IDOK, IDCANCEL},
                                    {IDABORT, IDRETRY, IDIGNORE}, {IDYES, IDNO, IDCANCEL},
                                    {IDYES, IDNO},  {IDRETRY, IDCANCEL}};
  UINT kind = type & MB_TYPEMASK;
  // MB_YESNO with MB_DEFBUTTON2 gives row 4 and button 1, hence IDNO. A kind above 5 is treated as
  // a plain OK box to stay inside the table.
  UINT button = (type & MB_DEFMASK) >> 8;
  if (kind > 5) kind = 0;
  // A default button the box does not have is its first one.
  if (button > 2 || answers[kind][button] == 0) button = 0;
  return answers[kind][button];
}
