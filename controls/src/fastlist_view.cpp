// The FastList's view: fonts and row height, page sizes, the top row and bringing rows into
// view, the vertical scroll bar, invalidation of rows, and the deferred update that gathers a
// burst of changes into one repaint per 200 ms tick.
#include <algorithm>
#include <cstring>

#include "fastlist_internal.h"

namespace {
bool ValidRow(FastListInstance* fl, int row) {
  return row >= 0 && row < fl->count;
}

// Highest top row, which leaves one blank line under the last row: 100 rows with 10 full lines
// give 91, so rows 91 to 99 fill nine lines. A list shorter than the page gives 0.
int32_t MaxTop(FastListInstance* fl) {
  return std::max<int32_t>(0, fl->count - std::max<int32_t>(fl->fullRows, 1) + 1);
}

void Measure(FastListInstance* fl) {
  HDC dc = GetDC(fl->hwnd);
  if (!dc) return;
  HGDIOBJ old = SelectObject(dc, fl->font);
  TEXTMETRICA tm{};
  if (GetTextMetricsA(dc, &tm)) {
    fl->textHeight = tm.tmHeight;
    fl->ascent = tm.tmAscent + 1;
    // The pitch bit is set for variable-pitch fonts.
    fl->pitchCorrection = (tm.tmPitchAndFamily & TMPF_FIXED_PITCH) ? 0 : -1;
  }
  SIZE size{};
  fl->ellipsisWidth = GetTextExtentPoint32A(dc, "...", 3, &size) ? size.cx : 0;
  SelectObject(dc, fl->boldFont);
  fl->boldEllipsisWidth = GetTextExtentPoint32A(dc, "...", 3, &size) ? size.cx : 0;
  // The DC gets its first font back before release, so neither of the control's fonts is still
  // selected when it is deleted later.
  SelectObject(dc, old);
  ReleaseDC(fl->hwnd, dc);
}

// A bold font of the main font's metrics, owned by the control; null when it cannot be made.
HFONT MakeBold(FastListInstance* fl, HFONT font) {
  HDC dc = GetDC(fl->hwnd);
  if (!dc) return nullptr;
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICA tm{};
  LOGFONTA lf{};
  bool ok = GetTextMetricsA(dc, &tm) != 0;
  if (ok) {
    // A positive lfHeight asks for a cell height, which is what tmHeight measures; a negative one
    // would mean character height and give a taller font.
    lf.lfHeight = tm.tmHeight;
    lf.lfWidth = tm.tmAveCharWidth;
    lf.lfWeight = FW_BOLD;
    lf.lfItalic = tm.tmItalic;
    lf.lfUnderline = tm.tmUnderlined;
    lf.lfStrikeOut = tm.tmStruckOut;
    lf.lfCharSet = tm.tmCharSet;
    lf.lfPitchAndFamily = tm.tmPitchAndFamily;
    GetTextFaceA(dc, LF_FACESIZE, lf.lfFaceName);
  }
  SelectObject(dc, old);
  ReleaseDC(fl->hwnd, dc);
  return ok ? CreateFontIndirectA(&lf) : nullptr;
}
}  // namespace

void FlSetFont(FastListInstance* fl, HFONT font, bool redraw) {
  HFONT gui = FlGuiFont(0);
  if (!font) font = gui;
  if (font == fl->font) return;
  fl->font = font;
  HFONT oldOwned = fl->ownedBold;
  // Only a font made by MakeBold is kept in ownedBold and deleted here. The one from FlGuiFont is
  // borrowed, so ownedBold stays null for it.
  fl->ownedBold = nullptr;
  if (font == gui) {
    fl->boldFont = FlGuiFont(1);
  } else {
    fl->ownedBold = MakeBold(fl, font);
    fl->boldFont = fl->ownedBold ? fl->ownedBold : font;
  }
  if (!fl->boldFont) fl->boldFont = font;
  if (oldOwned) DeleteObject(oldOwned);
  // Measure has to run first, since the row height is worked out from textHeight.
  Measure(fl);
  FlUpdateRowHeight(fl);
  if (redraw) FlRedrawAll(fl);
}

void FlUpdateRowHeight(FastListInstance* fl) {
  if (!fl->ownerRowHeight) {
    int h = 8;
    h += (fl->extStyle & (LVS_EX_GRIDLINES | FLX_ALTROWS)) ? 2 : 1;
    // Text height 13 with grid lines and FLWS_EVENHEIGHT: 8 + 2 is 10, the text needs 16, the grid
    // line makes 17, and rounding to even gives 18.
    h = std::max(h, fl->textHeight + 3);
    if (fl->extStyle & LVS_EX_GRIDLINES) ++h;
    if ((fl->style & FLWS_EVENHEIGHT) && (h & 1)) ++h;
    if (h != fl->rowHeight) {
      fl->rowHeight = h;
      FlRedrawAll(fl);
    }
  }
  FlUpdatePage(fl);
}

void FlUpdatePage(FastListInstance* fl) {
  int avail = std::max(0, fl->clientHeight - fl->headerHeight);
  int h = std::max<int32_t>(fl->rowHeight, 1);
  // Rounded up for rows that show at all, rounded down for rows that show whole: 105 pixels at
  // height 20 give pageRows 6 and fullRows 5.
  fl->pageRows = (avail + h - 1) / h;
  fl->fullRows = avail / h;
  FlRefreshVRange(fl, false);
}

int FlSetRowHeight(FastListInstance* fl, int height) {
  int previous = fl->rowHeight;
  if (height == -1) {
    fl->ownerRowHeight = false;
    FlUpdateRowHeight(fl);
    return previous;
  }
  // Odd heights lose a pixel unless FLX_ODDHEIGHTS is set, so 21 becomes 20. A height of 1 becomes
  // 0 here and the clamp below brings it back to 1.
  if ((height & 1) && !(fl->extStyle & FLX_ODDHEIGHTS)) --height;
  fl->rowHeight = std::clamp(height, 1, 256);
  fl->ownerRowHeight = true;
  FlUpdatePage(fl);
  FlRedrawAll(fl);
  return previous;
}

void FlRefreshVRange(FastListInstance* fl, bool force) {
  if (fl->deferred) {
    fl->pendingVRange = true;
    FlRequestUpdate(fl);
    return;
  }
  int32_t count = fl->count, full = fl->fullRows;
  if (!force && count == fl->sentCount && full == fl->sentFull) return;
  // This limit is looser than MaxTop: 100 rows with 10 full lines allow a top row of 96, so a
  // shrinking list moves the view only when it is further out than that.
  int32_t limit = count <= full ? 0 : count - full / 2 + 1;
  if (fl->topRow > limit) {
    fl->topRow = limit;
    fl->pendingTop = limit;
    FlRedrawAll(fl);
  }
  DWORD now = GetTickCount();
  // The unsigned difference survives the wrap of GetTickCount: from 0xFFFFFFF0 to 50 it is 66. A
  // negative sentCount skips the wait.
  if (!force && fl->sentCount >= 0 && now - fl->vRangeTick < 200) {
    // Redrawn at most every 200 ms: the next tick sends it.
    fl->pendingVRange = true;
    FlRequestUpdate(fl);
    return;
  }
  fl->vRangeTick = now;
  fl->sentCount = count;
  fl->sentFull = full;
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  if (fl->extStyle & FLX_ALWAYSVSCROLL) si.fMask |= SIF_DISABLENOSCROLL;
  si.nMin = 0;
  // With nMax at count, the bar's last position is nMax - nPage + 1, for 100 rows and a page of 10
  // that is 91, the same as MaxTop.
  si.nMax = (fl->style & LVS_NOSCROLL) ? 0 : count;
  si.nPage = static_cast<UINT>(std::max(full, 0));
  si.nPos = fl->topRow;
  bool held = FlHoldsLock(fl);
  // Showing or hiding the bar changes the client area and sends WM_SIZE before SetScrollInfo
  // returns, so the lock is let go. The sent values are stored beforehand, so a nested call sees
  // them.
  if (held) FlUnlock(fl, FLU_SCROLLINFO);
  SetScrollInfo(fl->hwnd, SB_VERT, &si, TRUE);
  if (held) FlLock(fl);
}

bool FlSetTopRow(FastListInstance* fl, int row, int code) {
  row = std::clamp<int32_t>(row, 0, MaxTop(fl));
  // A waiting top row counts as the current one. With row 0 shown and 50 pending, a request for 0
  // must replace the 50 and not be dropped as no change.
  int32_t current = fl->pendingTopSet ? fl->pendingTop : static_cast<int32_t>(fl->topRow);
  if (row == current) return false;
  if (fl->deferred) {
    fl->pendingTop = row;
    fl->pendingTopSet = true;
    FlRequestUpdate(fl);
    return true;
  }
  if ((fl->extStyle & FLX_SCROLLNOTIFY) && code != -1) {
    NMFLSCROLL nm{};
    nm.axis = 1;
    nm.code = static_cast<uint16_t>(code);
    nm.position = row;
    if (FlNotify(fl, &nm.hdr, FLN_SCROLL)) return false;
    // The parent may have removed rows while handling FLN_SCROLL, so the row is clamped again.
    row = std::clamp<int32_t>(row, 0, MaxTop(fl));
  }
  fl->topRow = row;
  fl->pendingTop = row;
  fl->pendingTopSet = false;
  SetScrollPos(fl->hwnd, SB_VERT, row, TRUE);
  FlRedrawAll(fl);
  return true;
}

int FlEnsureVisible(FastListInstance* fl, int row, int partial, int request, int code) {
  if (!ValidRow(fl, row)) return -1;
  if (fl->deferred) {
    // One request is remembered, so the latest wins. scrollRow shifts with insertions and
    // removals, and FlTick carries the request out.
    fl->scrollRow = row;
    fl->scrollPartial = partial;
    fl->scrollColumn = request;
    fl->scrollCode = code;
    FlRequestUpdate(fl);
    return 0;
  }
  int32_t top = fl->topRow, full = fl->fullRows;
  int32_t page = partial == 1 ? static_cast<int32_t>(fl->pageRows) : full;
  int32_t target = top;
  if (request == -2 || row < top) {
    target = row;
  } else if (row >= top + page) {
    // The row becomes the last full line: row 30 with 10 full lines gives top 21, showing rows 21
    // to 30.
    target = std::max(0, std::min(row - full + 1, fl->count - full + 1));
  }
  return target != top && FlSetTopRow(fl, target, code) ? 1 : 0;
}

void FlRedrawAll(FastListInstance* fl) {
  if (fl->deferred) {
    fl->pendingFull = true;
    FlRequestUpdate(fl);
    return;
  }
  InvalidateRect(fl->hwnd, nullptr, TRUE);
}

void FlInvalidateRows(FastListInstance* fl, int32_t first, int32_t end) {
  if (end <= first) return;
  if (fl->deferred) {
    if (fl->pendingRowsSet) {
      // Ranges merge into one span: rows 3 to 5 and then 40 to 41 repaint everything from 3 to 41.
      fl->pendingFirst = std::min(fl->pendingFirst, first);
      fl->pendingEnd = std::max(fl->pendingEnd, end);
    } else {
      fl->pendingFirst = first;
      fl->pendingEnd = end;
      fl->pendingRowsSet = true;
    }
    FlRequestUpdate(fl);
    return;
  }
  // 64-bit sums are needed because end may be INT32_MAX, meaning down to the bottom, and would
  // overflow when multiplied by the row height.
  int64_t top = fl->topRow, h = fl->rowHeight;
  int64_t from = std::max<int64_t>(first, top);
  int64_t y0 = fl->headerHeight + (from - top) * h;
  int64_t y1 = end >= top + fl->pageRows ? fl->clientHeight : fl->headerHeight + (end - top) * h;
  y1 = std::min<int64_t>(y1, fl->clientHeight);
  if (y0 >= y1) return;
  RECT r{0, static_cast<LONG>(y0), fl->clientWidth, static_cast<LONG>(y1)};
  InvalidateRect(fl->hwnd, &r, FALSE);
}

namespace {
// Every row index the instance keeps besides the pending range, moved by one rule.
template <typename Move>
void MoveRowIndexes(FastListInstance* fl, Move move) {
  int32_t caret = fl->caretRow;
  move(caret);
  fl->caretRow = caret;
  move(fl->focusRow);
  move(fl->editRow);
  move(fl->hotRow);
  move(fl->dragRow);
  move(fl->pressedRow);
  move(fl->tipRow);
  move(fl->anchorRow);
  move(fl->scrollRow);
}
}  // namespace

void FlRowsInserted(FastListInstance* fl, int32_t at, int32_t n) {
  // Inserting 2 rows at 5 moves index 5 to 7 and leaves 4 alone. The -1 that stands for none is
  // below at and stays.
  auto move = [&](int32_t& index) {
    if (index >= at) index += n;
  };
  MoveRowIndexes(fl, move);
  if (fl->pendingRowsSet) {
    move(fl->pendingFirst);
    if (fl->pendingEnd != INT32_MAX) move(fl->pendingEnd);
  }
}

void FlRowsRemoved(FastListInstance* fl, int32_t first, int32_t n) {
  int32_t end = first + n;
  auto move = [&](int32_t& index) {
    if (index >= end)
      index -= n;
    else if (index >= first)
      index = -1;
  };
  // Tested before MoveRowIndexes, which turns a removed tipRow into -1.
  if (fl->deferred && fl->tipRow >= first && fl->tipRow < end) fl->pendingTipHide = true;
  MoveRowIndexes(fl, move);
  if (fl->pendingRowsSet) {
    // A range end inside the removed rows shrinks to first and does not become -1. Removing rows 3
    // and 4 turns the pending range 4 to 8 into 3 to 6.
    auto clip = [&](int32_t& index) {
      if (index >= end)
        index -= n;
      else if (index > first)
        index = first;
    };
    clip(fl->pendingFirst);
    if (fl->pendingEnd != INT32_MAX) clip(fl->pendingEnd);
  }
}

void FlRequestUpdate(FastListInstance* fl) {
  // Any state but 0 means an update is already under way, so a burst posts one message. The timer
  // stands in when posting fails.
  if (fl->updateState != 0) return;
  fl->updateState = 1;
  if (!PostMessageA(fl->hwnd, FLM_UPDATE, 0, 0)) SetTimer(fl->hwnd, FL_TIMER_UPDATE, 200, nullptr);
}

void FlTick(FastListInstance* fl) {
  bool wasDeferred = fl->deferred;
  // Deferral is switched off so that the calls below act at once and do not queue themselves
  // again.
  fl->deferred = false;
  bool work = false;
  if (fl->pendingTopSet) {
    fl->pendingTopSet = false;
    int32_t top = std::clamp<int32_t>(fl->pendingTop, 0, MaxTop(fl));
    if (top != fl->topRow) {
      fl->topRow = top;
      SetScrollPos(fl->hwnd, SB_VERT, top, TRUE);
      fl->pendingFull = true;
    }
    fl->pendingTop = top;
    work = true;
  }
  if (fl->pendingTipHide) {
    fl->pendingTipHide = false;
    work = true;
  }
  if (fl->scrollRow >= 0) {
    int32_t row = fl->scrollRow;
    fl->scrollRow = -1;
    FlEnsureVisible(fl, row, fl->scrollPartial, fl->scrollColumn, fl->scrollCode);
    work = true;
  }
  if (fl->pendingVRange) {
    fl->pendingVRange = false;
    // Forced, because the 200 ms wait in FlRefreshVRange could otherwise put the range off again.
    FlRefreshVRange(fl, true);
    work = true;
  }
  if (fl->pendingHRange) {
    fl->pendingHRange = false;
    work = true;
  }
  if (fl->pendingFull) {
    fl->pendingFull = false;
    fl->pendingRowsSet = false;
    RECT r{0, fl->headerHeight, fl->clientWidth, fl->clientHeight};
    InvalidateRect(fl->hwnd, &r, TRUE);
    work = true;
  } else if (fl->pendingRowsSet) {
    fl->pendingRowsSet = false;
    FlInvalidateRows(fl, fl->pendingFirst, fl->pendingEnd);
    work = true;
  }
  if (fl->pendingRecount) {
    fl->pendingRecount = false;
    int32_t selected = 0, last = -1;
    // Counting from the end makes the first hit the highest selected row: with rows 2, 5 and 7
    // selected, last is 7, and it becomes the caret if there is none.
    for (int32_t i = fl->count - 1; i >= 0; --i) {
      if (!(fl->rows[i].state & LVIS_SELECTED)) continue;
      if (last < 0) last = i;
      ++selected;
    }
    fl->selCount = selected;
    if (fl->caretRow < 0) fl->caretRow = last;
    NMLISTVIEW nm{};
    nm.uNewState = static_cast<UINT>(selected);
    nm.uOldState = static_cast<UINT>(static_cast<int32_t>(fl->caretRow));
    FlNotify(fl, &nm.hdr, FLN_SELCOUNTCHANGED);
    work = true;
  }
  if (fl->pendingFlush) {
    fl->pendingFlush = false;
    for (int32_t i = 0; i < fl->count; ++i) {
      if (!(fl->rows[i].flags & FLRF_SELECT)) continue;
      // The flag is cleared first because FlSetCaretRow notifies the parent, which may move the
      // rows.
      fl->rows[i].flags &= ~FLRF_SELECT;
      FlSetCaretRow(fl, i, 0, true);
    }
    work = true;
  }
  // A tick with work restarts the countdown. While deferred the state then goes to 3, idle ticks
  // make it 4 and 5, and the third idle tick reaches 6 and ends deferral.
  if (work) fl->updateState = 2;
  if (wasDeferred) {
    if (fl->updateState < 255) ++fl->updateState;
    fl->deferred = fl->updateState <= 5;
  }
}
