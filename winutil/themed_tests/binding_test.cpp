// The theme binding with the stand-in library: what is opened and asked once, the part sizes
// and the name it reports, and the menu colours sampled from what it paints.
#include <gtest/gtest.h>

#include <string>

#include "fake_theme.h"

namespace {

class ThemedBindingTest : public ::testing::Test {
 protected:
  void SetUp() override { Fake().Clear(); }
  void TearDown() override { Fake().name = u"C:\\Themes\\Luna\u20AC.msstyles"; }
};

TEST_F(ThemedBindingTest, BindsOnceOpeningTheSixClassesOnTheDesktop) {
  // Any of these entry points may be the first to need the library, so five rounds through them
  // would show a second binding as more than six opens below.
  for (int i = 0; i < 5; ++i) {
    LoadThemeApi();
    SIZE s;
    GetThemePartSizes(0, &s);
    GetThemedMenuColor(COLOR_MENU);
    char name[8];
    GetThemeNameA(name, sizeof name);
  }
  const ThemeApi& api = GetThemeApi();
  ASSERT_TRUE(api.loaded);
  EXPECT_NE(api.module, nullptr);
  EXPECT_NE(api.DrawThemeBackground, nullptr);
  EXPECT_NE(api.GetThemeBackgroundContentRect, nullptr);
  EXPECT_NE(api.SetWindowTheme, nullptr);
  EXPECT_EQ(api.kernelVersion, 0x00060001u);

  const std::vector<ThemeCall> opens = Fake().History("OpenThemeData");
  ASSERT_EQ(opens.size(), 6u) << "the library is bound once per process";
  const char16_t* order[] = {u"ComboBox", u"TreeView", u"ToolBar", u"Button", u"Menu", u"Edit"};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(opens[i].text, order[i]) << i;
  for (HWND on : Fake().openedOn) EXPECT_EQ(on, GetDesktopWindow());
  EXPECT_EQ(api.themes[THEME_CLASS_BUTTON], FakeTheme::HandleOf(u"Button"));
  EXPECT_EQ(api.themes[THEME_CLASS_COMBOBOX], FakeTheme::HandleOf(u"ComboBox"));
  EXPECT_EQ(api.themes[THEME_CLASS_TREEVIEW], FakeTheme::HandleOf(u"TreeView"));
  EXPECT_EQ(api.themes[THEME_CLASS_MENU], FakeTheme::HandleOf(u"Menu"));
  EXPECT_EQ(api.themes[THEME_CLASS_TOOLBAR], FakeTheme::HandleOf(u"ToolBar"));
  EXPECT_EQ(api.themes[THEME_CLASS_EDIT], FakeTheme::HandleOf(u"Edit"));
}

TEST_F(ThemedBindingTest, PartSizesComeFromTheButtonTheme) {
  LoadThemeApi();
  const std::vector<ThemeCall> asked = Fake().History("GetThemePartSize");
  ASSERT_EQ(asked.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(asked[i].theme, FakeTheme::HandleOf(u"Button"));
    EXPECT_EQ(asked[i].dc, nullptr);
    // Size index 0 is asked as part 3 and index 1 as part 2, which is why 15 by 14 and 12 by 11
    // come back below.
    EXPECT_EQ(asked[i].part, i == 0 ? 3 : 2);
    EXPECT_EQ(asked[i].state, 1);
    EXPECT_EQ(asked[i].rect.right, 3);
    EXPECT_EQ(asked[i].rect.bottom, 3);
    EXPECT_EQ(asked[i].flags, static_cast<DWORD>(TS_TRUE));
  }
  SIZE s{};
  EXPECT_TRUE(GetThemePartSizes(0, &s));
  EXPECT_EQ(s.cx, 15);
  EXPECT_EQ(s.cy, 14);
  EXPECT_TRUE(GetThemePartSizes(1, &s));
  EXPECT_EQ(s.cx, 12);
  EXPECT_EQ(s.cy, 11);
  EXPECT_FALSE(GetThemePartSizes(2, &s));
}

TEST_F(ThemedBindingTest, ThemeNameIsCutToTheCapacityAndNarrowedThrough1252) {
  char a[64];
  WCHAR w[64];
  // U+20AC is 0x80 in 1252 (its low byte would be 0xAC); U+0100 has no 1252 form.
  Fake().name = u"C:\\T\\\u20AC\u0100.ms";
  EXPECT_TRUE(GetThemeNameA(a, sizeof a));
  EXPECT_STREQ(a, "C:\\T\\\x80?.ms");
  EXPECT_TRUE(GetThemeNameW(w, 64));
  EXPECT_EQ(std::u16string(w), Fake().name);

  // The capacity counts the terminator: 6 leaves room for the five characters of "C:\T\", and 7
  // adds the single byte 0x80. With 1 only the terminator fits, which counts as failure.
  struct Case {
    int capacity;
    const char* want;
    BOOL result;
  } cases[] = {{1, "", FALSE}, {2, "C", TRUE}, {6, "C:\\T\\", TRUE}, {7, "C:\\T\\\x80", TRUE}};
  for (const Case& c : cases) {
    std::fill(std::begin(a), std::end(a), 'x');
    EXPECT_EQ(GetThemeNameA(a, c.capacity), c.result) << c.capacity;
    EXPECT_STREQ(a, c.want) << c.capacity;
    std::fill(std::begin(w), std::end(w), u'x');
    EXPECT_EQ(GetThemeNameW(w, c.capacity), c.result) << c.capacity;
    // Only lengths are compared, because the wide text holds U+20AC where the narrow one holds
    // 0x80. Each character here takes one unit in both forms, so the cuts fall at the same place.
    EXPECT_EQ(std::u16string(w).size(), std::string(c.want).size()) << c.capacity;
  }

  // At most 255 units, however large the buffer.
  Fake().name = std::u16string(255, u'n');
  // Both buffers exceed 256 units, so the limit seen is the binding's own and not the caller's
  // capacity. A name of 255 units plus its terminator just fits.
  char big[400];
  WCHAR wideBig[400];
  EXPECT_TRUE(GetThemeNameA(big, sizeof big));
  EXPECT_EQ(std::string(big).size(), 255u);
  EXPECT_TRUE(GetThemeNameW(wideBig, 400));
  EXPECT_EQ(std::u16string(wideBig).size(), 255u);

  // A name the library cannot hand over in 256 units: empty.
  Fake().name = std::u16string(300, u'n');
  EXPECT_FALSE(GetThemeNameA(big, sizeof big));
  EXPECT_STREQ(big, "");
}

TEST_F(ThemedBindingTest, MenuColoursAreSampledOnceFromTheMenuTheme) {
  const COLORREF menu = GetSysColor(COLOR_MENU);
  EXPECT_EQ(GetThemedMenuColor(COLOR_MENU), FakeTheme::Marker(9, 1));
  EXPECT_EQ(GetThemedMenuColor(31), FakeTheme::Marker(13, 1));
  // Even with a theme loaded, these indexes fall back to the system menu colour.
  for (int index : {5, 0, 32, -1, 1000}) EXPECT_EQ(GetThemedMenuColor(index), menu) << index;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(GetThemedMenuColor(COLOR_MENU), FakeTheme::Marker(9, 1));
    EXPECT_EQ(GetThemedMenuColor(31), FakeTheme::Marker(13, 1));
  }
  std::vector<ThemeCall> drawn;
  // The history may also hold draws of other parts, so only the two sampled parts are counted.
  // Repeated queries above, or in an earlier test, must add nothing.
  for (const ThemeCall& c : Fake().History("DrawThemeBackground"))
    if (c.part == 9 || c.part == 13) drawn.push_back(c);
  ASSERT_EQ(drawn.size(), 2u) << "each sampled colour is kept for the process";
  for (const ThemeCall& c : drawn) {
    EXPECT_EQ(c.theme, FakeTheme::HandleOf(u"Menu"));
    EXPECT_EQ(c.state, 1);
    EXPECT_EQ(c.rect.left, 0);
    EXPECT_EQ(c.rect.top, 0);
    EXPECT_EQ(c.rect.right, 32);
    EXPECT_EQ(c.rect.bottom, 32);
  }
}

}  // namespace
