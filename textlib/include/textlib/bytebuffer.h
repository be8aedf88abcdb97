// CByteBuffer: a growable block of bytes for callers that assemble data or text whose size they
// learn as they go (append, read back, insert, replace, delete and move ranges).
// Offsets and positions are int32; a negative one is out of range.
#pragma once

#include <cstdint>

class CByteBuffer {
 public:
  CByteBuffer() : m_pData(nullptr), m_nSize(0), m_nCapacity(0) {}
  // Allocates a block of the given capacity (none when it is 0 or less or cannot be had).
  explicit CByteBuffer(int32_t capacity);
  ~CByteBuffer() { Free(); }
  CByteBuffer(const CByteBuffer&) = delete;
  CByteBuffer& operator=(const CByteBuffer&) = delete;

  unsigned char* GetData() const { return m_pData; }
  int32_t GetSize() const { return m_nSize; }
  int32_t GetCapacity() const { return m_nCapacity; }

  void Free();
  // Replaces the block by one of 1.5 times max(needed, 1024) bytes holding the old contents;
  // the new capacity, or 0 when it cannot be allocated (the buffer is unchanged then).
  int32_t Grow(int32_t needed);
  // Adds n bytes of unset contents at the end; the size, 0 for n <= 0.
  int32_t Extend(int32_t n);
  // Appends n bytes; the new size, 0 for n <= 0, the old size when the block cannot grow.
  int32_t Append(const void* bytes, int32_t n);
  // Copies up to n bytes from the offset; how many were copied.
  int32_t Read(void* destination, int32_t n, int32_t offset) const;
  // Inserts n bytes at the position (beyond the size: at the end; negative: at 0).
  int32_t Insert(const void* bytes, int32_t n, int32_t position);
  // Replaces count bytes at the position by the n new bytes; the new size.
  int32_t Replace(const void* bytes, int32_t n, int32_t count, int32_t position);
  // Removes n bytes at the position, or all from there when fewer remain; the new size.
  int32_t Delete(int32_t n, int32_t position);
  // Moves the n bytes at from so that they start at to; to, or -1 for an argument out of range.
  int32_t MoveRange(int32_t from, int32_t n, int32_t to);

  unsigned char* m_pData;
  int32_t m_nSize;
  int32_t m_nCapacity;

 private:
  bool Fit(int32_t n);
  bool Inside(const void* bytes) const;
  template <class Operation>
  int32_t WithCopy(const void* bytes, int32_t n, Operation operation);
};
