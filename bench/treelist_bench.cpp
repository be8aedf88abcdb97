/*
 * Times a TreeList window, driven purely by messages, at sorted insertion and at rebuilding its
 * row list. Each benchmark creates its own tree under one hidden parent window, fills it by item
 * number and destroys it at the end. Work that is not to be measured stays before the loop or
 * between PauseTiming and ResumeTiming.
 */
#include <benchmark/benchmark.h>

#include <cstdio>

#include "controls/treelist.h"

namespace {

HWND MakeTree() {
  RegisterTreeListClass(nullptr);
  // The static initializer runs once, so later trees reuse the parent and its class name is not
  // registered twice.
  static HWND parent = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "QfTreeBenchParent";
    RegisterClassA(&wc);
    return CreateWindowExA(0, "QfTreeBenchParent", "", WS_POPUP, 0, 0, 400, 400, nullptr,
                           nullptr, nullptr, nullptr);
  }();
  return CreateWindowExA(0, TREELIST_CLASSNAME, "", WS_CHILD | WS_VSCROLL, 0, 0, 300, 300,
                         parent, nullptr, nullptr, nullptr);
}

UINT Insert(HWND tree, UINT parent, const char* text, HTREEITEM after) {
  TVINSERTSTRUCTA ins{};
  ins.hParent = TREELIST_HANDLE(parent);
  ins.hInsertAfter = after;
  ins.item.mask = TVIF_TEXT;
  ins.item.pszText = const_cast<LPSTR>(text);
  return static_cast<UINT>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins)));
}

// 10,000 labels in a scrambled order, each inserted sorted under one parent.
void SortedInserts(benchmark::State& state) {
  HWND tree = MakeTree();
  char label[32];
  for (auto _ : state) {
    UINT p = Insert(tree, 0, "parent", TVI_LAST);
    for (unsigned i = 0; i < 10000; ++i) {
      // 7919 shares no factor with 10000, so each number from 0 to 9999 comes up once: 0, 7919,
      // 5838 and so on. The zero padding makes text order equal numeric order.
      std::snprintf(label, sizeof label, "folder %05u", (i * 7919u) % 10000u);
      Insert(tree, p, label, TVI_SORT);
    }
    state.PauseTiming();
    // Emptying the tree makes every iteration start from nothing, which is why the parent is
    // inserted anew each time.
    SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    state.ResumeTiming();
  }
  DestroyWindow(tree);
}
BENCHMARK(SortedInserts)->Unit(benchmark::kMillisecond);

// 100,000 rows: 100 expanded parents of 999 children; collapsing and expanding the first
// parent relists every row after it.
void Relist100000Rows(benchmark::State& state) {
  HWND tree = MakeTree();
  UINT first = 0;
  for (int p = 0; p < 100; ++p) {
    UINT parent = Insert(tree, 0, "p", TVI_LAST);
    if (!first) first = parent;
    for (int c = 0; c < 999; ++c) Insert(tree, parent, "c", TVI_LAST);
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, static_cast<LPARAM>(parent));
  }
  for (auto _ : state) {
    SendMessageA(tree, TVM_EXPAND, TVE_COLLAPSE, static_cast<LPARAM>(first));
    // Expanding again restores the starting state, so one iteration covers two relists.
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, static_cast<LPARAM>(first));
  }
  state.counters["rows"] = static_cast<double>(SendMessageA(tree, TLM_GETROWCOUNT, 0, 0));
  DestroyWindow(tree);
}
BENCHMARK(Relist100000Rows)->Unit(benchmark::kMillisecond);

}  // namespace
