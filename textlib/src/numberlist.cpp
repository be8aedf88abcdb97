// Number lists into arrays, one template over the unit type; every number is read by the
// library's integer reader, and the list stops at any character it cannot place.
#include "textlib/numberlist.h"

#include <cstdint>

#include "numchar.h"
#include "textlib/charclass.h"
#include "textlib/inttext.h"

namespace {

using textlib_detail::ClassOf;
using textlib_detail::DigitOf;
using textlib_detail::IsDecDigit;
using textlib_detail::Unit;

// Indexed by flag bits 12 to 14. The plain numbers serve both as the reader's notation and as the
// radix DigitAt tests against.
constexpr uint32_t kNotations[8] = {NUM_C, 2, 10, 8, 16, NUM_C, NUM_C, NUM_C};
constexpr DWORD kSeparatorClass[8] = {0, CC_SEMICOLON, CC_DOT, CC_COLON, CC_COMMA, 0, CC_MINUS,
                                      CC_TAB};
// Filler is skipped before the separator is tested, so an entry must not contain its own separator
// class, or the separator would be passed over unseen.
constexpr DWORD kFillerClass[8] = {CC_BLANK | CC_COMMA | CC_SEMICOLON | CC_COLON | CC_DOT,
                                   CC_BLANK, CC_BLANK, CC_BLANK, CC_BLANK, CC_BLANK, CC_BLANK,
                                   CC_SPACE};

int32_t ReadInt(const char* t, uint32_t notation, int* read) {
  return TextToIntA(t, notation, read);
}
int32_t ReadInt(const WCHAR* t, uint32_t notation, int* read) {
  return TextToIntW(t, notation, read);
}

// The terminator stops the scan whatever its class, so the result never lies beyond the end of the
// text.
template <class Ch>
int SkipClass(const Ch* t, int pos, DWORD mask) {
  while (Unit(t[pos]) != 0 && (ClassOf(Unit(t[pos])) & mask)) ++pos;
  return pos;
}

template <class Ch>
class ListReader {
 public:
  // The low byte of flags is the row length, bits 8 and 9 the element size less one, bits 12 to 14
  // the notation, bits 16 to 18 the separator. 0x43100 means no fixed rows, two-byte elements,
  // octal, commas. A row length above 0 forces hexadecimal.
  ListReader(const Ch* text, void* array, int maximum, int32_t flags)
      : t_(text),
        out_(static_cast<unsigned char*>(array)),
        maximum_(maximum),
        flags_(flags),
        perRow_(flags & 0xFF),
        elementSize_(((flags >> 8) & 3) + 1),
        separatorIndex_((flags >> 16) & 7),
        notation_(perRow_ > 0 ? 16 : kNotations[(flags >> 12) & 7]),
        separator_(kSeparatorClass[separatorIndex_]),
        filler_(kFillerClass[separatorIndex_]) {}

  int Read(int* used) {
    pos_ = SkipClass(t_, 0, filler_);
    if ((flags_ & NUMLIST_QUOTED) && Unit(t_[pos_]) == '"') {
      quoted_ = true;
      pos_ = SkipClass(t_, pos_ + 1, filler_);
    }
    // NextRow returns true only after passing a line break, so every round moves on and the loop
    // ends with the text at the latest.
    while (ReadRow() && NextRow()) {
    }
    if (used) *used = pos_;
    // Only elements behind the stored ones are filled: with 2 of 5 two-byte elements stored, bytes
    // 4 to 9. Zero wins when both flags are set.
    if (flags_ & (NUMLIST_FILL_ZERO | NUMLIST_FILL_FF)) {
      const unsigned char fill = (flags_ & NUMLIST_FILL_ZERO) ? 0 : 0xFF;
      for (int k = stored_; k < maximum_; ++k)
        for (int b = 0; b < elementSize_; ++b) out_[k * elementSize_ + b] = fill;
    }
    return stored_;
  }

 private:
  bool IsEnd(unsigned u) const { return u == 0 || (quoted_ && u == '"'); }
  static bool IsIdent(unsigned u) { return (ClassOf(u) & CC_IDENT) != 0; }

  // Whether the integer reader finds a digit at p (it takes a '-' and blanks itself where the
  // separator index leaves the minus to it).
  bool DigitAt(int p) const {
    if (separatorIndex_ > 1 && Unit(t_[p]) == '-') {
      ++p;
      while (Unit(t_[p]) == ' ' || Unit(t_[p]) == '\t') ++p;
    }
    const unsigned u = Unit(t_[p]);
    // Under NUM_C a number must begin with a decimal digit, even one with a prefix.
    return notation_ == NUM_C ? IsDecDigit(u) : DigitOf(u) < notation_;
  }

  void Store(int32_t value) {
    // Values beyond maximum_ are dropped but still parsed, so the reported end position covers
    // them.
    if (stored_ >= maximum_) return;
    // The low byte goes first on any machine and bytes that do not fit are cut off: 0x1234 is
    // stored as 34 12 in two bytes, as 34 in one.
    const uint32_t v = static_cast<uint32_t>(value);
    for (int b = 0; b < elementSize_; ++b)
      out_[stored_ * elementSize_ + b] = static_cast<unsigned char>(v >> (8 * b));
    ++stored_;
  }

  void SkipAddress() {
    if (Unit(t_[pos_]) == '[') {
      int q = pos_ + 1;
      while (IsIdent(Unit(t_[q]))) ++q;
      if (Unit(t_[q]) == ']') pos_ = SkipClass(t_, q + 1, filler_);
      return;
    }
    // With one-byte elements the run "0040" has four chars and is skipped as an address, while
    // "12" is kept as a value.
    int q = pos_;
    while (IsIdent(Unit(t_[q]))) ++q;
    // A run of exactly two digits per byte is the row's first value.
    if (q - pos_ != 2 * elementSize_) pos_ = SkipClass(t_, q, filler_);
  }

  // One row; false when the list ends inside it.
  bool ReadRow() {
    if (perRow_ > 0) SkipAddress();
    for (int inRow = 0; perRow_ == 0 || inRow < perRow_; ++inRow) {
      int p = pos_;
      bool negate = false;
      // Only p moves over the minus; pos_ stays in front of it, so a list that ends here reports
      // the minus as unread.
      if (separatorIndex_ <= 1 && Unit(t_[p]) == '-') {
        if (!(flags_ & NUMLIST_MINUS)) return false;
        ++p;
        if (!(ClassOf(Unit(t_[p])) & CC_ALNUM)) return false;
        negate = true;
      }
      if (!DigitAt(p)) return true;  // the row ends where no digit can be read
      int read = 0;
      int32_t value = ReadInt(t_ + p, notation_, &read);
      // Negated as unsigned, because negating the smallest int32 would overflow.
      if (negate) value = static_cast<int32_t>(0u - static_cast<uint32_t>(value));
      int q = SkipClass(t_, p + read, filler_);
      // A number counts only when its separator or the end follows: with semicolons, "5;7x" stores
      // 5, leaves out 7 and ends at the x.
      if (separator_ != 0) {
        const unsigned next = Unit(t_[q]);
        if (!IsEnd(next)) {
          if (!(ClassOf(next) & separator_)) {
            pos_ = q;
            return false;
          }
          q = SkipClass(t_, q + 1, filler_);
        }
      }
      Store(value);
      pos_ = q;
    }
    return true;
  }

  // Passes over the line break after a row; false when the list ends there.
  bool NextRow() {
    if (!(flags_ & (NUMLIST_MULTILINE | NUMLIST_BACKSLASH))) return false;
    if (flags_ & NUMLIST_BACKSLASH) {
      // In rows of fixed length the rest of the line is passed over and its last char must be the
      // backslash; otherwise the backslash must stand where the numbers stopped.
      if (perRow_ > 0) {
        while (!IsEnd(Unit(t_[pos_])) && Unit(t_[pos_]) != '\r' && Unit(t_[pos_]) != '\n') ++pos_;
        if (pos_ == 0 || Unit(t_[pos_ - 1]) != '\\') return false;
      } else {
        if (Unit(t_[pos_]) != '\\') return false;
        ++pos_;
      }
    }
    if (Unit(t_[pos_]) == '\r') {
      ++pos_;
      if (Unit(t_[pos_]) == '\n') ++pos_;
    } else if (Unit(t_[pos_]) == '\n') {
      ++pos_;
    } else {
      return false;
    }
    while (Unit(t_[pos_]) == '\t' || (ClassOf(Unit(t_[pos_])) & CC_HIGH)) ++pos_;
    // A filler char at the start of the next row ends the list.
    return !(ClassOf(Unit(t_[pos_])) & filler_);
  }

  const Ch* t_;
  unsigned char* out_;
  int maximum_;
  int32_t flags_;
  // perRow_ and separatorIndex_ must stay declared before notation_, separator_ and filler_, whose
  // initialisers read them.
  int perRow_;
  int elementSize_;
  unsigned separatorIndex_;
  uint32_t notation_;
  DWORD separator_;
  DWORD filler_;
  bool quoted_ = false;
  int pos_ = 0;
  int stored_ = 0;
};

}  // namespace

// The array needs room for maximum elements of the size set in flags, as filling writes up to that
// end.
int TextToNumberListA(const char* text, void* array, int maximum, int32_t flags, int* used) {
  return ListReader<char>(text, array, maximum, flags).Read(used);
}
int TextToNumberListW(const WCHAR* text, void* array, int maximum, int32_t flags, int* used) {
  return ListReader<WCHAR>(text, array, maximum, flags).Read(used);
}
