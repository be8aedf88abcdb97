// Fuzz target of the C literal unescaping: the first four bytes give the size and flags word
// (the size cut to the output buffer), the rest is the literal. The output must stay within the
// size and the chars read within the text; the escaping direction runs on the same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "textlib/escape.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4 || size > 4096) return 0;
  uint32_t word;
  std::memcpy(&word, data, 4);
  const int n = static_cast<int>(size - 4);
  std::vector<char> text(data + 4, data + size);
  text.push_back(0);
  const int len = static_cast<int>(std::strlen(text.data()));

  const uint32_t flags = word & (ESC_UTF8 | ESC_UTF16 | ESC_NO_QUOTES);
  const int outSize = static_cast<int>((word & 0xFFFF) % 600);
  std::vector<char> out(outSize);
  int read = -1;
  const int got =
      StrUnescapeA(out.data(), static_cast<uint32_t>(outSize) | flags, text.data(), &read);
  Check(got >= 0 && got <= outSize && read >= 0 && read <= len);

  std::vector<WCHAR> wide(text.begin(), text.end());
  for (auto& w : wide) w = static_cast<WCHAR>(static_cast<unsigned char>(w));
  std::vector<char> wout(outSize);
  const int wgot =
      StrUnescapeW(wout.data(), static_cast<uint32_t>(outSize) | flags, wide.data(), &read);
  Check(wgot >= 0 && wgot <= outSize && read >= 0 && read <= len);

  int used = 0;
  for (int i = 0; i < len; i += used) {
    CharUnescapeA(text.data() + i, &used);
    Check(used >= 1 && i + used <= len);
  }

  // Escaping the raw bytes into a literal of any size never writes past it.
  std::vector<char> lit(outSize);
  const int written = StrEscapeA(lit.data(), outSize, data + 4, n, word);
  Check(written >= 0 && (outSize == 0 || written < outSize));
  std::vector<WCHAR> wlit(outSize);
  const int wwritten = StrEscapeW(wlit.data(), outSize, data + 4, n, word);
  Check(wwritten >= 0 && (outSize == 0 || wwritten < outSize));
  return 0;
}
