// A TreeList in a recording parent window, for the tree-list tests: every notification the
// parent gets is kept with its item, and a test may answer notifications by code.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "controls/treelist.h"
#include "platform/kernel/threads.h"
#include "platform/testing/testing.h"
#include "treelist_internal.h"

// Items are kept as 32-bit numbers cut from the handles. For a code that carries no NMTREEVIEWA,
// only code and thread are filled and the rest stays 0, so a 0 item there says nothing about the
// tree.
struct TreeNote {
  UINT code;
  UINT action;
  UINT oldItem, newItem;
  UINT oldMask, oldState;
  UINT newState;
  LPARAM oldParam;
  DWORD thread;
};

// One object serves the whole process because the static window procedure has no other way to
// reach a test's data. Its contents outlast a test, which is why the fixture clears it on both
// sides. The mutex guards notes and handlers; a test that reads notes directly does so without
// that lock, so no other thread may be notifying then.
class TreeParent {
 public:
  static TreeParent& Get() {
    static TreeParent p;
    return p;
  }
  std::mutex mutex;
  std::vector<TreeNote> notes;
  std::map<UINT, std::function<LRESULT(NMHDR*)>> handlers;

  // Handlers go together with the notes, so a test that clears in the middle must install its
  // handlers again afterwards.
  void Clear() {
    std::lock_guard<std::mutex> lock(mutex);
    notes.clear();
    handlers.clear();
  }
  // The result is a copy taken under the lock, so a caller may loop over it while further
  // notifications are appended.
  std::vector<TreeNote> Notes(UINT code) {
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<TreeNote> out;
    for (auto& n : notes)
      if (n.code == code) out.push_back(n);
    return out;
  }
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_NOTIFY) return DefWindowProcA(hwnd, msg, wParam, lParam);
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    TreeParent& p = Get();
    TreeNote note{hdr->code, 0, 0, 0, 0, 0, 0, 0, GetCurrentThreadId()};
    UINT c = hdr->code;
    // These codes come with an NMTREEVIEWA. Other notifications carry other structures behind the
    // NMHDR, so their item fields must not be read through this cast.
    if (c == TVN_SELCHANGINGA || c == TVN_SELCHANGEDA || c == TVN_ITEMEXPANDINGA ||
        c == TVN_ITEMEXPANDEDA || c == TVN_DELETEITEMA) {
      auto* nm = reinterpret_cast<NMTREEVIEWA*>(lParam);
      note.action = nm->action;
      note.oldItem = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(nm->itemOld.hItem));
      note.newItem = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(nm->itemNew.hItem));
      note.oldMask = nm->itemOld.mask;
      note.oldState = nm->itemOld.state;
      note.newState = nm->itemNew.state;
      note.oldParam = nm->itemOld.lParam;
    }
    // The handler is copied out and called after the lock is released. A handler that sends the
    // tree a message can bring another notification into Proc on the same thread, and locking this
    // non-recursive mutex twice would hang.
    std::function<LRESULT(NMHDR*)> handler;
    {
      std::lock_guard<std::mutex> lock(p.mutex);
      p.notes.push_back(note);
      auto it = p.handlers.find(c);
      if (it != p.handlers.end()) handler = it->second;
    }
    // Without a handler the answer is 0, which vetoes nothing: selection, expansion and scrolling
    // go ahead.
    return handler ? handler(hdr) : 0;
  }
  static const char* ClassName() {
    // The static initializer registers the class on the first call and later calls just return the
    // name, so every fixture can ask for it freely.
    static const char* name = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = Proc;
      wc.lpszClassName = "QfTreeParent";
      RegisterClassA(&wc);
      return "QfTreeParent";
    }();
    return name;
  }
};

class TreeListTest : public ::testing::Test {
 protected:
  // The parent has to exist before Create, which passes parent_ to the new tree. The final pump
  // works off messages left from creation, so a test starts with a quiet queue.
  void SetUp() override {
    ASSERT_TRUE(RegisterTreeListClass(nullptr));
    TreeParent::Get().Clear();
    parent_ = CreateWindowExA(0, TreeParent::ClassName(), "", WS_POPUP | WS_VISIBLE, 0, 0, 300,
                              300, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(parent_, nullptr);
    tree_ = Create(Style());
    ASSERT_NE(tree_, nullptr);
    PumpUntilIdle(50);
  }
  void TearDown() override {
    // Ends an injected allocation failure that a test left armed by stopping early at an ASSERT;
    // otherwise it would strike in a later test.
    TreeListFailAllocationForTesting(0);
    // tree_ is null when SetUp stopped early or when a test destroyed the tree itself and reset
    // the member.
    if (tree_) DestroyWindow(tree_);
    DestroyWindow(parent_);
    PumpUntilIdle(50);
    // Clearing comes last because destroying the windows and pumping can still add notes.
    TreeParent::Get().Clear();
  }
  // SetUp calls this once the test object is fully built, so a derived fixture can override it to
  // choose other styles.
  virtual DWORD Style() { return TVS_HASBUTTONS | TVS_HASLINES; }

 public:  // table-driven cases call these
  // The size matters to the scrolling test: 200 pixels hold 20 rows of height 10. The new window
  // is returned and not stored, so a caller that makes a second tree must destroy it.
  HWND Create(DWORD style) {
    return CreateWindowExA(0, TREELIST_CLASSNAME, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | style,
                           0, 0, 200, 200, parent_, reinterpret_cast<HMENU>(7), nullptr,
                           nullptr);
  }
  LRESULT Send(UINT msg, WPARAM w = 0, LPARAM l = 0) { return SendMessageA(tree_, msg, w, l); }
  TreeListInstance* Instance() { return TreeListFromWindow(tree_); }

  // Inserts a label under parent at a position; the new number (0 on failure).
  UINT Insert(UINT parent, const char* text, HTREEITEM after = TVI_LAST, UINT extraMask = 0,
              LPARAM param = 0) {
    TVINSERTSTRUCTA ins{};
    ins.hParent = TREELIST_HANDLE(parent);
    ins.hInsertAfter = after;
    // TVIF_PARAM is always set, so an item inserted without a param gets an explicit 0.
    ins.item.mask = TVIF_TEXT | TVIF_PARAM | extraMask;
    ins.item.pszText = const_cast<LPSTR>(text);
    ins.item.lParam = param;
    return static_cast<UINT>(Send(TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins)));
  }
  std::string Text(UINT item) {
    char buffer[256] = {};
    TVITEMA it{};
    it.mask = TVIF_TEXT;
    it.hItem = TREELIST_HANDLE(item);
    it.pszText = buffer;
    it.cchTextMax = sizeof buffer;
    if (!Send(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it))) return "<none>";
    return buffer;
  }
  UINT Next(UINT code, UINT item) {
    return static_cast<UINT>(Send(TVM_GETNEXTITEM, code, static_cast<LPARAM>(item)));
  }
  // The labels of parent's children in order, "a,b,c".
  std::string Children(UINT parent) {
    std::string out;
    // A parent of 0 is turned into 0xFFFF0000, the low 32 bits of TVI_ROOT, so Children(0) lists
    // the top level.
    for (UINT c = Next(TVGN_CHILD, parent ? parent : 0xFFFF0000u); c; c = Next(TVGN_NEXT, c)) {
      if (!out.empty()) out += ",";
      out += Text(c);
    }
    return out;
  }
  // Joins the labels of the rows on display, top to bottom. Children of a collapsed item are
  // missing here although Children lists them, so comparing the two tells a tree change from a
  // display change.
  std::string Rows() {
    std::string out;
    LRESULT n = Send(TLM_GETROWCOUNT);
    for (LRESULT r = 0; r < n; ++r) {
      if (!out.empty()) out += ",";
      out += Text(static_cast<UINT>(Send(TLM_GETROWITEM, 0, r)));
    }
    return out;
  }
  UINT State(UINT item) { return static_cast<UINT>(Send(TVM_GETITEMSTATE, item)); }
  LRESULT Expand(UINT item, WPARAM action = TVE_EXPAND) {
    return Send(TVM_EXPAND, action, static_cast<LPARAM>(item));
  }

  HWND parent_ = nullptr;
  HWND tree_ = nullptr;
};
