/*
 * Checks on one popup how scroll values are clamped and how the vertical bar comes and goes with
 * the range.
 */
#include <gtest/gtest.h>

#include "platform/testing/testing.h"
#include "recorder.h"

namespace {

TEST(ScrollValues, ClampToMaxMinusPagePlusOneAndBarsChangeTheClient) {
  HWND h = CreateWindowExA(0, Recorder::ClassName(), "", WS_POPUP, 0, 0, 200, 100, nullptr,
                           nullptr, nullptr, nullptr);
  ASSERT_TRUE(h);
  RECT before;
  GetClientRect(h, &before);
  // The position 2000000 is cut to 1000000 - 100 + 1 = 999901, where the last page ends at the
  // maximum.
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 1000000, 100, 2000000, 0};
  EXPECT_EQ(SetScrollInfo(h, SB_VERT, &si, TRUE), 1000000 - 100 + 1);
  EXPECT_TRUE(GetWindowLongA(h, GWL_STYLE) & WS_VSCROLL);
  RECT after;
  GetClientRect(h, &after);
  EXPECT_EQ(after.right, before.right - 16);
  // Returns the previous position; the new one, -5, is raised to 0.
  EXPECT_EQ(SetScrollPos(h, SB_VERT, -5, FALSE), 1000000 - 100 + 1);
  EXPECT_EQ(GetScrollPos(h, SB_VERT), 0);
  // A page of 20 covers the whole range, so the bar goes and its 16 pixels return to the client
  // area.
  si = SCROLLINFO{sizeof si, SIF_RANGE | SIF_PAGE, 0, 10, 20, 0, 0};
  SetScrollInfo(h, SB_VERT, &si, TRUE);
  EXPECT_FALSE(GetWindowLongA(h, GWL_STYLE) & WS_VSCROLL);
  GetClientRect(h, &after);
  EXPECT_EQ(after.right, before.right);
  int lo, hi;
  EXPECT_TRUE(GetScrollRange(h, SB_VERT, &lo, &hi));
  EXPECT_EQ(hi, 10);
  DestroyWindow(h);
}

}  // namespace
