// The TreeList called from a worker thread through its window procedure: deferred work reaches
// the window's thread through one posted TLM_RUNQUEUE, sorted inserts meet at the busy flag,
// deferred deletes leave the rows consistent at once.
#include <atomic>
#include <cstring>
#include <thread>

#include "treelist_fixture.h"

namespace {

class TreeThreadTest : public TreeListTest {
 protected:
  void SetUp() override {
    TreeListTest::SetUp();
    proc_ = reinterpret_cast<WNDPROC>(Send(TLM_OPTION, TLO_WNDPROC));
    ASSERT_NE(proc_, nullptr);
  }
  LRESULT Direct(UINT msg, WPARAM w, LPARAM l) { return proc_(tree_, msg, w, l); }
  UINT DirectInsert(UINT parent, const char* text, HTREEITEM after, UINT mask = 0) {
    TVINSERTSTRUCTA ins{};
    ins.hParent = TREELIST_HANDLE(parent);
    ins.hInsertAfter = after;
    ins.item.mask = TVIF_TEXT | mask;
    ins.item.pszText = const_cast<LPSTR>(text);
    return static_cast<UINT>(Direct(TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins)));
  }
  // Takes the posted TLM_RUNQUEUE messages off the queue; how many there were.
  int TakeRunQueuePosts(MSG* last) {
    int n = 0;
    MSG m;
    while (PeekMessageA(&m, tree_, TLM_RUNQUEUE, TLM_RUNQUEUE, PM_REMOVE)) {
      *last = m;
      ++n;
    }
    return n;
  }
  WNDPROC proc_ = nullptr;
};

TEST_F(TreeThreadTest, RequestsFromAWorkerRunInOrderOnTheWindowThread) {
  UINT a = Insert(0, "a");
  UINT b = Insert(0, "b");
  Insert(a, "a1");
  Insert(b, "b1");
  TreeParent::Get().Clear();
  LRESULT results[2] = {};
  std::thread worker([&] {
    results[0] = Direct(TVM_EXPAND, TVE_EXPAND | TLE_DEFERRED, static_cast<LPARAM>(a));
    results[1] = Direct(TVM_EXPAND, TVE_EXPAND | TLE_DEFERRED, static_cast<LPARAM>(b));
  });
  worker.join();
  EXPECT_EQ(results[0], 1);
  EXPECT_EQ(results[1], 1);
  EXPECT_TRUE(TreeParent::Get().Notes(TVN_ITEMEXPANDINGA).empty());
  MSG posted{};
  ASSERT_EQ(TakeRunQueuePosts(&posted), 1);
  EXPECT_EQ(DispatchMessageA(&posted), 2);
  EXPECT_EQ(Rows(), "a,a1,b,b1");
  std::vector<UINT> order;
  for (const TreeNote& n : TreeParent::Get().notes) {
    if (n.code != TVN_ITEMEXPANDINGA && n.code != TVN_ITEMEXPANDEDA) continue;
    order.push_back(n.newItem);
    EXPECT_EQ(n.thread, GetCurrentThreadId());
  }
  EXPECT_EQ(order, (std::vector<UINT>{a, a, b, b}));
  // The queue is empty and the flag clear: the next request posts again.
  EXPECT_EQ(Send(TLM_RUNQUEUE), 0);
  Direct(TVM_EXPAND, TVE_COLLAPSE | TLE_DEFERRED, static_cast<LPARAM>(a));
  EXPECT_EQ(TakeRunQueuePosts(&posted), 1);
  EXPECT_EQ(DispatchMessageA(&posted), 1);
  EXPECT_EQ(Rows(), "a,b,b1");
}

TEST_F(TreeThreadTest, DeferredStateBitsAndRelistingGoThroughTheQueue) {
  UINT p = Insert(0, "p");
  UINT got = 0;
  std::thread worker([&] {
    got = DirectInsert(p, "c", TVI_SORT, TVIF_STATE | TVIF_OTHERTHREAD);
    TVITEMA it{};
    it.mask = TVIF_STATE | TVIF_OTHERTHREAD;
    it.hItem = TREELIST_HANDLE(p);
    it.state = TVIS_EXPANDED | TVIS_BOLD;
    it.stateMask = TVIS_EXPANDED | TVIS_BOLD;
    Direct(TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&it));
  });
  worker.join();
  ASSERT_NE(got, 0u);
  EXPECT_EQ(State(p) & (TVIS_EXPANDED | TVIS_BOLD), static_cast<UINT>(TVIS_BOLD));
  EXPECT_EQ(Rows(), "p");
  MSG posted{};
  ASSERT_EQ(TakeRunQueuePosts(&posted), 1);
  EXPECT_EQ(DispatchMessageA(&posted), 3);  // the relisting, the state request, a redraw
  EXPECT_EQ(State(p) & TVIS_EXPANDED, static_cast<UINT>(TVIS_EXPANDED));
  EXPECT_EQ(Rows(), "p,c");
  EXPECT_EQ(TreeParent::Get().Notes(TVN_ITEMEXPANDEDA).size(), 1u);
}

TEST_F(TreeThreadTest, AFailedPostDoesNotStallTheQueue) {
  UINT a = Insert(0, "a");
  Insert(a, "a1");
  int filled = 0;
  while (PostMessageA(tree_, WM_NULL, 0, 0)) ++filled;
  ASSERT_GT(filled, 0);
  Send(TVM_EXPAND, TVE_EXPAND | TLE_DEFERRED, static_cast<LPARAM>(a));
  MSG m;
  for (int i = 0; i < filled; ++i) PeekMessageA(&m, tree_, 0, 0, PM_REMOVE);  // posts first
  MSG posted{};
  EXPECT_EQ(TakeRunQueuePosts(&posted), 0);
  // The next request posts again and both run.
  Send(TVM_EXPAND, TVE_COLLAPSE | TLE_DEFERRED, static_cast<LPARAM>(a));
  ASSERT_EQ(TakeRunQueuePosts(&posted), 1);
  EXPECT_EQ(DispatchMessageA(&posted), 2);
}

struct BusyProbe {
  TreeThreadTest* test = nullptr;
  TreeListInstance* tl = nullptr;
  std::atomic<bool> busy{false};  // the window thread is inside the compare function
  std::atomic<bool> workerStarted{false};
  UINT insertFromInside = 99;
  bool sawWaiter = false;
  int calls = 0;
};
BusyProbe* gProbe = nullptr;

int CALLBACK SlowCompare(HWND hwnd, HTREEITEM, LPCSTR siblingText, LPCSTR newText, LPARAM,
                         LPARAM) {
  BusyProbe& p = *gProbe;
  if (p.calls++ == 0) {
    // On the busy thread itself an insert fails at once.
    TVINSERTSTRUCTA ins{};
    ins.hParent = TVI_ROOT;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT;
    ins.item.pszText = const_cast<LPSTR>("inner");
    p.insertFromInside =
        static_cast<UINT>(SendMessageA(hwnd, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins)));
    p.busy = true;
    while (!p.workerStarted) Sleep(1);
    // A loaded machine may take a while to bring the worker to its wait; it ends as soon as seen.
    for (int i = 0; i < 60000 && !p.sawWaiter; ++i) {
      TreeListLock(p.tl);
      p.sawWaiter = p.tl->busyWaiters > 0;
      TreeListUnlockOnce(p.tl);
      if (!p.sawWaiter) Sleep(1);
    }
  }
  return std::strcmp(newText, siblingText);
}

TEST_F(TreeThreadTest, ASortedInsertFromAWorkerWaitsWhileTheWindowThreadIsBusy) {
  Insert(0, "a");
  Insert(0, "c");
  BusyProbe probe;
  probe.test = this;
  probe.tl = Instance();
  gProbe = &probe;
  UINT workerItem = 0;
  std::thread worker([&] {
    // Only while the window thread is busy: an insert made before would never wait.
    while (!probe.busy) Sleep(1);
    probe.workerStarted = true;
    workerItem = DirectInsert(0, "b", TVI_SORT, TVIF_OTHERTHREAD);
  });
  TVINSERTSTRUCTA ins{};
  ins.hParent = TVI_ROOT;
  ins.hInsertAfter = TLI_SORTCB;
  ins.item.mask = TVIF_TEXT;
  ins.item.hItem = reinterpret_cast<HTREEITEM>(&SlowCompare);
  ins.item.pszText = const_cast<LPSTR>("d");
  UINT mine = static_cast<UINT>(Send(TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins)));
  worker.join();
  gProbe = nullptr;
  EXPECT_EQ(probe.insertFromInside, 0u);
  EXPECT_TRUE(probe.sawWaiter);
  EXPECT_NE(mine, 0u);
  EXPECT_NE(workerItem, 0u);
  EXPECT_EQ(Children(0), "a,b,c,d");
  PumpUntilIdle(100);
  EXPECT_EQ(Rows(), "a,b,c,d");
}

TEST_F(TreeThreadTest, ADeferredDeleteLeavesNoStaleRows) {
  UINT p = Insert(0, "p");
  for (const char* l : {"c1", "c2", "c3"}) Insert(p, l);
  UINT q = Insert(0, "q");
  Expand(p);
  ASSERT_EQ(Rows(), "p,c1,c2,c3,q");
  std::thread worker([&] { Direct(TVM_DELETEITEM, TLDEL_DEFERRED, static_cast<LPARAM>(p)); });
  worker.join();
  EXPECT_EQ(Send(TLM_GETROWCOUNT), 1);
  EXPECT_EQ(Send(TLM_GETROWITEM, 0, 0), static_cast<LRESULT>(q));
  EXPECT_EQ(Send(TLM_GETROWITEM, 0, 1), 0);
  EXPECT_TRUE(TreeParent::Get().Notes(TVN_DELETEITEMA).empty());
  // A new item takes a freed slot and shows in no old row.
  Instance()->lastAllocated = 0;
  UINT n = Insert(q, "new");
  EXPECT_EQ(n, p);
  EXPECT_EQ(Rows(), "q");
  EXPECT_EQ(Send(TLM_GETITEMROW, 0, n), -1);
  PumpUntilIdle(100);  // the queued redraws and scroll-bar update
  EXPECT_EQ(Rows(), "q");

  // Deferred children-only delete of a selected child: the selection change is queued.
  UINT r = Insert(0, "r");
  UINT r1 = Insert(r, "r1");
  Expand(r);
  ASSERT_EQ(Send(TVM_SELECTITEM, TVGN_CARET, r1), 1);
  TreeParent::Get().Clear();
  std::thread again([&] { Direct(TVM_DELETEITEM, TLDEL_CHILDRENDEFERRED, static_cast<LPARAM>(r)); });
  again.join();
  EXPECT_EQ(Rows(), "q,r");
  EXPECT_TRUE(TreeParent::Get().Notes(TVN_SELCHANGEDA).empty());
  PumpUntilIdle(100);
  auto sel = TreeParent::Get().Notes(TVN_SELCHANGEDA);
  ASSERT_EQ(sel.size(), 1u);
  EXPECT_EQ(sel[0].oldItem, r1);
  EXPECT_EQ(sel[0].oldMask, 0x801Cu);
}

}  // namespace
