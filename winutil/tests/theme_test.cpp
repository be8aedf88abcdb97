// The theme binding where the visual-styles library is absent (the normal case here): default
// part sizes, no theme name, the menu colour for every index. The themed roads are tested with
// a stand-in library in themed_tests/.
#include <gtest/gtest.h>

#include <cstring>

#include "winutil/theme.h"

namespace {

TEST(ThemeBindingTest, WithoutTheLibraryEveryEntryStaysEmpty) {
  const ThemeApi& api = GetThemeApi();
  EXPECT_TRUE(api.loaded);
  EXPECT_EQ(api.module, nullptr);
  EXPECT_EQ(api.OpenThemeData, nullptr);
  EXPECT_EQ(api.DrawThemeBackground, nullptr);
  for (HTHEME theme : api.themes) EXPECT_EQ(theme, nullptr);
  LoadThemeApi();  // again: nothing changes
  EXPECT_EQ(&GetThemeApi(), &api);
}

TEST(ThemeBindingTest, PartSizesAreTheClassicOnes) {
  ASSERT_EQ(GetSystemMetrics(SM_CXICON), 32);
  SIZE s{};
  EXPECT_TRUE(GetThemePartSizes(0, &s));
  EXPECT_EQ(s.cx, 13);  // 32 * 13 / 32
  EXPECT_EQ(s.cy, 13);
  s = {};
  EXPECT_TRUE(GetThemePartSizes(1, &s));
  EXPECT_EQ(s.cx, 13);
  EXPECT_EQ(s.cy, 13);
  const SIZE untouched{7, 8};
  for (int which : {2, -1}) {
    s = untouched;
    EXPECT_FALSE(GetThemePartSizes(which, &s)) << which;
    EXPECT_EQ(s.cx, 7);
  }
  EXPECT_FALSE(GetThemePartSizes(0, nullptr));
}

TEST(ThemeBindingTest, ThemeNamesAreEmpty) {
  char a[16];
  WCHAR w[16];
  for (int capacity : {1, 16}) {
    std::memset(a, 'x', sizeof a);
    for (WCHAR& c : w) c = u'x';
    EXPECT_FALSE(GetThemeNameA(a, capacity)) << capacity;
    EXPECT_EQ(a[0], '\0');
    EXPECT_FALSE(GetThemeNameW(w, capacity)) << capacity;
    EXPECT_EQ(w[0], u'\0');
  }
  // No capacity: the buffer is not touched.
  std::memset(a, 'x', sizeof a);
  w[0] = u'x';
  EXPECT_FALSE(GetThemeNameA(a, 0));
  EXPECT_FALSE(GetThemeNameA(a, -5));
  EXPECT_FALSE(GetThemeNameW(w, 0));
  EXPECT_EQ(a[0], 'x');
  EXPECT_EQ(w[0], u'x');
}

TEST(ThemeBindingTest, MenuColoursAreTheSystemMenuColour) {
  const COLORREF menu = GetSysColor(COLOR_MENU);
  ASSERT_NE(menu, GetSysColor(COLOR_WINDOW)) << "index 5 must be told apart from the window colour";
  for (int index : {4, 5, 31, 0, 32, 33, -1, 1000, -2147483647 - 1})
    EXPECT_EQ(GetThemedMenuColor(index), menu) << index;
  EXPECT_EQ(GetThemedMenuColor(5), menu);  // from the cache now
}

}  // namespace
