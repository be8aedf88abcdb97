// The FastList's instance lock with its release check, notifications sent with the lock left,
// and the state all FastList windows of the process share (the dotted pen, the theme library).
#include <cstdio>
#include <mutex>

#include "fastlist_internal.h"
#include "platform/kernel/modules.h"
#include "winutil/fonts.h"

namespace {
using BufferedPaintProc = LONG (*)();  // an HRESULT

// The count and mutex bracket the shared resources: the pen lives only while at least one instance
// is counted, whereas the theme module and its function pointers stay loaded once found.
struct ProcessState {
  std::mutex mutex;  // first- and last-instance work
  std::atomic<int> instances{0};
  HPEN dottedPen = nullptr;
  bool themeLoaded = false;
  HMODULE theme = nullptr;
  BufferedPaintProc bufferedPaintInit = nullptr;
  BufferedPaintProc bufferedPaintUnInit = nullptr;
  FARPROC setWindowTheme = nullptr, beginBufferedPaint = nullptr, endBufferedPaint = nullptr;
  FARPROC openThemeData = nullptr, closeThemeData = nullptr, drawThemeBackground = nullptr;
  FARPROC getThemePartSize = nullptr, getThemeBackgroundContentRect = nullptr;
};

ProcessState& Process() {
  static ProcessState* state = new ProcessState;  // never destructed: windows may outlive exit
  return *state;
}

// Runs under the process mutex. The flag is set before the load, so a failed load is not tried
// again and the pointers stay null; each one needs a null test before use.
void LoadThemeLibrary(ProcessState& p) {
  if (p.themeLoaded) return;
  p.themeLoaded = true;
  p.theme = LoadLibraryA("UxTheme.dll");
  if (!p.theme) return;
  p.setWindowTheme = GetProcAddress(p.theme, "SetWindowTheme");
  p.beginBufferedPaint = GetProcAddress(p.theme, "BeginBufferedPaint");
  p.endBufferedPaint = GetProcAddress(p.theme, "EndBufferedPaint");
  p.bufferedPaintInit =
      reinterpret_cast<BufferedPaintProc>(GetProcAddress(p.theme, "BufferedPaintInit"));
  p.bufferedPaintUnInit =
      reinterpret_cast<BufferedPaintProc>(GetProcAddress(p.theme, "BufferedPaintUnInit"));
  p.openThemeData = GetProcAddress(p.theme, "OpenThemeData");
  p.closeThemeData = GetProcAddress(p.theme, "CloseThemeData");
  p.drawThemeBackground = GetProcAddress(p.theme, "DrawThemeBackground");
  p.getThemePartSize = GetProcAddress(p.theme, "GetThemePartSize");
  p.getThemeBackgroundContentRect = GetProcAddress(p.theme, "GetThemeBackgroundContentRect");
}
}  // namespace

// The mutex is held through the whole setup, so a second window created meanwhile waits here until
// the pen and theme pointers are ready. Only the step from 0 to 1 returns true.
bool FlFirstInstance() {
  ProcessState& p = Process();
  std::lock_guard<std::mutex> guard(p.mutex);
  if (p.instances.fetch_add(1) != 0) return false;
  LOGBRUSH brush{BS_SOLID, GetSysColor(COLOR_BTNSHADOW), 0};
  p.dottedPen = ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &brush, 0, nullptr);
  if (!p.dottedPen) p.dottedPen = CreatePen(PS_DOT, 1, GetSysColor(COLOR_BTNSHADOW));
  LoadThemeLibrary(p);
  if (p.bufferedPaintInit) p.bufferedPaintInit();
  return true;
}

void FlLastInstance() {
  ProcessState& p = Process();
  std::lock_guard<std::mutex> guard(p.mutex);
  // fetch_sub returns the count before the subtraction: with two windows the first call sees 2 and
  // leaves, the second sees 1 and tears down.
  if (p.instances.fetch_sub(1) != 1) return;
  if (p.dottedPen) DeleteObject(p.dottedPen);
  p.dottedPen = nullptr;
  if (p.bufferedPaintUnInit) p.bufferedPaintUnInit();
}

// A critical section is recursive, so the owning thread may nest calls; each level needs its own
// FlUnlock.
void FlLock(FastListInstance* fl) {
  EnterCriticalSection(&fl->lock);
}

// Answers for the calling thread only. Other threads may take or leave the lock during the test,
// but none of them can make the owner equal to this thread's id.
bool FlHoldsLock(FastListInstance* fl) {
  return static_cast<DWORD>(fl->lock.OwningThread.Load(std::memory_order_acquire)) ==
         GetCurrentThreadId();
}

void FlUnlockError(int site) {
  char text[16];
  snprintf(text, sizeof text, "%i", site);
  MessageBoxA(nullptr, text, "Unlock Error", MB_OK);
}

void FlUnlock(FastListInstance* fl, int site) {
  // Releasing a lock this thread does not hold would take it from the thread that does.
  if (!FlHoldsLock(fl)) {
    FlUnlockError(site);
    return;
  }
  LeaveCriticalSection(&fl->lock);
}

FastListInstance* FlFromWindow(HWND hwnd) {
  return reinterpret_cast<FastListInstance*>(GetWindowLongPtrA(hwnd, 0));
}

// The owner's handler may change the list while the lock is left, so callers must read row
// pointers, counts and indexes again afterwards.
LRESULT FlNotify(FastListInstance* fl, NMHDR* record, UINT code) {
  HWND parent = GetParent(fl->hwnd);
  if (!parent) return 0;
  record->hwndFrom = fl->hwnd;
  record->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(fl->hwnd));
  record->code = code;
  // Remembered so that a caller without the lock does not come back holding it. Only one level is
  // left: at depth 2 the lock stays held during the send.
  bool held = FlHoldsLock(fl);
  if (held) FlUnlock(fl, FLU_NOTIFY);
  LRESULT r = SendMessageA(parent, WM_NOTIFY, record->idFrom, reinterpret_cast<LPARAM>(record));
  if (held) FlLock(fl);
  return r;
}

// lParam comes by value because the row table may be reallocated during the send. The record can
// live on the stack since SendMessageA returns only after it is handled.
LRESULT FlNotifyRow(FastListInstance* fl, UINT code, int row, int column, UINT newState,
                    UINT oldState, UINT changed, LPARAM lParam) {
  NMLISTVIEW nm{};
  nm.iItem = row;
  nm.iSubItem = column;
  nm.uNewState = newState;
  nm.uOldState = oldState;
  nm.uChanged = changed;
  nm.lParam = lParam;
  return FlNotify(fl, &nm.hdr, code);
}

// LVN_DELETEITEM does not depend on this; FlDeleteRows tests FLX_NODELETENOTIFY for it.
bool FlChangeNotifies(FastListInstance* fl) {
  return !(fl->extStyle & FLX_NOCHANGENOTIFY);
}

// The default fonts of every list: GUI font 0 and its bold form 1.
HFONT FlGuiFont(int number) {
  return GetGuiFont(number);
}
