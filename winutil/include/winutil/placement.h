// Placement helpers for laying out dialogs: window and dialog-item rectangles in parent
// coordinates, moving one item onto another's place, absolute and relative moves and sizes, the
// monitor that holds a rectangle and the deepest window under a screen point. Stateless; the
// main window and the progress dialog use them when they place their controls.
#pragma once

#include "platform/user/user.h"

// The left-top corner of the window's screen rectangle; (0, 0) for an unknown window.
POINT GetWindowOrigin(HWND hwnd);

// TRUE and the window rectangle in its parent's client coordinates. Only a child window
// (WS_CHILD) has a parent here: for a top-level window, owned or not, the result is FALSE and
// the rectangle holds screen coordinates, the ones SetWindowPos takes for it. An unknown window
// gives FALSE and leaves the rectangle as it was.
BOOL GetWindowRectInParent(HWND hwnd, RECT* rect);

// TRUE and the control's window rectangle in the dialog's client coordinates; FALSE for a NULL
// dialog or a missing control, the rectangle untouched.
BOOL GetDlgItemRect(HWND dialog, int id, RECT* rect);

// Moves and sizes control id onto the rectangle of control ontoId, repainting; FALSE when the
// dialog or either control is missing.
BOOL MoveDlgItemOnto(HWND dialog, int id, int ontoId);

// Moves the window to (x, y), or by (x, y) from where it stands when relative is set (child
// windows in their parent's client coordinates, top-level windows on the screen). Size and Z
// order stay. FALSE for an unknown window.
BOOL MoveWindowTo(HWND hwnd, int x, int y, BOOL relative);

// Sizes the window to width × height, or adds them to its outer size when relative is set; the
// position and Z order stay. FALSE for an unknown window.
BOOL SizeWindowTo(HWND hwnd, int width, int height, BOOL relative);

// The full rectangle (not the work area) of the monitor that holds rect; when none holds it, or
// its information cannot be read, 0, 0, SM_CXSCREEN, SM_CYSCREEN.
void GetMonitorRectOfRect(const RECT* rect, RECT* monitor);

// The deepest window under the screen point: the children of start (NULL: the top-level
// windows) are tried in Z order, topmost first, and the first whose window rectangle holds the
// point is searched the same way. With visibleOnly, windows without WS_VISIBLE are passed over,
// so a hidden window never hides those below it. Gives start when no child holds the point
// (NULL over nothing from a NULL start), and NULL for an unknown start window.
HWND FindDeepestChildAt(POINT point, HWND start, BOOL visibleOnly);
