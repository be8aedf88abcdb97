// FormatBuffer: the growing output of the printf engine behind the formatted CTextList items.
// It starts on the caller's stack (1024 bytes) and moves to the heap only for longer texts;
// it is not terminated, its length counts.
#pragma once

#include <cstdint>

struct FormatBuffer {
  char* data;        // the output so far: at first the stack array
  int32_t capacity;  // bytes available at data
  int32_t length;    // bytes written
  int32_t owned;     // 1 once data is a heap block that FormatBufferFree must free
};

inline constexpr int32_t FORMAT_BUFFER_STACK = 1024;

// Starts the buffer on stackArray (FORMAT_BUFFER_STACK bytes).
void FormatBufferInit(FormatBuffer* buffer, char* stackArray);
// Frees the heap block if one was made.
void FormatBufferFree(FormatBuffer* buffer);

// The FormatSink of the buffer: appends count bytes, growing to length + count + capacity / 2
// + 256 first when needed; returns count (0 when count <= 0, or when the growth fails and the
// bytes are lost).
int32_t FormatBufferSink(void* buffer, const char* bytes, int32_t count);
