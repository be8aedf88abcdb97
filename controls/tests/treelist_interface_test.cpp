// The TreeList's outside contract: class, options, styles, item height and indent, handles,
// the shared drawing objects.
#include <cstring>

#include "treelist_fixture.h"
#include "winutil/fonts.h"

namespace {

// SetUp has already registered the class, so this call checks that a repeated registration still
// reports success.
TEST_F(TreeListTest, RegistersOnceAndAnswersTheUnicodeQuery) {
  EXPECT_TRUE(RegisterTreeListClass(nullptr));
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  ASSERT_TRUE(GetClassInfoExA(nullptr, TREELIST_CLASSNAME, &wc));
  EXPECT_EQ(wc.style, static_cast<UINT>(CS_DBLCLKS));
  EXPECT_EQ(wc.cbWndExtra, 8);
  EXPECT_EQ(Send(CCM_GETUNICODEFORMAT), 0);
}

TEST_F(TreeListTest, OptionSlots) {
  struct Case {
    UINT slot;
    LPARAM write;
    LRESULT before;  // value read before the write
    LRESULT after;   // value read back
  };
  // Each slot is read, written and read again, and the write must return the old value. Slots 0
  // and 17 take no value and stay 0. Narrow slots cut what they are given: 0x1FF keeps the byte
  // 0xFF, read as -1, and 0x12345 keeps 0x2345. Flag slots read 1 for any of the nonzero values
  // written here.
  const Case cases[] = {
      {0, 5, 0, 0},
      {17, 5, 0, 0},
      {TLO_EXPANDEDIMAGEDELTA, 3, 1, 3},
      {TLO_FIXEDROWS, 2, 0, 2},
      {TLO_NOFIXEDLINE, 7, 0, 1},  // stored as 0x80000000, read as 1
      {TLO_SCROLLMARGIN, 9, 3, 9},
      {TLO_CLICKEDITMODE, 0x1FF, 0, -1},  // a signed byte
      {TLO_SPANCOLUMNS, 0x12345, 0, 0x2345},
      {TLO_EDITFIXEDONLY, 5, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    EXPECT_EQ(Send(TLM_OPTION, c.slot), c.before);
    EXPECT_EQ(Send(TLM_OPTION, c.slot | TLO_WRITE, c.write), c.before);
    EXPECT_EQ(Send(TLM_OPTION, c.slot), c.after);
  }
  EXPECT_EQ(Instance()->noFixedLine, 0x80000000u);
  // Slot 11 is read-only and gives the procedure, which answers like SendMessageA.
  auto proc = reinterpret_cast<WNDPROC>(Send(TLM_OPTION, TLO_WNDPROC));
  ASSERT_NE(proc, nullptr);
  EXPECT_EQ(Send(TLM_OPTION, TLO_WNDPROC | TLO_WRITE, 0), reinterpret_cast<LRESULT>(proc));
  // The 9 is what the table above wrote to the scroll margin; changing that case changes this
  // expectation.
  EXPECT_EQ(proc(tree_, TLM_OPTION, TLO_SCROLLMARGIN, 0), 9);
  // Slot 9 is stored even when equal; slot 6 reads the selection count.
  EXPECT_EQ(Send(TLM_OPTION, TLO_CELLPAINTDATA | TLO_WRITE, 42), 0);
  // The old value returned by the second write proves that the first one was stored.
  EXPECT_EQ(Send(TLM_OPTION, TLO_CELLPAINTDATA | TLO_WRITE, 42), 42);
  EXPECT_EQ(Send(TLM_OPTION, TLO_SELECTIONCOUNT | TLO_WRITE, 5), 0);
}

// Every set returns the height that was in force before it, so previous carries each case's result
// into the next. Without the odd-height style 7 is rounded down to 6, but 1 stays 1 as the
// smallest height. 300 and -5 both end at the upper limit of 256.
TEST_F(TreeListTest, ItemHeightAndIndent) {
  LRESULT automatic = Send(TVM_GETITEMHEIGHT);
  EXPECT_GT(automatic, 8);
  struct Case {
    WPARAM value;
    LRESULT height;
  };
  const Case cases[] = {{7, 6}, {0, 1}, {1, 1}, {300, 256}, {static_cast<WPARAM>(-5), 256}};
  LRESULT previous = automatic;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.value));
    EXPECT_EQ(Send(TVM_SETITEMHEIGHT, c.value), previous);
    EXPECT_EQ(Send(TVM_GETITEMHEIGHT), c.height);
    previous = c.height;
  }
  // Unlike -5, the value -1 is not limited to 256: it brings back the automatic height. The 256
  // returned is the height from the last case.
  EXPECT_EQ(Send(TVM_SETITEMHEIGHT, static_cast<WPARAM>(-1)), 256);
  EXPECT_EQ(Send(TVM_GETITEMHEIGHT), automatic);
  Send(TVM_SETEXTENDEDSTYLE, TVS_EX_ODDHEIGHT, TVS_EX_ODDHEIGHT);
  Send(TVM_SETITEMHEIGHT, 7);
  EXPECT_EQ(Send(TVM_GETITEMHEIGHT), 7);

  // Setting the indent returns the old one, 19 at first. The value is held between 5 and 64, so 2
  // becomes 5 and 100 becomes 64.
  EXPECT_EQ(Send(TVM_SETINDENT, 2), 19);
  EXPECT_EQ(Send(TVM_GETINDENT), 5);
  EXPECT_EQ(Send(TVM_SETINDENT, 100), 5);
  EXPECT_EQ(Send(TVM_GETINDENT), 64);
}

TEST_F(TreeListTest, AutomaticHeightFollowsStylesAndMinimum) {
  Instance()->textHeight = 12;  // fixed metrics, independent of the font files
  // Setting textHeight directly sends the tree no message, so the height must be made to follow
  // it. Writing 1 first makes the write of 0 a real change, and the minimum ends at 0.
  Send(TLM_OPTION, TLO_MINITEMHEIGHT | TLO_WRITE, 1);
  Send(TLM_OPTION, TLO_MINITEMHEIGHT | TLO_WRITE, 0);
  // The steps add up: 12 + 3 = 15, and grid lines add 1 for 16. A minimum of 20 takes the place of
  // 15 and the grid line still counts, giving 21. With TVS_NONEVENHEIGHT set, 21 becomes 22.
  EXPECT_EQ(Send(TVM_GETITEMHEIGHT), 15);
  Send(TVM_SETEXTENDEDSTYLE, TVS_EX_GRIDLINES, TVS_EX_GRIDLINES);
  EXPECT_EQ(Send(TVM_GETITEMHEIGHT), 16);
  Send(TLM_OPTION, TLO_MINITEMHEIGHT | TLO_WRITE, 20);
  EXPECT_EQ(Send(TVM_GETITEMHEIGHT), 21);
  SetWindowLongA(tree_, GWL_STYLE, GetWindowLongA(tree_, GWL_STYLE) | TVS_NONEVENHEIGHT);
  EXPECT_EQ(Send(TVM_GETITEMHEIGHT), 22);
}

TEST_F(TreeListTest, FontsAndTheAutomaticHeight) {
  EXPECT_EQ(reinterpret_cast<HFONT>(Send(WM_GETFONT)), GetGuiFont(0));
  EXPECT_EQ(Instance()->boldFont, GetGuiFont(1));
  int guiHeight = 0;
  GetGuiFontSize(nullptr, &guiHeight, 0);
  // The automatic height is the text height plus 3, but at least 9: a text height of 13 gives 16,
  // one of 5 gives 9.
  EXPECT_EQ(Send(TVM_GETITEMHEIGHT), guiHeight + 3 > 9 ? guiHeight + 3 : 9);
  LOGFONTA lf{};
  lf.lfHeight = 30;
  std::strcpy(lf.lfFaceName, "Arial");
  HFONT big = CreateFontIndirectA(&lf);
  Send(WM_SETFONT, reinterpret_cast<WPARAM>(big), TRUE);
  EXPECT_EQ(reinterpret_cast<HFONT>(Send(WM_GETFONT)), big);
  // The handle is kept because the instance's field is replaced when the shared font returns, and
  // the check below needs the old bold font to see that it was deleted.
  HFONT ownBold = Instance()->boldFont;
  EXPECT_TRUE(Instance()->ownBoldFont);
  EXPECT_NE(ownBold, big);
  EXPECT_EQ(Send(TVM_GETITEMHEIGHT), Instance()->textHeight + 3);
  EXPECT_GE(Instance()->textHeight, 30);
  Send(WM_SETFONT, 0, TRUE);  // back to the shared font: the own bold font goes
  // GetObjectType gives 0 for a handle that no longer names a GDI object.
  EXPECT_EQ(GetObjectType(ownBold), 0u);
  EXPECT_EQ(Instance()->boldFont, GetGuiFont(1));
  // The font passed to WM_SETFONT stays the test's own. It is deleted only after the tree has gone
  // back to the shared font and no longer draws with it.
  DeleteObject(big);
}

TEST_F(TreeListTest, ExtendedStyleReturnsTheNewStyle) {
  // A mask of 0 replaces the whole style. A nonzero mask touches just its own bits: 0x12 with mask
  // 0x10 and value 0 leaves 0x02.
  EXPECT_EQ(Send(TVM_SETEXTENDEDSTYLE, 0, 0x12), 0x12);
  EXPECT_EQ(Send(TVM_SETEXTENDEDSTYLE, 0x10, 0), 0x02);
  EXPECT_EQ(Send(TVM_GETEXTENDEDSTYLE), 0x02);
}

TEST_F(TreeListTest, SpecialHandlesCompareOnTheirLow32Bits) {
  UINT a = Insert(0, "a");
  TVINSERTSTRUCTA ins{};
  // On 64-bit Windows this is 0xFFFFFFFFFFFF0000. Its low half, 0xFFFF0000, marks the root, so the
  // item must land at the top level with no parent.
  ins.hParent = reinterpret_cast<HTREEITEM>(static_cast<LONG_PTR>(-0x10000));  // sign-extended
  ins.hInsertAfter = TVI_FIRST;
  ins.item.mask = TVIF_TEXT;
  ins.item.pszText = const_cast<LPSTR>("b");
  UINT b = static_cast<UINT>(Send(TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins)));
  ASSERT_NE(b, 0u);
  EXPECT_EQ(Children(0), "b,a");
  EXPECT_EQ(Next(TVGN_PARENT, b), 0u);
  // A handle with garbage in its high half names no item.
  EXPECT_EQ(Send(TLM_GETITEMPARAM, 0, static_cast<LPARAM>(0x100000000ll | a)), 0);
  // Ordinary item handles are compared in full, unlike the special ones: item 1 with bit 32 set is
  // an unknown item, not item 1.
  EXPECT_EQ(Send(TVM_GETITEMSTATE, static_cast<WPARAM>(0x100000000ull | a)), 0);
}

TEST_F(TreeListTest, EnableMakesTheStyleAgreeWithTheFlag) {
  EnableWindow(tree_, FALSE);
  EXPECT_TRUE(GetWindowLongA(tree_, GWL_STYLE) & WS_DISABLED);
  EXPECT_FALSE(Instance()->enabled);
  EnableWindow(tree_, TRUE);
  EXPECT_FALSE(GetWindowLongA(tree_, GWL_STYLE) & WS_DISABLED);
  EXPECT_TRUE(Instance()->enabled);
}

TEST_F(TreeListTest, TheLastTreeDestroyedReleasesTheSharedPenAndBrush) {
  HPEN pen = TreeListSharedPen();
  HBRUSH brush = TreeListSharedPatternBrush();
  ASSERT_NE(pen, nullptr);
  ASSERT_NE(brush, nullptr);
  // A second tree shares the pen. Destroying it must leave the pen alone, since tree_ still uses
  // it; the release comes with the last tree.
  HWND second = Create(0);
  EXPECT_EQ(TreeListSharedPen(), pen);
  DestroyWindow(second);
  DestroyWindow(tree_);
  // Keeps TearDown from destroying a dead handle if an ASSERT below ends the test before a new
  // tree is made.
  tree_ = nullptr;
  EXPECT_EQ(TreeListSharedPen(), nullptr);
  EXPECT_EQ(GetObjectType(pen), 0u);  // deleted
  EXPECT_EQ(GetObjectType(brush), 0u);
  tree_ = Create(0);
  HPEN again = TreeListSharedPen();
  ASSERT_NE(again, nullptr);
  // A new GDI object may get the same handle value as a deleted one, so the type is checked and
  // not whether the handle differs.
  EXPECT_EQ(GetObjectType(again), static_cast<DWORD>(OBJ_EXTPEN));
  EXPECT_EQ(GetObjectType(TreeListSharedPatternBrush()), static_cast<DWORD>(OBJ_BRUSH));
}

TEST_F(TreeListTest, CreationFailsCleanlyWhenMemoryRunsOut) {
  // Creation is made to fail at its first, second and third allocation in turn. Each time
  // CreateWindowExA must give null, and the failure is disarmed before the next round.
  for (int nth = 1; nth <= 3; ++nth) {
    SCOPED_TRACE(nth);
    TreeListFailAllocationForTesting(nth);
    HWND h = Create(0);
    EXPECT_EQ(h, nullptr);
    TreeListFailAllocationForTesting(0);
  }
  // The fixture's tree is still alive, so the shared pen must survive: a failed creation may not
  // give up a share that belongs to another tree.
  EXPECT_NE(TreeListSharedPen(), nullptr);
}

TEST_F(TreeListTest, UnbuiltMessagesAnswerFailureValues) {
  // 23 is not a known TVM_GETNEXTITEM code, and the hit test below gets a null structure. Both
  // must answer 0 without touching anything.
  EXPECT_EQ(Send(TVM_GETNEXTITEM, 23, 0), 0);
  EXPECT_EQ(Send(TVM_GETBKCOLOR, 0), -1);
  EXPECT_EQ(Send(TVM_HITTEST, 0, 0), 0);
  EXPECT_EQ(Send(TLM_GETHEADER), 0);
}

}  // namespace
