// The window tree: handles, creation and destruction, window longs, text, properties.
#include <strings.h>

#include <algorithm>
#include <cstring>

#include "platform/kernel/layer.h"
#include "state.h"

// Keeps a process-wide table of windows and runs each one from creation to its last message. A
// handle joins a slot number to a generation count, and the handle lookups check both, so a freed
// window's handle stops resolving. Creation links the window under the lock, then sends its
// messages unlocked; destruction sends WM_DESTROY from parent to children, WM_NCDESTROY from
// children to parent, and only then frees the memory. Because a procedure may destroy windows,
// code looks the handle up again after a call instead of keeping a pointer. Window longs, text and
// properties are reached through the same lookups.
WindowClass* FindClassLocked(LPCSTR name);

namespace {

// Slot number plus one has to fit in 16 bits, so a whole handle fits in 32; FindWindowLocked
// rejects anything wider.
constexpr size_t kMaxWindows = 0xFFFF;

// The upper half is the slot number plus one, the lower half the generation: slot 2 at generation
// 5 gives 0x30005. The plus one keeps every handle non-null, even slot 0 at generation 0, which
// gives 0x10000.
HWND MakeHandle(size_t index, WORD generation) {
  return reinterpret_cast<HWND>(static_cast<ULONG_PTR>(((index + 1) << 16) | generation));
}

// Under the lock: a slot for a new window, its handle made of slot and generation. Slots come
// back in the order they were freed, so a value recurs only after 65536 reuses of its slot.
HWND AllocateLocked(Window* w) {
  auto& u = User();
  size_t index;
  // A freed slot is reused only once more than 64 are waiting or the table is full. Until then the
  // table grows, which delays the return of recently used slots.
  if (!u.freeSlots.empty() && (u.slots.size() >= kMaxWindows || u.freeSlots.size() > 64)) {
    index = u.freeSlots.front();
    u.freeSlots.pop_front();
  } else if (u.slots.size() < kMaxWindows) {
    index = u.slots.size();
    u.slots.push_back(nullptr);
    u.generations.push_back(0);
  } else {
    // Nothing has been stored yet, so the caller still owns w and must delete it.
    return nullptr;
  }
  u.slots[index] = w;
  w->handle = MakeHandle(index, u.generations[index]);
  return w->handle;
}

// Raising the generation is what makes old copies of the handle fail the lookup. The caller must
// have taken the window out of its sibling list, or be freeing the parent too, because no list is
// touched here.
void FreeLocked(Window* w) {
  auto& u = User();
  size_t index = (reinterpret_cast<ULONG_PTR>(w->handle) >> 16) - 1;
  u.slots[index] = nullptr;
  ++u.generations[index];
  u.freeSlots.push_back(static_cast<WORD>(index));
  if (w->update) DeleteObject(w->update);
  delete w;
}

// A child's parent must still be live, since the lookup result is used without a test. The
// reference points into the state itself and is valid only while the lock is held.
std::vector<HWND>& SiblingsLocked(Window* w) {
  if (w->parent) return FindWindowLocked(w->parent)->children;
  return User().topLevel;
}

void UnlinkLocked(Window* w) {
  auto& s = SiblingsLocked(w);
  s.erase(std::remove(s.begin(), s.end(), w->handle), s.end());
}

// Called when a thread ends: its windows go without procedure calls.
void DestroyThreadWindows(DWORD thread) {
  std::vector<Display*> unused;
  std::lock_guard<std::mutex> lock(User().mutex);
  auto& u = User();
  // The windows are gathered first because UnlinkLocked erases from the list this loop walks.
  std::vector<Window*> tops;
  for (HWND h : u.topLevel)
    if (Window* w = FindWindowLocked(h); w && w->thread == thread) tops.push_back(w);
  for (Window* top : tops) {
    std::vector<Window*> tree;
    CollectTreeLocked(top, tree);
    if (top->native) OpenDisplay()->DestroyNativeWindow(top->native);
    UnlinkLocked(top);
    // CollectTreeLocked puts parents first, so walking it backwards frees children before their
    // parents.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
      KillWindowTimersLocked(*it);
      FreeLocked(*it);
    }
  }
  // Children of other threads' windows made on this thread.
  for (size_t i = 0; i < u.slots.size(); ++i) {
    Window* w = u.slots[i];
    if (w && w->thread == thread && w->parent) {
      std::vector<Window*> tree;
      CollectTreeLocked(w, tree);
      UnlinkLocked(w);
      for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        KillWindowTimersLocked(*it);
        FreeLocked(*it);
      }
    }
  }
  auto q = u.queues.find(thread);
  if (q != u.queues.end()) {
    Queue* queue = q->second;
    queue->ended = true;
    // Marking the messages done leaves each result at its initial 0. The shared pointers keep a
    // message alive for a sender that still holds one after the clear.
    for (auto& s : queue->sent) s->done = true;  // their senders get 0
    queue->sent.clear();
    u.queues.erase(q);
    u.endedQueues.push_back(queue);
    for (auto& [id, other] : u.queues) other->cv.notify_all();
    // The queue stays allocated: a sender may still hold its condition.
  }
}

void EnsureExitHook() {
  // The static's initialiser runs once per process, even with several threads creating their first
  // windows together, so the hook is added a single time.
  static bool added = [] {
    AddThreadExitHook(DestroyThreadWindows);
    return true;
  }();
  (void)added;
}

// Walks up the parents and tells each one about the same window, but with the id of the child
// directly below it. For a button with id 5 in a panel with id 9, the panel gets id 5 and the
// panel's parent gets id 9, both with the button's handle. The walk ends at the first window that
// is no child or has WS_EX_NOPARENTNOTIFY.
void NotifyParent(HWND hwnd, UINT event) {
  HWND child = hwnd;
  for (;;) {
    HWND parent;
    LONG_PTR id;
    {
      std::lock_guard<std::mutex> lock(User().mutex);
      Window* w = FindWindowLocked(child);
      if (!w || !(w->style & WS_CHILD) || (w->exStyle & WS_EX_NOPARENTNOTIFY) || !w->parent) return;
      parent = w->parent;
      id = w->id;
    }
    // Sent with the lock released; the next round looks the parent up afresh, so a parent
    // destroyed by its own handler ends the walk.
    SendMessageA(parent, WM_PARENTNOTIFY, MAKELONG(event, id), reinterpret_cast<LPARAM>(hwnd));
    child = parent;
  }
}

}  // namespace

Window* FindWindowLocked(HWND hwnd) {
  auto& u = User();
  ULONG_PTR v = reinterpret_cast<ULONG_PTR>(hwnd);
  // For a value below 0x10000 this wraps round to a huge index; the test on the next line turns
  // such values away before the slot is read.
  size_t index = (v >> 16) - 1;
  if (v >> 32 || (v >> 16) == 0 || index >= u.slots.size()) return nullptr;
  Window* w = u.slots[index];
  // Comparing the whole handle also compares the generation, so a slot in use by a newer window
  // does not answer to an old handle. A dead window still occupies its slot but is hidden here.
  if (!w || w->handle != hwnd || w->dead) return nullptr;
  return w;
}

Window* FindWindowOrFail(HWND hwnd) {
  Window* w = FindWindowLocked(hwnd);
  if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

Window* FindWindowForLongsLocked(HWND hwnd) {
  auto& u = User();
  ULONG_PTR v = reinterpret_cast<ULONG_PTR>(hwnd);
  size_t index = (v >> 16) - 1;
  if (!(v >> 32) && (v >> 16) != 0 && index < u.slots.size()) {
    Window* w = u.slots[index];
    // Only a dead window whose WM_NCDESTROY is running is accepted here; live ones go through the
    // normal lookup below, which also sets the error.
    if (w && w->handle == hwnd && w->dead && w->ncDestroying) return w;
  }
  return FindWindowOrFail(hwnd);
}

void CollectTreeLocked(Window* w, std::vector<Window*>& out) {
  out.push_back(w);
  for (HWND c : w->children)
    if (Window* cw = FindWindowLocked(c)) CollectTreeLocked(cw, out);
}

// The offset includes the top-level window's client origin but not its screen position. A child at
// (10,20) in a top-level window whose client area starts at (3,22) gives (13,42). If a parent no
// longer resolves, the walk stops and returns the last window it reached.
Window* TopLevelOfLocked(Window* w, POINT* offset) {
  POINT p{0, 0};
  while (w->parent) {
    Window* parent = FindWindowLocked(w->parent);
    if (!parent) break;
    p.x += w->rect.left + parent->client.left;
    p.y += w->rect.top + parent->client.top;
    w = parent;
  }
  if (offset) *offset = p;
  return w;
}

// Starts from the window's own client origin and adds the position and client origin of each
// parent. With a child at (10,20) whose client starts at (1,1), in a top-level window at (100,50)
// whose client starts at (3,22), the result is (114,93).
POINT ClientOriginLocked(Window* w) {
  POINT p{w->rect.left + w->client.left, w->rect.top + w->client.top};
  for (Window* c = w; c->parent;) {
    Window* parent = FindWindowLocked(c->parent);
    if (!parent) break;
    p.x += parent->rect.left + parent->client.left;
    p.y += parent->rect.top + parent->client.top;
    c = parent;
  }
  return p;
}

// The result holds four border widths, not a rectangle's corners. One basic border is chosen, the
// sizing frame before the dialog frame before the thin line, and the edge styles add to it.
RECT FrameOf(DWORD style, DWORD exStyle) {
  int b = 0;
  if (style & WS_THICKFRAME)
    b = GetSystemMetrics(SM_CXFRAME);
  else if ((exStyle & WS_EX_DLGMODALFRAME) || (style & WS_DLGFRAME))
    b = GetSystemMetrics(SM_CXDLGFRAME);
  else if (style & WS_BORDER)
    b = GetSystemMetrics(SM_CXBORDER);
  if (exStyle & WS_EX_CLIENTEDGE) b += GetSystemMetrics(SM_CXEDGE);
  if (exStyle & WS_EX_STATICEDGE) b += GetSystemMetrics(SM_CXBORDER);
  // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be present; a plain
  // non-zero test would give a caption to any bordered window.
  int caption = (style & WS_CAPTION) == WS_CAPTION
                    ? GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION)
                    : 0;
  return RECT{b, b + caption, b, b};
}

// Copies the procedure under the lock and calls it after unlocking, so the procedure may call back
// into this API. A stale handle or a null procedure answers 0, which CreateWindowExA takes as a
// refusal for WM_NCCREATE.
LRESULT CallProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc;
  {
    std::lock_guard<std::mutex> lock(User().mutex);
    Window* w = FindWindowLocked(hwnd);
    if (!w) return 0;
    proc = w->proc;
  }
  return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param) {
  EnsureExitHook();
  auto* w = new Window;
  bool topLevel = !(style & WS_CHILD);
  {
    std::lock_guard<std::mutex> lock(User().mutex);
    WindowClass* cls = className ? FindClassLocked(className) : nullptr;
    if (!cls) {
      delete w;
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    Window* p = parent ? FindWindowLocked(parent) : nullptr;
    // Refuses a named parent that is not live, a child without a parent, and a parent whose
    // destruction has begun, since its list of children is about to be walked and freed.
    if ((parent && !p) || (!topLevel && !p) || (p && p->dying)) {
      delete w;
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    if (!AllocateLocked(w)) {
      delete w;
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    w->cls = cls;
    w->proc = cls->info.lpfnWndProc;
    // WS_VISIBLE is held back until the creation messages have run; ShowWindow at the end does the
    // showing.
    w->style = style & ~WS_VISIBLE;
    w->exStyle = exStyle;
    w->thread = GetCurrentThreadId();
    w->instance = instance;
    w->extra.resize(cls->info.cbWndExtra);
    if (topLevel) {
      // An owned window's owner is the top-level window of the one named.
      if (p) w->owner = TopLevelOfLocked(p, nullptr)->handle;
      if (!(style & WS_POPUP)) w->style |= WS_CLIPSIBLINGS | WS_CAPTION;
      // A new top-level window goes to the top of the Z order, while a new child is appended below
      // its siblings.
      User().topLevel.insert(User().topLevel.begin(), w->handle);
    } else {
      w->parent = parent;
      w->id = reinterpret_cast<LONG_PTR>(menu);
      p->children.push_back(w->handle);
    }
    // A default x replaces y as well. An overlapped top-level window with default position and
    // width gets the rectangle (26,26)-(986,746).
    if (x == CW_USEDEFAULT) {
      x = y = topLevel ? 26 : 0;
      if (topLevel && !(style & WS_POPUP) && (width == CW_USEDEFAULT || width == 0)) {
        width = 960;
        height = 720;
      }
    }
    // A default width that was not settled above makes both sizes 0. Negative sizes are then
    // raised to 0, so the rectangle is never inverted.
    if (width == CW_USEDEFAULT) width = height = 0;
    w->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
    w->normal = w->rect;
    // Called for its effect: the thread's queue exists before the window gets its first message.
    QueueOfLocked(w->thread);
  }
  HWND hwnd = w->handle;
  if (topLevel) {
    Display* display = OpenDisplay();
    RECT r;
    GetWindowRect(hwnd, &r);
    NativeWindowId native = display->CreateNativeWindow(r, (style & WS_CAPTION) == WS_CAPTION);
    std::lock_guard<std::mutex> lock(User().mutex);
    // The lock was released while the native window was made, so the window is looked up again
    // before its fields are written.
    if (Window* cw = FindWindowLocked(hwnd)) {
      cw->native = native;
      ResizeBufferLocked(cw);
    }
  }
  if (topLevel && (style & (WS_CAPTION | WS_THICKFRAME))) {
    MINMAXINFO mmi{};
    mmi.ptMaxSize = {GetSystemMetrics(SM_CXMAXIMIZED), GetSystemMetrics(SM_CYMAXIMIZED)};
    mmi.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    mmi.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    CallProc(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  }
  std::string nameCopy = className && !IS_INTRESOURCE(className) ? className : "";
  // The structure lists height before width and y before x. It carries the resolved position and
  // size but the caller's style, WS_VISIBLE included. WM_NCCREATE and WM_CREATE get the same
  // structure, so the second sees what the first changed.
  CREATESTRUCTA cs{param, instance, menu, parent, height, width, y, x, static_cast<LONG>(style),
                   windowName, className, exStyle};
  // A 0 answer ends creation with WM_NCDESTROY alone, without WM_DESTROY. The fresh lookup
  // afterwards avoids a second free if a handler has already destroyed the window.
  if (!CallProc(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    CallProc(hwnd, WM_NCDESTROY, 0, 0);
    std::lock_guard<std::mutex> lock(User().mutex);
    if (Window* cw = FindWindowLocked(hwnd)) {
      if (cw->native) OpenDisplay()->DestroyNativeWindow(cw->native);
      UnlinkLocked(cw);
      FreeLocked(cw);
    }
    return nullptr;
  }
  // The client area has to be computed before WM_CREATE so that a handler can ask for it. WM_SIZE
  // is held back here because it is sent explicitly after WM_CREATE.
  RecalcClient(hwnd, false);
  // From here on a failure takes the full DestroyWindow path, so the procedure gets both
  // WM_DESTROY and WM_NCDESTROY.
  if (CallProc(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  // WM_CREATE may have destroyed the window and still returned something other than -1.
  if (!IsWindow(hwnd)) return nullptr;
  RECT rc;
  GetClientRect(hwnd, &rc);
  CallProc(hwnd, WM_SIZE, SIZE_RESTORED, MAKELONG(rc.right, rc.bottom));
  // WM_MOVE reports the client origin in the coordinates of rect: the parent's client area for a
  // child, the screen for a top-level window.
  POINT origin{0, 0};
  {
    std::lock_guard<std::mutex> lock(User().mutex);
    if (Window* cw = FindWindowLocked(hwnd))
      origin = POINT{cw->rect.left + cw->client.left, cw->rect.top + cw->client.top};
  }
  CallProc(hwnd, WM_MOVE, 0, MAKELONG(origin.x, origin.y));
  if (!topLevel) NotifyParent(hwnd, WM_CREATE);
  if (!IsWindow(hwnd)) return nullptr;
  if (style & WS_VISIBLE) {
    // Maximizing wins when both bits are given. The two bits are cleared from the stored style
    // before ShowWindow gets the matching command.
    int cmd = (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED : SW_SHOW;
    {
      std::lock_guard<std::mutex> lock(User().mutex);
      if (Window* cw = FindWindowLocked(hwnd)) cw->style &= ~(WS_MAXIMIZE | WS_MINIMIZE);
    }
    ShowWindow(hwnd, cmd);
  }
  // Showing runs procedures too, so the handle is returned only if the window outlived them.
  return IsWindow(hwnd) ? hwnd : nullptr;
}

namespace {
void SendDestroyDown(HWND hwnd) {
  std::vector<HWND> children;
  {
    std::lock_guard<std::mutex> lock(User().mutex);
    Window* w = FindWindowLocked(hwnd);
    if (!w) return;
    // Set before WM_DESTROY goes out, so the handler can neither add children nor start a second
    // destruction: CreateWindowExA refuses this parent and DestroyWindow returns at once.
    w->dying = true;
  }
  CallProc(hwnd, WM_DESTROY, 0, 0);
  {
    std::lock_guard<std::mutex> lock(User().mutex);
    // The children are copied after the handler has run, so those it destroyed itself are no
    // longer in the list.
    if (Window* w = FindWindowLocked(hwnd)) children = w->children;
  }
  for (HWND c : children) SendDestroyDown(c);
}

void SendNcDestroyUp(HWND hwnd) {
  std::vector<HWND> children;
  {
    std::lock_guard<std::mutex> lock(User().mutex);
    Window* w = FindWindowLocked(hwnd);
    if (!w) return;
    children = w->children;
  }
  for (HWND c : children) SendNcDestroyUp(c);
  WNDPROC proc;
  {
    std::lock_guard<std::mutex> lock(User().mutex);
    Window* w = FindWindowLocked(hwnd);
    if (!w) return;
    // The procedure is taken before the window is marked dead, because CallProc would no longer
    // find it.
    proc = w->proc;
    w->dead = true;  // IsWindow is FALSE from here on
    w->ncDestroying = true;
    w->props.clear();
    KillWindowTimersLocked(w);
    // Clearing the pointer after the delete keeps FreeLocked from deleting the same region again.
    if (w->update) DeleteObject(w->update);
    w->update = nullptr;
    w->internalPaint = false;
  }
  if (proc) proc(hwnd, WM_NCDESTROY, 0, 0);
  std::lock_guard<std::mutex> lock(User().mutex);
  auto& u = User();
  // FindWindowLocked hides dead windows, so the slot is read directly. The handle comparison
  // guards against a window freed during the call.
  ULONG_PTR v = reinterpret_cast<ULONG_PTR>(hwnd);
  size_t index = (v >> 16) - 1;
  if (index < u.slots.size() && u.slots[index] && u.slots[index]->handle == hwnd)
    u.slots[index]->ncDestroying = false;
}

// Frees the children before the window. The lists of children are left as they are, since their
// owners go too; the caller removes only the topmost window from its siblings.
void FreeTreeLocked(Window* w) {
  for (HWND c : w->children) {
    // Dead children are not found by handle any more; walk the slots.
    ULONG_PTR v = reinterpret_cast<ULONG_PTR>(c);
    size_t index = (v >> 16) - 1;
    if (index < User().slots.size() && User().slots[index] && User().slots[index]->handle == c)
      FreeTreeLocked(User().slots[index]);
  }
  FreeLocked(w);
}
}  // namespace

// Only the creating thread may destroy a window. Owned windows go first, then the parent is told,
// the window is hidden, both destroy passes run, and the memory is freed last. A call for a window
// already being destroyed answers TRUE and does nothing.
BOOL DestroyWindow(HWND hwnd) {
  std::vector<HWND> owned;
  bool child;
  {
    std::lock_guard<std::mutex> lock(User().mutex);
    Window* w = FindWindowOrFail(hwnd);
    if (!w) return FALSE;
    if (w->thread != GetCurrentThreadId()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    if (w->dying) return TRUE;
    child = w->parent != nullptr;
    // Owned windows are only gathered here; the recursive calls take the same non-recursive mutex
    // and must wait until it is released.
    for (HWND h : User().topLevel)
      if (Window* o = FindWindowLocked(h); o && o->owner == hwnd) owned.push_back(h);
  }
  for (HWND h : owned) DestroyWindow(h);
  if (child) NotifyParent(hwnd, WM_DESTROY);
  // The second test catches a window with its own visible bit set under a hidden parent, which
  // IsWindowVisible reports as not visible.
  if (IsWindowVisible(hwnd) || (GetWindowLongA(hwnd, GWL_STYLE) & WS_VISIBLE))
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  SendDestroyDown(hwnd);
  SendNcDestroyUp(hwnd);
  std::lock_guard<std::mutex> lock(User().mutex);
  ULONG_PTR v = reinterpret_cast<ULONG_PTR>(hwnd);
  // The window is dead by now, so it is fetched by slot. A different handle or an empty slot means
  // it has already been freed.
  Window* w = User().slots[(v >> 16) - 1];
  if (!w || w->handle != hwnd) return TRUE;
  if (w->native) OpenDisplay()->DestroyNativeWindow(w->native);
  if (Window* p = w->parent ? FindWindowLocked(w->parent) : nullptr) {
    auto& s = p->children;
    s.erase(std::remove(s.begin(), s.end(), hwnd), s.end());
  } else if (!w->parent) {
    auto& s = User().topLevel;
    s.erase(std::remove(s.begin(), s.end(), hwnd), s.end());
  }
  FreeTreeLocked(w);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) {
  std::lock_guard<std::mutex> lock(User().mutex);
  return FindWindowLocked(hwnd) != nullptr;
}

// Every window up to the top level must have WS_VISIBLE; a parent that no longer resolves makes
// the answer FALSE.
BOOL IsWindowVisible(HWND hwnd) {
  std::lock_guard<std::mutex> lock(User().mutex);
  for (Window* w = FindWindowLocked(hwnd); w; w = w->parent ? FindWindowLocked(w->parent) : nullptr) {
    if (!(w->style & WS_VISIBLE)) return FALSE;
    if (!w->parent) return TRUE;
  }
  return FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
  std::lock_guard<std::mutex> lock(User().mutex);
  Window* w = FindWindowLocked(hwnd);
  return w && !(w->style & WS_DISABLED);
}

// The return value is the earlier state, not success: non-zero means the window was disabled
// before. FALSE also stands for a bad handle, which sets the last error.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
  bool wasDisabled;
  {
    std::lock_guard<std::mutex> lock(User().mutex);
    Window* w = FindWindowOrFail(hwnd);
    if (!w) return FALSE;
    wasDisabled = (w->style & WS_DISABLED) != 0;
    // No change means no WM_ENABLE. Enabling an already enabled window compares false with false
    // and returns here.
    if (wasDisabled == !enable) return wasDisabled;
    if (enable) w->style &= ~WS_DISABLED;
    else w->style |= WS_DISABLED;
  }
  SendMessageA(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled;
}

HWND GetWindow(HWND hwnd, UINT cmd) {
  std::lock_guard<std::mutex> lock(User().mutex);
  Window* w = FindWindowOrFail(hwnd);
  if (!w) return nullptr;
  // Children and owner are answered before the sibling list is fetched; the window itself is in
  // that list, so front and back below have an element to return.
  if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (cmd == GW_OWNER) return w->owner;
  auto& s = SiblingsLocked(w);
  auto it = std::find(s.begin(), s.end(), hwnd);
  switch (cmd) {
    case GW_HWNDFIRST: return s.front();
    case GW_HWNDLAST: return s.back();
    case GW_HWNDNEXT: return it + 1 == s.end() ? nullptr : *(it + 1);
    case GW_HWNDPREV: return it == s.begin() ? nullptr : *(it - 1);
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
}

// An owner is reported only for WS_POPUP windows; an overlapped window with an owner gets null.
HWND GetParent(HWND hwnd) {
  std::lock_guard<std::mutex> lock(User().mutex);
  Window* w = FindWindowOrFail(hwnd);
  if (!w) return nullptr;
  if (w->style & WS_CHILD) return w->parent;
  return (w->style & WS_POPUP) ? w->owner : nullptr;
}

HWND GetDesktopWindow() {
  // The desktop is no window of the table: its value is one no slot ever has.
  return reinterpret_cast<HWND>(static_cast<ULONG_PTR>(0x10010));
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  std::lock_guard<std::mutex> lock(User().mutex);
  Window* w = FindWindowLocked(hwnd);
  if (!w) return nullptr;
  switch (flags) {
    case GA_PARENT: return w->parent ? w->parent : GetDesktopWindow();
    case GA_ROOT: return TopLevelOfLocked(w, nullptr)->handle;
    case GA_ROOTOWNER: {
      Window* r = TopLevelOfLocked(w, nullptr);
      while (Window* o = r->owner ? FindWindowLocked(r->owner) : nullptr) r = o;
      return r->handle;
    }
    default: return nullptr;
  }
}

// Counts descendants at any depth. The comparison begins with the window's parent, so a window is
// not its own child.
BOOL IsChild(HWND parent, HWND hwnd) {
  std::lock_guard<std::mutex> lock(User().mutex);
  for (Window* w = FindWindowLocked(hwnd); w && w->parent; w = FindWindowLocked(w->parent))
    if (w->parent == parent) return TRUE;
  return FALSE;
}

// Searches one sibling list from the top of the Z order, without descending. A null parent or the
// desktop value means the top-level windows. The search resumes just below a given sibling, and a
// sibling not in the list finds nothing.
HWND FindWindowExA(HWND parent, HWND after, LPCSTR className, LPCSTR windowName) {
  std::lock_guard<std::mutex> lock(User().mutex);
  std::vector<HWND>* list = &User().topLevel;
  if (parent && parent != GetDesktopWindow()) {
    Window* p = FindWindowOrFail(parent);
    if (!p) return nullptr;
    list = &p->children;
  }
  WindowClass* cls = className ? FindClassLocked(className) : nullptr;
  if (className && !cls) return nullptr;
  auto it = list->begin();
  if (after) {
    it = std::find(list->begin(), list->end(), after);
    if (it == list->end()) return nullptr;
    ++it;
  }
  for (; it != list->end(); ++it) {
    Window* w = FindWindowLocked(*it);
    if (!w || (cls && w->cls != cls)) continue;
    // Compares the stored text, case included, and sends no WM_GETTEXT, which would call a
    // procedure with the lock held.
    if (windowName && strcmp(w->text.c_str(), windowName) != 0) continue;
    return *it;
  }
  return nullptr;
}

// Looks at direct children only; when ids repeat, the one highest in the Z order wins.
HWND GetDlgItem(HWND dialog, int id) {
  std::lock_guard<std::mutex> lock(User().mutex);
  Window* w = FindWindowOrFail(dialog);
  if (!w) return nullptr;
  for (HWND c : w->children)
    if (Window* cw = FindWindowLocked(c); cw && static_cast<int>(cw->id) == id) return c;
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  std::lock_guard<std::mutex> lock(User().mutex);
  Window* w = FindWindowLocked(hwnd);
  return w && (w->style & WS_CHILD) ? static_cast<int>(w->id) : 0;
}

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
  std::lock_guard<std::mutex> lock(User().mutex);
  Window* w = FindWindowForLongsLocked(hwnd);
  if (!w) return 0;
  switch (index) {
    // The cast through LONG extends the sign, so a style with WS_POPUP, the top bit, comes back
    // negative in a 64-bit result.
    case GWL_STYLE: return static_cast<LONG>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG>(w->exStyle);
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    case GWLP_ID: return w->id;
    case GWLP_USERDATA: return w->userData;
    default: break;
  }
  // The whole value must lie inside the extra bytes: with 8 of them and an 8-byte LONG_PTR, only
  // index 0 passes. The copy by memcpy allows any byte offset, aligned or not.
  if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w->extra.size()) {
    LONG_PTR v;
    std::memcpy(&v, w->extra.data() + index, sizeof v);
    return v;
  }
  SetLastError(ERROR_INVALID_INDEX);
  return 0;
}

LONG GetWindowLongA(HWND hwnd, int index) {
  // Extra bytes are read here with the size of a LONG, so with 8 of them index 4 works, which
  // GetWindowLongPtrA would refuse. Negative indexes share the pointer form and are cut to 32
  // bits.
  if (index >= 0) {
    std::lock_guard<std::mutex> lock(User().mutex);
    Window* w = FindWindowForLongsLocked(hwnd);
    if (!w) return 0;
    if (static_cast<size_t>(index) + sizeof(LONG) > w->extra.size()) {
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
    LONG v;
    std::memcpy(&v, w->extra.data() + index, sizeof v);
    return v;
  }
  return static_cast<LONG>(GetWindowLongPtrA(hwnd, index));
}

namespace {
// Reads the old style, sends WM_STYLECHANGING unlocked, then stores whatever the handler left in
// styleNew, so a procedure can alter the change. The window is looked up again because that
// handler may have destroyed it.
LONG_PTR SetStyle(HWND hwnd, int index, DWORD value) {
  DWORD old;
  {
    std::lock_guard<std::mutex> lock(User().mutex);
    Window* w = FindWindowLocked(hwnd);
    if (!w) return 0;
    old = index == GWL_STYLE ? w->style : w->exStyle;
  }
  STYLESTRUCT ss{old, value};
  SendMessageA(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
  {
    std::lock_guard<std::mutex> lock(User().mutex);
    Window* w = FindWindowLocked(hwnd);
    if (!w) return 0;
    (index == GWL_STYLE ? w->style : w->exStyle) = ss.styleNew;
  }
  SendMessageA(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
  return static_cast<LONG>(old);
}

// Under the lock: writes an extra-byte value of size bytes.
LONG_PTR SetExtraLocked(Window* w, int index, LONG_PTR value, size_t size) {
  if (index < 0 || static_cast<size_t>(index) + size > w->extra.size()) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  LONG_PTR old = 0;
  // A LONG write touches 4 bytes only, leaving the neighbouring extra bytes alone; the old value
  // is sign-extended on return.
  if (size == sizeof(LONG)) {
    LONG o, v = static_cast<LONG>(value);
    std::memcpy(&o, w->extra.data() + index, size);
    std::memcpy(w->extra.data() + index, &v, size);
    old = o;
  } else {
    std::memcpy(&old, w->extra.data() + index, size);
    std::memcpy(w->extra.data() + index, &value, size);
  }
  return old;
}

LONG_PTR SetLong(HWND hwnd, int index, LONG_PTR value, size_t size) {
  if (index == GWL_STYLE || index == GWL_EXSTYLE) {
    // Style changes send messages, so they need a live window. The other indexes below also work
    // during the window's WM_NCDESTROY.
    if (!IsWindow(hwnd)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    return SetStyle(hwnd, index, static_cast<DWORD>(value));
  }
  std::lock_guard<std::mutex> lock(User().mutex);
  Window* w = FindWindowForLongsLocked(hwnd);
  if (!w) return 0;
  LONG_PTR old;
  switch (index) {
    case GWLP_WNDPROC:
      old = reinterpret_cast<LONG_PTR>(w->proc);
      w->proc = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWLP_HINSTANCE:
      old = reinterpret_cast<LONG_PTR>(w->instance);
      w->instance = reinterpret_cast<HINSTANCE>(value);
      return old;
    case GWLP_ID: old = w->id; w->id = value; return old;
    case GWLP_USERDATA: old = w->userData; w->userData = value; return old;
    case GWLP_HWNDPARENT:
      old = reinterpret_cast<LONG_PTR>(w->owner);
      // Only a window without a parent takes a new owner; for a child the stored owner stays as it
      // is.
      if (!w->parent) w->owner = reinterpret_cast<HWND>(value);
      return old;
    default: return SetExtraLocked(w, index, value, size);
  }
}
}  // namespace

LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  return SetLong(hwnd, index, value, sizeof(LONG_PTR));
}

LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
  // The size matters only for extra bytes; the fields behind negative indexes are written whole.
  return static_cast<LONG>(SetLong(hwnd, index, value, index >= 0 ? sizeof(LONG) : sizeof(LONG_PTR)));
}

// Calls the given procedure directly, without consulting the window table, so a replacement
// procedure can pass messages on to the one it replaced.
LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // The text travels as WM_SETTEXT, so the window's procedure decides what is stored and whether
  // this succeeds. Null is sent as an empty string.
  return SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) != 0;
}

int GetWindowTextA(HWND hwnd, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  // Ended early so the caller reads an empty string if no procedure fills the buffer.
  buffer[0] = 0;
  return static_cast<int>(SendMessageA(hwnd, WM_GETTEXT, size, reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND hwnd) {
  return static_cast<int>(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

namespace {
// Gives an atom and its name the same key: a name registered as atom 0xC001 and the atom itself
// both become "#49153". A name without an atom is upper-cased, which makes lookups ignore case.
std::string PropKey(LPCSTR name) {
  if (IS_INTRESOURCE(name)) return AtomNameText(reinterpret_cast<ULONG_PTR>(name));
  ATOM atom = GlobalFindAtomA(name);
  if (atom) return AtomNameText(atom);
  std::string key(name);
  for (char& c : key) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return key;
}
}  // namespace

BOOL SetPropA(HWND hwnd, LPCSTR name, HANDLE data) {
  if (!name) return FALSE;
  // The key is made before locking, because GlobalFindAtomA is a public call and not one of the
  // functions meant to run under the lock.
  std::string key = PropKey(name);
  std::lock_guard<std::mutex> lock(User().mutex);
  Window* w = FindWindowOrFail(hwnd);
  if (!w) return FALSE;
  // An existing value under the key is replaced. The window stores only the handle and never
  // releases what it refers to.
  w->props[key] = data;
  return TRUE;
}

HANDLE GetPropA(HWND hwnd, LPCSTR name) {
  if (!name) return nullptr;
  std::string key = PropKey(name);
  std::lock_guard<std::mutex> lock(User().mutex);
  Window* w = FindWindowLocked(hwnd);
  if (!w) return nullptr;
  auto it = w->props.find(key);
  return it == w->props.end() ? nullptr : it->second;
}

// Hands the stored value back so the caller can release it. It has to run by WM_DESTROY at the
// latest: SendNcDestroyUp clears the properties before WM_NCDESTROY, and the lookup here no longer
// finds the window then.
HANDLE RemovePropA(HWND hwnd, LPCSTR name) {
  if (!name) return nullptr;
  std::string key = PropKey(name);
  std::lock_guard<std::mutex> lock(User().mutex);
  Window* w = FindWindowLocked(hwnd);
  if (!w) return nullptr;
  auto it = w->props.find(key);
  if (it == w->props.end()) return nullptr;
  HANDLE data = it->second;
  w->props.erase(it);
  return data;
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
  std::lock_guard<std::mutex> lock(User().mutex);
  Window* w = FindWindowOrFail(hwnd);
  if (!w) return 0;
  // Written only for a live window; after a failure the caller's variable keeps its old value.
  if (processId) *processId = GetCurrentProcessId();
  return w->thread;
}
