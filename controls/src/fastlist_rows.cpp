// The FastList's rows: the row table and its growth, inserting, deleting and appending rows,
// the bound element array (FastListArrayChanged) and the single-cell request every part of the
// control uses to ask the owner for a cell.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "fastlist_internal.h"

namespace {
// A row being deleted that was selected, so that LVN_DELETEITEM still reports its old state.
constexpr uint8_t FLRF_WASSELECTED = 0x80;

int32_t ViewTop(FastListInstance* fl) {
  return fl->pendingTopSet ? fl->pendingTop : static_cast<int32_t>(fl->topRow);
}

void SetViewTop(FastListInstance* fl, int32_t top) {
  if (fl->deferred) {
    fl->pendingTop = top;
    fl->pendingTopSet = true;
    FlRequestUpdate(fl);
  } else {
    FlSetTopRow(fl, top, -1);
  }
}

// The view's answer to n rows inserted at at, by the insert flags; with FLIF_DEFERRED every
// decision is left to the deferred update.
void PlaceInserted(FastListInstance* fl, int32_t at, int32_t n, uint32_t flags) {
  bool saved = fl->deferred;
  if (flags & FLIF_DEFERRED) fl->deferred = true;
  int32_t top = ViewTop(fl);
  if (at < top) {
    if (fl->deferred) {
      fl->pendingTop = top + n;
      fl->pendingTopSet = true;
      FlRequestUpdate(fl);
    } else {
      // The rows on show stay where they are: no repaint of the page is needed for them.
      fl->topRow = top + n;
      fl->pendingTop = top + n;
    }
    top += n;
  }
  int32_t last = at + n - 1;
  if (flags & FLIF_FOLLOWEND) {
    int32_t page = fl->pageRows, full = std::max<int32_t>(fl->fullRows, 2);
    if (last >= top + page - 2 && last <= top + page - 1)
      SetViewTop(fl, std::max(0, last - full + 2));
  } else if (flags & FLIF_SCROLLINTOVIEW) {
    FlEnsureVisible(fl, last, 0, 0, -1);
  }
  FlInvalidateRows(fl, at, INT32_MAX);
  FlRefreshVRange(fl, false);
  fl->deferred = saved;
}

// Opens room for n rows at at and moves the stored indexes; false when the table cannot grow.
bool OpenRows(FastListInstance* fl, int32_t at, int32_t n) {
  int32_t count = fl->count;
  if (!FlGrow(fl, count + n)) return false;
  std::memmove(fl->rows + at + n, fl->rows + at,
               static_cast<size_t>(count - at) * sizeof(FastListRow));
  fl->count = count + n;
  FlRowsInserted(fl, at, n);
  return true;
}

void RemoveRows(FastListInstance* fl, int32_t first, int32_t n) {
  int32_t count = fl->count;
  std::memmove(fl->rows + first, fl->rows + first + n,
               static_cast<size_t>(count - first - n) * sizeof(FastListRow));
  std::memset(fl->rows + count - n, 0, static_cast<size_t>(n) * sizeof(FastListRow));
  fl->count = count - n;
  FlRowsRemoved(fl, first, n);
  auto moveTop = [&](int32_t top) {
    if (top >= first + n) return top - n;
    return top > first ? first : top;
  };
  fl->topRow = moveTop(fl->topRow);
  fl->pendingTop = moveTop(fl->pendingTop);
}

char* Element(FastListInstance* fl, int32_t i) {
  char** array = fl->elements ? *fl->elements : nullptr;
  return array ? array[i] : nullptr;
}

uint32_t* StateWord(FastListInstance* fl, char* element) {
  return reinterpret_cast<uint32_t*>(element + fl->stateOffset);
}

// Before a reorder: each row's state, flags and glyph count into its element.
void SaveStates(FastListInstance* fl, int32_t first, int32_t end) {
  for (int32_t i = first; i < end; ++i) {
    char* e = Element(fl, i);
    if (!e) continue;
    const FastListRow& r = fl->rows[i];
    uint32_t value =
        r.state | static_cast<uint32_t>(r.flags) << 16 | static_cast<uint32_t>(r.glyphs) << 24;
    // The caret travels with its entry as the selection does.
    if (i == fl->caretRow) value |= static_cast<uint32_t>(FLRF_CARET) << 16;
    std::memcpy(StateWord(fl, e), &value, sizeof value);
  }
}

// After a reorder or update: lParams (and with states, the state words) from the elements.
void ReloadRows(FastListInstance* fl, int32_t first, int32_t end, bool states) {
  if (states) {
    if (fl->caretRow >= first && fl->caretRow < end) fl->caretRow = -1;
    if (fl->focusRow >= first && fl->focusRow < end) fl->focusRow = -1;
  }
  int32_t selected = fl->selCount;
  int32_t focusMarked = -1;  // a caret mark of its own wins over the focus marker
  for (int32_t i = first; i < end; ++i) {
    char* e = Element(fl, i);
    if (!e) continue;
    FastListRow& r = fl->rows[i];
    r.lParam = reinterpret_cast<LPARAM>(e + fl->lParamOffset);
    if (!states) continue;
    uint32_t value;
    std::memcpy(&value, StateWord(fl, e), sizeof value);
    if (r.state & LVIS_SELECTED) --selected;
    if (value & 1u << 16)
      fl->caretRow = i;
    else if (value & 1u << 22)
      focusMarked = i;
    r.state = static_cast<uint16_t>(value);
    r.flags = static_cast<uint8_t>((value >> 16) & ~FLRF_CARET);
    r.glyphs = static_cast<uint8_t>(value >> 24);
    if (r.state & LVIS_SELECTED) ++selected;
    if (r.flags & FLRF_FOCUS) fl->focusRow = i;
  }
  if (states && focusMarked >= 0 && !(fl->caretRow >= first && fl->caretRow < end))
    fl->caretRow = focusMarked;
  fl->selCount = std::max(0, selected);
}
}  // namespace

bool FlGrow(FastListInstance* fl, int32_t needed) {
  if (needed <= fl->capacity) return true;
  if (needed > FL_MAX_ROWS) return false;
  int64_t capacity = fl->capacity;
  while (capacity < needed) capacity = capacity + capacity / 2 + 64;
  capacity = std::min<int64_t>(capacity, FL_MAX_ROWS);
  // One spare row beyond the capacity, zeroed with the rest.
  auto* rows = static_cast<FastListRow*>(
      std::calloc(static_cast<size_t>(capacity) + 1, sizeof(FastListRow)));
  if (!rows) return false;
  if (fl->rows) std::memcpy(rows, fl->rows, static_cast<size_t>(fl->count) * sizeof(FastListRow));
  std::free(fl->rows);
  fl->rows = rows;
  fl->capacity = static_cast<int32_t>(capacity);
  return true;
}

int FlInsertItem(FastListInstance* fl, const LVITEMA* item) {
  if (!item || item->iItem < 0 || fl->sorting || fl->count >= FL_MAX_ROWS) return -1;
  int32_t at = std::min<int32_t>(item->iItem, fl->count);
  if (!OpenRows(fl, at, 1)) return -1;
  UINT state = 0;
  if (item->mask & LVIF_STATE)
    state = item->state & item->stateMask;
  else if (fl->extStyle & LVS_EX_CHECKBOXES)
    state = 0x1000;
  FastListRow& row = fl->rows[at];
  row = FastListRow{(item->mask & LVIF_PARAM) ? item->lParam : 0,
                    static_cast<uint16_t>(state & ~LVIS_SELECTED), 0, 0};
  LPARAM lParam = row.lParam;
  if (state & LVIS_SELECTED) {
    if (fl->deferred) {
      row.flags |= FLRF_SELECT;
      fl->pendingFlush = true;
      FlRequestUpdate(fl);
    } else {
      FlSetCaretRow(fl, at, 0, true);
    }
  }
  if (!fl->deferred && FlChangeNotifies(fl))
    FlNotifyRow(fl, LVN_INSERTITEM, at, 0, state & 0xFFFF, 0, state & 0xFFFF, lParam);
  if (at < fl->count) PlaceInserted(fl, at, 1, item->mask & FLIF_MASK);
  return at;
}

int FlInsertBound(FastListInstance* fl, int32_t first, int32_t count, uint32_t flags) {
  int32_t elements = FlElementCount(fl);
  if (count <= 0 || first < 0 || first >= elements) return 0;
  int32_t n =
      static_cast<int32_t>(std::min<int64_t>(count, static_cast<int64_t>(elements) - first));
  n = std::min(n, FL_MAX_ROWS - fl->count);
  int32_t at = std::min<int32_t>(first, fl->count);
  if (n <= 0 || !OpenRows(fl, at, n)) return 0;
  UINT state = (fl->extStyle & LVS_EX_CHECKBOXES) ? 0x1000 : 0;
  for (int32_t i = 0; i < n; ++i) {
    char* e = Element(fl, first + i);
    fl->rows[at + i] = FastListRow{e ? reinterpret_cast<LPARAM>(e + fl->lParamOffset) : 0,
                                   static_cast<uint16_t>(state), 0, 0};
  }
  PlaceInserted(fl, at, n, flags & FLIF_MASK);
  return n;
}

int FlDeleteRows(FastListInstance* fl, int32_t first, int32_t count) {
  if (fl->sorting || count <= 0 || first < 0 || first >= fl->count) return 0;
  int32_t end = first + std::min(count, fl->count - first);
  bool atOnce = fl->deferred || (fl->extStyle & FLX_NODELETENOTIFY);
  for (int32_t i = first; i < end && i < fl->count; ++i) {
    FastListRow& r = fl->rows[i];
    if (!(r.state & LVIS_SELECTED)) continue;
    UINT old = r.state;
    r.state &= ~LVIS_SELECTED;
    r.flags |= FLRF_WASSELECTED;
    --fl->selCount;
    if (fl->caretRow == i) fl->caretRow = -1;
    if (fl->deferred) {
      fl->pendingRecount = true;
      FlRequestUpdate(fl);
    } else if (FlChangeNotifies(fl)) {
      FlNotifyRow(fl, LVN_ITEMCHANGED, i, 0, old & ~LVIS_SELECTED, old, LVIS_SELECTED, r.lParam);
    }
  }
  // A notification handler may have changed the list: cut the range again.
  end = std::min(end, static_cast<int32_t>(fl->count));
  if (first >= end) return 1;
  if (atOnce) {
    RemoveRows(fl, first, end - first);
  } else {
    for (int32_t i = end - 1; i >= first; --i) {
      if (i >= fl->count) continue;
      FastListRow r = fl->rows[i];
      UINT old = r.state | ((r.flags & FLRF_WASSELECTED) ? LVIS_SELECTED : 0);
      FlNotifyRow(fl, LVN_DELETEITEM, i, 0, old & ~LVIS_SELECTED, old, LVIS_SELECTED, r.lParam);
      if (i < fl->count) RemoveRows(fl, i, 1);
    }
  }
  FlRefreshVRange(fl, false);
  FlInvalidateRows(fl, first, INT32_MAX);
  return 1;
}

int FlAppend(FastListInstance* fl, WPARAM countAndFlags, const LPARAM* values, LPARAM firstValue) {
  auto n = static_cast<int32_t>(static_cast<uint32_t>(countAndFlags) & ~FLIF_MASK);
  uint32_t flags = static_cast<uint32_t>(countAndFlags) & FLIF_MASK;
  int added = 0;
  for (int32_t i = 0; i < n; ++i) {
    LVITEMA item{};
    item.mask = LVIF_PARAM | flags;
    item.iItem = fl->count;
    item.lParam = values ? values[i] : firstValue + i;
    if (FlInsertItem(fl, &item) < 0) break;
    ++added;
  }
  return added;
}

int32_t FlElementCount(FastListInstance* fl) {
  return fl->elementCount ? *fl->elementCount : static_cast<int32_t>(fl->count);
}

bool FlRequestCell(FastListInstance* fl, int row, int column, CellRequest* request) {
  fl->cellRow = row;
  fl->cell.slot = nullptr;
  fl->cell.text[0] = 0;
  bool valid = row >= 0 && row < fl->count && column >= 0 && column < fl->columnCount;
  *request = CellRequest{fl->cell.text,    FL_CELL_CAPACITY, -2, valid ? fl->rows[row].state : 0u,
                         FL_COLOR_DEFAULT, FL_COLOR_DEFAULT};
  if (!valid || !fl->textCallback) {
    request->length = 0;
    return false;
  }
  LPARAM lParam = fl->rows[row].lParam;
  fl->textCallback(fl->textData, lParam, column, column + 1, request);
  if (!request->text || request->length < 0) request->length = 0;
  if (request->text == fl->cell.text && request->length > FL_CELL_CAPACITY)
    request->length = FL_CELL_CAPACITY;
  return true;
}

int FlInsertColumnRecord(FastListInstance* fl, int index, const LVCOLUMNA* column) {
  int32_t count = fl->columnCount;
  if (!column || index < 0 || count >= FL_MAX_COLUMNS) return -1;
  int at = std::min(index, count);
  std::memmove(fl->columns + at + 1, fl->columns + at,
               static_cast<size_t>(count - at) * sizeof(FastListColumn));
  FastListColumn& c = fl->columns[at];
  c = FastListColumn{};
  int width = (column->mask & LVCF_WIDTH) ? std::clamp(column->cx, 0, 0x7FFF) : 0;
  c.width = c.headerWidth = static_cast<int16_t>(width);
  c.minWidth = 16;
  int align = (column->mask & LVCF_FMT) ? (column->fmt & LVCFMT_JUSTIFYMASK) : LVCFMT_LEFT;
  c.alignment = align == LVCFMT_CENTER ? 1 : align == LVCFMT_RIGHT ? 2 : 0;
  fl->columnCount = count + 1;
  for (int i = 0; i <= count; ++i) {
    fl->order[i] = static_cast<uint8_t>(i);
    fl->columns[i].position = static_cast<uint8_t>(i);
    fl->columns[i].next = static_cast<uint8_t>(i + 1);
  }
  return at;
}

void FastListArrayChanged(void* instance, int32_t first, int32_t count, uint32_t kind) {
  auto* fl = static_cast<FastListInstance*>(instance);
  if (!fl) return;
  bool before = (kind & FLAC_BEFORE) != 0;
  // An after-call must come from the thread whose before-call holds the lock. When it does
  // not, that is reported now, and only the call's own level is released below, so that a
  // lock another thread holds stays intact.
  bool bracketHeld = before || FlHoldsLock(fl);
  if (!bracketHeld) FlUnlockError(FLU_ARRAYCHANGED_BRACKET);
  // The call's own level: the work below always runs locked, even after a missing before-call.
  FlLock(fl);
  bool saved = fl->deferred;
  fl->deferred = true;
  uint32_t code = kind & 0xFF;
  if (count > 0 && first >= 0) {
    int32_t rowEnd =
        static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(first) + count, fl->count));
    int32_t end = std::min(rowEnd, FlElementCount(fl));
    if (before) {
      if (code == FLAC_DELETE)
        FlDeleteRows(fl, first, count);
      else if (code == FLAC_REORDER || code == FLAC_SAVESTATES)
        SaveStates(fl, first, end);
    } else {
      switch (code) {
        case FLAC_INSERT:
          FlInsertBound(fl, first, count, kind);
          break;
        case FLAC_DELETE:
          FlInvalidateRows(fl, first, INT32_MAX);
          break;
        case FLAC_REORDER:
        case FLAC_UPDATE:
          ReloadRows(fl, first, end, code == FLAC_REORDER);
          FlInvalidateRows(fl, first, end);
          break;
        default:
          FlInvalidateRows(fl, first, rowEnd);
          break;
      }
    }
  }
  if (!before) FlRequestUpdate(fl);
  fl->deferred = saved;
  // The before-call keeps its level until the after-call, which leaves its own and that one.
  if (before) return;
  FlUnlock(fl, FLU_ARRAYCHANGED);
  if (bracketHeld) FlUnlock(fl, FLU_ARRAYCHANGED_BRACKET);
}
