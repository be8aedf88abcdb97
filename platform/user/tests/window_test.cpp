#include <gtest/gtest.h>

#include <set>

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
    for (HWND h : made_)
      if (IsWindow(h)) DestroyWindow(h);
    PumpUntilIdle(100);
    Recorder::Get().Clear();
  }
  HWND Top(DWORD style = WS_OVERLAPPEDWINDOW, HWND owner = nullptr) {
    HWND h = CreateWindowExA(0, Recorder::ClassName(), "top", style, 10, 20, 300, 200, owner,
                             nullptr, nullptr, nullptr);
    made_.push_back(h);
    return h;
  }
  HWND Child(HWND parent, int id, DWORD style = WS_CHILD | WS_VISIBLE, RECT r = {10, 10, 60, 40}) {
    return CreateWindowExA(0, Recorder::ClassName(), "", style, r.left, r.top, r.right - r.left,
                           r.bottom - r.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           nullptr, nullptr);
  }
  std::vector<HWND> made_;
};

TEST_F(WindowTest, ClassesAndAtoms) {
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
  Recorder::Get().answers[WM_CREATE] = -1;
  EXPECT_EQ(Top(), nullptr);
  std::vector<UINT> want{WM_CREATE, WM_DESTROY, WM_NCDESTROY};
  EXPECT_EQ(Recorder::Get().Messages(nullptr, want), want);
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
  EXPECT_EQ(destroys, (std::vector<HWND>{popup, top, a, b}));
  EXPECT_EQ(nc, (std::vector<HWND>{popup, a, b, top}));
  for (HWND h : {top, a, b, popup}) EXPECT_FALSE(IsWindow(h));
}

TEST_F(WindowTest, WindowLongsStylesAndEnable) {
  HWND top = Top();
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
  EXPECT_FALSE(EnableWindow(top, FALSE));
  EXPECT_FALSE(IsWindowEnabled(top));
  EXPECT_TRUE(EnableWindow(top, FALSE));  // no change: no message
  EXPECT_EQ(Recorder::Get().Messages(top, {WM_ENABLE}).size(), 1u);
  EXPECT_TRUE(SetPropA(top, "Prop", reinterpret_cast<HANDLE>(5)));
  EXPECT_EQ(GetPropA(top, "PROP"), reinterpret_cast<HANDLE>(5));
  EXPECT_EQ(RemovePropA(top, "prop"), reinterpret_cast<HANDLE>(5));
  EXPECT_EQ(GetPropA(top, "Prop"), nullptr);
}

TEST_F(WindowTest, GeometryAndClientArea) {
  HWND top = Top(WS_OVERLAPPEDWINDOW);
  RECT r;
  GetClientRect(top, &r);
  EXPECT_EQ(r.right, 300 - 8);
  EXPECT_EQ(r.bottom, 200 - 8 - 19);
  RECT adj{0, 0, 100, 100};
  AdjustWindowRectEx(&adj, WS_OVERLAPPEDWINDOW, FALSE, 0);
  EXPECT_EQ(adj.left, -4);
  EXPECT_EQ(adj.top, -23);
  HWND child = Child(top, 3);
  POINT p{0, 0};
  ClientToScreen(child, &p);
  EXPECT_EQ(p.x, 10 + 4 + 10);
  EXPECT_EQ(p.y, 20 + 23 + 10);
  Recorder::Get().Clear();
  SetWindowPos(child, nullptr, 0, 0, 80, 50, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(Recorder::Get().Messages(child, {WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_SIZE, WM_MOVE}),
            (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_SIZE}));
  ShowWindow(top, SW_SHOWMAXIMIZED);
  EXPECT_TRUE(IsZoomed(top));
}

TEST_F(WindowTest, HandlesAreNotReusedSoon) {
  std::set<ULONG_PTR> seen;
  std::vector<HWND> stale;
  for (int i = 0; i < 100000; ++i) {
    HWND h = CreateWindowExA(0, Recorder::ClassName(), "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_TRUE(h);
    if (i < 65536) {
      EXPECT_TRUE(seen.insert(reinterpret_cast<ULONG_PTR>(h)).second);
    }
    DestroyWindow(h);
    if (i % 997 == 0) stale.push_back(h);
    if (i % 4096 == 0) Recorder::Get().Clear();
  }
  for (HWND h : stale) {
    EXPECT_FALSE(IsWindow(h));
    EXPECT_FALSE(PostMessageA(h, WM_USER, 0, 0));
  }
}

// A window frees what its longs point to in WM_NCDESTROY, so there they still read and write,
// while IsWindow is already FALSE; afterwards they fail.
LONG_PTR gLongInNcDestroy = 0;
BOOL gIsWindowInNcDestroy = TRUE;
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
  wc.cbWndExtra = 16;
  wc.lpszClassName = "QfLongsInNcDestroy";
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND h = CreateWindowExA(0, "QfLongsInNcDestroy", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                           nullptr, nullptr);
  ASSERT_NE(h, nullptr);
  SetWindowLongPtrA(h, 8, 0x1234567890LL);
  SetWindowLongA(h, 0, 5);
  DestroyWindow(h);
  EXPECT_EQ(gLongInNcDestroy, 0x1234567895LL);
  EXPECT_FALSE(gIsWindowInNcDestroy);
  EXPECT_EQ(GetWindowLongPtrA(h, 8), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

}  // namespace
