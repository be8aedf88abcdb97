// The TreeList's sorts and moves: children sorted on an array of item numbers with an explicit
// stack and relinked once, and TLM_MOVEITEM.
#include <cstring>

#include "treelist_internal.h"

namespace {

// Passed as the recursive argument of TreeListSortChildren, this value switches recursion off and
// leaves the row list as it was, so the caller that passes it has to relist afterwards.
constexpr LPARAM kInnerCall = 1234567;  // marks a recursive inner sort: no relisting
constexpr int kLabelBuffer = 1024;

struct SortJob {
  // Picks the comparison: TVM_SORTCHILDREN compares labels, TVM_SORTCHILDRENCB calls tvCompare,
  // and other values call tlCompare.
  UINT msg;
  // Number of the item whose children are sorted; 0 stands for the top level.
  UINT parent;
  PFNTVCOMPARE tvCompare;
  TreeListSortCompare tlCompare;
  LPARAM user;
};

// Compares a against pivot with the lock left (busy set); > 0 puts a after the pivot.
int Compare(TreeListInstance* tl, const SortJob& job, UINT a, UINT pivot) {
  if (job.msg == TVM_SORTCHILDREN) {
    // Both labels are copied while the lock is held, so the comparison itself works on local text
    // that no other thread can change.
    char la[kLabelBuffer], lb[kLabelBuffer];
    TreeListLock(tl);
    TreeListLabelOf(tl, a, la, kLabelBuffer, false);
    TreeListLabelOf(tl, pivot, lb, kLabelBuffer, false);
    TreeListUnlockOnce(tl);
    return TreeListCompareNoCase(la, lb);
  }
  TreeListLock(tl);
  // Looked up anew on each call, since an earlier callback may have deleted either item; a missing
  // node compares with an lParam of 0. The values are copied out before the unlock because the
  // callback runs without the lock.
  TreeListNode* na = TreeListNodeOf(tl, a);
  TreeListNode* np = TreeListNodeOf(tl, pivot);
  LPARAM pa = na ? na->lParam : 0, pp = np ? np->lParam : 0;
  HWND hwnd = tl->hwnd;
  TreeListUnlockOnce(tl);
  if (job.msg == TVM_SORTCHILDRENCB)
    return job.tvCompare ? job.tvCompare(pa, pp, job.user) : 0;
  return job.tlCompare ? job.tlCompare(hwnd, TreeListHandle(a), TreeListHandle(pivot), pa, pp,
                                       job.user)
                       : 0;
}

// Sorts the item numbers in place; equal items may change their relative order. With 3, 1, 2 the
// middle value 1 becomes the pivot and stays at index 0, the range 1..2 is stacked, and its pass
// with pivot 3 swaps the last two to give 1, 2, 3.
void QuickSort(TreeListInstance* tl, const SortJob& job, UINT* a, int count) {
  struct Range {
    int lo, hi;
  };
  Range stack[64];
  int depth = 0;
  int lo = 0, hi = count - 1;
  for (;;) {
    while (hi > lo) {
      int mid = lo + (hi - lo) / 2;
      // The middle item becomes the pivot and is parked at lo, out of the way of both scans.
      // Children that are already in order then split evenly instead of one at a time.
      std::swap(a[lo], a[mid]);
      UINT pivot = a[lo];
      int i = lo + 1, j = hi;
      // i passes items that may stay before the pivot, j those that may stay after it. Once they
      // have crossed, a[j] is the last item not greater than the pivot, so swapping it with a[lo]
      // puts the pivot in its final place.
      for (;;) {
        while (i <= j && Compare(tl, job, a[i], pivot) <= 0) ++i;
        while (j >= i && Compare(tl, job, a[j], pivot) >= 0) --j;
        if (i >= j) break;
        std::swap(a[i], a[j]);
        ++i;
        --j;
      }
      std::swap(a[lo], a[j]);
      // The smaller side first; the larger waits on the stack, which keeps it shallow.
      Range left{lo, j - 1}, right{j + 1, hi};
      Range small = (j - lo < hi - j) ? left : right;
      Range large = (j - lo < hi - j) ? right : left;
      if (large.hi > large.lo && depth < 64) stack[depth++] = large;
      else if (large.hi > large.lo) {
        // Cannot happen with the smaller side first (depth <= log2 count); sorted anyway.
        QuickSort(tl, job, a + large.lo, large.hi - large.lo + 1);
      }
      lo = small.lo;
      hi = small.hi;
    }
    if (!depth) break;
    Range r = stack[--depth];
    lo = r.lo;
    hi = r.hi;
  }
}

LRESULT SortLocked(TreeListInstance* tl, const SortJob& job, bool recursive, bool inner);

// The job comes by value, so setting its parent here leaves the caller's job pointing at its own
// level.
LRESULT SortChildrenOf(TreeListInstance* tl, SortJob job, UINT parent, bool recursive) {
  job.parent = parent;
  return SortLocked(tl, job, recursive, true);
}

// Entered and left with the lock held, but the lock is given up while items are compared, so node
// pointers from before the sort must not be used after it. Returns 1 when done or when there is
// nothing to sort, 0 on failure.
LRESULT SortLocked(TreeListInstance* tl, const SortJob& job, bool recursive, bool inner) {
  UINT parent = job.parent;
  if (parent && !TreeListNodeOf(tl, parent)) return 0;
  UINT first = parent ? tl->nodes[parent]->firstChild : tl->firstTop;
  if (!first) return 1;
  if (!tl->nodes[first]->nextSibling) {
    if (tl->nodes[first]->firstChild) SortChildrenOf(tl, job, first, recursive);
    return 1;
  }
  if (recursive) {
    for (UINT c = first; c;) {
      UINT next = tl->nodes[c]->nextSibling;
      if (tl->nodes[c]->firstChild) SortChildrenOf(tl, job, c, true);
      // Sorting the child let the lock go, so a callback may have deleted items. Without the
      // parent the sort ends; without the next sibling only the descent ends and this level is
      // still sorted.
      if (parent && !TreeListNodeOf(tl, parent)) return 0;
      if (next && !TreeListNodeOf(tl, next)) break;
      c = next;
    }
    first = parent ? tl->nodes[parent]->firstChild : tl->firstTop;
  }
  // Up to 128 children need no allocation; the 129th moves the list to a heap block of 256, which
  // doubles again when full.
  UINT local[128];
  UINT* a = local;
  UINT capacity = 128, count = 0;
  for (UINT c = first; c; c = tl->nodes[c]->nextSibling) {
    if (count == capacity) {
      auto* grown = static_cast<UINT*>(TreeListAlloc(capacity * 2 * sizeof(UINT)));
      if (!grown) {
        if (a != local) TreeListFree(a);
        return 0;
      }
      std::memcpy(grown, a, count * sizeof(UINT));
      if (a != local) TreeListFree(a);
      a = grown;
      capacity *= 2;
    }
    a[count++] = c;
  }
  // False means this thread is already inside a sort of this tree, for example when a comparison
  // callback asks for another one; that request fails.
  if (!TreeListWaitNotBusy(tl)) {
    if (a != local) TreeListFree(a);
    return 0;
  }
  // Busy is set before the lock is given up and cleared after it is taken back. In the other order
  // another thread could get in between and change the tree during the sort.
  TreeListSetBusy(tl);
  LONG depth = TreeListUnlockAll(tl);
  QuickSort(tl, job, a, static_cast<int>(count));
  TreeListRelock(tl, depth);
  TreeListClearBusy(tl);
  if (parent && !TreeListNodeOf(tl, parent)) {
    if (a != local) TreeListFree(a);
    return 0;
  }
  // Relink in the new order. Only the busy thread could have changed the children meanwhile
  // (others waited); items that vanished are left out, any that came are kept after them.
  UINT kept = 0;
  // Compacts the array in place; kept cannot overtake i, so no entry is overwritten before it is
  // read.
  for (UINT i = 0; i < count; ++i) {
    TreeListNode* n = TreeListNodeOf(tl, a[i]);
    if (n && n->parent == parent) a[kept++] = a[i];
  }
  UINT prev = 0;
  for (UINT i = 0; i < kept; ++i) {
    TreeListNode* n = tl->nodes[a[i]];
    n->prevSibling = prev;
    if (prev) tl->nodes[prev]->nextSibling = a[i];
    prev = a[i];
  }
  UINT& firstRef = parent ? tl->nodes[parent]->firstChild : tl->firstTop;
  UINT& lastRef = parent ? tl->nodes[parent]->lastChild : tl->lastTop;
  if (kept) {
    firstRef = a[0];
    tl->nodes[a[kept - 1]]->nextSibling = 0;
    lastRef = a[kept - 1];
  }
  if (a != local) TreeListFree(a);
  // Inner sorts skip this, so a recursive sort relists the rows once, at the outermost level.
  if (!inner) {
    TreeListNode* p = parent ? tl->nodes[parent] : nullptr;
    // The children of a collapsed or unlisted parent have no rows, so their new order needs no
    // relisting.
    if (!p || (p->rowPlusOne && (p->state & TVIS_EXPANDED))) TreeListRelistRows(tl, parent);
    if ((tl->style & TVS_SHOWSELALWAYS) && tl->caretItem)
      TreeListEnsureRowVisible(tl, tl->caretItem);
  }
  return 1;
}

}  // namespace

LRESULT TreeListSortChildren(TreeListInstance* tl, UINT msg, WPARAM recursive, LPARAM lParam) {
  SortJob job{msg, 0, nullptr, nullptr, 0};
  HTREEITEM parentHandle;
  bool inner = false;
  if (msg == TVM_SORTCHILDREN) {
    parentHandle = reinterpret_cast<HTREEITEM>(lParam);
  } else if (msg == TVM_SORTCHILDRENCB) {
    const auto* cb = reinterpret_cast<const TVSORTCB*>(lParam);
    if (!cb) return 0;
    parentHandle = cb->hParent;
    job.tvCompare = cb->lpfnCompare;
    job.user = cb->lParam;
  } else {
    const auto* info = reinterpret_cast<const TreeListSortInfo*>(lParam);
    if (!info) return 0;
    parentHandle = info->hParent;
    job.tlCompare = info->lpfnCompare;
    job.user = info->lParam;
  }
  if (static_cast<LPARAM>(recursive) == kInnerCall) inner = true;
  UINT parent = TreeListHandleValue(parentHandle);
  // The root handle and a null handle both mean the top level, which the sort knows as parent 0.
  if (parent == TLH_ROOT) parent = 0;
  TreeListLock(tl);
  LRESULT r = 0;
  if (!parent || TreeListNodeOf(tl, parent)) {
    job.parent = parent;
    r = SortLocked(tl, job, recursive != 0 && !inner, inner);
  }
  TreeListUnlockOnce(tl);
  return r;
}

// ---- Moving ------------------------------------------------------------------------------

namespace {

// Adds delta to the level of the item and its whole subtree. An item moved from level 3 to below a
// level 0 parent has delta 0 + 1 - 3 = -2, so its children go from 4 to 2.
void ShiftLevels(TreeListInstance* tl, UINT item, int delta) {
  if (!delta) return;
  for (UINT x = item; x; x = TreeListNextInSubtree(tl, x, item, true))
    tl->nodes[x]->level = static_cast<WORD>(tl->nodes[x]->level + delta);
}

// The last item in tree order has no children, and neither it nor an ancestor has a next sibling.
bool IsLastInTreeOrder(const TreeListInstance* tl, UINT item) {
  if (tl->nodes[item]->firstChild) return false;
  for (UINT x = item; x; x = tl->nodes[x]->parent)
    if (tl->nodes[x]->nextSibling) return false;
  return true;
}

}  // namespace

// With an ordinary target, p 0 puts the item before it, 1 after it, 2 makes it the first child and
// other values the last child. Returns 0 when refused, 1 when the item is already in place and 2
// after a move.
LRESULT TreeListMoveItem(TreeListInstance* tl, UINT p, HTREEITEM targetHandle,
                         HTREEITEM itemHandle) {
  TreeListScopedLock held(tl);
  if (!TreeListWaitNotBusy(tl)) return 0;
  UINT item = TreeListHandleValue(itemHandle);
  UINT target = TreeListHandleValue(targetHandle);
  if (!TreeListNodeOf(tl, item)) return 0;
  if (item == target) return 1;
  UINT newParent = 0, before = 0;
  if (target == TLH_ROOT) {
    if (p != 2 && p != 3) return 0;
    before = p == 2 ? tl->firstTop : 0;
    if (before == item) return 1;
    if (!before && tl->lastTop == item) return 1;
  } else if (target == 0 || target == 0xFFFF0002u) {
    if (IsLastInTreeOrder(tl, item)) return 0;
    before = 0;
  } else {
    TreeListNode* t = TreeListNodeOf(tl, target);
    if (!t) return 0;
    if (p == 0 && t->prevSibling == item) return 1;
    if (p == 1 && t->nextSibling == item) return 1;
    // An item cannot go below itself: linking it under its own descendant would close a loop cut
    // off from the rest of the tree.
    for (UINT a = t->parent; a; a = tl->nodes[a]->parent)
      if (a == item) return 0;
    switch (p) {
      case 0:
        newParent = t->parent;
        before = target;
        break;
      case 1:
        newParent = t->parent;
        before = t->nextSibling;
        break;
      case 2:
        newParent = target;
        before = t->firstChild;
        break;
      default:
        newParent = target;
        before = 0;
        if (t->lastChild == item) return 1;
        break;
    }
    if (p == 2 && before == item) return 1;
  }
  TreeListNode* n = tl->nodes[item];
  // The old neighbour and the level difference have to be read before the unlink and relink change
  // the item's place.
  UINT oldNeighbour = n->prevSibling ? n->prevSibling : n->parent;
  int delta = (newParent ? tl->nodes[newParent]->level + 1 : 0) - n->level;
  TreeListUnlink(tl, item);
  if (before == item) before = 0;
  TreeListLink(tl, item, newParent, before);
  ShiftLevels(tl, item, delta);
  UINT newNeighbour = n->prevSibling ? n->prevSibling : n->parent;
  // Relist from whichever listed neighbour comes first in the rows; a neighbour 0 (the top
  // of the tree) or none listed relists everything.
  UINT from = 0;
  UINT best = 0xFFFFFFFFu;
  for (UINT nb : {oldNeighbour, newNeighbour}) {
    const TreeListNode* x = TreeListNodeOf(tl, nb);
    // Row values count from 1, with 0 for an unlisted item. With neighbours at 7 and 3 the
    // relisting starts from the one at 3, which covers both places.
    UINT row = !nb ? 0 : x && x->rowPlusOne ? x->rowPlusOne : 0xFFFFFFFFu;
    if (row < best) {
      best = row;
      from = nb;
    }
  }
  if (best == 0xFFFFFFFFu) from = 0;
  TreeListRelistRows(tl, from);
  return 2;
}
