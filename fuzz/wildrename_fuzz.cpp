// Fuzz target of the wildcard rename: the first byte holds the flags (low four bits) and the
// output size (the rest), then target and source split at the first zero byte. Source and
// output are blocks of exactly their size; every call must return, give -1 or a length that
// fits, and leave a terminated output.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "textlib/wildrename.h"

namespace {

template <class Ch>
void Rename(const std::basic_string<Ch>& target, const std::basic_string<Ch>& source, int size,
            DWORD flags) {
  // Terminated, as the flag-8 test needs it.
  std::unique_ptr<Ch[]> src(new Ch[source.size() + 1]);
  std::memcpy(src.get(), source.data(), source.size() * sizeof(Ch));
  src[source.size()] = 0;
  std::unique_ptr<Ch[]> out(new Ch[static_cast<size_t>(size)]);
  int n;
  if constexpr (sizeof(Ch) == 1) {
    n = WildRename(target.c_str(), static_cast<int>(source.size()), src.get(), out.get(), size,
                   flags);
  } else {
    n = WildRenameW(target.c_str(), static_cast<int>(source.size()), src.get(), out.get(), size,
                    flags);
  }
  if (n < -1 || n > size - 1) std::abort();
  if (n == -1 && out[0] != 0) std::abort();
  if (n >= 0 && out[static_cast<size_t>(n)] != 0) std::abort();

  std::unique_ptr<Ch[]> pattern(new Ch[static_cast<size_t>(size)]);
  int p;
  if constexpr (sizeof(Ch) == 1) {
    p = ConvertRenamePattern(target.c_str(), pattern.get(), size, flags << 1);
  } else {
    p = ConvertRenamePatternW(target.c_str(), pattern.get(), size, flags << 1);
  }
  if (p < 0 || p > (size > 1 ? size - 1 : 0) || pattern[static_cast<size_t>(p)] != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 2048) return 0;
  const DWORD flags = data[0] & 0xF;
  const int outSize = 1 + (data[0] >> 4) * 24;  // 1 to 361
  const char* rest = reinterpret_cast<const char*>(data + 1);
  const size_t restSize = size - 1;
  const void* zero = std::memchr(rest, 0, restSize);
  const size_t targetLength =
      zero ? static_cast<size_t>(static_cast<const char*>(zero) - rest) : restSize / 2;
  const size_t sourceStart = zero ? targetLength + 1 : targetLength;
  const std::string target(rest, targetLength);
  std::string source(rest + sourceStart, restSize - sourceStart);
  Rename(target, source, outSize, flags);
  std::u16string wtarget, wsource;
  for (char c : target) wtarget.push_back(static_cast<WCHAR>(static_cast<unsigned char>(c)));
  for (char c : source) wsource.push_back(static_cast<WCHAR>(static_cast<unsigned char>(c)));
  Rename(wtarget, wsource, outSize, flags);
  return 0;
}
