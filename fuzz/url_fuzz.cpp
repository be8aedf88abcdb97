// Fuzz target of the URL splitter: the first four bytes choose which parts are asked for and
// the sizes of the sized ones, the rest is the URL. Every part buffer is a block of exactly its
// size, so the sanitizer sees any overrun; every written part must be terminated within it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "textlib/url.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

template <class Ch>
struct Part {
  Part(bool wanted, int size) : wanted(wanted), buffer(static_cast<size_t>(size), Ch('#')) {}
  Ch* get() { return wanted && !buffer.empty() ? buffer.data() : nullptr; }
  void CheckTerminated() const {
    if (!wanted || buffer.empty()) return;
    bool terminated = false;
    for (Ch c : buffer) terminated = terminated || c == 0;
    Check(terminated);
  }
  bool wanted;
  std::vector<Ch> buffer;
};

template <class Ch, class Split>
void Run(const Ch* url, uint32_t word, Split split) {
  const int hostSize = static_cast<int>((word >> 8) & 0x3F);
  const int pathSize = static_cast<int>((word >> 14) & 0x3F);
  const int restSize = static_cast<int>((word >> 20) & 0x3F);
  Part<Ch> host(word & 1, hostSize), user(word & 2, URL_USER_SIZE),
      password(word & 4, URL_PASSWORD_SIZE), scheme(word & 8, URL_SCHEME_SIZE),
      path(word & 16, pathSize), rest(word & 32, restSize);
  int port = 0;
  const int bits = split(url, host.get(), hostSize, user.get(), password.get(),
                         (word & 64) ? &port : nullptr, scheme.get(), path.get(), pathSize,
                         rest.get(), restSize);
  Check((bits & ~0x7F) == 0);
  if (bits & 0x01) host.CheckTerminated();
  if (bits & 0x02) user.CheckTerminated();
  if (bits & 0x04) password.CheckTerminated();
  if (bits & 0x10) scheme.CheckTerminated();
  if (bits & 0x20) path.CheckTerminated();
  if (bits & 0x40) rest.CheckTerminated();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4 || size > 4096) return 0;
  uint32_t word;
  std::memcpy(&word, data, 4);
  std::vector<char> url(data + 4, data + size);
  url.push_back(0);
  Run(url.data(), word, UrlSplitA);
  std::vector<WCHAR> wide;
  for (size_t i = 4; i < size; ++i) wide.push_back(static_cast<WCHAR>(data[i] | (data[i] >= 0xF0 ? 0x4E00 : 0)));
  wide.push_back(0);
  Run(wide.data(), word, UrlSplitW);
  return 0;
}
