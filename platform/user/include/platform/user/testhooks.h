// Dormant hooks of the window manager that platform/testing drives; the program never calls them.
#pragma once

#include <vector>

#include "platform/user/types.h"

// Answers MessageBoxA in place of the box while set (null restores the box); returns the hook
// it replaces.
using MessageBoxHook = int (*)(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);
// The MessageBeep types since the last call.
std::vector<UINT> TakeBeepLog();
// A client pixel of a window, read from its top-level window's back buffer.
BOOL WindowPixel(HWND hwnd, int x, int y, COLORREF* color);
