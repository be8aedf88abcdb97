// CRecordArray: an owning array of fixed-size records, each in a heap block of its own; the
// application keeps its saved modes in one and the file-type cache its buckets.
#include <cstring>

#include "array_common.h"
#include "textlib/arrays.h"

using namespace textlib_detail;

namespace {
// Each slot points to a separate char block that the array releases with delete[], so attached
// records must be allocated the same way. Copying insertions go through InsertBlocks, while
// attached and newly zeroed records go through AttachOne; both have Reserve open the gap before
// filling it. The entry points refuse null records, which is why reading, overwriting and sorting
// follow slots without a null test. Records stay at their addresses while slots move, so a record
// pointer remains usable until that record is removed.
char* NewRecord(int32_t size) {
  return new char[static_cast<size_t>(size > 0 ? size : 1)];
}
}  // namespace

CRecordArray::CRecordArray(int32_t elementSize, int32_t growthStep)
    : m_nCount(0),
      m_nElementSize(elementSize > 0 ? elementSize : 0),
      m_nGrowBy(growthStep > 0 ? growthStep : 0),
      m_nCapacity(0),
      m_pData(nullptr),
      m_pPrevData(nullptr) {}

CRecordArray::~CRecordArray() {
  for (int32_t i = m_nCount - 1; i >= 0; --i) delete[] static_cast<char*>(m_pData[i]);
  delete[] m_pData;
  delete[] m_pPrevData;
}

// A negative growthStep leaves the step alone and elementSize 0 leaves the size alone. Existing
// blocks were allocated for the old size, so a new size is refused unless the array is empty; the
// step is updated even then.
int32_t CRecordArray::SetElementSize(int32_t elementSize, int32_t growthStep) {
  if (growthStep >= 0) m_nGrowBy = growthStep;
  if (elementSize != 0 && (m_nCount != 0 || elementSize < 0)) return 0;
  if (elementSize != 0) m_nElementSize = elementSize;
  return 1;
}

bool CRecordArray::Reserve(int32_t index, int32_t n, int32_t capacity) {
  return ReservePointerSlots(*this, index, n, capacity);
}

void CRecordArray::Shrink() {
  ShrinkPointerSlots(*this);
}

// Inserts n new blocks holding copies of records (consecutive) or of *ptrs[k].
int32_t CRecordArray::InsertBlocks(int32_t index, int32_t n, const void* records,
                                   const void* const* ptrs) {
  index = InsertIndex(index, m_nCount);
  if (n <= 0) return index;
  if (!records && !ptrs) return -1;
  // Checking the whole list before anything is reserved means a null entry leaves the array
  // unchanged.
  if (ptrs)
    for (int32_t k = 0; k < n; ++k)
      if (!ptrs[k]) return -1;
  // Widening to 64 bits keeps a large n from overflowing the sum and skipping the growth.
  const int32_t capacity = static_cast<int64_t>(m_nCount) + n > m_nCapacity
                               ? GrowMany(m_nCount, n, m_nCapacity, m_nGrowBy)
                               : m_nCapacity;
  if (!Reserve(index, n, capacity)) return -1;
  const size_t size = static_cast<size_t>(m_nElementSize);
  for (int32_t k = 0; k < n; ++k) {
    char* block = NewRecord(m_nElementSize);
    const void* source = ptrs ? ptrs[k] : static_cast<const char*>(records) + k * size;
    std::memcpy(block, source, size);
    m_pData[index + k] = block;
  }
  // The count rises by n only once the new slots have their blocks, so it does not cover unfilled
  // ones.
  m_nCount += n;
  return index;
}

int32_t CRecordArray::InsertAt(const void* records, int32_t index, int32_t n) {
  return InsertBlocks(index, n, records, nullptr);
}

int32_t CRecordArray::InsertPtrs(const void* const* records, int32_t index, int32_t n) {
  if (!records && n > 0) return -1;
  return InsertBlocks(index, n, nullptr, records);
}

// Stores the pointer without copying. Ownership passes to the array only on success; on -1 the
// record still belongs to the caller.
int32_t CRecordArray::AttachOne(void* record, int32_t index) {
  index = InsertIndex(index, m_nCount);
  const int32_t capacity =
      m_nCount >= m_nCapacity ? RecordGrowOne(m_nCapacity, m_nGrowBy) : m_nCapacity;
  if (!Reserve(index, 1, capacity)) return -1;
  m_pData[index] = record;
  ++m_nCount;
  return index;
}

// Returns the zero-filled record itself for the caller to fill in; the array owns it. outIndex may
// be null and is left untouched on failure.
void* CRecordArray::InsertNew(int32_t index, int32_t* outIndex) {
  char* block = NewRecord(m_nElementSize);
  std::memset(block, 0, static_cast<size_t>(m_nElementSize));
  index = AttachOne(block, index);
  if (index < 0) {
    // AttachOne did not take the block, so it must be released here.
    delete[] block;
    return nullptr;
  }
  if (outIndex) *outIndex = index;
  return block;
}

int32_t CRecordArray::AttachAt(void* record, int32_t index) {
  if (!record) return -1;
  return AttachOne(record, index);
}

// Hands the previous record back to the caller, who must now free it. An index outside the array,
// negative ones included, appends instead; null is returned then because no record was displaced.
void* CRecordArray::ReplaceAt(void* record, int32_t index) {
  if (!record) return nullptr;
  if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(m_nCount)) {
    AttachOne(record, m_nCount);
    return nullptr;
  }
  void* old = m_pData[index];
  m_pData[index] = record;
  return old;
}

// Copies new contents into existing blocks, so their addresses do not change, and inserts whatever
// reaches past the end. With 5 records, index 3 and n 4, records 3 and 4 are overwritten and the
// last 2 sources are appended.
int32_t CRecordArray::OverwriteFrom(int32_t index, int32_t n, const void* records,
                                    const void* const* ptrs) {
  index = InsertIndex(index, m_nCount);
  if (n <= 0) return index;
  if (!records && !ptrs) return -1;
  const size_t size = static_cast<size_t>(m_nElementSize);
  int32_t done = 0;
  while (done < n && index + done < m_nCount) {
    const void* source = ptrs ? ptrs[done] : static_cast<const char*>(records) + done * size;
    // A null entry stops the work here; records before it have already been overwritten.
    if (!source) return -1;
    // The source may be one of this array's own records, so the ranges can overlap, which memcpy
    // does not allow.
    std::memmove(m_pData[index + done], source, size);
    ++done;
  }
  if (done < n) {
    // Skip the done sources already used: by pointers in one form, by done * size bytes in the
    // other.
    const int32_t r = ptrs ? InsertBlocks(m_nCount, n - done, nullptr, ptrs + done)
                           : InsertBlocks(m_nCount, n - done,
                                          static_cast<const char*>(records) + done * size, nullptr);
    if (r < 0) return -1;
  }
  return index;
}

int32_t CRecordArray::SetAt(const void* records, int32_t index, int32_t n) {
  return OverwriteFrom(index, n, records, nullptr);
}

int32_t CRecordArray::SetPtrs(const void* const* records, int32_t index, int32_t n) {
  if (!records && n > 0) return -1;
  return OverwriteFrom(index, n, nullptr, records);
}

// Returns the number of records freed, 0 when ClampRange rejects the range. The tail is moved down
// before the count drops, and Shrink runs last, on the closed-up array.
int32_t CRecordArray::RemoveRange(int32_t start, int32_t end) {
  if (!ClampRange(m_nCount, start, end)) return 0;
  const int32_t n = end - start;
  for (int32_t i = start; i < end; ++i) delete[] static_cast<char*>(m_pData[i]);
  std::memmove(m_pData + start, m_pData + end, sizeof(void*) * static_cast<size_t>(m_nCount - end));
  m_nCount -= n;
  Shrink();
  return n;
}

// The record is not freed: the caller takes it over and must release it as a char array.
void* CRecordArray::DetachAt(int32_t index) {
  if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(m_nCount)) return nullptr;
  void* record = m_pData[index];
  std::memmove(m_pData + index, m_pData + index + 1,
               sizeof(void*) * static_cast<size_t>(m_nCount - index - 1));
  --m_nCount;
  Shrink();
  return record;
}

// Copies a full record, so destination needs m_nElementSize bytes. The returned pointer is the
// live record, still owned by the array; a null destination gives null even for a valid index.
void* CRecordArray::GetAt(int32_t index, void* destination) const {
  if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(m_nCount) || !destination)
    return nullptr;
  std::memcpy(destination, m_pData[index], static_cast<size_t>(m_nElementSize));
  return m_pData[index];
}

// Unlike in CPointerArray the record size is known, so the four-byte read is checked against it. A
// rejected read returns 0, which a stored zero also gives.
int32_t CRecordArray::GetInt(int32_t index, int32_t offset) const {
  if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(m_nCount) ||
      !KeyFits(m_nElementSize, offset, 4))
    return 0;
  return ReadInt32(static_cast<const char*>(m_pData[index]) + offset);
}

int64_t CRecordArray::GetInt64(int32_t index, int32_t offset) const {
  if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(m_nCount) ||
      !KeyFits(m_nElementSize, offset, 8))
    return 0;
  return ReadInt64(static_cast<const char*>(m_pData[index]) + offset);
}

namespace {
// Exchanges pointers only, so a swap costs the same for any record size.
void SwapSlots(void** data, int32_t i, int32_t j) {
  void* t = data[i];
  data[i] = data[j];
  data[j] = t;
}
}  // namespace

// The callback gets indexes into the array as it stands at that moment, so it must not remember
// which record an index held earlier.
void CRecordArray::Sort(RecordArrayCompare compare, int32_t start, int32_t end,
                        int32_t descending) {
  if (!compare) return;
  SortRange(
      m_nCount, start, end, descending, [&](int32_t i, int32_t j) { return compare(this, i, j); },
      [&](int32_t i, int32_t j) { SwapSlots(m_pData, i, j); });
}

void CRecordArray::SortBytes(int32_t offset, int32_t length, int32_t start, int32_t end,
                             int32_t descending) {
  if (!ByteKeyFits(m_nElementSize, offset, length)) return;
  SortRange(
      m_nCount, start, end, descending,
      [&](int32_t i, int32_t j) {
        return CompareBytes(static_cast<const char*>(m_pData[i]) + offset,
                            static_cast<const char*>(m_pData[j]) + offset, length);
      },
      [&](int32_t i, int32_t j) { SwapSlots(m_pData, i, j); });
}

// Both pointers given to the callback are already advanced by offset; context is passed through
// untouched.
void CRecordArray::SortFn(ArrayContextCompare compare, void* context, int32_t offset, int32_t start,
                          int32_t end, int32_t descending) {
  if (!compare || offset < 0 || offset > m_nElementSize) return;
  SortRange(
      m_nCount, start, end, descending,
      [&](int32_t i, int32_t j) {
        return compare(context, static_cast<const char*>(m_pData[i]) + offset,
                       static_cast<const char*>(m_pData[j]) + offset);
      },
      [&](int32_t i, int32_t j) { SwapSlots(m_pData, i, j); });
}
