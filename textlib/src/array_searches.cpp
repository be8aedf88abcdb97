// The searches of the three arrays, written once over the shared search engine; each array
// only says how its i-th element is reached.
#include "array_common.h"
#include "textlib/arrays.h"

using namespace textlib_detail;

namespace {

// The record size of -1 turns off the upper bound on a key: only a negative offset, or a byte key
// of length 0 or less, is refused. Each pointer must therefore lead to at least offset plus key
// width readable bytes.
auto Search(const CPointerArray& a) {
  return MakeSearch(a.m_nCount, -1,
                    [&a](int32_t i) { return static_cast<const char*>(a.m_pData[i]); });
}

// Here the element size bounds every key. With records of 12 bytes, a 4-byte key at offset 8 fits,
// while an 8-byte key there makes the search return -1.
auto Search(const CRecordArray& a) {
  return MakeSearch(a.m_nCount, a.m_nElementSize,
                    [&a](int32_t i) { return static_cast<const char*>(a.m_pData[i]); });
}

// The records lie in one block, so the address comes from RecordAt instead of a slot. The accessor
// holds the array by reference, which suits a search object that lives for one expression.
auto Search(const CStructArray& a) {
  return MakeSearch(a.m_nCount, a.m_nElementSize,
                    [&a](int32_t i) { return static_cast<const char*>(a.RecordAt(i)); });
}

}  // namespace

template <class Array>
int32_t CArraySearches<Array>::ScanBytes(const void* bytes, int32_t start, int32_t end,
                                         int32_t length, int32_t offset) const {
  // The cast to the derived array picks the Search overload, so it holds only while Array derives
  // from CArraySearches<Array>.
  return Search(static_cast<const Array&>(*this)).ScanBytes(bytes, start, end, length, offset);
}

template <class Array>
int32_t CArraySearches<Array>::ScanInt(int32_t value, int32_t start, int32_t end,
                                       int32_t offset) const {
  return Search(static_cast<const Array&>(*this)).ScanInt(value, start, end, offset);
}

template <class Array>
int32_t CArraySearches<Array>::ScanInt64(int32_t low, int32_t high, int32_t start, int32_t end,
                                         int32_t offset) const {
  // The halves join into one value before comparing: low 1 and high 2 look for 0x200000001.
  return Search(static_cast<const Array&>(*this)).ScanInt64(low, high, start, end, offset);
}

template <class Array>
int32_t CArraySearches<Array>::FindFn(const void* key, int32_t start, int32_t end,
                                      ArrayKeyCompare compare) const {
  // Bounds are compared unsigned, so an end of -1 reaches the last element, while a start of -1
  // finds nothing.
  return Search(static_cast<const Array&>(*this)).FindFn(key, start, end, compare);
}

template <class Array>
int32_t CArraySearches<Array>::FindKey32(int32_t key, int32_t start, int32_t end, int32_t offset,
                                         int32_t flags) const {
  // With kSearchNoCase the keys compare unsigned, which puts -1 above 1, so the range must already
  // be sorted in that same order.
  return Search(static_cast<const Array&>(*this)).FindKey32(key, start, end, offset, flags);
}

template <class Array>
int32_t CArraySearches<Array>::FindKey64(int32_t low, int32_t high, int32_t start, int32_t end,
                                         int32_t offset, int32_t flags) const {
  return Search(static_cast<const Array&>(*this)).FindKey64(low, high, start, end, offset, flags);
}

template <class Array>
int32_t CArraySearches<Array>::FindBytes(const void* bytes, int32_t start, int32_t end,
                                         int32_t length, int32_t offset, int32_t flags) const {
  return Search(static_cast<const Array&>(*this))
      .FindBytes(bytes, start, end, length, offset, flags);
}

template <class Array>
int32_t CArraySearches<Array>::FindSortedFn(const void* key, int32_t start, int32_t end,
                                            int32_t flags, ArrayKeyCompare compare) const {
  return Search(static_cast<const Array&>(*this)).FindSortedFn(key, start, end, flags, compare);
}

// The member templates are defined only in this source file, so these instantiations provide the
// code other sources link to. A further array type needs its own Search overload and a line here.
template class CArraySearches<CPointerArray>;
template class CArraySearches<CRecordArray>;
template class CArraySearches<CStructArray>;
