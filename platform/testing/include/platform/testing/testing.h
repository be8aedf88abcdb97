// Hooks for tests of windowed code: every call is bounded in time and needs no display.
#pragma once

#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/user/user.h"

// Dispatches the calling thread's messages until none is left or ms of real time passed;
// returns how many were dispatched. Timers fire only when due on the (frozen) clock.
int PumpUntilIdle(DWORD ms);

// The monitors (the first is the primary one); empty restores the 1280x1024 default.
void SetMonitorsForTesting(const std::vector<DisplayMonitor>& monitors);
// How often a display was opened in this process.
int DisplayOpensForTesting();
// The MessageBeep types since the last call.
std::vector<UINT> BeepLogForTesting();
// A client pixel of a window from its top-level window's back buffer; CLR_INVALID outside.
COLORREF WindowPixelForTesting(HWND hwnd, int x, int y);
// Writes the window's client area, as its back buffer holds it, to a PNG file.
BOOL SaveWindowPngForTesting(HWND hwnd, LPCSTR path);

// The next MessageBoxA answers answer instead of showing a box; the call is recorded. A box
// with no answer queued fails the running test and answers IDCANCEL.
struct RecordedMessageBox {
  std::string caption;
  std::string text;
  UINT flags;
};
void ScriptMessageBox(int answer);
// The boxes since the last call; clears the record and any answers left.
std::vector<RecordedMessageBox> TakeMessageBoxesForTesting();
