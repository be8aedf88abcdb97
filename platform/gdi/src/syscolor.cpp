// The system colours: the classic table, a brush per colour that follows the table, and
// SetSysColors with the hook the window manager uses to tell its windows.
#include <array>

#include "penbrush.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/layer.h"

namespace {

// Keeps one table of system colours for the process and hands out a brush for an index on first
// request. The brushes store the index instead of a colour, so a change made by SetSysColors needs
// no new brushes. The table, the brush handles and the hook are used under the GDI mutex or within
// a GdiCall.
constexpr int kColors = 31;

struct SysColors {
  std::array<COLORREF, kColors> table{
      0xC0C0C0, 0x808000, 0x800000, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x000000, 0x000000,
      0x000000, 0xFFFFFF, 0xC0C0C0, 0xC0C0C0, 0x808080, 0x800000, 0xFFFFFF, 0xC0C0C0,
      0x808080, 0x808080, 0x000000, 0xC0C0C0, 0xFFFFFF, 0x000000, 0xDFDFDF, 0x000000,
      0xE1FFFF, 0x000000, 0x800000, 0xF0CAA6, 0xC0C0C0, 0x800000, 0xC0C0C0};
  std::array<HBRUSH, kColors> brushes{};
  void (*hook)() = nullptr;
};

// The index without a colour.
constexpr bool HasColor(int index) { return index >= 0 && index < kColors && index != 25; }

SysColors& State() {
  // The object is never deleted, so it stays usable while other statics are destroyed at exit.
  static SysColors* state = new SysColors;
  return *state;
}

}  // namespace

COLORREF SysColor(int index) {
  std::lock_guard<std::recursive_mutex> lock(GdiMutex());
  // Index 25 and indexes outside the table read as 0, the same value as black.
  return HasColor(index) ? State().table[index] : 0;
}

DWORD GetSysColor(int index) { return SysColor(index); }

HBRUSH GetSysColorBrush(int index) {
  GdiCall call;
  if (!HasColor(index)) return nullptr;
  // The reference lets the new handle be stored in the table, so later calls return the same
  // brush.
  HBRUSH& slot = State().brushes[index];
  if (!slot) {
    auto brush = std::make_unique<BrushObject>();
    brush->sysColor = index;
    brush->stock = true;
    slot = static_cast<HBRUSH>(InsertGdiObject(std::move(brush)));
  }
  return slot;
}

BOOL SetSysColors(int count, const INT* elements, const COLORREF* colors) {
  void (*hook)() = nullptr;
  {
    GdiCall call;
    if (count < 0 || (count > 0 && (!elements || !colors))) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    // All indexes are checked before the first write, so one bad entry leaves the whole table
    // unchanged.
    for (int i = 0; i < count; ++i)
      if (!HasColor(elements[i])) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
      }
    // The top byte is cleared. If an index is listed twice, the later colour wins.
    for (int i = 0; i < count; ++i) State().table[elements[i]] = colors[i] & 0xFFFFFF;
    hook = State().hook;
  }
  // The hook was copied within the GdiCall and runs after that scope has ended. It also runs for a
  // count of 0.
  if (hook) hook();
  return TRUE;
}

void SetSysColorsChangedHook(void (*hook)()) {
  std::lock_guard<std::recursive_mutex> lock(GdiMutex());
  State().hook = hook;
}
