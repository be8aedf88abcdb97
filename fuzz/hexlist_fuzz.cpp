// Fuzz target of the number-list, hex-text and byte-pattern readers: the first four bytes choose
// the flags and a small maximum, the rest is the text. Every reader writes into a buffer of
// exactly the maximum and reads an exact-size copy of the text, so the sanitizer reports any
// access beyond either; the characters used must stay within the text. The data also makes two
// round trips: bytes to hex text and back, and value and mask bytes to a pattern and back.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "textlib/hextext.h"
#include "textlib/numberlist.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

template <class Ch>
void ReadAll(const Ch* text, int len, uint32_t flags) {
  const int maximum = static_cast<int>((flags >> 24) % 40) - 4;  // also 0 and below
  const int elementSize = static_cast<int>((flags >> 8) & 3) + 1;
  std::vector<unsigned char> array(static_cast<size_t>(maximum > 0 ? maximum * elementSize : 0) +
                                   1);  // one more: data() of an empty vector may be null
  int used = -1;
  int n;
  if constexpr (sizeof(Ch) == 1) {
    n = TextToNumberListA(text, array.data(), maximum, static_cast<int32_t>(flags), &used);
  } else {
    n = TextToNumberListW(text, array.data(), maximum, static_cast<int32_t>(flags), &used);
  }
  Check(used >= 0 && used <= len && n >= 0 && n <= (maximum > 0 ? maximum : 0));

  const uint32_t small = (flags >> 24) & 0x1F;
  uint32_t hexFlags = (flags & 0xF00F0000) | small;
  if (flags & HEXIN_FILL) hexFlags |= flags & 0x0FF00000;  // the fill byte, no part of the maximum
  std::vector<unsigned char> bytes(small + 1), masks(small + 1);
  used = -1;
  if constexpr (sizeof(Ch) == 1) {
    n = HexToMemA(bytes.data(), hexFlags, text, &used);
  } else {
    n = HexToMemW(bytes.data(), hexFlags, text, &used);
  }
  Check(used >= 0 && used <= len && n >= 0 && n <= static_cast<int>(small));
  used = -1;
  const uint32_t maskFlags = (flags & HEXIN_STRINGS) | small;
  if constexpr (sizeof(Ch) == 1) {
    n = HexMaskToMemA(bytes.data(), masks.data(), maskFlags, text, &used);
  } else {
    n = HexMaskToMemW(bytes.data(), masks.data(), maskFlags, text, &used);
  }
  Check(used >= 0 && used <= len && n >= 0 && n <= static_cast<int>(small));
}

void RoundTrips(const uint8_t* data, int n) {
  std::vector<char> hex(static_cast<size_t>(MemToHexSize(n)));
  MemToHexA(data, hex.data(), n, HexGroup(3) | HEX_TERMINATE);
  std::vector<unsigned char> back(static_cast<size_t>(n) + 1);
  int used = -1;
  Check(HexToMemA(back.data(), static_cast<uint32_t>(n & 0xFFFF), hex.data(), &used) ==
        (n & 0xFFFF));
  Check(std::memcmp(back.data(), data, static_cast<size_t>(n & 0xFFFF)) == 0);

  // Pairs of bytes are a value and a mask; the wildcard bits come back as 0.
  const int pairs = n / 2;
  std::vector<unsigned char> values(static_cast<size_t>(pairs) + 1), masks(values.size());
  for (int i = 0; i < pairs; ++i) {
    values[i] = data[2 * i];
    masks[i] = data[2 * i + 1];
  }
  const int size = 10 * pairs + 1;
  std::vector<char> pattern(static_cast<size_t>(size));
  const int written = MemMaskToHexA(pattern.data(), size, values.data(), masks.data(), pairs,
                                    HexGroup(1) | HEX_TERMINATE);
  Check(written < size);
  std::vector<unsigned char> v2(values.size()), m2(values.size());
  Check(HexMaskToMemA(v2.data(), m2.data(), static_cast<uint32_t>(pairs), pattern.data(),
                      nullptr) == pairs);
  for (int i = 0; i < pairs; ++i) Check(m2[i] == masks[i] && v2[i] == (values[i] & masks[i]));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4 || size > 8192) return 0;
  uint32_t flags;
  std::memcpy(&flags, data, 4);
  const uint8_t* body = data + 4;
  const int n = static_cast<int>(size - 4);

  std::vector<char> text(body, body + n);
  text.push_back(0);
  const int len = static_cast<int>(std::strlen(text.data()));
  text.resize(static_cast<size_t>(len) + 1);
  ReadAll(text.data(), len, flags);
  std::vector<WCHAR> wide(static_cast<size_t>(len) + 1, 0);
  for (int i = 0; i < len; ++i) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    wide[i] = static_cast<WCHAR>(b | (b >= 0xF0 ? 0x2000 : 0));
  }
  ReadAll(wide.data(), len, flags);
  RoundTrips(body, n);
  return 0;
}
