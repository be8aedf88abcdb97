// Fuzz target of the printf engine: the input is a format (8-bit, and widened for the 16-bit
// engine) run over a fixed argument list into small bounded buffers. It must never crash, hang
// or touch memory outside its arguments and buffers.
//
// Every argument is a pointer to one safe block, so any conversion may take any of them: as a
// string or dump it reads a terminated block, as '%n' it writes into it, as an integer it reads
// the pointer's bits, and as a double (after the eight in registers) the pointer's bits too,
// because on x86-64 integers, pointers and doubles beyond the registers share one stack area.
// The format is cut so that it cannot take more arguments than the list holds. Widths are
// kept small (a '*' width read from pointer bits may still be large, so the growing buffer
// only runs formats without '*'): huge fields are slow, not wrong. A '*' precision is left
// out, since a counted string ("%+.*s") reads exactly as many chars as the precision says.
#include <cstdint>
#include <cstring>
#include <string>

#include "textlib/printf.h"

namespace {

constexpr int kMaxTakes = 40;  // conversions plus '*' the format may hold (the list has 64)

// Large enough for a counted 16-bit string of a four-digit precision.
alignas(8) unsigned char gBlock[32768];

// Cuts the format so that it has at most kMaxTakes '%' and '*' together.
size_t CutFormat(const uint8_t* data, size_t size) {
  int takes = 0;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '%' || data[i] == '*') {
      if (++takes > kMaxTakes) return i;
    }
  }
  return size;
}

#define QF_P gBlock
#define QF_P8 QF_P, QF_P, QF_P, QF_P, QF_P, QF_P, QF_P, QF_P
#define QF_ARGS                                                                                    \
  1.5, -2.25, 1e300, 0.0, 3.0, 1e-300, 7.0, -0.0, QF_P8, QF_P8, QF_P8, QF_P8, QF_P8, QF_P8, QF_P8, \
      QF_P8

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::memset(gBlock, 'a', sizeof gBlock - 2);
  gBlock[sizeof gBlock - 2] = 0;
  gBlock[sizeof gBlock - 1] = 0;
  const size_t n = CutFormat(data, size);
  std::string format(reinterpret_cast<const char*>(data), n);
  format = format.c_str();  // up to the first zero byte
  if (format.find(".*") != std::string::npos) return 0;
  int digits = 0;
  for (char c : format) {
    digits = (c >= '0' && c <= '9') ? digits + 1 : 0;
    if (digits > 4) return 0;
  }

  char small[64];
  StrPrintfN(small, sizeof small, format.c_str(), QF_ARGS);
  if (format.find('*') == std::string::npos) {
    GrowBuffer g{};
    StrPrintfAlloc(&g, format.c_str(), QF_ARGS);
    delete[] g.data;
  }

  std::u16string wide;
  for (unsigned char c : format) wide.push_back(c);
  WCHAR smallW[64];
  StrPrintfNW(smallW, 64, wide.c_str(), QF_ARGS);
  return 0;
}
