// Fuzz target of the base64 decoders: the input's first byte picks the destination size, the
// rest is the text, in a block of exactly its length. No decoder may write more than its size,
// or more than the decoded size says, and the stream decoder split in two must agree.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "textlib/base64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 8192) return 0;
  const int destSize = data[0] == 0xFF ? -1 : data[0];
  const int length = static_cast<int>(size - 1);
  std::unique_ptr<char[]> text(new char[size]);
  std::unique_ptr<WCHAR[]> wide(new WCHAR[size]);
  for (int i = 0; i < length; ++i) {
    text[i] = static_cast<char>(data[i + 1]);
    wide[i] = static_cast<WCHAR>(data[i + 1] | ((i & 1) ? 0x100 : 0));  // odd units above 255
  }
  std::vector<unsigned char> out(destSize > 0 ? static_cast<size_t>(destSize) : 1);
  const int n = Base64Decode(out.data(), destSize, text.get(), length);
  const int expected = Base64DecodedSize(text.get(), length);
  if (n < 0 || n > (destSize > 0 ? destSize : 0) || n > expected) std::abort();
  if (destSize >= expected && n != expected) std::abort();

  std::vector<WCHAR> wout(out.size());
  const int wn = Base64DecodeW(wout.data(), destSize, wide.get(), length);
  if (wn < 0 || wn > (destSize > 0 ? destSize : 0) || wn > Base64DecodedSizeW(wide.get(), length))
    std::abort();

  // In two stream calls, with room for all of it, the stream gives the one-call bytes.
  if (destSize >= expected) {
    std::vector<unsigned char> joined(static_cast<size_t>(expected) + 1);
    DWORD state = 0;
    // A NUL ends the one-call text, but the second call would start behind it.
    const void* nul = std::memchr(text.get(), 0, static_cast<size_t>(length));
    const int used = nul ? static_cast<int>(static_cast<const char*>(nul) - text.get()) : length;
    const int half = used / 2;
    int m = Base64DecodeStream(joined.data(), expected + 1, &state, text.get(), half);
    m += Base64DecodeStream(joined.data() + m, expected + 1 - m, &state, text.get() + half,
                            used - half);
    if (m != n) std::abort();
    for (int i = 0; i < n; ++i)
      if (joined[static_cast<size_t>(i)] != out[static_cast<size_t>(i)]) std::abort();
  }
  return 0;
}
