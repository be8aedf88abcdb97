// The FastList's instance record and the workers its message handlers share: the lock, rows,
// state changes, view and deferred update. Each window owns one FastListInstance, reached
// through its extra bytes; every handler that touches rows, columns or view holds its lock.
#pragma once

#include <atomic>
#include <climits>
#include <cstddef>
#include <cstdint>

#include "controls/fastlist.h"
#include "platform/kernel/sync.h"

// A field that one-field getters read without the lock: written under the lock, read anywhere.
template <typename T>
class FlShared {
 public:
  FlShared(T value = T()) : value_(value) {}
  FlShared(const FlShared&) = delete;
  FlShared& operator=(const FlShared&) = delete;
  operator T() const { return value_.load(std::memory_order_relaxed); }
  FlShared& operator=(T value) {
    value_.store(value, std::memory_order_relaxed);
    return *this;
  }
  FlShared& operator+=(T d) { return *this = static_cast<T>(*this + d); }
  FlShared& operator-=(T d) { return *this = static_cast<T>(*this - d); }
  FlShared& operator++() { return *this += 1; }
  FlShared& operator--() { return *this -= 1; }

 private:
  std::atomic<T> value_;
};

struct FastListRow {
  LPARAM lParam;   // the owner's value; bound: element address + offset
  uint16_t state;  // list-view state bits
  uint8_t flags;   // FLRF_
  uint8_t glyphs;  // tree-glyph codes painted at the start of column 0 in the last paint
};

// The record part of a column; the header and the width layout build on it.
struct FastListColumn {
  void* choices;
  int16_t width;
  int16_t headerWidth;
  int16_t minWidth;
  int16_t savedWidth;
  uint8_t minEnforced;
  uint8_t weight;
  uint8_t next;
  uint8_t position;
  uint8_t alignment;  // 0 left, 1 centre, 2 right
  uint8_t kind, flags, choiceCount, separator;
  uint8_t sortMark;
};
constexpr int FL_MAX_COLUMNS = 32;
// The rows stay below 2^31 - 1 so that every index and end fits an int.
constexpr int32_t FL_MAX_ROWS = INT32_MAX - 1;

// The text buffer of single-cell requests with the pointer-sized slot right before it.
struct FastListCellBuffer {
  void* slot;
  char text[FL_CELL_CAPACITY + 1];
};
static_assert(offsetof(FastListCellBuffer, text) == sizeof(void*),
              "the slot sits right before the text");

struct FastListInstance {
  // Window.
  HWND hwnd = nullptr;
  CRITICAL_SECTION lock;
  HWND header = nullptr;
  FlShared<HWND> toolTip{nullptr};

  // Fonts.
  FlShared<HFONT> font{nullptr};
  HFONT boldFont = nullptr;
  HFONT ownedBold = nullptr;  // a bold font the control made and deletes
  HFONT font3 = nullptr, font4 = nullptr;
  int textHeight = 0;
  int ascent = 0;  // ascent + 1
  int pitchCorrection = 0;
  int ellipsisWidth = 0;
  int boldEllipsisWidth = 0;
  int glyphHalf = 7;  // half the size of a tree glyph's button

  // Owner hooks.
  FastListTextCallback textCallback = nullptr;
  void* textData = nullptr;
  FastListDestroyCallback destroyCallback = nullptr;
  void* destroyData = nullptr;
  FastListRowColorCallback rowColorCallback = nullptr;
  void* rowColorData = nullptr;
  int marginWidth = 0;
  void* attrPalette = nullptr;
  LPARAM userValue = 0;
  uint8_t clickEdit = 0;
  LPARAM plainStates = 0x0A;

  // Binding.
  char** const* elements = nullptr;
  const int32_t* elementCount = nullptr;
  int32_t lParamOffset = 0;
  int32_t stateOffset = 0;
  bool bound = false;

  // Rows.
  FastListRow* rows = nullptr;
  int32_t capacity = 0;
  FlShared<int32_t> count{0};

  // View.
  FlShared<int32_t> topRow{0};
  int32_t pendingTop = 0;
  bool pendingTopSet = false;
  int clientWidth = 0, clientHeight = 0;
  int headerHeight = 0;  // band included
  int bandHeight = 0;
  FlShared<int32_t> pageRows{0};  // a partly visible last row included
  FlShared<int32_t> fullRows{0};
  FlShared<int32_t> rowHeight{1};
  bool ownerRowHeight = false;
  DWORD vRangeTick = 0;
  int32_t sentCount = -1, sentFull = -1;
  int32_t sentWidth = -1, sentMax = -1;

  // Styles.
  DWORD style = 0;
  FlShared<DWORD> extStyle{0};

  // Selection.
  FlShared<int32_t> selCount{0};
  int32_t anchorRow = -1;
  FlShared<int32_t> caretRow{-1};
  int32_t caretColumn = 0;
  int32_t focusRow = -1, focusColumn = 0;
  int32_t hotRow = -1, hotColumn = 0;
  int32_t pressedRow = -1, pressedColumn = 0;
  int32_t dragRow = -1, dragColumn = 0;

  // Columns.
  FlShared<int32_t> columnCount{0};
  FastListColumn columns[FL_MAX_COLUMNS] = {};
  uint8_t order[FL_MAX_COLUMNS + 1] = {};

  // Editing and tool tip.
  int32_t editRow = -1, editColumn = 0;
  int32_t tipRow = -1, tipColumn = 0;
  char* tipText = nullptr;
  int32_t tipCapacity = 0;

  // Buffers.
  FastListCellBuffer cell = {};
  int32_t cellRow = -1;

  // Deferred update and other flags.
  bool deferred = false;
  uint8_t updateState = 0;  // 0 never asked, 1 posted, 2 and more running
  bool pendingVRange = false, pendingHRange = false;
  bool pendingRecount = false, pendingFlush = false;
  bool pendingRowsSet = false;
  int32_t pendingFirst = 0, pendingEnd = 0;
  bool pendingFull = false;
  bool pendingTipHide = false;
  int32_t scrollRow = -1, scrollCode = 0, scrollColumn = 0, scrollPartial = 0;
  bool redrawOff = false;
  bool sorting = false;
  bool enabled = true;
  bool hasFocus = false;
};

// Call-site numbers of the release check.
enum FastListUnlockSite {
  FLU_PROC = 1,
  FLU_NOTIFY,
  FLU_SCROLLINFO,
  FLU_ARRAYCHANGED,
  FLU_ARRAYCHANGED_BRACKET,
  FLU_TICK,
  FLU_NCDESTROY,
};

// Lock.
void FlLock(FastListInstance* fl);
// Releases one level after checking that the caller holds the lock; when it does not, shows
// the "Unlock Error" box with the site's number and releases nothing.
void FlUnlock(FastListInstance* fl, int site);
bool FlHoldsLock(FastListInstance* fl);
// The "Unlock Error" box for a call site.
void FlUnlockError(int site);

FastListInstance* FlFromWindow(HWND hwnd);

// Notifications: the lock is left one level around the send. Returns the parent's result.
LRESULT FlNotify(FastListInstance* fl, NMHDR* record, UINT code);
LRESULT FlNotifyRow(FastListInstance* fl, UINT code, int row, int column, UINT newState,
                    UINT oldState, UINT changed, LPARAM lParam);
bool FlChangeNotifies(FastListInstance* fl);  // LVN_ITEMCHANGING/-CHANGED/INSERTITEM go out

// Rows.
bool FlGrow(FastListInstance* fl, int32_t needed);
int FlInsertItem(FastListInstance* fl, const LVITEMA* item);
int FlInsertBound(FastListInstance* fl, int32_t first, int32_t count, uint32_t flags);
int FlDeleteRows(FastListInstance* fl, int32_t first, int32_t count);
int FlAppend(FastListInstance* fl, WPARAM countAndFlags, const LPARAM* values, LPARAM firstValue);
int32_t FlElementCount(FastListInstance* fl);
// Fills the single-cell request for (row, column); false when there is no cell to ask.
bool FlRequestCell(FastListInstance* fl, int row, int column, CellRequest* request);
int FlInsertColumnRecord(FastListInstance* fl, int index, const LVCOLUMNA* column);

// State changes.
int FlSetCaretRow(FastListInstance* fl, int row, int column, bool exclusive);
int FlToggleRow(FastListInstance* fl, int row);
int FlSetItemState(FastListInstance* fl, int row, UINT state, UINT mask);
int FlSetStateRange(FastListInstance* fl, const FastListStateRange* range);
int FlSetFocusCell(FastListInstance* fl, WPARAM cell, int row);

// View.
void FlSetFont(FastListInstance* fl, HFONT font, bool redraw);
void FlUpdateRowHeight(FastListInstance* fl);
void FlUpdatePage(FastListInstance* fl);
int FlSetRowHeight(FastListInstance* fl, int height);
void FlRefreshVRange(FastListInstance* fl, bool force);
bool FlSetTopRow(FastListInstance* fl, int row, int code);
// code: the FLN_SCROLL code, -1 for none.
int FlEnsureVisible(FastListInstance* fl, int row, int partial, int request, int code);
void FlInvalidateRows(FastListInstance* fl, int32_t first, int32_t end);
void FlRedrawAll(FastListInstance* fl);
void FlRowsInserted(FastListInstance* fl, int32_t at, int32_t n);
void FlRowsRemoved(FastListInstance* fl, int32_t first, int32_t n);

// Deferred update.
void FlRequestUpdate(FastListInstance* fl);
void FlTick(FastListInstance* fl);

// Process-wide state.
bool FlFirstInstance();
void FlLastInstance();
HFONT FlGuiFont(int number);
