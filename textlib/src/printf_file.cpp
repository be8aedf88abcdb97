// File front-ends of the printf engine: sinks that write 8-bit, UTF-8 or UTF-16 text to an open
// C stdio stream, converting in fixed blocks of 256 on the stack.
#include <cstring>

#include "textlib/printf.h"

namespace {

// Formatted text reaches the stream through a sink: a front-end passes the FILE pointer as context
// to the engine, which calls the sink with runs of characters. Each converting sink gathers output
// in a local block, writes it when nearly full and writes the rest before returning, so nothing
// stays in a block between calls. Results count what fwrite accepted, in bytes or, for UTF-16, in
// 16-bit units. The one link between calls is the file itself, which the wide UTF-8 sink reads
// back to join a surrogate pair split across two calls.
constexpr int32_t kBlock = 256;

FILE* Stream(void* context) {
  return static_cast<FILE*>(context);
}

// Returns whole units rather than bytes, since fwrite counts items of size unit. The early return
// lets sinks flush an empty block without a special case.
int32_t Write(FILE* file, const void* data, size_t unit, int32_t count) {
  if (count <= 0) return 0;
  return static_cast<int32_t>(std::fwrite(data, unit, static_cast<size_t>(count), file));
}

// Four UTF-8 bytes of a code point of the supplementary planes.
void Utf8Four(uint32_t cp, unsigned char* out) {
  // For example U+1F600 gives F0 9F 98 80: 3 bits go into the lead byte and 6 into each of the
  // others.
  out[0] = static_cast<unsigned char>(0xF0 + (cp >> 18));
  out[1] = static_cast<unsigned char>(0x80 + ((cp >> 12) & 0x3F));
  out[2] = static_cast<unsigned char>(0x80 + ((cp >> 6) & 0x3F));
  out[3] = static_cast<unsigned char>(0x80 + (cp & 0x3F));
}

// A low surrogate opening a sink call may complete a high surrogate that the previous call
// wrote as a code point with its low 10 bits zero: rewrite those four bytes in place.
bool RepairSplitPair(FILE* file, uint16_t low) {
  unsigned char last[4];
  // Needs a seekable stream that is open for reading as well as writing. The seek also serves as
  // the positioning call that C requires between a write and a following read.
  if (std::fseek(file, -4, SEEK_CUR) != 0) return false;
  if (std::fread(last, 1, 4, file) != 4) {
    // Return to the end so that later output is appended rather than written over existing text.
    std::fseek(file, 0, SEEK_END);
    return false;
  }
  bool ok = (last[0] & 0xF8) == 0xF0 && (last[1] & 0xC0) == 0x80 && (last[2] & 0xC0) == 0x80 &&
            (last[3] & 0xC0) == 0x80;
  const uint32_t cp = ((last[0] & 0x07u) << 18) | ((last[1] & 0x3Fu) << 12) |
                      ((last[2] & 0x3Fu) << 6) | (last[3] & 0x3Fu);
  // A high surrogate written alone leaves the low 10 bits clear, so other code points are left as
  // they are. D83D was stored as U+1F400; a following DE00 adds 0x200 and makes U+1F600.
  ok = ok && cp >= 0x10000 && (cp & 0x3FF) == 0;
  // Even when nothing is to be rewritten, the seek by 0 is needed: C demands a positioning call
  // between reading and the next write. After a rewrite the position is back where it was on
  // entry.
  if (std::fseek(file, ok ? -4 : 0, SEEK_CUR) != 0) return false;
  if (!ok) return false;
  unsigned char bytes[4];
  Utf8Four(cp + (low & 0x3FFu), bytes);
  return std::fwrite(bytes, 1, 4, file) == 4;
}

// The width of C selects the 8-bit or 16-bit engine at compile time. A null stream yields 0 before
// the engine or any argument is touched.
template <typename C>
int32_t PrintV(FILE* file, int32_t (*sink)(void*, const C*, int32_t), const C* format,
               va_list args) {
  if (!file) return 0;
  if constexpr (sizeof(C) == 1) {
    return FormatToSinkV(file, sink, format, args);
  } else {
    return FormatToSinkVW(file, sink, format, args);
  }
}

}  // namespace

int32_t FileBytesSink(void* file, const char* chars, int32_t count) {
  return Write(Stream(file), chars, 1, count);
}

// Treats each byte as the code point of the same value, so 0xE9 becomes C3 A9. The result counts
// bytes written and can exceed count.
int32_t FileUtf8Sink(void* file, const char* chars, int32_t count) {
  unsigned char block[kBlock];
  int32_t pending = 0, written = 0;
  for (int32_t i = 0; i < count; ++i) {
    const auto b = static_cast<unsigned char>(chars[i]);
    if (b < 0x80) {
      block[pending++] = b;
    } else {
      block[pending++] = static_cast<unsigned char>(0xC0 + (b >> 6));
      block[pending++] = static_cast<unsigned char>(0x80 + (b & 0x3F));
    }
    // A character adds at most two bytes, so flushing from 254 on keeps the block within bounds:
    // 253 pending plus 2 is 255.
    if (pending >= kBlock - 2) {
      written += Write(Stream(file), block, 1, pending);
      pending = 0;
    }
  }
  return written + Write(Stream(file), block, 1, pending);
}

int32_t FileUtf16Sink(void* file, const char* chars, int32_t count) {
  uint16_t block[kBlock];
  int32_t pending = 0, written = 0;
  for (int32_t i = 0; i < count; ++i) {
    // The cast to unsigned char prevents sign extension; where char is signed, 0xE9 would
    // otherwise become 0xFFE9.
    block[pending++] = static_cast<unsigned char>(chars[i]);
    if (pending == kBlock) {
      written += Write(Stream(file), block, 2, pending);
      pending = 0;
    }
  }
  return written + Write(Stream(file), block, 2, pending);
}

int32_t FileBytesSinkW(void* file, const WCHAR* chars, int32_t count) {
  unsigned char block[kBlock];
  int32_t pending = 0, written = 0;
  for (int32_t i = 0; i < count; ++i) {
    // Units that do not fit in a byte are dropped without a substitute and are not counted, so the
    // result can be less than count.
    if (chars[i] > 0xFF) continue;
    block[pending++] = static_cast<unsigned char>(chars[i]);
    if (pending == kBlock) {
      written += Write(Stream(file), block, 1, pending);
      pending = 0;
    }
  }
  return written + Write(Stream(file), block, 1, pending);
}

// Bytes repaired in place by a split surrogate pair are not counted again: the result is what
// the file grew by.
int32_t FileUtf8SinkW(void* file, const WCHAR* chars, int32_t count) {
  unsigned char block[kBlock];
  int32_t pending = 0, written = 0;
  for (int32_t i = 0; i < count; ++i) {
    const uint16_t u = chars[i];
    if (u < 0x80) {
      block[pending++] = static_cast<unsigned char>(u);
    } else if (u < 0x800) {
      block[pending++] = static_cast<unsigned char>(0xC0 + (u >> 6));
      block[pending++] = static_cast<unsigned char>(0x80 + (u & 0x3F));
    } else if (u < 0xD800 || u > 0xDFFF) {
      block[pending++] = static_cast<unsigned char>(0xE0 + (u >> 12));
      block[pending++] = static_cast<unsigned char>(0x80 + ((u >> 6) & 0x3F));
      block[pending++] = static_cast<unsigned char>(0x80 + (u & 0x3F));
    } else if (u < 0xDC00) {
      // Without a low surrogate next to it, the high one is written with its low 10 bits zero, the
      // form that RepairSplitPair recognises at the start of the next call.
      uint32_t cp = 0x10000 + ((u & 0x3FFu) << 10);
      if (i + 1 < count && chars[i + 1] >= 0xDC00 && chars[i + 1] <= 0xDFFF) {
        cp += chars[++i] & 0x3FFu;
      }
      Utf8Four(cp, block + pending);
      // Only the first unit can belong to a pair begun in an earlier call, and at that point the
      // block is still empty, so the file ends with that call's output. A lone low surrogate
      // elsewhere is skipped.
      pending += 4;
    } else if (i == 0) {
      RepairSplitPair(Stream(file), u);
    }
    // The longest sequence is four bytes, so at most 251 pending plus 4 stays within the 256.
    if (pending >= kBlock - 4) {
      written += Write(Stream(file), block, 1, pending);
      pending = 0;
    }
  }
  return written + Write(Stream(file), block, 1, pending);
}

int32_t FileUtf16SinkW(void* file, const WCHAR* chars, int32_t count) {
  return Write(Stream(file), chars, 2, count);
}

// Generates a va_list form and a variadic form that forwards to it; after the inner call args may
// only be passed to va_end.
#define QF_FILE_FRONT_END(Name, C, Sink)                       \
  int32_t Name##V(FILE* file, const C* format, va_list args) { \
    return PrintV<C>(file, &Sink, format, args);               \
  }                                                            \
  int32_t Name(FILE* file, const C* format, ...) {             \
    va_list args;                                              \
    va_start(args, format);                                    \
    const int32_t n = Name##V(file, format, args);             \
    va_end(args);                                              \
    return n;                                                  \
  }

QF_FILE_FRONT_END(FilePrintf, char, FileBytesSink)
QF_FILE_FRONT_END(FilePrintfUtf8, char, FileUtf8Sink)
QF_FILE_FRONT_END(FilePrintfUtf16, char, FileUtf16Sink)
#undef QF_FILE_FRONT_END

// The 16-bit twins put the V before the W.
#define QF_FILE_FRONT_END_W(Name, Sink)                             \
  int32_t Name##VW(FILE* file, const WCHAR* format, va_list args) { \
    return PrintV<WCHAR>(file, &Sink, format, args);                \
  }                                                                 \
  int32_t Name##W(FILE* file, const WCHAR* format, ...) {           \
    va_list args;                                                   \
    va_start(args, format);                                         \
    const int32_t n = Name##VW(file, format, args);                 \
    va_end(args);                                                   \
    return n;                                                       \
  }

QF_FILE_FRONT_END_W(FilePrintf, FileBytesSinkW)
QF_FILE_FRONT_END_W(FilePrintfUtf8, FileUtf8SinkW)
QF_FILE_FRONT_END_W(FilePrintfUtf16, FileUtf16SinkW)
#undef QF_FILE_FRONT_END_W
