// CByteBuffer: the library's growable byte block. Every operation that adds bytes grows the
// block to 1.5 times the needed size (at least 1536 bytes); an allocation failure leaves the
// buffer as it was.
#include "textlib/bytebuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

CByteBuffer::CByteBuffer(int32_t capacity) : CByteBuffer() {
  if (capacity <= 0) return;
  m_pData = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(capacity)));
  if (m_pData) m_nCapacity = capacity;
}

void CByteBuffer::Free() {
  std::free(m_pData);
  m_pData = nullptr;
  m_nSize = 0;
  m_nCapacity = 0;
}

int32_t CByteBuffer::Grow(int32_t needed) {
  if (needed < 1024) needed = 1024;
  const int64_t capacity = static_cast<int64_t>(needed) + needed / 2;
  if (capacity > INT32_MAX) return 0;
  void* block = std::realloc(m_pData, static_cast<size_t>(capacity));
  if (!block) return 0;
  m_pData = static_cast<unsigned char*>(block);
  m_nCapacity = static_cast<int32_t>(capacity);
  return m_nCapacity;
}

// Bytes that lie in our own block would move with a reallocation or a shift.
bool CByteBuffer::Inside(const void* bytes) const {
  const unsigned char* p = static_cast<const unsigned char*>(bytes);
  return m_pData && p >= m_pData && p < m_pData + m_nCapacity;
}

// Runs an operation on a copy of n bytes taken aside; the old size when no copy can be had.
template <class Operation>
int32_t CByteBuffer::WithCopy(const void* bytes, int32_t n, Operation operation) {
  void* copy = std::malloc(static_cast<size_t>(n));
  if (!copy) return m_nSize;
  std::memcpy(copy, bytes, static_cast<size_t>(n));
  const int32_t result = operation(copy);
  std::free(copy);
  return result;
}

// Makes room for n more bytes; false when the block cannot grow (or the size would overflow).
bool CByteBuffer::Fit(int32_t n) {
  const int64_t needed = static_cast<int64_t>(m_nSize) + n;
  if (needed > INT32_MAX) return false;
  if (m_nCapacity >= needed) return true;
  return Grow(static_cast<int32_t>(needed)) != 0;
}

int32_t CByteBuffer::Extend(int32_t n) {
  if (n <= 0) return 0;
  if (Fit(n)) m_nSize += n;
  return m_nSize;
}

int32_t CByteBuffer::Append(const void* bytes, int32_t n) {
  if (n <= 0) return 0;
  if (Inside(bytes)) return WithCopy(bytes, n, [&](const void* copy) { return Append(copy, n); });
  if (!bytes || !Fit(n)) return m_nSize;
  std::memcpy(m_pData + m_nSize, bytes, static_cast<size_t>(n));
  m_nSize += n;
  return m_nSize;
}

int32_t CByteBuffer::Read(void* destination, int32_t n, int32_t offset) const {
  if (n <= 0 || offset < 0 || offset >= m_nSize || !destination) return 0;
  const int32_t count = std::min(n, m_nSize - offset);
  std::memcpy(destination, m_pData + offset, static_cast<size_t>(count));
  return count;
}

int32_t CByteBuffer::Insert(const void* bytes, int32_t n, int32_t position) {
  if (n <= 0 || !bytes) return m_nSize;
  if (Inside(bytes))
    return WithCopy(bytes, n, [&](const void* copy) { return Insert(copy, n, position); });
  if (position < 0) position = 0;
  if (position > m_nSize) position = m_nSize;
  if (!Fit(n)) return m_nSize;
  std::memmove(m_pData + position + n, m_pData + position, static_cast<size_t>(m_nSize - position));
  std::memcpy(m_pData + position, bytes, static_cast<size_t>(n));
  m_nSize += n;
  return m_nSize;
}

int32_t CByteBuffer::Replace(const void* bytes, int32_t n, int32_t count, int32_t position) {
  if (n <= 0 || !bytes || position < 0) return m_nSize;
  if (Inside(bytes))
    return WithCopy(bytes, n, [&](const void* copy) { return Replace(copy, n, count, position); });
  if (!Fit(n)) return m_nSize;
  if (position > m_nSize) {
    position = m_nSize;
    count = 0;
  }
  if (count < 0) count = 0;
  const int64_t tailStart = static_cast<int64_t>(position) + count;
  const int32_t moved = tailStart >= m_nSize ? 0 : static_cast<int32_t>(m_nSize - tailStart);
  if (moved > 0)
    std::memmove(m_pData + position + n, m_pData + tailStart, static_cast<size_t>(moved));
  std::memmove(m_pData + position, bytes, static_cast<size_t>(n));
  m_nSize = position + n + moved;
  return m_nSize;
}

int32_t CByteBuffer::Delete(int32_t n, int32_t position) {
  if (n <= 0 || position < 0 || position >= m_nSize) return m_nSize;
  if (n >= m_nSize - position) {
    m_nSize = position;
    return m_nSize;
  }
  std::memmove(m_pData + position, m_pData + position + n,
               static_cast<size_t>(m_nSize - position - n));
  m_nSize -= n;
  return m_nSize;
}

int32_t CByteBuffer::MoveRange(int32_t from, int32_t n, int32_t to) {
  if (from < 0 || n < 0 || to < 0) return -1;
  if (static_cast<int64_t>(from) + n > m_nSize || static_cast<int64_t>(to) + n > m_nSize) return -1;
  if (from == to || n == 0) return to;
  // The block and the bytes between it and its new place swap as two adjacent blocks.
  unsigned char* base = m_pData;
  if (from < to)
    std::rotate(base + from, base + from + n, base + to + n);
  else
    std::rotate(base + to, base + from, base + from + n);
  return to;
}
