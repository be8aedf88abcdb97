// The window manager's state: one lock over classes, windows and queues. Procedures are never
// called with it held; code copies what it needs, unlocks, then calls.
#pragma once

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/user/user.h"

// The "#123" text of an integer atom or name. Written with snprintf: GCC 12's optimised build
// warns falsely on "#" + std::to_string.
inline std::string AtomNameText(unsigned long long value) {
  char text[24];
  std::snprintf(text, sizeof text, "#%llu", value);
  return text;
}

struct WindowClass {
  ATOM atom = 0;
  std::string name;
  WNDCLASSEXA info{};
  std::vector<BYTE> extra;
};

struct ScrollValues {
  int min = 0;
  int max = 100;
  UINT page = 0;
  int pos = 0;
  int trackPos = 0;
  bool visible = false;
  UINT disabled = 0;
};

struct Window {
  HWND handle = nullptr;
  WindowClass* cls = nullptr;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = nullptr;  // null for a top-level window
  HWND owner = nullptr;
  std::vector<HWND> children;  // Z order, top first
  std::string text;
  LONG_PTR id = 0;
  LONG_PTR userData = 0;
  HINSTANCE instance = nullptr;
  std::vector<BYTE> extra;
  std::map<std::string, HANDLE> props;
  RECT rect{};    // in the parent's client coordinates (the screen for top-level windows)
  RECT client{};  // in window coordinates
  RECT normal{};  // the restored rectangle while maximized or minimized
  DWORD thread = 0;
  bool dying = false;      // WM_DESTROY sent: no new children
  bool dead = false;       // from WM_NCDESTROY
  bool ncDestroying = false;  // its WM_NCDESTROY runs: the window longs stay readable
  bool redraw = true;      // WM_SETREDRAW
  HRGN update = nullptr;   // client coordinates; null when valid
  bool erase = false;
  bool internalPaint = false;
  int busy = 0;            // procedure calls and sends running for it
  ScrollValues scroll[3];
  // Top-level windows: the back buffer and the display's window.
  std::shared_ptr<std::vector<uint32_t>> pixels;
  int bufferWidth = 0;
  int bufferHeight = 0;
  RECT changed{};
  NativeWindowId native = 0;
};

struct SentMessage {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  LRESULT result = 0;
  bool done = false;
};

struct Timer {
  HWND hwnd;
  UINT_PTR id;
  UINT interval;
  TIMERPROC proc;
  ULONGLONG due;
};

struct Queue {
  DWORD thread = 0;
  std::deque<MSG> posted;
  std::deque<std::shared_ptr<SentMessage>> sent;
  std::vector<Timer> timers;
  bool quit = false;
  int quitCode = 0;
  bool ended = false;
  std::condition_variable cv;
  DWORD lastTime = 0;
  bool wake = false;  // something arrived since the last look
};

struct UserState {
  std::mutex mutex;
  std::vector<WindowClass*> classes;
  std::vector<std::string> atoms;          // index = atom - 0xC000
  std::vector<Window*> slots;              // index = low 16 bits - 1
  std::vector<WORD> generations;
  std::deque<WORD> freeSlots;
  std::vector<HWND> topLevel;              // Z order, top first
  std::map<DWORD, Queue*> queues;
  std::vector<Queue*> endedQueues;  // kept: a sender may still wait on their condition
};

UserState& User();

// Under the lock: the live window of a handle, or null (stale, foreign, destroyed).
Window* FindWindowLocked(HWND hwnd);
// The same for a function's window argument: null sets ERROR_INVALID_WINDOW_HANDLE.
Window* FindWindowOrFail(HWND hwnd);
// As FindWindowOrFail, and also a window inside its WM_NCDESTROY: the last message frees what
// the window longs point to.
Window* FindWindowForLongsLocked(HWND hwnd);
// Under the lock: the calling thread's queue, made on first use.
Queue* QueueOfLocked(DWORD thread);
// Under the lock: wakes whatever waits on the thread's queue.
void WakeQueueLocked(DWORD thread);
// Under the lock: the window's position relative to its top-level window's window origin, and
// its top-level window.
Window* TopLevelOfLocked(Window* w, POINT* offset);
// Under the lock: the screen origin of the window's client area.
POINT ClientOriginLocked(Window* w);
// Under the lock: drops a window's timers (destruction).
void KillWindowTimersLocked(Window* w);
// Under the lock: the window and its descendants in tree order, parents first.
void CollectTreeLocked(Window* w, std::vector<Window*>& out);

// Sends or calls on the current thread (no lock held).
LRESULT CallProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Recomputes the client area through WM_NCCALCSIZE and sends WM_SIZE when it changed.
void RecalcClient(HWND hwnd, bool sendSize);
// Makes or resizes a top-level window's back buffer (under the lock).
void ResizeBufferLocked(Window* w);
// Adds a rectangle (window coordinates of w) to its top-level buffer's changed area.
void MarkChangedLocked(Window* w, const RECT& windowRect);
// The frame size of a style, as the classic metrics give it.
RECT FrameOf(DWORD style, DWORD exStyle);
