// Fuzz target of the markup tag scanner: the first four bytes choose the flags and the name's
// length (the name is taken from the front of the text), the rest is the text, counted in a
// block of exactly its size. Every offset and end must stay within the text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "textlib/markup.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

template <class Ch, class Find, class Attr, class Get, class Len>
void Run(const std::vector<Ch>& text, const std::basic_string<Ch>& name, DWORD flags, Find find,
         Attr attr, Get get, Len len) {
  const int n = static_cast<int>(text.size());
  const Ch* t = text.data();
  const int tagLength = len(n, t, flags);
  Check(tagLength >= 0 && tagLength <= n);

  int valueLength = -1, tagEnd = -1;
  const int value = attr(t, n, name.c_str(), &valueLength, &tagEnd);
  Check(value >= -1 && value <= n && valueLength >= 0 && tagEnd >= 0 && tagEnd <= n);
  if (value >= 0) Check(value + valueLength <= n);
  std::vector<Ch> dest(flags & 0x3F);
  const int got = get(t, n, dest.data(), static_cast<int>(dest.size()), name.c_str());
  if (!dest.empty()) Check(got >= 0 && got < static_cast<int>(dest.size()) && dest[got] == 0);

  // The content end is checked unpacked; the packed form only as unsigned arithmetic.
  const DWORD findFlags = flags & ~0x2000u;
  int contentEnd = -1;
  const int found = find(t, n, name.c_str(), &tagEnd, &contentEnd, findFlags);
  Check(found >= -1 && found < n && tagEnd >= 0 && tagEnd <= n);
  if (found >= 0) Check(tagEnd > found && contentEnd >= 0 && contentEnd <= n);
  const int quick = find(t, n, name.c_str(), nullptr, nullptr, findFlags);
  Check(quick >= -1 && quick < n);
  if (found >= 0) Check(quick >= 0 && quick <= found);
  find(t, n, name.c_str(), nullptr, &contentEnd, findFlags | 0x2000);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4 || size > 4096) return 0;
  uint32_t word;
  std::memcpy(&word, data, 4);
  const size_t nameLength = std::min<size_t>((word >> 16) & 7, size - 4);
  std::string name(reinterpret_cast<const char*>(data + 4), nameLength);
  name = name.c_str();  // a name is a terminated text
  std::vector<char> text(data + 4 + nameLength, data + size);
  // A name length in the flags is the caller's promise that the name has that many characters.
  DWORD flags = word & 0xFFFF;
  if ((flags & TAG_NAME_LENGTH) > name.size())
    flags = (flags & ~TAG_NAME_LENGTH) | static_cast<DWORD>(name.size());
  Run(text, name, flags, TagFindA, TagFindAttrA, TagGetAttrA, TagLenA);

  std::u16string wname;
  for (char c : name) wname.push_back(static_cast<unsigned char>(c));
  std::vector<WCHAR> wide;
  for (char c : text) {
    const unsigned u = static_cast<unsigned char>(c);
    wide.push_back(static_cast<WCHAR>(u | (u >= 0xF0 ? 0x4E00 : 0)));
  }
  Run(wide, wname, flags, TagFindW, TagFindAttrW, TagGetAttrW, TagLenW);
  return 0;
}
