// The TreeList's items: inserting at the public and own positions, deleting items and subtrees,
// item and cell get/set, the scoped set, counting and finding.
#include <cstring>

#include "treelist_internal.h"

namespace {

unsigned char Fold(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 0x20;
  return c;
}

bool Hidden(const TreeListInstance* tl, const TreeListNode* n) {
  return (tl->extStyle & TVS_EX_HIDDENITEMS) && (n->state & TLIS_HIDDEN);
}

bool Listed(const TreeListInstance* tl, UINT item) {
  const TreeListNode* n = TreeListNodeOf(tl, item);
  return n && n->rowPlusOne;
}

// Data-only work for deferred calls: redraws and scroll-bar updates go through the queue.
struct DeferWindowWork {
  DeferWindowWork(TreeListInstance* t, bool on) : tl(t), before(t->deferWindow) {
    if (on) tl->deferWindow = true;
  }
  ~DeferWindowWork() { tl->deferWindow = before; }
  TreeListInstance* tl;
  bool before;
};

void LinkBefore(TreeListInstance* tl, UINT item, UINT parent, UINT before) {
  TreeListNode* n = tl->nodes[item];
  TreeListNode* p = parent ? tl->nodes[parent] : nullptr;
  UINT& first = p ? p->firstChild : tl->firstTop;
  UINT& last = p ? p->lastChild : tl->lastTop;
  n->parent = parent;
  if (before) {
    TreeListNode* b = tl->nodes[before];
    n->nextSibling = before;
    n->prevSibling = b->prevSibling;
    if (b->prevSibling)
      tl->nodes[b->prevSibling]->nextSibling = item;
    else
      first = item;
    b->prevSibling = item;
  } else {
    n->prevSibling = last;
    n->nextSibling = 0;
    if (last)
      tl->nodes[last]->nextSibling = item;
    else
      first = item;
    last = item;
  }
}

}  // namespace

// Items linking and unlinking are shared with the sort and move code.
void TreeListLink(TreeListInstance* tl, UINT item, UINT parent, UINT before) {
  LinkBefore(tl, item, parent, before);
  if (parent) TreeListUpdateButton(tl, tl->nodes[parent]);
}

void TreeListUnlink(TreeListInstance* tl, UINT item) {
  TreeListNode* n = tl->nodes[item];
  TreeListNode* p = n->parent ? tl->nodes[n->parent] : nullptr;
  UINT& first = p ? p->firstChild : tl->firstTop;
  UINT& last = p ? p->lastChild : tl->lastTop;
  if (n->prevSibling)
    tl->nodes[n->prevSibling]->nextSibling = n->nextSibling;
  else
    first = n->nextSibling;
  if (n->nextSibling)
    tl->nodes[n->nextSibling]->prevSibling = n->prevSibling;
  else
    last = n->prevSibling;
  n->prevSibling = n->nextSibling = 0;
  if (p) TreeListUpdateButton(tl, p);
}

int TreeListCompareNoCase(LPCSTR a, LPCSTR b) {
  const auto* x = reinterpret_cast<const unsigned char*>(a ? a : "");
  const auto* y = reinterpret_cast<const unsigned char*>(b ? b : "");
  for (;; ++x, ++y) {
    unsigned char cx = Fold(*x), cy = Fold(*y);
    if (cx != cy) return cx < cy ? -1 : 1;
    if (!cx) return 0;
  }
}

UINT TreeListNextInTree(const TreeListInstance* tl, UINT item) {
  const TreeListNode* n = TreeListNodeOf(tl, item);
  if (!n) return 0;
  if (n->firstChild) return n->firstChild;
  while (item) {
    n = tl->nodes[item];
    if (n->nextSibling) return n->nextSibling;
    item = n->parent;
  }
  return 0;
}

UINT TreeListNextInSubtree(const TreeListInstance* tl, UINT item, UINT base, bool descend) {
  const TreeListNode* n = TreeListNodeOf(tl, item);
  if (!n) return 0;
  if (descend && n->firstChild) return n->firstChild;
  while (item && item != base) {
    n = tl->nodes[item];
    if (n->nextSibling) return n->nextSibling;
    item = n->parent;
  }
  return 0;
}

void TreeListUpdateButton(TreeListInstance*, TreeListNode* node) {
  if (!(node->flags & TLNF_AUTOBUTTON)) return;
  if (node->firstChild)
    node->flags |= TLNF_BUTTON;
  else
    node->flags &= ~TLNF_BUTTON;
}

void TreeListLabelOf(TreeListInstance* tl, UINT item, char* buffer, int size, bool quiet) {
  if (size <= 0) return;
  buffer[0] = 0;
  TreeListNode* n = TreeListNodeOf(tl, item);
  if (!n) return;
  if (!(n->callbacks & TLCB_TEXT)) {
    if (n->text) {
      size_t len = n->textLength < static_cast<UINT>(size - 1) ? n->textLength : size - 1;
      std::memcpy(buffer, n->text, len);
      buffer[len] = 0;
    }
    return;
  }
  if (quiet) return;
  NMTVDISPINFOA nm{};
  nm.hdr.code = TVN_GETDISPINFOA;
  nm.item.mask = TVIF_TEXT;
  nm.item.hItem = TreeListHandle(item);
  nm.item.state = n->state;
  nm.item.lParam = n->lParam;
  nm.item.pszText = buffer;
  nm.item.cchTextMax = size;
  TreeListNotify(tl, &nm.hdr);
  if (nm.item.pszText && nm.item.pszText != buffer &&
      nm.item.pszText != LPSTR_TEXTCALLBACKA) {
    size_t len = strnlen(nm.item.pszText, static_cast<size_t>(size - 1));
    std::memmove(buffer, nm.item.pszText, len);
    buffer[len] = 0;
  }
  buffer[size - 1] = 0;
}

// ---- Insert ------------------------------------------------------------------------------

namespace {

constexpr int kLabelBuffer = 1024;

UINT CountChildren(const TreeListInstance* tl, UINT parent) {
  UINT k = 0;
  for (UINT c = parent ? tl->nodes[parent]->firstChild : tl->firstTop; c;
       c = tl->nodes[c]->nextSibling)
    ++k;
  return k;
}

// The sibling before which a sorted insert goes (0 = append). Runs with the busy flag set and
// the lock left around every callback.
UINT SortedPosition(TreeListInstance* tl, UINT parent, const TVINSERTSTRUCTA* ins,
                    const char* newText, bool custom, bool quiet) {
  UINT start = parent ? tl->nodes[parent]->firstChild : tl->firstTop;
  UINT k = CountChildren(tl, parent);
  if (!k) return 0;
  auto compare = reinterpret_cast<TreeListInsertCompare>(ins->item.hItem);
  char label[kLabelBuffer];
  TreeListSetBusy(tl);
  while (k > 0 && start) {
    UINT probe = start;
    for (UINT i = 0; i < k / 2 && probe; ++i) probe = tl->nodes[probe]->nextSibling;
    if (!probe) break;
    int r;
    if (custom) {
      TreeListNode* s = tl->nodes[probe];
      const char* text = s->text ? s->text : "";
      char* copy = TreeListCopyText(text, nullptr);  // the sibling's text may change meanwhile
      LPARAM siblingParam = s->lParam;
      HWND hwnd = tl->hwnd;
      LONG depth = TreeListUnlockAll(tl);
      r = compare ? compare(hwnd, TreeListHandle(probe), copy ? copy : "", newText, siblingParam,
                            ins->item.lParam)
                  : 0;
      TreeListRelock(tl, depth);
      TreeListFree(copy);
    } else {
      TreeListLabelOf(tl, probe, label, kLabelBuffer, quiet);
      r = TreeListCompareNoCase(newText, label);
    }
    if (!TreeListNodeOf(tl, probe)) break;  // only the busy thread itself could have deleted
    if (r < 0) {
      k = k - (k + 1) / 2;
    } else if (r == 0) {
      start = probe;
      break;
    } else {
      start = tl->nodes[probe]->nextSibling;
      k = k - k / 2 - 1;
    }
  }
  TreeListClearBusy(tl);
  return start;
}

}  // namespace

LRESULT TreeListInsertItem(TreeListInstance* tl, const TVINSERTSTRUCTA* ins) {
  if (!ins) return 0;
  TreeListScopedLock held(tl);
  if (!TreeListWaitNotBusy(tl)) return 0;
  const TVITEMA& it = ins->item;
  UINT mask = it.mask;
  bool other = (mask & TVIF_OTHERTHREAD) != 0;
  UINT parent = TreeListHandleValue(ins->hParent);
  if (parent == TLH_ROOT) parent = 0;
  if (parent && !TreeListNodeOf(tl, parent)) return 0;
  UINT after = TreeListHandleValue(ins->hInsertAfter);
  bool sorted = after == 0xFFFF0003u || after == 0xFFFF0007u;

  if (tl->itemCount >= TREELIST_MAXITEMS - 1) return 0;
  if (!TreeListGrowTables(tl)) return 0;
  UINT lastBefore = tl->lastAllocated;
  UINT num = TreeListAllocateNumber(tl);
  if (!num) return 0;
  auto* n = static_cast<TreeListNode*>(TreeListAlloc(sizeof(TreeListNode) + tl->extraSize));
  if (!n) {
    tl->lastAllocated = lastBefore;
    return 0;
  }
  UINT state = 0;
  UINT deferredBits = 0;
  if (mask & TVIF_STATE) {
    state = it.state & it.stateMask;
    if (other) {
      deferredBits = state & 0xA2;
      state &= ~0xA2u;
    }
  } else if ((tl->style & TVS_CHECKBOXES) && !(tl->extStyle & TVS_EX_BITCHECKBOX)) {
    state = INDEXTOSTATEIMAGEMASK(1);
  }
  if (tl->style & TVS_SINGLEEXPAND) state &= ~static_cast<UINT>(TVIS_EXPANDED);
  bool select = (state & TVIS_SELECTED) != 0;
  state &= ~static_cast<UINT>(TVIS_SELECTED);  // the selection logic sets it below
  n->state = state;
  if (mask & TVIF_PARAM) n->lParam = it.lParam;
  if (sorted && (mask & TVIF_PARAMFOLLOWS))
    n->lParam = reinterpret_cast<const TreeListInsertParam*>(ins)->lParam;
  if (mask & TVIF_IMAGE) {
    n->image = it.iImage;
    if (it.iImage == I_IMAGECALLBACK) n->callbacks |= TLCB_IMAGE;
  }
  if (mask & TVIF_SELECTEDIMAGE) {
    n->selectedImage = it.iSelectedImage;
    if (it.iSelectedImage == I_IMAGECALLBACK) n->callbacks |= TLCB_SELIMAGE;
  }
  if (mask & TVIF_CHILDREN) {
    if (it.cChildren == I_CHILDRENCALLBACK)
      n->callbacks |= TLCB_CHILDREN;
    else if (it.cChildren == 1)
      n->flags |= TLNF_BUTTON;
    else if (it.cChildren != 0)
      n->flags |= TLNF_AUTOBUTTON;
  } else {
    n->flags |= TLNF_AUTOBUTTON;
  }
  if ((mask & TVIF_TEXT) && it.pszText == LPSTR_TEXTCALLBACKA) {
    n->callbacks |= TLCB_TEXT;
  } else if ((mask & TVIF_TEXT) && it.pszText) {
    n->text = TreeListCopyText(it.pszText, &n->textLength);
    if (!n->text) {
      TreeListFree(n);
      tl->lastAllocated = lastBefore;
      return 0;
    }
  }
  n->backColour = n->textColour = CLR_INVALID;

  // Where it goes.
  UINT before = 0;  // 0 = append to the chosen parent
  bool atRoot = false;
  if (after == TLH_ROOT) {
    parent = 0;
    atRoot = true;
  } else if ((after == 0xFFFF0005u || after == 0xFFFF0006u) && parent) {
    UINT sibling = parent;
    parent = tl->nodes[sibling]->parent;
    before = after == 0xFFFF0005u ? tl->nodes[sibling]->nextSibling : sibling;
  } else if ((after & 0xFFE00000u) == 0xFFE00000u && after < 0xFFFF0000u) {
    UINT nth = after - 0xFFE00000u;
    UINT c = parent ? tl->nodes[parent]->firstChild : tl->firstTop;
    if (nth == 0) {
      before = c;
    } else {
      for (UINT i = 1; c && i < nth; ++i) c = tl->nodes[c]->nextSibling;
      before = c ? tl->nodes[c]->nextSibling : 0;
    }
  } else if (after == 0xFFFF0001u) {
    before = parent ? tl->nodes[parent]->firstChild : tl->firstTop;
  } else if (after == 0xFFFF0002u || after >= 0xFFFF0000u) {
    before = 0;
  } else if (after && after != TLH_UNKNOWN) {
    TreeListNode* a = TreeListNodeOf(tl, after);
    before = a && a->parent == parent ? a->nextSibling : 0;
  }
  // The number is reserved (lastAllocated) while a sorted insert has the lock out; the other
  // threads that could take a slot wait for busy to clear.
  if (sorted) {
    char newLabel[kLabelBuffer];
    const char* newText = n->text ? n->text : "";
    if (n->callbacks & TLCB_TEXT) {
      newLabel[0] = 0;
      newText = newLabel;  // not in the table yet: a callback label counts as empty
    }
    before = SortedPosition(tl, parent, ins, newText, after == 0xFFFF0007u, other);
    if (parent && !TreeListNodeOf(tl, parent)) {
      TreeListFree(n->text);
      TreeListFree(n);
      return 0;
    }
    if (before && (!TreeListNodeOf(tl, before) || tl->nodes[before]->parent != parent))
      before = 0;
  }
  UINT parentChildrenBefore = parent ? tl->nodes[parent]->firstChild : tl->firstTop;
  n->level = parent ? static_cast<WORD>(tl->nodes[parent]->level + 1) : 0;
  tl->nodes[num] = n;
  LinkBefore(tl, num, parent, before);
  if (parent && !atRoot) TreeListUpdateButton(tl, tl->nodes[parent]);
  tl->itemCount = tl->itemCount + 1;
  if (deferredBits) TreeListQueueOp(tl, TLQ_SETSTATEQUIET, num, deferredBits | 0xA20000);

  bool visible = !parent || !parentChildrenBefore ||
                 (tl->nodes[parent]->state & TVIS_EXPANDED);
  if (visible) {
    UINT from = n->prevSibling;
    while (from && Hidden(tl, tl->nodes[from])) from = tl->nodes[from]->prevSibling;
    if (!from) from = parent;
    if (!from || Listed(tl, from)) TreeListRelistFrom(tl, from, other);
  }
  if (select) {
    if (other)
      TreeListQueueOp(tl, TLQ_SETSTATE, num, TVIS_SELECTED | (TVIS_SELECTED << 16));
    else
      TreeListSelectItem(tl, num, 0, 0);
  }
  return num;
}

// ---- Delete ------------------------------------------------------------------------------

namespace {

void FreeItem(TreeListInstance* tl, UINT item) {
  TreeListNode* n = tl->nodes[item];
  for (UINT c = 1; c < tl->columnCount; ++c) {
    if (!tl->cells[c] || !tl->cells[c][item]) continue;
    TreeListFree(tl->cells[c][item]->text);
    TreeListFree(tl->cells[c][item]);
    tl->cells[c][item] = nullptr;
  }
  if (n->state & TVIS_SELECTED) --tl->selectionCount;
  TreeListFree(n->text);
  TreeListFree(n);
  tl->nodes[item] = nullptr;
  tl->itemCount = tl->itemCount - 1;
}

// Deletes one item that has no children left; false when it vanished meanwhile.
bool DeleteLeaf(TreeListInstance* tl, UINT item, bool deferred) {
  TreeListNode* n = TreeListNodeOf(tl, item);
  if (!n) return false;
  if (n->state & TVIS_SELECTED) {
    if (tl->caretItem == item) {
      tl->caretItem = 0;
      tl->caretColumn = 0;
    }
    if (deferred) {
      TreeListQueueOp(tl, TLQ_SELCHANGEDDELETED, item, n->lParam);
    } else {
      NMTREEVIEWA nm{};
      nm.hdr.code = TVN_SELCHANGEDA;
      nm.itemOld.mask = 0x801C;
      nm.itemOld.hItem = TreeListHandle(item);
      nm.itemOld.state = n->state & ~static_cast<UINT>(TVIS_SELECTED);
      nm.itemOld.lParam = n->lParam;
      TreeListNotify(tl, &nm.hdr);
      n = TreeListNodeOf(tl, item);
      if (!n) return false;
    }
  }
  if (!deferred) {
    NMTREEVIEWA nm{};
    nm.hdr.code = TVN_DELETEITEMA;
    TreeListFillItemRecord(tl, item, TVIF_HANDLE | TVIF_STATE | TVIF_PARAM, &nm.itemOld);
    TreeListNotify(tl, &nm.hdr);
    n = TreeListNodeOf(tl, item);
    if (!n) return false;
  }
  if (n->firstChild) return true;  // a handler added children: the caller goes round again
  if (tl->caretItem == item) tl->caretItem = tl->caretColumn = 0;
  if (tl->hotItem == item) tl->hotItem = tl->hotColumn = 0;
  if (tl->insertMark == item) tl->insertMark = 0;
  if (tl->lastChecked == item) tl->lastChecked = 0;
  if (tl->focusItem == item) tl->focusItem = tl->focusColumn = 0;
  if (tl->anchorItem == item) tl->anchorItem = 0;
  TreeListUnlink(tl, item);
  FreeItem(tl, item);
  return true;
}

// Deletes item's children, last first (deepest first, without recursion).
void DeleteChildren(TreeListInstance* tl, UINT item, bool deferred) {
  for (;;) {
    TreeListNode* n = TreeListNodeOf(tl, item);
    if (!n || !n->lastChild) return;
    UINT d = n->lastChild;
    while (tl->nodes[d]->lastChild) d = tl->nodes[d]->lastChild;
    if (!DeleteLeaf(tl, d, deferred) && !TreeListNodeOf(tl, item)) return;
  }
}

void DeleteSubtree(TreeListInstance* tl, UINT item, bool deferred) {
  for (int guard = 0; guard < 1000 && TreeListNodeOf(tl, item); ++guard) {
    DeleteChildren(tl, item, deferred);
    TreeListNode* n = TreeListNodeOf(tl, item);
    if (!n) return;
    if (!DeleteLeaf(tl, item, deferred)) return;
  }
}

}  // namespace

void TreeListDeleteAll(TreeListInstance* tl) {
  while (tl->lastTop) DeleteSubtree(tl, tl->lastTop, false);
  tl->rowCount = 0;
  tl->topRow = 0;
}

LRESULT TreeListDeleteItem(TreeListInstance* tl, WPARAM mode, HTREEITEM handle) {
  TreeListScopedLock held(tl);
  if (!TreeListWaitNotBusy(tl)) return 0;
  bool deferred = mode == TLDEL_DEFERRED || mode == TLDEL_CHILDRENDEFERRED;
  bool childrenOnly = mode == TLDEL_CHILDREN || mode == TLDEL_CHILDRENDEFERRED;
  bool relist = mode != TLDEL_NORELIST;
  // Deferred deletes still take their items out of the rows at once (rows are data); only the
  // redraws and the scroll bar wait for the window's thread.
  DeferWindowWork defer(tl, deferred);
  UINT item = TreeListHandleValue(handle);

  if (item == TLH_ROOT || item == 0xFFFF0009u) {
    if (!tl->itemCount) return 0;
    UINT keep = item == TLH_ROOT ? 0 : tl->fixedRows;
    UINT lastKept = 0;
    UINT firstGone = tl->firstTop;
    for (UINT i = 0; i < keep && firstGone; ++i) {
      lastKept = firstGone;
      firstGone = tl->nodes[firstGone]->nextSibling;
    }
    while (firstGone && TreeListNodeOf(tl, firstGone)) {
      UINT last = tl->lastTop;
      bool stop = last == firstGone;
      DeleteSubtree(tl, last, deferred);
      if (stop || !tl->lastTop || tl->lastTop == lastKept) break;
    }
    if (lastKept && Listed(tl, lastKept))
      TreeListRelistRows(tl, lastKept);
    else
      TreeListRelistRows(tl, 0);
    TreeListClampTopRow(tl, deferred);
    TreeListUpdateVScrollBar(tl, false);
    TreeListInvalidateAll(tl);
    return 1;
  }
  if (!TreeListNodeOf(tl, item)) return 0;
  if (childrenOnly) {
    DeleteChildren(tl, item, deferred);
    if (relist && Listed(tl, item)) TreeListRelistRows(tl, item);
    TreeListInvalidateRow(tl, item);
    TreeListClampTopRow(tl, deferred);
    return 1;
  }
  // A listed item's rows go from the row above it on (hidden siblings have none); an item
  // that is not listed has no rows in its subtree either.
  TreeListNode* n = tl->nodes[item];
  bool wasListed = n->rowPlusOne != 0;
  UINT from = n->rowPlusOne > 1 ? tl->rows[n->rowPlusOne - 2] : 0;
  DeleteSubtree(tl, item, deferred);
  if (relist && wasListed) {
    if (from && !Listed(tl, from)) from = 0;
    TreeListRelistRows(tl, from);
  }
  TreeListClampTopRow(tl, deferred);
  return 1;
}

// ---- Set and get -------------------------------------------------------------------------

namespace {

// An image index of an item or a cell; I_IMAGECALLBACK asks the parent each time it is drawn.
void SetImageField(int* image, BYTE* callbacks, BYTE callbackFlag, int value) {
  *image = value;
  if (value == I_IMAGECALLBACK)
    *callbacks |= callbackFlag;
  else
    *callbacks &= static_cast<BYTE>(~callbackFlag);
}

bool SetText(char** text, UINT* length, BYTE* callbacks, LPSTR value) {
  if (value == LPSTR_TEXTCALLBACKA) {
    TreeListFree(*text);
    *text = nullptr;
    *length = 0;
    *callbacks |= TLCB_TEXT;
    return true;
  }
  UINT len = 0;
  char* copy = TreeListCopyText(value, &len);
  if (!copy) return false;  // the old text stays
  TreeListFree(*text);
  *text = copy;
  *length = len;
  *callbacks &= ~TLCB_TEXT;
  return true;
}

void Redraw(TreeListInstance* tl, UINT item, UINT column, bool other) {
  if (other)
    TreeListQueueOp(tl, TLQ_REDRAWCELL, item, column);
  else
    TreeListInvalidateRow(tl, item);
}

UINT NearestListedAbove(const TreeListInstance* tl, UINT item) {
  const TreeListNode* n = tl->nodes[item];
  if (n->rowPlusOne > 1) return tl->rows[n->rowPlusOne - 2];
  for (UINT p = n->prevSibling ? n->prevSibling : n->parent; p;) {
    const TreeListNode* q = tl->nodes[p];
    if (q->rowPlusOne) return p;
    p = q->prevSibling ? q->prevSibling : q->parent;
  }
  return 0;
}

// The selection or expansion part of a state change, on the window's thread.
LRESULT ApplyWindowBits(TreeListInstance* tl, UINT item, UINT column, UINT oldState, UINT want) {
  bool multi = (tl->extStyle & TVS_EX_MULTISELECT) != 0;
  if ((oldState ^ want) & TVIS_SELECTED) {
    if (multi)
      TreeListToggleSelection(tl, item, column, TVC_UNKNOWN);
    else if (want & TVIS_SELECTED)
      TreeListSelectItem(tl, item, column, 0);
    else if (tl->caretItem == item)
      TreeListSelectItem(tl, 0, 0, 0);
  }
  TreeListNode* n = TreeListNodeOf(tl, item);
  if (!n) return 0;
  if ((oldState ^ want) & TVIS_EXPANDED) {
    if (n->firstChild || (n->callbacks & TLCB_CHILDREN) || (n->flags & TLNF_BUTTON)) {
      UINT action = (want & TVIS_EXPANDED) ? TVE_EXPAND : TVE_COLLAPSE;
      if (TreeListExpandItem(tl, item, action | (want & TVIS_EXPANDPARTIAL))) return 0;
    } else {
      n->state = (n->state & ~static_cast<UINT>(TVIS_EXPANDED)) | (want & TVIS_EXPANDED);
    }
  }
  return 1;
}

}  // namespace

LRESULT TreeListSetItem(TreeListInstance* tl, TVITEMA* it) {
  if (!it) return 0;
  UINT item = TreeListHandleValue(it->hItem);
  TreeListNode* n = TreeListNodeOf(tl, item);
  if (!n) return 0;
  UINT mask = it->mask;
  bool other = (mask & TVIF_OTHERTHREAD) != 0;
  if ((mask & TVIF_SUBITEM) && it->cChildren >= 1) {
    UINT column = static_cast<UINT>(it->cChildren);
    if (column >= tl->columnCount) return 0;
    TreeListCell* cell = TreeListCellOf(tl, item, column, true);
    if (!cell) return 0;
    if (mask & TVIF_TEXT) {
      if (!SetText(&cell->text, &cell->textLength, &cell->callbacks, it->pszText)) return 0;
      cell->textWidth = 0;
    }
    if (mask & TVIF_PARAM) n->lParam = it->lParam;
    if (mask & TVIF_IMAGE) SetImageField(&cell->image, &cell->callbacks, TLCB_IMAGE, it->iImage);
    if (mask & TVIF_STATE) {
      UINT sm = it->stateMask;
      if (mask & TVIF_SUBSTATE32) {
        cell->state = (cell->state & ~sm) | (it->state & sm);
      } else {
        UINT own = sm & (0x1Du | 0xFFFFFF00u);
        cell->state = (cell->state & ~own) | (it->state & own);
        UINT itemBits = sm & 0xE2;
        UINT want = (n->state & ~itemBits) | (it->state & itemBits);
        if (want & ~n->state & TVIS_EXPANDED && (tl->style & TVS_SINGLEEXPAND))
          want &= ~static_cast<UINT>(TVIS_EXPANDED);
        UINT changing = (n->state ^ want) & 0xA2;
        UINT old = n->state;
        n->state = (n->state & ~0xC0u) | (want & 0xC0);  // 0x80 and 0x40 at once
        if (other) {
          if (changing & 0x22)
            TreeListQueueOp(tl, TLQ_SETSTATE, item,
                            (it->state & sm & 0xA2) | (changing << 16));
        } else if (changing & 0x22) {
          if (!ApplyWindowBits(tl, item, column, old, want)) return 0;
          n = TreeListNodeOf(tl, item);
          if (!n) return 0;
        }
      }
    }
    Redraw(tl, item, column, other);
    return 1;
  }

  if (mask & TVIF_TEXT) {
    if (!SetText(&n->text, &n->textLength, &n->callbacks, it->pszText)) return 0;
    n->textWidth = 0;
  }
  if (mask & TVIF_PARAM) n->lParam = it->lParam;
  if (mask & TVIF_IMAGE) SetImageField(&n->image, &n->callbacks, TLCB_IMAGE, it->iImage);
  if (mask & TVIF_SELECTEDIMAGE)
    SetImageField(&n->selectedImage, &n->callbacks, TLCB_SELIMAGE, it->iSelectedImage);
  if (mask & TVIF_CHILDREN) {
    n->callbacks &= ~TLCB_CHILDREN;
    n->flags &= ~(TLNF_AUTOBUTTON | TLNF_BUTTON);
    if (it->cChildren == I_CHILDRENCALLBACK)
      n->callbacks |= TLCB_CHILDREN;
    else if (it->cChildren == 1)
      n->flags |= TLNF_BUTTON;
    else if (it->cChildren != 0) {
      n->flags |= TLNF_AUTOBUTTON;
      TreeListUpdateButton(tl, n);
    }
  }
  if (mask & TVIF_STATE) {
    UINT sm = it->stateMask;
    UINT old = n->state;
    UINT want = (old & ~sm) | (it->state & sm);
    if ((tl->style & TVS_SINGLEEXPAND) && (want & ~old & TVIS_EXPANDED))
      want &= ~static_cast<UINT>(TVIS_EXPANDED);
    // Selection and expansion go through their own logic (or the queue); the rest at once.
    n->state = (want & ~0x22u) | (old & 0x22u);
    UINT changed = old ^ n->state;
    UINT changing = (old ^ want) & 0xA2;
    if ((changed & TLIS_HIDDEN) && (tl->extStyle & TVS_EX_HIDDENITEMS)) {
      UINT from = NearestListedAbove(tl, item);
      TreeListRelistFrom(tl, from, other);
    }
    if (changed & TVIS_STATEIMAGEMASK) {
      bool checked = (tl->extStyle & TVS_EX_BITCHECKBOX) ? (n->state & 0x1000) != 0
                                                         : ((n->state >> 12) & 0xF) == 2;
      if (checked) tl->lastChecked = item;
    }
    if (changed & (0x01 | TVIS_DROPHILITED | TVIS_BOLD)) n->textWidth = 0;
    if ((changed >> 16) & tl->spanColumns) {
      if (other)
        TreeListQueueOp(tl, TLQ_REDRAWROW, item, 0);
      else
        TreeListInvalidateRow(tl, item);
    }
    if (changing & 0x22) {
      if (other) {
        TreeListQueueOp(tl, TLQ_SETSTATE, item, (it->state & sm & 0xA2) | (changing << 16));
      } else {
        if (!ApplyWindowBits(tl, item, 0, old, want)) return 0;
        if (!TreeListNodeOf(tl, item)) return 0;
      }
    }
  }
  Redraw(tl, item, 0, other);
  return 1;
}

LRESULT TreeListGetItem(TreeListInstance* tl, TVITEMA* it) {
  if (!it) return 0;
  UINT item = TreeListHandleValue(it->hItem);
  TreeListNode* n = TreeListNodeOf(tl, item);
  if (!n) return 0;
  UINT mask = it->mask;
  const char* text = n->text;
  UINT length = n->textLength;
  bool callbackText = n->callbacks & TLCB_TEXT;
  if ((mask & TVIF_SUBITEM) && it->cChildren >= 1) {
    UINT column = static_cast<UINT>(it->cChildren);
    TreeListCell* cell = TreeListCellOf(tl, item, column, true);
    if (!cell) return 0;
    if (mask & TVIF_PARAM) it->lParam = n->lParam;
    if (mask & TVIF_IMAGE) it->iImage = cell->image;
    if (mask & TVIF_STATE) {
      if (mask & TVIF_SUBSTATE32)
        it->state = cell->state & it->stateMask;
      else
        it->state = cell->state & it->stateMask & (0xFFFFFF00u | 0x1D);
    }
    text = cell->text;
    length = cell->textLength;
    callbackText = cell->callbacks & TLCB_TEXT;
  } else {
    if (mask & TVIF_PARAM) it->lParam = n->lParam;
    if (mask & TVIF_IMAGE) it->iImage = n->image;
    if (mask & TVIF_SELECTEDIMAGE) it->iSelectedImage = n->selectedImage;
    if (mask & TVIF_CHILDREN)
      it->cChildren = (n->callbacks & TLCB_CHILDREN) ? I_CHILDRENCALLBACK : n->firstChild ? 1 : 0;
    if (mask & TVIF_STATE) it->state = n->state & it->stateMask;
  }
  if (mask & TVIF_TEXT) {
    if (callbackText) {
      it->pszText = LPSTR_TEXTCALLBACKA;
    } else if (mask & TVIF_TEXTPTR) {
      it->pszText = const_cast<LPSTR>(text ? text : "");
      it->cchTextMax = static_cast<int>(length + 1);
    } else if (it->pszText && it->cchTextMax > 0) {
      UINT max = static_cast<UINT>(it->cchTextMax - 1);
      UINT copy = text ? (length < max ? length : max) : 0;
      if (copy) std::memcpy(it->pszText, text, copy);
      it->pszText[copy] = 0;
    }
  }
  return 1;
}

// ---- Scoped set and count ----------------------------------------------------------------

namespace {

// Calls fn for every item of the scopes of rec; fn returns false to stop.
template <typename F>
void ForScopes(TreeListInstance* tl, UINT item, UINT mask, F fn) {
  if (item == TLH_ROOT) {
    if (!(mask & TVIF_SCOPEDESCENDANTS)) return;
    for (UINT x = tl->firstTop; x;) {
      UINT next = TreeListNextInTree(tl, x);
      if (!fn(x)) return;
      if (next && !TreeListNodeOf(tl, next)) return;
      x = next;
    }
    return;
  }
  if (mask & TVIF_SCOPESELF)
    if (!fn(item) || !TreeListNodeOf(tl, item)) return;
  if (mask & TVIF_SCOPEANCESTORS) {
    for (UINT p = tl->nodes[item]->parent; p;) {
      UINT next = tl->nodes[p]->parent;
      if (!fn(p) || !TreeListNodeOf(tl, item)) return;
      p = next;
    }
  }
  if (mask & TVIF_SCOPESIBLINGS) {
    UINT parent = tl->nodes[item]->parent;
    for (UINT s = parent ? tl->nodes[parent]->firstChild : tl->firstTop; s;) {
      UINT next = tl->nodes[s]->nextSibling;
      if (s != item && !fn(s)) return;
      if (!TreeListNodeOf(tl, item) || (next && !TreeListNodeOf(tl, next))) return;
      s = next;
    }
  }
  if (mask & TVIF_SCOPEDESCENDANTS) {
    for (UINT x = TreeListNextInSubtree(tl, item, item, true); x;) {
      UINT next = TreeListNextInSubtree(tl, x, item, true);
      if (!fn(x)) return;
      if (!TreeListNodeOf(tl, item) || (next && !TreeListNodeOf(tl, next))) return;
      x = next;
    }
  }
}

bool ConditionHolds(UINT mask, UINT itemState, const TVITEMA& rec) {
  if (mask & TVIF_RESTORE) return true;
  bool low = mask & TVIF_IFLOWSAME, high = mask & TVIF_IFHIGHSAME;
  UINT named = rec.stateMask >> 16;
  if (!(low || high) || !named) return true;
  for (UINT i = 0; i < 16; ++i) {
    if (!(named & (1u << i))) continue;
    if (low && ((itemState >> i) & 1) == ((rec.state >> (i + 16)) & 1)) return true;
    if (high && ((itemState >> (i + 16)) & 1) == ((rec.state >> (i + 16)) & 1)) return true;
  }
  return false;
}

}  // namespace

LRESULT TreeListSetItemScoped(TreeListInstance* tl, TVITEMA* rec) {
  if (!rec) return -1;
  UINT item = TreeListHandleValue(rec->hItem);
  if (item != TLH_ROOT && !TreeListNodeOf(tl, item)) return -1;
  const TVITEMA saved = *rec;
  UINT mask = saved.mask;
  UINT named = saved.stateMask >> 16;
  bool condition = (mask & (TVIF_IFLOWSAME | TVIF_IFHIGHSAME)) && !(mask & TVIF_RESTORE);
  LRESULT changed = 0;
  ForScopes(tl, item, mask, [&](UINT x) {
    TreeListNode* n = tl->nodes[x];
    if (!ConditionHolds(mask, n->state, saved)) return true;
    TVITEMA r = saved;
    r.hItem = TreeListHandle(x);
    if (condition) r.stateMask &= 0xFFFF;
    if (mask & TVIF_SAVE)
      r.state = (r.state & ~(named << 16)) | ((n->state & named) << 16);
    if (mask & TVIF_RESTORE) {
      r.stateMask |= named;
      r.state = (r.state & ~named) | ((n->state >> 16) & named);
    }
    if (TreeListSetItem(tl, &r)) ++changed;
    return true;
  });
  *rec = saved;
  return changed;
}

LRESULT TreeListCountItems(TreeListInstance* tl, const TVITEMA* rec) {
  if (!rec) return -1;
  if (!tl->itemCount) return 0;
  UINT item = TreeListHandleValue(rec->hItem);
  if (item != TLH_ROOT && !TreeListNodeOf(tl, item)) return -1;
  UINT mask = rec->mask;
  LRESULT count = 0;
  ForScopes(tl, item, mask, [&](UINT x) {
    const TreeListNode* n = tl->nodes[x];
    bool match = (mask & TVIF_HANDLE) ||
                 ((mask & TVIF_STATE) && (n->state & rec->stateMask) ==
                                             (rec->state & rec->stateMask)) ||
                 ((mask & TVIF_PARAM) && n->lParam == rec->lParam) ||
                 ((mask & TVIF_IMAGE) && n->image == rec->iImage);
    if (match) ++count;
    return true;
  });
  return count;
}

// ---- Find --------------------------------------------------------------------------------

namespace {

bool Matches(TreeListInstance* tl, UINT x, const TreeListFindInfo& f) {
  UINT flags = f.flags;
  TreeListNode* n = tl->nodes[x];
  if ((flags & TLFIND_PARAM) && n->lParam != f.lParam) return false;
  if ((flags & TLFIND_STATE) && ((f.state ^ n->state) & f.stateMask)) return false;
  if (flags & TLFIND_TEXT) {
    const char* want = f.text ? f.text : "";
    char label[kLabelBuffer];
    const char* have = "";
    size_t haveLen = 0;
    if (f.column == 0) {
      if (n->callbacks & TLCB_TEXT) {
        TreeListLabelOf(tl, x, label, kLabelBuffer, false);
        if (!TreeListNodeOf(tl, x)) return false;
        have = label;
        haveLen = std::strlen(label);
      } else if (n->text) {
        have = n->text;
        haveLen = n->textLength;
      }
    } else if (f.column < tl->columnCount && tl->cells[f.column] && tl->cells[f.column][x] &&
               tl->cells[f.column][x]->text) {
      have = tl->cells[f.column][x]->text;
      haveLen = tl->cells[f.column][x]->textLength;
    } else if (f.column >= tl->columnCount) {
      return false;
    }
    if (std::strlen(want) != haveLen) return false;
    if (flags & TLFIND_NOCASE) {
      if (TreeListCompareNoCase(want, have)) return false;
    } else if (std::memcmp(want, have, haveLen)) {
      return false;
    }
  }
  return true;
}

UINT WalkNext(const TreeListInstance* tl, UINT x, UINT flags) {
  const TreeListNode* n = tl->nodes[x];
  if (!(flags & TLFIND_SUBTREES)) return n->nextSibling;
  UINT depth = (flags & TLFIND_DEPTHMASK) >> 8;
  UINT base = (flags & TLFIND_BASELEVELMASK) >> 16;
  bool descend = n->firstChild && (!depth || n->level < depth - 1);
  if (descend && (flags & TLFIND_LISTEDONLY))
    descend = n->rowPlusOne && (n->state & TVIS_EXPANDED);
  if (descend) return n->firstChild;
  // Up and on, never above the base level: a walk that began below the top level stays in
  // the subtree it began in.
  for (UINT y = x; y;) {
    const TreeListNode* m = tl->nodes[y];
    if (m->level < base || (m->level == base && base != 0)) return 0;
    if (m->nextSibling) return m->nextSibling;
    y = m->parent;
  }
  return 0;
}

}  // namespace

LRESULT TreeListFindItem(TreeListInstance* tl, HTREEITEM startHandle, TreeListFindInfo* f) {
  if (!f) return 0;
  UINT start = TreeListHandleValue(startHandle);
  bool root = start == TLH_ROOT;
  if (!root && !TreeListNodeOf(tl, start)) return 0;
  UINT flags = f->flags;
  UINT candidate;
  bool skipStart = false;
  if ((flags & TLFIND_SUBTREES) && (flags & TLFIND_CONTINUE)) {
    UINT base = root ? 0 : tl->nodes[start]->level;
    flags = (flags & ~(TLFIND_BASELEVELMASK | TLFIND_CHILDREN | TLFIND_AFTERSTART |
                       TLFIND_CONTINUE)) |
            ((base & 0xFF) << 16);
    f->flags = flags;
    candidate = root ? tl->firstTop : start;
  } else if (flags & TLFIND_CHILDREN) {
    candidate = root ? tl->firstTop : tl->nodes[start]->firstChild;
  } else if (flags & TLFIND_AFTERSTART) {
    if (root) return 0;
    candidate = tl->nodes[start]->nextSibling;
  } else if (root) {
    if (!(flags & TLFIND_SUBTREES)) return 0;
    candidate = tl->firstTop;
  } else {
    candidate = start;
    // A subtree walk from an item goes on after it: that is how a walk continues from its
    // last result.
    skipStart = (flags & TLFIND_SUBTREES) != 0;
  }
  if (skipStart && candidate) candidate = WalkNext(tl, candidate, flags);
  const TreeListFindInfo query = *f;
  while (candidate) {
    if (Matches(tl, candidate, query)) return static_cast<LRESULT>(candidate);
    if (!TreeListNodeOf(tl, candidate)) return 0;
    candidate = WalkNext(tl, candidate, flags);
  }
  return 0;
}
