// The TreeList's item store: growth and numbering, insert positions, get and set, deletes,
// moves.
#include <cstring>

#include "treelist_fixture.h"

namespace {

// The capacity is sampled after inserts 1, 65 and 161, the ones that find the table full. The
// expected sizes fit c + c / 2 + 64: 0 gives 64, 64 gives 160 and 160 gives 304.
TEST_F(TreeListTest, TableGrowsAndNumbersStayValid) {
  std::vector<UINT> items;
  std::vector<UINT> capacities;
  for (int i = 0; i < 161; ++i) {
    char label[16];
    snprintf(label, sizeof label, "n%d", i);
    UINT item = Insert(0, label);
    ASSERT_NE(item, 0u);
    items.push_back(item);
    if (i == 0 || i == 64 || i == 160) capacities.push_back(Instance()->capacity);
  }
  EXPECT_EQ(capacities, (std::vector<UINT>{64, 160, 304}));
  // Numbers handed out before both growths must still lead to their own labels, which shows that
  // growing does not renumber items.
  for (int i = 0; i < 161; ++i) {
    char label[16];
    snprintf(label, sizeof label, "n%d", i);
    EXPECT_EQ(Text(items[i]), label);
  }
  EXPECT_EQ(Send(TVM_GETCOUNT), 161);
}

TEST_F(TreeListTest, NumberingStartsAfterTheLastAllocatedAndWraps) {
  for (int i = 1; i <= 10; ++i) ASSERT_EQ(Insert(0, "x"), static_cast<UINT>(i));
  ASSERT_EQ(Send(TVM_DELETEITEM, 0, 5), 1);
  // The freed slot 5 is not taken at once: the search goes on from the last allocated number, 10,
  // and gives 11.
  EXPECT_EQ(Insert(0, "y"), 11u);
  // These inserts use up 12 to 64, so the last allocated number is 64 and slot 5 is the one free
  // place.
  for (int i = 12; i <= 64; ++i) ASSERT_EQ(Insert(0, "z"), static_cast<UINT>(i));
  ASSERT_EQ(Instance()->capacity, 64u);
  // The table is full but for slot 5: the count is below the capacity, so no growth, and the
  // search wraps to the lowest free slot after the last allocated.
  EXPECT_EQ(Insert(0, "w"), 5u);
  EXPECT_EQ(Instance()->capacity, 64u);
}

TEST_F(TreeListTest, OutOfMemoryLeavesTheTreeUnchanged) {
  for (int i = 0; i < 64; ++i) ASSERT_NE(Insert(0, "x"), 0u);
  UINT last = Instance()->lastAllocated;
  // The 65th insert grows the tables: node table, row array, then the node and its label.
  struct Case {
    int nth;
    UINT capacity;
  };
  // The cases run in order on one tree. Failing allocation 1 or 2 stops the growth, so the
  // capacity stays 64. Failing the 3rd hits the node after both tables have grown, so 160 remains
  // although the insert fails. In the last case no growth is needed: allocation 1 is the node and
  // 2 its label.
  const Case cases[] = {{1, 64}, {2, 64}, {3, 160}, {2, 160}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nth);
    TreeListFailAllocationForTesting(c.nth);
    EXPECT_EQ(Insert(0, "y"), 0u);
    TreeListFailAllocationForTesting(0);
    EXPECT_EQ(Send(TVM_GETCOUNT), 64);
    EXPECT_EQ(Instance()->capacity, c.capacity);
    // A failed insert must not use up a number; the successful insert after the loop relies on
    // this to get 65.
    EXPECT_EQ(Instance()->lastAllocated, last);
    EXPECT_EQ(Send(TLM_GETROWCOUNT), 64);
  }
  EXPECT_EQ(Insert(0, "y"), 65u);
  UINT a = 1;
  // Here the one allocation that fails is the copy of the new label, so the item must keep its old
  // text.
  TreeListFailAllocationForTesting(1);
  TVITEMA it{};
  it.mask = TVIF_TEXT;
  it.hItem = TREELIST_HANDLE(a);
  it.pszText = const_cast<LPSTR>("new");
  EXPECT_EQ(Send(TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&it)), 0);
  TreeListFailAllocationForTesting(0);
  EXPECT_EQ(Text(a), "x");
}

TEST_F(TreeListTest, InsertPositions) {
  struct Case {
    const char* name;
    std::function<void(TreeListTest*)> run;
    const char* top;
    const char* under;  // children of the first top-level item "p"
  };
  // The functions name the parent by the literal 1, which holds because the loop empties the tree
  // and resets the numbering before each case.
  const Case cases[] = {
      {"sorted without case, equal before equal",
       [](TreeListTest* t) {
         t->Insert(1, "b", TVI_SORT);
         t->Insert(1, "a", TVI_SORT);
         t->Insert(1, "B", TVI_SORT);
       },
       "p", "a,B,b"},
      {"after the 5th of two children",
       [](TreeListTest* t) {
         t->Insert(1, "c1");
         t->Insert(1, "c2");
         // A position past the last child is not an error: the item goes to the end.
         t->Insert(1, "x", TLI_AFTERCHILD(5));
       },
       "p", "c1,c2,x"},
      {"after child 0 is first, after child 1 second",
       [](TreeListTest* t) {
         t->Insert(1, "c1");
         t->Insert(1, "c2");
         t->Insert(1, "x", TLI_AFTERCHILD(0));
         // Positions count the children as they are now. After the insert above they are x, c1,
         // c2, so "after child 1" means after x.
         t->Insert(1, "y", TLI_AFTERCHILD(1));
       },
       "p", "x,y,c1,c2"},
      {"after an item of another parent appends",
       [](TreeListTest* t) {
         t->Insert(1, "c1");
         UINT q = t->Insert(0, "q");
         // Puts c2 before c1, so the list is c2, c1 when x arrives. Item q is no child of 1, and x
         // goes to the end.
         t->Insert(1, "c2", TVI_FIRST);
         t->Insert(1, "x", TREELIST_HANDLE(q));
       },
       "p,q", "c2,c1,x"},
      {"after a sibling",
       [](TreeListTest* t) {
         UINT c1 = t->Insert(1, "c1");
         t->Insert(1, "c2");
         t->Insert(1, "x", TREELIST_HANDLE(c1));
       },
       "p", "c1,x,c2"},
      {"TVI_ROOT as position means the top level",
       [](TreeListTest* t) { t->Insert(1, "r", TVI_ROOT); }, "p,r", ""},
      {"right after and right before the parent",
       [](TreeListTest* t) {
         // Both relative positions make the new item a sibling of the given parent: "after"
         // follows p, and "before" precedes q. That leaves item 1 without children.
         UINT q = t->Insert(0, "q");
         t->Insert(1, "after", TLI_AFTERPARENT);
         t->Insert(q, "before", TLI_BEFOREPARENT);
       },
       "p,after,before,q", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The result is not checked because the first round finds an empty tree, for which deleting
    // the root answers 0.
    Send(TVM_DELETEITEM, 0, static_cast<LPARAM>(0xFFFF0000u));
    // Without this the next number would follow the last one used, and "p" would not become item
    // 1.
    Instance()->lastAllocated = 0;
    ASSERT_EQ(Insert(0, "p"), 1u);
    c.run(this);
    EXPECT_EQ(Children(0), c.top);
    EXPECT_EQ(Children(1), c.under);
  }
}

// The texts are copied into strings, so a record stays readable after the compare call has
// returned and its pointers may be gone.
struct CompareCall {
  HWND window;
  UINT sibling;
  std::string siblingText, newText;
  LPARAM siblingParam, recordParam;
};
// Global because the compare function gets no pointer to the test. It must be emptied before an
// insert whose calls are to be examined.
std::vector<CompareCall> gCompareCalls;

// The new text comes first in strcmp, so a negative result places the new item before the sibling.
int CALLBACK InsertCompare(HWND window, HTREEITEM sibling, LPCSTR siblingText, LPCSTR newText,
                           LPARAM siblingParam, LPARAM recordParam) {
  gCompareCalls.push_back({window, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(sibling)),
                           siblingText, newText, siblingParam, recordParam});
  return std::strcmp(newText, siblingText);
}

TEST_F(TreeListTest, SortedInsertWithTheCallersCompareFunction) {
  UINT a = Insert(0, "a", TVI_LAST, 0, 11);
  Insert(0, "c", TVI_LAST, 0, 33);
  TreeListInsertParam ins{};
  ins.insert.hParent = TVI_ROOT;
  // With TLI_SORTCB the item's hItem field carries the compare function and not a handle.
  ins.insert.hInsertAfter = TLI_SORTCB;
  ins.insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_PARAMFOLLOWS;
  ins.insert.item.hItem = reinterpret_cast<HTREEITEM>(&InsertCompare);
  ins.insert.item.pszText = const_cast<LPSTR>("b");
  ins.insert.item.lParam = 77;
  // With TVIF_PARAMFOLLOWS the stored param comes from this trailing field, here a value wider
  // than 32 bits. The 77 in the item itself goes just to the compare function, as recordParam.
  ins.lParam = static_cast<LPARAM>(0x123456789ABCll);
  gCompareCalls.clear();
  UINT b = static_cast<UINT>(Send(TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins)));
  ASSERT_NE(b, 0u);
  EXPECT_EQ(Children(0), "a,b,c");
  EXPECT_EQ(Send(TLM_GETITEMPARAM, 0, b), static_cast<LPARAM>(0x123456789ABCll));
  ASSERT_FALSE(gCompareCalls.empty());
  const CompareCall& first = gCompareCalls[0];
  EXPECT_EQ(first.window, tree_);
  EXPECT_EQ(first.newText, "b");
  EXPECT_EQ(first.recordParam, 77);
  // Two siblings: the first probe lies 2 / 2 = 1 place after the start.
  EXPECT_NE(first.sibling, a);
  EXPECT_EQ(first.siblingText, "c");
  EXPECT_EQ(first.siblingParam, 33);
}

TEST_F(TreeListTest, CallbackLabelsAreAskedForWhenSorting) {
  UINT x = Insert(0, "m");
  TVINSERTSTRUCTA ins{};
  ins.hParent = TVI_ROOT;
  ins.hInsertAfter = TVI_LAST;
  ins.item.mask = TVIF_TEXT;
  // The item is stored without a text of its own; the label must be requested from the parent
  // through TVN_GETDISPINFOA.
  ins.item.pszText = LPSTR_TEXTCALLBACKA;
  UINT cb = static_cast<UINT>(Send(TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins)));
  TreeParent::Get().handlers[TVN_GETDISPINFOA] = [](NMHDR* h) {
    auto* di = reinterpret_cast<NMTVDISPINFOA*>(h);
    snprintf(di->item.pszText, static_cast<size_t>(di->item.cchTextMax), "a-callback");
    return LRESULT{0};
  };
  // Sorting has to fetch the label: "a-callback" comes before "m", so the item inserted second
  // becomes the first.
  EXPECT_EQ(Send(TVM_SORTCHILDREN, 0, static_cast<LPARAM>(0xFFFF0000u)), 1);
  EXPECT_EQ(Next(TVGN_ROOT, 0), cb);
  EXPECT_EQ(Next(TVGN_NEXT, cb), x);
  TVITEMA it{};
  it.mask = TVIF_TEXT;
  it.hItem = TREELIST_HANDLE(cb);
  char buffer[8];
  it.pszText = buffer;
  it.cchTextMax = 8;
  Send(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it));
  // Reading such an item hands back the callback marker in pszText instead of filling the buffer.
  // A caller must check pszText before using its buffer.
  EXPECT_EQ(it.pszText, LPSTR_TEXTCALLBACKA);
}

TEST_F(TreeListTest, GetItemCopiesCutsOrLendsTheText) {
  UINT f = Insert(0, "folder");
  char buffer[8];
  TVITEMA it{};
  it.mask = TVIF_TEXT;
  it.hItem = TREELIST_HANDLE(f);
  it.pszText = buffer;
  // The size counts the ending zero, so 4 leaves room for three characters and "folder" is cut to
  // "fol".
  it.cchTextMax = 4;
  ASSERT_EQ(Send(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it)), 1);
  EXPECT_STREQ(buffer, "fol");
  std::memset(buffer, 'q', sizeof buffer);
  // A zero or negative size copies nothing, not even an ending zero, yet the call succeeds. The
  // 'q' fill makes any write visible.
  for (int max : {0, -3}) {
    it.cchTextMax = max;
    ASSERT_EQ(Send(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it)), 1);
    EXPECT_EQ(buffer[0], 'q');
  }
  it.pszText = nullptr;
  it.cchTextMax = 10;
  EXPECT_EQ(Send(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it)), 1);
  // With TVIF_TEXTPTR the list replaces pszText with a pointer to a text and sets cchTextMax to
  // its size with the ending zero: 6 + 1 = 7.
  it.mask = TVIF_TEXT | TVIF_TEXTPTR;
  ASSERT_EQ(Send(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it)), 1);
  EXPECT_STREQ(it.pszText, "folder");
  EXPECT_EQ(it.cchTextMax, 7);
  // Unknown items.
  for (ULONG_PTR bad : {0ul, 99ul, 100000ul}) {
    it.hItem = reinterpret_cast<HTREEITEM>(bad);
    EXPECT_EQ(Send(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it)), 0);
  }
}

TEST_F(TreeListTest, CellsNeedColumns) {
  UINT a = Insert(0, "a");
  TVITEMA it{};
  it.mask = TVIF_TEXT | TVIF_SUBITEM;
  it.hItem = TREELIST_HANDLE(a);
  // With TVIF_SUBITEM the cChildren field holds the column number, not a child count.
  it.cChildren = 1;
  it.pszText = const_cast<LPSTR>("cell");
  // Column 1 does not exist yet, so the store must refuse the cell. The same request succeeds once
  // the columns are in.
  EXPECT_EQ(Send(TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&it)), 0);
  {
    TreeListInstance* tl = Instance();
    // The store function is called directly and not through the window procedure, so the test
    // itself must hold the lock around the calls.
    TreeListLock(tl);
    EXPECT_EQ(TreeListStoreInsertColumn(tl, 0), 0);
    EXPECT_EQ(TreeListStoreInsertColumn(tl, 1), 1);
    TreeListUnlockOnce(tl);
  }
  ASSERT_EQ(Send(TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&it)), 1);
  char buffer[16] = {};
  TVITEMA get{};
  get.mask = TVIF_TEXT | TVIF_SUBITEM | TVIF_STATE;
  get.hItem = TREELIST_HANDLE(a);
  get.cChildren = 1;
  get.pszText = buffer;
  get.cchTextMax = 16;
  get.stateMask = 0xFFFFFFFF;
  ASSERT_EQ(Send(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&get)), 1);
  EXPECT_STREQ(buffer, "cell");
  // The cell takes its own bits and keeps the item's selection out of its low byte.
  it.mask = TVIF_STATE | TVIF_SUBITEM | TVIF_SUBSTATE32;
  it.state = 0x12345678;
  it.stateMask = 0xFFFFFFFF;
  ASSERT_EQ(Send(TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&it)), 1);
  get.mask = TVIF_STATE | TVIF_SUBITEM | TVIF_SUBSTATE32;
  Send(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&get));
  EXPECT_EQ(get.state, 0x12345678u);
  get.mask = TVIF_STATE | TVIF_SUBITEM;
  Send(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&get));
  // Without TVIF_SUBSTATE32 the low byte differs from what was stored: 0x78 reads as 0x18, with
  // bits 0x20 and 0x40 gone. The upper bits come back unchanged.
  EXPECT_EQ(get.state, 0x12345618u);
  get.cChildren = 2;  // a column that does not exist
  EXPECT_EQ(Send(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&get)), 0);
  // Deleting the item frees its cells (the sanitizer build reports a leak otherwise).
  EXPECT_EQ(Send(TVM_DELETEITEM, 0, a), 1);
}

TEST_F(TreeListTest, DeleteOrderSelectionAndFixedRows) {
  UINT p = Insert(0, "p");
  UINT c1 = Insert(p, "c1");
  UINT c2 = Insert(p, "c2");
  UINT g = Insert(c1, "g");
  ASSERT_EQ(Send(TVM_SELECTITEM, TVGN_CARET, c2), 1);
  // Drops the notes caused by the selection above, so what is recorded from here on comes from the
  // delete.
  TreeParent::Get().Clear();
  ASSERT_EQ(Send(TVM_DELETEITEM, 0, p), 1);
  std::vector<UINT> order;
  for (auto& n : TreeParent::Get().Notes(TVN_DELETEITEMA)) order.push_back(n.oldItem);
  // Each item is reported after its own children: c2 first, then g before its parent c1, and p at
  // the end.
  EXPECT_EQ(order, (std::vector<UINT>{c2, g, c1, p}));  // children last first
  auto sel = TreeParent::Get().Notes(TVN_SELCHANGEDA);
  // Four items go, but the lost selection is reported once. The action is 0, and the old item is
  // described with its selected bit already cleared.
  ASSERT_EQ(sel.size(), 1u);
  EXPECT_EQ(sel[0].action, 0u);
  EXPECT_EQ(sel[0].oldItem, c2);
  EXPECT_EQ(sel[0].oldMask, 0x801Cu);
  EXPECT_EQ(sel[0].oldState & TVIS_SELECTED, 0u);
  EXPECT_EQ(Next(TVGN_CARET, 0), 0u);
  EXPECT_EQ(Send(TLM_OPTION, TLO_SELECTIONCOUNT), 0);

  for (const char* l : {"a", "b", "c", "d"}) Insert(0, l);
  Send(TLM_OPTION, TLO_FIXEDROWS | TLO_WRITE, 2);
  // This special handle deletes the rows below the fixed ones: with two fixed rows, c and d go
  // while a and b stay.
  EXPECT_EQ(Send(TVM_DELETEITEM, 0, static_cast<LPARAM>(0xFFFF0009u)), 1);
  EXPECT_EQ(Children(0), "a,b");
  EXPECT_EQ(Rows(), "a,b");
  EXPECT_EQ(Send(TVM_DELETEITEM, 0, static_cast<LPARAM>(0xFFFF0000u)), 1);
  EXPECT_EQ(Send(TVM_DELETEITEM, 0, static_cast<LPARAM>(0xFFFF0000u)), 0);  // empty
  // With the tree empty, the number 3 names no item and the delete must answer 0.
  EXPECT_EQ(Send(TVM_DELETEITEM, 0, 3), 0);
}

TEST_F(TreeListTest, DeleteChildrenOnlyAndReferencesCleared) {
  UINT p = Insert(0, "p");
  UINT c = Insert(p, "c");
  Expand(p);
  EXPECT_EQ(Rows(), "p,c");
  // Set directly, without mouse input. The delete must reset such references, because the number
  // may later be given to a different item.
  Instance()->hotItem = c;
  EXPECT_EQ(Send(TVM_DELETEITEM, TLDEL_CHILDREN, p), 1);
  EXPECT_EQ(Rows(), "p");
  EXPECT_EQ(Instance()->hotItem, 0u);
  TVITEMA it{};
  it.mask = TVIF_CHILDREN;
  it.hItem = TREELIST_HANDLE(p);
  Send(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it));
  EXPECT_EQ(it.cChildren, 0);
  // The button flag has to go with the last child, or the item would still offer to expand.
  EXPECT_FALSE(Instance()->nodes[p]->flags & TLNF_BUTTON);
}

TEST_F(TreeListTest, MoveItem) {
  UINT a = Insert(0, "a");
  UINT a1 = Insert(a, "a1");
  UINT b = Insert(0, "b");
  UINT c = Insert(0, "c");
  Insert(a1, "a1x");
  struct Case {
    UINT msg;
    UINT target, item;
    LRESULT result;
    const char* top;
  };
  // The results mean 0 for refused, 1 for already in place and 2 for moved. Each case starts from
  // the order the last one left, so cases cannot be reordered: c,a,b comes first, then a goes
  // under c leaving c,b, and then a returns to the end.
  const Case cases[] = {
      {TLM_MOVEITEMLASTCHILD, a1, a, 0, "a,b,c"},  // onto its own descendant
      {TLM_MOVEITEMBEFORE, b, a, 1, "a,b,c"},      // already before its next sibling
      {TLM_MOVEITEMAFTER, a, b, 1, "a,b,c"},
      {TLM_MOVEITEMBEFORE, a, a, 1, "a,b,c"},
      {TLM_MOVEITEMBEFORE, 0, 99, 0, "a,b,c"},
      {TLM_MOVEITEMAFTER, 0xFFFF0000u, c, 0, "a,b,c"},  // the root takes 2 or 3 only
      {TLM_MOVEITEMFIRSTCHILD, 0xFFFF0000u, c, 2, "c,a,b"},
      {TLM_MOVEITEMFIRSTCHILD, c, a, 2, "c,b"},
      {TLM_MOVEITEMLASTCHILD, 0, a, 2, "c,b,a"},  // 0 is the end of the top level
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.msg - TLM_MOVEITEM);
    EXPECT_EQ(Send(k.msg, k.target, k.item), k.result);
    // The order is checked for refused moves as well, which must leave the tree as it was.
    EXPECT_EQ(Children(0), k.top);
  }
  // Levels shifted with the subtree: a went under c, then back to the top.
  Send(TLM_MOVEITEMFIRSTCHILD, c, a);
  // Levels count from 0 at the top: c is 0, a is 1, a1 is 2 and a1x is 3. A move must shift the
  // whole subtree, not just the item moved.
  EXPECT_EQ(Send(TVM_GETNEXTITEM, TLGN_LEVEL, a), 1);
  EXPECT_EQ(Send(TVM_GETNEXTITEM, TLGN_LEVEL, a1), 2);
  EXPECT_EQ(Send(TVM_GETNEXTITEM, TLGN_LEVEL, Next(TVGN_CHILD, a1)), 3);
  Expand(c);
  Expand(a);
  // Item a1 is not expanded, so a1x has a level but no row.
  EXPECT_EQ(Rows(), "c,a,a1,b");
  EXPECT_EQ(Send(TLM_MOVEITEMAFTER, b, a), 2);
  EXPECT_EQ(Send(TVM_GETNEXTITEM, TLGN_LEVEL, a1), 1);
  // The moved item keeps its expanded state, so a1 still follows it as a row at its new place.
  EXPECT_EQ(Rows(), "c,b,a,a1");
  // The last item in tree order cannot move to the end.
  UINT x = Next(TVGN_CHILD, a1);
  Send(TLM_MOVEITEMLASTCHILD, 0, b);
  // The move before this one put b at the end. Repeating it answers 0, not the 1 that the before
  // and after moves give for an item already in place.
  EXPECT_EQ(Send(TLM_MOVEITEMLASTCHILD, 0, b), 0);
  EXPECT_EQ(Send(TVM_GETNEXTITEM, TLGN_LEVEL, x), 2);
}

TEST_F(TreeListTest, ExtraAreas) {
  // Sizes below 0 or above 0x1000000 are refused with -1; an accepted size is returned.
  EXPECT_EQ(Send(TLM_SETEXTRASIZE, 0, -1), -1);
  EXPECT_EQ(Send(TLM_SETEXTRASIZE, 0, 0x1000001), -1);
  EXPECT_EQ(Send(TLM_SETEXTRASIZE, 0, 16), 16);
  UINT a = Insert(0, "a");
  // The size can be set only while the tree is empty, since existing items already have areas of
  // the old size. The call answers 0 and 16 stays in force.
  EXPECT_EQ(Send(TLM_SETEXTRASIZE, 0, 32), 0);
  EXPECT_EQ(Send(TLM_GETEXTRASIZE), 16);
  auto* extra = reinterpret_cast<BYTE*>(Send(TLM_GETITEMEXTRA, 0, a));
  ASSERT_NE(extra, nullptr);
  // A new item's area must start zeroed, so users can tell an unset area from one they have
  // filled.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(extra[i], 0);
  std::memset(extra, 0xEE, 16);  // the whole area is writable
  EXPECT_EQ(Send(TLM_GETITEMEXTRA, 0, 99), 0);
}

TEST_F(TreeListTest, ParamsStatesAndNextItems) {
  UINT a = Insert(0, "a", TVI_LAST, 0, 5);
  UINT a1 = Insert(a, "a1");
  UINT a2 = Insert(a, "a2");
  UINT b = Insert(0, "b");
  // The new param travels in wParam and the item in lParam. Item 0 is refused below.
  EXPECT_EQ(Send(TLM_SETITEMPARAM, static_cast<WPARAM>(-7), b), 1);
  EXPECT_EQ(Send(TLM_GETITEMPARAM, 0, b), -7);
  EXPECT_EQ(Send(TLM_SETITEMPARAM, 1, 0), 0);
  TVITEMA it{};
  it.mask = TVIF_STATE;
  it.hItem = TREELIST_HANDLE(a);
  it.state = 0x12340010;
  it.stateMask = 0xFFFF00FF;
  ASSERT_EQ(Send(TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&it)), 1);
  EXPECT_EQ(State(a), 0x12340010u);  // the whole state, no mask applied
  struct Case {
    UINT code;
    UINT item;
    UINT result;
  };
  // The nth codes count from 0, so child 1 of a is a2, and an index past the end gives 0.
  // TLGN_NEXTITEM walks the tree order whether or not items are expanded: a leads to a1, a2 leads
  // on to b, and b ends the walk.
  const Case cases[] = {
      {TVGN_ROOT, 0, a},
      {TVGN_CHILD, 0xFFFF0000u, a},
      {TVGN_CHILD, a, a1},
      {TLGN_LASTCHILD, a, a2},
      {TLGN_LASTCHILD, 0xFFFF0000u, b},
      {TLGN_NEXTITEM, a, a1},
      {TLGN_NEXTITEM, a2, b},
      {TLGN_NEXTITEM, b, 0},
      {TLGN_NTHCHILD(1), a, a2},
      {TLGN_NTHCHILD(1), 0xFFFF0000u, b},
      {TLGN_NTHCHILD(0x400000), 0xFFFF0000u, 0},
      {TLGN_NTHSIBLING(0), a1, a1},
      {TLGN_NTHSIBLING(1), a1, a2},
      {TLGN_LEVEL, a1, 1},
      {TVGN_PREVIOUS, a2, a1},
      {TVGN_PARENT, a2, a},
      {TVGN_LASTVISIBLE, 0, b},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(Next(c.code, c.item), c.result);
  }
}

TEST_F(TreeListTest, VerticalScrollPositionAndBar) {
  Send(TVM_SETITEMHEIGHT, 10);  // 200 pixels: 20 rows fit
  std::vector<UINT> items;
  for (int i = 0; i < 50; ++i) items.push_back(Insert(0, "r"));
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(tree_, SB_VERT, &si));
  // The range ends at 50, one more than the last row index. Windows limits the position to nMax -
  // nPage + 1 = 50 - 20 + 1 = 31.
  EXPECT_EQ(si.nMax, 50);
  EXPECT_EQ(si.nPage, 20u);
  EXPECT_EQ(Send(TVM_GETVISIBLECOUNT), 20);
  // Scrolling an item to the top stops where the last row reaches the bottom.
  EXPECT_EQ(Send(TVM_SELECTITEM, TVGN_FIRSTVISIBLE, items[39]), 1);
  // Row 39 was asked for, but 31 is the highest top row the range allows.
  EXPECT_EQ(Next(TVGN_FIRSTVISIBLE, 0), items[31]);
  EXPECT_EQ(GetScrollPos(tree_, SB_VERT), 31);
  EXPECT_EQ(Next(TVGN_NEXTVISIBLE, items[49]), 0u);
  EXPECT_EQ(Next(TVGN_PREVIOUSVISIBLE, items[31]), 0u);  // above the view
  // TLN_SCROLL may veto.
  Send(TVM_SETEXTENDEDSTYLE, TVS_EX_SCROLLNOTIFY, TVS_EX_SCROLLNOTIFY);
  // The veto is limited to a move to row 4. The top row must stay at 31, although the request
  // itself was valid.
  TreeParent::Get().handlers[TLN_SCROLL] = [](NMHDR* h) {
    return LRESULT{reinterpret_cast<NMTLSCROLL*>(h)->topRow == 4 ? 1 : 0};
  };
  Send(TVM_SELECTITEM, TVGN_FIRSTVISIBLE, items[4]);
  EXPECT_EQ(Next(TVGN_FIRSTVISIBLE, 0), items[31]);
  TreeParent::Get().handlers.clear();
  // Deleting rows pulls the top row back; when all fit it becomes 0.
  for (int i = 49; i >= 15; --i) ASSERT_EQ(Send(TVM_DELETEITEM, 0, items[i]), 1);
  EXPECT_EQ(Next(TVGN_FIRSTVISIBLE, 0), items[0]);
  EXPECT_EQ(GetScrollPos(tree_, SB_VERT), 0);
  // Fixed rows stay at the top of the view.
  Send(TLM_OPTION, TLO_FIXEDROWS | TLO_WRITE, 2);
  // Rows 0 and 1 are fixed, so the first row that scrolls is the third item.
  EXPECT_EQ(Next(TLGN_FIRSTUNFIXED, 0), items[2]);
}

}  // namespace
