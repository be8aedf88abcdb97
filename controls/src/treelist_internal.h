// The TreeList's inside: the node and cell records, the instance, the lock and the deferred-work
// queue, and the functions the window procedure's files share (treelist*.cpp).
#pragma once

#include <atomic>
#include <cstddef>

#include "controls/treelist.h"
#include "platform/kernel/sync.h"

// One item. Allocated as one block: this record, then the caller-sized extra area.
struct TreeListNode {
  LPARAM lParam;
  char* text;        // own copy; null for a callback label or no label
  UINT state;
  int image;
  int selectedImage;
  int textWidth;     // cached pixel width, 0 = not measured
  UINT firstChild;
  UINT lastChild;
  UINT prevSibling;
  UINT nextSibling;
  UINT rowPlusOne;   // row index + 1 while listed
  UINT parent;
  UINT textLength;   // 32-bit: a long label must not wrap
  WORD level;
  BYTE callbacks;    // TLCB_*
  BYTE flags;        // TLNF_*
  BYTE moveMark;
  COLORREF backColour;
  COLORREF textColour;
};
static_assert(sizeof(TreeListNode) % alignof(LPARAM) == 0,
              "the extra area follows the node aligned");

#define TLCB_TEXT 0x01
#define TLCB_IMAGE 0x02
#define TLCB_SELIMAGE 0x20
#define TLCB_CHILDREN 0x40

#define TLNF_AUTOBUTTON 0x01  // the button follows the child list
#define TLNF_BUTTON 0x02      // a button is shown
#define TLNF_IMAGEDRAWN 0x04
#define TLNF_HOT 0x08
#define TLNF_TEXTCOLOUR 0x10
#define TLNF_BACKCOLOUR 0x20
#define TLNF_FOCUSRECT 0x40
#define TLNF_LINEBELOW 0x80

// One cell of a column >= 1, created on first use.
struct TreeListCell {
  char* text;
  UINT state;
  int image;
  int textWidth;
  UINT textLength;
  BYTE callbacks;
  BYTE flags;
  COLORREF backColour;
  COLORREF textColour;
};

struct TreeListColumn {
  LPCSTR choiceList;
  int imageBase;
  SHORT nominalWidth;
  SHORT width;
  SHORT minWidth;
  SHORT savedWidth;
  BYTE minEnforced;
  BYTE weight;
  BYTE nextColumn;
  BYTE position;
  BYTE align;
  BYTE kind;
  BYTE kindFlags;
  BYTE choiceCount;
  BYTE separator;
  BYTE sortMark;
  BYTE ownerPaint;
};

// Kinds of deferred work.
enum TreeListQueueKind {
  TLQ_SETSTATE = 1,
  TLQ_SETSTATEQUIET = 2,
  TLQ_EXPAND = 3,
  TLQ_SELCHANGEDDELETED = 4,
  TLQ_HSCROLL = 5,
  TLQ_VSCROLL = 6,
  TLQ_HSCROLLBAR = 7,
  TLQ_VSCROLLBAR = 8,
  TLQ_RELIST = 9,
  TLQ_REDRAWCELL = 10,
  TLQ_REDRAWALL = 11,
  TLQ_REDRAWROW = 12,
};

struct TreeListQueueItem {
  TreeListQueueItem* next;
  LPARAM value1;
  LPARAM value2;
  int kind;
};

struct TreeListInstance {
  HWND hwnd = nullptr;
  DWORD windowThread = 0;
  CRITICAL_SECTION lock;
  HANDLE busyRelease = nullptr;  // semaphore: one count per caller waiting for busy to clear
  UINT busyWaiters = 0;
  DWORD busyThread = 0;
  bool busy = false;

  // Node table, indexed by item number (slot 0 unused), capacity + 1 entries.
  TreeListNode** nodes = nullptr;
  UINT capacity = 0;
  std::atomic<UINT> itemCount{0};
  UINT lastAllocated = 0;
  TreeListCell** cells[TREELIST_MAXCOLUMNS] = {};  // columns 1..31, capacity + 1 entries
  std::atomic<UINT> extraSize{0};
  UINT firstTop = 0;
  UINT lastTop = 0;

  // Rows.
  UINT* rows = nullptr;  // capacity entries (at least 1)
  std::atomic<UINT> rowCount{0};
  std::atomic<int> topRow{0};
  int hOffset = 0;
  int clientWidth = 0;
  int clientHeight = 0;
  int headerHeight = 0;
  std::atomic<int> fullRows{0};  // rows fully visible below the header
  std::atomic<int> partRows{0};  // the same with a partly visible last row
  ULONGLONG lastVScrollTick = 0;
  bool vscrollQueued = false;

  // Columns.
  std::atomic<UINT> columnCount{0};
  TreeListColumn columns[TREELIST_MAXCOLUMNS] = {};
  BYTE order[TREELIST_MAXCOLUMNS] = {};
  int columnLeft[TREELIST_MAXCOLUMNS + 1] = {};
  COLORREF columnTextColour[TREELIST_MAXCOLUMNS] = {};

  // Selection.
  UINT caretItem = 0;
  UINT caretColumn = 0;
  std::atomic<UINT> selectionCount{0};
  UINT focusItem = 0;
  UINT focusColumn = 0;
  UINT anchorItem = 0;
  UINT hotItem = 0;
  UINT hotColumn = 0;
  UINT lastChecked = 0;
  UINT insertMark = 0;

  // Geometry and fonts.
  std::atomic<int> itemHeight{0};
  bool heightExplicit = false;
  std::atomic<int> indent{19};
  int lineOffset = 7;
  int buttonHalf = 0;
  bool linesAtRoot = false;
  HFONT itemFont = nullptr;
  HFONT boldFont = nullptr;
  bool ownBoldFont = false;
  int textHeight = 0;
  int underlineOffset = 0;
  bool fixedPitch = false;
  int ellipsisWidth[2] = {};
  int imageHeight[5] = {};  // state, normal, cell check boxes, alternate, header

  // Deferred work.
  TreeListQueueItem* queueHead = nullptr;
  TreeListQueueItem* queueTail = nullptr;
  bool queuePosted = false;

  // Options (TLM_OPTION).
  int expandedImageDelta = 1;
  UINT noDragMask = 0;
  UINT dragFlags = 0;
  UINT fixedRows = 0;
  UINT noFixedLine = 0;
  signed char clickEditMode = 0;
  std::atomic<LONG_PTR> cellPaintCallback{0};
  std::atomic<LONG_PTR> cellPaintData{0};
  signed char minItemHeight = 0;
  UINT checkLockMask = 0;
  BYTE scrollMargin = 3;
  UINT spanColumns = 0;
  BYTE autoFitMargin = 0;
  std::atomic<LONG_PTR> editFixedOnly{0};

  std::atomic<DWORD> style{0};
  std::atomic<DWORD> extStyle{0};
  bool hasFocus = false;
  std::atomic<bool> enabled{true};
  bool redrawOff = false;
  bool noExpandNotify = false;
  bool deferWindow = false;  // a deferred call runs: redraws and the scroll bar are queued
};

// ---- treelist_store.cpp -------------------------------------------------------------------
// Allocation of every table and record; tests can make the n-th next allocation fail.
void* TreeListAlloc(size_t bytes);  // zeroed
void TreeListFree(void* block);
void TreeListFailAllocationForTesting(int nth);  // 1 = the next one; 0 turns it off

TreeListInstance* TreeListFromWindow(HWND hwnd);
LRESULT TreeListCreate(HWND hwnd, const CREATESTRUCTA* create);
void TreeListDestroy(TreeListInstance* tl);
void TreeListFinalRelease(HWND hwnd, TreeListInstance* tl);
void TreeListThemeInit();
void TreeListThemeRelease();
HPEN TreeListSharedPen();
HBRUSH TreeListSharedPatternBrush();

// The lock: Leave gives up every level this thread holds and tells how many to take back.
inline void TreeListLock(TreeListInstance* tl) { EnterCriticalSection(&tl->lock); }
inline void TreeListUnlockOnce(TreeListInstance* tl) { LeaveCriticalSection(&tl->lock); }
// Holds the lock for a scope: the entry points that wait out a busy window thread.
class TreeListScopedLock {
 public:
  explicit TreeListScopedLock(TreeListInstance* tl) : tl_(tl) { TreeListLock(tl); }
  ~TreeListScopedLock() { TreeListUnlockOnce(tl_); }
  TreeListScopedLock(const TreeListScopedLock&) = delete;
  TreeListScopedLock& operator=(const TreeListScopedLock&) = delete;

 private:
  TreeListInstance* tl_;
};
LONG TreeListUnlockAll(TreeListInstance* tl);
void TreeListRelock(TreeListInstance* tl, LONG depth);
// While another thread's sort or sorted insert runs: waits (serving sends) until it ends, with
// every level of the lock given up meanwhile. False when the busy thread is the caller itself.
// The compare functions and handlers that run while busy must keep the lock order: they may
// take the instance lock, never a lock that a caller of the tree holds while it calls in.
bool TreeListWaitNotBusy(TreeListInstance* tl);
void TreeListSetBusy(TreeListInstance* tl);
void TreeListClearBusy(TreeListInstance* tl);

// Sends WM_NOTIFY to the parent with the lock left; re-takes it.
LRESULT TreeListNotify(TreeListInstance* tl, NMHDR* header);
// Appends deferred work and posts TLM_RUNQUEUE unless posted already; lock held.
void TreeListQueueOp(TreeListInstance* tl, int kind, LPARAM value1, LPARAM value2);
LRESULT TreeListRunQueue(TreeListInstance* tl);

// Nodes and cells; lock held.
inline TreeListNode* TreeListNodeOf(const TreeListInstance* tl, UINT item) {
  return item && item <= tl->capacity ? tl->nodes[item] : nullptr;
}
inline BYTE* TreeListExtraOf(TreeListNode* node) { return reinterpret_cast<BYTE*>(node + 1); }
TreeListCell* TreeListCellOf(TreeListInstance* tl, UINT item, UINT column, bool create);
// Grows the tables when full; false leaves everything unchanged.
bool TreeListGrowTables(TreeListInstance* tl);
UINT TreeListAllocateNumber(TreeListInstance* tl);
// The internal column store (the header comes with the columns' own code): the cell table and
// the column record of a new column at position; -1 when 32 exist or memory runs out.
int TreeListStoreInsertColumn(TreeListInstance* tl, UINT position);
char* TreeListCopyText(LPCSTR text, UINT* length);

// Item numbers from handles: 0 none; special handles keep their low 32 bits; a value that is
// neither a 32-bit number nor a sign-extended one gives 0xFFFFFFFF (unknown).
UINT TreeListHandleValue(HTREEITEM handle);
inline HTREEITEM TreeListHandle(UINT item) { return TREELIST_HANDLE(item); }
#define TLH_ROOT 0xFFFF0000u
#define TLH_UNKNOWN 0xFFFFFFFFu

// ---- treelist_items.cpp -------------------------------------------------------------------
LRESULT TreeListInsertItem(TreeListInstance* tl, const TVINSERTSTRUCTA* insert);
LRESULT TreeListDeleteItem(TreeListInstance* tl, WPARAM mode, HTREEITEM handle);
// Deletes one item and its subtree with TVN_DELETEITEMA and no relisting (window teardown).
void TreeListDeleteAll(TreeListInstance* tl);
LRESULT TreeListSetItem(TreeListInstance* tl, TVITEMA* item);
LRESULT TreeListGetItem(TreeListInstance* tl, TVITEMA* item);
LRESULT TreeListSetItemScoped(TreeListInstance* tl, TVITEMA* item);
LRESULT TreeListCountItems(TreeListInstance* tl, const TVITEMA* item);
LRESULT TreeListFindItem(TreeListInstance* tl, HTREEITEM start, TreeListFindInfo* find);
// The label of an item for comparisons: the stored text, or the callback text asked of the
// parent (lock left around it) unless quiet; copied into buffer (size bytes).
void TreeListLabelOf(TreeListInstance* tl, UINT item, char* buffer, int size, bool quiet);
int TreeListCompareNoCase(LPCSTR a, LPCSTR b);
// Next item in tree order (children first), 0 after the last.
UINT TreeListNextInTree(const TreeListInstance* tl, UINT item);
// Next item in tree order that stays inside the subtree of base; 0 after it.
UINT TreeListNextInSubtree(const TreeListInstance* tl, UINT item, UINT base, bool descend);
void TreeListUpdateButton(TreeListInstance* tl, TreeListNode* node);
// Links item before `before` (0 = last) under parent (0 = top level); unlinks it again.
void TreeListLink(TreeListInstance* tl, UINT item, UINT parent, UINT before);
void TreeListUnlink(TreeListInstance* tl, UINT item);

// ---- treelist_sort.cpp --------------------------------------------------------------------
LRESULT TreeListSortChildren(TreeListInstance* tl, UINT msg, WPARAM recursive, LPARAM lParam);
LRESULT TreeListMoveItem(TreeListInstance* tl, UINT position, HTREEITEM target,
                         HTREEITEM itemHandle);

// ---- treelist_rows.cpp --------------------------------------------------------------------
void TreeListRelistRows(TreeListInstance* tl, UINT fromItem);
// Relists from item when it is listed (0 = everything); through the queue when deferred.
void TreeListRelistFrom(TreeListInstance* tl, UINT item, bool deferred);
LRESULT TreeListExpandItem(TreeListInstance* tl, UINT item, UINT action);
LRESULT TreeListExpand(TreeListInstance* tl, WPARAM action, HTREEITEM handle);
int TreeListVScrollTo(TreeListInstance* tl, int row, UINT source, bool forced);
void TreeListUpdateVScrollBar(TreeListInstance* tl, bool forced);
void TreeListSetPageRows(TreeListInstance* tl);
void TreeListInvalidateAll(TreeListInstance* tl);
void TreeListInvalidateRow(TreeListInstance* tl, UINT item);
void TreeListInvalidateRowsFrom(TreeListInstance* tl, UINT row);
LRESULT TreeListSelectItem(TreeListInstance* tl, UINT item, UINT column, UINT action);
LRESULT TreeListToggleSelection(TreeListInstance* tl, UINT item, UINT column, UINT cause);
void TreeListEnsureRowVisible(TreeListInstance* tl, UINT item);
LRESULT TreeListGetNextItem(TreeListInstance* tl, WPARAM code, HTREEITEM handle);
void TreeListClampTopRow(TreeListInstance* tl, bool deferred);
void TreeListFillItemRecord(const TreeListInstance* tl, UINT item, UINT mask, TVITEMA* out);

// ---- treelist_metrics.cpp -----------------------------------------------------------------
HFONT TreeListGuiFont(int index);
void TreeListUpdateFonts(TreeListInstance* tl, HFONT font);
void TreeListAutoItemHeight(TreeListInstance* tl);
LRESULT TreeListSetItemHeight(TreeListInstance* tl, WPARAM height);
