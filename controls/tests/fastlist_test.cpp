// The FastList's contract on one thread: the message table, rows, the state setters, the bound
// array with its deferred update on the frozen clock, row heights and the view.
#include "fastlist_fixture.h"
#include "winutil/fonts.h"

namespace {

// Drives the list through window messages and the bound array's change procedure, then checks
// results, logged notifications and, where no message shows the state, the instance's own fields.
// Several tests are one running sequence, so an expectation can depend on the rows, caret, styles
// and scripted answers left by the lines before it. Tests of delayed work freeze the clock and
// step it by 200 ms, pumping or peeking between steps to separate the request, the timer and the
// update.
TEST_F(FastListTest, MessageTableOfAnEmptyList) {
  EXPECT_EQ(RegisterFastListClass(nullptr), 1) << "a second registration returns at once";
  // WM_GETDLGCODE can carry the pending key message in lParam, and the expected answer depends on
  // its key: Return claims all keys, 'A' gets the same answer as no message.
  MSG returnKey{list_, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
  MSG otherKey{list_, WM_KEYDOWN, 'A', 0, 0, {}};
  struct Case {
    const char* what;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT expected;
  } cases[] = {
      {"top row of an empty list", LVM_GETTOPINDEX, 0, 0, -1},
      {"next row of an empty list", LVM_GETNEXTITEM, static_cast<WPARAM>(-1), 0, -1},
      {"deleting all of nothing", LVM_DELETEALLITEMS, 0, 0, 0},
      {"row count", LVM_GETITEMCOUNT, 0, 0, 0},
      {"caret row", LVM_GETSELECTIONMARK, 0, 0, -1},
      {"top row code", LVM_GETNEXTITEM, 0, FLNI_TOPROW, -1},
      {"user value stored by a read", FLM_OPTION, FLO_USERVALUE, 1234, 0},
      {"and given back", FLM_OPTION, FLO_USERVALUE, 0, 1234},
      {"slot 0", FLM_OPTION, 0, 55, 0},
      {"slot 0 written", FLM_OPTION, FLO_WRITE | 0, 55, 0},
      {"slot 17", FLM_OPTION, 17, 55, 0},
      {"slot 17 written", FLM_OPTION, FLO_WRITE | 17, 55, 0},
      {"plain states start at 0x0A", FLM_OPTION, FLO_PLAINSTATES, 0, 0x0A},
      {"the procedure is read-only", FLM_OPTION, FLO_WRITE | FLO_WNDPROC, 1,
       reinterpret_cast<LRESULT>(&FastListWndProc)},
      {"and stays", FLM_OPTION, FLO_WNDPROC, 0, reinterpret_cast<LRESULT>(&FastListWndProc)},
      {"selection count is read-only", FLM_OPTION, FLO_WRITE | FLO_SELCOUNT, 9, 0},
      {"the new extended style", LVM_SETEXTENDEDLISTVIEWSTYLE, 0, 0x10000010, 0x10000010},
      {"read back", LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0, 0x10000010},
      {"a masked change", LVM_SETEXTENDEDLISTVIEWSTYLE, 0x10, 0, 0x10000000},
      {"any timer id", WM_TIMER, 4711, 0, 0},
      {"dialog code without a message", WM_GETDLGCODE, 0, 0, DLGC_WANTARROWS | DLGC_WANTCHARS},
      {"dialog code for Return", WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(&returnKey),
       DLGC_WANTALLKEYS},
      {"dialog code for another key", WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(&otherKey),
       DLGC_WANTARROWS | DLGC_WANTCHARS},
      {"key up", WM_KEYUP, 'A', 0, 1},
      {"text of an item", LVM_SETITEMTEXTA, 0, 0, 0},
  };
  // Order matters because the cases share one window. The option read that passes 1234 returns the
  // old 0 and stores 1234 for the next read. An extended style with mask 0 replaces the whole
  // value, giving 0x10000010; mask 0x10 with value 0 then clears that one bit and leaves
  // 0x10000000.
  for (const Case& c : cases) EXPECT_EQ(Send(c.msg, c.wParam, c.lParam), c.expected) << c.what;
}

// The search starts after the given row: -1 therefore includes row 0, and 4 finds nothing among
// five rows. The top row code answers 0 even from start 2. A start of -5 and the code 0x10 both
// give -1.
TEST_F(FastListTest, NextItemCodes) {
  Rows(5);
  SetState(1, LVIS_SELECTED, LVIS_SELECTED);
  SetState(3, LVIS_SELECTED, LVIS_SELECTED);
  struct Case {
    int start;
    UINT code;
    LRESULT expected;
  } twoSelected[] = {
      {-1, LVNI_ALL, 0},      {4, LVNI_ALL, -1},      {-1, LVNI_SELECTED, 1}, {1, LVNI_SELECTED, 3},
      {3, LVNI_SELECTED, -1}, {-1, FLNI_FOCUSROW, 3}, {-1, FLNI_CARETROW, 3}, {2, FLNI_TOPROW, 0},
      {-5, LVNI_ALL, -1},     {0, 0x10, -1},
  };
  for (const Case& c : twoSelected)
    EXPECT_EQ(Send(LVM_GETNEXTITEM, static_cast<WPARAM>(c.start), c.code), c.expected)
        << "start " << c.start << " code " << c.code;
  SetState(1, 0, LVIS_SELECTED);
  // One selected row that is the caret: found only from rows before it.
  EXPECT_EQ(Send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 3);
  EXPECT_EQ(Send(LVM_GETNEXTITEM, 3, LVNI_SELECTED), -1);
  EXPECT_EQ(Send(LVM_GETNEXTITEM, 4, LVNI_SELECTED), -1);
  // No row was given LVIS_FOCUSED until here, yet the focus code answered 3, the row selected
  // last. Setting the bit moves the answer to 2, and LVNI_FOCUSED agrees.
  SetState(2, LVIS_FOCUSED, LVIS_FOCUSED);
  EXPECT_EQ(Send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), FLNI_FOCUSROW), 2);
  EXPECT_EQ(Send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 2);
}

TEST_F(FastListTest, InsertsAppendAndMoveTheCaret) {
  Rows(3);
  EXPECT_EQ(Insert(100, 0, 7), 3) << "beyond the count appends";
  EXPECT_EQ(Send(FLM_GETROWPARAM, 0, 3), 7);
  SetState(2, LVIS_SELECTED, LVIS_SELECTED);
  ASSERT_EQ(Send(LVM_GETSELECTIONMARK), 2);
  NoteLog::Get().Clear();
  // Inserting at 1 pushes caret row 2 down to row 3. The selected bit has to move with it, or
  // caret and selection would name different rows.
  EXPECT_EQ(Insert(1), 1);
  EXPECT_EQ(Send(LVM_GETSELECTIONMARK), 3) << "the caret moves with its row";
  EXPECT_EQ(Send(LVM_GETITEMSTATE, 3, 0), LVIS_SELECTED);
  auto notes = NoteLog::Get().Take({LVN_INSERTITEM});
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].item, 1);
  EXPECT_EQ(Insert(-1), -1) << "a negative index is refused";
  EXPECT_EQ(Send(LVM_INSERTITEMA, 0, 0), -1);
  // The refused inserts added nothing: three rows, the append and the insert at 1 make 5.
  EXPECT_EQ(Send(LVM_GETITEMCOUNT), 5);

  // A row inserted selected becomes the caret as a click makes it.
  EXPECT_EQ(Insert(0, LVIS_SELECTED), 0);
  EXPECT_EQ(Send(LVM_GETSELECTIONMARK), 0);
  // The old caret row was still selected before this insert, so a count of 1 shows the selection
  // was replaced and not extended.
  EXPECT_EQ(Send(LVM_GETSELECTEDCOUNT), 1);
}

// The deleted range, rows 1 to 3, holds both selected rows and the caret. Deselections are
// announced first, in ascending order. Deletions follow from the last row to the first, so an
// index in a later notification is not shifted by the earlier ones.
TEST_F(FastListTest, DeletingTheCaretsRangeNotifiesSelectedRowsThenEachRowLastFirst) {
  Rows(6);
  SetState(2, LVIS_SELECTED, LVIS_SELECTED);
  SetState(3, LVIS_SELECTED, LVIS_SELECTED);
  ASSERT_EQ(Send(LVM_GETSELECTIONMARK), 3);
  NoteLog::Get().Clear();
  EXPECT_EQ(Send(FLM_DELETEROWS, 1, 3), 1);
  EXPECT_EQ(Send(LVM_GETSELECTIONMARK), -1);
  EXPECT_EQ(Send(LVM_GETSELECTEDCOUNT), 0);
  EXPECT_EQ(Send(LVM_GETITEMCOUNT), 3);
  // Rows 0, 4 and 5 are left, so row 1 now carries 1004.
  EXPECT_EQ(Send(FLM_GETROWPARAM, 0, 1), 1004);
  auto notes = NoteLog::Get().Take({LVN_ITEMCHANGED, LVN_DELETEITEM});
  std::vector<std::pair<UINT, int>> seen;
  for (const Note& n : notes) seen.emplace_back(n.code, n.item);
  std::vector<std::pair<UINT, int>> expected = {{LVN_ITEMCHANGED, 2},
                                                {LVN_ITEMCHANGED, 3},
                                                {LVN_DELETEITEM, 3},
                                                {LVN_DELETEITEM, 2},
                                                {LVN_DELETEITEM, 1}};
  EXPECT_EQ(seen, expected);
  ASSERT_EQ(notes.size(), 5u);
  // notes[3] is the deletion of row 2. It still reports the selected state, although that row's
  // deselection was announced before it.
  EXPECT_EQ(notes[3].oldState, static_cast<UINT>(LVIS_SELECTED)) << "the deleted row's old state";
  EXPECT_EQ(notes[3].newState, 0u);

  // Three rows are left, so first 3 is one past the end. With INT32_MAX as first, adding the count
  // would overflow 32 bits.
  struct Case {
    int first, count;
  } refused[] = {{-1, 1}, {0, 0}, {0, -3}, {3, 1}, {INT32_MAX, 1}};
  for (const Case& c : refused)
    EXPECT_EQ(Send(FLM_DELETEROWS, static_cast<WPARAM>(c.first), c.count), 0) << c.first;
  // Here too first + count does not fit in 32 bits; rows 1 and 2 go and row 0 stays.
  EXPECT_EQ(Send(FLM_DELETEROWS, 1, INT32_MAX), 1) << "the range is cut at the count";
  EXPECT_EQ(Send(LVM_GETITEMCOUNT), 1);
  EXPECT_EQ(Send(LVM_DELETEITEM, static_cast<WPARAM>(-1)), 0);
}

TEST_F(FastListTest, NoDeleteNotifyAndAppends) {
  Send(LVM_SETEXTENDEDLISTVIEWSTYLE, FLX_NODELETENOTIFY, FLX_NODELETENOTIFY);
  // wParam is the number of rows and lParam the first value, which rises by one per row: 1000 rows
  // from 1 give row 999 the value 1000.
  EXPECT_EQ(Send(FLM_APPENDRANGE, 1000, 1), 1000);
  EXPECT_EQ(Send(FLM_GETROWPARAM, 0, 999), 1000);
  NoteLog::Get().Clear();
  EXPECT_EQ(Send(LVM_DELETEALLITEMS), 1);
  EXPECT_TRUE(NoteLog::Get().Take({LVN_DELETEITEM}).empty());
  EXPECT_EQ(Send(LVM_GETITEMCOUNT), 0);

  // The count is read without the insert flags; a negative count adds nothing.
  EXPECT_EQ(Send(FLM_APPENDRANGE, FLIF_DEFERRED | 3, 100), 3);
  EXPECT_EQ(Send(FLM_GETROWPARAM, 0, 2), 102);
  // Merely masking off the high bit would add five rows here; none may be added.
  EXPECT_EQ(Send(FLM_APPENDRANGE, 0x80000005u, 1), 0);
  LPARAM values[] = {11, 12};
  EXPECT_EQ(Send(FLM_APPENDROWS, 2, reinterpret_cast<LPARAM>(values)), 2);
  EXPECT_EQ(Send(FLM_GETROWPARAM, 0, 4), 12);
  EXPECT_EQ(Send(FLM_APPENDROWS, 2, 0), 0);
  // Three rows from the range and two from the array; the refused calls added nothing.
  EXPECT_EQ(Send(LVM_GETITEMCOUNT), 5);
}

// Each step is capacity + capacity / 2 + 64: 64 + 32 + 64 = 160, 160 + 80 + 64 = 304, 304 + 152 +
// 64 = 520, which covers the 400 rows.
TEST_F(FastListTest, RowTableGrowsByHalfPlus64WithAZeroedSpareRow) {
  std::vector<int32_t> capacities;
  for (int i = 0; i < 400; ++i) {
    Insert(i, 0, i + 1);
    if (capacities.empty() || capacities.back() != fl_->capacity)
      capacities.push_back(fl_->capacity);
  }
  EXPECT_EQ(capacities, (std::vector<int32_t>{64, 160, 304, 520}));
  // Index capacity lies one past the last usable row, so the table must be allocated with one row
  // more than its capacity.
  const FastListRow& spare = fl_->rows[fl_->capacity];
  EXPECT_EQ(spare.lParam, 0);
  EXPECT_EQ(spare.state, 0);
  // The last value is still right after the table has grown three times.
  EXPECT_EQ(Send(FLM_GETROWPARAM, 0, 399), 400);
}

TEST_F(FastListTest, CellTextsAndBuffers) {
  AddColumn();
  UseTextFromLParam();
  static char folder[] = "folder";
  static char glyphs[] = "\x03\x03\x12Name";
  Insert(0, 0, reinterpret_cast<LPARAM>(folder));
  Insert(1, 0, reinterpret_cast<LPARAM>(glyphs));

  char buffer[16] = "xyz";
  LVITEMA item{};
  item.pszText = buffer;
  // Capacity 4 holds three characters and the terminator, so "folder" is cut to "fol". The result
  // and cchTextMax still report the full length 6, which lets a caller notice the cut.
  item.cchTextMax = 4;
  EXPECT_EQ(Send(LVM_GETITEMTEXTA, 0, reinterpret_cast<LPARAM>(&item)), 6);
  EXPECT_STREQ(buffer, "fol");
  EXPECT_EQ(item.cchTextMax, 6);

  // With no room or no buffer the call still reports the full length but writes nothing, not even
  // a terminator.
  struct Case {
    LPSTR text;
    int capacity;
  } untouched[] = {{buffer, 0}, {buffer, -5}, {nullptr, 10}};
  for (const Case& c : untouched) {
    std::strcpy(buffer, "xyz");
    LVITEMA i{};
    i.pszText = c.text;
    i.cchTextMax = c.capacity;
    EXPECT_EQ(Send(LVM_GETITEMTEXTA, 0, reinterpret_cast<LPARAM>(&i)), 6);
    EXPECT_STREQ(buffer, "xyz") << "capacity " << c.capacity;
    i.mask = LVIF_TEXT;
    i.iItem = 0;
    // The capacity is set again because LVM_GETITEMTEXTA writes the text length into this field.
    i.cchTextMax = c.capacity;
    EXPECT_EQ(Send(LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&i)), 1);
    EXPECT_STREQ(buffer, "xyz") << "capacity " << c.capacity;
  }

  item.cchTextMax = sizeof buffer;
  EXPECT_EQ(Send(LVM_GETITEMTEXTA, 1, reinterpret_cast<LPARAM>(&item)), 4);
  EXPECT_STREQ(buffer, "Name") << "column 0 without its glyph codes";
  // Two rows exist, so row 2 is one past the end. The buffer still holds "Name" from the call
  // before, and must not keep it.
  item.cchTextMax = sizeof buffer;
  EXPECT_EQ(Send(LVM_GETITEMTEXTA, 2, reinterpret_cast<LPARAM>(&item)), 0);
  EXPECT_STREQ(buffer, "") << "a bad row empties the buffer";
  // One column was added, so subitem 1 is past the last.
  item.iSubItem = 1;
  item.cchTextMax = sizeof buffer;
  std::strcpy(buffer, "xyz");
  EXPECT_EQ(Send(LVM_GETITEMTEXTA, 0, reinterpret_cast<LPARAM>(&item)), 0);
  EXPECT_STREQ(buffer, "") << "so does a column past the last";

  // The extra mask bit asks for the text pointer itself. The item starts without a buffer and
  // receives the callback's own pointer with length 6, so nothing is copied and the text has to
  // outlive the call.
  LVITEMA pointer{};
  pointer.mask = LVIF_TEXT | 0x80000000u;
  pointer.iItem = 0;
  EXPECT_EQ(Send(LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&pointer)), 1);
  EXPECT_EQ(pointer.pszText, folder);
  EXPECT_EQ(pointer.cchTextMax, 6);
}

// A callback writing into the control's buffer and claiming more than its capacity.
int Overlong(void*, LPARAM, int, int, CellRequest* request) {
  // On entry text points at a writable buffer and length holds its capacity; the callback replaces
  // length with the size of the text it claims to have written.
  std::memset(request->text, 'x', static_cast<size_t>(request->length));
  request->length = 5000;
  return 1;
}

TEST_F(FastListTest, AnOverlongLengthInTheControlsBufferIsCut) {
  AddColumn();
  Send(FLM_OPTION, FLO_WRITE | FLO_TEXTCALLBACK, reinterpret_cast<LPARAM>(&Overlong));
  Insert(0);
  // At 6000 bytes the caller's buffer could take the claimed 5000, so it cannot be what cuts the
  // text; the limit has to be the control's own FL_CELL_CAPACITY.
  std::vector<char> buffer(6000, 0);
  LVITEMA item{};
  item.pszText = buffer.data();
  item.cchTextMax = static_cast<int>(buffer.size());
  EXPECT_EQ(Send(LVM_GETITEMTEXTA, 0, reinterpret_cast<LPARAM>(&item)), FL_CELL_CAPACITY);
  EXPECT_EQ(std::strlen(buffer.data()), static_cast<size_t>(FL_CELL_CAPACITY));
}

TEST_F(FastListTest, StateRangeSelectsDeselectsAndIsRefused) {
  Rows(5);
  FastListStateRange all{0, 5, LVIS_SELECTED, LVIS_SELECTED};
  EXPECT_EQ(Send(FLM_SETSTATERANGE, 0, reinterpret_cast<LPARAM>(&all)), 5);
  EXPECT_EQ(Send(LVM_GETSELECTEDCOUNT), 5);
  EXPECT_EQ(Send(LVM_GETSELECTIONMARK), 4) << "the last row is the caret";
  FastListStateRange none{0, 0x7FFFFFFF, 0, LVIS_SELECTED};
  EXPECT_EQ(Send(FLM_SETSTATERANGE, 0, reinterpret_cast<LPARAM>(&none)), 5);
  EXPECT_EQ(Send(LVM_GETSELECTEDCOUNT), 0);
  // A start below 0 counts as 0: this selects rows 0 and 1, as the count of 2 and the caret at 1
  // confirm further down.
  FastListStateRange fromBefore{-5, 2, LVIS_SELECTED, LVIS_SELECTED};
  EXPECT_EQ(Send(FLM_SETSTATERANGE, 0, reinterpret_cast<LPARAM>(&fromBefore)), 2);
  EXPECT_EQ(Send(FLM_SETSTATERANGE, 0, 0), 0);

  // From here the parent answers 1 to LVN_ITEMCHANGING, which refuses the change. The two selected
  // rows and the caret at 1 must survive the attempts that follow.
  NoteLog::Get().Answer(LVN_ITEMCHANGING, 1);
  EXPECT_EQ(Send(FLM_SETSTATERANGE, 0, reinterpret_cast<LPARAM>(&all)), 0);
  EXPECT_EQ(Send(LVM_GETSELECTEDCOUNT), 2);
  EXPECT_EQ(Send(LVM_GETSELECTIONMARK), 1) << "a refusal keeps the caret";
  // An exclusive selection also has to deselect other rows, so a refusal must not leave it half
  // done with the old rows already cleared.
  EXPECT_EQ(Send(FLM_SELECTROW, 0, 3), 0);
  EXPECT_EQ(Send(LVM_GETSELECTEDCOUNT), 2) << "an exclusive refusal keeps the old caret's row too";
  EXPECT_EQ(SetState(4, LVIS_CUT, LVIS_CUT), 0) << "other bits are asked too";
  EXPECT_EQ(Send(LVM_GETITEMSTATE, 4, 0), 0);
  NoteLog::Get().Answer(LVN_ITEMCHANGING, 0);
  EXPECT_EQ(SetState(4, LVIS_CUT, LVIS_CUT), 1);
  EXPECT_EQ(Send(LVM_GETITEMSTATE, 4, 0), LVIS_CUT);
}

TEST_F(FastListTest, CaretAndSelectionSetters) {
  Rows(4);
  EXPECT_EQ(Send(FLM_SELECTROW, 0, 1), 1);
  EXPECT_EQ(Send(FLM_SELECTROW, 0, 2), 1);
  EXPECT_EQ(Send(LVM_GETSELECTEDCOUNT), 1) << "selecting a row deselects the others";
  // Moving the mark selects row 3 but leaves row 2 selected, hence the count of 2; FLM_SELECTROW
  // would have cleared it.
  EXPECT_EQ(Send(LVM_SETSELECTIONMARK, 0, 3), 2) << "the previous caret";
  EXPECT_EQ(Send(LVM_GETSELECTEDCOUNT), 2);
  EXPECT_EQ(Send(FLM_SELECTROW, 0, 9), 0);
  // Unlike the mark, this action is exclusive: it makes row 0 the caret and leaves it the one
  // selected row.
  EXPECT_EQ(Send(FLM_ROWACTION, FLNI_CARETROW, 0), 1);
  EXPECT_EQ(Send(LVM_GETSELECTEDCOUNT), 1);
  EXPECT_EQ(Send(FLM_ROWACTION, FLNI_HOTROW, 2), 1);
  EXPECT_EQ(Send(LVM_GETNEXTITEM, 0, FLNI_HOTROW), 2);
  EXPECT_EQ(Send(FLM_ROWACTION, 0x200, 2), 0);
  // A caret row deselected by a toggle is selected again when asked to.
  SetState(0, 0, LVIS_SELECTED);
  // Deselecting row 0 leaves the caret on it, so the next FLM_SELECTROW names the row that is
  // already the caret. It must still set the bit and not stop because the caret is unchanged.
  EXPECT_EQ(Send(LVM_GETSELECTIONMARK), 0);
  EXPECT_EQ(Send(FLM_SELECTROW, 0, 0), 1);
  EXPECT_EQ(Send(LVM_GETITEMSTATE, 0, 0), LVIS_SELECTED);
  // Here wParam is the value and lParam the row. Row 4 is refused below because the last of the
  // four rows is 3.
  EXPECT_EQ(Send(FLM_SETROWPARAM, 77, 0), 1);
  EXPECT_EQ(Send(FLM_GETROWPARAM, 0, 0), 77);
  EXPECT_EQ(Send(FLM_SETROWPARAM, 77, 4), 0);
  EXPECT_EQ(Send(FLM_GETROWPARAM, 0, -1), 0);
}

// Reversing six entries moves row i to 5 - i: entry 1 goes to row 4, entry 4 to row 1 and entry 2
// to row 3. Selection, caret and focus sit on different entries, so each can be followed
// separately.
TEST_F(FastListTest, ReversingTheOwnersArrayCarriesSelectionAndCaret) {
  FileListChangeProc changed = Bind(6);
  count_ = 6;
  Change(changed, 0, 6, FLAC_INSERT);
  SetState(1, LVIS_SELECTED, LVIS_SELECTED);
  SetState(4, LVIS_SELECTED, LVIS_SELECTED);
  SetState(2, LVIS_FOCUSED, LVIS_FOCUSED);  // focus (and selection) on entry 2
  Send(LVM_SETSELECTIONMARK, 0, 4);
  ASSERT_EQ(Send(LVM_GETSELECTIONMARK), 4);
  ASSERT_EQ(Send(LVM_GETSELECTEDCOUNT), 3);

  // The before call has to come while the array is still in the old order, when a row's state can
  // still be matched to its entry.
  changed(instance_, 0, 6, FLAC_REORDER | FLAC_BEFORE);
  // Only the pointers change places. The entries keep their addresses, so each state word stays
  // with its entry and itemArray_ remains valid.
  std::reverse(items_.begin(), items_.end());
  changed(instance_, 0, 6, FLAC_REORDER);

  for (int i = 0; i < 6; ++i) EXPECT_EQ(Send(FLM_GETROWPARAM, 0, i), EntryValue(i)) << i;
  EXPECT_EQ(Send(LVM_GETITEMSTATE, 4, 0), LVIS_SELECTED) << "entry 1 is row 4 now";
  EXPECT_EQ(Send(LVM_GETITEMSTATE, 1, 0), LVIS_SELECTED) << "entry 4 is row 1 now";
  EXPECT_EQ(Send(LVM_GETITEMSTATE, 3, 0), LVIS_SELECTED | LVIS_FOCUSED) << "entry 2";
  EXPECT_EQ(Send(LVM_GETSELECTEDCOUNT), 3);
  EXPECT_EQ(Send(LVM_GETSELECTIONMARK), 1) << "the caret follows entry 4";
  EXPECT_EQ(Send(LVM_GETNEXTITEM, 0, FLNI_FOCUSROW), 3) << "the focus follows entry 2";
  // The row flags are in the upper 16 bits of the entry's state word; the shift is applied before
  // the mask.
  EXPECT_EQ(entries_[1].state >> 16 & FLRF_CARET, 0u) << "only the caret's entry had the mark";
  EXPECT_NE(entries_[4].state >> 16 & FLRF_CARET, 0u);
}

TEST_F(FastListTest, BoundChangesStayInsideRowsAndElements) {
  FileListChangeProc changed = Bind(8);
  // Five of the eight bound elements are in use, so later calls can name elements that have no row
  // yet.
  count_ = 5;
  Change(changed, 0, 5, FLAC_INSERT);
  EXPECT_EQ(Send(LVM_GETITEMCOUNT), 5);
  Change(changed, 2, 0, FLAC_INSERT);
  Change(changed, 2, -4, FLAC_DELETE);
  EXPECT_EQ(Send(LVM_GETITEMCOUNT), 5) << "a count of 0 or less changes nothing";
  count_ = 8;
  // Element 7 is announced while there are five rows. The new row lands at 5 but takes its value
  // from element 7, the index announced.
  Change(changed, 7, 1, FLAC_INSERT);
  EXPECT_EQ(Send(LVM_GETITEMCOUNT), 6) << "an insert beyond the rows appends";
  EXPECT_EQ(Send(FLM_GETROWPARAM, 0, 5), EntryValue(7));
  // Each count runs far past the end, and first + count would overflow 32 bits. The ranges are cut
  // at the rows: deleting from 2 leaves two of the six.
  Change(changed, 5, INT32_MAX, FLAC_UPDATE);
  Change(changed, 3, INT32_MAX, FLAC_REORDER);
  Change(changed, 2, INT32_MAX, FLAC_DELETE);
  EXPECT_EQ(Send(LVM_GETITEMCOUNT), 2);
  // An unbalanced bracket is reported in a message box, so an empty list shows that each before
  // call was matched.
  EXPECT_EQ(TakeMessageBoxesForTesting().size(), 0u);
}

TEST_F(FastListTest, AnAfterCallWithoutItsBeforeCallReportsAndLeavesTheLockFree) {
  FileListChangeProc changed = Bind(3);
  count_ = 3;
  // The answer is scripted in advance because the missing before call makes the next line open a
  // message box.
  ScriptMessageBox(IDOK);
  changed(instance_, 0, 3, FLAC_INSERT);
  auto boxes = TakeMessageBoxesForTesting();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Unlock Error");
  EXPECT_EQ(boxes[0].flags, static_cast<UINT>(MB_OK));
  EXPECT_EQ(boxes[0].text, std::to_string(FLU_ARRAYCHANGED_BRACKET));
  // A LockCount of -1 is the free state; the unmatched call must not release the lock more often
  // than it was taken.
  EXPECT_EQ(fl_->lock.LockCount.load(), -1);
  EXPECT_EQ(Send(LVM_GETITEMCOUNT), 3) << "the change itself is made under the lock";
}

TEST_F(FastListTest, DeferredUpdateOnTheFrozenClock) {
  FreezeClockForTesting(GetTickCount64());
  AdvanceClockForTesting(200);  // the scroll bar may follow at once
  Send(FLM_SETROWHEIGHT, 16);
  FileListChangeProc changed = Bind(10);
  PumpUntilIdle(100);
  // Clears the region left from creation, so that any update area found later comes from the
  // changes made below.
  ValidateRect(list_, nullptr);
  ASSERT_EQ(fl_->updateState, 0) << "no deferred update asked yet";
  count_ = 4;
  Change(changed, 0, 4, FLAC_INSERT);
  count_ = 6;
  Change(changed, 4, 2, FLAC_INSERT);
  // The two inserts share one FLM_UPDATE. PostedCount puts it back in the queue, so the pump
  // further down can still deliver it.
  EXPECT_EQ(PostedCount(list_, FLM_UPDATE), 1) << "one request for the burst";
  RECT r{};
  EXPECT_FALSE(GetUpdateRect(list_, &r, FALSE)) << "nothing repainted before the tick";

  // A row inserted selected in deferred mode is flagged and selected at the tick.
  FlLock(fl_);
  fl_->deferred = true;
  Insert(6, LVIS_SELECTED, 99);
  fl_->deferred = false;
  FlUnlock(fl_, 0);
  EXPECT_EQ(Send(LVM_GETSELECTEDCOUNT), 0);
  // Until the tick the row has just the request flag; the selected count is still 0.
  EXPECT_EQ(fl_->rows[6].flags & FLRF_SELECT, FLRF_SELECT);

  PumpUntilIdle(100);  // FLM_UPDATE sets the timer
  EXPECT_FALSE(GetUpdateRect(list_, &r, FALSE));
  AdvanceClockForTesting(200);
  MSG m;
  // The timer message is taken and dispatched by hand, because a full pump could also deliver
  // WM_PAINT and validate the region before it is read.
  ASSERT_TRUE(PeekMessageA(&m, list_, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_EQ(m.wParam, static_cast<WPARAM>(FL_TIMER_UPDATE));
  DispatchMessageA(&m);
  ASSERT_TRUE(GetUpdateRect(list_, &r, FALSE));
  EXPECT_EQ(r.top, 0);
  // 4 + 2 + 1 pending rows of 16 pixels reach down to 112.
  EXPECT_GE(r.bottom, 7 * 16) << "the pending rows";
  EXPECT_EQ(Send(LVM_GETSELECTIONMARK), 6);
  EXPECT_EQ(Send(LVM_GETITEMSTATE, 6, 0), LVIS_SELECTED);
  EXPECT_EQ(fl_->rows[6].flags & FLRF_SELECT, 0);

  // Deleting selected rows in a bracket: the count and caret come with the next tick.
  SetState(1, LVIS_SELECTED, LVIS_SELECTED);
  SetState(4, LVIS_SELECTED, LVIS_SELECTED);
  // The selected rows are 1, 4 and 6, the last from the deferred insert. Deleting rows 4 to 6
  // removes two of them and the caret.
  ASSERT_EQ(Send(LVM_GETSELECTEDCOUNT), 3);
  ASSERT_EQ(Send(LVM_GETSELECTIONMARK), 4) << "the caret lies in the deleted range";
  NoteLog::Get().Clear();
  changed(instance_, 4, 3, FLAC_DELETE | FLAC_BEFORE);
  // count_ drops between the two calls, so the before call sees seven elements and the after call
  // four.
  count_ = 4;
  changed(instance_, 4, 3, FLAC_DELETE);
  // Neither deletions nor deselections are announced one by one; a single FLN_SELCOUNTCHANGED
  // follows at the tick.
  EXPECT_TRUE(NoteLog::Get().Take({LVN_DELETEITEM, LVN_ITEMCHANGED}).empty());
  EXPECT_EQ(Send(LVM_GETITEMCOUNT), 4);
  AdvanceClockForTesting(200);
  PumpUntilIdle(100);
  auto notes = NoteLog::Get().Take({FLN_SELCOUNTCHANGED});
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].newState, 1u) << "selected rows";
  EXPECT_EQ(notes[0].oldState, 1u) << "the last selected row became the caret";
  EXPECT_EQ(Send(LVM_GETSELECTIONMARK), 1);
  EXPECT_EQ(PostedCount(list_, FLM_UPDATE), 0) << "the timer runs on; no new request";
}

TEST_F(FastListTest, AFullQueueSetsTheTimerAtOnce) {
  FreezeClockForTesting(GetTickCount64());
  FileListChangeProc changed = Bind(2);
  PumpUntilIdle(100);
  // Posts until the queue refuses more, so the update request below cannot be posted.
  while (PostMessageA(list_, WM_NULL, 0, 0)) {
  }
  count_ = 2;
  Change(changed, 0, 2, FLAC_INSERT);
  MSG m;
  int posted = 0;
  bool update = false;
  // Stops at WM_TIMER and WM_PAINT, which are generated on demand and were not posted, so they do
  // not belong in the count.
  while (PeekMessageA(&m, list_, 0, WM_USER + 0x1000, PM_REMOVE) && m.message != WM_TIMER &&
         m.message != WM_PAINT) {
    ++posted;
    update = update || m.message == FLM_UPDATE;
  }
  // 10000 is the default Windows limit for posted messages in one queue; a machine with another
  // limit gives another number.
  EXPECT_EQ(posted, 10000);
  EXPECT_FALSE(update);
  AdvanceClockForTesting(200);
  // With no FLM_UPDATE in the queue, a timer can exist only if the change itself set it. Without
  // that fallback the update would be lost.
  ASSERT_TRUE(PeekMessageA(&m, list_, WM_TIMER, WM_TIMER, PM_NOREMOVE));
  EXPECT_EQ(m.wParam, static_cast<WPARAM>(FL_TIMER_UPDATE));
}

TEST_F(FastListTest, RowHeightsAndPageSizes) {
  int automatic = static_cast<int>(Send(FLM_GETROWHEIGHT));
  EXPECT_GT(automatic, 8);
  struct Case {
    int height;
    DWORD extended;
    LRESULT result;
  } cases[] = {{17, 0, 16}, {17, FLX_ODDHEIGHTS, 17}, {0, 0, 1}, {1000, 0, 256}, {-7, 0, 1}};
  // Setting a height returns the one before it, so each case checks its predecessor's result as
  // well as its own.
  LRESULT previous = automatic;
  // An odd height is rounded down unless FLX_ODDHEIGHTS is set: 17 becomes 16. Heights are held
  // between 1 and 256, so 0 and -7 give 1. Only -1 is special, as shown after the loop.
  for (const Case& c : cases) {
    Send(LVM_SETEXTENDEDLISTVIEWSTYLE, FLX_ODDHEIGHTS, c.extended);
    EXPECT_EQ(Send(FLM_SETROWHEIGHT, static_cast<WPARAM>(c.height)), previous) << c.height;
    EXPECT_EQ(Send(FLM_GETROWHEIGHT), c.result) << c.height;
    previous = c.result;
  }
  EXPECT_EQ(Send(FLM_SETROWHEIGHT, static_cast<WPARAM>(-1)), 1);
  EXPECT_EQ(Send(FLM_GETROWHEIGHT), automatic) << "-1 restores the automatic height";

  Send(FLM_SETROWHEIGHT, 16);
  // 100 pixels at 16 per row give six full rows and a seventh partly visible.
  MoveWindow(list_, 0, 0, 200, 100, TRUE);
  EXPECT_EQ(Send(LVM_GETCOUNTPERPAGE), 7) << "a partly visible row counts";
  EXPECT_EQ(Send(FLM_GETFULLROWCOUNT), 6);
  NoteLog::Get().Clear();
  // The band takes 20 of the 100 pixels. The remaining 80 hold exactly five rows, so the two
  // counts agree.
  EXPECT_EQ(Send(FLM_OPTION, FLO_WRITE | FLO_BANDHEIGHT, 20), 0);
  EXPECT_EQ(Send(LVM_GETCOUNTPERPAGE), 5);
  EXPECT_EQ(Send(FLM_GETFULLROWCOUNT), 5);
  // 116 - 20 = 96 pixels, exactly six rows.
  MoveWindow(list_, 0, 0, 200, 116, TRUE);
  EXPECT_EQ(Send(FLM_GETFULLROWCOUNT), 6);
  EXPECT_EQ(NoteLog::Get().Take({FLN_BANDCHANGED}).size(), 2u) << "band set, then resized";

  // Style 0x400 rounds the automatic height up to even; grid lines add a line.
  Send(FLM_SETROWHEIGHT, static_cast<WPARAM>(-1));
  SetWindowLongA(list_, GWL_STYLE, GetWindowLongA(list_, GWL_STYLE) | FLWS_EVENHEIGHT);
  // An odd height goes up by one and an even one stays: 15 and 16 both give 16.
  EXPECT_EQ(Send(FLM_GETROWHEIGHT), (automatic + 1) & ~1);
  SetWindowLongA(list_, GWL_STYLE, GetWindowLongA(list_, GWL_STYLE) & ~FLWS_EVENHEIGHT);
  Send(LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_GRIDLINES, LVS_EX_GRIDLINES);
  EXPECT_EQ(Send(FLM_GETROWHEIGHT), automatic + 1);
}

TEST_F(FastListTest, FontsGiveTheBoldFontEllipsisWidthsAndTheAutomaticHeight) {
  auto height = [](HFONT font) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    // The old font goes back first, since a font should not stay selected in a device context that
    // is being released.
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return static_cast<int>(tm.tmHeight);
  };
  EXPECT_EQ(reinterpret_cast<HFONT>(Send(WM_GETFONT)), GetGuiFont(0));
  EXPECT_EQ(fl_->boldFont, GetGuiFont(1));
  // The automatic height is the font's height plus 3, but at least 9.
  EXPECT_EQ(Send(FLM_GETROWHEIGHT), std::max(9, height(GetGuiFont(0)) + 3));
  EXPECT_GT(fl_->ellipsisWidth, 0);

  LOGFONTA lf{};
  lf.lfHeight = -24;
  std::strcpy(lf.lfFaceName, "Arial");
  HFONT big = CreateFontIndirectA(&lf);
  Send(WM_SETFONT, reinterpret_cast<WPARAM>(big), TRUE);
  EXPECT_EQ(reinterpret_cast<HFONT>(Send(WM_GETFONT)), big);
  EXPECT_EQ(Send(FLM_GETROWHEIGHT), height(big) + 3);
  HFONT bold = fl_->boldFont;
  // A caller's font has no ready bold partner, so the list makes one and owns it; the handle is
  // kept to check its deletion later.
  ASSERT_NE(bold, big);
  LOGFONTA got{};
  ASSERT_EQ(GetObjectA(bold, sizeof got, &got), static_cast<int>(sizeof got));
  EXPECT_EQ(got.lfWeight, FW_BOLD);
  EXPECT_GT(fl_->boldEllipsisWidth, 0);

  // An owner's height stays through a font change; NULL returns to GUI font 0.
  Send(FLM_SETROWHEIGHT, 40);
  Send(WM_SETFONT, 0, FALSE);
  EXPECT_EQ(reinterpret_cast<HFONT>(Send(WM_GETFONT)), GetGuiFont(0));
  EXPECT_EQ(Send(FLM_GETROWHEIGHT), 40);
  // GetObjectType returns 0 for a handle that is no longer a GDI object.
  EXPECT_EQ(GetObjectType(bold), 0u) << "the owned bold font is deleted";
  // wParam picks the font: 0 the normal one, 1 the bold one, which draws the same text wider.
  EXPECT_LT(Send(LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>("Name")),
            Send(LVM_GETSTRINGWIDTHA, 1, reinterpret_cast<LPARAM>("Name")));
  EXPECT_EQ(Send(LVM_GETSTRINGWIDTHA, 0, 0), 0);
  // The caller's font still belongs to the caller. The list stopped using it at the NULL font
  // above and deleted just the bold one it had made.
  DeleteObject(big);
}

TEST_F(FastListTest, TopRowEnsureVisibleAndTheVerticalBar) {
  FreezeClockForTesting(GetTickCount64());
  Send(FLM_SETROWHEIGHT, 10);
  MoveWindow(list_, 0, 0, 200, 100, TRUE);  // ten full rows
  ASSERT_EQ(Send(FLM_GETFULLROWCOUNT), 10);
  Rows(40);
  Send(LVM_SETEXTENDEDLISTVIEWSTYLE, FLX_SCROLLNOTIFY, FLX_SCROLLNOTIFY);
  NoteLog::Get().Clear();
  // Scrolls no further than needed: 10 - 10 + 1 = 1 becomes the top row. The result is 1 for a
  // scroll, 0 if the row was already visible and -1 for a bad row.
  EXPECT_EQ(Send(LVM_ENSUREVISIBLE, 10, 0), 1);
  EXPECT_EQ(Send(LVM_GETTOPINDEX), 1) << "row 10 is the tenth fully visible row";
  EXPECT_EQ(Send(LVM_ENSUREVISIBLE, 5, 0), 0) << "already visible";
  EXPECT_EQ(Send(LVM_ENSUREVISIBLE, 40, 0), -1);
  EXPECT_EQ(Send(LVM_ENSUREVISIBLE, static_cast<WPARAM>(-1), 0), -1);
  // A target past the end is cut to 40 - 10 + 1 = 31, which leaves one empty line under the last
  // row.
  EXPECT_EQ(Send(FLM_SCROLLTOROW, 1000), 1);
  EXPECT_EQ(Send(LVM_GETTOPINDEX), 31) << "count - full rows + 1";
  // FLX_SCROLLNOTIFY is on, yet these programmatic moves send no FLN_SCROLL; LVM_SCROLL does.
  EXPECT_TRUE(NoteLog::Get().Take({FLN_SCROLL}).empty());
  // The page now starts at row 31, so the row after 30 is on it, nothing on the page comes before
  // 31, and no row lies below.
  EXPECT_EQ(Send(LVM_GETNEXTITEM, 30, FLNI_NEXTONPAGE), 31);
  EXPECT_EQ(Send(LVM_GETNEXTITEM, 31, FLNI_PREVONPAGE), -1);
  EXPECT_EQ(Send(LVM_GETNEXTITEM, 0, FLNI_BELOWPAGE), -1);
  Send(FLM_SCROLLTOROW, 0);
  EXPECT_EQ(Send(LVM_GETNEXTITEM, 0, FLNI_BELOWPAGE), 10);
  EXPECT_EQ(Send(FLM_ISCELLVISIBLE, 0, 3), 2);
  EXPECT_EQ(Send(FLM_ISCELLVISIBLE, 0, 10), 0);
  EXPECT_EQ(Send(FLM_ISCELLVISIBLE, 0, 99), -1);

  // LVM_SCROLL tells the parent first, which may refuse.
  NoteLog::Get().Answer(FLN_SCROLL, 1);
  EXPECT_EQ(Send(LVM_SCROLL, 0, 30), 0);
  NoteLog::Get().Answer(FLN_SCROLL, 0);
  // The distance is in pixels: 30 at 10 per row moves three rows, and the result counts rows.
  EXPECT_EQ(Send(LVM_SCROLL, 0, 30), 3);
  // The refused attempt was announced too, so both calls left a note.
  EXPECT_EQ(NoteLog::Get().Take({FLN_SCROLL}).size(), 2u);
  // With style 0x0008 the caret row is brought into view.
  SetWindowLongA(list_, GWL_STYLE, GetWindowLongA(list_, GWL_STYLE) | FLWS_CARETINVIEW);
  EXPECT_EQ(Send(FLM_SELECTROW, 0, 35), 1);
  // 35 - 10 + 1 = 26, the smallest scroll that shows row 35 in full.
  EXPECT_EQ(Send(LVM_GETTOPINDEX), 26);
  Send(FLM_SCROLLTOROW, 0);

  // The bar follows at most every 200 ms: the tick brings it up to date.
  PumpUntilIdle(100);
  AdvanceClockForTesting(200);
  PumpUntilIdle(100);
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(list_, SB_VERT, &si));
  // A scroll bar reaches nMax - nPage + 1 at most, here 40 - 10 + 1 = 31, which is the highest top
  // row found above.
  EXPECT_EQ(si.nMax, 40);
  EXPECT_EQ(si.nPage, 10u);
  EXPECT_EQ(si.nPos, 0);
}

TEST_F(FastListTest, EnableAndStyleChanges) {
  EnableWindow(list_, FALSE);
  EXPECT_TRUE(GetWindowLongA(list_, GWL_STYLE) & WS_DISABLED);
  EXPECT_FALSE(fl_->enabled);
  EnableWindow(list_, TRUE);
  EXPECT_FALSE(GetWindowLongA(list_, GWL_STYLE) & WS_DISABLED);
  EXPECT_TRUE(fl_->enabled);
  // A WM_ENABLE sent directly bypasses EnableWindow, so the system has not touched WS_DISABLED;
  // the list has to bring the style bit into line itself.
  Send(WM_ENABLE, FALSE);
  EXPECT_TRUE(GetWindowLongA(list_, GWL_STYLE) & WS_DISABLED) << "the bit agrees with wParam";
  EXPECT_FALSE(fl_->enabled);
  Send(WM_ENABLE, TRUE);
  EXPECT_FALSE(GetWindowLongA(list_, GWL_STYLE) & WS_DISABLED);

  Rows(3);
  // The style is changed after creation, so the list must refresh its own copy; with a stale copy
  // both rows would stay selected.
  SetWindowLongA(list_, GWL_STYLE, GetWindowLongA(list_, GWL_STYLE) | LVS_SINGLESEL);
  SetState(0, LVIS_SELECTED, LVIS_SELECTED);
  SetState(2, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_EQ(Send(LVM_GETSELECTEDCOUNT), 1) << "single selection from the style copy";
}

TEST_F(FastListTest, DestroyCallbackRunsLockedBeforeTheRowsGo) {
  struct Seen {
    HWND hwnd;
    LRESULT rows;
    bool locked;
  } seen{};
  // The callback is a plain function pointer made from a lambda, which cannot capture, so the
  // instance reaches it through a static.
  static FastListInstance* instance;
  instance = fl_;
  Rows(3);
  // The data pointer is set before the callback that will receive it.
  Send(FLM_OPTION, FLO_WRITE | FLO_DESTROYDATA, reinterpret_cast<LPARAM>(&seen));
  Send(FLM_OPTION, FLO_WRITE | FLO_DESTROYCALLBACK,
       reinterpret_cast<LPARAM>(+[](void* data, HWND hwnd) {
         auto* s = static_cast<Seen*>(data);
         s->hwnd = hwnd;
         // The list must still answer messages at this point, and a count of 3 shows its rows are
         // still there. The call comes from the thread that holds the lock, so it does not block.
         s->rows = SendMessageA(hwnd, LVM_GETITEMCOUNT, 0, 0);
         s->locked = FlHoldsLock(instance);
       }));
  DestroyWindow(list_);
  EXPECT_EQ(seen.hwnd, list_);
  EXPECT_EQ(seen.rows, 3);
  EXPECT_TRUE(seen.locked);
  // The instance belonged to the window just destroyed, so the fixture's pointer must not be used
  // again. TearDown needs only the parent, which still exists.
  fl_ = nullptr;
}

}  // namespace
