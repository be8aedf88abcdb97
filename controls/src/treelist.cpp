// The TreeList window class and its window procedure: registration, the standard window
// messages, the tree-view and own messages, TLM_OPTION. The procedure may be called directly
// from any thread; every handler that touches the data takes the instance lock.
#include <mutex>

#include "treelist_internal.h"

namespace {

LRESULT CALLBACK TreeListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Guards gRegistered, so two threads cannot both find it false and register the class twice.
std::mutex gRegisterMutex;
bool gRegistered = false;

// Holds the instance lock for a scope, so that every early return in a handler gives it back.
struct Locked {
  explicit Locked(TreeListInstance* t) : tl(t) { TreeListLock(tl); }
  ~Locked() { TreeListUnlockOnce(tl); }
  TreeListInstance* tl;
};

// Reads or writes one option. Either way the answer is the value from before the call, so a caller
// can restore it later.
LRESULT Option(TreeListInstance* tl, WPARAM wParam, LPARAM lParam) {
  UINT slot = static_cast<UINT>(wParam) & ~TLO_WRITE;
  bool write = (static_cast<UINT>(wParam) & TLO_WRITE) != 0;
  // Slots 8, 9 and 16 are atomics written without the lock.
  switch (slot) {
    case TLO_CELLPAINTCALLBACK:
      // exchange fetches the old value and stores the new one in a single step, so a concurrent
      // writer cannot slip in between.
      return write ? tl->cellPaintCallback.exchange(lParam) : tl->cellPaintCallback.load();
    case TLO_CELLPAINTDATA:
      return write ? tl->cellPaintData.exchange(lParam) : tl->cellPaintData.load();
    case TLO_EDITFIXEDONLY:
      return write ? tl->editFixedOnly.exchange(lParam != 0) : tl->editFixedOnly.load();
    case TLO_WNDPROC:
      return reinterpret_cast<LRESULT>(&TreeListProc);
    case TLO_SELECTIONCOUNT:
      return tl->selectionCount;
    default:
      break;
  }
  if (slot < 1 || slot > 16) return 0;
  Locked lock(tl);
  LRESULT old = 0;
  switch (slot) {
    case TLO_EXPANDEDIMAGEDELTA:
      old = tl->expandedImageDelta;
      if (write && old != static_cast<int>(lParam)) {
        tl->expandedImageDelta = static_cast<int>(lParam);
        if (tl->rowCount) TreeListInvalidateAll(tl);
      }
      break;
    case TLO_NODRAGMASK:
      old = tl->noDragMask;
      if (write) tl->noDragMask = static_cast<UINT>(lParam);
      break;
    case TLO_DRAGFLAGS:
      old = tl->dragFlags;
      if (write) tl->dragFlags = static_cast<UINT>(lParam);
      break;
    case TLO_FIXEDROWS:
      old = tl->fixedRows;
      // lParam is narrowed to UINT before the comparison, because old was widened from an unsigned
      // field: in a 64-bit build -1 must compare as 4294967295.
      if (write && old != static_cast<LRESULT>(static_cast<UINT>(lParam))) {
        tl->fixedRows = static_cast<UINT>(lParam);
        TreeListInvalidateAll(tl);
      }
      break;
    case TLO_NOFIXEDLINE: {
      old = tl->noFixedLine ? 1 : 0;
      // Stored as the top bit or 0 but reported as 1 or 0. Each nonzero lParam gives the same
      // stored value, so repeating it causes no repaint.
      UINT value = lParam ? 0x80000000u : 0;
      if (write && value != tl->noFixedLine) {
        tl->noFixedLine = value;
        TreeListInvalidateAll(tl);
      }
      break;
    }
    case TLO_CLICKEDITMODE:
      old = tl->clickEditMode;
      // Just the low byte is kept, with its sign: 255 is stored and later reported as -1.
      if (write) tl->clickEditMode = static_cast<signed char>(lParam);
      break;
    case TLO_MINITEMHEIGHT:
      old = tl->minItemHeight;
      if (write && old != static_cast<signed char>(lParam)) {
        tl->minItemHeight = static_cast<signed char>(lParam);
        TreeListAutoItemHeight(tl);
        TreeListUpdateVScrollBar(tl, false);
      }
      break;
    case TLO_CHECKLOCKMASK:
      old = tl->checkLockMask;
      if (write) tl->checkLockMask = static_cast<UINT>(lParam);
      break;
    case TLO_SCROLLMARGIN:
      old = tl->scrollMargin;
      if (write) tl->scrollMargin = static_cast<BYTE>(lParam);
      break;
    case TLO_SPANCOLUMNS:
      old = tl->spanColumns;
      if (write && old != static_cast<LRESULT>(lParam & 0xFFFF)) {
        tl->spanColumns = static_cast<UINT>(lParam & 0xFFFF);
        TreeListInvalidateAll(tl);
      }
      break;
    case TLO_AUTOFITMARGIN:
      old = tl->autoFitMargin;
      if (write && old != static_cast<BYTE>(lParam)) {
        tl->autoFitMargin = static_cast<BYTE>(lParam);
        TreeListRelistRows(tl, 0);
      }
      break;
    default:
      break;
  }
  return old;
}

LRESULT SetExtendedStyle(TreeListInstance* tl, WPARAM mask, LPARAM value) {
  Locked lock(tl);
  // A mask of 0 means all bits. With old 5, mask 3 and value 2, bit 4 is kept and the result is 6.
  DWORD m = mask ? static_cast<DWORD>(mask) : 0xFFFFFFFFu;
  DWORD old = tl->extStyle;
  DWORD now = (old & ~m) | (static_cast<DWORD>(value) & m);
  // Stored before the helpers run, since they receive only tl and must find the new style there.
  tl->extStyle = now;
  DWORD changed = old ^ now;
  if (changed & 0x10400) {
    TreeListAutoItemHeight(tl);
    TreeListUpdateVScrollBar(tl, true);
  }
  if (changed & 0x40E0002) TreeListInvalidateAll(tl);
  // With TVS_EX_SUBSELECT going off, a caret beyond column 0 can no longer stand, so the caret
  // item is selected again. A caret in column 0 needs no change.
  if ((changed & TVS_EX_SUBSELECT) && !(now & TVS_EX_SUBSELECT) && tl->caretColumn)
    TreeListSelectItem(tl, tl->caretItem, 0, 0);
  if (changed & TVS_EX_HIDDENITEMS) TreeListRelistRows(tl, 0);
  // The caller gets the style now in force, not the earlier one.
  return now;
}

void StyleChanged(TreeListInstance* tl, const STYLESTRUCT* ss) {
  Locked lock(tl);
  DWORD old = ss->styleOld, now = ss->styleNew;
  tl->style = now;
  DWORD changed = old ^ now;
  if (changed & (TVS_CHECKBOXES | TVS_NONEVENHEIGHT)) {
    TreeListAutoItemHeight(tl);
    TreeListUpdateVScrollBar(tl, false);
  }
  if (changed & 0x347) {
    // Lines at the root need buttons or lines (bits 1 and 2) as well as TVS_LINESATROOT (bit 4):
    // style 5 gives true, style 4 alone gives false.
    tl->linesAtRoot = (now & 3) ? ((now >> 2) & 1) != 0 : false;
    TreeListInvalidateAll(tl);
  }
  if (changed & TVS_NOSCROLL) {
    // Both offsets go back to 0 before the bar is updated, because without scrolling the user
    // could not return from a scrolled position.
    tl->topRow = 0;
    tl->hOffset = 0;
    TreeListUpdateVScrollBar(tl, true);
  }
  if (changed & WS_DISABLED) {
    tl->enabled = !(now & WS_DISABLED);
    TreeListInvalidateAll(tl);
  }
}

void Size(TreeListInstance* tl, int width, int height) {
  Locked lock(tl);
  int oldHeight = tl->clientHeight;
  if (width != tl->clientWidth) {
    tl->clientWidth = width;
    TreeListInvalidateAll(tl);
  }
  if (height != oldHeight) {
    tl->clientHeight = height;
    // The page size is renewed first, as fullRows is read just below.
    TreeListSetPageRows(tl);
    int rows = static_cast<int>(tl->rowCount);
    int full = tl->fullRows;
    // When the window grows, the top row is pulled back so that blank space does not open under
    // the last row. With 100 rows, 20 full lines and top 90, 110 exceeds 101 and the top becomes
    // 81. Pages of two rows or fewer are left alone.
    if (height > oldHeight && full > 2 && tl->topRow + full > rows + 1) {
      int top = rows - full + 1;
      if (top < 0) top = 0;
      if (top != tl->topRow) TreeListVScrollTo(tl, top, 9, false);
    }
    TreeListUpdateVScrollBar(tl, false);
  }
}

LRESULT CALLBACK TreeListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TreeListInstance* tl = TreeListFromWindow(hwnd);
  // Handled before the test for tl, because the instance does not exist until TreeListCreate has
  // run.
  if (msg == WM_CREATE) return TreeListCreate(hwnd, reinterpret_cast<CREATESTRUCTA*>(lParam));
  // Windows sends some messages, such as WM_NCCREATE, before WM_CREATE; without an instance they
  // get the default treatment.
  if (!tl) return DefWindowProcA(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_DESTROY:
      TreeListDestroy(tl);
      return 0;
    case WM_NCDESTROY:
      // WM_NCDESTROY is the last message a window receives, so the window's hold on the instance
      // ends here, and tl is not used after this call.
      TreeListFinalRelease(hwnd, tl);
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_SIZE:
      Size(tl, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      return 0;
    case WM_ENABLE: {
      // EnableWindow has set the bit already; the style is made to agree with wParam.
      DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
      DWORD want = wParam ? (style & ~WS_DISABLED) : (style | WS_DISABLED);
      // SetWindowLongA sends WM_STYLECHANGED back into this procedure before it returns. It is
      // called before the lock is taken, and StyleChanged may have updated enabled already, in
      // which case the test below finds nothing to do.
      if (want != style) SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(want));
      Locked lock(tl);
      bool enabled = wParam != 0;
      if (enabled != tl->enabled) {
        tl->enabled = enabled;
        tl->style = want;
        TreeListInvalidateAll(tl);
      }
      return 0;
    }
    case WM_SETREDRAW: {
      Locked lock(tl);
      if (!wParam) {
        // Switching redraw off just sets the flag. DefWindowProcA is not called, as it would clear
        // the window's visible style.
        tl->redrawOff = true;
        return 0;
      }
      bool was = tl->redrawOff;
      tl->redrawOff = false;
      // A second WM_SETREDRAW with TRUE has nothing to catch up on and costs no repaint.
      if (was) {
        DefWindowProcA(hwnd, msg, wParam, lParam);
        TreeListInvalidateAll(tl);
        TreeListUpdateVScrollBar(tl, true);
      }
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // BeginPaint validates the update region; without it Windows would go on sending WM_PAINT. A
      // nonzero wParam skips this step.
      if (!wParam) {
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
      }
      return 0;
    }
    case WM_ERASEBKGND:
      // A nonzero answer says the background is dealt with, so nothing is erased ahead of
      // painting.
      return 1;
    case WM_SHOWWINDOW:
      if (wParam) {
        // The braces end the lock before DefWindowProcA is called.
        Locked lock(tl);
        TreeListUpdateVScrollBar(tl, true);
      }
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_SETFONT: {
      Locked lock(tl);
      TreeListUpdateFonts(tl, reinterpret_cast<HFONT>(wParam));
      // The item height is worked out after the fonts are in place, and the scroll bar is updated
      // after the height.
      TreeListAutoItemHeight(tl);
      TreeListUpdateVScrollBar(tl, false);
      TreeListInvalidateAll(tl);
      return 0;
    }
    case WM_GETFONT: {
      Locked lock(tl);
      return reinterpret_cast<LRESULT>(tl->itemFont);
    }
    case WM_STYLECHANGED:
      // wParam is cast to int because GWL_STYLE is negative. Changes of the extended window style
      // are ignored here.
      if (static_cast<int>(wParam) == GWL_STYLE && lParam)
        StyleChanged(tl, reinterpret_cast<const STYLESTRUCT*>(lParam));
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      NMHDR nm{};
      nm.code = msg == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS;
      Locked lock(tl);
      // Set before the notification, so a parent that reacts to it finds the control in its new
      // focus state.
      tl->hasFocus = msg == WM_SETFOCUS;
      TreeListInvalidateRow(tl, tl->caretItem);
      TreeListNotify(tl, &nm);
      return 0;
    }
    case WM_TIMER:
      return 0;
    case CCM_GETUNICODEFORMAT:
      // Zero means ANSI, in line with the A versions of the item messages handled below.
      return 0;

    case TVM_INSERTITEMA:
      // Insert, delete and expand are entered without the lock, whereas the item getters and
      // setters below run inside a Locked.
      return TreeListInsertItem(tl, reinterpret_cast<const TVINSERTSTRUCTA*>(lParam));
    case TVM_DELETEITEM:
      return TreeListDeleteItem(tl, wParam, reinterpret_cast<HTREEITEM>(lParam));
    case TVM_EXPAND:
      return TreeListExpand(tl, wParam, reinterpret_cast<HTREEITEM>(lParam));
    case TVM_GETCOUNT:
      return tl->itemCount;
    case TVM_GETINDENT:
      return tl->indent;
    case TVM_SETINDENT: {
      Locked lock(tl);
      int old = tl->indent;
      int value = static_cast<int>(wParam);
      // The indent is held between 5 and 64: a request for 3 gives 5 and one for 100 gives 64. The
      // old indent is returned.
      value = value < 5 ? 5 : value > 64 ? 64 : value;
      if (value != old) {
        tl->indent = value;
        TreeListInvalidateAll(tl);
      }
      return old;
    }
    case TVM_GETNEXTITEM: {
      Locked lock(tl);
      return TreeListGetNextItem(tl, wParam, reinterpret_cast<HTREEITEM>(lParam));
    }
    case TVM_SELECTITEM: {
      Locked lock(tl);
      UINT item = TreeListHandleValue(reinterpret_cast<HTREEITEM>(lParam));
      if (wParam == TVGN_CARET) {
        // Handle 0 is let through to clear the caret; a nonzero handle that matches no item is
        // turned down.
        if (item && !TreeListNodeOf(tl, item)) return 0;
        return TreeListSelectItem(tl, item, 0, 0x8000) ? 1 : 0;
      }
      if (wParam == TVGN_FIRSTVISIBLE) {
        TreeListNode* n = TreeListNodeOf(tl, item);
        // rowPlusOne is the row number plus one, so 0 can mean that the item has no row and cannot
        // become the first visible one.
        if (!n || !n->rowPlusOne) return 0;
        int row = static_cast<int>(n->rowPlusOne - 1);
        // With 50 rows and 10 full lines the limit is 41, so row 45 is cut to 41. If all rows fit,
        // the limit can be negative and the view goes to row 0.
        int limit = static_cast<int>(tl->rowCount) - tl->fullRows + 1;
        if (row > limit) row = limit < 0 ? 0 : limit;
        TreeListVScrollTo(tl, row, 9, false);
        return 1;
      }
      return 0;
    }
    case TVM_GETITEMA: {
      Locked lock(tl);
      return TreeListGetItem(tl, reinterpret_cast<TVITEMA*>(lParam));
    }
    case TVM_SETITEMA: {
      Locked lock(tl);
      return TreeListSetItem(tl, reinterpret_cast<TVITEMA*>(lParam));
    }
    case TVM_GETVISIBLECOUNT:
      return tl->fullRows;
    case TVM_SORTCHILDREN:
    case TVM_SORTCHILDRENCB:
      return TreeListSortChildren(tl, msg, wParam, lParam);
    case TVM_SETITEMHEIGHT: {
      Locked lock(tl);
      return TreeListSetItemHeight(tl, wParam);
    }
    case TVM_GETITEMHEIGHT:
      return tl->itemHeight;
    case TVM_GETITEMSTATE: {
      Locked lock(tl);
      TreeListNode* n = TreeListNodeOf(tl, TreeListHandleValue(reinterpret_cast<HTREEITEM>(wParam)));
      return n ? n->state : 0;
    }
    case TVM_SETEXTENDEDSTYLE:
      return SetExtendedStyle(tl, wParam, lParam);
    case TVM_GETEXTENDEDSTYLE:
      return tl->extStyle;

    case TLM_SETITEMPARAM:
    case TLM_GETITEMPARAM: {
      Locked lock(tl);
      TreeListNode* n = TreeListNodeOf(tl, TreeListHandleValue(reinterpret_cast<HTREEITEM>(lParam)));
      if (!n) return 0;
      // The item comes in lParam for both messages; wParam carries the new value. A returned 0 can
      // mean an unknown item or a stored 0.
      if (msg == TLM_GETITEMPARAM) return n->lParam;
      n->lParam = static_cast<LPARAM>(wParam);
      return 1;
    }
    case TLM_COUNTITEMS: {
      Locked lock(tl);
      return TreeListCountItems(tl, reinterpret_cast<const TVITEMA*>(lParam));
    }
    case TLM_RUNQUEUE:
      return TreeListRunQueue(tl);
    case TLM_SETITEMSCOPED: {
      Locked lock(tl);
      return TreeListSetItemScoped(tl, reinterpret_cast<TVITEMA*>(lParam));
    }
    case TLM_MOVEITEMBEFORE:
    case TLM_MOVEITEMAFTER:
    case TLM_MOVEITEMFIRSTCHILD:
    case TLM_MOVEITEMLASTCHILD:
      // The four messages share one call; the message's offset from TLM_MOVEITEM tells it where
      // the item should go.
      return TreeListMoveItem(tl, msg - TLM_MOVEITEM, reinterpret_cast<HTREEITEM>(wParam),
                              reinterpret_cast<HTREEITEM>(lParam));
    case TLM_OPTION:
      return Option(tl, wParam, lParam);
    case TLM_FINDITEM: {
      Locked lock(tl);
      return TreeListFindItem(tl, reinterpret_cast<HTREEITEM>(wParam),
                              reinterpret_cast<TreeListFindInfo*>(lParam));
    }
    case TLM_GETVISIBLEROWCOUNT:
      return tl->partRows;
    case TLM_SORTCHILDRENCB:
      return TreeListSortChildren(tl, msg, wParam, lParam);
    case TLM_GETITEMEXTRA: {
      Locked lock(tl);
      TreeListNode* n = TreeListNodeOf(tl, TreeListHandleValue(reinterpret_cast<HTREEITEM>(lParam)));
      if (!n || !tl->extraSize) return 0;
      return reinterpret_cast<LRESULT>(TreeListExtraOf(n));
    }
    case TLM_GETEXTRASIZE:
      return tl->extraSize;
    case TLM_SETEXTRASIZE: {
      // Answers -1 for a size out of range, 0 when items already exist, and otherwise the size
      // itself, so setting 0 also returns 0.
      if (lParam < 0 || lParam > TREELIST_MAXEXTRASIZE) return -1;
      Locked lock(tl);
      // The size can change only while the tree is empty, so items with different extra sizes do
      // not meet in one tree.
      if (tl->itemCount) return 0;
      tl->extraSize = static_cast<UINT>(lParam);
      return lParam;
    }
    case TLM_GETITEMROW: {
      Locked lock(tl);
      TreeListNode* n = TreeListNodeOf(tl, TreeListHandleValue(reinterpret_cast<HTREEITEM>(lParam)));
      return n && n->rowPlusOne ? static_cast<LRESULT>(n->rowPlusOne - 1) : -1;
    }
    case TLM_GETROWCOUNT:
      return tl->rowCount;
    case TLM_GETROWITEM: {
      Locked lock(tl);
      // The sign is tested first, because a negative lParam would turn into a huge unsigned number
      // in the second test.
      if (lParam < 0 || static_cast<ULONG_PTR>(lParam) >= tl->rowCount) return 0;
      UINT item = tl->rows[lParam];
      TreeListNode* n = TreeListNodeOf(tl, item);
      // The entry counts only if the node points back to the same row: row 4 needs rowPlusOne 5. A
      // list entry that no longer matches its node gives 0.
      return n && n->rowPlusOne == static_cast<UINT>(lParam) + 1 ? item : 0;
    }
    case TLM_GETCOLUMNCOUNT:
      return tl->columnCount;
    default:
      break;
  }
  // Tree-view messages left over from the switch are answered here and do not reach
  // DefWindowProcA. For the colour getters, -1 is the tree view's usual sign for the system
  // colour.
  if (msg >= TV_FIRST && msg <= 0x117F) {
    // Columns, colours, images, hit tests, editing and drag: not in this control yet.
    if (msg == TVM_GETBKCOLOR || msg == TVM_SETBKCOLOR || msg == TVM_GETTEXTCOLOR ||
        msg == TVM_SETTEXTCOLOR || msg == TVM_GETLINECOLOR || msg == TVM_SETLINECOLOR ||
        msg == TVM_GETINSERTMARKCOLOR || msg == TVM_SETINSERTMARKCOLOR ||
        msg == TLM_COLUMNVALUE || msg == TLM_GETCELLTEXTCOLOR || msg == TLM_GETCELLBKCOLOR ||
        msg == TLM_SETCELLTEXTCOLOR || msg == TLM_SETCELLBKCOLOR || msg == TLM_SETCELLCOLOR ||
        msg == TLM_INSERTCOLUMN || msg == TVM_ENSUREVISIBLE || msg == TLM_ISCELLVISIBLE)
      return -1;
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

BOOL RegisterTreeListClass(HINSTANCE instance) {
  std::lock_guard<std::mutex> guard(gRegisterMutex);
  // Calling again after a success is harmless and returns TRUE without registering anything.
  if (gRegistered) return TRUE;
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof(wc);
  // Without CS_DBLCLKS Windows would deliver a double click as two single clicks.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = TreeListProc;
  // Room for one pointer-sized value per window, 4 bytes in a 32-bit build and 8 in a 64-bit one.
  wc.cbWndExtra = sizeof(LONG_PTR);
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  wc.lpszClassName = TREELIST_CLASSNAME;
  // gRegistered stays false on failure, so a later call tries again.
  if (!RegisterClassExA(&wc)) return FALSE;
  gRegistered = true;
  return TRUE;
}
