// Tests of CPointerArray, CRecordArray and CStructArray: growth and shrinking, ownership, the
// previous block, the searches with their flags and the sorts.
#include "textlib/arrays.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {
// Two 4-byte fields without padding: the tests address key at byte offset 0 and value at 4, and
// compare whole records as 8 bytes.
struct Rec {
  int32_t key;
  int32_t value;
};

// The copy is made with new[] to suit the delete[] with which the tests release elements they get
// back.
char* HeapText(const char* text) {
  char* copy = new char[std::strlen(text) + 1];
  std::strcpy(copy, text);
  return copy;
}
}  // namespace

TEST(PointerArray, GrowsTo16ThenByHalf) {
  CPointerArray a;
  int dummy[40];
  std::vector<int32_t> capacities;
  for (int i = 0; i < 40; ++i) {
    // Index -1 appends.
    a.InsertAt(&dummy[i], -1);
    capacities.push_back(a.m_nCapacity);
  }
  EXPECT_EQ(capacities[0], 16);
  EXPECT_EQ(capacities[15], 16);
  // The 17th element does not fit in 16, so the capacity becomes 17 * 3 / 2 = 25; the 26th then
  // makes it 26 * 3 / 2 = 39.
  EXPECT_EQ(capacities[16], 25);
  EXPECT_EQ(capacities[25], 39);
  EXPECT_EQ(a.GetCount(), 40);
  EXPECT_EQ(a.m_pData[39], &dummy[39]);

  CPointerArray stepped(0, 10);
  stepped.InsertAt(&dummy[0], 0);
  EXPECT_EQ(stepped.m_nCapacity, 10);
  void* many[12];
  for (int i = 0; i < 12; ++i) many[i] = &dummy[i];
  stepped.InsertRange(many, 0, 12);  // 13 elements: 10 * ((12 + 10) / 10 + 1)
  EXPECT_EQ(stepped.m_nCapacity, 30);
  // The range went in at index 0, which pushed the one earlier element to the end.
  EXPECT_EQ(stepped.m_pData[12], &dummy[0]);
}

TEST(PointerArray, KeepsThePreviousBlockUntilTheNextReallocation) {
  CPointerArray a;
  int x = 0;
  // Sixteen elements fill the first block exactly, so the next insertion has to reallocate.
  for (int i = 0; i < 16; ++i) a.InsertAt(&x, -1);
  void** before = a.m_pData;
  a.InsertAt(&x, 0);  // grows: the old block becomes the previous one
  EXPECT_NE(a.m_pData, before);
  EXPECT_EQ(a.m_pPrevData, before);
  EXPECT_EQ(before[15], &x);  // still readable (the sanitizer build checks it)
  // An end of -1 means up to the last element, and the number removed is returned.
  EXPECT_EQ(a.RemoveRange(0, -1), 17);
  EXPECT_EQ(a.m_pData, nullptr);
  EXPECT_EQ(a.m_nCapacity, 0);
  // Emptying the array gives up the current block, yet a previous block is still held.
  EXPECT_NE(a.m_pPrevData, nullptr);
}

TEST(PointerArray, OwnsCopiesAndTakesOverPointers) {
  CPointerArray owning(1);
  char caller[] = "caller";
  // The third argument is a byte length; 7 covers the six letters and the terminator.
  EXPECT_EQ(owning.InsertAt(caller, -1, 7), 0);  // a copy
  EXPECT_NE(owning.m_pData[0], caller);
  EXPECT_STREQ(static_cast<char*>(owning.m_pData[0]), "caller");
  char* given = HeapText("given");
  EXPECT_EQ(owning.InsertAt(given, 0, 0), 0);  // length 0: the pointer itself
  EXPECT_EQ(owning.m_pData[0], given);
  void* range[2] = {HeapText("r1"), HeapText("r2")};
  // The two pointers are taken over at index 1, so the order is now given, r1, r2, caller.
  EXPECT_EQ(owning.InsertRange(range, 1, 2), 1);
  EXPECT_EQ(owning.GetCount(), 4);

  // SetAt does not free the element it replaces: the caller keeps it.
  void* replaced = owning.m_pData[1];
  EXPECT_EQ(owning.SetAt(HeapText("new"), 1), 1);
  delete[] static_cast<char*>(replaced);
  // An index past the end appends, and the index really used is returned.
  EXPECT_EQ(owning.SetAt(HeapText("end"), 99), 4);
  EXPECT_STREQ(static_cast<char*>(owning.m_pData[4]), "end");

  // Detaching removes the element without freeing it, so the test must delete it.
  char* detached = static_cast<char*>(owning.DetachAt(0));
  EXPECT_EQ(detached, given);
  delete[] detached;
  // Four elements are left, so index 4 is one past the last.
  EXPECT_EQ(owning.DetachAt(4), nullptr);
  EXPECT_EQ(owning.RemoveRange(0, 1), 1);  // frees it
  EXPECT_EQ(owning.GetCount(), 3);
  // The rest is freed by the destructor (the leak checker watches).

  CPointerArray borrowing;
  int value = 7;
  borrowing.InsertAt(&value, 0, 4);  // not owning: never copies
  EXPECT_EQ(borrowing.m_pData[0], &value);
  int out = 0;
  // The call both returns the element pointer and copies 4 bytes to out; as the next checks show,
  // a null out or an index past the end gives null.
  EXPECT_EQ(borrowing.GetAt(0, &out, 4), &value);
  EXPECT_EQ(out, 7);
  EXPECT_EQ(borrowing.GetAt(0, nullptr, 4), nullptr);
  EXPECT_EQ(borrowing.GetAt(1, &out, 4), nullptr);
  EXPECT_EQ(borrowing.GetInt(0, 0), 7);
  // For a missing element the result is 0, which cannot be told from a stored 0.
  EXPECT_EQ(borrowing.GetInt(3, 0), 0);
}

TEST(PointerArray, SetElementSizeOnlyWhileEmpty) {
  CPointerArray a;
  int x = 0;
  EXPECT_EQ(a.SetElementSize(0, 5), 1);
  a.InsertAt(&x, 0);
  EXPECT_EQ(a.m_nCapacity, 5);
  EXPECT_EQ(a.SetElementSize(8, 3), 0);  // refused size, but the step is taken
  EXPECT_EQ(a.m_nElementSize, 0);
  EXPECT_EQ(a.m_nGrowBy, 3);
  // A step of -1 leaves the current one in place, even on an array that already has elements.
  EXPECT_EQ(a.SetElementSize(0, -1), 1);
  EXPECT_EQ(a.m_nGrowBy, 3);
}

TEST(PointerArray, SearchesAndSortsElements) {
  Rec recs[] = {{9, 0}, {1, 1}, {5, 2}, {5, 3}, {-2, 4}};
  CPointerArray a;
  for (Rec& r : recs) a.InsertAt(&r, -1);
  EXPECT_EQ(a.ScanInt(5, 0, -1, 0), 2);
  // The last argument is a byte offset into the element, so this looks for 3 in the second field.
  EXPECT_EQ(a.ScanInt(3, 0, -1, 4), 3);
  EXPECT_EQ(a.ScanInt(5, 3, -1, 0), 3);
  EXPECT_EQ(a.ScanInt(5, -1, -1, 0), -1);  // a negative start is above the count
  const int32_t key[] = {5, 3};
  // The eight key bytes have the layout of the record {5, 3}, which singles out one of the two
  // records with key 5.
  EXPECT_EQ(a.ScanBytes(key, 0, -1, 8, 0), 3);
  // The two 32-bit halves are matched against key and value, so 5 and 2 find record 2.
  EXPECT_EQ(a.ScanInt64(5, 2, 0, -1, 0), 2);

  a.SortFn(ArrayCompareInt, nullptr, 0, 0, -1, 0);
  std::vector<int32_t> keys;
  for (int i = 0; i < a.GetCount(); ++i) keys.push_back(a.GetInt(i, 0));
  EXPECT_EQ(keys, (std::vector<int32_t>{-2, 1, 5, 5, 9}));
  // The keys 5 stand at 2 and 3 after sorting: flag 2 gives the first of them and flag 4 the index
  // after the last.
  EXPECT_EQ(a.FindKey32(5, 0, -1, 0, 2), 2);
  EXPECT_EQ(a.FindKey32(5, 0, -1, 0, 4), 4);
  EXPECT_EQ(a.FindKey32(-2, 0, -1, 0, 1), -1);  // unsigned: -2 is the largest key
  // In unsigned order -2 counts as 0xFFFFFFFE and moves to the end, and the search that failed
  // above now finds it.
  a.SortFn(ArrayCompareUInt, nullptr, 0, 0, -1, 0);
  EXPECT_EQ(a.GetInt(4, 0), -2);
  EXPECT_EQ(a.FindKey32(-2, 0, -1, 0, 1), 4);
  // This comparison gets the array and two indices instead of element pointers. The final 1
  // reverses the order, so the values run from 4 down to 0.
  a.Sort([](const CPointerArray* arr, int32_t i,
            int32_t j) { return arr->GetInt(i, 4) - arr->GetInt(j, 4); },
         0, -1, 1);
  EXPECT_EQ(a.GetInt(0, 4), 4);
  EXPECT_EQ(a.GetInt(4, 4), 0);
}

TEST(RecordArray, BothConstructorFormsGiveTheSameArray) {
  CRecordArray sized(860, 8);
  // With a single argument the constructor takes the growth step, not the record size; the size
  // has to follow through SetElementSize, where -1 keeps the step of 8.
  CRecordArray stepped(8);
  EXPECT_EQ(stepped.SetElementSize(860, -1), 1);
  for (CRecordArray* a : {&sized, &stepped}) {
    EXPECT_EQ(a->m_nElementSize, 860);
    EXPECT_EQ(a->m_nGrowBy, 8);
  }
  CRecordArray plain;
  EXPECT_EQ(plain.m_nElementSize, 0);
  EXPECT_EQ(plain.m_nGrowBy, 0);
}

TEST(RecordArray, GrowsByStepAndByHalf) {
  CRecordArray stepped(sizeof(Rec), 8);
  std::vector<int32_t> capacities;
  for (int i = 0; i < 9; ++i) {
    stepped.InsertNew(-1);
    capacities.push_back(stepped.m_nCapacity);
  }
  EXPECT_EQ(capacities[0], 8);
  EXPECT_EQ(capacities[7], 8);
  // With a step of 8, the ninth record takes the capacity from 8 to 16.
  EXPECT_EQ(capacities[8], 16);

  CRecordArray half(sizeof(Rec), 0);
  Rec r = {1, 2};
  for (int i = 0; i < 17; ++i) half.InsertAt(&r, -1, 1);
  EXPECT_EQ(half.m_nCapacity, 25);  // (1 + 16) * 3 / 2 for the 17th
  std::vector<Rec> many(30, r);
  CRecordArray bulk(sizeof(Rec), 0);
  bulk.InsertAt(many.data(), 0, 30);
  // A bulk insertion sizes the block once for the whole count: 30 * 3 / 2 = 45.
  EXPECT_EQ(bulk.m_nCapacity, 45);

  // Shrinking: k + s when the capacity reaches k + 4s.
  EXPECT_EQ(stepped.RemoveRange(1, -1), 8);
  EXPECT_EQ(stepped.m_nCapacity, 16);  // 16 < 1 + 4 * 8: kept
  CRecordArray shrink(sizeof(Rec), 2);
  for (int i = 0; i < 12; ++i) shrink.InsertNew(-1);
  // A step of 2 ends exactly at 12, which sets up the shrink limit tested next.
  EXPECT_EQ(shrink.m_nCapacity, 12);
  shrink.RemoveRange(0, 9);
  EXPECT_EQ(shrink.m_nCapacity, 5);  // 12 >= 3 + 8: to 3 + 2
  half.RemoveRange(4, -1);
  EXPECT_EQ(half.m_nCapacity, 6);  // k = 4 and 25 >= 4 * 4: to 4 * 3 / 2
}

TEST(RecordArray, AttachesReplacesAndSetsRecords) {
  CRecordArray a(sizeof(Rec), 0);
  const Rec three[] = {{1, 10}, {2, 20}, {3, 30}};
  EXPECT_EQ(a.InsertAt(three, 0, 3), 0);
  EXPECT_EQ(a.InsertAt(nullptr, 0, 1), -1);
  EXPECT_EQ(a.InsertAt(three, 7, 0), 3);  // nothing inserted

  // The array takes over this block instead of copying it, so it has to come from the heap.
  char* block = new char[sizeof(Rec)];
  std::memcpy(block, &three[2], sizeof(Rec));
  EXPECT_EQ(a.ReplaceAt(block, 3), nullptr);  // index == count: attached at the end
  EXPECT_EQ(a.GetCount(), 4);
  EXPECT_EQ(a.GetInt(3, 0), 3);
  char* other = new char[sizeof(Rec)];
  std::memcpy(other, &three[0], sizeof(Rec));
  // The replaced block is handed back to the caller, who must free it.
  void* old = a.ReplaceAt(other, 1);
  EXPECT_EQ(static_cast<Rec*>(old)->key, 2);
  delete[] static_cast<char*>(old);
  EXPECT_EQ(a.AttachAt(nullptr, 0), -1);

  const Rec over[] = {{7, 70}, {8, 80}};
  EXPECT_EQ(a.SetAt(over, 3, 2), 3);  // overwrites record 3 and appends one
  EXPECT_EQ(a.GetCount(), 5);
  EXPECT_EQ(a.GetInt(3, 0), 7);
  EXPECT_EQ(a.GetInt(4, 4), 80);
  const void* ptrs[] = {&over[1]};
  // The pointers only say where to copy from. Record 0 gets its own copy of over[1], which is why
  // it can later be detached and deleted.
  EXPECT_EQ(a.SetPtrs(ptrs, 0, 1), 0);
  EXPECT_EQ(a.GetInt(0, 0), 8);

  int32_t at = -1;
  // The new record arrives with its key zeroed, and the index used is stored in at.
  Rec* fresh = static_cast<Rec*>(a.InsertNew(2, &at));
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(at, 2);
  EXPECT_EQ(fresh->key, 0);
  Rec out = {};
  EXPECT_EQ(a.GetAt(2, &out), fresh);
  EXPECT_EQ(a.GetAt(9, &out), nullptr);
  // Four bytes from offset 5 would end at 9, beyond the 8-byte record.
  EXPECT_EQ(a.GetInt(0, 5), 0);  // the value would pass the end of the record
  // The first field is the low half on a little-endian machine: key 8 below, value 80 above.
  EXPECT_EQ(a.GetInt64(0, 0), (int64_t{80} << 32) | 8);
  delete[] static_cast<char*>(a.DetachAt(0));
  // Five records, one added by InsertNew and one detached, leave five.
  EXPECT_EQ(a.GetCount(), 5);
}

// The searches and sorts behave alike in both record arrays.
template <class Array>
class RecordArrays : public ::testing::Test {};
using RecordArrayTypes = ::testing::Types<CRecordArray, CStructArray>;
// The typed tests below run once for each of the two array types, so they may use only calls that
// both accept in the same form.
TYPED_TEST_SUITE(RecordArrays, RecordArrayTypes);

TYPED_TEST(RecordArrays, FindsKeysWithTheSearchFlags) {
  TypeParam a(sizeof(Rec), 0);
  const Rec recs[] = {{1, 100}, {5, 101}, {5, 102}, {9, 103}};
  a.InsertAt(recs, 0, 4);
  struct Case {
    int32_t key, start, end, offset, flags, expect;
  };
  // The keys are sorted as 1, 5, 5, 9. Flag 8 turns a miss into the insertion position: 6 gives 3
  // and 10 gives 4. A start of -1 counts as past the end and gives 4, offset 5 leaves no room for
  // a 4-byte key, and an end that is too large is cut to the count.
  const Case cases[] = {
      {5, 0, -1, 0, 3, 1},  {5, 0, -1, 0, 4, 3},           {6, 0, -1, 0, 9, 3},
      {6, 0, -1, 0, 0, -1}, {0, 0, -1, 0, 8, 0},           {10, 0, -1, 0, 8, 4},
      {5, 4, -1, 0, 8, 4},  {5, -1, -1, 0, 8, 4},          {5, 4, -1, 0, 0, -1},
      {1, 0, -1, 5, 0, -1}, {102, 0, 0x7FFFFFFF, 4, 0, 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(a.FindKey32(c.key, c.start, c.end, c.offset, c.flags), c.expect)
        << c.key << " flags " << c.flags;
  EXPECT_EQ(a.ScanInt(101, 0, -1, 4), 1);  // only the second word is compared
  EXPECT_EQ(a.ScanInt(5, 0, -1, 4), -1);
  EXPECT_EQ(a.ScanInt(5, 0, -1, 5), -1);
  EXPECT_EQ(a.FindKey64(5, 102, 0, -1, 0, 0), 2);
  // Eight bytes from offset 4 would pass the end of the record, so nothing matches.
  EXPECT_EQ(a.FindKey64(5, 102, 0, -1, 4, 0), -1);
  const Rec probe = {5, 102};
  EXPECT_EQ(a.ScanBytes(&probe, 0, -1, 0, 0), 2);  // length 0: the whole record
  EXPECT_EQ(a.ScanBytes(&probe, 0, -1, 8, 4), -1);
  EXPECT_EQ(a.ScanBytes(nullptr, 0, -1, 4, 0), -1);
  // Only the first 4 bytes of the probe are compared, so its value 102 plays no part and flag 2
  // gives the first record with key 5.
  EXPECT_EQ(a.FindBytes(&probe, 0, -1, 4, 0, 2), 1);
  EXPECT_EQ(a.FindBytes(&probe, 0, -1, 4, 8, 2), -1);
  // The key comes first and the element second. Subtraction gives the right sign here because the
  // keys are small; values far apart could overflow.
  auto byKey = [](const void* key, const void* element) {
    return *static_cast<const int32_t*>(key) - static_cast<const Rec*>(element)->key;
  };
  const int32_t nine = 9;
  EXPECT_EQ(a.FindFn(&nine, 0, -1, byKey), 3);
  EXPECT_EQ(a.FindSortedFn(&nine, 0, -1, 0, byKey), 3);
}

TYPED_TEST(RecordArrays, SortsRecords) {
  TypeParam a(sizeof(Rec), 0);
  const Rec recs[] = {{3, 0}, {-1, 1}, {2, 2}, {3, 3}, {0, 4}, {-7, 5}};
  a.InsertAt(recs, 0, 6);
  // Reads the first field of each record through the array, so that every sort can be checked as
  // one list.
  auto keys = [&a] {
    std::vector<int32_t> k;
    for (int32_t i = 0; i < a.GetCount(); ++i) k.push_back(a.GetInt(i, 0));
    return k;
  };
  a.SortFn(ArrayCompareInt, nullptr, 0, 0, -1, 0);
  EXPECT_EQ(keys(), (std::vector<int32_t>{-7, -1, 0, 2, 3, 3}));
  a.SortFn(ArrayCompareInt, nullptr, 0, 0, -1, 1);
  EXPECT_EQ(keys(), (std::vector<int32_t>{3, 3, 2, 0, -1, -7}));
  a.SortBytes(0, 1, 0, -1, 0);  // the low byte, unsigned: 0, 2, 3, 3, 0xF9, 0xFF
  EXPECT_EQ(keys(), (std::vector<int32_t>{0, 2, 3, 3, -7, -1}));
  // Records 1 to 3 hold the values 2, 0, 3 or 2, 3, 0 beforehand and 3, 2, 0 afterwards; the
  // neighbours at 0 and 4 must stay put.
  a.SortFn(ArrayCompareInt, nullptr, 4, 1, 4, 1);  // by the second word, descending, in [1, 4)
  EXPECT_EQ(a.GetInt(0, 0), 0);
  EXPECT_EQ(a.GetInt(1, 4), 3);
  EXPECT_EQ(a.GetInt(2, 4), 2);
  EXPECT_EQ(a.GetInt(3, 4), 0);
  EXPECT_EQ(a.GetInt(4, 0), -7);
  // The values 0 to 5 fit in 16 bits, so comparing shorts puts them in full order.
  a.SortFn(ArrayCompareShort, nullptr, 4, 0, -1, 0);
  EXPECT_EQ(a.GetInt(0, 4), 0);
  EXPECT_EQ(a.GetInt(5, 4), 5);
}

TEST(StructArray, SetsRecordsFromPointersAndAppendsTheRest) {
  CStructArray a(sizeof(Rec), 0);
  const Rec three[] = {{1, 0}, {2, 0}, {3, 0}};
  a.InsertAt(three, 0, 3);
  const Rec more[] = {{10, 0}, {20, 0}, {30, 0}, {40, 0}};
  const void* ptrs[] = {&more[0], &more[1], &more[2], &more[3]};
  // Two pointers overwrite records 1 and 2 and the other two are appended, making five records.
  EXPECT_EQ(a.SetPtrs(ptrs, 1, 4), 1);
  std::vector<int32_t> keys;
  for (int32_t i = 0; i < a.GetCount(); ++i) keys.push_back(a.GetInt(i, 0));
  EXPECT_EQ(keys, (std::vector<int32_t>{1, 10, 20, 30, 40}));

  int32_t at = -1;
  // Here InsertNew also takes a count. The new records lie side by side, so one pointer reaches
  // both, and the old record 1 moves to index 3.
  Rec* room = static_cast<Rec*>(a.InsertNew(1, 2, &at));
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(at, 1);
  EXPECT_EQ(room[0].key, 0);
  EXPECT_EQ(a.GetInt(3, 0), 10);
  EXPECT_EQ(a.InsertNew(0, 0), nullptr);

  // Records taken from the array itself, with and without growth.
  EXPECT_EQ(a.InsertAt(a.RecordAt(3), 0, 2), 0);
  EXPECT_EQ(a.GetInt(0, 0), 10);
  EXPECT_EQ(a.GetInt(1, 0), 20);
  // Filling the array to its capacity forces the next insertion to reallocate while its source
  // still points into the old block.
  const int32_t cap = a.m_nCapacity;
  while (a.GetCount() < cap) a.InsertNew(-1, 1);
  EXPECT_EQ(a.InsertAt(a.RecordAt(0), 0, 1), 0);
  EXPECT_EQ(a.GetInt(0, 0), 10);
}

TEST(StructArray, ShrinksWithFactorTwo) {
  CStructArray a(sizeof(Rec), 0);
  std::vector<Rec> recs(40, Rec{1, 1});
  a.InsertAt(recs.data(), 0, 40);
  // 40 records give 40 * 3 / 2 = 60.
  EXPECT_EQ(a.m_nCapacity, 60);
  char* before = a.m_pData;
  a.RemoveRange(30, -1);  // 60 >= 2 * 30: to 45
  EXPECT_EQ(a.m_nCapacity, 45);
  // Shrinking moves the records to a new block as well, and the old one is kept as the previous
  // block.
  EXPECT_EQ(a.m_pPrevData, before);
  a.RemoveRange(0, -1);
  EXPECT_EQ(a.m_pData, nullptr);
  EXPECT_EQ(a.m_nCapacity, 0);
}
