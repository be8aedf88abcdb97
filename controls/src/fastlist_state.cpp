// How FastList rows become selected, focused and the caret row: the caret change (exclusive or
// not), the toggle, LVM_SETITEMSTATE's rules and the state range. Every notification leaves the
// lock, so each step reads the rows again after it.
#include <algorithm>

#include "fastlist_internal.h"

namespace {
bool ValidRow(FastListInstance* fl, int row) {
  return row >= 0 && row < fl->count;
}

// LVN_ITEMCHANGING: true when the parent refuses.
bool Refused(FastListInstance* fl, int row, UINT newState, UINT oldState, UINT changed) {
  if (!FlChangeNotifies(fl)) return false;
  // The row is indexed for its lParam before the parent is asked, so callers must have checked it
  // first and must check it again afterwards.
  return FlNotifyRow(fl, LVN_ITEMCHANGING, row, 0, newState, oldState, changed,
                     fl->rows[row].lParam) != 0;
}

void Changed(FastListInstance* fl, int row, UINT newState, UINT oldState, UINT changed) {
  if (FlChangeNotifies(fl))
    FlNotifyRow(fl, LVN_ITEMCHANGED, row, 0, newState, oldState, changed, fl->rows[row].lParam);
}

// Sets or clears the selected bit of a row without asking, and tells the parent.
void ApplySelected(FastListInstance* fl, int row, bool select) {
  // The row must be valid on entry. r is last read while the arguments of Changed are built,
  // because the parent may alter the rows during that call.
  FastListRow& r = fl->rows[row];
  UINT old = r.state;
  // Leaving when the bit already matches keeps selCount from counting a row twice, and makes the
  // XOR below a plain set or clear.
  if (((old & LVIS_SELECTED) != 0) == select) return;
  r.state = static_cast<uint16_t>(old ^ LVIS_SELECTED);
  if (select)
    ++fl->selCount;
  else
    --fl->selCount;
  FlInvalidateRows(fl, row, row + 1);
  Changed(fl, row, r.state, old, LVIS_SELECTED);
}

// Focus is kept in three places that must agree: focusRow, LVIS_FOCUSED in state and FLRF_FOCUS in
// flags. Passing -1 clears the old row and leaves no focus. The parent is not told.
void SetFocusRow(FastListInstance* fl, int row) {
  if (ValidRow(fl, fl->focusRow)) {
    FastListRow& old = fl->rows[fl->focusRow];
    old.state &= ~LVIS_FOCUSED;
    old.flags &= ~FLRF_FOCUS;
    FlInvalidateRows(fl, fl->focusRow, fl->focusRow + 1);
  }
  fl->focusRow = row;
  if (row < 0) return;
  fl->rows[row].state |= LVIS_FOCUSED;
  fl->rows[row].flags |= FLRF_FOCUS;
  if (!(fl->extStyle & FLX_CELLCARET)) fl->focusColumn = 0;
  FlInvalidateRows(fl, row, row + 1);
}
}  // namespace

int FlToggleRow(FastListInstance* fl, int row) {
  if (!ValidRow(fl, row)) return 0;
  UINT old = fl->rows[row].state;
  if (Refused(fl, row, old ^ LVIS_SELECTED, old, LVIS_SELECTED)) return 0;
  // The parent has run meanwhile, so the index is checked and the state read again; selCount then
  // follows the bit as it is now, not as it was when the question was asked.
  if (!ValidRow(fl, row)) return 0;
  old = fl->rows[row].state;
  fl->rows[row].state = static_cast<uint16_t>(old ^ LVIS_SELECTED);
  if (old & LVIS_SELECTED)
    --fl->selCount;
  else
    ++fl->selCount;
  FlInvalidateRows(fl, row, row + 1);
  Changed(fl, row, old ^ LVIS_SELECTED, old, LVIS_SELECTED);
  return 1;
}

int FlSetCaretRow(FastListInstance* fl, int row, int column, bool exclusive) {
  if (!ValidRow(fl, row) || column < 0 || (column > 0 && column >= fl->columnCount)) return 0;
  if (fl->style & LVS_SINGLESEL) exclusive = true;
  // Already the caret: nothing to do, unless the caret row was deselected meanwhile.
  if (row == fl->caretRow && column == fl->caretColumn && (fl->rows[row].state & LVIS_SELECTED) &&
      (fl->selCount <= 1 || (fl->style & LVS_SINGLESEL)))
    return 1;
  if (exclusive) {
    for (int32_t i = 0; i < fl->count && fl->selCount > 0; ++i) {
      // The old caret row is left for later, where its refusal can still stop the caret change. A
      // row refused inside this loop just stays selected.
      if (i == row || i == fl->caretRow || !(fl->rows[i].state & LVIS_SELECTED)) continue;
      FlToggleRow(fl, i);
    }
    if (!ValidRow(fl, row)) return 0;
  }
  // A refusal leaves caret and rows as they were.
  UINT state = fl->rows[row].state;
  if (!(state & LVIS_SELECTED) && Refused(fl, row, state | LVIS_SELECTED, state, LVIS_SELECTED))
    return 0;
  int old = fl->caretRow;
  bool deselectOld =
      exclusive && old != row && ValidRow(fl, old) && (fl->rows[old].state & LVIS_SELECTED);
  if (deselectOld) {
    UINT s = fl->rows[old].state;
    if (Refused(fl, old, s & ~LVIS_SELECTED, s, LVIS_SELECTED)) return 0;
  }
  // The parent may have inserted or removed rows while it was asked, which moves caretRow: with
  // one row inserted above caret 5 it is now 6.
  old = fl->caretRow;
  if (ValidRow(fl, old)) FlInvalidateRows(fl, old, old + 1);
  fl->caretRow = -1;
  if (deselectOld && ValidRow(fl, old)) ApplySelected(fl, old, false);
  if (!ValidRow(fl, row)) return 0;
  // The caret is set before ApplySelected sends LVN_ITEMCHANGED, so a parent that asks at that
  // moment finds the new caret.
  fl->caretRow = row;
  fl->caretColumn = column;
  FlInvalidateRows(fl, row, row + 1);
  ApplySelected(fl, row, true);
  if ((fl->style & FLWS_CARETINVIEW) && ValidRow(fl, fl->caretRow))
    FlEnsureVisible(fl, fl->caretRow, 0, 0, 9);
  return 1;
}

int FlSetItemState(FastListInstance* fl, int row, UINT state, UINT mask) {
  if (!ValidRow(fl, row)) return 0;
  UINT old = fl->rows[row].state;
  // A bit counts as changed where state and old differ and mask allows it. With old 1 (focused),
  // state 2 (selected) and mask 3, both bits change; with mask 2 just the selection does.
  UINT changes = (state ^ old) & mask & 0xFFFF;
  UINT others = changes & ~(LVIS_FOCUSED | LVIS_SELECTED);
  if (others) {
    if (Refused(fl, row, old ^ others, old, others) || !ValidRow(fl, row)) return 0;
    old = fl->rows[row].state;
    fl->rows[row].state = static_cast<uint16_t>(old ^ others);
    Changed(fl, row, old ^ others, old, others);
    if (!ValidRow(fl, row)) return 0;
    if (others & 0xFFC8) FlInvalidateRows(fl, row, row + 1);
  }
  bool select = (changes & LVIS_SELECTED) && (state & LVIS_SELECTED);
  bool deselect = (changes & LVIS_SELECTED) && !(state & LVIS_SELECTED);
  if (changes & LVIS_FOCUSED) {
    if (state & LVIS_FOCUSED) {
      SetFocusRow(fl, row);
      FlEnsureVisible(fl, row, 0, 0, 9);
      if (!ValidRow(fl, row)) return 0;
      // A row taking the focus is selected too; the same call cannot deselect it.
      select = !(fl->rows[row].state & LVIS_SELECTED);
      deselect = false;
    } else if (fl->focusRow == row) {
      SetFocusRow(fl, -1);
    } else {
      fl->rows[row].state &= ~LVIS_FOCUSED;
      fl->rows[row].flags &= ~FLRF_FOCUS;
    }
  }
  // Not exclusive: other selected rows stay, unless LVS_SINGLESEL makes FlSetCaretRow exclusive. A
  // row that is already the caret keeps its column.
  if (select) return FlSetCaretRow(fl, row, fl->caretRow == row ? fl->caretColumn : 0, false);
  if (deselect) return FlToggleRow(fl, row);
  return 1;
}

int FlSetStateRange(FastListInstance* fl, const FastListStateRange* range) {
  if (!range) return 0;
  int changed = 0;
  // The range is half open: first -5 and end 3 visit rows 0 to 2. count is read on each pass
  // because the parent may remove rows in between.
  for (int32_t i = std::max(range->first, 0); i < range->end && i < fl->count; ++i) {
    if (!((fl->rows[i].state ^ range->value) & range->mask)) continue;
    changed += FlSetItemState(fl, i, range->value, range->mask);
  }
  return changed;
}

int FlSetFocusCell(FastListInstance* fl, WPARAM cell, int row) {
  if (row == -1) row = fl->focusRow;
  if (!ValidRow(fl, row)) return 0;
  int column = static_cast<int>(cell & 0xFFFF);
  bool hasColumn = column != FLFC_NOCOLUMN;
  int result = FlSetItemState(fl, row, LVIS_FOCUSED, LVIS_FOCUSED);
  if (!ValidRow(fl, row)) return 0;
  if (cell & FLFC_SELECT) FlSetCaretRow(fl, row, hasColumn ? column : 0, true);
  if ((cell & FLFC_SCROLL) && ValidRow(fl, row)) FlEnsureVisible(fl, row, 0, 0, 9);
  if (!hasColumn) return result;
  // The row focus set above stays even when the column is turned down here with 0.
  if (!(fl->extStyle & FLX_CELLCARET) || column >= fl->columnCount) return 0;
  fl->focusColumn = column;
  if (ValidRow(fl, row)) FlInvalidateRows(fl, row, row + 1);
  return 1;
}
