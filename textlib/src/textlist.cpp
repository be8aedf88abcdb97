// CTextList: item blocks, growth, access, insertion, replacement, removal, linear search, range
// edits, joins and MRU lists. The sorted lookups and the sort live in textlist_sorted.cpp.
#include "textlib/textlist.h"

#include <platform/mfc/cstring.h>

#include <new>

#include "item_pool.h"
#include "textlib/casecmp.h"
#include "textlib/charclass.h"

namespace {
// Bytes in front of the item pointer: 4 of padding, so that the header is 8-byte aligned, and
// the 32-bit length.
constexpr size_t kItemLead = 8;

void SetItemLength(char* item, int32_t length) {
  std::memcpy(item - 4, &length, sizeof length);
}

int32_t TextLength(const char* text) {
  return text ? static_cast<int32_t>(std::strlen(text)) : 0;
}

// Two bytes within the first word or two that differ only in bit 0x20 count as equal only when
// they are the two cases of one letter (ASCII, or Latin-1 without the multiplication and
// division signs).
bool SameLetterOrByte(unsigned char a, unsigned char b) {
  if (a == b) return true;
  if ((a ^ b) != 0x20) return false;
  const unsigned char upper = a & 0xDF;
  return (upper >= 'A' && upper <= 'Z') || (upper >= 0xC0 && upper <= 0xDE && upper != 0xD7);
}

// The TEXTLIST_NOCASE compare of two texts of equal length n: the first eight (or four) bytes are
// taken a word at a time, masked with 0xDFDFDFDF, as a fast reject, then confirmed byte by byte;
// the rest goes through MemICompare.
bool EqualFastNoCase(const char* a, const char* b, int32_t n) {
  const int32_t head = n >= 8 ? 8 : (n >= 4 ? 4 : 0);
  for (int32_t w = 0; w < head; w += 4) {
    uint32_t x, y;
    std::memcpy(&x, a + w, 4);
    std::memcpy(&y, b + w, 4);
    if ((x ^ y) & 0xDFDFDFDFu) return false;
  }
  for (int32_t k = 0; k < head; ++k)
    if (!SameLetterOrByte(static_cast<unsigned char>(a[k]), static_cast<unsigned char>(b[k])))
      return false;
  return MemICompare(a + head, b + head, n - head) == 0;
}

bool IsWhite(char c) {
  return (CharClassTable[static_cast<unsigned char>(c)] & CC_WHITE) != 0;
}
}  // namespace

CTextList::CTextList(int32_t headerSize)
    : m_nCount(0),
      m_nCapacity(0),
      m_nHeaderSize(headerSize > 0 ? headerSize : 0),
      m_nMruLimit(0),
      m_nMruMode(0),
      m_nSpare(0),
      m_pItems(nullptr) {}

CTextList::CTextList(const CTextList& other) : CTextList(0) {
  *this = other;
}

CTextList::~CTextList() {
  KeepMemory(0);
  RemoveAll();
  PoolItems(false);
}

CTextList& CTextList::operator=(const CTextList& other) {
  if (this == &other) return *this;
  RemoveAll();
  m_nHeaderSize = other.m_nHeaderSize;
  m_nMruLimit = other.m_nMruLimit;
  m_nMruMode = other.m_nMruMode;
  m_nSpare = other.m_nSpare;
  InsertFrom(&other, -1, 0, -1);
  return *this;
}

int32_t CTextList::HeaderSize(int32_t size) {
  if (size == -1) return m_nHeaderSize;
  if (size < 0 || m_nCount != 0) return -1;
  m_nHeaderSize = size;
  return size;
}

bool CTextList::ClampRange(int32_t& start, int32_t& end) const {
  if (start < 0) start = 0;
  if (static_cast<uint32_t>(end) > static_cast<uint32_t>(m_nCount)) end = m_nCount;
  return start < end;
}

bool CTextList::ClampJoinRange(int32_t& start, int32_t& end) const {
  if (start < 0) start = 0;
  if (end > m_nCount) end = m_nCount;
  return start < end;
}

// ---- item blocks and the array

namespace {
// A block for a text of length bytes behind a header of headerSize bytes, with its length word
// set; the header, text and zero are the caller's to write. With a pool the block comes from it
// when it is small enough.
char* AllocateItem(int32_t length, int32_t headerSize, textlist_detail::ItemPool* pool) {
  const size_t size =
      kItemLead + static_cast<size_t>(headerSize) + static_cast<size_t>(length) + 1;
  char* block = nullptr;
  if (pool != nullptr && size <= textlist_detail::ItemPool::kMaxBlock)
    block = pool->Allocate(pool->BlockSize(size));
  if (block == nullptr) {
    block = static_cast<char*>(::operator new(size));
    std::memset(block, 0, kItemLead - 4);
  }
  char* item = block + kItemLead;
  SetItemLength(item, length);
  return item;
}

// Fills a block from AllocateItem: the header (zeros for none), the text and its zero.
char* FillItem(char* item, int32_t length, const void* bytes, int32_t headerSize,
               const void* header) {
  if (header) {
    // The common header sizes are copied in place, without a call.
    if (headerSize == 16)
      std::memcpy(item, header, 16);
    else if (headerSize == 8)
      std::memcpy(item, header, 8);
    else
      std::memcpy(item, header, static_cast<size_t>(headerSize));
  } else
    std::memset(item, 0, static_cast<size_t>(headerSize));
  if (length > 0) std::memcpy(item + headerSize, bytes, static_cast<size_t>(length));
  item[headerSize + length] = 0;
  return item;
}
}  // namespace

char* CTextList::MakeItem(int32_t length, const void* bytes, int32_t headerSize,
                          const void* header) {
  if (!bytes || length < 0) length = 0;
  if (headerSize < 0) headerSize = 0;
  return FillItem(AllocateItem(length, headerSize, nullptr), length, bytes, headerSize, header);
}

char* CTextList::NewItem(int32_t length) const {
  return AllocateItem(length, m_nHeaderSize, m_pPool);
}

char* CTextList::FreeItem(char* item) {
  if (!item) return nullptr;
  char* block = item - kItemLead;
  if (textlist_detail::ItemPool::IsPooled(block))
    textlist_detail::ItemPool::Release(block);
  else
    ::operator delete(block);
  return nullptr;
}

void CTextList::PoolItems(bool pool, int32_t granule) {
  const size_t blockGranule = granule == 4 ? 4 : 8;
  if (pool && m_pPool != nullptr && m_pPool->Granule() != blockGranule) {
    // The items cut so far stay where they are; the next ones come from a pool of the new kind.
    m_pPool->Orphan();
    m_pPool = nullptr;
  }
  if (pool && m_pPool == nullptr) {
    m_pPool = new (std::nothrow) textlist_detail::ItemPool(blockGranule);
    if (m_pPool != nullptr) m_pPool->KeepChunks(static_cast<size_t>(m_nKeepBytes));
  } else if (!pool && m_pPool != nullptr) {
    m_pPool->Orphan();
    m_pPool = nullptr;
  }
}

void CTextList::KeepMemory(int64_t limit) {
  m_nKeepBytes = limit > 0 ? limit : 0;
  if (m_pPool != nullptr) m_pPool->KeepChunks(static_cast<size_t>(m_nKeepBytes));
}

void CTextList::Reallocate(int32_t capacity) {
  CloseGap();
  char** items = new char*[static_cast<size_t>(capacity)];
  if (m_nCount > 0) std::memcpy(items, m_pItems, sizeof(char*) * static_cast<size_t>(m_nCount));
  delete[] m_pItems;
  m_pItems = items;
  m_nCapacity = capacity;
  SetGapShift();
}

int32_t CTextList::Reserve(int32_t capacity) {
  // One slot stays free beyond the items, as growth keeps it.
  if (capacity >= m_nCapacity && capacity < INT32_MAX) Reallocate(capacity + 1);
  return m_nCapacity;
}

void CTextList::GrowForOne() {
  if (m_nCount + 1 >= m_nCapacity) {
    const int64_t capacity = (static_cast<int64_t>(m_nCapacity) * 3 + 35) / 2;
    Reallocate(static_cast<int32_t>(capacity > INT32_MAX ? INT32_MAX : capacity));
  }
}

void CTextList::GrowFor(int32_t n) {
  if (static_cast<int64_t>(n) + m_nCount >= m_nCapacity) {
    const int64_t capacity = ((static_cast<int64_t>(n) + m_nCapacity) * 3 + 32) / 2;
    Reallocate(static_cast<int32_t>(capacity > INT32_MAX ? INT32_MAX : capacity));
  }
}

// Puts n finished items into the array at index (clamped) and returns that index.
int32_t CTextList::InsertItems(char* const* items, int32_t n, int32_t index) {
  if (static_cast<uint32_t>(index) > static_cast<uint32_t>(m_nCount)) index = m_nCount;
  if (n == 1)
    GrowForOne();
  else
    GrowFor(n);
  if (n == 1 && index == m_nCount && (m_nGap == kNoGap || m_nGap == m_nCount)) {
    // An append while the free slots follow the last item (the reader's every line): the item
    // goes into the first of them, and the gap, kept or not, stays behind it.
    m_pItems[index] = items[0];
    m_nGap = m_bKeepGap ? index + 1 : kNoGap;
    ++m_nCount;
    SetGapShift();
    return index;
  }
  if (m_bKeepGap) {
    MoveGap(index);
    m_nGap = index + n;
  } else {
    CloseGap();
    std::memmove(m_pItems + index + n, m_pItems + index,
                 sizeof(char*) * static_cast<size_t>(m_nCount - index));
  }
  if (n == 1)
    m_pItems[index] = items[0];
  else
    std::memcpy(m_pItems + index, items, sizeof(char*) * static_cast<size_t>(n));
  m_nCount += n;
  SetGapShift();
  return index;
}

// Makes the free slots start at index (moving the items between their old and new place).
void CTextList::MoveGap(int32_t index) {
  const int32_t gap = m_nGap == kNoGap ? m_nCount : m_nGap;
  const int32_t free = m_nCapacity - m_nCount;
  if (index < gap)
    std::memmove(m_pItems + index + free, m_pItems + index,
                 sizeof(char*) * static_cast<size_t>(gap - index));
  else if (index > gap)
    std::memmove(m_pItems + gap, m_pItems + gap + free,
                 sizeof(char*) * static_cast<size_t>(index - gap));
  m_nGap = index;
  m_nGapShift = free;
}

void CTextList::CloseGap() {
  if (m_nGap == kNoGap) return;
  MoveGap(m_nCount);
  m_nGap = kNoGap;
}

void CTextList::KeepEditGap(bool keep) {
  m_bKeepGap = keep;
  if (!keep) CloseGap();
}

int32_t CTextList::ReplaceItem(int32_t i, char* item) {
  FreeItem(At(i));
  At(i) = item;
  return i;
}

// ---- access

char* CTextList::TextAndLengthAt(int32_t i, int32_t* length) const {
  if (!InRange(i)) {
    if (length) *length = 0;
    return nullptr;
  }
  if (length) *length = ItemLength(At(i));
  return At(i) + m_nHeaderSize;
}

// The header bytes [offset, offset + width) of item i, or NULL when i is out of range or the
// header is too short.
char* CTextList::HeaderField(int32_t i, int64_t offset, int32_t width) const {
  if (!InRange(i) || offset < 0 || offset + width > m_nHeaderSize) return nullptr;
  return At(i) + offset;
}

int32_t CTextList::GetHeaderIntAt(int32_t i, int32_t col) const {
  const char* field = HeaderField(i, static_cast<int64_t>(col) * 4, 4);
  int32_t value = 0;
  if (field) std::memcpy(&value, field, sizeof value);
  return value;
}

void* CTextList::GetHeaderPtr(int32_t i) const {
  const char* field = HeaderField(i, 0, sizeof(void*));
  void* value = nullptr;
  if (field) std::memcpy(&value, field, sizeof value);
  return value;
}

int32_t CTextList::GetText(int32_t i, char* buffer, int32_t size) const {
  if (!buffer) return -1;
  const int32_t length = InRange(i) ? ItemLength(At(i)) : 0;
  if (!InRange(i) || size < static_cast<int64_t>(length) + 1) {
    if (size > 0) buffer[0] = 0;
    return -1;
  }
  std::memcpy(buffer, At(i) + m_nHeaderSize, static_cast<size_t>(length) + 1);
  return length;
}

int32_t CTextList::GetTextCopy(int32_t i, char** out) const {
  if (!InRange(i)) {
    if (out) *out = nullptr;
    return -1;
  }
  const int32_t length = ItemLength(At(i));
  if (out) {
    *out = new char[static_cast<size_t>(length) + 1];
    std::memcpy(*out, At(i) + m_nHeaderSize, static_cast<size_t>(length) + 1);
  }
  return length;
}

char* CTextList::GetHeader(int32_t i, void* destination) const {
  if (!InRange(i)) return nullptr;
  if (destination) std::memcpy(destination, At(i), static_cast<size_t>(m_nHeaderSize));
  return At(i);
}

char* CTextList::SetHeader(int32_t i, const void* source) {
  if (!InRange(i)) return nullptr;
  if (source)
    std::memmove(At(i), source, static_cast<size_t>(m_nHeaderSize));
  else
    std::memset(At(i), 0, static_cast<size_t>(m_nHeaderSize));
  return At(i);
}

// ---- header setters

namespace {
template <class T>
T Exchange(char* field, T value) {
  T old{};
  if (!field) return old;
  std::memcpy(&old, field, sizeof old);
  std::memcpy(field, &value, sizeof value);
  return old;
}

int64_t Combine(int32_t low, int32_t high) {
  return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) |
                              static_cast<uint32_t>(low));
}
}  // namespace

void* CTextList::SetHeaderPtr(int32_t i, void* pointer) {
  return Exchange(HeaderField(i, 0, sizeof(void*)), pointer);
}

int32_t CTextList::SetHeaderIntAt(int32_t i, int32_t value, int32_t col) {
  return Exchange(HeaderField(i, static_cast<int64_t>(col) * 4, 4), value);
}

int64_t CTextList::SetHeaderInt64At(int32_t i, int32_t low, int32_t high, int32_t col) {
  return Exchange(HeaderField(i, static_cast<int64_t>(col) * 8, 8), Combine(low, high));
}

int16_t CTextList::SetHeaderShortAt(int32_t i, int16_t value, int32_t col) {
  return Exchange(HeaderField(i, static_cast<int64_t>(col) * 2, 2), value);
}

uint8_t CTextList::SetHeaderByteAt(int32_t i, uint8_t value, int32_t pos) {
  return Exchange(HeaderField(i, pos, 1), value);
}

// ---- insertion

int32_t CTextList::Insert(const char* text, int32_t index, const void* header) {
  return InsertData(TextLength(text), text, index, header);
}

int32_t CTextList::InsertData(int32_t length, const void* bytes, int32_t index,
                              const void* header) {
  if (!bytes || length < 0) length = 0;
  char* item = FillItem(NewItem(length), length, bytes, m_nHeaderSize, header);
  return InsertItems(&item, 1, index);
}

int32_t CTextList::InsertFrom(const CTextList* other, int32_t index, int32_t start, int32_t end) {
  if (!other || !other->ClampRange(start, end)) return -1;
  // The copies are made first, so a list may take items from itself: the array that growth
  // replaces is never read afterwards. A shorter header of the other list is filled with zeros.
  const int32_t n = end - start;
  char** items = new char*[static_cast<size_t>(n)];
  const int32_t common =
      other->m_nHeaderSize < m_nHeaderSize ? other->m_nHeaderSize : m_nHeaderSize;
  for (int32_t k = 0; k < n; ++k) {
    const char* source = other->At(start + k);
    const int32_t length = ItemLength(source);
    char* item =
        FillItem(NewItem(length), length, source + other->m_nHeaderSize, m_nHeaderSize, nullptr);
    std::memcpy(item, source, static_cast<size_t>(common));
    items[k] = item;
  }
  index = InsertItems(items, n, index);
  delete[] items;
  return index;
}

int32_t CTextList::InsertSplit(char separator, const char* text, int32_t index,
                               const void* header) {
  if (!text || !*text) return -1;
  if (static_cast<uint32_t>(index) > static_cast<uint32_t>(m_nCount)) index = m_nCount;
  const int32_t first = index;
  if (separator == 0) {
    // A multi-string: parts end at zero bytes, the text at the first empty part.
    while (*text) {
      const int32_t length = TextLength(text);
      InsertData(length, text, index++, header);
      text += length + 1;
    }
    return first;
  }
  for (;;) {
    const char* end = text;
    while (*end && *end != separator) ++end;
    InsertData(static_cast<int32_t>(end - text), text, index++, header);
    if (!*end || !end[1]) break;  // the end, or a separator right before it
    text = end + 1;
  }
  return first;
}

int32_t CTextList::InsertSplitN(char separator, int32_t n, const char* text, int32_t index,
                                const void* header) {
  if (!text || n < 0) return -1;
  if (static_cast<uint32_t>(index) > static_cast<uint32_t>(m_nCount)) index = m_nCount;
  const int32_t first = index;
  if (n == 0) return first;
  int32_t p = 0;
  for (;;) {
    int32_t q = p;
    // With separator 0 every zero ends a part; otherwise a zero ends the whole text.
    while (q < n && text[q] != separator && text[q] != 0) ++q;
    InsertData(q - p, text + p, index++, header);
    if (q >= n || (separator != 0 && text[q] == 0)) break;
    p = q + 1;
    if (p >= n || (separator != 0 && text[p] == 0)) break;  // a separator right before the end
  }
  return first;
}

int32_t CTextList::AttachItem(char* item, int32_t index) {
  if (!item) return -1;
  return InsertItems(&item, 1, index);
}

char* CTextList::DetachItem(int32_t i) {
  if (!InRange(i)) return nullptr;
  if (m_bKeepGap) {
    MoveGap(i + 1);
    char* item = m_pItems[i];
    m_nGap = i;
    --m_nCount;
    SetGapShift();
    return item;
  }
  CloseGap();
  char* item = m_pItems[i];
  std::memmove(m_pItems + i, m_pItems + i + 1,
               sizeof(char*) * static_cast<size_t>(m_nCount - i - 1));
  --m_nCount;
  SetGapShift();
  return item;
}

// ---- replacement and appending

int32_t CTextList::SetText(const char* text, int32_t i, const void* header) {
  return SetData(TextLength(text), text, i, header);
}

int32_t CTextList::SetData(int32_t length, const void* bytes, int32_t i, const void* header) {
  if (!InRange(i)) return -1;
  // The new block is complete before the old one goes, so the bytes may come from the item.
  if (!bytes || length < 0) length = 0;
  return ReplaceItem(
      i, FillItem(NewItem(length), length, bytes, m_nHeaderSize, header ? header : At(i)));
}

int32_t CTextList::AppendToItem(int32_t length, const void* bytes, int32_t i, const void* header) {
  if (!bytes || length <= 0) return LengthAt(i);
  if (!InRange(i)) return InsertData(length, bytes, m_nCount, header);
  const char* old = At(i);
  const int32_t oldLength = ItemLength(old);
  if (static_cast<int64_t>(oldLength) + length > INT32_MAX - m_nHeaderSize - 16) return -1;
  char* item = NewItem(oldLength + length);
  std::memcpy(item, old, static_cast<size_t>(m_nHeaderSize));
  char* text = item + m_nHeaderSize;
  std::memcpy(text, old + m_nHeaderSize, static_cast<size_t>(oldLength));
  std::memcpy(text + oldLength, bytes, static_cast<size_t>(length));
  text[oldLength + length] = 0;
  return ReplaceItem(i, item);
}

int32_t CTextList::AppendTextToItem(const char* text, int32_t i, const void* header) {
  return AppendToItem(TextLength(text), text, i, header);
}

// ---- removal and reordering

int32_t CTextList::Remove(int32_t i) {
  if (!InRange(i)) return 0;
  FreeItem(DetachItem(i));
  return 1;
}

int32_t CTextList::RemoveRange(int32_t start, int32_t end) {
  if (!ClampRange(start, end)) return 0;
  if (m_bKeepGap) {
    // The removed slots join the free ones: nothing behind the range moves.
    MoveGap(end);
    for (int32_t k = start; k < end; ++k) FreeItem(m_pItems[k]);
    m_nGap = start;
    m_nCount -= end - start;
    SetGapShift();
    return end - start;
  }
  CloseGap();
  for (int32_t k = start; k < end; ++k) FreeItem(At(k));
  std::memmove(m_pItems + start, m_pItems + end,
               sizeof(char*) * static_cast<size_t>(m_nCount - end));
  m_nCount -= end - start;
  SetGapShift();
  return end - start;
}

int32_t CTextList::RemoveAll() {
  int64_t pooled = 0;
  if (m_pPool != nullptr)
    for (int32_t k = 0; k < m_nCount; ++k) pooled += m_pPool->Owns(At(k) - kItemLead) ? 1 : 0;
  if (m_pPool != nullptr && pooled == m_pPool->Live()) {
    // Every block of the pool is here: the pool takes them back at once, without touching them.
    // The items from elsewhere, if any, go one by one.
    if (pooled < m_nCount)
      for (int32_t k = m_nCount - 1; k >= 0; --k)
        if (!m_pPool->Owns(At(k) - kItemLead)) FreeItem(At(k));
    m_pPool->TakeAllBack();
  } else {
    for (int32_t k = m_nCount - 1; k >= 0; --k) FreeItem(At(k));
  }
  if (m_nKeepBytes == 0 ||
      static_cast<int64_t>(m_nCapacity) * static_cast<int64_t>(sizeof(char*)) > m_nKeepBytes) {
    delete[] m_pItems;
    m_pItems = nullptr;
    m_nCapacity = 0;
  }
  m_nCount = 0;
  m_nGap = kNoGap;
  SetGapShift();
  if (m_pPool != nullptr) m_pPool->ResetIfUnused();
  return 1;
}

// Takes item i out: the header to the destination, the text into a new block (out) or the
// buffer (removed only when it fits).
int32_t CTextList::Pop(int32_t i, int32_t size, char* buffer, char** out, void* header) {
  if (m_nCount == 0) {
    if (!out && buffer && size > 0) buffer[0] = 0;
    return -1;
  }
  if (header) GetHeader(i, header);
  const int32_t length = out ? GetTextCopy(i, out) : GetText(i, buffer, size);
  if (length >= 0) Remove(i);
  return length;
}

int32_t CTextList::PopBackCopy(char** out, void* header) {
  if (!out) return -1;
  return Pop(m_nCount - 1, 0, nullptr, out, header);
}

int32_t CTextList::PopBack(int32_t size, char* buffer, void* header) {
  return Pop(m_nCount - 1, size, buffer, nullptr, header);
}

int32_t CTextList::PopFrontCopy(char** out, void* header) {
  if (!out) return -1;
  return Pop(0, 0, nullptr, out, header);
}

int32_t CTextList::PopFront(int32_t size, char* buffer, void* header) {
  return Pop(0, size, buffer, nullptr, header);
}

int32_t CTextList::Move(int32_t from, int32_t to) {
  if (m_nCount == 0) return 0;
  if (from == to) return to;
  if (from == -1) from = m_nCount - 1;
  if (to == -1) to = m_nCount - 1;
  if (!InRange(from) || !InRange(to)) return -1;
  CloseGap();
  char* item = At(from);
  if (from < to)
    std::memmove(m_pItems + from, m_pItems + from + 1,
                 sizeof(char*) * static_cast<size_t>(to - from));
  else
    std::memmove(m_pItems + to + 1, m_pItems + to, sizeof(char*) * static_cast<size_t>(from - to));
  At(to) = item;
  return to;
}

void CTextList::Swap(int32_t i, int32_t j) {
  if (m_nCount == 0) return;
  if (!InRange(i)) i = m_nCount - 1;
  if (!InRange(j)) j = m_nCount - 1;
  char* item = At(i);
  At(i) = At(j);
  At(j) = item;
}

// ---- linear search

bool CTextList::TextMatches(int32_t i, int32_t length, const void* bytes, int32_t mode) const {
  const char* item = At(i);
  if (ItemLength(item) != length) return false;
  const char* text = item + m_nHeaderSize;
  const char* key = static_cast<const char*>(bytes);
  if (mode == 0) return std::memcmp(text, key, static_cast<size_t>(length)) == 0;
  if (mode == TEXTLIST_NOCASE) return EqualFastNoCase(key, text, length);
  return MemICompare(key, text, length) == 0;
}

int32_t CTextList::Find(int32_t length, const void* bytes, int32_t start, int32_t end,
                        int32_t mode) const {
  if (!bytes || length < 0) {
    bytes = "";
    length = 0;
  }
  if (!ClampRange(start, end)) return -1;
  for (int32_t i = start; i < end; ++i)
    if (TextMatches(i, length, bytes, mode)) return i;
  return -1;
}

int32_t CTextList::FindHeaderIntAtOffset(int32_t value, int32_t offset, int32_t start,
                                         int32_t end) const {
  if (offset < 0 || static_cast<int64_t>(offset) + 4 > m_nHeaderSize) return -1;
  if (!ClampRange(start, end)) return -1;
  for (int32_t i = start; i < end; ++i) {
    int32_t v;
    std::memcpy(&v, At(i) + offset, sizeof v);
    if (v == value) return i;
  }
  return -1;
}

int32_t CTextList::FindHeaderInt64AtOffset(int32_t low, int32_t high, int32_t offset, int32_t start,
                                           int32_t end) const {
  if (offset < 0 || static_cast<int64_t>(offset) + 8 > m_nHeaderSize) return -1;
  if (!ClampRange(start, end)) return -1;
  const int64_t value = Combine(low, high);
  for (int32_t i = start; i < end; ++i) {
    int64_t v;
    std::memcpy(&v, At(i) + offset, sizeof v);
    if (v == value) return i;
  }
  return -1;
}

int32_t CTextList::FindHeaderInt(int32_t value, int32_t start, int32_t end) const {
  return FindHeaderIntAtOffset(value, 0, start, end);
}

int32_t CTextList::FindHeaderInt64(int32_t low, int32_t high, int32_t start, int32_t end) const {
  return FindHeaderInt64AtOffset(low, high, 0, start, end);
}

int32_t CTextList::FindHeaderIntText(int32_t value, int32_t length, const void* bytes,
                                     int32_t start, int32_t end, int32_t mode) const {
  if (m_nHeaderSize < 4 || !ClampRange(start, end)) return -1;
  if (!bytes || length < 0) {
    bytes = "";
    length = 0;
  }
  for (int32_t i = start; i < end; ++i) {
    int32_t v;
    std::memcpy(&v, At(i), sizeof v);
    if (v == value && TextMatches(i, length, bytes, mode)) return i;
  }
  return -1;
}

int32_t CTextList::FindHeaderInt64Text(int32_t low, int32_t high, int32_t length, const void* bytes,
                                       int32_t start, int32_t end, int32_t mode) const {
  if (m_nHeaderSize < 8 || !ClampRange(start, end)) return -1;
  if (!bytes || length < 0) {
    bytes = "";
    length = 0;
  }
  const int64_t value = Combine(low, high);
  for (int32_t i = start; i < end; ++i) {
    int64_t v;
    std::memcpy(&v, At(i), sizeof v);
    if (v == value && TextMatches(i, length, bytes, mode)) return i;
  }
  return -1;
}

// ---- range edits

void CTextList::MakeLower(int32_t start, int32_t end) {
  if (!ClampRange(start, end)) return;
  for (int32_t i = start; i < end; ++i) {
    char* text = UncheckedText(i);
    for (int32_t k = 0, n = UncheckedLength(i); k < n; ++k)
      if (text[k] >= 'A' && text[k] <= 'Z') text[k] = static_cast<char>(text[k] + 0x20);
  }
}

void CTextList::MakeUpper(int32_t start, int32_t end) {
  if (!ClampRange(start, end)) return;
  for (int32_t i = start; i < end; ++i) {
    char* text = UncheckedText(i);
    for (int32_t k = 0, n = UncheckedLength(i); k < n; ++k)
      if (text[k] >= 'a' && text[k] <= 'z') text[k] = static_cast<char>(text[k] - 0x20);
  }
}

void CTextList::TrimLeft(int32_t start, int32_t end) {
  if (!ClampRange(start, end)) return;
  for (int32_t i = start; i < end; ++i) {
    char* text = UncheckedText(i);
    const int32_t n = UncheckedLength(i);
    int32_t lead = 0;
    while (lead < n && IsWhite(text[lead])) ++lead;
    if (lead == 0) continue;
    std::memmove(text, text + lead, static_cast<size_t>(n - lead) + 1);
    SetItemLength(At(i), n - lead);
  }
}

void CTextList::TrimRight(int32_t start, int32_t end) {
  if (!ClampRange(start, end)) return;
  for (int32_t i = start; i < end; ++i) {
    char* text = UncheckedText(i);
    int32_t n = UncheckedLength(i);
    while (n > 0 && IsWhite(text[n - 1])) --n;
    text[n] = 0;
    SetItemLength(At(i), n);
  }
}

// ---- joins

namespace {
// Writes every text of the range followed by the separator into block.
void WriteJoined(const CTextList& list, int32_t start, int32_t end, char separator, char* block) {
  for (int32_t i = start; i < end; ++i) {
    const int32_t length = list.UncheckedLength(i);
    std::memcpy(block, list.UncheckedText(i), static_cast<size_t>(length));
    block += length;
    *block++ = separator;
  }
}
}  // namespace

int32_t CTextList::JoinMulti(int32_t start, int32_t end, char** out) const {
  return Join(start, end, out, 0);
}

int32_t CTextList::Join(int32_t start, int32_t end, char** out, char separator) const {
  if (!out) return -1;
  *out = nullptr;
  int64_t total = 0;
  const bool empty = !ClampJoinRange(start, end);
  if (!empty)
    for (int32_t i = start; i < end; ++i) total += static_cast<int64_t>(UncheckedLength(i)) + 1;
  // Separator 0 adds the second zero; a nonzero separator's last one becomes the zero.
  const int64_t result = empty ? (separator ? 1 : 2) : (separator ? total : total + 1);
  if (result > INT32_MAX - 1) return -1;
  char* block = new char[static_cast<size_t>(result) + 1];
  block[0] = 0;
  if (!empty) WriteJoined(*this, start, end, separator, block);
  block[result - 1] = 0;
  block[result] = 0;  // an empty range gives two zero bytes in every case
  *out = block;
  return static_cast<int32_t>(result);
}

int32_t CTextList::JoinToCString(int32_t start, int32_t end, CString& string,
                                 char separator) const {
  int64_t total = 0;
  const bool empty = !ClampJoinRange(start, end);
  if (!empty)
    for (int32_t i = start; i < end; ++i) total += static_cast<int64_t>(UncheckedLength(i)) + 1;
  // A nonzero separator gives the text length; separator 0 keeps the multi-string's count with
  // its final zero (one zero byte for an empty range).
  const int64_t length = empty ? (separator ? 0 : 1) : (separator ? total - 1 : total + 1);
  if (length > INT32_MAX - 1) {
    string.Empty();
    return -1;
  }
  char* buffer = string.GetBuffer(static_cast<int>(length));
  if (!empty) WriteJoined(*this, start, end, separator, buffer);
  buffer[length] = 0;
  if (!separator && length > 0) buffer[length - 1] = 0;
  string.ReleaseBuffer(static_cast<int>(length));
  return static_cast<int32_t>(length);
}

void CTextList::JoinLines(int32_t start, int32_t end, char** out, int32_t sizeLimit,
                          int32_t group) const {
  if (!out) return;
  if (start < 0) start = 0;
  if (start > m_nCount) start = m_nCount;
  if (end > m_nCount) end = m_nCount;
  const int64_t limit = sizeLimit == -1 ? 0x10000000 : sizeLimit;
  if (group == 0) group = 1;
  const int64_t every = group > 0 ? group : -static_cast<int64_t>(group);
  const int32_t endLength = group > 0 ? 2 : 1;
  // Measure: the size starts at 1 for the zero; the first item that would pass the limit ends it.
  int64_t size = 1;
  int32_t last = start;
  for (int32_t i = start; i < end; ++i, ++last) {
    const int64_t lineEnd = (i - start + 1) % every == 0 ? endLength : 0;
    const int64_t next = size + UncheckedLength(i) + lineEnd;
    if (next > limit) break;
    size = next;
  }
  char* block = new char[static_cast<size_t>(size)];
  char* p = block;
  for (int32_t i = start; i < last; ++i) {
    const int32_t length = UncheckedLength(i);
    std::memcpy(p, UncheckedText(i), static_cast<size_t>(length));
    p += length;
    if ((i - start + 1) % every == 0) {
      if (group > 0) *p++ = '\r';
      *p++ = '\n';
    }
  }
  *p = 0;
  *out = block;
}

// ---- MRU lists

int32_t CTextList::SetMruLimit(int32_t limit, int32_t mode) {
  if (limit < 0) limit = 16;
  m_nMruLimit = limit;
  m_nMruMode = mode;
  if (limit > 0) {
    for (int32_t i = 0; i < m_nCount && i < limit; ++i) {
      const char* text = UncheckedText(i);
      const int32_t found = Find(TextLength(text), text, i + 1, limit, mode);
      if (found >= 0) {
        Remove(found);
        i = -1;  // start the walk again
      }
    }
  }
  RemoveRange(limit, -1);
  return m_nCount;
}

int32_t CTextList::MruPromote(const char* text) {
  const int32_t found = Find(TextLength(text), text, 0, m_nMruLimit, m_nMruMode);
  if (found < 0) return 1;
  Move(found, 0);
  return 0;
}
