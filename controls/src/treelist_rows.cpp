// The TreeList's rows: the row list rebuilt from the tree, expansion and collapse, the vertical
// scroll position and bar, the selection entry and TVM_GETNEXTITEM.
#include "treelist_internal.h"

namespace {

// The item's hidden bit counts only while the control has TVS_EX_HIDDENITEMS; without that style
// the item is listed like the others.
bool Hidden(const TreeListInstance* tl, const TreeListNode* n) {
  return (tl->extStyle & TVS_EX_HIDDENITEMS) && (n->state & TLIS_HIDDEN);
}

// Next item after item's subtree: its next sibling, else an ancestor's.
UINT NextSkippingChildren(const TreeListInstance* tl, UINT item) {
  // Climbs through the parents until one has a next sibling. Running out of parents gives 0, the
  // end of the tree.
  while (item) {
    const TreeListNode* n = tl->nodes[item];
    if (n->nextSibling) return n->nextSibling;
    item = n->parent;
  }
  return 0;
}

// Hidden siblings are passed over, so an item followed only by hidden ones counts as the last of
// its level.
bool HasListedSiblingBelow(const TreeListInstance* tl, const TreeListNode* n) {
  for (UINT s = n->nextSibling; s; s = tl->nodes[s]->nextSibling)
    if (!Hidden(tl, tl->nodes[s])) return true;
  return false;
}

// Builds one side of a selection notification. The column travels in cChildren, and an unknown
// item leaves state and lParam zero.
void FillNotifyItem(const TreeListInstance* tl, UINT item, UINT column, TVITEMA* out) {
  *out = TVITEMA{};
  out->mask = 0x801C;
  out->hItem = TreeListHandle(item);
  out->cChildren = static_cast<int>(column);
  const TreeListNode* n = TreeListNodeOf(tl, item);
  if (!n) return;
  out->state = n->state;
  out->lParam = n->lParam;
  // A column with its own cell reports the cell's state plus the item's bits under 0xE2. Item
  // state 0x22 with cell state 0x10 gives 0x32.
  if (column && column < tl->columnCount && tl->cells[column] && tl->cells[column][item])
    out->state = (n->state & 0xE2) | tl->cells[column][item]->state;
}

}  // namespace

// Unlike the selection record above, this one carries no column. For an unknown item the state and
// lParam stay zero, but mask and handle are still set.
void TreeListFillItemRecord(const TreeListInstance* tl, UINT item, UINT mask, TVITEMA* out) {
  *out = TVITEMA{};
  out->mask = mask;
  out->hItem = TreeListHandle(item);
  if (const TreeListNode* n = TreeListNodeOf(tl, item)) {
    out->state = n->state;
    out->lParam = n->lParam;
  }
}

// ---- Invalidation ------------------------------------------------------------------------

void TreeListInvalidateAll(TreeListInstance* tl) {
  if (tl->deferWindow) {
    TreeListQueueOp(tl, TLQ_REDRAWALL, 0, 0);
    return;
  }
  // The check matters because InvalidateRect with a null window repaints all windows on the
  // desktop.
  if (tl->hwnd) InvalidateRect(tl->hwnd, nullptr, FALSE);
}

// Repaints from the given row down to the bottom of the client area. In deferred mode this becomes
// a queued redraw of the whole control, since the queue entry carries no row.
void TreeListInvalidateRowsFrom(TreeListInstance* tl, UINT row) {
  if (tl->deferWindow) {
    TreeListQueueOp(tl, TLQ_REDRAWALL, 0, 0);
    return;
  }
  int h = tl->itemHeight;
  int fixed = static_cast<int>(tl->fixedRows);
  int r = static_cast<int>(row);
  // Fixed rows keep their place and the others shift up by topRow. With a header of 20, height 16,
  // one fixed row and topRow 5, row 8 is at view 3 and the rectangle starts at 20 + 48 = 68. Row 3
  // would be at view -2, so painting starts just below the fixed row, at 36.
  int view = r < fixed ? r : r - tl->topRow;
  if (view < fixed && r >= fixed) view = fixed;
  if (view < 0) view = 0;
  RECT rc{0, tl->headerHeight + view * h, tl->clientWidth, tl->clientHeight};
  if (rc.top < rc.bottom) InvalidateRect(tl->hwnd, &rc, FALSE);
}

void TreeListInvalidateRow(TreeListInstance* tl, UINT item) {
  const TreeListNode* n = TreeListNodeOf(tl, item);
  // An item without a row, in a collapsed branch for example, has nothing on screen to repaint.
  if (!n || !n->rowPlusOne) return;
  if (tl->deferWindow) {
    TreeListQueueOp(tl, TLQ_REDRAWROW, item, 0);
    return;
  }
  int r = static_cast<int>(n->rowPlusOne - 1);
  int fixed = static_cast<int>(tl->fixedRows);
  int view = r < fixed ? r : r - tl->topRow;
  // A scrolled row that falls under the fixed rows is out of sight. Comparing with partRows rather
  // than fullRows keeps a row cut off by the bottom edge included.
  if ((r >= fixed && view < fixed) || view >= tl->partRows) return;
  int h = tl->itemHeight;
  RECT rc{0, tl->headerHeight + view * h, tl->clientWidth, tl->headerHeight + (view + 1) * h};
  InvalidateRect(tl->hwnd, &rc, FALSE);
}

// ---- Rows --------------------------------------------------------------------------------

void TreeListSetPageRows(TreeListInstance* tl) {
  int h = tl->itemHeight > 0 ? tl->itemHeight.load() : 1;
  int space = tl->clientHeight - tl->headerHeight;
  if (space < 0) space = 0;
  tl->fullRows = space / h;
  tl->partRows = (space + h - 1) / h;
}

// Rebuilds the row list from fromItem's row to the end of the tree, or from the top when that item
// has no row. Rows above the start are kept, so they must still be valid. The rows array is not
// grown here and needs room for the items listed.
void TreeListRelistRows(TreeListInstance* tl, UINT fromItem) {
  UINT oldCount = tl->rowCount;
  UINT row = 0;
  UINT item = tl->firstTop;
  TreeListNode* from = TreeListNodeOf(tl, fromItem);
  if (from && from->rowPlusOne) {
    row = from->rowPlusOne - 1;
    item = fromItem;
  }
  // Clears the old back references first, so items that drop out of the list end with rowPlusOne
  // 0. The comparison with r + 1 spares a node whose recorded row is a different one.
  for (UINT r = row; r < oldCount; ++r) {
    TreeListNode* n = TreeListNodeOf(tl, tl->rows[r]);
    if (n && n->rowPlusOne == r + 1) n->rowPlusOne = 0;
  }
  UINT firstChanged = 0xFFFFFFFFu;
  while (item) {
    TreeListNode* n = tl->nodes[item];
    // A hidden item takes its whole subtree out of the list.
    if (Hidden(tl, n)) {
      item = NextSkippingChildren(tl, item);
      continue;
    }
    // Remembers the first row whose item differs from the old list, so painting can start there.
    // Collapsing an item in row 2 leaves rows 0 to 2 alone and gives 3.
    if (row >= oldCount || tl->rows[row] != item) {
      if (firstChanged == 0xFFFFFFFFu) firstChanged = row;
    }
    tl->rows[row] = item;
    // Rows are stored one-based in the node so that 0 can mean "not listed"; the increment also
    // moves on to the next row.
    n->rowPlusOne = ++row;
    if (HasListedSiblingBelow(tl, n))
      n->flags |= TLNF_LINEBELOW;
    else
      n->flags &= ~TLNF_LINEBELOW;
    if (n->firstChild && (n->state & TVIS_EXPANDED))
      item = n->firstChild;
    else
      item = NextSkippingChildren(tl, item);
  }
  tl->rowCount = row;
  // If the new list is just a shorter copy of the old one, no row differed, yet the area below the
  // new end still shows old rows.
  if (row < oldCount && firstChanged == 0xFFFFFFFFu) firstChanged = row;
  if (firstChanged != 0xFFFFFFFFu) TreeListInvalidateRowsFrom(tl, firstChanged);
  if (!row) TreeListInvalidateAll(tl);
  if (row != oldCount) TreeListUpdateVScrollBar(tl, false);
}

// The deferred form only queues the item. Its row is looked up when the list is rebuilt, not now.
void TreeListRelistFrom(TreeListInstance* tl, UINT item, bool deferred) {
  if (deferred) {
    TreeListQueueOp(tl, TLQ_RELIST, static_cast<LPARAM>(item), 0);
    return;
  }
  TreeListRelistRows(tl, item);
}

// ---- Vertical scrolling ------------------------------------------------------------------

int TreeListVScrollTo(TreeListInstance* tl, int row, UINT source, bool forced) {
  if (row < 0) row = 0;
  if (row == tl->topRow && !forced) return 0;
  if (tl->extStyle & TVS_EX_SCROLLNOTIFY) {
    NMTLSCROLL nm{};
    nm.hdr.code = TLN_SCROLL;
    nm.direction = 1;
    nm.source = static_cast<WORD>(source);
    nm.offset = tl->hOffset;
    nm.topRow = row;
    LRESULT veto;
    // This bit selects a direct message to the parent instead of TreeListNotify. It lies above the
    // low word, so the cast to WORD keeps it out of the reported source.
    if (source & 0x10000) {
      nm.hdr.hwndFrom = tl->hwnd;
      nm.hdr.idFrom = static_cast<UINT_PTR>(GetWindowLongPtrA(tl->hwnd, GWLP_ID));
      veto = SendMessageA(GetParent(tl->hwnd), WM_NOTIFY, nm.hdr.idFrom,
                          reinterpret_cast<LPARAM>(&nm));
    } else {
      veto = TreeListNotify(tl, &nm.hdr);
    }
    // The veto is checked before topRow is touched, so a refused scroll leaves position, bar and
    // picture as they were.
    if (veto) return -1;
  }
  bool moved = row != tl->topRow;
  tl->topRow = row;
  HWND hwnd = tl->hwnd;
  // The new position is stored and the window handle copied before the lock is given up for the
  // call into the system. The depth returned here lets the lock be taken again as deeply as
  // before.
  LONG depth = TreeListUnlockAll(tl);
  SetScrollPos(hwnd, SB_VERT, row, TRUE);
  TreeListRelock(tl, depth);
  TreeListInvalidateAll(tl);
  return moved ? 1 : 0;
}

// Corrects topRow first, then passes range, page and position to the bar. Row count and fullRows
// must be up to date before the call.
void TreeListUpdateVScrollBar(TreeListInstance* tl, bool forced) {
  int rows = static_cast<int>(tl->rowCount);
  int page = tl->fullRows;
  int top = tl->topRow;
  bool redraw = false;
  // When everything fits, the list returns to the top. Otherwise topRow may pass the last full
  // page by half a page: with 100 rows and a page of 20 the limit is 100 - 20 + 10 = 90, so 95
  // becomes 90 and asks for a redraw.
  if (rows <= page) {
    if (top) redraw = true;
    top = 0;
  } else if (top > rows - page + page / 2) {
    top = rows - page + page / 2;
    redraw = true;
  }
  tl->topRow = top;
  // In deferred mode topRow is already corrected, but the bar waits. The flag keeps repeated
  // changes from queuing more than one bar update.
  if (tl->deferWindow) {
    if (!tl->vscrollQueued) {
      tl->vscrollQueued = true;
      TreeListQueueOp(tl, TLQ_VSCROLLBAR, 0, 0);
    }
    if (redraw) TreeListQueueOp(tl, TLQ_REDRAWALL, 0, 0);
    return;
  }
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  if (tl->extStyle & TVS_EX_VSCROLLALWAYS) si.fMask |= SIF_DISABLENOSCROLL;
  si.nMin = 0;
  // TVS_NOSCROLL leaves an empty range. Otherwise Windows lets the thumb reach nMax - nPage + 1,
  // which for 100 rows and a page of 20 is 81, the same limit TreeListClampTopRow uses.
  si.nMax = (tl->style & TVS_NOSCROLL) ? 0 : rows;
  si.nPage = static_cast<UINT>(page);
  si.nPos = top;
  ULONGLONG now = GetTickCount64();
  // Updates from another thread draw the bar at most every 200 ms: the values are set at once,
  // the drawing waits for the window's thread. On that thread the bar is drawn at once.
  bool draw = forced || GetCurrentThreadId() == tl->windowThread ||
              now - tl->lastVScrollTick >= 200;
  // The tick moves only when the bar is drawn, so skipped updates do not push the next drawing
  // further away.
  if (draw) tl->lastVScrollTick = now;
  HWND hwnd = tl->hwnd;
  LONG depth = TreeListUnlockAll(tl);
  SetScrollInfo(hwnd, SB_VERT, &si, draw ? TRUE : FALSE);
  TreeListRelock(tl, depth);
  // A skipped drawing is made up for by one queued update, so the last values do reach the screen.
  if (!draw && !tl->vscrollQueued) {
    tl->vscrollQueued = true;
    TreeListQueueOp(tl, TLQ_VSCROLLBAR, 0, 0);
  }
  if (redraw) {
    if (draw)
      TreeListInvalidateAll(tl);
    else
      TreeListQueueOp(tl, TLQ_REDRAWALL, 0, 0);
  }
}

// The limit lies one row beyond the last full page: 100 rows and 20 full rows give 81, which
// leaves one empty line at the bottom. Lists shorter than a page give 0.
void TreeListClampTopRow(TreeListInstance* tl, bool deferred) {
  int limit = static_cast<int>(tl->rowCount) - tl->fullRows + 1;
  if (limit < 0) limit = 0;
  if (tl->topRow <= limit) return;
  if (deferred) {
    // The deferred path sets topRow at once, so later calculations see the corrected value, and
    // queues the bar and the painting. The direct path goes through TreeListVScrollTo, where the
    // parent can refuse.
    tl->topRow = limit;
    TreeListQueueOp(tl, TLQ_VSCROLL, 0, limit);
    TreeListQueueOp(tl, TLQ_REDRAWALL, 0, 0);
  } else {
    TreeListVScrollTo(tl, limit, 9, false);
  }
}

// Scrolls by the smallest distance that brings the item's row fully into view. Items without a row
// and fixed rows need no scrolling.
void TreeListEnsureRowVisible(TreeListInstance* tl, UINT item) {
  if (tl->style & TVS_NOSCROLL) return;
  const TreeListNode* n = TreeListNodeOf(tl, item);
  if (!n || !n->rowPlusOne) return;
  int row = static_cast<int>(n->rowPlusOne - 1);
  int fixed = static_cast<int>(tl->fixedRows);
  if (row < fixed) return;
  int top = tl->topRow;
  int full = tl->fullRows > 0 ? tl->fullRows.load() : 1;
  // With one fixed row and 10 full rows, row 25 seen from top 0 gives top 16, placing it at view
  // 9, the last full line. Row 5 seen from top 16 gives top 4, placing it directly below the fixed
  // row.
  if (row - top < fixed)
    top = row - fixed;
  else if (row - top >= full)
    top = row + 1 - full;
  int limit = static_cast<int>(tl->rowCount) - full + 1;
  if (top > limit) top = limit;
  if (top < 0) top = 0;
  if (top != tl->topRow) TreeListVScrollTo(tl, top, 9, false);
}

// ---- Expansion ---------------------------------------------------------------------------

LRESULT TreeListExpandItem(TreeListInstance* tl, UINT item, UINT action) {
  TreeListNode* n = TreeListNodeOf(tl, item);
  if (!n) return 1;
  UINT low = action & 0xF;
  // A partly expanded item counts as not expanded, so a toggle opens it fully instead of closing
  // it.
  bool expandedNow = (n->state & TVIS_EXPANDED) && !(n->state & TVIS_EXPANDPARTIAL);
  bool expand = low == TVE_EXPAND || (low == 0 && !expandedNow);
  if (!tl->noExpandNotify) {
    NMTREEVIEWA nm{};
    nm.hdr.code = TVN_ITEMEXPANDINGA;
    nm.action = expand ? TVE_EXPAND : TVE_COLLAPSE;
    TreeListFillItemRecord(tl, item, TVIF_HANDLE | TVIF_STATE | TVIF_PARAM, &nm.itemNew);
    if (TreeListNotify(tl, &nm.hdr)) return 1;
    // The parent may have deleted the item while handling the notification, so the node pointer is
    // fetched again before use.
    n = TreeListNodeOf(tl, item);
    if (!n) return 1;
  }
  UINT before = n->state;
  if (expand)
    n->state |= TVIS_EXPANDED;
  else
    n->state &= ~TVIS_EXPANDED;
  n->state &= ~TVIS_EXPANDPARTIAL;
  n->state |= action & 0xF0;
  // Only a flip of TVIS_EXPANDED alters the row list. Going from partial to full keeps the rows,
  // and the item's own row is repainted at the end instead.
  bool changed = (before ^ n->state) & TVIS_EXPANDED;
  if (changed && n->rowPlusOne)
    TreeListRelistRows(tl, item);
  if (!tl->noExpandNotify) {
    NMTREEVIEWA nm{};
    nm.hdr.code = TVN_ITEMEXPANDEDA;
    nm.action = expand ? TVE_EXPAND : TVE_COLLAPSE;
    TreeListFillItemRecord(tl, item, TVIF_HANDLE | TVIF_STATE | TVIF_PARAM, &nm.itemNew);
    TreeListNotify(tl, &nm.hdr);
    // Deletion during this second notification still returns 0, because the expansion itself has
    // taken place.
    n = TreeListNodeOf(tl, item);
    if (!n) return 0;
  }
  if (expand) {
    // Set after TVN_ITEMEXPANDED, so the handler can still tell a first expansion from a later
    // one.
    n->state |= TVIS_EXPANDEDONCE;
  } else if (tl->caretItem && tl->caretItem != item) {
    // The caret survives a collapse by moving to the collapsed item.
    for (UINT p = TreeListNodeOf(tl, tl->caretItem) ? tl->nodes[tl->caretItem]->parent : 0; p;
         p = tl->nodes[p]->parent) {
      if (p == item) {
        TreeListSelectItem(tl, item, tl->caretColumn, 0x8000);
        break;
      }
    }
  }
  if (!changed) TreeListInvalidateRow(tl, item);
  return 0;
}

namespace {

// One item of TVM_EXPAND; 1 when carried out.
LRESULT ExpandOne(TreeListInstance* tl, UINT item, WPARAM action) {
  TreeListNode* n = TreeListNodeOf(tl, item);
  if (!n) return 0;
  UINT code = action & 0xF;
  UINT state = n->state;
  bool expanded = state & TVIS_EXPANDED;
  switch (code) {
    case TVE_COLLAPSE: {
      // A refused collapse returns before the reset below, so the children are kept. An item that
      // is already collapsed sends no notification, but a reset still deletes its children.
      if (expanded) {
        if (TreeListExpandItem(tl, item, TVE_COLLAPSE)) return 0;
      } else {
        n->state &= ~TVIS_EXPANDPARTIAL;
      }
      if (action & TVE_COLLAPSERESET) {
        // The item is looked up again because the notifications of the collapse may have removed
        // it.
        if (TreeListNode* again = TreeListNodeOf(tl, item)) again->state &= ~TVIS_EXPANDEDONCE;
        TreeListDeleteItem(tl, TLDEL_CHILDREN, TreeListHandle(item));
      }
      return 1;
    }
    case TVE_EXPAND: {
      UINT partial = (action & TVE_EXPANDPARTIAL) ? TVIS_EXPANDPARTIAL : 0;
      // An expanded item is handled again only if its partial state has to change. A full request
      // on a partly expanded item goes through; on a fully expanded one it reports success without
      // notifying.
      if (!expanded) return TreeListExpandItem(tl, item, TVE_EXPAND | partial) ? 0 : 1;
      if (partial) {
        if ((action & TLE_KEEPPARTIAL) ||
            ((state & TVIS_EXPANDEDONCE) && (state & TVIS_EXPANDPARTIAL)))
          return 1;
        return TreeListExpandItem(tl, item, TVE_EXPAND | partial) ? 0 : 1;
      }
      if (state & TVIS_EXPANDPARTIAL) return TreeListExpandItem(tl, item, TVE_EXPAND) ? 0 : 1;
      return 1;
    }
    case TVE_TOGGLE:
      return TreeListExpandItem(tl, item, (action & TVE_EXPANDPARTIAL) ? TVIS_EXPANDPARTIAL : 0)
                 ? 0
                 : 1;
    default:
      return 0;
  }
}

}  // namespace

// Resolves the flags to one item, an item with its ancestors, or a range of the tree, and passes
// each to ExpandOne. The result is 1 if at least one item was carried out. A deferred request
// returns 1 as soon as it is queued, before its outcome is known.
LRESULT TreeListExpand(TreeListInstance* tl, WPARAM action, HTREEITEM handle) {
  UINT item = TreeListHandleValue(handle);
  TreeListLock(tl);
  if (action & TLE_DEFERRED) {
    TreeListQueueOp(tl, TLQ_EXPAND, static_cast<LPARAM>(action & 0xFFFFFFFFu),
                    static_cast<LPARAM>(item));
    TreeListUnlockOnce(tl);
    return 1;
  }
  // The previous setting is saved and put back at the end, so TLE_NONOTIFY lasts for this call and
  // does not cancel a silence already in force.
  bool quiet = tl->noExpandNotify;
  if (action & TLE_NONOTIFY) tl->noExpandNotify = true;
  LRESULT result = 0;
  bool whole = false;
  // From here item 0 together with whole stands for the entire tree; the root without TLE_SUBTREE
  // does nothing.
  if (item == TLH_ROOT) {
    whole = (action & TLE_SUBTREE) != 0;
    item = 0;
  } else if (!TreeListNodeOf(tl, item)) {
    item = TLH_UNKNOWN;
  }
  // TLE_PARENT moves the action up one level. For a top-level item that means the whole tree with
  // TLE_SUBTREE, and nothing without it.
  if (item != TLH_UNKNOWN && item && (action & TLE_PARENT)) {
    UINT parent = tl->nodes[item]->parent;
    if (parent)
      item = parent;
    else if (action & TLE_SUBTREE)
      whole = true, item = 0;
    else
      item = TLH_UNKNOWN;
  }
  if (item == TLH_UNKNOWN || (!item && !whole)) {
    // nothing to act on
  } else if (action & TLE_SUBTREE) {
    // With siblings A, B and C under P, starting at B with TLE_WITHSIBLINGS covers B, C and their
    // subtrees and stops at the item after P's subtree. A is not visited. An end of 0 runs to the
    // end of the tree.
    UINT end;  // the first item after the walk
    UINT next = item ? item : tl->firstTop;
    if (!item)
      end = 0;
    else if (action & TLE_WITHSIBLINGS)
      end = NextSkippingChildren(tl, tl->nodes[item]->parent ? tl->nodes[item]->parent : 0);
    else
      end = NextSkippingChildren(tl, item);
    if ((action & TLE_WITHSIBLINGS) && item && !tl->nodes[item]->parent) end = 0;
    while (next && next != end) {
      result |= ExpandOne(tl, next, action);
      // If a handler deleted the item just processed, there is no node left to continue from and
      // the walk ends.
      if (!TreeListNodeOf(tl, next)) break;
      next = TreeListNextInTree(tl, next);
    }
  } else {
    if (action & TLE_ANCESTORS) {
      // Ancestors are collected from the inside out and then handled in reverse, outermost first.
      // Above 256 levels only the nearest 256 are handled. Each is checked again, since handling
      // an outer one may delete an inner one.
      UINT path[256];
      int count = 0;
      for (UINT p = tl->nodes[item]->parent; p && count < 256; p = tl->nodes[p]->parent)
        path[count++] = p;
      while (count-- > 0)
        if (TreeListNodeOf(tl, path[count])) result |= ExpandOne(tl, path[count], action);
    }
    if (TreeListNodeOf(tl, item)) result |= ExpandOne(tl, item, action);
  }
  tl->noExpandNotify = quiet;
  TreeListUnlockOnce(tl);
  return result;
}

// ---- Selection ---------------------------------------------------------------------------

namespace {

// Returns true when the parent answered nonzero, which callers treat as a refusal for
// TVN_SELCHANGING and ignore for TVN_SELCHANGED.
bool SendSelChange(TreeListInstance* tl, UINT code, UINT cause, UINT oldItem, UINT oldColumn,
                   UINT newItem, UINT newColumn) {
  NMTREEVIEWA nm{};
  nm.hdr.code = code;
  nm.action = cause;
  FillNotifyItem(tl, oldItem, oldColumn, &nm.itemOld);
  FillNotifyItem(tl, newItem, newColumn, &nm.itemNew);
  // Item 0 means no item, so its record is wiped completely, including the mask and column that
  // were filled in above.
  if (!oldItem) nm.itemOld = TVITEMA{};
  if (!newItem) nm.itemNew = TVITEMA{};
  return TreeListNotify(tl, &nm.hdr) != 0;
}

// Keeps selectionCount equal to the number of nodes with TVIS_SELECTED. Setting the bit elsewhere
// would break that count, and the early return keeps a repeated call from counting twice.
void SetSelected(TreeListInstance* tl, UINT item, bool on) {
  TreeListNode* n = TreeListNodeOf(tl, item);
  if (!n) return;
  bool was = n->state & TVIS_SELECTED;
  if (was == on) return;
  if (on) {
    n->state |= TVIS_SELECTED;
    ++tl->selectionCount;
  } else {
    n->state &= ~TVIS_SELECTED;
    --tl->selectionCount;
  }
  TreeListInvalidateRow(tl, item);
}

// An item counts as its own ancestor here, and item 0 has none.
bool IsSelfOrAncestor(const TreeListInstance* tl, UINT candidate, UINT item) {
  for (UINT x = item; x; x = tl->nodes[x]->parent)
    if (x == candidate) return true;
  return false;
}

// The old branch closes up to the common ancestor and the new one opens, unless the parent's
// answer keeps the old one open (bit 0) or the new one closed (bit 1).
void SingleExpand(TreeListInstance* tl, UINT oldItem, UINT item) {
  NMTREEVIEWA nm{};
  nm.hdr.code = TVN_SINGLEEXPAND;
  TreeListFillItemRecord(tl, oldItem, TVIF_HANDLE | TVIF_STATE | TVIF_PARAM, &nm.itemOld);
  TreeListFillItemRecord(tl, item, TVIF_HANDLE | TVIF_STATE | TVIF_PARAM, &nm.itemNew);
  if (!oldItem) nm.itemOld = TVITEMA{};
  LRESULT keep = TreeListNotify(tl, &nm.hdr);
  if (!(keep & 1)) {
    // Climbs from the old item and stops at the first node that also contains the new one. For
    // A/B/old and A/C/new it collapses old and B and leaves A open. The parent is read before the
    // collapse, because a handler may delete the node.
    for (UINT x = oldItem; TreeListNodeOf(tl, x) && TreeListNodeOf(tl, item) &&
                           !IsSelfOrAncestor(tl, x, item);) {
      UINT parent = tl->nodes[x]->parent;
      if (tl->nodes[x]->state & TVIS_EXPANDED) TreeListExpandItem(tl, x, TVE_COLLAPSE);
      x = parent;
    }
  }
  if (!(keep & 2)) {
    // The path includes the item itself and is opened from the outermost ancestor inward; nodes
    // that are already open are skipped.
    UINT path[256];
    int count = 0;
    for (UINT x = TreeListNodeOf(tl, item) ? item : 0; x && count < 256; x = tl->nodes[x]->parent)
      path[count++] = x;
    while (count-- > 0) {
      TreeListNode* n = TreeListNodeOf(tl, path[count]);
      if (n && !(n->state & TVIS_EXPANDED)) TreeListExpandItem(tl, path[count], TVE_EXPAND);
    }
  }
}

}  // namespace

// Flips one item's selection without moving the caret. Both halves of the notification name the
// same item, and 0 is returned when it is unknown or the parent refuses.
LRESULT TreeListToggleSelection(TreeListInstance* tl, UINT item, UINT column, UINT cause) {
  if (!TreeListNodeOf(tl, item)) return 0;
  if (SendSelChange(tl, TVN_SELCHANGINGA, cause, item, column, item, column)) return 0;
  TreeListNode* n = TreeListNodeOf(tl, item);
  if (!n) return 0;
  SetSelected(tl, item, !(n->state & TVIS_SELECTED));
  SendSelChange(tl, TVN_SELCHANGEDA, cause, item, column, item, column);
  return 1;
}

// Moves the caret and the selection. Returns 0 for an invalid target or a refusal, 1 when done or
// already in place, and 2 when the single-expand step ran. Item 0 removes the caret.
LRESULT TreeListSelectItem(TreeListInstance* tl, UINT item, UINT column, UINT action) {
  UINT columns = tl->columnCount;
  if ((columns ? column >= columns : column != 0) || (item && !TreeListNodeOf(tl, item)))
    return 0;
  bool multi = (tl->extStyle & TVS_EX_MULTISELECT) != 0;
  // Selecting the caret again is a no-op, except when several items are selected and may need
  // clearing, or when 0x4000 asks for the item to be deselected.
  if (item == tl->caretItem && column == tl->caretColumn &&
      (!multi || tl->selectionCount <= 1) && !(action & 0x4000))
    return 1;
  UINT cause = action & 3;
  // With 0x8000 the other selected items are dropped one by one, and the parent can keep any of
  // them by refusing. The loop ends early once nothing is selected. Capacity and node are read
  // again on each pass because handlers may change the tree.
  if (multi && (action & 0x8000)) {
    for (UINT i = tl->capacity; i >= 1 && tl->selectionCount > 0; --i) {
      if (i == item || i > tl->capacity) continue;
      TreeListNode* n = tl->nodes[i];
      if (!n || !(n->state & TVIS_SELECTED)) continue;
      if (SendSelChange(tl, TVN_SELCHANGINGA, cause, i, 0, i, 0)) continue;
      if (!TreeListNodeOf(tl, i)) continue;
      SetSelected(tl, i, false);
      SendSelChange(tl, TVN_SELCHANGEDA, cause, i, 0, i, 0);
    }
  } else if (multi) {
    TreeListInvalidateRow(tl, tl->caretItem);
  }
  UINT oldItem = tl->caretItem;
  UINT oldColumn = tl->caretColumn;
  if (SendSelChange(tl, TVN_SELCHANGINGA, cause, oldItem, oldColumn, item, column)) return 0;
  // Both items are checked again after the notification: a vanished target ends the call, a
  // vanished old item is treated as none.
  if (item && !TreeListNodeOf(tl, item)) return 0;
  if (!TreeListNodeOf(tl, oldItem)) oldItem = 0;
  // In multiple selection the old caret item stays selected; only single selection clears it here.
  if (oldItem && oldItem != item && !multi) SetSelected(tl, oldItem, false);
  if (item) {
    if (column) TreeListCellOf(tl, item, column, true);
    SetSelected(tl, item, !(action & 0x4000));
  }
  TreeListInvalidateRow(tl, oldItem);
  TreeListInvalidateRow(tl, item);
  // The caret is stored before TVN_SELCHANGED goes out, so a handler that asks for it gets the new
  // item.
  tl->caretItem = item;
  tl->caretColumn = item ? column : 0;
  SendSelChange(tl, TVN_SELCHANGEDA, cause, oldItem, oldColumn, item, column);
  LRESULT result = 1;
  if ((tl->style & TVS_SINGLEEXPAND) && item && item != oldItem && TreeListNodeOf(tl, item)) {
    SingleExpand(tl, TreeListNodeOf(tl, oldItem) ? oldItem : 0, item);
    result = 2;
  }
  if ((tl->style & TVS_SHOWSELALWAYS) && tl->caretItem) TreeListEnsureRowVisible(tl, tl->caretItem);
  return result;
}

// ---- TVM_GETNEXTITEM ---------------------------------------------------------------------

namespace {

// Answers an item only if list and node agree on the row. A stale entry or a row outside the list
// gives 0.
UINT RowItem(const TreeListInstance* tl, int row) {
  if (row < 0 || static_cast<UINT>(row) >= tl->rowCount) return 0;
  UINT item = tl->rows[row];
  const TreeListNode* n = TreeListNodeOf(tl, item);
  return n && n->rowPlusOne == static_cast<UINT>(row) + 1 ? item : 0;
}

// State 0x1000 alone is checked with TVS_EX_BITCHECKBOX and unchecked without it, where 0x2000
// decides.
bool Checked(const TreeListInstance* tl, const TreeListNode* n) {
  if (tl->extStyle & TVS_EX_BITCHECKBOX) return n->state & 0x1000;
  return n->state & 0x2000;
}

}  // namespace

// Answers with an item number, or for some codes a column or level. An unknown item generally
// gives 0, while codes that do not depend on the item ignore it.
LRESULT TreeListGetNextItem(TreeListInstance* tl, WPARAM wParam, HTREEITEM handle) {
  UINT code = static_cast<UINT>(wParam);
  UINT item = TreeListHandleValue(handle);
  bool root = item == TLH_ROOT;
  TreeListNode* n = root ? nullptr : TreeListNodeOf(tl, item);
  auto H = [](UINT v) { return static_cast<LRESULT>(v); };
  int fixed = static_cast<int>(tl->fixedRows);
  // The low 24 bits are a zero-based child index, so 0x6A000002 gives the third child. Too few
  // children give 0.
  if ((code & 0xFF000000u) == 0x6A000000u) {
    UINT index = code & 0xFFFFFF;
    if (index >= 0x400000) return 0;
    UINT c = root ? tl->firstTop : n ? n->firstChild : 0;
    while (c && index--) c = tl->nodes[c]->nextSibling;
    return H(c);
  }
  // Here the index counts steps along the siblings: 0x6B000000 gives the item itself and
  // 0x6B000001 its next sibling.
  if ((code & 0xFF000000u) == 0x6B000000u) {
    UINT index = code & 0xFFFFFF;
    if (!n) return 0;
    UINT c = item;
    while (c && index--) c = tl->nodes[c]->nextSibling;
    return H(c);
  }
  switch (code) {
    case TVGN_ROOT:
      return H(tl->firstTop);
    case TVGN_NEXT:
      return n ? H(n->nextSibling) : 0;
    case TVGN_PREVIOUS:
      return n ? H(n->prevSibling) : 0;
    case TVGN_PARENT:
      return n ? H(n->parent) : 0;
    case TVGN_CHILD:
      return root ? H(tl->firstTop) : n ? H(n->firstChild) : 0;
    case TVGN_FIRSTVISIBLE:
      return H(RowItem(tl, fixed > 0 ? 0 : tl->topRow.load()));
    case TVGN_NEXTVISIBLE:
    case TVGN_PREVIOUSVISIBLE: {
      // The neighbouring row must also be on screen. With two fixed rows and topRow 5 the window
      // shows rows 0, 1 and then 7, so the next visible item after row 1 is 0: row 2 lies under
      // the fixed rows.
      if (!n || !n->rowPlusOne) return 0;
      int row = static_cast<int>(n->rowPlusOne - 1) + (code == TVGN_NEXTVISIBLE ? 1 : -1);
      int view = row < fixed ? row : row - tl->topRow;
      if (row < 0 || (row >= fixed && view < fixed) || view >= tl->partRows) return 0;
      return H(RowItem(tl, row));
    }
    case TVGN_DROPHILITE:
      return H(tl->hotItem);
    case TVGN_CARET:
      return H(tl->caretItem);
    // This is the last row of the list, even if it lies below the window.
    case TVGN_LASTVISIBLE:
      return H(RowItem(tl, static_cast<int>(tl->rowCount) - 1));
    case TLGN_NEXTSELECTED: {
      if (root) {
        if (tl->selectionCount == 1 && tl->caretItem) return H(tl->caretItem);
        for (UINT i = tl->firstTop; i; i = TreeListNextInTree(tl, i))
          if (tl->nodes[i]->state & TVIS_SELECTED) return H(i);
        return 0;
      }
      if (!n) return 0;
      if (tl->selectionCount == 1 && item == tl->caretItem) return 0;
      for (UINT i = TreeListNextInTree(tl, item); i; i = TreeListNextInTree(tl, i))
        if (tl->nodes[i]->state & TVIS_SELECTED) return H(i);
      return 0;
    }
    case TLGN_HOTCOLUMN:
      return H(tl->hotColumn);
    case TLGN_CARETCOLUMN:
      return H(tl->caretColumn);
    case TLGN_FIRSTUNFIXEDVISIBLE:
      // A scrolled row is shown at row - topRow, so the first line below the fixed rows holds row
      // fixed + topRow.
      return H(RowItem(tl, fixed + tl->topRow));
    case TLGN_FOCUS:
    case TLGN_FOCUSCOLUMN: {
      // With multiple selection the caret stands in when no focus item is set. Without it the
      // caret is the answer when exactly one item is selected, and the focus item otherwise.
      bool caret;
      if (tl->extStyle & TVS_EX_MULTISELECT)
        caret = tl->focusItem == 0;
      else
        caret = tl->selectionCount == 1;
      if (code == TLGN_FOCUS) return H(caret ? tl->caretItem : tl->focusItem);
      return H(caret ? tl->caretColumn : tl->focusColumn);
    }
    case TLGN_NEXTSELECTEDINSUBTREE: {
      UINT i;
      if (root) {
        for (i = tl->firstTop; i; i = TreeListNextInTree(tl, i))
          if (tl->nodes[i]->state & TVIS_SELECTED) return H(i);
        return 0;
      }
      if (!n) return 0;
      for (i = TreeListNextInSubtree(tl, item, item, true); i;
           i = TreeListNextInSubtree(tl, i, item, true))
        if (tl->nodes[i]->state & TVIS_SELECTED) return H(i);
      return 0;
    }
    case TLGN_LASTCHILD:
      return root ? H(tl->lastTop) : n ? H(n->lastChild) : 0;
    case TLGN_NEXTITEM:
      return n ? H(TreeListNextInTree(tl, item)) : 0;
    case TLGN_FIRSTUNFIXED:
      return H(RowItem(tl, fixed));
    case TLGN_NEXTCHECKED: {
      // The search starts after the given item, or at the first top-level item for the root, so
      // passing each answer back in walks through the checked items.
      UINT i = root ? tl->firstTop : n ? TreeListNextInTree(tl, item) : 0;
      for (; i; i = TreeListNextInTree(tl, i))
        if (Checked(tl, tl->nodes[i])) return H(i);
      return 0;
    }
    case TLGN_LEVEL:
      return n ? H(n->level) : 0;
    default:
      return 0;
  }
}
