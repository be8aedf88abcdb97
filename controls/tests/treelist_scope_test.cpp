// The TreeList's operations over many items: scoped set, counting, finding, sorting, and the
// rows, expansion and selection they drive.
#include <cstring>

#include "treelist_fixture.h"

namespace {

// p1 { c1 { g1 }, c2 }, p2 { c3 }
class TreeScopeTest : public TreeListTest {
 protected:
  // Builds the tree every test starts from. The last argument of Insert is the item parameter that
  // the counts, searches and sorts match on: c1, g1 and c3 carry 2, p1 and p2 carry 1, c2 carries
  // 3. The insertion order matters too, because the sort by item number expects later items to
  // have higher numbers.
  void SetUp() override {
    TreeListTest::SetUp();
    p1 = Insert(0, "p1", TVI_LAST, 0, 1);
    c1 = Insert(p1, "c1", TVI_LAST, 0, 2);
    g1 = Insert(c1, "g1", TVI_LAST, 0, 2);
    c2 = Insert(p1, "c2", TVI_LAST, 0, 3);
    p2 = Insert(0, "p2", TVI_LAST, 0, 1);
    c3 = Insert(p2, "c3", TVI_LAST, 0, 2);
  }
  // Sends one scoped set and returns the control's result: the number of items it applied to, or
  // -1 for an item that does not exist. The two checks run on every call, so each use also proves
  // that a condition or save step leaves the record untouched.
  LRESULT Scoped(UINT item, UINT mask, UINT state, UINT stateMask) {
    TVITEMA it{};
    it.mask = mask;
    it.hItem = TREELIST_HANDLE(item);
    it.state = state;
    it.stateMask = stateMask;
    LRESULT r = Send(TLM_SETITEMSCOPED, 0, reinterpret_cast<LPARAM>(&it));
    EXPECT_EQ(it.state, state);  // the caller's record comes back as it was
    EXPECT_EQ(it.stateMask, stateMask);
    return r;
  }
  // Counts the items in a scope. The state and parameter arguments only take part when the mask
  // holds TVIF_STATE or TVIF_PARAM; a mask with just a scope and TVIF_HANDLE counts everything in
  // the scope.
  LRESULT Count(UINT item, UINT mask, UINT state = 0, UINT stateMask = 0, LPARAM param = 0) {
    TVITEMA it{};
    it.mask = mask;
    it.hItem = TREELIST_HANDLE(item);
    it.state = state;
    it.stateMask = stateMask;
    it.lParam = param;
    return Send(TLM_COUNTITEMS, 0, reinterpret_cast<LPARAM>(&it));
  }
  UINT p1, c1, g1, c2, p2, c3;
};

TEST_F(TreeScopeTest, ScopesOfSetAndCount) {
  struct Case {
    UINT item;
    UINT scope;
    LRESULT count;
  };
  // Scopes add up: for c1, self, ancestors (p1) and descendants (g1) give 1 + 1 + 1 = 3. Siblings
  // leave out the item itself, so c1 yields only c2. The root handle 0xFFFF0000 is not an item,
  // hence 0 for its own scope but 6 for its descendants.
  const Case cases[] = {
      {c1, TVIF_SCOPESELF, 1},
      {g1, TVIF_SCOPEANCESTORS, 2},
      {c1, TVIF_SCOPESIBLINGS, 1},
      {p1, TVIF_SCOPEDESCENDANTS, 3},
      {0xFFFF0000u, TVIF_SCOPEDESCENDANTS, 6},
      {0xFFFF0000u, TVIF_SCOPESELF, 0},
      {c1, TVIF_SCOPESELF | TVIF_SCOPEANCESTORS | TVIF_SCOPEDESCENDANTS, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scope);
    EXPECT_EQ(Count(c.item, c.scope | TVIF_HANDLE), c.count);
    // Clears bit 0x0100 in the whole tree first; otherwise marks from the previous case would
    // still be there and the tree-wide count below would exceed this case's own.
    Scoped(0xFFFF0000u, TVIF_SCOPEDESCENDANTS | TVIF_STATE, 0, 0x0100);
    EXPECT_EQ(Scoped(c.item, c.scope | TVIF_STATE, 0x0100, 0x0100), c.count);
    EXPECT_EQ(Count(0xFFFF0000u, TVIF_SCOPEDESCENDANTS | TVIF_STATE, 0x0100, 0x0100), c.count);
  }
  // Parameter 2 belongs to c1, g1 and c3.
  EXPECT_EQ(Count(0xFFFF0000u, TVIF_SCOPEDESCENDANTS | TVIF_PARAM, 0, 0, 2), 3);
  EXPECT_EQ(Count(99, TVIF_SCOPESELF | TVIF_HANDLE), -1);
  EXPECT_EQ(Scoped(99, TVIF_SCOPESELF | TVIF_STATE, 0, 0), -1);
}

TEST_F(TreeScopeTest, ConditionsAndSaveRestore) {
  // Items with bit 0x100 become bold, by the low-word condition: item bit 8 == state bit 24.
  Scoped(c1, TVIF_SCOPESELF | TVIF_STATE, 0x100, 0x100);
  Scoped(c3, TVIF_SCOPESELF | TVIF_STATE, 0x100, 0x100);
  EXPECT_EQ(Scoped(0xFFFF0000u, TVIF_SCOPEDESCENDANTS | TVIF_STATE | TVIF_IFLOWSAME,
                   0x01000000 | TVIS_BOLD, 0x01000000 | TVIS_BOLD),
            2);
  EXPECT_EQ(State(c1) & TVIS_BOLD, static_cast<UINT>(TVIS_BOLD));
  EXPECT_EQ(State(c1) & 0xFFFF0000u, 0u);  // the condition's high word was cleared
  EXPECT_EQ(State(g1) & TVIS_BOLD, 0u);
  // High-word condition: items whose bit 20 equals the record's bit 20.
  Scoped(g1, TVIF_SCOPESELF | TVIF_STATE, 0x00100000, 0x00100000);
  // Only g1 has bit 20 at this point. The save step further down sets the same bit in c1, so
  // running it earlier would make this count 2.
  EXPECT_EQ(Scoped(0xFFFF0000u, TVIF_SCOPEDESCENDANTS | TVIF_STATE | TVIF_IFHIGHSAME,
                   0x00100000 | TVIS_CUT, 0x00100000 | TVIS_CUT),
            1);
  EXPECT_EQ(State(g1) & TVIS_CUT, static_cast<UINT>(TVIS_CUT));
  // No condition in the high word: every item.
  EXPECT_EQ(Scoped(p1, TVIF_SCOPEDESCENDANTS | TVIF_STATE | TVIF_IFLOWSAME, 0, 0), 3);
  // Save bit 0x10 into 0x100000, change it, then restore it.
  EXPECT_EQ(Scoped(c1, TVIF_SCOPESELF | TVIF_STATE | TVIF_SAVE, 0, 0x00100000), 1);
  EXPECT_EQ(State(c1) & 0x00100000u, 0x00100000u);
  // Bold has to go before the restore, or the check after it would pass even if the restore did
  // nothing.
  Scoped(c1, TVIF_SCOPESELF | TVIF_STATE, 0, TVIS_BOLD);
  EXPECT_EQ(State(c1) & TVIS_BOLD, 0u);
  EXPECT_EQ(Scoped(c1, TVIF_SCOPESELF | TVIF_STATE | TVIF_RESTORE, 0, 0x00100000), 1);
  EXPECT_EQ(State(c1) & TVIS_BOLD, static_cast<UINT>(TVIS_BOLD));
}

TEST_F(TreeScopeTest, FindItem) {
  UINT d = Insert(g1, "deep", TVI_LAST, 0, 2);  // level 3
  Insert(0, "p3", TVI_LAST, 0, 2);
  // The record goes in by reference because the control changes its flags during a walk, and the
  // following calls depend on what the previous one left there.
  auto find = [&](UINT start, TreeListFindInfo& f) {
    return static_cast<UINT>(Send(TLM_FINDITEM, start, reinterpret_cast<LPARAM>(&f)));
  };
  TreeListFindInfo f{};
  f.flags = TLFIND_TEXT;
  f.text = "p2";
  EXPECT_EQ(find(p1, f), p2);
  f.flags = TLFIND_TEXT | TLFIND_AFTERSTART;
  // The start item is itself a candidate unless TLFIND_AFTERSTART is set; here p2 is skipped and
  // no later sibling has that text.
  EXPECT_EQ(find(p2, f), 0u);
  f.flags = TLFIND_TEXT | TLFIND_NOCASE;
  f.text = "P2";
  EXPECT_EQ(find(p1, f), p2);
  f.flags = TLFIND_TEXT;
  f.text = "c1";
  EXPECT_EQ(find(0xFFFF0000u, f), 0u);  // the root needs a subtree walk
  f.flags = TLFIND_TEXT | TLFIND_CHILDREN;
  EXPECT_EQ(find(p1, f), c1);

  // A depth limit of 2 (bits 8-15 = 3) finds level 2 but not level 3.
  f.flags = TLFIND_PARAM | TLFIND_SUBTREES | TLFIND_CONTINUE | (3u << 8);
  f.lParam = 2;
  // TLFIND_CONTINUE marks the first call of a walk, which also tests the start item. The control
  // then clears the flag, so later calls that pass the last hit resume behind it. That is why the
  // flags are assigned anew before each new walk.
  EXPECT_EQ(find(p1, f), c1);
  EXPECT_EQ(f.flags & (TLFIND_CONTINUE | TLFIND_CHILDREN | TLFIND_AFTERSTART), 0u);
  EXPECT_EQ(find(c1, f), g1);
  EXPECT_EQ(find(g1, f), c3);  // deep (level 3) is passed over
  // The walk began at the top level, so it goes on from p2's branch to p3, the last child of the
  // root.
  EXPECT_EQ(find(c3, f), Next(TLGN_LASTCHILD, 0xFFFF0000u));
  f.flags = TLFIND_PARAM | TLFIND_SUBTREES | TLFIND_CONTINUE;
  EXPECT_EQ(find(p1, f), c1);
  EXPECT_EQ(find(c1, f), g1);
  EXPECT_EQ(find(g1, f), d);
  // A walk begun below the top level stays in that subtree.
  f.flags = TLFIND_PARAM | TLFIND_SUBTREES | TLFIND_CONTINUE;
  EXPECT_EQ(find(c1, f), c1);
  EXPECT_EQ(find(c1, f), g1);
  EXPECT_EQ(find(g1, f), d);
  EXPECT_EQ(find(d, f), 0u);
  // From the root the walk covers the whole tree.
  f.flags = TLFIND_PARAM | TLFIND_SUBTREES;
  UINT seen = 0;
  // Each hit becomes the next start, and the 0 returned at the end of the tree stops the loop.
  for (UINT x = find(0xFFFF0000u, f); x; x = find(x, f)) ++seen;
  EXPECT_EQ(seen, 5u);  // c1, g1, deep, c3, p3
  // Only listed, expanded items are entered with TLFIND_LISTEDONLY.
  f.flags = TLFIND_PARAM | TLFIND_SUBTREES | TLFIND_LISTEDONLY;
  // Nothing is expanded, so c1, g1 and c3 are not entered. The first listed item with parameter 2
  // is p3, the last row.
  EXPECT_EQ(find(0xFFFF0000u, f), Next(TVGN_LASTVISIBLE, 0));
}

// Returns a positive value when a is smaller, which puts larger parameters first: c2 (3) before c1
// (2).
int CALLBACK ByParamDescending(LPARAM a, LPARAM b, LPARAM) {
  return a < b ? 1 : a > b ? -1 : 0;
}

// Compares the handles as numbers. The user value is the direction: 1 sorts ascending, -1 flips
// the sign and sorts descending.
int CALLBACK ByItemNumber(HWND, HTREEITEM item, HTREEITEM pivot, LPARAM, LPARAM, LPARAM user) {
  auto i = reinterpret_cast<ULONG_PTR>(item), p = reinterpret_cast<ULONG_PTR>(pivot);
  return static_cast<int>(user) * (i < p ? -1 : i > p ? 1 : 0);
}

TEST_F(TreeScopeTest, Sorts) {
  TVSORTCB cb{TREELIST_HANDLE(p1), &ByParamDescending, 0};
  EXPECT_EQ(Send(TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&cb)), 1);
  EXPECT_EQ(Children(p1), "c2,c1");
  cb.hParent = TREELIST_HANDLE(99);
  EXPECT_EQ(Send(TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&cb)), 0);
  // Recursive, through the own record: everything by item number descending.
  Insert(p1, "c4");
  Insert(c1, "g2");
  TreeListSortInfo info{TVI_ROOT, &ByItemNumber, -1};
  // A wParam of 1 sorts the levels below as well, which the order of c1's children confirms; the
  // later call with 0 sorts only the children of c3.
  EXPECT_EQ(Send(TLM_SORTCHILDRENCB, 1, reinterpret_cast<LPARAM>(&info)), 1);
  EXPECT_EQ(Children(0), "p2,p1");
  EXPECT_EQ(Children(p1), "c4,c2,c1");
  EXPECT_EQ(Children(c1), "g2,g1");
  // Many children: the array grows past its first 128 entries.
  for (int i = 0; i < 300; ++i) Insert(c3, (i % 2) ? "b" : "a");
  info.hParent = TREELIST_HANDLE(c3);
  info.lParam = 1;
  EXPECT_EQ(Send(TLM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&info)), 1);
  UINT prev = 0;
  int n = 0;
  // Strictly rising numbers together with the count of 300 show that relinking neither lost nor
  // repeated a child.
  for (UINT x = Next(TVGN_CHILD, c3); x; x = Next(TVGN_NEXT, x), ++n) {
    EXPECT_GT(x, prev);
    prev = x;
  }
  EXPECT_EQ(n, 300);
  EXPECT_EQ(Send(TVM_SORTCHILDREN, 0, static_cast<LPARAM>(c3)), 1);
  EXPECT_EQ(Text(Next(TVGN_CHILD, c3)), "a");
  EXPECT_EQ(Text(Next(TLGN_LASTCHILD, c3)), "b");
}

TEST_F(TreeScopeTest, ExpandRelistsRowsAndCollapseMovesTheCaret) {
  EXPECT_EQ(Rows(), "p1,p2");
  EXPECT_EQ(Expand(p1), 1);
  EXPECT_EQ(Rows(), "p1,c1,c2,p2");
  EXPECT_EQ(State(p1) & (TVIS_EXPANDED | TVIS_EXPANDEDONCE),
            static_cast<UINT>(TVIS_EXPANDED | TVIS_EXPANDEDONCE));
  // Rows count from 0: p1, c1, c2, p2 are 0 to 3. An item below a collapsed parent has row -1, and
  // row 4, one past the end, gives item 0.
  EXPECT_EQ(Send(TLM_GETITEMROW, 0, c2), 2);
  EXPECT_EQ(Send(TLM_GETITEMROW, 0, g1), -1);
  EXPECT_EQ(Send(TLM_GETROWITEM, 0, 4), 0);
  // The whole subtree of the root, then a veto.
  EXPECT_EQ(Send(TVM_EXPAND, TVE_EXPAND | TLE_SUBTREE, static_cast<LPARAM>(0xFFFF0000u)), 1);
  EXPECT_EQ(Rows(), "p1,c1,g1,c2,p2,c3");
  ASSERT_EQ(Send(TVM_SELECTITEM, TVGN_CARET, g1), 1);
  // Drops the notifications recorded so far, so that the counts below cover only the caret's move
  // from g1 to p1 caused by the collapse.
  TreeParent::Get().Clear();
  EXPECT_EQ(Expand(p1, TVE_COLLAPSE), 1);
  EXPECT_EQ(Rows(), "p1,p2,c3");
  EXPECT_EQ(Next(TVGN_CARET, 0), p1);
  EXPECT_EQ(TreeParent::Get().Notes(TVN_SELCHANGINGA).size(), 1u);
  EXPECT_EQ(TreeParent::Get().Notes(TVN_SELCHANGEDA).size(), 1u);
  // A nonzero answer to the expanding notification refuses the expansion: the message returns 0
  // and the rows stay as they were. The handler must be removed before the next expansion.
  TreeParent::Get().handlers[TVN_ITEMEXPANDINGA] = [](NMHDR*) { return LRESULT{1}; };
  EXPECT_EQ(Expand(p1), 0);
  EXPECT_EQ(Rows(), "p1,p2,c3");
  EXPECT_EQ(Expand(99), 0);
  TreeParent::Get().handlers.clear();
  // The path to an item; collapse-reset deletes the children.
  EXPECT_EQ(Send(TVM_EXPAND, TVE_EXPAND | TLE_ANCESTORS, static_cast<LPARAM>(g1)), 1);
  EXPECT_EQ(Send(TLM_GETITEMROW, 0, g1), 2);
  EXPECT_EQ(Send(TVM_EXPAND, TVE_COLLAPSE | TVE_COLLAPSERESET, static_cast<LPARAM>(p2)), 1);
  EXPECT_EQ(Next(TVGN_CHILD, p2), 0u);
  EXPECT_EQ(State(p2) & TVIS_EXPANDEDONCE, 0u);
}

TEST_F(TreeScopeTest, SelectionThroughSetItemAndMultipleSelection) {
  TVITEMA it{};
  it.mask = TVIF_STATE;
  it.hItem = TREELIST_HANDLE(p2);
  it.state = TVIS_SELECTED;
  it.stateMask = TVIS_SELECTED;
  // Without multiple selection, setting the selected state through the item record moves the caret
  // as well.
  ASSERT_EQ(Send(TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&it)), 1);
  EXPECT_EQ(Next(TVGN_CARET, 0), p2);
  ASSERT_EQ(Send(TVM_SELECTITEM, TVGN_CARET, p1), 1);
  EXPECT_EQ(State(p2) & TVIS_SELECTED, 0u);
  EXPECT_EQ(Send(TLM_OPTION, TLO_SELECTIONCOUNT), 1);
  TreeParent::Get().handlers[TVN_SELCHANGINGA] = [](NMHDR*) { return LRESULT{1}; };
  EXPECT_EQ(Send(TVM_SELECTITEM, TVGN_CARET, p2), 0);
  EXPECT_EQ(Next(TVGN_CARET, 0), p1);
  TreeParent::Get().handlers.clear();

  Send(TVM_SETEXTENDEDSTYLE, TVS_EX_MULTISELECT, TVS_EX_MULTISELECT);
  it.hItem = TREELIST_HANDLE(c3);
  // The record still asks for TVIS_SELECTED. With multiple selection on, this adds c3 and keeps p1
  // selected, so the count becomes 2.
  ASSERT_EQ(Send(TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&it)), 1);  // toggled on
  EXPECT_EQ(Send(TLM_OPTION, TLO_SELECTIONCOUNT), 2);
  EXPECT_EQ(Next(TLGN_NEXTSELECTED, 0xFFFF0000u), p1);
  EXPECT_EQ(Next(TLGN_NEXTSELECTED, p1), c3);
  // Selecting as the caret deselects the others first.
  ASSERT_EQ(Send(TVM_SELECTITEM, TVGN_CARET, c2), 1);
  EXPECT_EQ(Send(TLM_OPTION, TLO_SELECTIONCOUNT), 1);
  EXPECT_EQ(State(c3) & TVIS_SELECTED, 0u);
}

TEST_F(TreeScopeTest, SingleExpandOpensTheNewBranchAndClosesTheOld) {
  SetWindowLongA(tree_, GWL_STYLE, GetWindowLongA(tree_, GWL_STYLE) | TVS_SINGLEEXPAND);
  // c1 lies under a collapsed parent, so selecting it opens p1 as well as c1 itself. Selecting c3
  // afterwards closes both and opens p2.
  EXPECT_EQ(Send(TVM_SELECTITEM, TVGN_CARET, c1), 1);
  EXPECT_EQ(Rows(), "p1,c1,g1,c2,p2");
  EXPECT_EQ(Send(TVM_SELECTITEM, TVGN_CARET, c3), 1);
  EXPECT_EQ(Rows(), "p1,p2,c3");
  EXPECT_EQ(State(c1) & TVIS_EXPANDED, 0u);
  EXPECT_EQ(TreeParent::Get().Notes(TVN_SINGLEEXPAND).size(), 2u);
  // The parent keeps the old branch open and the new one closed.
  TreeParent::Get().handlers[TVN_SINGLEEXPAND] = [](NMHDR*) { return LRESULT{3}; };
  // g1 is selected although its ancestors stay collapsed, so it gets no row.
  EXPECT_EQ(Send(TVM_SELECTITEM, TVGN_CARET, g1), 1);
  EXPECT_EQ(Rows(), "p1,p2,c3");
}

TEST_F(TreeScopeTest, HiddenItemsLeaveTheRows) {
  Send(TVM_SETEXTENDEDSTYLE, TVS_EX_HIDDENITEMS, TVS_EX_HIDDENITEMS);
  Expand(p1);
  // Sets or clears only the hidden bit, since the state mask leaves the item's other state alone.
  auto hide = [&](UINT item, bool on) {
    TVITEMA it{};
    it.mask = TVIF_STATE;
    it.hItem = TREELIST_HANDLE(item);
    it.state = on ? TLIS_HIDDEN : 0;
    it.stateMask = TLIS_HIDDEN;
    return Send(TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&it));
  };
  EXPECT_EQ(hide(c1, true), 1);
  EXPECT_EQ(Rows(), "p1,c2,p2");
  EXPECT_EQ(Send(TVM_DELETEITEM, 0, c2), 1);  // its hidden sibling before it has no row
  EXPECT_EQ(Rows(), "p1,p2");
  EXPECT_EQ(hide(c1, false), 1);
  EXPECT_EQ(Rows(), "p1,c1,p2");
  // c1 was shown again before the style is removed, so the rows must come out the same.
  Send(TVM_SETEXTENDEDSTYLE, TVS_EX_HIDDENITEMS, 0);
  EXPECT_EQ(Rows(), "p1,c1,p2");
}

}  // namespace
