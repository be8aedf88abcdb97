// Fuzz target of the number readers: the first four bytes choose the flags, the rest is the text.
// Every reader runs on an exact-size copy (a read beyond it is caught by the sanitizer) and its
// chars-read count must stay within the text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "textlib/inttext.h"
#include "textlib/numlit.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4 || size > 4096) return 0;
  uint32_t flags;
  std::memcpy(&flags, data, 4);
  const int n = static_cast<int>(size - 4);
  const uint8_t* text = data + 4;

  std::vector<char> exact(text, text + n);
  std::vector<WCHAR> wide(n);
  for (int i = 0; i < n; ++i) wide[i] = static_cast<WCHAR>(text[i] | (text[i] >= 0xF0 ? 0x100 : 0));
  int read = -1;
  TextToIntNA(exact.data(), n, flags, &read);
  Check(read >= 0 && read <= n);
  const int64_t v64 = TextToInt64NA(exact.data(), n, flags, &read);
  Check(read >= 0 && read <= n);
  TextToIntNW(wide.data(), n, flags, &read);
  Check(read >= 0 && read <= n);
  TextToInt64NW(wide.data(), n, flags, &read);
  Check(read >= 0 && read <= n);
  HexToUIntNA(exact.data(), static_cast<unsigned>(n));
  HexToUIntNW(wide.data(), static_cast<unsigned>(n));

  // The terminated forms on a terminated copy: they stop at the first zero byte at the latest.
  std::vector<char> sz(text, text + n);
  sz.push_back(0);
  const int len = static_cast<int>(std::strlen(sz.data()));
  const int32_t v32 = TextToIntA(sz.data(), flags, &read);
  Check(read >= 0 && read <= len);
  // With the terminator inside the count, the counted form reads exactly as the terminated one.
  const int32_t vn = TextToIntNA(sz.data(), len + 1, flags, &read);
  Check(vn == v32);
  std::vector<WCHAR> wsz(wide.begin(), wide.end());
  wsz.push_back(0);
  TextToInt64W(wsz.data(), flags, &read);
  (void)v64;

  // The literal scanners and the conversion to double.
  NumberParts parts;
  const int scanned = NumberScanNA(exact.data(), n, flags, parts);
  Check(scanned >= 0 && scanned <= n);
  for (int k = 0; k < 4; ++k)
    Check(parts[k] <= scanned + 1 || parts[k] == 255);  // [3] may follow a bare exponent letter
  Check(NumberScanNW(wide.data(), n, flags, nullptr) <= n);
  Check(NumberLiteralLenNA(exact.data(), n) <= n);
  Check(NumberLiteralLenNW(wide.data(), n) <= n);
  Check(NumberLiteralLenA(sz.data()) <= len);
  Check(DigitRunLenA(exact.data(), static_cast<int8_t>(flags), n) <= n);
  unsigned char small[8];
  Check(DigitsToValueNW(small, wide.data(), flags & 0x3F, n, (flags >> 8) & 0xF) <= n);
  int floatLen = -1;
  NumberTextToFloatA(sz.data(), &floatLen, flags);
  Check(floatLen >= 0 && floatLen <= len && floatLen <= 63);
  NumberTextToFloatW(wsz.data(), nullptr, flags);

  // The formatters with the flags as their type word, into a buffer of the documented bound.
  char out[80];
  WCHAR wout[80];
  const int32_t value = static_cast<int32_t>(v64);
  Check(IntToStrA(value, out, flags) < 72);
  Check(IntToStrW(value, wout, flags) < 72);
  Check(Int64ToStrA(v64, out, flags) < 72);
  return 0;
}
