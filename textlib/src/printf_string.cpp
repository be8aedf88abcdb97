// String front-ends of the printf engine: the unbounded and bounded buffer forms (StrPrintf,
// StrPrintfN) and the growing heap form (StrPrintfAlloc), each in 8 and 16 bits.
#include <cstring>
#include <new>

#include "textlib/printf.h"

namespace {

// Formats into memory by handing the engine a small record and a sink that appends to it. The
// fixed-buffer forms share Bounded, which differs between them only in the limit, and truncate
// once that is reached. The heap forms share Grow, whose record survives between calls, so
// repeated calls append to the same text. In both cases the terminator is written after the engine
// returns, not by the sinks. This constant serves as the limit where the caller gives no size.
constexpr int32_t kUnboundedLimit = 0x10000000;

template <typename C>
struct BoundedBuffer {
  C* data;
  // Counts characters, not bytes, and never exceeds limit, so it is also the terminator's
  // position.
  int32_t written;
  // Excludes the terminator: data must have room for limit + 1 characters.
  int32_t limit;
};

template <typename C>
int32_t BoundedSink(void* context, const C* chars, int32_t count) {
  auto* b = static_cast<BoundedBuffer<C>*>(context);
  // Copies what still fits and reports that number. With limit 7 and 5 written, a run of 4 stores
  // 2 and returns 2; the next run returns 0.
  int32_t n = b->limit - b->written;
  if (n > count) n = count;
  if (n <= 0) return 0;
  std::memcpy(b->data + b->written, chars, n * sizeof(C));
  b->written += n;
  return n;
}

// The two overloads let the templates below use one name for both character widths.
int32_t RunEngine(void* ctx, const char* format, va_list args,
                  int32_t (*sink)(void*, const char*, int32_t)) {
  return FormatToSinkV(ctx, sink, format, args);
}
int32_t RunEngine(void* ctx, const WCHAR* format, va_list args,
                  int32_t (*sink)(void*, const WCHAR*, int32_t)) {
  return FormatToSinkVW(ctx, sink, format, args);
}

// Returns the characters stored, not the length the full text would have had.
template <typename C>
int32_t Bounded(C* buffer, int32_t limit, const C* format, va_list args) {
  BoundedBuffer<C> b{buffer, 0, limit};
  RunEngine(&b, format, args, &BoundedSink<C>);
  buffer[b.written] = 0;
  return b.written;
}

// The growing record's sink: grows by half the capacity plus the request plus 128, so that
// many appends stay linear; the block always has room for the terminator behind capacity.
template <typename C, typename G>
int32_t GrowSink(void* context, const C* chars, int32_t count) {
  auto* g = static_cast<G*>(context);
  if (count <= 0) return 0;
  if (static_cast<int64_t>(g->length) + count > g->capacity) {
    // Computed in 64 bits, then rounded down to a multiple of 16. For capacity 128 and count 20
    // that is 128 + 64 + 20 + 128 = 340, rounded to 336. The extra 128 outweighs the rounding, so
    // the request still fits.
    int64_t capacity = (static_cast<int64_t>(g->capacity) + g->capacity / 2 + count + 128) & ~15;
    // Keeps the later cast to int32_t in range. On this path, as on a failed allocation, the old
    // block and its text stay intact.
    if (capacity > 0x7FFFFFF0) return 0;
    C* block = new (std::nothrow) C[capacity + 4];
    if (!block) return 0;
    if (g->length > 0) std::memcpy(block, g->data, g->length * sizeof(C));
    delete[] g->data;
    g->data = block;
    g->capacity = static_cast<int32_t>(capacity);
  }
  std::memcpy(g->data + g->length, chars, count * sizeof(C));
  g->length += count;
  return count;
}

// Text is added behind length, which is not reset here; a caller that wants to start afresh sets
// it to 0. The result is the engine's value for this call, not the total length.
template <typename C, typename G>
int32_t Grow(G* g, const C* format, va_list args) {
  if (!g) return 0;
  // A record needs only a null data pointer to begin with, as the other fields are set here. A
  // block supplied by the caller must come from new[], because GrowSink releases it with delete[].
  if (!g->data) {
    // 128 chars and room for the terminator: 132 bytes, or 264 bytes in the 16-bit form.
    g->data = new (std::nothrow) C[132];
    if (!g->data) return 0;
    g->length = 0;
    g->capacity = 128;
  }
  const int32_t n = RunEngine(g, format, args, &GrowSink<C, G>);
  g->data[g->length] = 0;
  return n;
}

}  // namespace

// The buffer must hold the whole result and its terminator; nothing here knows its real size.
int32_t StrPrintfV(char* buffer, const char* format, va_list args) {
  return Bounded(buffer, kUnboundedLimit, format, args);
}
int32_t StrPrintf(char* buffer, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int32_t n = StrPrintfV(buffer, format, args);
  va_end(args);
  return n;
}
int32_t StrPrintfVW(WCHAR* buffer, const WCHAR* format, va_list args) {
  return Bounded(buffer, kUnboundedLimit, format, args);
}
int32_t StrPrintfW(WCHAR* buffer, const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  const int32_t n = StrPrintfVW(buffer, format, args);
  va_end(args);
  return n;
}

// The size counts the terminator, so size 1 stores only that and returns 0. With a null buffer or
// a size below 1 nothing is written.
int32_t StrPrintfNV(char* buffer, int32_t size, const char* format, va_list args) {
  if (size <= 0 || !buffer) return 0;
  return Bounded(buffer, size - 1, format, args);
}
int32_t StrPrintfN(char* buffer, int32_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int32_t n = StrPrintfNV(buffer, size, format, args);
  va_end(args);
  return n;
}
int32_t StrPrintfNVW(WCHAR* buffer, int32_t size, const WCHAR* format, va_list args) {
  if (size <= 0 || !buffer) return 0;
  return Bounded(buffer, size - 1, format, args);
}
int32_t StrPrintfNW(WCHAR* buffer, int32_t size, const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  const int32_t n = StrPrintfNVW(buffer, size, format, args);
  va_end(args);
  return n;
}

int32_t StrPrintfAllocV(GrowBuffer* buffer, const char* format, va_list args) {
  return Grow<char>(buffer, format, args);
}
int32_t StrPrintfAlloc(GrowBuffer* buffer, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int32_t n = StrPrintfAllocV(buffer, format, args);
  va_end(args);
  return n;
}
int32_t StrPrintfAllocVW(GrowBufferW* buffer, const WCHAR* format, va_list args) {
  return Grow<WCHAR>(buffer, format, args);
}
int32_t StrPrintfAllocW(GrowBufferW* buffer, const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  const int32_t n = StrPrintfAllocVW(buffer, format, args);
  va_end(args);
  return n;
}
