// Formatted CTextList items: the text is built by the printf engine into a FormatBuffer and
// then inserted, replaced or appended. Texts up to 1024 bytes need no heap block for that.
#include <cstring>
#include <new>

#include "textlib/format_buffer.h"
#include "textlib/format_engine.h"
#include "textlib/textlist.h"

void FormatBufferInit(FormatBuffer* buffer, char* stackArray) {
  buffer->data = stackArray;
  buffer->capacity = FORMAT_BUFFER_STACK;
  buffer->length = 0;
  buffer->owned = 0;
}

void FormatBufferFree(FormatBuffer* buffer) {
  if (buffer->owned) delete[] buffer->data;
  buffer->data = nullptr;
  buffer->capacity = 0;
  buffer->length = 0;
  buffer->owned = 0;
}

int32_t FormatBufferSink(void* context, const char* bytes, int32_t count) {
  auto* b = static_cast<FormatBuffer*>(context);
  if (count <= 0) return 0;
  if (b->capacity < static_cast<int64_t>(b->length) + count) {
    const int64_t capacity = static_cast<int64_t>(b->length) + count + b->capacity / 2 + 256;
    if (capacity > 0x7FFFFFFF) return 0;
    char* block = new (std::nothrow) char[capacity];
    if (!block) return 0;
    if (b->length > 0) std::memcpy(block, b->data, b->length);
    if (b->owned) delete[] b->data;
    b->data = block;
    b->capacity = static_cast<int32_t>(capacity);
    b->owned = 1;
  }
  std::memcpy(b->data + b->length, bytes, count);
  b->length += count;
  return count;
}

namespace {

// Formats into a FormatBuffer that frees itself.
class Formatted {
 public:
  Formatted(const char* format, va_list args) {
    FormatBufferInit(&buffer_, stack_);
    FormatToSinkV(&buffer_, &FormatBufferSink, format, args);
  }
  ~Formatted() { FormatBufferFree(&buffer_); }
  Formatted(const Formatted&) = delete;
  Formatted& operator=(const Formatted&) = delete;

  int32_t length() const { return buffer_.length; }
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

int32_t CTextList::AddFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int32_t r = InsertFormatV(nullptr, -1, format, args);
  va_end(args);
  return r;
}

int32_t CTextList::SetFormatV(const void* header, int32_t index, const char* format, va_list args) {
  if (!InRange(index)) return -1;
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
