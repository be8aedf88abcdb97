// CStructArray: fixed-size records stored one after another in a single block, the contiguous
// variant of CRecordArray. Growth and shrinking replace the block; the replaced one stays
// readable until the next replacement.
#include <cstring>

#include "array_common.h"
#include "textlib/arrays.h"
#include "textlib/casecmp.h"

using namespace textlib_detail;

// Keeps records as raw bytes moved with memcpy and memmove, so no constructor or destructor of a
// record's type runs here. Insertions end in InsertRecords, which settles the capacity, has
// Reserve open a gap, fills it and only then raises the count. OverwriteFrom writes over existing
// records and hands what runs past the end to InsertRecords. RemoveRange closes the hole and then
// lets Shrink choose a smaller block. The three sorts differ only in how they compare two
// positions and share RecordSwap.
CStructArray::CStructArray(int32_t elementSize, int32_t growthStep)
    : m_nCount(0),
      m_nElementSize(elementSize > 0 ? elementSize : 0),
      m_nGrowBy(growthStep > 0 ? growthStep : 0),
      m_nCapacity(0),
      m_pData(nullptr),
      m_pPrevData(nullptr) {}

CStructArray::~CStructArray() {
  delete[] m_pData;
  delete[] m_pPrevData;
}

// Zero for elementSize and a negative growthStep each mean "keep the current value". The growth
// step is stored first, so it takes effect even when the element size is refused with 0. The size
// cannot change while records exist, because their positions are computed from it.
int32_t CStructArray::SetElementSize(int32_t elementSize, int32_t growthStep) {
  if (growthStep >= 0) m_nGrowBy = growthStep;
  if (elementSize != 0 && (m_nCount != 0 || elementSize < 0)) return 0;
  if (elementSize != 0) m_nElementSize = elementSize;
  return 1;
}

// Makes room for n records at index without touching m_nCount, which the caller raises afterwards.
// With 5 records, index 2 and n 3, records 2 to 4 move to 5 to 7.
bool CStructArray::Reserve(int32_t index, int32_t n, int32_t capacity) {
  if (capacity < 0) return false;
  const size_t size = static_cast<size_t>(m_nElementSize);
  char* const old = m_pData;
  char* data = old;
  if (capacity != m_nCapacity) {
    // The extra byte keeps the request above zero even for an element size of 0. No member has
    // changed yet, so the array is intact if new throws.
    data = new char[static_cast<size_t>(capacity) * size + 1];
    if (index > 0) std::memcpy(data, old, static_cast<size_t>(index) * size);
  }
  // Without a new block, source and target overlap, hence memmove. With one, this takes the tail
  // straight from the old block to its final place, so it is copied once.
  if (m_nCount > index)
    std::memmove(data + (static_cast<size_t>(index) + n) * size, old + index * size,
                 static_cast<size_t>(m_nCount - index) * size);
  if (data != old) {
    delete[] m_pPrevData;
    m_pPrevData = old;
    m_pData = data;
    m_nCapacity = capacity;
  }
  return true;
}

void CStructArray::Shrink() {
  // An empty array keeps no capacity, so an element size set later is not paired with a block
  // measured in the old one.
  if (m_nCount == 0) {
    delete[] m_pPrevData;
    m_pPrevData = m_pData;
    m_pData = nullptr;
    m_nCapacity = 0;
    return;
  }
  const int32_t capacity = ShrunkCapacity(m_nCount, m_nCapacity, m_nGrowBy, 2);
  // Zero from ShrunkCapacity means that the present block stays.
  if (capacity == 0) return;
  const size_t size = static_cast<size_t>(m_nElementSize);
  char* data = new char[static_cast<size_t>(capacity) * size + 1];
  std::memcpy(data, m_pData, static_cast<size_t>(m_nCount) * size);
  delete[] m_pPrevData;
  m_pPrevData = m_pData;
  m_pData = data;
  m_nCapacity = capacity;
}

// Copies n records (consecutive, or given by pointers) into a gap opened at index; with neither
// source the gap is zeroed.
int32_t CStructArray::InsertRecords(int32_t index, int32_t n, const void* records,
                                    const void* const* ptrs) {
  index = InsertIndex(index, m_nCount);
  if (n <= 0) return index;
  // All pointers are checked before anything moves, so a null one leaves the array unchanged.
  if (ptrs)
    for (int32_t k = 0; k < n; ++k)
      if (!ptrs[k]) return -1;
  // The sum is taken in 64 bits, since count plus n can pass the int32_t range.
  const int32_t capacity = static_cast<int64_t>(m_nCount) + n > m_nCapacity
                               ? GrowMany(m_nCount, n, m_nCapacity, m_nGrowBy)
                               : m_nCapacity;
  // The records may lie in our own block: a growth keeps it alive as the previous block, but
  // without growth the move below would shift them, so take a copy first.
  const size_t size = static_cast<size_t>(m_nElementSize);
  const size_t bytes = static_cast<size_t>(n) * size;
  char* copy = nullptr;
  // Two half-open byte ranges overlap when each starts before the other ends. The test covers the
  // whole capacity, not just the records in use.
  if (records && capacity == m_nCapacity && m_pData &&
      static_cast<const char*>(records) < m_pData + static_cast<size_t>(m_nCapacity) * size &&
      static_cast<const char*>(records) + bytes > m_pData) {
    copy = new char[bytes];
    std::memcpy(copy, records, bytes);
    records = copy;
  }
  if (!Reserve(index, n, capacity)) {
    delete[] copy;
    return -1;
  }
  // The address must be taken after Reserve, which may have replaced m_pData.
  char* gap = m_pData + static_cast<size_t>(index) * size;
  if (ptrs) {
    for (int32_t k = 0; k < n; ++k) std::memcpy(gap + k * size, ptrs[k], size);
  } else if (records) {
    std::memcpy(gap, records, bytes);
  } else {
    std::memset(gap, 0, bytes);
  }
  delete[] copy;
  m_nCount += n;
  return index;
}

int32_t CStructArray::InsertAt(const void* records, int32_t index, int32_t n) {
  // A null source must stop here, because InsertRecords would read it as a request for zeroed
  // records.
  if (!records && n > 0) return -1;
  return InsertRecords(index, n, records, nullptr);
}

int32_t CStructArray::InsertPtrs(const void* const* records, int32_t index, int32_t n) {
  if (!records && n > 0) return -1;
  return InsertRecords(index, n, nullptr, records);
}

// Returns the first of n zeroed records for the caller to fill in place. Fill them before the next
// growth or shrink: later writes through this pointer would land in the replaced block. On failure
// outIndex is left untouched.
void* CStructArray::InsertNew(int32_t index, int32_t n, int32_t* outIndex) {
  if (n <= 0) return nullptr;
  index = InsertRecords(index, n, nullptr, nullptr);
  if (index < 0) return nullptr;
  if (outIndex) *outIndex = index;
  return RecordAt(index);
}

// Pointers are checked one by one here, so records written before a null one stay overwritten when
// -1 is returned.
int32_t CStructArray::OverwriteFrom(int32_t index, int32_t n, const void* records,
                                    const void* const* ptrs) {
  index = InsertIndex(index, m_nCount);
  if (n <= 0) return index;
  const size_t size = static_cast<size_t>(m_nElementSize);
  int32_t done = 0;
  while (done < n && index + done < m_nCount) {
    const void* source = ptrs ? ptrs[done] : static_cast<const char*>(records) + done * size;
    if (!source) return -1;
    std::memmove(RecordAt(index + done), source, size);
    ++done;
  }
  // The rest is appended. With 5 records, index 3 and n 4, records 3 and 4 are overwritten and the
  // last two sources become records 5 and 6.
  if (done < n) {
    const int32_t r = ptrs
                          ? InsertRecords(m_nCount, n - done, nullptr, ptrs + done)
                          : InsertRecords(m_nCount, n - done,
                                          static_cast<const char*>(records) + done * size, nullptr);
    if (r < 0) return -1;
  }
  return index;
}

int32_t CStructArray::SetAt(const void* records, int32_t index, int32_t n) {
  if (!records && n > 0) return -1;
  return OverwriteFrom(index, n, records, nullptr);
}

int32_t CStructArray::SetPtrs(const void* const* records, int32_t index, int32_t n) {
  if (!records && n > 0) return -1;
  return OverwriteFrom(index, n, nullptr, records);
}

int32_t CStructArray::RemoveRange(int32_t start, int32_t end) {
  if (!ClampRange(m_nCount, start, end)) return 0;
  const int32_t n = end - start;
  const size_t size = static_cast<size_t>(m_nElementSize);
  std::memmove(RecordAt(start), RecordAt(end), static_cast<size_t>(m_nCount - end) * size);
  // The count must drop before Shrink, which sizes and copies the block by it. Removing 2 up to 5
  // from 10 records leaves 7, with the old 5 to 9 now at 2 to 6.
  m_nCount -= n;
  Shrink();
  return n;
}

void* CStructArray::GetAt(int32_t index, void* destination) const {
  // The unsigned compare rejects negative indexes together with those past the end.
  if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(m_nCount) || !destination)
    return nullptr;
  std::memcpy(destination, RecordAt(index), static_cast<size_t>(m_nElementSize));
  // The result points into the array, not at the destination copy.
  return RecordAt(index);
}

// A refused index or offset gives 0, which a caller cannot tell from a stored 0.
int32_t CStructArray::GetInt(int32_t index, int32_t offset) const {
  if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(m_nCount) ||
      !KeyFits(m_nElementSize, offset, 4))
    return 0;
  return ReadInt32(static_cast<const char*>(RecordAt(index)) + offset);
}

int64_t CStructArray::GetInt64(int32_t index, int32_t offset) const {
  if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(m_nCount) ||
      !KeyFits(m_nElementSize, offset, 8))
    return 0;
  return ReadInt64(static_cast<const char*>(RecordAt(index)) + offset);
}

namespace {
// Records are swapped in place, so a sort needs no extra block.
struct RecordSwap {
  CStructArray* array;
  void operator()(int32_t i, int32_t j) const {
    if (i != j) MemSwap(array->RecordAt(i), array->RecordAt(j), array->m_nElementSize);
  }
};
}  // namespace

// The callback receives the array and two positions, not record addresses. Positions change owner
// as the sort swaps, so it must not remember them between calls.
void CStructArray::Sort(StructArrayCompare compare, int32_t start, int32_t end,
                        int32_t descending) {
  if (!compare) return;
  SortRange(
      m_nCount, start, end, descending, [&](int32_t i, int32_t j) { return compare(this, i, j); },
      RecordSwap{this});
}

void CStructArray::SortBytes(int32_t offset, int32_t length, int32_t start, int32_t end,
                             int32_t descending) {
  if (!ByteKeyFits(m_nElementSize, offset, length)) return;
  SortRange(
      m_nCount, start, end, descending,
      [&](int32_t i, int32_t j) {
        return CompareBytes(static_cast<const char*>(RecordAt(i)) + offset,
                            static_cast<const char*>(RecordAt(j)) + offset, length);
      },
      RecordSwap{this});
}

// The callback gets the context and the two key addresses but no length, so it must know itself
// how many bytes to read.
void CStructArray::SortFn(ArrayContextCompare compare, void* context, int32_t offset, int32_t start,
                          int32_t end, int32_t descending) {
  if (!compare || offset < 0 || offset > m_nElementSize) return;
  SortRange(
      m_nCount, start, end, descending,
      [&](int32_t i, int32_t j) {
        return compare(context, static_cast<const char*>(RecordAt(i)) + offset,
                       static_cast<const char*>(RecordAt(j)) + offset);
      },
      RecordSwap{this});
}
