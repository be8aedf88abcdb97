// A FastList under a recording parent for the tests: the parent keeps every WM_NOTIFY it gets
// (from any thread) and answers codes a test has scripted; an owner array to bind; a text
// callback that shows each row's lParam as its text.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "controls/fastlist.h"
#include "fastlist_internal.h"
#include "platform/kernel/testing.h"
#include "platform/testing/testing.h"

// Puts one list window under a parent window and records what the parent is told, so a test can
// send a message and check both its result and the notifications it caused. The log is a single
// process-wide object that outlives each test, so SetUp and TearDown both clear it after pumping
// the queue. TearDown also ends the frozen clock and empties the recorded message boxes. Tests of
// a bound array call Bind first, then alter count_ or items_ and announce the change through the
// procedure Bind returned.
struct Note {
  UINT code;
  int item;
  UINT newState;
  UINT oldState;
  UINT changed;
};

class NoteLog {
 public:
  static NoteLog& Get() {
    static NoteLog log;
    return log;
  }
  // Drops scripted answers along with the notes, so a refusal set with Answer ends here; Take
  // empties the notes and leaves the answers.
  void Clear() {
    std::lock_guard<std::mutex> guard(mutex_);
    notes_.clear();
    answers_.clear();
  }
  void Answer(UINT code, LRESULT result) {
    std::lock_guard<std::mutex> guard(mutex_);
    answers_[code] = result;
  }
  // Returns matching notes in arrival order, or all of them for an empty list. The whole log is
  // emptied either way, so notes filtered out here are lost to a later Take.
  std::vector<Note> Take(const std::vector<UINT>& codes = {}) {
    std::lock_guard<std::mutex> guard(mutex_);
    std::vector<Note> out;
    for (const Note& n : notes_)
      if (codes.empty() || std::find(codes.begin(), codes.end(), n.code) != codes.end())
        out.push_back(n);
    notes_.clear();
    return out;
  }
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_NOTIFY) return DefWindowProcA(hwnd, msg, wParam, lParam);
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    Note n{hdr->code, -1, 0, 0, 0};
    static const UINT listViewShaped[] = {LVN_ITEMCHANGING, LVN_ITEMCHANGED, LVN_INSERTITEM,
                                          LVN_DELETEITEM, FLN_SELCOUNTCHANGED};
    if (std::find(std::begin(listViewShaped), std::end(listViewShaped), hdr->code) !=
        std::end(listViewShaped)) {
      // Only the codes listed above are read as NMLISTVIEW; other notifications may carry a
      // smaller structure, so they keep item -1 and zero states.
      auto* lv = reinterpret_cast<NMLISTVIEW*>(lParam);
      n = Note{hdr->code, lv->iItem, lv->uNewState, lv->uOldState, lv->uChanged};
    }
    NoteLog& log = Get();
    std::lock_guard<std::mutex> guard(log.mutex_);
    log.notes_.push_back(n);
    auto it = log.answers_.find(hdr->code);
    return it == log.answers_.end() ? 0 : it->second;
  }
  static const char* ClassName() {
    static const char* name = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = Proc;
      wc.lpszClassName = "QfNoteParent";
      RegisterClassA(&wc);
      return "QfNoteParent";
    }();
    return name;
  }

 private:
  std::mutex mutex_;
  std::vector<Note> notes_;
  std::map<UINT, LRESULT> answers_;
};

// An element of an owner array: the state word at 0, the row's value at 8.
struct OwnerEntry {
  uint32_t state;
  uint32_t spare;
  char name[16];
};
constexpr int32_t kEntryValueOffset = 8;

// Shows a row's lParam, a C string, as the text of every column.
inline int TextFromLParam(void*, LPARAM rowLParam, int first, int end, CellRequest* requests) {
  for (int c = first; c < end; ++c) {
    // requests starts at the first column asked for: with first 2, column 2 fills requests[0].
    CellRequest& r = requests[c - first];
    r.text = reinterpret_cast<char*>(rowLParam);
    r.length = r.text ? static_cast<int32_t>(std::strlen(r.text)) : 0;
  }
  return 1;
}

class FastListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(RegisterFastListClass(nullptr), 1);
    parent_ = CreateWindowExA(0, NoteLog::ClassName(), "parent", WS_OVERLAPPEDWINDOW, 0, 0, 400,
                              400, nullptr, nullptr, nullptr, nullptr);
    list_ = CreateWindowExA(0, FASTLIST_CLASS, "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 200, parent_,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(7)), nullptr, nullptr);
    ASSERT_NE(list_, nullptr);
    fl_ = FlFromWindow(list_);
    // Messages left over from creation are drained before the log is cleared, so their
    // notifications do not show up in the test.
    PumpUntilIdle(100);
    NoteLog::Get().Clear();
  }
  void TearDown() override {
    if (IsWindow(parent_)) DestroyWindow(parent_);
    PumpUntilIdle(100);
    NoteLog::Get().Clear();
    ThawClockForTesting();
    TakeMessageBoxesForTesting();
  }
  LRESULT Send(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessageA(list_, msg, wParam, lParam);
  }
  int Insert(int at, UINT state = 0, LPARAM value = 0) {
    LVITEMA item{};
    item.mask = LVIF_PARAM | LVIF_STATE;
    item.iItem = at;
    item.state = state;
    item.stateMask = 0xFFFF;
    item.lParam = value;
    return static_cast<int>(Send(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
  }
  void Rows(int n) {
    // Row i carries 1000 + i, so a value of 1004 identifies the row inserted at 4 after others
    // have moved or gone.
    for (int i = 0; i < n; ++i) Insert(i, 0, 1000 + i);
  }
  LRESULT SetState(int row, UINT state, UINT mask) {
    LVITEMA item{};
    item.state = state;
    item.stateMask = mask;
    return Send(LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  }
  void AddColumn() {
    LVCOLUMNA column{};
    column.mask = LVCF_WIDTH;
    column.cx = 100;
    // The internal function is called directly and not through a message, so the lock is taken
    // here.
    FlLock(fl_);
    FlInsertColumnRecord(fl_, fl_->columnCount, &column);
    FlUnlock(fl_, 0);
  }
  void UseTextFromLParam() {
    Send(FLM_OPTION, FLO_WRITE | FLO_TEXTCALLBACK, reinterpret_cast<LPARAM>(&TextFromLParam));
  }
  // Binds the owner array of n entries named "e0", "e1", ...
  FileListChangeProc Bind(int n) {
    // entries_ gets its final size first, because items_ stores addresses into it that a later
    // resize would invalidate.
    entries_.assign(static_cast<size_t>(n), OwnerEntry{});
    items_.clear();
    for (int i = 0; i < n; ++i) {
      snprintf(entries_[static_cast<size_t>(i)].name, sizeof entries_[0].name, "e%d", i);
      items_.push_back(reinterpret_cast<char*>(&entries_[static_cast<size_t>(i)]));
    }
    // Taken after the last push_back, which may move the vector's storage.
    itemArray_ = items_.data();
    // Binding starts with no elements; the test raises count_ and announces the rows itself.
    count_ = 0;
    FastListBinding binding{&itemArray_, &count_, nullptr, nullptr, kEntryValueOffset, 0};
    EXPECT_EQ(Send(FLM_BINDARRAY, 0, reinterpret_cast<LPARAM>(&binding)), 1);
    instance_ = binding.instance;
    return binding.changed;
  }
  LPARAM EntryValue(int i) {
    return reinterpret_cast<LPARAM>(items_[static_cast<size_t>(i)] + kEntryValueOffset);
  }
  // One announced change of the owner array, as the file list makes it.
  void Change(FileListChangeProc changed, int first, int count, uint32_t kind) {
    // Both calls see the array as the test has already changed it. A test that must alter the
    // array between them makes the two calls itself.
    changed(instance_, first, count, kind | FLAC_BEFORE);
    changed(instance_, first, count, kind);
  }
  static int PostedCount(HWND hwnd, UINT msg) {
    int n = 0;
    MSG m;
    std::vector<MSG> keep;
    // Messages are removed to count them and posted back below, so a pending request can still be
    // delivered later.
    while (PeekMessageA(&m, hwnd, msg, msg, PM_REMOVE)) {
      // WM_TIMER and WM_PAINT are generated on demand, WM_PAINT for as long as the window is
      // invalid, so counting them might not end.
      if (m.message == WM_TIMER || m.message == WM_PAINT) break;
      keep.push_back(m);
      ++n;
    }
    for (const MSG& k : keep) PostMessageA(k.hwnd, k.message, k.wParam, k.lParam);
    return n;
  }

  HWND parent_ = nullptr;
  HWND list_ = nullptr;
  FastListInstance* fl_ = nullptr;
  std::vector<OwnerEntry> entries_;
  std::vector<char*> items_;
  char** itemArray_ = nullptr;
  int32_t count_ = 0;
  void* instance_ = nullptr;
};
