// Growable arrays of the text library: CPointerArray (element pointers, owning or not),
// CRecordArray (fixed-size records, one heap block each) and CStructArray (fixed-size records
// in one block). The file-type cache, the application's saved modes and the list controls
// keep their records in them. Indexes, starts and ends are int32 compared unsigned with the count.
#pragma once

#include <cstdint>

class CPointerArray;
class CRecordArray;
class CStructArray;

// Compares a search key with an element (negative: the key sorts before the element).
using ArrayKeyCompare = int (*)(const void* key, const void* element);
// Compares two element values for SortFn; a and b point at the sort offset inside the elements.
using ArrayContextCompare = int (*)(void* context, const void* a, const void* b);
// Compares elements i and j of an array for Sort.
using PointerArrayCompare = int (*)(const CPointerArray* array, int32_t i, int32_t j);
using RecordArrayCompare = int (*)(const CRecordArray* array, int32_t i, int32_t j);
using StructArrayCompare = int (*)(const CStructArray* array, int32_t i, int32_t j);

// Comparison callbacks for SortFn: 32-bit values give -1, 0 or 1, 16-bit values their difference.
int ArrayCompareInt(void* context, const void* a, const void* b);
int ArrayCompareUInt(void* context, const void* a, const void* b);
int ArrayCompareShort(void* context, const void* a, const void* b);
int ArrayCompareUShort(void* context, const void* a, const void* b);

// The searches every array offers over its elements, written once for the three of them: linear
// scans and searches by bytes or 32/64-bit keys at an offset, and binary searches of sorted
// ranges.
template <class Array>
class CArraySearches {
 public:
  int32_t ScanBytes(const void* bytes, int32_t start, int32_t end, int32_t length,
                    int32_t offset) const;
  int32_t ScanInt(int32_t value, int32_t start, int32_t end, int32_t offset) const;
  int32_t ScanInt64(int32_t low, int32_t high, int32_t start, int32_t end, int32_t offset) const;
  int32_t FindFn(const void* key, int32_t start, int32_t end, ArrayKeyCompare compare) const;
  int32_t FindKey32(int32_t key, int32_t start, int32_t end, int32_t offset, int32_t flags) const;
  int32_t FindKey64(int32_t low, int32_t high, int32_t start, int32_t end, int32_t offset,
                    int32_t flags) const;
  int32_t FindBytes(const void* bytes, int32_t start, int32_t end, int32_t length, int32_t offset,
                    int32_t flags) const;
  int32_t FindSortedFn(const void* key, int32_t start, int32_t end, int32_t flags,
                       ArrayKeyCompare compare) const;

 protected:
  CArraySearches() = default;
  ~CArraySearches() = default;
};

// An array of element pointers. Element size 0: the array owns nothing; any other size: the
// elements are heap blocks made with new char[] that the array frees (delete[]) when it removes
// them or is destroyed. Replacing an element (SetAt, SetRange) never frees the old one.
class CPointerArray : public CArraySearches<CPointerArray> {
 public:
  explicit CPointerArray(int32_t elementSize = 0, int32_t growthStep = 0);
  ~CPointerArray();
  CPointerArray(const CPointerArray&) = delete;
  CPointerArray& operator=(const CPointerArray&) = delete;

  // Sets the growth step when it is >= 0 and a nonzero size only while the array is empty;
  // 0 when the size was refused, else 1.
  int32_t SetElementSize(int32_t elementSize, int32_t growthStep);
  int32_t GetCount() const { return m_nCount; }

  // Inserts one element; owning with copyLength > 0 stores a new copy of that many bytes.
  int32_t InsertAt(void* element, int32_t index, int32_t copyLength = 0);
  // Inserts n pointers as they are (an owning array takes them over).
  int32_t InsertRange(void* const* elements, int32_t index, int32_t n);
  // Stores the element at index without freeing the one there; at count or beyond appends.
  int32_t SetAt(void* element, int32_t index, int32_t copyLength = 0);
  int32_t SetRange(void* const* elements, int32_t index, int32_t n);

  int32_t RemoveRange(int32_t start, int32_t end);
  void* DetachAt(int32_t index);
  // Copies length bytes of the element to the destination and returns the element pointer.
  void* GetAt(int32_t index, void* destination, int32_t length) const;
  int32_t GetInt(int32_t index, int32_t offset) const;
  int64_t GetInt64(int32_t index, int32_t offset) const;

  void Sort(PointerArrayCompare compare, int32_t start, int32_t end, int32_t descending);
  void SortBytes(int32_t offset, int32_t length, int32_t start, int32_t end, int32_t descending);
  void SortFn(ArrayContextCompare compare, void* context, int32_t offset, int32_t start,
              int32_t end, int32_t descending);

  // Plain fields: callers read the count and the element pointers directly.
  int32_t m_nCount;
  int32_t m_nElementSize;
  int32_t m_nGrowBy;
  int32_t m_nCapacity;
  void** m_pData;
  void** m_pPrevData;  // the block the last reallocation replaced, freed at the next one

 private:
  bool Reserve(int32_t index, int32_t n, int32_t capacity);
  void Shrink();
  void FreeElement(void* element) const;
  void* CopyElement(void* element, int32_t copyLength) const;
};

// An owning array of fixed-size records, each in a heap block of its own (made with new char[];
// AttachAt and ReplaceAt take blocks made the same way).
class CRecordArray : public CArraySearches<CRecordArray> {
 public:
  CRecordArray() : CRecordArray(0, 0) {}
  // Only the growth step; the record size follows with SetElementSize(size, -1).
  explicit CRecordArray(int32_t growthStep) : CRecordArray(0, growthStep) {}
  CRecordArray(int32_t elementSize, int32_t growthStep);
  ~CRecordArray();
  CRecordArray(const CRecordArray&) = delete;
  CRecordArray& operator=(const CRecordArray&) = delete;

  int32_t SetElementSize(int32_t elementSize, int32_t growthStep);
  int32_t GetCount() const { return m_nCount; }

  // Inserts copies of n records lying one after another; -1 for NULL records.
  int32_t InsertAt(const void* records, int32_t index, int32_t n);
  int32_t InsertPtrs(const void* const* records, int32_t index, int32_t n);
  // Inserts one zeroed record and returns it; the index used goes to outIndex when given.
  void* InsertNew(int32_t index, int32_t* outIndex = nullptr);
  // Inserts a record block the caller made; -1 for NULL.
  int32_t AttachAt(void* record, int32_t index);
  // Puts the block in place of record index and returns the old one (now the caller's); at
  // count or beyond attaches it at the end and returns NULL.
  void* ReplaceAt(void* record, int32_t index);
  int32_t SetAt(const void* records, int32_t index, int32_t n);
  int32_t SetPtrs(const void* const* records, int32_t index, int32_t n);

  int32_t RemoveRange(int32_t start, int32_t end);
  void* DetachAt(int32_t index);
  void* GetAt(int32_t index, void* destination) const;
  int32_t GetInt(int32_t index, int32_t offset) const;
  int64_t GetInt64(int32_t index, int32_t offset) const;

  void Sort(RecordArrayCompare compare, int32_t start, int32_t end, int32_t descending);
  void SortBytes(int32_t offset, int32_t length, int32_t start, int32_t end, int32_t descending);
  void SortFn(ArrayContextCompare compare, void* context, int32_t offset, int32_t start,
              int32_t end, int32_t descending);

  // Plain fields: callers read the count and the record pointers directly.
  int32_t m_nCount;
  int32_t m_nElementSize;
  int32_t m_nGrowBy;
  int32_t m_nCapacity;
  void** m_pData;
  void** m_pPrevData;

 private:
  bool Reserve(int32_t index, int32_t n, int32_t capacity);
  void Shrink();
  int32_t InsertBlocks(int32_t index, int32_t n, const void* records, const void* const* ptrs);
  int32_t OverwriteFrom(int32_t index, int32_t n, const void* records, const void* const* ptrs);
  int32_t AttachOne(void* record, int32_t index);
};

// An array of fixed-size records stored one after another in a single block.
class CStructArray : public CArraySearches<CStructArray> {
 public:
  explicit CStructArray(int32_t elementSize = 0, int32_t growthStep = 0);
  ~CStructArray();
  CStructArray(const CStructArray&) = delete;
  CStructArray& operator=(const CStructArray&) = delete;

  int32_t SetElementSize(int32_t elementSize, int32_t growthStep);
  int32_t GetCount() const { return m_nCount; }

  int32_t InsertAt(const void* records, int32_t index, int32_t n);
  int32_t InsertPtrs(const void* const* records, int32_t index, int32_t n);
  // Opens room for n zeroed records and returns the first; NULL when n <= 0.
  void* InsertNew(int32_t index, int32_t n, int32_t* outIndex = nullptr);
  int32_t SetAt(const void* records, int32_t index, int32_t n);
  int32_t SetPtrs(const void* const* records, int32_t index, int32_t n);

  int32_t RemoveRange(int32_t start, int32_t end);
  void* GetAt(int32_t index, void* destination) const;
  int32_t GetInt(int32_t index, int32_t offset) const;
  int64_t GetInt64(int32_t index, int32_t offset) const;

  void Sort(StructArrayCompare compare, int32_t start, int32_t end, int32_t descending);
  void SortBytes(int32_t offset, int32_t length, int32_t start, int32_t end, int32_t descending);
  void SortFn(ArrayContextCompare compare, void* context, int32_t offset, int32_t start,
              int32_t end, int32_t descending);

  // Record i lies at m_pData + i * m_nElementSize.
  void* RecordAt(int32_t index) const {
    return m_pData + static_cast<intptr_t>(index) * m_nElementSize;
  }

  int32_t m_nCount;
  int32_t m_nElementSize;
  int32_t m_nGrowBy;
  int32_t m_nCapacity;
  char* m_pData;
  char* m_pPrevData;

 private:
  bool Reserve(int32_t index, int32_t n, int32_t capacity);
  void Shrink();
  int32_t InsertRecords(int32_t index, int32_t n, const void* records, const void* const* ptrs);
  int32_t OverwriteFrom(int32_t index, int32_t n, const void* records, const void* const* ptrs);
};
