// Tests of the rectangle helpers: empty results, edges excluded, the subtraction rule.
#include <gtest/gtest.h>

#include "platform/base/base.h"

namespace {
// Takes references so that a temporary RECT can be passed as the expected value.
bool Same(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }
}  // namespace

TEST(Rect, IntersectAndUnionReportEmptyResultsAsZero) {
  // Starts with nonzero values, so the zeros expected after a failed intersection prove that the
  // output was written.
  RECT out{9, 9, 9, 9};
  const RECT a{0, 0, 10, 10}, b{5, 5, 20, 20}, far{30, 30, 40, 40}, empty{3, 3, 3, 8};
  EXPECT_TRUE(IntersectRect(&out, &a, &b));
  EXPECT_TRUE(Same(out, RECT{5, 5, 10, 10}));
  EXPECT_FALSE(IntersectRect(&out, &a, &far));
  EXPECT_TRUE(Same(out, RECT{0, 0, 0, 0}));
  EXPECT_TRUE(UnionRect(&out, &a, &empty));  // an empty operand does not stretch the union
  EXPECT_TRUE(Same(out, a));
  EXPECT_TRUE(UnionRect(&out, &a, &far));
  // The union is the bounding box, so it also covers the gap between 10 and 30.
  EXPECT_TRUE(Same(out, RECT{0, 0, 40, 40}));
  EXPECT_FALSE(UnionRect(&out, &empty, &empty));
}

TEST(Rect, PointsOnTheRightAndBottomEdgeAreOutside) {
  const RECT r{1, 2, 4, 6};
  EXPECT_TRUE(PtInRect(&r, POINT{1, 2}));
  EXPECT_TRUE(PtInRect(&r, POINT{3, 5}));
  EXPECT_FALSE(PtInRect(&r, POINT{4, 5}));
  EXPECT_FALSE(PtInRect(&r, POINT{3, 6}));
  // The right edge lies left of the left one, which counts as empty just like zero width.
  const RECT reversed{5, 0, 4, 9};
  EXPECT_TRUE(IsRectEmpty(&reversed));
  EXPECT_TRUE(IsRectEmpty(nullptr));
}

TEST(Rect, InflateOffsetAndSubtract) {
  RECT r;
  SetRect(&r, 10, 10, 20, 20);
  // The negative dy moves top and bottom towards each other by 3 each, from 10 and 20 to 13 and
  // 17.
  InflateRect(&r, 2, -3);
  EXPECT_TRUE(Same(r, RECT{8, 13, 22, 17}));
  OffsetRect(&r, -8, 1);
  EXPECT_TRUE(Same(r, RECT{0, 14, 14, 18}));

  const RECT a{0, 0, 10, 10};
  // Several rows reach beyond a, which shows that b is clipped first: {-5, 6, 15, 12} acts as {0,
  // 6, 10, 10}.
  struct Case { RECT b; RECT expected; BOOL result; } cases[] = {
      {{0, 0, 10, 4}, {0, 4, 10, 10}, TRUE},   // top band removed
      {{-5, 6, 15, 12}, {0, 0, 10, 6}, TRUE},  // bottom band removed
      {{0, -1, 3, 11}, {3, 0, 10, 10}, TRUE},  // left band removed
      {{2, 2, 5, 5}, {0, 0, 10, 10}, TRUE},    // a hole leaves the box
      {{-1, -1, 11, 11}, {0, 0, 0, 0}, FALSE},
  };
  for (const Case& c : cases) {
    RECT out;
    EXPECT_EQ(SubtractRect(&out, &a, &c.b), c.result);
    EXPECT_TRUE(Same(out, c.expected)) << out.left << "," << out.top << "," << out.right << "," << out.bottom;
  }
}
