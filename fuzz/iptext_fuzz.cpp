// Fuzz target of the IP address text: the first four bytes choose the parser and formatter
// flags, the rest is the text. Every used count stays within the text, every formatted text
// within IPTEXT_SIZE, and a valid address written out reads back as the same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "textlib/iptext.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

int Length(const char* t) {
  return static_cast<int>(std::strlen(t));
}
int Length(const WCHAR* t) {
  int n = 0;
  while (t[n] != 0) ++n;
  return n;
}

template <class Ch, class ToIp, class ToIpV4, class Kind, class ToText, class V4ToText>
void Run(const Ch* text, DWORD flags, DWORD format, ToIp toIp, ToIpV4 toIpV4, Kind kind,
         ToText toText, V4ToText v4ToText) {
  const int n = Length(text);
  IpAddress16 a;
  int number = 0;
  const int used = toIp(text, &a, &number, flags);
  Check(used >= 0 && used <= n);
  BYTE v4[4];
  DWORD mask = 0;
  Check(toIpV4(text, v4, &mask, flags) <= n);
  const DWORD k = kind(text, flags);
  Check((k & IPKIND_LENGTH) <= static_cast<DWORD>(n));

  std::vector<Ch> out(IPTEXT_SIZE);
  const int written = toText(out.data(), &a, static_cast<DWORD>(number), format);
  Check(written >= 0 && written < IPTEXT_SIZE && out[written] == 0);
  Check(v4ToText(out.data(), v4, 0xFFFFFFFFu, format) < IPTEXT_SIZE);

  static const BYTE kInvalid[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  DWORD first;
  std::memcpy(&first, a.bytes, 4);
  if ((flags & IP_HOST_ORDER) || std::memcmp(a.bytes, kInvalid, 16) == 0 || first == IPV4_TAG) {
    return;
  }
  toText(out.data(), &a, 0, 0);
  IpAddress16 back;
  toIp(out.data(), &back, nullptr, 0);
  Check(std::memcmp(back.bytes, a.bytes, 16) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4 || size > 4096) return 0;
  uint32_t word;
  std::memcpy(&word, data, 4);
  const DWORD flags = word & 0x7F;
  const DWORD format = (word >> 8) & 0x3F;
  std::vector<char> text(data + 4, data + size);
  text.push_back(0);
  Run(text.data(), flags, format, TextToIpA, TextToIpV4A, IpTextKindA, IpToTextA, IpV4ToTextA);
  std::vector<WCHAR> wide;
  for (size_t i = 4; i < size; ++i) wide.push_back(static_cast<WCHAR>(data[i] | (data[i] >= 0xF0 ? 0x4E00 : 0)));
  wide.push_back(0);
  Run(wide.data(), flags, format, TextToIpW, TextToIpV4W, IpTextKindW, IpToTextW, IpV4ToTextW);
  return 0;
}
