// Console front-ends of the printf engine: standard output and standard error through the
// layer's handles (fetched at the first output and kept), with a loop over partial writes.
#include "platform/base/codepage.h"
#include "platform/kernel/file.h"
#include "textlib/printf.h"

namespace {

// Fetched once and never closed; a race at the first output only fetches the same handle twice.
HANDLE gConsoleOutputHandle = nullptr;
HANDLE gConsoleErrorHandle = nullptr;

HANDLE Handle(HANDLE& slot, DWORD which) {
  if (!slot) slot = GetStdHandle(which);
  return slot;
}

// Writes count bytes, again and again while the layer takes only part; returns the bytes taken.
int32_t WriteAllBytes(HANDLE handle, const char* bytes, int32_t count) {
  if (!handle || handle == INVALID_HANDLE_VALUE) return 0;
  int32_t done = 0;
  while (done < count) {
    DWORD written = 0;
    const BOOL ok =
        WriteFile(handle, bytes + done, static_cast<DWORD>(count - done), &written, nullptr);
    done += static_cast<int32_t>(written);
    if (!ok || written == 0) break;
  }
  return done;
}

// 16-bit text as 1252, in pieces of 256 units; returns the units taken.
int32_t WriteUnits(HANDLE handle, const WCHAR* units, int32_t count) {
  int32_t taken = 0;
  while (taken < count) {
    int32_t piece = count - taken > 256 ? 256 : count - taken;
    // Keep a surrogate pair in one piece.
    if (piece < count - taken && units[taken + piece - 1] >= 0xD800 &&
        units[taken + piece - 1] <= 0xDBFF) {
      --piece;
    }
    char bytes[512];
    const int n =
        WideCharToMultiByte(CP_ACP, 0, units + taken, piece, bytes, sizeof bytes, nullptr, nullptr);
    if (n <= 0) break;
    const int32_t written = WriteAllBytes(handle, bytes, n);
    if (written < n) {
      // Part of the piece went out; the bytes map to units one to one except for pairs.
      return taken + (written < piece ? written : piece);
    }
    taken += piece;
  }
  return taken;
}

template <typename C>
int32_t PrintV(int32_t (*sink)(void*, const C*, int32_t), const C* format, va_list args) {
  if constexpr (sizeof(C) == 1) {
    return FormatToSinkV(nullptr, sink, format, args);
  } else {
    return FormatToSinkVW(nullptr, sink, format, args);
  }
}

}  // namespace

int32_t ConsoleSink(void*, const char* chars, int32_t count) {
  return WriteAllBytes(Handle(gConsoleOutputHandle, STD_OUTPUT_HANDLE), chars, count);
}
int32_t ConsoleErrorSink(void*, const char* chars, int32_t count) {
  return WriteAllBytes(Handle(gConsoleErrorHandle, STD_ERROR_HANDLE), chars, count);
}
int32_t ConsoleSinkW(void*, const WCHAR* chars, int32_t count) {
  return WriteUnits(Handle(gConsoleOutputHandle, STD_OUTPUT_HANDLE), chars, count);
}
int32_t ConsoleErrorSinkW(void*, const WCHAR* chars, int32_t count) {
  return WriteUnits(Handle(gConsoleErrorHandle, STD_ERROR_HANDLE), chars, count);
}

#define QF_CONSOLE_FRONT_END(Name, VName, C, Sink) \
  int32_t VName(const C* format, va_list args) {   \
    return PrintV<C>(&Sink, format, args);         \
  }                                                \
  int32_t Name(const C* format, ...) {             \
    va_list args;                                  \
    va_start(args, format);                        \
    const int32_t n = VName(format, args);         \
    va_end(args);                                  \
    return n;                                      \
  }

QF_CONSOLE_FRONT_END(ConsolePrintf, ConsolePrintfV, char, ConsoleSink)
QF_CONSOLE_FRONT_END(ConsolePrintfW, ConsolePrintfVW, WCHAR, ConsoleSinkW)
QF_CONSOLE_FRONT_END(ConsoleErrorPrintf, ConsoleErrorPrintfV, char, ConsoleErrorSink)
QF_CONSOLE_FRONT_END(ConsoleErrorPrintfW, ConsoleErrorPrintfVW, WCHAR, ConsoleErrorSinkW)
#undef QF_CONSOLE_FRONT_END
