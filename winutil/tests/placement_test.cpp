// The placement helpers on headless windows: rectangles in parent and dialog coordinates,
// relative moves and sizes of children and of an owned top-level window, the monitor table and
// the deepest-child search.
#include <gtest/gtest.h>

#include <vector>

#include "platform/base/rect.h"
#include "platform/testing/testing.h"
#include "winutil/placement.h"

namespace {

const char* ClassName() {
  static const char* name = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "QfPlacementTest";
    RegisterClassA(&wc);
    return "QfPlacementTest";
  }();
  return name;
}

class PlacementTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (auto it = made_.rbegin(); it != made_.rend(); ++it)
      if (IsWindow(*it)) DestroyWindow(*it);
    PumpUntilIdle(100);
    SetMonitorsForTesting({});
  }
  HWND Top(RECT r, DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE, HWND owner = nullptr) {
    HWND h = CreateWindowExA(0, ClassName(), "top", style, r.left, r.top, r.right - r.left,
                             r.bottom - r.top, owner, nullptr, nullptr, nullptr);
    made_.push_back(h);
    return h;
  }
  static HWND Child(HWND parent, int id, RECT r, DWORD style = WS_CHILD | WS_VISIBLE) {
    return CreateWindowExA(0, ClassName(), "", style, r.left, r.top, r.right - r.left,
                           r.bottom - r.top, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  }
  static POINT ClientOrigin(HWND hwnd) {
    POINT p{0, 0};
    ClientToScreen(hwnd, &p);
    return p;
  }
  std::vector<HWND> made_;
};

void ExpectRect(const RECT& r, LONG left, LONG top, LONG right, LONG bottom) {
  EXPECT_EQ(r.left, left);
  EXPECT_EQ(r.top, top);
  EXPECT_EQ(r.right, right);
  EXPECT_EQ(r.bottom, bottom);
}

TEST_F(PlacementTest, RectanglesOfAChildComeInItsParentsClientCoordinates) {
  HWND dialog = Top({200, 150, 600, 450});
  HWND item = Child(dialog, 1018, {20, 30, 120, 60});
  ASSERT_TRUE(item);
  const POINT client = ClientOrigin(dialog);
  ASSERT_GT(client.x, 200) << "the frame must put the client area away from the window's corner";

  RECT r{};
  EXPECT_TRUE(GetWindowRectInParent(item, &r));
  ExpectRect(r, 20, 30, 120, 60);
  r = {};
  EXPECT_TRUE(GetDlgItemRect(dialog, 1018, &r));
  ExpectRect(r, 20, 30, 120, 60);
  const POINT origin = GetWindowOrigin(item);
  EXPECT_EQ(origin.x, client.x + 20);
  EXPECT_EQ(origin.y, client.y + 30);

  // A grandchild is placed in its own parent's coordinates, not the dialog's.
  HWND inner = Child(item, 5, {3, 4, 13, 14});
  EXPECT_TRUE(GetWindowRectInParent(inner, &r));
  ExpectRect(r, 3, 4, 13, 14);

  // A top-level window has no parent: FALSE and screen coordinates.
  EXPECT_FALSE(GetWindowRectInParent(dialog, &r));
  ExpectRect(r, 200, 150, 600, 450);
}

TEST_F(PlacementTest, MissingWindowsAndItemsGiveZeroAndLeaveTheRectangle) {
  HWND dialog = Top({0, 0, 300, 200});
  HWND gone = Top({0, 0, 10, 10});
  DestroyWindow(gone);
  const RECT marker{1, 2, 3, 4};
  RECT r = marker;
  EXPECT_FALSE(GetDlgItemRect(dialog, 4711, &r));
  EXPECT_FALSE(GetDlgItemRect(nullptr, 4711, &r));
  EXPECT_FALSE(GetWindowRectInParent(gone, &r));
  EXPECT_TRUE(EqualRect(&r, &marker));
  EXPECT_FALSE(MoveDlgItemOnto(dialog, 1, 2));
  EXPECT_FALSE(MoveDlgItemOnto(nullptr, 1, 2));
  EXPECT_FALSE(MoveWindowTo(gone, 10, 0, TRUE));
  EXPECT_FALSE(SizeWindowTo(gone, 0, -20, TRUE));
  EXPECT_FALSE(SizeWindowTo(gone, 5, 5, FALSE));
  const POINT origin = GetWindowOrigin(gone);
  EXPECT_EQ(origin.x, 0);
  EXPECT_EQ(origin.y, 0);
  EXPECT_EQ(FindDeepestChildAt(POINT{5, 5}, gone, TRUE), nullptr);
}

TEST_F(PlacementTest, MoveDlgItemOntoTakesTheOtherItemsPlaceAndRepaints) {
  HWND dialog = Top({50, 50, 450, 350});
  HWND list = Child(dialog, 1934, {0, 0, 0, 0});
  Child(dialog, 1018, {12, 40, 312, 240}, WS_CHILD);  // the hidden frame
  UpdateWindow(dialog);
  ASSERT_TRUE(MoveDlgItemOnto(dialog, 1934, 1018));
  RECT r{};
  GetDlgItemRect(dialog, 1934, &r);
  ExpectRect(r, 12, 40, 312, 240);
  RECT update{};
  EXPECT_TRUE(GetUpdateRect(list, &update, FALSE)) << "the moved item must be repainted";
  EXPECT_FALSE(MoveDlgItemOnto(dialog, 1934, 999));
  EXPECT_FALSE(MoveDlgItemOnto(dialog, 999, 1018));
}

TEST_F(PlacementTest, RelativeMovesAndSizesOfAControl) {
  HWND dialog = Top({300, 200, 700, 500});
  HWND item = Child(dialog, 7, {20, 30, 120, 90});
  RECT r{};

  EXPECT_TRUE(MoveWindowTo(item, 10, 0, TRUE));
  GetWindowRectInParent(item, &r);
  ExpectRect(r, 30, 30, 130, 90);

  EXPECT_TRUE(SizeWindowTo(item, 0, -20, TRUE));
  GetWindowRectInParent(item, &r);
  ExpectRect(r, 30, 30, 130, 70);

  EXPECT_TRUE(MoveWindowTo(item, 5, 6, FALSE));
  EXPECT_TRUE(SizeWindowTo(item, 40, 50, FALSE));
  GetWindowRectInParent(item, &r);
  ExpectRect(r, 5, 6, 45, 56);
}

// An owned top-level window's GetParent is its owner; a relative move must still be a move on
// the screen and not jump by the owner's client offset.
TEST_F(PlacementTest, RelativeMoveOfAnOwnedTopLevelWindowStaysOnTheScreen) {
  HWND owner = Top({100, 100, 500, 400});
  HWND popup = Top({150, 120, 350, 270}, WS_POPUP | WS_CAPTION | WS_VISIBLE, owner);
  ASSERT_EQ(GetParent(popup), owner);
  RECT r{};
  EXPECT_FALSE(GetWindowRectInParent(popup, &r));
  ExpectRect(r, 150, 120, 350, 270);

  EXPECT_TRUE(MoveWindowTo(popup, 10, 0, TRUE));
  GetWindowRect(popup, &r);
  ExpectRect(r, 160, 120, 360, 270);

  EXPECT_TRUE(SizeWindowTo(popup, 0, -20, TRUE));
  GetWindowRect(popup, &r);
  ExpectRect(r, 160, 120, 360, 250);
}

TEST_F(PlacementTest, MonitorRectangleIsTheWholeMonitorOrThePrimaryScreen) {
  SetMonitorsForTesting({{{0, 0, 1280, 1024}, {0, 0, 1280, 984}},
                         {{1280, 0, 3200, 1200}, {1280, 0, 3200, 1160}}});
  struct Case {
    RECT in;
    RECT want;
  } cases[] = {
      {{100, 100, 200, 200}, {0, 0, 1280, 1024}},        // not the work area
      {{1500, 1100, 1600, 1190}, {1280, 0, 3200, 1200}},  // below the second's work area
      {{5000, 5000, 5100, 5100}, {0, 0, 1280, 1024}},     // off every monitor
      {{-300, -300, -200, -200}, {0, 0, 1280, 1024}},
  };
  for (const Case& c : cases) {
    RECT got{9, 9, 9, 9};
    GetMonitorRectOfRect(&c.in, &got);
    EXPECT_TRUE(EqualRect(&got, &c.want)) << c.in.left << "," << c.in.top;
  }
  RECT got{};
  GetMonitorRectOfRect(nullptr, &got);
  ExpectRect(got, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  GetMonitorRectOfRect(&cases[0].in, nullptr);  // no output: nothing happens
}

TEST_F(PlacementTest, DeepestChildFollowsZOrderAndSkipsHiddenWindows) {
  HWND top = Top({1000, 600, 1260, 1000});
  const POINT c = ClientOrigin(top);
  auto at = [&](int x, int y) { return POINT{c.x + x, c.y + y}; };

  // Created first is topmost among siblings; "hidden" lies over "lower" and "inner" inside it.
  HWND hidden = Child(top, 1, {0, 0, 100, 100}, WS_CHILD);
  HWND lower = Child(top, 2, {0, 0, 150, 150});
  HWND inner = Child(lower, 3, {10, 10, 60, 60});
  HWND innermost = Child(inner, 4, {5, 5, 20, 20});
  HWND overlapped = Child(top, 5, {0, 0, 200, 200});
  ASSERT_EQ(GetWindow(top, GW_CHILD), hidden);

  struct Case {
    POINT point;
    BOOL visibleOnly;
    HWND want;
  } cases[] = {
      {at(80, 80), TRUE, lower},       // the hidden window does not hide the one below
      {at(80, 80), FALSE, hidden},     // without the flag it is hit first
      {at(12, 12), TRUE, inner},       // nested: lower, then its child
      {at(17, 17), TRUE, innermost},   // inside 10 + 5 .. 10 + 20
      {at(170, 170), TRUE, overlapped},  // only the lowest sibling reaches there
      {at(230, 230), TRUE, top},       // no child holds it: the start window
  };
  for (const Case& k : cases)
    EXPECT_EQ(FindDeepestChildAt(k.point, top, k.visibleOnly), k.want)
        << k.point.x - c.x << "," << k.point.y - c.y << " visibleOnly " << k.visibleOnly;

  // From NULL: the top-level windows are searched first.
  EXPECT_EQ(FindDeepestChildAt(at(17, 17), nullptr, TRUE), innermost);
}

TEST_F(PlacementTest, DeepestChildFromNullOverNothingIsNull) {
  Top({0, 0, 100, 100});
  Top({200, 0, 300, 100}, WS_OVERLAPPEDWINDOW);  // hidden
  EXPECT_EQ(FindDeepestChildAt(POINT{150, 50}, nullptr, TRUE), nullptr);
  EXPECT_EQ(FindDeepestChildAt(POINT{250, 50}, nullptr, TRUE), nullptr);
  EXPECT_NE(FindDeepestChildAt(POINT{250, 50}, nullptr, FALSE), nullptr);
}

}  // namespace
