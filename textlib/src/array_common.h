// Growth, shrinking, range and search rules shared by CPointerArray, CRecordArray and
// CStructArray. The searches take an accessor that gives element i's bytes, so the pointer
// arrays and the contiguous array run the same code.
#pragma once

#include <cstdint>
#include <cstring>

#include "ordered.h"
#include "textlib/arrays.h"

namespace textlib_detail {

constexpr int64_t kMaxCount = INT32_MAX;

// Capacity after growth, or -1 when even the needed count does not fit an int32.
inline int32_t FitCapacity(int64_t wanted, int64_t needed) {
  if (needed > kMaxCount) return -1;
  if (wanted > kMaxCount) wanted = kMaxCount;
  return static_cast<int32_t>(wanted < needed ? needed : wanted);
}

// One element into CPointerArray: by about half, at least 16, or to the next step multiple.
inline int32_t PointerGrowOne(int32_t capacity, int32_t step) {
  const int64_t c = capacity;
  if (step > 0) return FitCapacity(step * ((c + 1) / step + 1), c + 1);
  const int64_t wanted = (c * 3 + 3) / 2;
  return FitCapacity(wanted < 16 ? 16 : wanted, c + 1);
}

// One record into CRecordArray (InsertNew, AttachAt).
inline int32_t RecordGrowOne(int32_t capacity, int32_t step) {
  const int64_t c = capacity;
  if (step > 0) return FitCapacity(step * ((c + 1) / step + 1), c + 1);
  const int64_t wanted = (c * 3) / 2;
  return FitCapacity(wanted < 16 ? 16 : wanted, c + 1);
}

// n elements at once (every other insertion of the three arrays).
inline int32_t GrowMany(int32_t count, int32_t n, int32_t capacity, int32_t step) {
  const int64_t total = static_cast<int64_t>(n) + capacity;
  const int64_t needed = static_cast<int64_t>(count) + n;
  if (step > 0) return FitCapacity(step * (total / step + 1), needed);
  const int64_t wanted = (total * 3) / 2;
  return FitCapacity(wanted < 16 ? 16 : wanted, needed);
}

// Capacity after a removal that leaves count > 0 elements, or 0 to keep the block. The pointer
// arrays use factor 4, the contiguous array factor 2.
inline int32_t ShrunkCapacity(int32_t count, int32_t capacity, int32_t step, int32_t factor) {
  const int64_t k = count;
  if (step > 0) {
    if (capacity >= k + static_cast<int64_t>(factor) * step) return static_cast<int32_t>(k + step);
  } else if (capacity >= factor * k) {
    return static_cast<int32_t>(k * 3 / 2);
  }
  return 0;
}

// The slot blocks of the arrays of pointers (CPointerArray, CRecordArray); the block a
// reallocation replaces is kept in m_pPrevData until the next one.

// Opens a gap of n slots at index in a block of the given capacity (a new block when it differs
// from the current one); the gap is left for the caller to fill.
template <class Array>
bool ReservePointerSlots(Array& a, int32_t index, int32_t n, int32_t capacity) {
  if (capacity < 0) return false;
  void** const old = a.m_pData;
  void** data = old;
  if (capacity != a.m_nCapacity) {
    data = new void*[static_cast<size_t>(capacity)];
    if (index > 0) std::memcpy(data, old, sizeof(void*) * static_cast<size_t>(index));
  }
  if (a.m_nCount > index)
    std::memmove(data + index + n, old + index,
                 sizeof(void*) * static_cast<size_t>(a.m_nCount - index));
  if (data != old) {
    delete[] a.m_pPrevData;
    a.m_pPrevData = old;
    a.m_pData = data;
    a.m_nCapacity = capacity;
  }
  return true;
}

// Gives back slots after removals: no block when empty, a smaller one when much is unused.
template <class Array>
void ShrinkPointerSlots(Array& a) {
  if (a.m_nCount == 0) {
    delete[] a.m_pPrevData;
    a.m_pPrevData = a.m_pData;
    a.m_pData = nullptr;
    a.m_nCapacity = 0;
    return;
  }
  const int32_t capacity = ShrunkCapacity(a.m_nCount, a.m_nCapacity, a.m_nGrowBy, 4);
  if (capacity == 0) return;
  void** data = new void*[static_cast<size_t>(capacity)];
  std::memcpy(data, a.m_pData, sizeof(void*) * static_cast<size_t>(a.m_nCount));
  delete[] a.m_pPrevData;
  a.m_pPrevData = a.m_pData;
  a.m_pData = data;
  a.m_nCapacity = capacity;
}

// An insert index above the count (compared unsigned) appends.
inline int32_t InsertIndex(int32_t index, int32_t count) {
  return static_cast<uint32_t>(index) > static_cast<uint32_t>(count) ? count : index;
}

// Clamps [start, end) by the unsigned rules of the arrays; false when the range is empty.
inline bool ClampRange(int32_t count, int32_t& start, int32_t& end) {
  if (static_cast<uint32_t>(start) >= static_cast<uint32_t>(count)) return false;
  if (static_cast<uint32_t>(end) > static_cast<uint32_t>(count)) end = count;
  return end > start;
}

inline int32_t ReadInt32(const char* p) {
  int32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline int64_t ReadInt64(const char* p) {
  int64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline int64_t MakeInt64(int32_t low, int32_t high) {
  return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) |
                              static_cast<uint32_t>(low));
}

template <class T>
inline int Order(T a, T b) {
  return (a > b) - (a < b);
}

inline int CompareBytes(const void* a, const void* b, int32_t n) {
  const int c = std::memcmp(a, b, static_cast<size_t>(n));
  return (c > 0) - (c < 0);
}

// Whether a key of width bytes at offset lies within a record of recordSize bytes (a negative
// record size stands for the unbounded elements of CPointerArray).
inline bool KeyFits(int32_t recordSize, int32_t offset, int32_t width) {
  if (offset < 0) return false;
  return recordSize < 0 || static_cast<int64_t>(offset) + width <= recordSize;
}

// Resolves the length of a byte key: for records a length <= 0 means to the end of the record;
// false when the key does not lie within the record.
inline bool ByteKeyFits(int32_t recordSize, int32_t offset, int32_t& length) {
  if (offset < 0) return false;
  if (recordSize < 0) return length > 0;
  if (offset >= recordSize) return false;
  if (length <= 0) length = recordSize - offset;
  return static_cast<int64_t>(offset) + length <= recordSize;
}

// The searches of the arrays over elements given by elem(i) -> const char*.
template <class Elem>
struct ArraySearch {
  int32_t count;
  int32_t recordSize;  // -1 for CPointerArray
  Elem elem;

  int32_t ScanBytes(const void* bytes, int32_t start, int32_t end, int32_t length,
                    int32_t offset) const {
    if (!bytes || !ByteKeyFits(recordSize, offset, length) || !ClampRange(count, start, end))
      return -1;
    for (int32_t i = start; i < end; ++i)
      if (std::memcmp(elem(i) + offset, bytes, static_cast<size_t>(length)) == 0) return i;
    return -1;
  }

  int32_t ScanInt(int32_t value, int32_t start, int32_t end, int32_t offset) const {
    if (!KeyFits(recordSize, offset, 4) || !ClampRange(count, start, end)) return -1;
    for (int32_t i = start; i < end; ++i)
      if (ReadInt32(elem(i) + offset) == value) return i;
    return -1;
  }

  int32_t ScanInt64(int32_t low, int32_t high, int32_t start, int32_t end, int32_t offset) const {
    if (!KeyFits(recordSize, offset, 8) || !ClampRange(count, start, end)) return -1;
    const int64_t value = MakeInt64(low, high);
    for (int32_t i = start; i < end; ++i)
      if (ReadInt64(elem(i) + offset) == value) return i;
    return -1;
  }

  int32_t FindFn(const void* key, int32_t start, int32_t end, ArrayKeyCompare compare) const {
    if (!compare || !ClampRange(count, start, end)) return -1;
    for (int32_t i = start; i < end; ++i)
      if (compare(key, elem(i)) == 0) return i;
    return -1;
  }

  // The binary searches: a start of count or more gives the count with flag 8, else -1.
  template <class Compare>
  int32_t Search(int32_t start, int32_t end, int32_t flags, Compare compare) const {
    if (static_cast<uint32_t>(start) >= static_cast<uint32_t>(count))
      return (flags & kSearchInsertAt) ? count : -1;
    return OrderedSearch(count, start, end, flags, compare);
  }

  int32_t FindKey32(int32_t key, int32_t start, int32_t end, int32_t offset, int32_t flags) const {
    if (!KeyFits(recordSize, offset, 4)) return -1;
    return Search(start, end, flags, [&](int32_t i) {
      const int32_t v = ReadInt32(elem(i) + offset);
      return (flags & kSearchNoCase) ? Order<uint32_t>(key, v) : Order<int32_t>(key, v);
    });
  }

  int32_t FindKey64(int32_t low, int32_t high, int32_t start, int32_t end, int32_t offset,
                    int32_t flags) const {
    if (!KeyFits(recordSize, offset, 8)) return -1;
    const int64_t key = MakeInt64(low, high);
    return Search(start, end, flags, [&](int32_t i) {
      const int64_t v = ReadInt64(elem(i) + offset);
      return (flags & kSearchNoCase) ? Order<uint64_t>(key, v) : Order<int64_t>(key, v);
    });
  }

  int32_t FindBytes(const void* bytes, int32_t start, int32_t end, int32_t length, int32_t offset,
                    int32_t flags) const {
    if (!bytes || !ByteKeyFits(recordSize, offset, length)) return -1;
    return Search(start, end, flags,
                  [&](int32_t i) { return CompareBytes(bytes, elem(i) + offset, length); });
  }

  int32_t FindSortedFn(const void* key, int32_t start, int32_t end, int32_t flags,
                       ArrayKeyCompare compare) const {
    if (!compare) return -1;
    return Search(start, end, flags, [&](int32_t i) { return compare(key, elem(i)); });
  }
};

template <class Elem>
ArraySearch<Elem> MakeSearch(int32_t count, int32_t recordSize, Elem elem) {
  return ArraySearch<Elem>{count, recordSize, elem};
}

// Sorts [start, end) of an array with compare(i, j) and swap(i, j).
template <class Compare, class Swap>
void SortRange(int32_t count, int32_t start, int32_t end, int32_t descending, Compare compare,
               Swap swap) {
  if (!ClampRange(count, start, end) || end - start < 2) return;
  const bool down = descending != 0;
  OrderedSort(
      start, end - 1, [&](int32_t i, int32_t j) { return Directed(compare(i, j), down); }, swap);
}

}  // namespace textlib_detail
