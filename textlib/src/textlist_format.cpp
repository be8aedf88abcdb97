// Formatted CTextList items: the text is built by the printf engine into a FormatBuffer and
// then inserted, replaced or appended. Texts up to 1024 bytes need no heap block for that.
#include <cstring>
#include <new>

#include "textlib/format_buffer.h"
#include "textlib/format_engine.h"
#include "textlib/textlist.h"

// Renders printf-style text into a growable byte buffer and passes the finished bytes, with their
// length, to the list's insert, replace or append call. The variadic methods open a va_list and
// delegate to a V form, which builds a Formatted on its stack; the engine then delivers its output
// through FormatBufferSink. The buffer begins on a caller-supplied array and moves to the heap
// when a piece does not fit, so it must be initialised before the first piece and freed after the
// last use. The sorted forms also format first, because the text can be part of the search key.
void FormatBufferInit(FormatBuffer* buffer, char* stackArray) {
  buffer->data = stackArray;
  buffer->capacity = FORMAT_BUFFER_STACK;
  buffer->length = 0;
  buffer->owned = 0;
}

// The stack array belongs to the caller, so just a heap block is deleted. Clearing the fields
// makes a second call harmless and leaves an empty buffer that the sink can grow again.
void FormatBufferFree(FormatBuffer* buffer) {
  if (buffer->owned) delete[] buffer->data;
  buffer->data = nullptr;
  buffer->capacity = 0;
  buffer->length = 0;
  buffer->owned = 0;
}

// Stores a piece completely or not at all: the result is count on success and 0 if the piece is
// empty or no room can be made. On failure the earlier content stays as it was.
int32_t FormatBufferSink(void* context, const char* bytes, int32_t count) {
  auto* b = static_cast<FormatBuffer*>(context);
  if (count <= 0) return 0;
  // The sum is taken in 64 bits, as length plus count could overflow an int32_t.
  if (b->capacity < static_cast<int64_t>(b->length) + count) {
    // The extra half of the old capacity keeps repeated small pieces from reallocating each time.
    // With capacity 1024, length 1000 and count 100 the new block has 1100 + 512 + 256 = 1868
    // bytes.
    const int64_t capacity = static_cast<int64_t>(b->length) + count + b->capacity / 2 + 256;
    // The capacity field is an int32_t, so a larger block could not be recorded.
    if (capacity > 0x7FFFFFFF) return 0;
    char* block = new (std::nothrow) char[capacity];
    if (!block) return 0;
    // The old bytes must be copied before their block is released on the next line.
    if (b->length > 0) std::memcpy(block, b->data, b->length);
    if (b->owned) delete[] b->data;
    b->data = block;
    b->capacity = static_cast<int32_t>(capacity);
    b->owned = 1;
  }
  // No terminating zero is added, so readers must use length to find the end.
  std::memcpy(b->data + b->length, bytes, count);
  b->length += count;
  return count;
}

namespace {

// Word i of a header (zero for a null header).
int32_t HeaderWord(const void* header, int i) {
  int32_t word = 0;
  // memcpy puts no alignment demand on the header. Word 1 is bytes 4 to 7, so the header must be
  // at least 8 bytes long for it.
  if (header) std::memcpy(&word, static_cast<const char*>(header) + 4 * i, sizeof word);
  return word;
}

// Selects the search that places a new item: by text, by the first header word and then text, by
// that word alone, or by the first two words as one 64-bit value.
enum class SortKey { kText, kIntText, kInt, kInt64 };

// Formats into a FormatBuffer that frees itself.
class Formatted {
 public:
  // The engine consumes args here; the function that called va_start still has to call va_end.
  Formatted(const char* format, va_list args) {
    FormatBufferInit(&buffer_, stack_);
    FormatToSinkV(&buffer_, &FormatBufferSink, format, args);
  }
  ~Formatted() { FormatBufferFree(&buffer_); }
  // A copy would hold a pointer into the other object's stack_, or delete the same heap block a
  // second time.
  Formatted(const Formatted&) = delete;
  Formatted& operator=(const Formatted&) = delete;

  int32_t length() const { return buffer_.length; }
  // Valid as long as this object lives, and to be read together with length().
  const char* data() const { return buffer_.data; }

 private:
  FormatBuffer buffer_;
  char stack_[FORMAT_BUFFER_STACK];
};

}  // namespace

int32_t CTextList::InsertFormatV(const void* header, int32_t index, const char* format,
                                 va_list args) {
  Formatted text(format, args);
  return InsertData(text.length(), text.data(), index, header);
}

int32_t CTextList::InsertFormatHdr(const void* header, int32_t index, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int32_t r = InsertFormatV(header, index, format, args);
  va_end(args);
  return r;
}

int32_t CTextList::InsertFormat(int32_t index, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int32_t r = InsertFormatV(nullptr, index, format, args);
  va_end(args);
  return r;
}

// Passes a null header, and -1 in place of a caller's index.
int32_t CTextList::AddFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int32_t r = InsertFormatV(nullptr, -1, format, args);
  va_end(args);
  return r;
}

int32_t CTextList::SetFormatV(const void* header, int32_t index, const char* format, va_list args) {
  // Checked before formatting, so a bad index returns -1 without the arguments being read.
  if (!InRange(index)) return -1;
  // The new text is complete before the item is touched, so an argument may point at the item's
  // present text.
  Formatted text(format, args);
  return SetData(text.length(), text.data(), index, header);
}

int32_t CTextList::SetFormatHdr(const void* header, int32_t index, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int32_t r = SetFormatV(header, index, format, args);
  va_end(args);
  return r;
}

int32_t CTextList::SetFormat(int32_t index, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int32_t r = SetFormatV(nullptr, index, format, args);
  va_end(args);
  return r;
}

int32_t CTextList::AppendFormatV(const void* header, int32_t index, const char* format,
                                 va_list args) {
  if (!InRange(index)) return -1;
  // As in SetFormatV, formatting ends before the item changes, so an item's own text can be
  // appended to it.
  Formatted text(format, args);
  return AppendToItem(text.length(), text.data(), index, header);
}

int32_t CTextList::AppendFormatHdr(const void* header, int32_t index, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int32_t r = AppendFormatV(header, index, format, args);
  va_end(args);
  return r;
}

int32_t CTextList::AppendFormat(int32_t index, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int32_t r = AppendFormatV(nullptr, index, format, args);
  va_end(args);
  return r;
}

namespace {

// The place found is meaningful if the list is already ordered by the same key and flags.
int32_t InsertSortedBy(CTextList& list, SortKey key, const void* header, int32_t flags,
                       const char* format, va_list args) {
  Formatted text(format, args);
  int32_t at = -1;
  switch (key) {
    case SortKey::kText:
      at = list.FindSorted(text.length(), text.data(), 0, -1, flags);
      break;
    case SortKey::kIntText:
      // The text decides among items whose first header word is equal.
      at = list.FindSortedHeaderIntText(HeaderWord(header, 0), text.length(), text.data(), 0, -1,
                                        flags);
      break;
    case SortKey::kInt:
      at = list.FindSortedHeaderInt(HeaderWord(header, 0), 0, -1, flags);
      break;
    case SortKey::kInt64:
      // Word 0 is the low half and word 1 the high half: words 5 and 1 form the key 0x100000005.
      at = list.FindSortedHeaderInt64(HeaderWord(header, 0), HeaderWord(header, 1), 0, -1, flags);
      break;
  }
  // A negative search result, such as the -1 for a list whose header is too small for the key,
  // turns into index 0.
  return list.InsertData(text.length(), text.data(), at < 0 ? 0 : at, header);
}

}  // namespace

int32_t CTextList::InsertSortedFormatV(const void* header, int32_t flags, const char* format,
                                       va_list args) {
  return InsertSortedBy(*this, SortKey::kText, header, flags, format, args);
}

int32_t CTextList::InsertSortedFormatIntTextV(const void* header, int32_t flags, const char* format,
                                              va_list args) {
  return InsertSortedBy(*this, SortKey::kIntText, header, flags, format, args);
}

// The text is stored but has no say in the order. A null header counts as key 0.
int32_t CTextList::InsertSortedFormatIntV(const void* header, int32_t flags, const char* format,
                                          va_list args) {
  return InsertSortedBy(*this, SortKey::kInt, header, flags, format, args);
}

int32_t CTextList::InsertSortedFormatInt64V(const void* header, int32_t flags, const char* format,
                                            va_list args) {
  return InsertSortedBy(*this, SortKey::kInt64, header, flags, format, args);
}

// A "..." list cannot be forwarded directly, so each variadic form needs its own va_start and
// va_end around the V call; the macro writes that body.
#define QF_SORTED_FORMAT(Name, VName)                                                   \
  int32_t CTextList::Name(const void* header, int32_t flags, const char* format, ...) { \
    va_list args;                                                                       \
    va_start(args, format);                                                             \
    const int32_t r = VName(header, flags, format, args);                               \
    va_end(args);                                                                       \
    return r;                                                                           \
  }

QF_SORTED_FORMAT(InsertSortedFormat, InsertSortedFormatV)
QF_SORTED_FORMAT(InsertSortedFormatIntText, InsertSortedFormatIntTextV)
QF_SORTED_FORMAT(InsertSortedFormatInt, InsertSortedFormatIntV)
QF_SORTED_FORMAT(InsertSortedFormatInt64, InsertSortedFormatInt64V)
#undef QF_SORTED_FORMAT

int32_t CTextList::InsertSortedFormat(int32_t flags, const char* format, ...) {
  // This overload has no header to offer, so the text alone decides the place.
  va_list args;
  va_start(args, format);
  const int32_t r = InsertSortedFormatV(nullptr, flags, format, args);
  va_end(args);
  return r;
}
