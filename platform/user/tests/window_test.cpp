/*
 * Checks windows from class registration to destruction: the messages they get and in which order,
 * their longs, styles, geometry, Z order and handles. Most windows belong to the recording class,
 * so a test clears the log, makes one call and compares the logged messages with the expected
 * list. Where the log is not enough, because something must be read while a message is being
 * handled, the test uses a procedure of its own that stores what it sees in static variables, for
 * checking after the call returns. The fixture destroys the top-level windows made through Top,
 * and children go with their parents.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/testing/testing.h"
#include "recorder.h"

namespace {

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorder::ClassName();
    Recorder::Get().Clear();
  }
  void TearDown() override {
    // Destroying an owner also destroys its popups, and some tests destroy windows themselves, so
    // a handle in the list may already be dead; a refused creation leaves a null in it.
    for (HWND h : made_)
      if (IsWindow(h)) DestroyWindow(h);
    PumpUntilIdle(100);
    Recorder::Get().Clear();
  }
  // The tests count on these numbers: the title is three characters long, and the window stands at
  // 10, 20 and measures 300 by 200.
  HWND Top(DWORD style = WS_OVERLAPPEDWINDOW, HWND owner = nullptr) {
    HWND h = CreateWindowExA(0, Recorder::ClassName(), "top", style, 10, 20, 300, 200, owner,
                             nullptr, nullptr, nullptr);
    made_.push_back(h);
    return h;
  }
  // The handle is not kept for TearDown, since the child dies with its parent. For a child window
  // the menu parameter carries the control id, hence the cast.
  HWND Child(HWND parent, int id, DWORD style = WS_CHILD | WS_VISIBLE, RECT r = {10, 10, 60, 40}) {
    return CreateWindowExA(0, Recorder::ClassName(), "", style, r.left, r.top, r.right - r.left,
                           r.bottom - r.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           nullptr, nullptr);
  }
  std::vector<HWND> made_;
};

TEST_F(WindowTest, ClassesAndAtoms) {
  // Other tests in the same process may have opened the display already, so the count is compared
  // with its value at the start, not with 0.
  int opens = DisplayOpensForTesting();
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "QfTwice";
  ATOM a = RegisterClassA(&wc);
  EXPECT_NE(a, 0);
  SetLastError(0);
  EXPECT_EQ(RegisterClassA(&wc), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
  WNDCLASSA got{};
  // Found under another case than it was registered with; the atom works in place of the name as
  // well.
  EXPECT_TRUE(GetClassInfoA(nullptr, "qftwice", &got));
  EXPECT_EQ(got.lpfnWndProc, &DefWindowProcA);
  EXPECT_TRUE(GetClassInfoA(nullptr, MAKEINTATOM(a), &got));
  ATOM b = GlobalAddAtomA("QfAtom");
  EXPECT_EQ(GlobalFindAtomA("qfatom"), b);
  char name[32];
  EXPECT_EQ(GlobalGetAtomNameA(b, name, sizeof name), 6u);
  EXPECT_STREQ(name, "QfAtom");
  EXPECT_EQ(DisplayOpensForTesting(), opens) << "classes must not open the display";
}

TEST_F(WindowTest, CursorsAndScreenDcLeaveTheDisplayClosed) {
  // The count covers the whole process and is checked for 0 at the end, so the test means
  // something only while no earlier one has opened the display.
  if (DisplayOpensForTesting() != 0) GTEST_SKIP() << "another test opened it first";
  EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
  EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), LoadCursorA(nullptr, IDC_ARROW));
  HDC dc = GetDC(nullptr);
  RECT r{0, 0, 10, 10};
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  ReleaseDC(nullptr, dc);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
  EXPECT_EQ(DisplayOpensForTesting(), 0);
}

TEST_F(WindowTest, CreationSendsTheDocumentedSequence) {
  HWND top = Top(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  ASSERT_TRUE(top);
  // The list is both the filter and the expected order. As Messages keeps repeats, equality also
  // shows that each of these arrived exactly once.
  std::vector<UINT> want{WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE,
                         WM_MOVE, WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED};
  EXPECT_EQ(Recorder::Get().Messages(top, want), want);
  EXPECT_GE(DisplayOpensForTesting(), 1);
  Recorder::Get().Clear();
  HWND child = Child(top, 7);
  EXPECT_EQ(Recorder::Get().Messages(top, {WM_PARENTNOTIFY}), std::vector<UINT>{WM_PARENTNOTIFY});
  EXPECT_EQ(GetDlgItem(top, 7), child);
  EXPECT_EQ(GetDlgCtrlID(child), 7);
  EXPECT_EQ(GetParent(child), top);
  EXPECT_TRUE(IsChild(top, child));
  char text[8];
  EXPECT_EQ(GetWindowTextA(top, text, sizeof text), 3);
  EXPECT_STREQ(text, "top");
  EXPECT_TRUE(SetWindowTextA(top, "neu"));
  EXPECT_EQ(GetWindowTextLengthA(top), 3);
}

TEST_F(WindowTest, CreateRefusedByMinusOneOrFalse) {
  // The recorder answers without DefWindowProcA, so creation sees -1 from the procedure itself. By
  // then WM_NCCREATE has succeeded, so the window is taken down with WM_DESTROY and WM_NCDESTROY.
  Recorder::Get().answers[WM_CREATE] = -1;
  EXPECT_EQ(Top(), nullptr);
  std::vector<UINT> want{WM_CREATE, WM_DESTROY, WM_NCDESTROY};
  // Creation returned null, so there is no handle to filter by; null takes the messages of all
  // windows.
  EXPECT_EQ(Recorder::Get().Messages(nullptr, want), want);
  // Clear also drops the -1 answer. FALSE to WM_NCCREATE then stops the creation earlier, before
  // WM_CREATE is sent.
  Recorder::Get().Clear();
  Recorder::Get().answers[WM_NCCREATE] = FALSE;
  EXPECT_EQ(Top(), nullptr);
  EXPECT_TRUE(Recorder::Get().Messages(nullptr, {WM_CREATE}).empty());
}

TEST_F(WindowTest, DestructionOrder) {
  HWND top = Top();
  HWND a = Child(top, 1), b = Child(top, 2);
  HWND popup = Top(WS_POPUP, top);
  EXPECT_EQ(GetParent(popup), top);
  EXPECT_EQ(GetWindow(popup, GW_OWNER), top);
  Recorder::Get().Clear();
  ASSERT_TRUE(DestroyWindow(top));
  auto destroys = Recorder::Get().Windows(WM_DESTROY);
  auto nc = Recorder::Get().Windows(WM_NCDESTROY);
  // WM_DESTROY runs from the parent down, WM_NCDESTROY from the children up, so a parent outlasts
  // its children; the owned popup comes first in both.
  EXPECT_EQ(destroys, (std::vector<HWND>{popup, top, a, b}));
  EXPECT_EQ(nc, (std::vector<HWND>{popup, a, b, top}));
  for (HWND h : {top, a, b, popup}) EXPECT_FALSE(IsWindow(h));
}

// A procedure frees what it keeps in its window longs at WM_NCDESTROY, so they stay reachable
// to it there, although IsWindow is already FALSE; afterwards they are gone.
TEST_F(WindowTest, WindowLongsReachableDuringNcDestroy) {
  struct Seen {
    LONG_PTR extra = 0, user = 0, cleared = -1;
    BOOL isWindow = TRUE;
  };
  // Static because a lambda without captures, which is what converts to a window procedure, can
  // still reach it. The initial values differ from the expected ones, so a WM_NCDESTROY that never
  // came fails the test.
  static Seen seen;
  WNDCLASSA wc{};
  wc.lpfnWndProc = [](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (msg == WM_NCDESTROY) {
      seen.extra = GetWindowLongPtrA(hwnd, 0);
      seen.user = GetWindowLongPtrA(hwnd, GWLP_USERDATA);
      // Writing must work at this moment too, so a long is cleared and read back.
      SetWindowLongPtrA(hwnd, 0, 0);
      seen.cleared = GetWindowLongPtrA(hwnd, 0);
      seen.isWindow = IsWindow(hwnd);
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  };
  wc.cbWndExtra = sizeof(LONG_PTR);
  wc.lpszClassName = "QfNcLongs";
  RegisterClassA(&wc);
  HWND top = Top();
  HWND h = CreateWindowExA(0, "QfNcLongs", "", WS_CHILD, 0, 0, 10, 10, top, nullptr, nullptr,
                           nullptr);
  ASSERT_NE(h, nullptr);
  SetWindowLongPtrA(h, 0, 4321);
  SetWindowLongPtrA(h, GWLP_USERDATA, 99);
  ASSERT_TRUE(DestroyWindow(h));
  EXPECT_EQ(seen.extra, 4321);
  EXPECT_EQ(seen.user, 99);
  EXPECT_EQ(seen.cleared, 0);
  EXPECT_FALSE(seen.isWindow);
  SetLastError(0);
  EXPECT_EQ(GetWindowLongPtrA(h, GWLP_USERDATA), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(WindowTest, WindowLongsStylesAndEnable) {
  HWND top = Top();
  // Returns the previous value, 0 for extra bytes never written. Of the class's 16 bytes, offset 8
  // is the last where 8 bytes fit; offset 12 would need 20 and is refused.
  EXPECT_EQ(SetWindowLongPtrA(top, 8, 1234), 0);
  EXPECT_EQ(GetWindowLongPtrA(top, 8), 1234);
  SetLastError(0);
  EXPECT_EQ(GetWindowLongPtrA(top, 12), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
  Recorder::Get().Clear();
  SetWindowLongA(top, GWL_STYLE, GetWindowLongA(top, GWL_STYLE) | WS_VSCROLL);
  EXPECT_EQ(Recorder::Get().Messages(top, {WM_STYLECHANGING, WM_STYLECHANGED}),
            (std::vector<UINT>{WM_STYLECHANGING, WM_STYLECHANGED}));
  Recorder::Get().Clear();
  // EnableWindow tells whether the window was disabled before the call: FALSE the first time, TRUE
  // the second, when nothing changes.
  EXPECT_FALSE(EnableWindow(top, FALSE));
  EXPECT_FALSE(IsWindowEnabled(top));
  EXPECT_TRUE(EnableWindow(top, FALSE));  // no change: no message
  EXPECT_EQ(Recorder::Get().Messages(top, {WM_ENABLE}).size(), 1u);
  // Property names ignore case: the value set as "Prop" is found as "PROP" and removed as "prop".
  EXPECT_TRUE(SetPropA(top, "Prop", reinterpret_cast<HANDLE>(5)));
  EXPECT_EQ(GetPropA(top, "PROP"), reinterpret_cast<HANDLE>(5));
  EXPECT_EQ(RemovePropA(top, "prop"), reinterpret_cast<HANDLE>(5));
  EXPECT_EQ(GetPropA(top, "Prop"), nullptr);
}

TEST_F(WindowTest, GeometryAndClientArea) {
  HWND top = Top(WS_OVERLAPPEDWINDOW);
  RECT r;
  GetClientRect(top, &r);
  // The frame takes 4 pixels on each side and the caption 19 more at the top, so the client origin
  // lies 4 across and 23 down from the window's corner. The same numbers give the -4 and -23
  // below.
  EXPECT_EQ(r.right, 300 - 8);
  EXPECT_EQ(r.bottom, 200 - 8 - 19);
  RECT adj{0, 0, 100, 100};
  AdjustWindowRectEx(&adj, WS_OVERLAPPEDWINDOW, FALSE, 0);
  EXPECT_EQ(adj.left, -4);
  EXPECT_EQ(adj.top, -23);
  HWND child = Child(top, 3);
  POINT p{0, 0};
  ClientToScreen(child, &p);
  // Window position, frame and the child's offset add up: 24 across, and 20 + 23 + 10 = 53 down.
  EXPECT_EQ(p.x, 10 + 4 + 10);
  EXPECT_EQ(p.y, 20 + 23 + 10);
  Recorder::Get().Clear();
  SetWindowPos(child, nullptr, 0, 0, 80, 50, SWP_NOMOVE | SWP_NOZORDER);
  // WM_MOVE is in the filter but not in the expected list: a change of size alone must not report
  // a move.
  EXPECT_EQ(Recorder::Get().Messages(child, {WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_SIZE, WM_MOVE}),
            (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_SIZE}));
  ShowWindow(top, SW_SHOWMAXIMIZED);
  EXPECT_TRUE(IsZoomed(top));
}

TEST_F(WindowTest, HandlesAreNotReusedSoon) {
  std::map<ULONG_PTR, int> lastSeen;
  std::vector<HWND> stale;
  stale.reserve(100000);
  for (int i = 0; i < 100000; ++i) {
    HWND h = CreateWindowExA(0, Recorder::ClassName(), "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_TRUE(h);
    // try_emplace leaves an existing entry alone and returns it, so the distance to the handle's
    // last use can be checked before that entry is updated.
    auto [it, fresh] = lastSeen.try_emplace(reinterpret_cast<ULONG_PTR>(h), i);
    if (!fresh) {
      EXPECT_GE(i - it->second, 65536) << "a handle came back after " << i - it->second;
      it->second = i;
    }
    DestroyWindow(h);
    stale.push_back(h);
    // Each round logs several messages; emptying the log now and then keeps it from growing over
    // 100000 windows.
    if (i % 4096 == 0) Recorder::Get().Clear();
  }
  HWND live = Top();  // a live window among the stale values changes nothing for them
  // Failures are counted and checked once, so a broken handle table gives one message instead of
  // up to 100000.
  int failures = 0;
  for (HWND h : stale)
    if (IsWindow(h) || PostMessageA(h, WM_USER, 0, 0)) ++failures;
  EXPECT_EQ(failures, 0);
  EXPECT_TRUE(IsWindow(live));
}

namespace {
// What a procedure sees at the moments the documented orders are about.
struct Moments {
  // The flags start at the opposite of what the test expects, so a message that never arrives
  // shows as a failure.
  bool disabledAtEnable = false;
  int enables = 0;
  bool windowAtNcDestroy = true;
  HANDLE propAtNcDestroy = nullptr;
  BOOL timerKilledAtNcDestroy = TRUE;
  BOOL updateAtNcDestroy = TRUE;
};
Moments gMoments;

LRESULT CALLBACK MomentProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  switch (msg) {
    case WM_STYLECHANGING:
      // The procedure may edit the new style: it takes WS_VSCROLL away again.
      if (w == static_cast<WPARAM>(GWL_STYLE))
        reinterpret_cast<STYLESTRUCT*>(l)->styleNew &= ~WS_VSCROLL;
      return 0;
    case WM_ENABLE:
      ++gMoments.enables;
      // Reads the style while WM_ENABLE is being handled, the only moment that shows whether
      // WS_DISABLED was set before the message.
      gMoments.disabledAtEnable = (GetWindowLongA(h, GWL_STYLE) & WS_DISABLED) != 0;
      return 0;
    case WM_NCDESTROY:
      gMoments.windowAtNcDestroy = IsWindow(h);
      gMoments.propAtNcDestroy = GetPropA(h, "Prop");
      // Killing the timer must fail here, because the window's timers are already gone, as are its
      // properties and its update region.
      gMoments.timerKilledAtNcDestroy = KillTimer(h, 3);
      RECT r;
      gMoments.updateAtNcDestroy = GetUpdateRect(h, &r, FALSE);
      return 0;
    default:
      return DefWindowProcA(h, msg, w, l);
  }
}
}  // namespace

TEST_F(WindowTest, StyleEnableAndDestroyMoments) {
  HWND top = Top(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  // Put in place after creation, so the creation messages still go to the recorder and cannot
  // touch gMoments.
  SetWindowLongPtrA(top, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MomentProc));
  gMoments = Moments{};
  LONG style = GetWindowLongA(top, GWL_STYLE);
  // Two bits are asked for and the procedure strikes one out, so only WS_HSCROLL may remain: the
  // stored style is the one the procedure hands back.
  SetWindowLongA(top, GWL_STYLE, style | WS_VSCROLL | WS_HSCROLL);
  EXPECT_EQ(GetWindowLongA(top, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL), WS_HSCROLL);
  EnableWindow(top, FALSE);
  EXPECT_TRUE(gMoments.disabledAtEnable) << "WM_ENABLE comes after WS_DISABLED is set";
  // The window is already disabled, so this sends nothing; the count of 2 is one for disabling and
  // one for enabling.
  EnableWindow(top, FALSE);
  EnableWindow(top, TRUE);
  EXPECT_EQ(gMoments.enables, 2) << "only a change sends WM_ENABLE";
  // Property, timer and update region are set up only so that WM_NCDESTROY can show that they are
  // gone.
  SetPropA(top, "Prop", reinterpret_cast<HANDLE>(1));
  SetTimer(top, 3, 100, nullptr);
  InvalidateRect(top, nullptr, TRUE);
  DestroyWindow(top);
  EXPECT_FALSE(gMoments.windowAtNcDestroy);
  EXPECT_EQ(gMoments.propAtNcDestroy, nullptr);
  EXPECT_FALSE(gMoments.timerKilledAtNcDestroy);
  EXPECT_FALSE(gMoments.updateAtNcDestroy);
}

// Top-level windows in Z order, topmost ones first; new ones come on top, new children below
// their siblings (the tab order).
TEST_F(WindowTest, ZOrderOfSiblingsAndTopmostWindows) {
  HWND a = CreateWindowExA(0, Recorder::ClassName(), "A", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr,
                           nullptr, nullptr);
  HWND b = CreateWindowExA(0, Recorder::ClassName(), "B", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr,
                           nullptr, nullptr);
  HWND c = CreateWindowExA(0, Recorder::ClassName(), "C", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr,
                           nullptr, nullptr);
  made_.insert(made_.end(), {a, b, c});
  // Walks the top-level windows from the top down, each search starting after the last find.
  // Filtering by class keeps other windows out, but a leftover recorder window would upset the
  // comparisons.
  auto order = [&] {
    std::vector<HWND> out;
    for (HWND h = FindWindowExA(nullptr, nullptr, Recorder::ClassName(), nullptr); h;
         h = FindWindowExA(nullptr, h, Recorder::ClassName(), nullptr))
      out.push_back(h);
    return out;
  };
  EXPECT_EQ(order(), (std::vector<HWND>{c, b, a}));
  EXPECT_EQ(FindWindowExA(nullptr, nullptr, "qfrecorder", "B"), b);
  SetWindowPos(a, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_TRUE(GetWindowLongA(a, GWL_EXSTYLE) & WS_EX_TOPMOST);
  // The order was a, c, b with a topmost. b rises only to the top of the ordinary windows, which
  // gives a, b, c.
  BringWindowToTop(b);  // stays below the topmost window
  EXPECT_EQ(order(), (std::vector<HWND>{a, b, c}));
  SetWindowPos(b, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(order(), (std::vector<HWND>{a, c, b}));
  SetWindowPos(b, a, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);  // right after a sibling
  EXPECT_EQ(order(), (std::vector<HWND>{a, b, c}));
  // Losing the topmost state puts a at the head of the ordinary windows, so it stays in front.
  SetWindowPos(a, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_FALSE(GetWindowLongA(a, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_EQ(order().front(), a);
  HWND one = Child(a, 1), two = Child(a, 2);
  EXPECT_EQ(GetWindow(a, GW_CHILD), one);
  EXPECT_EQ(GetWindow(one, GW_HWNDNEXT), two);
  EXPECT_EQ(GetWindow(two, GW_HWNDPREV), one);
  SetWindowPos(two, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(a, GW_CHILD), two);
  EXPECT_EQ(GetWindow(two, GW_HWNDLAST), one);
  SetLastError(0);
  // A window can be placed only after a sibling, and b is top-level while one is a child of a.
  EXPECT_FALSE(SetWindowPos(one, b, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE)) << "b is no sibling";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(WindowTest, SysColorChangesReachEveryTopLevelWindow) {
  HWND top = Top(), popup = Top(WS_POPUP, top);
  HWND child = Child(top, 4);
  Recorder::Get().Clear();
  INT element = COLOR_WINDOW;
  COLORREF color = GetSysColor(COLOR_WINDOW);
  // Sets the colour to the value it already has: the message goes out all the same, and later
  // tests find the colours unchanged. The owned popup counts as top-level and gets it; the child
  // does not.
  ASSERT_TRUE(SetSysColors(1, &element, &color));
  EXPECT_EQ(Recorder::Get().Messages(top, {WM_SYSCOLORCHANGE}).size(), 1u);
  EXPECT_EQ(Recorder::Get().Messages(popup, {WM_SYSCOLORCHANGE}).size(), 1u);
  EXPECT_TRUE(Recorder::Get().Messages(child, {WM_SYSCOLORCHANGE}).empty());
}

namespace {
std::vector<std::pair<UINT, WPARAM>> gSizes;
LRESULT CALLBACK SizeProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_SIZE) gSizes.emplace_back(msg, w);
  return DefWindowProcA(h, msg, w, l);
}
}  // namespace

// Maximizing fills the work area with the frame outside it, minimizing and restoring report
// their kinds in WM_SIZE, and restoring brings the old rectangle back.
TEST_F(WindowTest, ShowWindowStatesAndTheirSizes) {
  HWND top = Top(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  SetWindowLongPtrA(top, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SizeProc));
  RECT before, r;
  GetWindowRect(top, &before);
  // Cleared after the procedure is in place, so the list holds just the three state changes that
  // follow.
  gSizes.clear();
  ShowWindow(top, SW_SHOWMAXIMIZED);
  EXPECT_TRUE(IsZoomed(top));
  GetWindowRect(top, &r);
  // The work area is 1280 by 984; the 4 pixel frame hangs over on each side, so the edges lie at
  // -4, 1284 and 988.
  EXPECT_EQ(r.left, -4);
  EXPECT_EQ(r.right, 1280 + 4);
  EXPECT_EQ(r.bottom, 984 + 4);
  ShowWindow(top, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(top));
  EXPECT_FALSE(IsZoomed(top));
  ShowWindow(top, SW_RESTORE);
  EXPECT_FALSE(IsIconic(top));
  GetWindowRect(top, &r);
  EXPECT_TRUE(EqualRect(&r, &before));
  EXPECT_EQ(gSizes, (std::vector<std::pair<UINT, WPARAM>>{{WM_SIZE, SIZE_MAXIMIZED},
                                                          {WM_SIZE, SIZE_MINIMIZED},
                                                          {WM_SIZE, SIZE_RESTORED}}));
  gSizes.clear();
  ShowWindow(top, SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(top));
  // Hiding changes visibility, not size, so no WM_SIZE comes.
  EXPECT_TRUE(gSizes.empty());
}

TEST_F(WindowTest, ClassLongsAreClassWide) {
  HWND one = Top(), two = Top();
  HBRUSH brush = GetSysColorBrush(COLOR_BTNFACE);
  // Written through one window and read through the other, which shows that the value belongs to
  // the class. It is put back below because the class outlives this test.
  ULONG_PTR old = SetClassLongPtrA(one, GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(brush));
  EXPECT_EQ(GetClassLongPtrA(two, GCLP_HBRBACKGROUND), reinterpret_cast<ULONG_PTR>(brush));
  SetClassLongPtrA(one, GCLP_HBRBACKGROUND, static_cast<LONG_PTR>(old));
  EXPECT_EQ(GetClassLongPtrA(two, GCLP_WNDPROC), reinterpret_cast<ULONG_PTR>(&Recorder::Proc));
  SetLastError(0);
  EXPECT_EQ(GetClassLongPtrA(one, 4096), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
  char name[16];
  EXPECT_EQ(GetClassNameA(two, name, sizeof name), 10);
  EXPECT_STREQ(name, "QfRecorder");
}

// A window frees what its longs point to in WM_NCDESTROY, so there they still read and write,
// while IsWindow is already FALSE; afterwards they fail.
LONG_PTR gLongInNcDestroy = 0;
BOOL gIsWindowInNcDestroy = TRUE;
// Adds up what it reads so that one number tells the whole story: both longs first, then the
// second long again after clearing. Had the clearing failed, its value would count twice.
LRESULT CALLBACK LongsProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCDESTROY) {
    gLongInNcDestroy = GetWindowLongPtrA(hwnd, 8) + GetWindowLongA(hwnd, 0);
    SetWindowLongPtrA(hwnd, 8, 0);
    gLongInNcDestroy += GetWindowLongPtrA(hwnd, 8);
    gIsWindowInNcDestroy = IsWindow(hwnd);
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

TEST_F(WindowTest, WindowLongsStayReadableInNcDestroy) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = LongsProc;
  // Holds a 4-byte long at offset 0 and an 8-byte one at offset 8, which ends exactly at the
  // limit.
  wc.cbWndExtra = 16;
  wc.lpszClassName = "QfLongsInNcDestroy";
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND h = CreateWindowExA(0, "QfLongsInNcDestroy", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                           nullptr, nullptr);
  ASSERT_NE(h, nullptr);
  // Wider than 32 bits, so a read cut to 4 bytes would show. With the 5 at offset 0 and 0 after
  // the clearing, the sum is 0x1234567895.
  SetWindowLongPtrA(h, 8, 0x1234567890LL);
  SetWindowLongA(h, 0, 5);
  DestroyWindow(h);
  EXPECT_EQ(gLongInNcDestroy, 0x1234567895LL);
  EXPECT_FALSE(gIsWindowInNcDestroy);
  // Once DestroyWindow has returned, the same read gives 0 and an invalid handle error.
  EXPECT_EQ(GetWindowLongPtrA(h, 8), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

}  // namespace
