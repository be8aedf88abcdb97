// Test helpers of the text library: texts in heap blocks of exactly their size, so that the
// sanitizer reports any read past the end, and the 16-bit form of an 8-bit test text.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/types.h"

namespace textlib_test {

// The 16-bit text with the same unit values as the bytes of an 8-bit one.
inline std::u16string Widen(std::string_view text) {
  std::u16string wide;
  for (char c : text) wide.push_back(static_cast<WCHAR>(static_cast<unsigned char>(c)));
  return wide;
}

template <class Ch>
std::basic_string<Ch> TextAs(std::string_view text) {
  if constexpr (sizeof(Ch) == 1) {
    return std::string(text);
  } else {
    return Widen(text);
  }
}

// A copy of a text in a heap block of exactly its length (plus one terminator when asked).
template <class Ch>
class ExactText {
 public:
  ExactText(std::basic_string_view<Ch> text, bool terminated)
      : size_(text.size() + (terminated ? 1 : 0)), data_(new Ch[size_]) {
    std::memcpy(data_.get(), text.data(), text.size() * sizeof(Ch));
    if (terminated) data_[text.size()] = 0;
  }
  Ch* get() { return data_.get(); }
  Ch* end() { return data_.get() + size_; }

 private:
  size_t size_;
  std::unique_ptr<Ch[]> data_;
};

}  // namespace textlib_test
