// CPointerArray: a growable array of element pointers that owns its elements or not. The
// block that a reallocation replaces stays readable until the next reallocation.
#include <cstring>

#include "array_common.h"
#include "textlib/arrays.h"

using namespace textlib_detail;

// Stores void pointers in a slot block that is enlarged on insertion and may be cut down after
// removal. A nonzero m_nElementSize makes the array the owner: removal and destruction release
// elements with delete[] as char arrays, so whatever is stored must have been allocated that way.
// With zero the pointers belong to the caller and are not freed here. Insertions settle the index,
// choose a capacity, let Reserve open the gap, then fill the slots and raise the count. Sorting
// swaps pointers, so elements keep their addresses.
CPointerArray::CPointerArray(int32_t elementSize, int32_t growthStep)
    : m_nCount(0),
      m_nElementSize(elementSize),
      m_nGrowBy(growthStep > 0 ? growthStep : 0),
      m_nCapacity(0),
      m_pData(nullptr),
      m_pPrevData(nullptr) {}

CPointerArray::~CPointerArray() {
  if (m_nElementSize != 0)
    for (int32_t i = m_nCount - 1; i >= 0; --i) FreeElement(m_pData[i]);
  delete[] m_pData;
  // Only the slot block goes here; the stale pointers in it are not followed, because the elements
  // were already released through m_pData.
  delete[] m_pPrevData;
}

// A negative growthStep keeps the current step, and elementSize 0 means "change the step only".
// The size also decides ownership, so it can change only while the array is empty; a refusal
// returns 0, but the new step has been stored by then.
int32_t CPointerArray::SetElementSize(int32_t elementSize, int32_t growthStep) {
  if (growthStep >= 0) m_nGrowBy = growthStep;
  if (elementSize != 0 && m_nCount != 0) return 0;
  if (elementSize != 0) m_nElementSize = elementSize;
  return 1;
}

void CPointerArray::FreeElement(void* element) const {
  delete[] static_cast<char*>(element);
}

// Duplicates the element only when the array owns its elements and copyLength is positive;
// otherwise the pointer itself is stored and, in an owning array, is later freed by it. The byte
// count comes from copyLength, not from m_nElementSize.
void* CPointerArray::CopyElement(void* element, int32_t copyLength) const {
  if (m_nElementSize == 0 || copyLength <= 0 || !element) return element;
  char* copy = new char[static_cast<size_t>(copyLength)];
  std::memcpy(copy, element, static_cast<size_t>(copyLength));
  return copy;
}

bool CPointerArray::Reserve(int32_t index, int32_t n, int32_t capacity) {
  return ReservePointerSlots(*this, index, n, capacity);
}

void CPointerArray::Shrink() {
  ShrinkPointerSlots(*this);
}

int32_t CPointerArray::InsertAt(void* element, int32_t index, int32_t copyLength) {
  index = InsertIndex(index, m_nCount);
  const int32_t capacity =
      m_nCount + 1 > m_nCapacity ? PointerGrowOne(m_nCapacity, m_nGrowBy) : m_nCapacity;
  if (!Reserve(index, 1, capacity)) return -1;
  // Copying after Reserve has succeeded means a failed insertion leaves no duplicate behind to
  // free.
  m_pData[index] = CopyElement(element, copyLength);
  ++m_nCount;
  return index;
}

// Takes the n pointers as they are, without the copying that InsertAt offers, so an owning array
// becomes responsible for the elements themselves.
int32_t CPointerArray::InsertRange(void* const* elements, int32_t index, int32_t n) {
  index = InsertIndex(index, m_nCount);
  if (n <= 0) return index;
  if (!elements) return -1;
  // The sum is formed in 64 bits because count plus n could overflow int32_t and wrongly pass as
  // fitting.
  const int32_t capacity = static_cast<int64_t>(m_nCount) + n > m_nCapacity
                               ? GrowMany(m_nCount, n, m_nCapacity, m_nGrowBy)
                               : m_nCapacity;
  if (!Reserve(index, n, capacity)) return -1;
  std::memcpy(m_pData + index, elements, sizeof(void*) * static_cast<size_t>(n));
  m_nCount += n;
  return index;
}

// The unsigned comparison turns a negative index into a huge one, so a single test sends both
// negative and too large indexes to the append path. The result is then the new last index, not
// the one asked for.
int32_t CPointerArray::SetAt(void* element, int32_t index, int32_t copyLength) {
  if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(m_nCount))
    return InsertAt(element, m_nCount, copyLength);
  m_pData[index] = CopyElement(element, copyLength);  // the old element is not freed
  return index;
}

// Overwrites the slots that exist and appends the rest. With 5 elements, index 3 and n 4, slots 3
// and 4 are replaced, then InsertRange adds the remaining 2 pointers at 5.
int32_t CPointerArray::SetRange(void* const* elements, int32_t index, int32_t n) {
  index = InsertIndex(index, m_nCount);
  if (n <= 0) return index;
  if (!elements) return -1;
  int32_t done = 0;
  while (done < n && index + done < m_nCount) {
    m_pData[index + done] = elements[done];
    ++done;
  }
  if (done < n && InsertRange(elements + done, m_nCount, n - done) < 0) return -1;
  return index;
}

int32_t CPointerArray::RemoveRange(int32_t start, int32_t end) {
  if (!ClampRange(m_nCount, start, end)) return 0;
  const int32_t n = end - start;
  if (m_nElementSize != 0)
    for (int32_t i = start; i < end; ++i) FreeElement(m_pData[i]);
  // The tail may overlap its destination, hence memmove. The count is lowered before Shrink so
  // that Shrink sees the array as it now stands.
  std::memmove(m_pData + start, m_pData + end, sizeof(void*) * static_cast<size_t>(m_nCount - end));
  m_nCount -= n;
  Shrink();
  return n;
}

// Removes the slot without freeing the element, even in an owning array: the caller gets the
// pointer and the duty to release it.
void* CPointerArray::DetachAt(int32_t index) {
  if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(m_nCount)) return nullptr;
  void* element = m_pData[index];
  std::memmove(m_pData + index, m_pData + index + 1,
               sizeof(void*) * static_cast<size_t>(m_nCount - index - 1));
  --m_nCount;
  Shrink();
  return element;
}

// The element must have at least length readable bytes and destination room for them. A null
// result can mean a bad index, a missing destination or a stored null.
void* CPointerArray::GetAt(int32_t index, void* destination, int32_t length) const {
  if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(m_nCount) || !destination)
    return nullptr;
  void* element = m_pData[index];
  if (element && length > 0) std::memcpy(destination, element, static_cast<size_t>(length));
  return element;
}

// The array does not know how long an element is, so the caller must ensure that four bytes are
// readable at offset. A result of 0 may also be a stored zero.
int32_t CPointerArray::GetInt(int32_t index, int32_t offset) const {
  if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(m_nCount) || offset < 0 ||
      !m_pData[index])
    return 0;
  return ReadInt32(static_cast<const char*>(m_pData[index]) + offset);
}

int64_t CPointerArray::GetInt64(int32_t index, int32_t offset) const {
  if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(m_nCount) || offset < 0 ||
      !m_pData[index])
    return 0;
  return ReadInt64(static_cast<const char*>(m_pData[index]) + offset);
}

// The callback receives the array and two indexes, not elements, and must look the elements up on
// each call because the slots change during the sort.
void CPointerArray::Sort(PointerArrayCompare compare, int32_t start, int32_t end,
                         int32_t descending) {
  if (!compare) return;
  SortRange(
      m_nCount, start, end, descending, [&](int32_t i, int32_t j) { return compare(this, i, j); },
      [&](int32_t i, int32_t j) {
        void* t = m_pData[i];
        m_pData[i] = m_pData[j];
        m_pData[j] = t;
      });
}

// Elements in the range must be non-null and hold at least offset + length bytes; neither is
// checked here.
void CPointerArray::SortBytes(int32_t offset, int32_t length, int32_t start, int32_t end,
                              int32_t descending) {
  if (offset < 0 || length <= 0) return;
  SortRange(
      m_nCount, start, end, descending,
      [&](int32_t i, int32_t j) {
        return CompareBytes(static_cast<const char*>(m_pData[i]) + offset,
                            static_cast<const char*>(m_pData[j]) + offset, length);
      },
      [&](int32_t i, int32_t j) {
        void* t = m_pData[i];
        m_pData[i] = m_pData[j];
        m_pData[j] = t;
      });
}

void CPointerArray::SortFn(ArrayContextCompare compare, void* context, int32_t offset,
                           int32_t start, int32_t end, int32_t descending) {
  if (!compare) return;
  SortRange(
      m_nCount, start, end, descending,
      [&](int32_t i, int32_t j) {
        return compare(context, static_cast<const char*>(m_pData[i]) + offset,
                       static_cast<const char*>(m_pData[j]) + offset);
      },
      [&](int32_t i, int32_t j) {
        void* t = m_pData[i];
        m_pData[i] = m_pData[j];
        m_pData[j] = t;
      });
}

// Subtracting would not do for 32-bit keys: -2147483648 minus 1 overflows int.
int ArrayCompareInt(void*, const void* a, const void* b) {
  return Order(ReadInt32(static_cast<const char*>(a)), ReadInt32(static_cast<const char*>(b)));
}

int ArrayCompareUInt(void*, const void* a, const void* b) {
  return Order(static_cast<uint32_t>(ReadInt32(static_cast<const char*>(a))),
               static_cast<uint32_t>(ReadInt32(static_cast<const char*>(b))));
}

// Both values are widened to int, so the difference stays within -65535 to 65535 and cannot
// overflow. The memcpy allows keys at unaligned offsets.
int ArrayCompareShort(void*, const void* a, const void* b) {
  int16_t x, y;
  std::memcpy(&x, a, sizeof x);
  std::memcpy(&y, b, sizeof y);
  return x - y;
}

int ArrayCompareUShort(void*, const void* a, const void* b) {
  uint16_t x, y;
  std::memcpy(&x, a, sizeof x);
  std::memcpy(&y, b, sizeof y);
  return x - y;
}
