// The FastList window class and procedure: registration, creation and destruction of the
// instance, and the message table. Handlers that touch rows, columns, view or options run under
// the instance lock; getters of a single field read it without.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "fastlist_internal.h"

namespace {
// Set once RegisterClassExA has succeeded, so a failed registration leaves it false and the next
// call tries again.
std::atomic<bool> gRegistered{false};
std::mutex gRegisterMutex;

// Rows run from 0 to count - 1, so -1, the "no row" value used here, is rejected, and so is every
// index of an empty list.
bool ValidRow(FastListInstance* fl, int row) {
  return row >= 0 && row < fl->count;
}

// Cuts the text to capacity - 1 bytes and terminates it: capacity 5 with length 9 copies 4 bytes
// and puts the zero in buffer[4]. A zero or negative length gives an empty string without reading
// text.
void CopyText(LPSTR buffer, int capacity, const char* text, int length) {
  if (!buffer || capacity <= 0) return;
  int n = std::clamp(length, 0, capacity - 1);
  if (n > 0) std::memcpy(buffer, text, static_cast<size_t>(n));
  buffer[n] = 0;
}

// Returning -1 from WM_CREATE makes the window creation fail. The instance pointer goes into the
// window after both allocations have succeeded, so a failed creation leaves nothing there for
// NcDestroy to free. FlFirstInstance comes after those exits too, because NcDestroy makes the
// matching FlLastInstance call.
LRESULT Create(HWND hwnd) {
  auto* fl = new (std::nothrow) FastListInstance;
  if (!fl) return -1;
  fl->tipText = static_cast<char*>(std::calloc(256, 1));
  fl->rows = static_cast<FastListRow*>(std::calloc(1, sizeof(FastListRow)));
  // One of the two blocks may have been allocated; free accepts null, so both are passed without a
  // test.
  if (!fl->tipText || !fl->rows) {
    std::free(fl->tipText);
    std::free(fl->rows);
    delete fl;
    return -1;
  }
  fl->tipCapacity = 256;
  FlFirstInstance();
  InitializeCriticalSection(&fl->lock);
  fl->hwnd = hwnd;
  SetWindowLongPtrA(hwnd, 0, reinterpret_cast<LONG_PTR>(fl));
  fl->style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
  fl->enabled = !(fl->style & WS_DISABLED);
  // Scales with the system icon height and stops at 7: an icon of 32 gives 4, 48 gives 6, and 64
  // would give 8 but is cut to 7.
  fl->glyphHalf = std::min(GetSystemMetrics(SM_CYICON) * 4 / 32, 7);
  RECT rc{};
  GetClientRect(hwnd, &rc);
  fl->clientWidth = rc.right - rc.left;
  fl->clientHeight = rc.bottom - rc.top;
  // The window already points at the instance, so the font and scroll range are set up under the
  // same lock and unlock code as a message.
  FlLock(fl);
  FlSetFont(fl, nullptr, false);
  FlRefreshVRange(fl, true);
  FlUnlock(fl, FLU_PROC);
  return 0;
}

// Runs for WM_DESTROY under the lock. The callback comes first, while the rows, the header and the
// fonts still exist. The instance itself stays allocated, because further messages can arrive
// before WM_NCDESTROY.
void Destroy(FastListInstance* fl) {
  if (fl->destroyCallback) fl->destroyCallback(fl->destroyData, fl->hwnd);
  FlDeleteRows(fl, 0, fl->count);
  if (fl->header) DestroyWindow(fl->header);
  fl->header = nullptr;
  // Both font fields are cleared, so neither keeps a handle to the deleted font.
  if (fl->ownedBold) DeleteObject(fl->ownedBold);
  fl->ownedBold = nullptr;
  fl->boldFont = nullptr;
}

// Frees the instance on WM_NCDESTROY, the last message a window receives. The window's pointer is
// cleared first, so a later lookup finds no instance. The lock must be released before
// DeleteCriticalSection, and delete must follow that because the critical section lives inside the
// instance.
void NcDestroy(HWND hwnd, FastListInstance* fl) {
  FlLock(fl);
  SetWindowLongPtrA(hwnd, 0, 0);
  std::free(fl->tipText);
  fl->tipText = nullptr;
  std::free(fl->rows);
  fl->rows = nullptr;
  fl->count = 0;
  FlUnlock(fl, FLU_NCDESTROY);
  DeleteCriticalSection(&fl->lock);
  delete fl;
  FlLastInstance();
}

// fl->headerHeight includes the band, so the header's own part is got by subtraction: a total of
// 50 with a band of 30 reports 20. After a change of band or header, UpdateHeaderHeight must
// therefore run before this.
void SendBandChanged(FastListInstance* fl) {
  NMFLBAND nm{};
  nm.clientWidth = fl->clientWidth;
  nm.bandHeight = fl->bandHeight;
  nm.headerHeight = fl->headerHeight - fl->bandHeight;
  FlNotify(fl, &nm.hdr, FLN_BANDCHANGED);
}

// Without a header window the header part counts as 0 and headerHeight is the band alone. The page
// depends on this height, so FlUpdatePage has to follow each change.
void UpdateHeaderHeight(FastListInstance* fl) {
  int header = 0;
  if (fl->header) {
    RECT r{};
    GetWindowRect(fl->header, &r);
    header = r.bottom - r.top;
  }
  fl->headerHeight = header + fl->bandHeight;
  FlUpdatePage(fl);
}

// Reads the cached fl->style, not the window, so the caller must have stored the new style first,
// as StyleChanged and WM_ENABLE do.
void ApplyEnabled(FastListInstance* fl) {
  fl->enabled = !(fl->style & WS_DISABLED);
  FlRedrawAll(fl);
}

// The exclusive-or leaves the bits that flipped, and just their effects are redone. The new style
// is stored before any helper runs, since ApplyEnabled reads it from the instance.
void StyleChanged(FastListInstance* fl, const STYLESTRUCT* ss) {
  DWORD old = fl->style;
  fl->style = ss->styleNew;
  DWORD changed = old ^ fl->style;
  if (changed & FLWS_EVENHEIGHT) FlUpdateRowHeight(fl);
  if (changed & LVS_SINGLESEL) FlRedrawAll(fl);
  if (changed & LVS_NOCOLUMNHEADER) {
    UpdateHeaderHeight(fl);
    if (fl->bandHeight > 0) SendBandChanged(fl);
  }
  if (changed & LVS_NOSCROLL) {
    // No real row count or width is -1, so the remembered scroll values cannot match the current
    // ones when FlRefreshVRange compares them.
    fl->sentCount = fl->sentFull = -1;
    fl->sentWidth = fl->sentMax = -1;
    if (!(fl->style & LVS_NOSCROLL)) {
      SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE, 0, 100, 10, 0, 0};
      // Showing a scroll bar can change the client area and send messages back to this window, so
      // the lock is not held across the call. The 0 to 100 range with a page of 10 is a
      // placeholder that makes the bar appear; FlRefreshVRange runs right after it.
      FlUnlock(fl, FLU_SCROLLINFO);
      SetScrollInfo(fl->hwnd, SB_VERT, &si, FALSE);
      FlLock(fl);
    }
    FlRefreshVRange(fl, true);
  }
  if (changed & WS_DISABLED) ApplyEnabled(fl);
}

// A mask of 0 means all bits; otherwise bits outside the mask keep their old value. With old 0x21,
// mask 0x01 and value 0x10 the result is 0x20: bit 0x01 is cleared and 0x10 is ignored. The return
// value is the resulting style, not the previous one.
LRESULT SetExtendedStyle(FastListInstance* fl, DWORD mask, DWORD value) {
  DWORD old = fl->extStyle;
  DWORD m = mask ? mask : 0xFFFFFFFFu;
  DWORD style = (old & ~m) | (value & m);
  if (style == old) return style;
  fl->extStyle = style;
  DWORD changed = old ^ style;
  if ((changed & FLX_ALWAYSVSCROLL) && (style & FLX_ALWAYSVSCROLL)) {
    // SIF_DISABLENOSCROLL makes Windows disable the bar instead of hiding it when there is nothing
    // to scroll.
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL, 0, 100, 10, 0, 0};
    FlUnlock(fl, FLU_SCROLLINFO);
    SetScrollInfo(fl->hwnd, SB_VERT, &si, FALSE);
    FlLock(fl);
  }
  // The automatic height depends on grid lines and alternating colours.
  if (changed & (LVS_EX_GRIDLINES | FLX_ALTROWS | FLX_ALWAYSVSCROLL)) {
    fl->sentCount = fl->sentFull = -1;
    FlUpdateRowHeight(fl);
  }
  // A change of FLX_GREYDISABLED needs a repaint just while the control is disabled.
  if ((changed & (LVS_EX_TRACKSELECT | 0x00600020u)) ||
      ((changed & FLX_GREYDISABLED) && !fl->enabled))
    FlRedrawAll(fl);
  // Without the cell caret the caret column is 0, the same column FLM_SELECTROW passes in that
  // mode.
  if ((changed & FLX_CELLCARET) && !(style & FLX_CELLCARET)) fl->caretColumn = 0;
  return style;
}

// start is the row before the search, so -1 begins at row 0 and anything lower is refused. The
// FLNI_ codes are compared as whole values before code is treated as a set of flags, and -1 means
// no such row.
LRESULT GetNextItem(FastListInstance* fl, int start, UINT code) {
  int32_t count = fl->count;
  if (start < -1) return -1;
  switch (code) {
    case FLNI_HOTCOLUMN:
      return fl->hotColumn;
    case FLNI_CARETCOLUMN:
      return fl->caretColumn;
    case FLNI_FOCUSROW:
      // A negative focusRow means no separate focus cell is set, so the caret cell stands in for
      // it, here and for the column below.
      return fl->focusRow >= 0 ? fl->focusRow : static_cast<int32_t>(fl->caretRow);
    case FLNI_FOCUSCOLUMN:
      return fl->focusRow >= 0 ? fl->focusColumn : fl->caretColumn;
    case FLNI_NEXTONPAGE:
    case FLNI_PREVONPAGE: {
      // The neighbour must lie between topRow and topRow + fullRows inclusive, which admits the
      // row after the last full one: with top 10 and 5 full rows, 10 to 15 qualify. The 64-bit sum
      // keeps start + 1 from overflowing.
      int64_t r = static_cast<int64_t>(start) + (code == FLNI_NEXTONPAGE ? 1 : -1);
      int64_t top = fl->topRow;
      return r >= top && r <= top + fl->fullRows && r >= 0 && r < count ? r : -1;
    }
    case FLNI_BELOWPAGE: {
      // The first row past the full ones: top 10 with 5 full rows gives 15, or -1 if the list ends
      // before it.
      int64_t r = static_cast<int64_t>(fl->topRow) + fl->fullRows;
      return r < count ? r : -1;
    }
    case FLNI_CARETROW:
      return fl->caretRow;
    case FLNI_HOTROW:
      return fl->hotRow;
    case FLNI_TOPROW:
      return count ? static_cast<int32_t>(fl->topRow) : -1;
    default:
      break;
  }
  if (code == LVNI_ALL) return start + 1 < count ? start + 1 : -1;
  if (code == LVNI_SELECTED) {
    // Saves the scan in two cases. With nothing selected there is no answer, and with one selected
    // row that is also the caret row, that row is the only candidate: caret 7 is returned for
    // start 3, but -1 for start 7. Otherwise the loop below searches.
    int32_t selected = fl->selCount, caret = fl->caretRow;
    if (selected == 0) return -1;
    if (selected == 1 && ValidRow(fl, caret) && (fl->rows[caret].state & LVIS_SELECTED))
      return start < caret ? caret : -1;
  }
  // The low four LVNI_ flags have the same values as the LVIS_ state bits, so they can be tested
  // against row.state directly. A row matches when any one requested bit is set.
  UINT bits = code & 0xF;
  if (!bits) return -1;
  for (int32_t i = start + 1; i < count; ++i)
    if (fl->rows[i].state & bits) return i;
  return -1;
}

// The parameter and state come from the stored row, while text and image are asked for through
// FlRequestCell, which is skipped when neither they nor the 0xC0 state bits are wanted.
LRESULT GetItem(FastListInstance* fl, LVITEMA* item) {
  if (!item || !ValidRow(fl, item->iItem)) return 0;
  const FastListRow& row = fl->rows[item->iItem];
  if (item->mask & LVIF_PARAM) item->lParam = row.lParam;
  if (item->mask & LVIF_STATE) item->state = row.state & item->stateMask;
  if ((item->mask & (LVIF_TEXT | LVIF_IMAGE)) || (item->stateMask & 0xC0)) {
    CellRequest request;
    bool asked = FlRequestCell(fl, item->iItem, item->iSubItem, &request);
    if (item->mask & LVIF_TEXT) {
      // With the top mask bit set nothing is copied: pszText is replaced by the pointer to the
      // cell's text and cchTextMax by its length.
      if (item->mask & 0x80000000u) {
        item->pszText = request.text;
        item->cchTextMax = request.length;
      } else {
        CopyText(item->pszText, item->cchTextMax, request.text, request.length);
      }
    }
    if (item->mask & LVIF_IMAGE) item->iImage = request.image;
    if (asked) item->state |= request.state & item->stateMask;
  }
  return 1;
}

// A bad row or column still empties the caller's buffer, so it does not keep old text.
LRESULT GetItemText(FastListInstance* fl, int row, LVITEMA* item) {
  if (!item) return 0;
  if (!ValidRow(fl, row) || item->iSubItem < 0 || item->iSubItem >= fl->columnCount) {
    CopyText(item->pszText, item->cchTextMax, "", 0);
    return 0;
  }
  CellRequest request;
  FlRequestCell(fl, row, item->iSubItem, &request);
  const char* text = request.text;
  int length = request.length;
  // Leading bytes below 24 in column 0 are left out of the result: the bytes 3, 'A', 'b' give "Ab"
  // and a length of 2. The unsigned cast matters, as characters from 0x80 up could otherwise be
  // negative and be dropped too.
  if (item->iSubItem == 0)
    while (length > 0 && static_cast<unsigned char>(*text) < 24) ++text, --length;
  CopyText(item->pszText, item->cchTextMax, text, length);
  // Must follow the copy, which still needs cchTextMax as the capacity. The caller receives the
  // full length, so a value at or above its capacity tells it that the text was cut.
  item->cchTextMax = length;
  return length;
}

// The mask decides whether column 0 is asked for its extra state bits; the result is the whole
// state, not reduced to the mask.
LRESULT GetItemState(FastListInstance* fl, int row, UINT mask) {
  if (!ValidRow(fl, row)) return 0;
  UINT state = fl->rows[row].state;
  if (mask & 0xC0) {
    CellRequest request;
    if (FlRequestCell(fl, row, 0, &request)) state |= request.state;
  }
  return state;
}

// The font is selected first because a fresh device context holds the system font, and the old one
// is put back before release. Null text and failures give 0, the same as an empty string.
LRESULT StringWidth(FastListInstance* fl, bool bold, LPCSTR text) {
  if (!text) return 0;
  HDC dc = GetDC(fl->hwnd);
  if (!dc) return 0;
  HGDIOBJ old = SelectObject(dc, bold ? fl->boldFont : static_cast<HFONT>(fl->font));
  SIZE size{};
  BOOL ok = GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
  SelectObject(dc, old);
  ReleaseDC(fl->hwnd, dc);
  return ok ? size.cx : 0;
}

// A false answer from FlRequestCell is no error by itself: for an existing cell the colours in the
// request are still returned. A row or column out of range then gives -1.
LRESULT CellColor(FastListInstance* fl, int row, int column, bool background) {
  CellRequest request;
  if (!FlRequestCell(fl, row, column, &request)) {
    if (!ValidRow(fl, row) || column < 0 || column >= fl->columnCount) return -1;
  }
  return static_cast<int32_t>(background ? request.bkColor : request.textColor);
}

// Returns -1 for no such row, 0 for a row off the page, 1 for a row cut off at the bottom or a
// column outside the client area, 2 for fully visible and 3 for a column cut at the side. An
// invalid column asks about the row alone.
LRESULT IsCellVisible(FastListInstance* fl, int column, int row) {
  if (!ValidRow(fl, row)) return -1;
  int32_t top = fl->topRow;
  // With top 10, 5 full rows and 6 page rows, row 14 goes on to the column test, row 15 gives 1
  // and row 16 gives 0.
  if (row < top || row >= top + fl->pageRows) return 0;
  if (row >= top + fl->fullRows) return 1;
  if (column < 0 || column >= fl->columnCount) return 2;
  int left = 0;
  // Adds up widths in display order until the column is met. With order 2, 0, 1 and widths 100,
  // 80, 60 for columns 0 to 2, column 1 spans 160 to 240, so a client width of 200 gives 3.
  for (int p = 0; p < fl->columnCount && fl->order[p] != column; ++p)
    left += fl->columns[fl->order[p]].headerWidth;
  int right = left + fl->columns[column].headerWidth;
  if (right <= 0 || left >= fl->clientWidth) return 1;
  return left >= 0 && right <= fl->clientWidth ? 2 : 3;
}

// wParam holds the option index with FLO_WRITE added for a write. Either way the value from before
// the call is returned, and an unknown index gives 0. The first switch answers the options that do
// not follow the read-then-write path.
LRESULT Option(FastListInstance* fl, WPARAM wParam, LPARAM value) {
  bool write = (wParam & FLO_WRITE) != 0;
  auto index = static_cast<UINT>(wParam & ~static_cast<WPARAM>(FLO_WRITE));
  if (index < 1 || index > 16) return 0;
  switch (index) {
    case FLO_WNDPROC:
      return reinterpret_cast<LRESULT>(&FastListWndProc);
    case FLO_SELCOUNT:
      return fl->selCount;
    case FLO_USERVALUE: {  // stored on every call, read or write
      LPARAM previous = fl->userValue;
      fl->userValue = value;
      return previous;
    }
    default:
      break;
  }
  LPARAM current = 0;
  switch (index) {
    case FLO_TEXTDATA:
      current = reinterpret_cast<LPARAM>(fl->textData);
      break;
    case FLO_TEXTCALLBACK:
      current = reinterpret_cast<LPARAM>(fl->textCallback);
      break;
    case FLO_DESTROYDATA:
      current = reinterpret_cast<LPARAM>(fl->destroyData);
      break;
    case FLO_DESTROYCALLBACK:
      current = reinterpret_cast<LPARAM>(fl->destroyCallback);
      break;
    case FLO_CLICKEDIT:
      current = fl->clickEdit;
      break;
    case FLO_ATTRPALETTE:
      current = reinterpret_cast<LPARAM>(fl->attrPalette);
      break;
    case FLO_FONT3:
      current = reinterpret_cast<LPARAM>(fl->font3);
      break;
    case FLO_FONT4:
      current = reinterpret_cast<LPARAM>(fl->font4);
      break;
    case FLO_PLAINSTATES:
      current = fl->plainStates;
      break;
    case FLO_BANDHEIGHT:
      current = fl->bandHeight;
      break;
    case FLO_MARGINWIDTH:
      current = fl->marginWidth;
      break;
    case FLO_ROWCOLORDATA:
      current = reinterpret_cast<LPARAM>(fl->rowColorData);
      break;
    case FLO_ROWCOLORCALLBACK:
      current = reinterpret_cast<LPARAM>(fl->rowColorCallback);
      break;
    default:
      break;
  }
  // Writing the current value again has no effect, repaint or notification. The test uses the raw
  // value, so a band height of 40000 is stored as 32767 and a second write of 40000 still goes
  // through.
  if (!write || value == current) return current;
  switch (index) {
    case FLO_TEXTDATA:
      fl->textData = reinterpret_cast<void*>(value);
      break;
    case FLO_TEXTCALLBACK:
      fl->textCallback = reinterpret_cast<FastListTextCallback>(value);
      if (value) FlRedrawAll(fl);
      break;
    case FLO_DESTROYDATA:
      fl->destroyData = reinterpret_cast<void*>(value);
      break;
    case FLO_DESTROYCALLBACK:
      fl->destroyCallback = reinterpret_cast<FastListDestroyCallback>(value);
      if (value) FlRedrawAll(fl);
      break;
    case FLO_CLICKEDIT:
      fl->clickEdit = static_cast<uint8_t>(value);
      break;
    case FLO_ATTRPALETTE:
      fl->attrPalette = reinterpret_cast<void*>(value);
      break;
    case FLO_FONT3:
      fl->font3 = reinterpret_cast<HFONT>(value);
      break;
    case FLO_FONT4:
      fl->font4 = reinterpret_cast<HFONT>(value);
      break;
    case FLO_PLAINSTATES:
      fl->plainStates = value;
      break;
    case FLO_BANDHEIGHT:
      // A negative band would move the rows over the header.
      fl->bandHeight = static_cast<int>(std::clamp<LPARAM>(value, 0, 0x7FFF));
      // The total height must be recomputed before SendBandChanged, which subtracts the new band
      // from it. Setting the band to 0 sends no notification.
      UpdateHeaderHeight(fl);
      FlRedrawAll(fl);
      if (fl->bandHeight > 0) SendBandChanged(fl);
      break;
    case FLO_MARGINWIDTH:
      fl->marginWidth = static_cast<int>(std::clamp<LPARAM>(value, 0, 0x7FFF));
      FlRedrawAll(fl);
      break;
    case FLO_ROWCOLORDATA:
      fl->rowColorData = reinterpret_cast<void*>(value);
      break;
    case FLO_ROWCOLORCALLBACK:
      fl->rowColorCallback = reinterpret_cast<FastListRowColorCallback>(value);
      FlRedrawAll(fl);
      break;
    default:
      break;
  }
  return current;
}

// Links both ways: the list takes over the array's description, and the binding receives the list
// and the function to call when the array changes. binding->instance is a plain pointer, valid
// until NcDestroy deletes the instance.
LRESULT Bind(FastListInstance* fl, FastListBinding* binding) {
  if (!binding) return 0;
  fl->elements = binding->elements;
  fl->elementCount = binding->count;
  fl->lParamOffset = binding->lParamOffset;
  fl->stateOffset = binding->stateOffset;
  fl->bound = true;
  binding->instance = fl;
  binding->changed = &FastListArrayChanged;
  return 1;
}

LRESULT RowAction(FastListInstance* fl, WPARAM code, int row) {
  switch (code) {
    case FLNI_CARETROW:
      return FlSetCaretRow(fl, row, 0, true);
    case FLNI_HOTROW:
      if (!ValidRow(fl, row)) return 0;
      // The old row loses its flag before the new one gets it, so setting the same row again still
      // leaves it hot. The check also covers -1 and a hot row beyond the present count.
      if (ValidRow(fl, fl->hotRow)) {
        fl->rows[fl->hotRow].flags &= ~FLRF_HOT;
        FlInvalidateRows(fl, fl->hotRow, fl->hotRow + 1);
      }
      fl->hotRow = row;
      fl->rows[row].flags |= FLRF_HOT;
      FlInvalidateRows(fl, row, row + 1);
      return 1;
    case FLNI_TOPROW:
      if (!ValidRow(fl, row)) return 0;
      FlEnsureVisible(fl, row, 0, -2, 9);
      return 1;
    default:
      return 0;
  }
}

// The parent's handler may send messages back to this list or wait for another thread, so the lock
// is released meanwhile. Rows and options may have changed on return; callers should not rely on
// values read before.
LRESULT ForwardToParent(FastListInstance* fl, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND parent = GetParent(fl->hwnd);
  if (!parent) return 0;
  FlUnlock(fl, FLU_NOTIFY);
  LRESULT r = SendMessageA(parent, msg, wParam, lParam);
  FlLock(fl);
  return r;
}

// The handlers run under the lock; *passOn sends the message on to DefWindowProcA.
LRESULT Handle(FastListInstance* fl, UINT msg, WPARAM wParam, LPARAM lParam, bool* passOn) {
  // Taken from wParam for every message, though some carry a column or a code there. The signed
  // cast keeps -1 as -1, which LVM_GETNEXTITEM needs as its start value.
  auto row = static_cast<int>(static_cast<INT_PTR>(wParam));
  switch (msg) {
    case WM_DESTROY:
      Destroy(fl);
      return 0;
    case WM_SIZE:
      fl->clientWidth = LOWORD(lParam);
      fl->clientHeight = HIWORD(lParam);
      FlUpdatePage(fl);
      if (fl->bandHeight > 0) SendBandChanged(fl);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      fl->hasFocus = msg == WM_SETFOCUS;
      FlRedrawAll(fl);
      NMHDR nm{};
      FlNotify(fl, &nm, msg == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
      return 0;
    }
    case WM_ENABLE: {
      // EnableWindow has set WS_DISABLED already; make the bit agree with wParam either way.
      DWORD style = static_cast<DWORD>(GetWindowLongA(fl->hwnd, GWL_STYLE));
      DWORD wanted = wParam ? style & ~WS_DISABLED : style | WS_DISABLED;
      // SetWindowLongA sends WM_STYLECHANGED back to this procedure before it returns, and
      // StyleChanged then updates the cached style and the enabled state. When the bit already
      // agrees no such message comes, so the other branch does that work itself.
      if (wanted != style) {
        SetWindowLongA(fl->hwnd, GWL_STYLE, static_cast<LONG>(wanted));
      } else {
        fl->style = style;
        ApplyEnabled(fl);
      }
      return 0;
    }
    case WM_SETREDRAW:
      if (!wParam) {
        fl->redrawOff = true;
      } else if (fl->redrawOff) {
        // DefWindowProcA must turn drawing back on before FlRedrawAll, since an invalidation made
        // while it is off is lost. A repeated "on" without a previous "off" skips all this and is
        // just passed on.
        fl->redrawOff = false;
        DefWindowProcA(fl->hwnd, msg, wParam, lParam);
        FlRedrawAll(fl);
        fl->sentCount = fl->sentFull = -1;
        FlRefreshVRange(fl, true);
        return 0;
      }
      *passOn = true;
      return 0;
    case WM_PAINT:
      if (!wParam) {
        PAINTSTRUCT ps;
        BeginPaint(fl->hwnd, &ps);
        EndPaint(fl->hwnd, &ps);
      }
      return 0;
    case WM_SHOWWINDOW:
      if (wParam) {
        // Forgets the remembered scroll values so that the range is worked out afresh for a window
        // being shown.
        fl->sentCount = fl->sentFull = -1;
        fl->sentWidth = fl->sentMax = -1;
        FlRefreshVRange(fl, true);
      }
      return 0;
    case WM_DRAWITEM:
      // The parent knows this list's control ID, not that of the header inside it, so the ID in
      // wParam is replaced before forwarding.
      if (wParam == 1 && fl->header)
        return ForwardToParent(fl, msg, static_cast<WPARAM>(GetDlgCtrlID(fl->hwnd)), lParam);
      return 0;
    case WM_SETFONT:
      FlSetFont(fl, reinterpret_cast<HFONT>(wParam), LOWORD(lParam) != 0);
      return 0;
    case WM_STYLECHANGED:
      // WM_STYLECHANGED also reports extended window styles, whose bits have other meanings, so
      // those are ignored.
      if (static_cast<int>(wParam) == GWL_STYLE && lParam)
        StyleChanged(fl, reinterpret_cast<const STYLESTRUCT*>(lParam));
      return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == 3) return 0;
      return ForwardToParent(fl, msg, wParam, lParam);
    case WM_TIMER:
      if (wParam == FL_TIMER_UPDATE) FlTick(fl);
      return 0;
    case LVM_GETBKCOLOR:
    case LVM_SETBKCOLOR:
    case LVM_GETTEXTBKCOLOR:
    case LVM_SETTEXTBKCOLOR:
    case LVM_GETTEXTCOLOR:
    case LVM_SETTEXTCOLOR:
      return -1;
    case LVM_GETITEMA:
      return GetItem(fl, reinterpret_cast<LVITEMA*>(lParam));
    case LVM_SETITEMA: {
      auto* item = reinterpret_cast<const LVITEMA*>(lParam);
      if (!item || !ValidRow(fl, item->iItem)) return 0;
      if (item->mask & LVIF_PARAM) fl->rows[item->iItem].lParam = item->lParam;
      if (item->mask & LVIF_STATE)
        return FlSetItemState(fl, item->iItem, item->state, item->stateMask);
      return 1;
    }
    case LVM_INSERTITEMA:
      return FlInsertItem(fl, reinterpret_cast<const LVITEMA*>(lParam));
    case LVM_DELETEITEM:
      return FlDeleteRows(fl, row, 1);
    case LVM_DELETEALLITEMS:
      return FlDeleteRows(fl, 0, fl->count);
    case LVM_GETNEXTITEM:
      return GetNextItem(fl, row, static_cast<UINT>(lParam));
    case LVM_FINDITEMA:
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST:
    case LVM_INSERTCOLUMNA:
      return -1;
    case LVM_GETITEMRECT:
    case LVM_GETSUBITEMRECT:
      if (lParam) *reinterpret_cast<RECT*>(lParam) = RECT{};
      return 0;
    case LVM_GETSTRINGWIDTHA:
      return StringWidth(fl, wParam != 0, reinterpret_cast<LPCSTR>(lParam));
    case LVM_ENSUREVISIBLE:
      return FlEnsureVisible(fl, row, static_cast<int>(lParam), 0, -1);
    case LVM_SCROLL: {
      // lParam is in pixels and is cut towards zero to whole rows: at height 20, 50 scrolls 2
      // rows, -50 scrolls -2 and 15 none. The minimum of 1 avoids a division by zero, and the
      // 64-bit sum below is clamped so that it cannot wrap.
      int32_t rows = static_cast<int32_t>(lParam) / std::max<int32_t>(fl->rowHeight, 1);
      if (rows)
        FlSetTopRow(fl,
                    static_cast<int32_t>(
                        std::clamp<int64_t>(static_cast<int64_t>(fl->topRow) + rows, 0, INT32_MAX)),
                    9);
      return fl->topRow;
    }
    case LVM_REDRAWITEMS: {
      // The two rows may come in either order and both are included, hence the + 1 for the
      // exclusive end. With 10 rows, 8 and 3 repaint 3 to 8, and 8 and 20 repaint 8 to 9.
      int a = std::min(row, static_cast<int>(lParam)), b = std::max(row, static_cast<int>(lParam));
      if (!ValidRow(fl, a)) return 0;
      FlInvalidateRows(fl, a, std::min<int64_t>(static_cast<int64_t>(b) + 1, fl->count));
      return 1;
    }
    case LVM_GETHEADER:
      return reinterpret_cast<LRESULT>(fl->header);
    case LVM_SETITEMSTATE: {
      auto* item = reinterpret_cast<const LVITEMA*>(lParam);
      return item ? FlSetItemState(fl, row, item->state, item->stateMask) : 0;
    }
    case LVM_GETITEMSTATE:
      return GetItemState(fl, row, static_cast<UINT>(lParam));
    case LVM_GETITEMTEXTA:
      return GetItemText(fl, row, reinterpret_cast<LVITEMA*>(lParam));
    case LVM_SETEXTENDEDLISTVIEWSTYLE:
      return SetExtendedStyle(fl, static_cast<DWORD>(wParam), static_cast<DWORD>(lParam));
    case LVM_SETSELECTIONMARK: {
      // Read before FlSetCaretRow replaces it. In this message the caret row is in lParam and row
      // holds the column.
      int32_t previous = fl->caretRow;
      FlSetCaretRow(fl, static_cast<int>(lParam), row, false);
      return previous;
    }
    case LVM_SETTOOLTIPS: {
      HWND previous = fl->toolTip;
      fl->toolTip = reinterpret_cast<HWND>(wParam);
      return reinterpret_cast<LRESULT>(previous);
    }
    case FLM_SETROWPARAM: {
      int r = static_cast<int>(lParam);
      if (!ValidRow(fl, r)) return 0;
      fl->rows[r].lParam = static_cast<LPARAM>(wParam);
      return 1;
    }
    case FLM_GETROWPARAM: {
      int r = static_cast<int>(lParam);
      return ValidRow(fl, r) ? fl->rows[r].lParam : 0;
    }
    case FLM_SETFOCUSCELL:
      return FlSetFocusCell(fl, wParam, static_cast<int>(lParam));
    case FLM_SETSTATERANGE:
      return FlSetStateRange(fl, reinterpret_cast<const FastListStateRange*>(lParam));
    case FLM_UPDATE:
      fl->updateState = 2;
      // Setting a timer with the same ID restarts it, so a burst of requests is followed by a
      // first FlTick 200 ms after the last one.
      SetTimer(fl->hwnd, FL_TIMER_UPDATE, 200, nullptr);
      return 0;
    case FLM_BINDARRAY:
      return Bind(fl, reinterpret_cast<FastListBinding*>(lParam));
    case FLM_APPENDROWS:
      // A null array is refused here because FlAppend takes null as the range form, which
      // FLM_APPENDRANGE uses with lParam as the last argument.
      return lParam ? FlAppend(fl, wParam, reinterpret_cast<const LPARAM*>(lParam), 0) : 0;
    case FLM_APPENDRANGE:
      return FlAppend(fl, wParam, nullptr, lParam);
    case FLM_SCROLLTOROW:
      FlSetTopRow(fl, row, -1);
      return 1;
    case FLM_OPTION:
      return Option(fl, wParam, lParam);
    case FLM_DELETEROWS:
      return FlDeleteRows(fl, row, static_cast<int32_t>(lParam));
    case FLM_ROWACTION:
      return RowAction(fl, wParam, static_cast<int>(lParam));
    case FLM_GETCELLCOLOR:
      return CellColor(fl, row, static_cast<int>(lParam), false);
    case FLM_GETCELLBKCOLOR:
      return CellColor(fl, row, static_cast<int>(lParam), true);
    case FLM_SETROWHEIGHT:
      return FlSetRowHeight(fl, row);
    case FLM_SELECTROW:
      // row holds the column in this message, and it counts only while the cell caret is on.
      return FlSetCaretRow(fl, static_cast<int>(lParam), (fl->extStyle & FLX_CELLCARET) ? row : 0,
                           true);
    case FLM_ISCELLVISIBLE:
      // The column arrives in wParam and the row in lParam, so the variable named row is passed as
      // the column.
      return IsCellVisible(fl, row, static_cast<int>(lParam));
    // Answered by the parts of the control still to come; until then their failure value.
    case WM_SYSCOLORCHANGE:
    case WM_NOTIFY:
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_MOUSEMOVE:
    case WM_MOUSELEAVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
    case WM_MOUSEWHEEL:
    case LVM_GETIMAGELIST:
    case LVM_SETIMAGELIST:
    case LVM_EDITLABELA:
    case LVM_GETEDITCONTROL:
    case LVM_GETCOLUMNA:
    case LVM_SETCOLUMNA:
    case LVM_DELETECOLUMN:
    case LVM_GETCOLUMNWIDTH:
    case LVM_SETCOLUMNWIDTH:
    case LVM_CREATEDRAGIMAGE:
    case LVM_SETITEMTEXTA:
    case CCM_GETUNICODEFORMAT:
    case LVM_SORTITEMS:
    case LVM_GETISEARCHSTRINGA:
    case LVM_SETCOLUMNORDERARRAY:
    case LVM_GETCOLUMNORDERARRAY:
    case FLM_SETCOLUMNKIND:
    case FLM_REDRAWCELLS:
    case FLM_ENDEDIT:
      return 0;
    default:
      *passOn = true;
      return 0;
  }
}
}  // namespace

// The flag is tested again under the mutex, because another thread may have registered the class
// while this one waited; a second RegisterClassExA for the same name would fail and return 0 here.
int RegisterFastListClass(HINSTANCE instance) {
  if (gRegistered.load()) return 1;
  std::lock_guard<std::mutex> guard(gRegisterMutex);
  if (gRegistered.load()) return 1;
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  // Without CS_DBLCLKS Windows sends no double-click messages to the window.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = &FastListWndProc;
  // Reserves the slot at offset 0 in which Create stores the instance pointer.
  wc.cbWndExtra = sizeof(LONG_PTR);
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = FASTLIST_CLASS;
  if (!RegisterClassExA(&wc)) return 0;
  gRegistered.store(true);
  return 1;
}

LRESULT CALLBACK FastListWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CREATE) return Create(hwnd);
  FastListInstance* fl = FlFromWindow(hwnd);
  // Windows sends messages such as WM_NCCREATE before WM_CREATE, when no instance exists yet; they
  // get the default handling.
  if (!fl) return DefWindowProcA(hwnd, msg, wParam, lParam);
  switch (msg) {  // getters of one field, without the lock
    // Has to be handled before the lock below: NcDestroy deletes the instance, and the closing
    // FlUnlock would then touch freed memory.
    case WM_NCDESTROY:
      NcDestroy(hwnd, fl);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(static_cast<HFONT>(fl->font));
    case WM_GETDLGCODE: {
      auto* m = reinterpret_cast<const MSG*>(lParam);
      // Claiming all keys for Enter keeps a dialog from pressing its default button. For other
      // keys just arrows and characters are claimed, so Tab still moves between controls.
      if (m && m->message == WM_KEYDOWN && m->wParam == VK_RETURN) return DLGC_WANTALLKEYS;
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    }
    case WM_KEYUP:
      DefWindowProcA(hwnd, msg, wParam, lParam);
      return 1;
    case LVM_GETITEMCOUNT:
      return fl->count;
    case LVM_GETTOPINDEX:
      return fl->count ? static_cast<int32_t>(fl->topRow) : -1;
    case LVM_GETCOUNTPERPAGE:
      return fl->pageRows;
    case LVM_GETSELECTEDCOUNT:
      return fl->selCount;
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
      return static_cast<DWORD>(fl->extStyle);
    case LVM_GETSELECTIONMARK:
      return fl->caretRow;
    case LVM_GETTOOLTIPS:
      return reinterpret_cast<LRESULT>(static_cast<HWND>(fl->toolTip));
    case FLM_GETCOLUMNCOUNT:
      return fl->columnCount;
    case FLM_GETFULLROWCOUNT:
      return fl->fullRows;
    case FLM_GETROWHEIGHT:
      return fl->rowHeight;
    default:
      break;
  }
  // DefWindowProcA runs after the unlock, since it can send further messages. Handle therefore
  // just sets passOn, and its own result is then dropped.
  FlLock(fl);
  bool passOn = false;
  LRESULT r = Handle(fl, msg, wParam, lParam, &passOn);
  FlUnlock(fl, FLU_PROC);
  return passOn ? DefWindowProcA(hwnd, msg, wParam, lParam) : r;
}
