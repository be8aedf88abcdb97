// The TreeList instance: creation and release, the shared drawing objects, the node and cell
// tables with their growth and numbering, the lock with the busy wait, notifications and the
// queue through which other threads hand window work to the window's thread.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/kernel/modules.h"
#include "treelist_internal.h"

namespace {

// Countdown for allocation failures in tests; 0 turns it off.
std::atomic<int> gFailAllocation{0};

// Shared drawing objects of all trees, under one process-wide mutex with their count.
struct SharedObjects {
  std::mutex mutex;
  // One less than the number of live trees: the first tree brings it from -1 to 0 and creates the
  // objects, and the release that brings it back to -1 deletes them.
  int references = -1;
  HPEN pen = nullptr;
  HBRUSH pattern = nullptr;
  HCURSOR arrow = nullptr, hand = nullptr, no = nullptr;
  bool themeLoaded = false;
  HMODULE theme = nullptr;
  FARPROC bufferedPaintInit = nullptr;
  FARPROC bufferedPaintUnInit = nullptr;
  // Entry points in the order of the name table in TreeListThemeInit; an entry stays null if the
  // library lacks it.
  FARPROC bound[10] = {};
};
SharedObjects& Shared() {
  static SharedObjects* s = new SharedObjects;  // never destructed: trees may outlive main
  return *s;
}

}  // namespace

// Returns zeroed memory, which the tables rely on: an empty slot is a null pointer. With the test
// counter at 2, the first call succeeds, the second returns null and later ones succeed again.
void* TreeListAlloc(size_t bytes) {
  int n = gFailAllocation.load();
  if (n > 0) {
    if (gFailAllocation.fetch_sub(1) == 1) return nullptr;
  }
  // At least one byte is requested, so a null result means failure even for a size of 0.
  return std::calloc(1, bytes ? bytes : 1);
}

void TreeListFree(void* block) { std::free(block); }

void TreeListFailAllocationForTesting(int nth) { gFailAllocation.store(nth); }

// Returns a copy to be freed with TreeListFree; null text gives an empty string. The zeroed block
// supplies the terminator, which length leaves out, and length is not written on failure.
char* TreeListCopyText(LPCSTR text, UINT* length) {
  size_t n = text ? std::strlen(text) : 0;
  if (n >= 0xFFFFFFFFu) return nullptr;
  char* copy = static_cast<char*>(TreeListAlloc(n + 1));
  if (!copy) return nullptr;
  if (n) std::memcpy(copy, text, n);
  if (length) *length = static_cast<UINT>(n);
  return copy;
}

// Reduces a handle to its 32-bit number. A 64-bit value of 0x100000005 becomes TLH_UNKNOWN rather
// than passing for item 5.
UINT TreeListHandleValue(HTREEITEM handle) {
  ULONG_PTR v = reinterpret_cast<ULONG_PTR>(handle);
  UINT low = static_cast<UINT>(v);
  // Shifted in two steps because a single shift by 32 is undefined where ULONG_PTR has 32 bits.
  ULONG_PTR high = v >> 31 >> 1;
  if (high == 0) return low;
  if (high == 0xFFFFFFFFu && (low & 0x80000000u)) return low;  // sign-extended special value
  return TLH_UNKNOWN;
}

// ---- Shared objects ----------------------------------------------------------------------

void TreeListThemeInit() {
  SharedObjects& s = Shared();
  std::lock_guard<std::mutex> guard(s.mutex);
  if (++s.references != 0) return;
  LOGBRUSH brush{BS_SOLID, GetSysColor(COLOR_BTNSHADOW), 0};
  s.pen = ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &brush, 0, nullptr);
  if (!s.pen) s.pen = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
  s.arrow = LoadCursorA(nullptr, IDC_ARROW);
  s.hand = LoadCursorA(nullptr, IDC_HAND);
  s.no = LoadCursorA(nullptr, IDC_NO);
  static const WORD kRows[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
  if (HBITMAP bits = CreateBitmap(8, 8, 1, 1, kRows)) {
    s.pattern = CreatePatternBrush(bits);
    // The brush keeps its own copy of the pattern, so the bitmap can go at once.
    DeleteObject(bits);
  }
  // The library is tried once per process, even if loading fails, and stays loaded when the last
  // tree goes; a later first tree reuses the bound functions.
  if (!s.themeLoaded) {
    s.themeLoaded = true;
    s.theme = LoadLibraryA("UxTheme.dll");
    if (s.theme) {
      static const char* const kNames[10] = {
          "SetWindowTheme",   "EndBufferedPaint", "BeginBufferedPaint",
          "BufferedPaintInit", "BufferedPaintUnInit", "OpenThemeData",
          "CloseThemeData",   "DrawThemeBackground", "GetThemePartSize",
          "GetThemeBackgroundContentRect"};
      for (int i = 0; i < 10; ++i) s.bound[i] = GetProcAddress(s.theme, kNames[i]);
      // These indexes must follow the order of kNames.
      s.bufferedPaintInit = s.bound[3];
      s.bufferedPaintUnInit = s.bound[4];
    }
  }
  if (s.bufferedPaintInit) s.bufferedPaintInit();
}

void TreeListThemeRelease() {
  SharedObjects& s = Shared();
  std::lock_guard<std::mutex> guard(s.mutex);
  // A release without a matching init is ignored, so the count cannot drop below -1.
  if (s.references < 0) return;
  if (--s.references >= 0) return;
  // The cursors are left alone: LoadCursorA with a null instance returns shared system cursors,
  // which must not be destroyed.
  if (s.pen) DeleteObject(s.pen);
  if (s.pattern) DeleteObject(s.pattern);
  s.pen = nullptr;
  s.pattern = nullptr;
  if (s.bufferedPaintUnInit) s.bufferedPaintUnInit();
}

// The handle remains owned by the shared objects and is valid as long as at least one tree holds a
// reference; callers must not delete it.
HPEN TreeListSharedPen() {
  std::lock_guard<std::mutex> guard(Shared().mutex);
  return Shared().pen;
}

HBRUSH TreeListSharedPatternBrush() {
  std::lock_guard<std::mutex> guard(Shared().mutex);
  return Shared().pattern;
}

// ---- Lock and busy -----------------------------------------------------------------------

LONG TreeListUnlockAll(TreeListInstance* tl) {
  if (static_cast<DWORD>(static_cast<ULONG_PTR>(tl->lock.OwningThread)) != GetCurrentThreadId())
    return 0;
  // Read once before the loop, since each leave lowers the count.
  LONG depth = tl->lock.RecursionCount.load();
  for (LONG i = 0; i < depth; ++i) LeaveCriticalSection(&tl->lock);
  return depth;
}

void TreeListRelock(TreeListInstance* tl, LONG depth) {
  for (LONG i = 0; i < depth; ++i) EnterCriticalSection(&tl->lock);
}

// Called with the lock held, and returns with it held at the same depth. False means this thread
// set busy itself, where waiting would never end. Item pointers read before the call may be stale
// after it, as the lock can be given up meanwhile.
bool TreeListWaitNotBusy(TreeListInstance* tl) {
  // Checked again after each wake, because another thread may have set busy before this one got
  // the lock back.
  while (tl->busy) {
    if (tl->busyThread == GetCurrentThreadId()) return false;
    // Counted as a waiter under the lock, so the count the busy thread releases is ours.
    ++tl->busyWaiters;
    HANDLE release = tl->busyRelease;
    LONG depth = TreeListUnlockAll(tl);
    for (;;) {
      // Sent messages must wake the wait too: the busy thread may be sending to a window of this
      // thread, and each would otherwise wait for the other.
      DWORD r = MsgWaitForMultipleObjects(1, &release, FALSE, INFINITE, QS_SENDMESSAGE);
      if (r != WAIT_OBJECT_0 + 1) break;
      MSG m;
      PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);  // runs the sends waiting for this thread
    }
    TreeListRelock(tl, depth);
  }
  return true;
}

// Call with the lock held, before giving it up; the flag then keeps out threads that go through
// TreeListWaitNotBusy.
void TreeListSetBusy(TreeListInstance* tl) {
  tl->busy = true;
  tl->busyThread = GetCurrentThreadId();
}

void TreeListClearBusy(TreeListInstance* tl) {
  tl->busy = false;
  tl->busyThread = 0;
  if (tl->busyWaiters) {
    // One count for each registered waiter, so each can pass the semaphore once. They still need
    // the lock, which this thread holds, before they can look at busy again.
    ReleaseSemaphore(tl->busyRelease, static_cast<LONG>(tl->busyWaiters), nullptr);
    tl->busyWaiters = 0;
  }
}

// ---- Notifications and the queue ---------------------------------------------------------

LRESULT TreeListNotify(TreeListInstance* tl, NMHDR* header) {
  HWND hwnd = tl->hwnd;
  header->hwndFrom = hwnd;
  header->idFrom = static_cast<UINT_PTR>(GetWindowLongPtrA(hwnd, GWLP_ID));
  HWND parent = GetParent(hwnd);
  LONG depth = TreeListUnlockAll(tl);
  LRESULT r = parent ? SendMessageA(parent, WM_NOTIFY, header->idFrom,
                                    reinterpret_cast<LPARAM>(header))
                     : 0;
  TreeListRelock(tl, depth);
  return r;
}

// Appends a request; the caller holds the lock, which guards the queue. One TLM_RUNQUEUE serves
// all requests added until the queue has run empty.
void TreeListQueueOp(TreeListInstance* tl, int kind, LPARAM value1, LPARAM value2) {
  auto* q = static_cast<TreeListQueueItem*>(TreeListAlloc(sizeof(TreeListQueueItem)));
  if (!q) return;  // the request is dropped
  q->kind = kind;
  q->value1 = value1;
  q->value2 = value2;
  if (tl->queueTail)
    tl->queueTail->next = q;
  else
    tl->queueHead = q;
  tl->queueTail = q;
  if (!tl->queuePosted) {
    tl->queuePosted = true;
    // A failed post must not leave the flag set: every later request would wait for a
    // TLM_RUNQUEUE that never comes.
    if (!PostMessageA(tl->hwnd, TLM_RUNQUEUE, 0, 0)) tl->queuePosted = false;
  }
}

namespace {

void RunQueueItem(TreeListInstance* tl, const TreeListQueueItem& q) {
  switch (q.kind) {
    case TLQ_SETSTATE:
    case TLQ_SETSTATEQUIET: {
      TVITEMA item{};
      item.mask = TVIF_STATE | TVIF_HANDLE;
      item.hItem = TreeListHandle(static_cast<UINT>(q.value1));
      // The low word of value2 holds the new state bits and the high word the mask: 0x00200020
      // sets bit 0x20 and leaves the others alone.
      item.state = static_cast<UINT>(q.value2) & 0xFFFF;
      item.stateMask = (static_cast<UINT>(q.value2) >> 16) & 0xFFFF;
      // Saved and put back rather than cleared, so a quiet period that was already running goes
      // on.
      bool quiet = tl->noExpandNotify;
      if (q.kind == TLQ_SETSTATEQUIET) tl->noExpandNotify = true;
      TreeListSetItem(tl, &item);
      tl->noExpandNotify = quiet;
      break;
    }
    case TLQ_EXPAND:
      // The deferred bit is removed, as this is the deferred call itself.
      TreeListExpand(tl, static_cast<WPARAM>(q.value1) & ~static_cast<WPARAM>(TLE_DEFERRED),
                     TreeListHandle(static_cast<UINT>(q.value2)));
      break;
    case TLQ_SELCHANGEDDELETED: {
      // The old item is described from the queued number and lParam alone, without a lookup, since
      // its node may be gone by now.
      NMTREEVIEWA nm{};
      nm.hdr.code = TVN_SELCHANGEDA;
      nm.action = 0;
      nm.itemOld.mask = 0x801C;
      nm.itemOld.hItem = TreeListHandle(static_cast<UINT>(q.value1));
      nm.itemOld.state = TVIS_SELECTED;
      nm.itemOld.lParam = q.value2;
      TreeListNotify(tl, &nm.hdr);
      break;
    }
    case TLQ_HSCROLL:
      tl->hOffset = static_cast<int>(q.value2);
      SetScrollPos(tl->hwnd, SB_HORZ, tl->hOffset, TRUE);
      TreeListInvalidateAll(tl);
      break;
    case TLQ_VSCROLL:
      TreeListVScrollTo(tl, static_cast<int>(q.value2), 9, true);
      break;
    case TLQ_HSCROLLBAR:
      break;  // the horizontal bar follows the columns, which have none to show yet
    case TLQ_VSCROLLBAR:
      // Cleared before the update, so a change during it can queue another one.
      tl->vscrollQueued = false;
      TreeListUpdateVScrollBar(tl, true);
      break;
    case TLQ_RELIST: {
      UINT item = static_cast<UINT>(q.value1);
      // Item 0 relists from the top; an item deleted since the request was queued is skipped.
      if (!item || TreeListNodeOf(tl, item)) TreeListRelistFrom(tl, item, false);
      break;
    }
    case TLQ_REDRAWCELL:
    case TLQ_REDRAWROW:
      TreeListInvalidateRow(tl, static_cast<UINT>(q.value1));
      break;
    case TLQ_REDRAWALL:
      TreeListInvalidateAll(tl);
      break;
    default:
      break;
  }
}

}  // namespace

// Runs requests in the order they were queued, including those added while it runs, and returns
// how many it handled.
LRESULT TreeListRunQueue(TreeListInstance* tl) {
  TreeListLock(tl);
  LRESULT count = 0;
  for (;;) {
    TreeListQueueItem* q = tl->queueHead;
    if (!q) {
      // Cleared in the step that finds the queue empty: a request queued while one of the
      // operations had the lock out runs in this same message.
      tl->queuePosted = false;
      break;
    }
    // The entry is unlinked, copied and freed before it runs, because the operation may give up
    // the lock and let others change the queue.
    tl->queueHead = q->next;
    // Without this the next request would be appended to an entry that has been freed.
    if (!tl->queueHead) tl->queueTail = nullptr;
    TreeListQueueItem item = *q;
    TreeListFree(q);
    RunQueueItem(tl, item);
    ++count;
  }
  TreeListUnlockOnce(tl);
  return count;
}

// ---- Tables ------------------------------------------------------------------------------

bool TreeListGrowTables(TreeListInstance* tl) {
  if (tl->itemCount < tl->capacity) return true;
  UINT old = tl->capacity;
  unsigned long long wanted = static_cast<unsigned long long>(old) + old / 2 + 64;
  if (wanted >= TREELIST_MAXITEMS) wanted = TREELIST_MAXITEMS - 1;
  if (wanted <= old) return false;
  UINT cap = static_cast<UINT>(wanted);
  UINT columns = tl->columnCount;
  // Nodes and cells are indexed by item number, which starts at 1, hence one entry more than the
  // capacity; rows are indexed from 0.
  auto** nodes = static_cast<TreeListNode**>(TreeListAlloc((cap + 1) * sizeof(TreeListNode*)));
  auto* rows = static_cast<UINT*>(TreeListAlloc(cap * sizeof(UINT)));
  TreeListCell** cells[TREELIST_MAXCOLUMNS] = {};
  // All new tables must exist before an old one is touched, so a failure halfway only has to free
  // the new ones.
  bool ok = nodes && rows;
  for (UINT c = 1; ok && c < columns; ++c) {
    cells[c] = static_cast<TreeListCell**>(TreeListAlloc((cap + 1) * sizeof(TreeListCell*)));
    ok = cells[c] != nullptr;
  }
  if (!ok) {
    TreeListFree(nodes);
    TreeListFree(rows);
    for (UINT c = 1; c < columns; ++c) TreeListFree(cells[c]);
    return false;
  }
  // Copies slot 0 as well; the entries beyond the old capacity are already zero and so count as
  // free numbers.
  if (tl->nodes) std::memcpy(nodes, tl->nodes, (old + 1) * sizeof(TreeListNode*));
  if (tl->rows && old) std::memcpy(rows, tl->rows, old * sizeof(UINT));
  for (UINT c = 1; c < columns; ++c) {
    if (tl->cells[c]) std::memcpy(cells[c], tl->cells[c], (old + 1) * sizeof(TreeListCell*));
    TreeListFree(tl->cells[c]);
    tl->cells[c] = cells[c];
  }
  TreeListFree(tl->nodes);
  TreeListFree(tl->rows);
  tl->nodes = nodes;
  tl->rows = rows;
  tl->capacity = cap;
  return true;
}

// Searches onward from the last number given out and wraps from the capacity to 1, so a freed
// number is not reused at once and old handles stay invalid longer. Returns 0 if no number is
// free. The caller must fill the slot to claim the number.
UINT TreeListAllocateNumber(TreeListInstance* tl) {
  UINT cap = tl->capacity;
  if (!cap) return 0;
  UINT n = tl->lastAllocated;
  for (UINT i = 0; i < cap; ++i) {
    n = n >= cap ? 1 : n + 1;
    if (!tl->nodes[n]) {
      tl->lastAllocated = n;
      return n;
    }
  }
  return 0;
}

// Cells exist only once something has asked for them with create set; null otherwise means an
// empty cell, column 0, an unknown item or column, or a failed allocation.
TreeListCell* TreeListCellOf(TreeListInstance* tl, UINT item, UINT column, bool create) {
  if (column == 0 || column >= tl->columnCount || !tl->cells[column]) return nullptr;
  TreeListNode* node = TreeListNodeOf(tl, item);
  if (!node) return nullptr;
  TreeListCell*& slot = tl->cells[column][item];
  if (!slot && create) {
    slot = static_cast<TreeListCell*>(TreeListAlloc(sizeof(TreeListCell)));
    if (slot) {
      slot->state = node->state & 0x11;
      // Set explicitly because the zero from the allocation would be a valid image index.
      slot->image = I_IMAGENONE;
    }
  }
  return slot;
}

// Returns the number the column got, or -1 when the limit is reached or memory is short. The table
// is allocated before anything moves, so a failure changes nothing.
int TreeListStoreInsertColumn(TreeListInstance* tl, UINT position) {
  UINT count = tl->columnCount;
  if (count >= TREELIST_MAXCOLUMNS) return -1;
  UINT at = position < count ? position : count;
  if (count > 0) {
    // Column 0 holds the tree and never gets a cell table; a new column at 0 would move it,
    // so the first column stays the tree.
    if (at == 0) at = 1;
    auto** table =
        static_cast<TreeListCell**>(TreeListAlloc((tl->capacity + 1) * sizeof(TreeListCell*)));
    if (!table) return -1;
    // Runs from the top down so that each entry is copied before it is overwritten.
    for (UINT c = count; c > at; --c) {
      tl->cells[c] = tl->cells[c - 1];
      tl->columns[c] = tl->columns[c - 1];
      tl->columnTextColour[c] = tl->columnTextColour[c - 1];
    }
    tl->cells[at] = table;
  }
  TreeListColumn& col = tl->columns[at];
  col = TreeListColumn{};
  col.imageBase = -1;
  col.minWidth = 16;
  tl->columnTextColour[at] = CLR_INVALID;
  // Display order: later column numbers move up, the new one goes to its own position.
  BYTE order[TREELIST_MAXCOLUMNS];
  // For example, display order 2, 0, 1 with a new column 1 becomes 3, 1, 0, 2: the old columns 1
  // and 2 are now 2 and 3, and the new one stands at position 1.
  UINT n = 0;
  for (UINT p = 0; p < count; ++p) {
    if (p == at) order[n++] = static_cast<BYTE>(at);
    BYTE c = tl->order[p];
    order[n++] = static_cast<BYTE>(c >= at ? c + 1 : c);
  }
  if (at >= count) order[n++] = static_cast<BYTE>(at);
  std::memcpy(tl->order, order, n);
  for (UINT p = 0; p < n; ++p) {
    tl->columns[order[p]].position = static_cast<BYTE>(p);
    // The last column in display order gets the column count as its next column, which ends the
    // chain.
    tl->columns[order[p]].nextColumn = static_cast<BYTE>(p + 1 < n ? order[p + 1] : n);
  }
  // Column numbers from the insertion point on went up by one, so these must follow to stay on the
  // same column.
  if (tl->caretColumn >= at && count) ++tl->caretColumn;
  if (tl->hotColumn >= at && count) ++tl->hotColumn;
  if (tl->focusColumn >= at && count) ++tl->focusColumn;
  tl->columnCount = count + 1;
  return static_cast<int>(at);
}

// ---- Creation and release ----------------------------------------------------------------

TreeListInstance* TreeListFromWindow(HWND hwnd) {
  return reinterpret_cast<TreeListInstance*>(GetWindowLongPtrA(hwnd, 0));
}

// Acquires all that can fail first, so the error path has only these four to undo. The node table
// starts with just the unused slot 0 and grows on the first insertion.
LRESULT TreeListCreate(HWND hwnd, const CREATESTRUCTA* create) {
  void* block = TreeListAlloc(sizeof(TreeListInstance));
  auto** nodes = static_cast<TreeListNode**>(TreeListAlloc(sizeof(TreeListNode*)));
  auto* rows = static_cast<UINT*>(TreeListAlloc(sizeof(UINT)));
  HANDLE release = CreateSemaphoreA(nullptr, 0, 0x7FFFFFFF, nullptr);
  if (!block || !nodes || !rows || !release) {
    TreeListFree(block);
    TreeListFree(nodes);
    TreeListFree(rows);
    if (release) CloseHandle(release);
    return -1;
  }
  auto* tl = new (block) TreeListInstance;
  tl->nodes = nodes;
  tl->rows = rows;
  tl->busyRelease = release;
  TreeListThemeInit();
  InitializeCriticalSection(&tl->lock);
  // From here on TreeListFromWindow finds the tree, so its lock has to be ready before this line.
  SetWindowLongPtrA(hwnd, 0, reinterpret_cast<LONG_PTR>(tl));

  DWORD style = create ? static_cast<DWORD>(create->style) : GetWindowLongA(hwnd, GWL_STYLE);
  tl->hwnd = hwnd;
  tl->windowThread = GetWindowThreadProcessId(hwnd, nullptr);
  tl->style = style;
  tl->enabled = IsWindowEnabled(hwnd) != FALSE;
  // Scales with the icon height: 32 gives 4, 48 gives 6.
  tl->buttonHalf = GetSystemMetrics(SM_CYICON) * 4 / 32;
  tl->order[0] = 0;
  tl->columnLeft[0] = 0;
  // TVS_LINESATROOT counts only together with TVS_HASBUTTONS or TVS_HASLINES: style bits 4 alone
  // give false, 5 gives true.
  tl->linesAtRoot = (style & 3) ? ((style >> 2) & 1) != 0 : false;
  for (COLORREF& c : tl->columnTextColour) c = CLR_INVALID;
  RECT client{};
  GetClientRect(hwnd, &client);
  tl->clientWidth = client.right;
  tl->clientHeight = client.bottom;
  TreeListUpdateFonts(tl, nullptr);
  TreeListAutoItemHeight(tl);
  TreeListUpdateVScrollBar(tl, true);
  return 0;
}

// Empties the tree but keeps the instance, its lock and the node table, which TreeListFinalRelease
// frees. It must run first, since the final release frees the tables without the nodes they point
// to.
void TreeListDestroy(TreeListInstance* tl) {
  TreeListLock(tl);
  TreeListDeleteAll(tl);
  // The bold font is deleted only if the tree owns it.
  if (tl->ownBoldFont && tl->boldFont) DeleteObject(tl->boldFont);
  tl->boldFont = nullptr;
  tl->ownBoldFont = false;
  for (UINT c = 1; c < TREELIST_MAXCOLUMNS; ++c) {
    TreeListFree(tl->cells[c]);
    tl->cells[c] = nullptr;
  }
  tl->columnCount = 0;
  TreeListUnlockOnce(tl);
}

void TreeListFinalRelease(HWND hwnd, TreeListInstance* tl) {
  TreeListLock(tl);
  TreeListFree(tl->nodes);
  TreeListFree(tl->rows);
  tl->nodes = nullptr;
  tl->rows = nullptr;
  tl->capacity = 0;
  // Requests still waiting are dropped without being run.
  while (TreeListQueueItem* q = tl->queueHead) {
    tl->queueHead = q->next;
    TreeListFree(q);
  }
  // Cleared before the memory goes, so a later message finds a null instance instead of a freed
  // one.
  SetWindowLongPtrA(hwnd, 0, 0);
  // The lock has to be left before it is deleted, and it lives inside the instance, so both come
  // before the free.
  TreeListUnlockOnce(tl);
  DeleteCriticalSection(&tl->lock);
  CloseHandle(tl->busyRelease);
  // The instance was built with placement new in a TreeListAlloc block, so it is destroyed by hand
  // and the block freed separately.
  tl->~TreeListInstance();
  TreeListFree(tl);
  TreeListThemeRelease();
}
