// Base64: one encoder and one decoder core for every form; the one-call forms are a stream of a
// single call. Encoder state: waiting bytes in bits 0-7 and 8-15, the line position in bits 16-26,
// the number of waiting bytes in bits 28-31. Decoder state: the pending bits' value in bits 0-7,
// their number in bits 28-31.
#include "textlib/base64.h"

#include <cstdint>

#include "charunit.h"

using textlib_detail::UnitValue;

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Clamping to this keeps the column below 2048 whenever lines are broken, so the mask in StateWith
// loses nothing between calls.
constexpr int kMaxLine = 2047;  // what the state's 11 bits of line position can count

// A negative length becomes 0, which means no line breaks, and 5000 becomes 2047.
int LineLengthOf(int lineLength) {
  return lineLength < 0 ? 0 : (lineLength > kMaxLine ? kMaxLine : lineLength);
}

// The alphabet value of a unit, -1 for every other unit.
int ValueOf(unsigned u) {
  if (u >= 'A' && u <= 'Z') return static_cast<int>(u - 'A');
  if (u >= 'a' && u <= 'z') return static_cast<int>(u - 'a') + 26;
  if (u >= '0' && u <= '9') return static_cast<int>(u - '0') + 52;
  if (u == '+') return 62;
  if (u == '/') return 63;
  // Padding and line feeds end up here too, which is how the decoder comes to skip them.
  return -1;
}

// Writes without knowing the size of dest, so the caller must provide room for all characters,
// line feeds included.
template <class Out>
class Encoder {
 public:
  Encoder(DWORD state, Out* dest, int lineLength)
      : dest_(dest), line_(LineLengthOf(lineLength)), column_((state >> 16) & 0x7FF) {}
  // A character; checked characters end a full line with a LF.
  void Put(char c, bool checked) {
    dest_[written_++] = static_cast<Out>(c);
    ++column_;
    // The test is >= because a resumed state may carry a column already past a shorter line length
    // given to this call.
    if (checked && line_ > 0 && column_ >= line_) {
      dest_[written_++] = static_cast<Out>('\n');
      column_ = 0;
    }
  }
  void Group(unsigned a, unsigned b, unsigned c) {
    const unsigned v = (a << 16) | (b << 8) | c;
    // Takes the 24 bits six at a time from the top: 0x4D, 0x61, 0x6E give 19, 22, 5, 46, or
    // "TWFu". Each character is checked, so a line may break inside a group.
    for (int shift = 18; shift >= 0; shift -= 6) Put(kAlphabet[(v >> shift) & 63], true);
  }
  // The padded last group of one or two bytes: only its first character is checked.
  void LastGroup(int n, unsigned a, unsigned b) {
    const unsigned v = (a << 16) | (b << 8);
    // A single byte 0x4D gives 19 and 16, hence "TQ==". As the other three characters are
    // unchecked, the last line can run up to two past the line length.
    Put(kAlphabet[(v >> 18) & 63], true);
    Put(kAlphabet[(v >> 12) & 63], false);
    Put(n == 2 ? kAlphabet[(v >> 6) & 63] : '=', false);
    Put('=', false);
  }
  void CloseLine() {
    // A column of 0 means that a line feed was just written or nothing was, so no empty line is
    // added.
    if (line_ > 0 && column_ > 0) {
      dest_[written_++] = static_cast<Out>('\n');
      column_ = 0;
    }
  }
  int written() const { return written_; }
  DWORD StateWith(int waiting, unsigned a, unsigned b) const {
    return (static_cast<DWORD>(waiting) << 28) | (static_cast<DWORD>(column_ & 0x7FF) << 16) |
           ((b & 0xFF) << 8) | (a & 0xFF);
  }

 private:
  Out* dest_;
  int line_;
  int column_;
  int written_ = 0;
};

// Encodes count bytes read by byteAt after the waiting bytes of *state; data null ends it.
template <class Out, class ByteAt>
int EncodeStream(bool finish, int count, ByteAt byteAt, DWORD* state, Out* dest, int lineLength) {
  DWORD s = state != nullptr ? *state : 0;
  Encoder<Out> out(s, dest, lineLength);
  unsigned wait[2] = {s & 0xFF, (s >> 8) & 0xFF};
  int waiting = static_cast<int>((s >> 28) & 0xF);
  // A count above 2 cannot come from StateWith as used here, and it would index past wait, so such
  // a state starts with no waiting bytes.
  if (waiting > 2) waiting = 0;
  if (!finish) {
    for (int i = 0; i < count; ++i) {
      const unsigned byte = byteAt(i) & 0xFF;
      if (waiting < 2) {
        wait[waiting++] = byte;
        continue;
      }
      // A group goes out only when its third byte arrives: five bytes produce four characters and
      // leave two bytes waiting for the next call.
      out.Group(wait[0], wait[1], byte);
      waiting = 0;
    }
    if (state != nullptr) *state = out.StateWith(waiting, wait[0], wait[1]);
    return out.written();
  }
  // With one byte waiting, wait[1] may still hold a byte of an earlier group, so 0 is passed to
  // keep its bits out of the second character.
  if (waiting > 0) out.LastGroup(waiting, wait[0], waiting == 2 ? wait[1] : 0);
  out.CloseLine();
  // Clearing the state lets the same variable begin a new text.
  if (state != nullptr) *state = 0;
  return out.written();
}

// Decodes units into bytes written by put, with the pending bits in *state.
template <class Ch, class Put>
int DecodeStream(int destSize, DWORD* state, const Ch* text, int length, Put put) {
  if (destSize <= 0 || text == nullptr) return 0;
  DWORD s = state != nullptr ? *state : 0;
  unsigned bits = s & 0xFF;
  int pending = static_cast<int>((s >> 28) & 0xF);
  if (pending > 6) pending = 0;
  int written = 0;
  // A negative length reads up to the zero unit; a counted text also stops at one.
  for (int i = 0; length < 0 || i < length; ++i) {
    const unsigned u = UnitValue(text[i]);
    if (u == 0) break;
    const int v = ValueOf(u);
    // Skipped units leave the pending bits alone, so a group may be split by line feeds or between
    // calls.
    if (v < 0) continue;
    bits = (bits << 6) | static_cast<unsigned>(v);
    pending += 6;
    if (pending >= 8) {
      pending -= 8;
      // For "TQ", 19 and 16 make the 12-bit value 1232; shifting out the 4 surplus bits gives
      // 0x4D.
      put(written++, (bits >> pending) & 0xFF);
      // Keeps just the bits not yet output, at most six, so the value fits the state's low byte.
      bits &= (1u << pending) - 1;
      if (written >= destSize) break;
    }
  }
  if (state != nullptr) *state = (static_cast<DWORD>(pending) << 28) | (bits & 0xFF);
  return written;
}

template <class Ch>
int DecodedSize(const Ch* text, int length) {
  if (text == nullptr) return 0;
  int64_t n = 0;
  for (int i = 0; length < 0 || i < length; ++i) {
    const unsigned u = UnitValue(text[i]);
    if (u == 0) break;
    if (ValueOf(u) >= 0) ++n;
  }
  // Rounds down as the decoder does: 4 characters give 3 bytes, 3 give 2, and 2 give 1. The 64-bit
  // count keeps the multiplication from overflowing.
  return static_cast<int>(n * 3 / 4);
}

}  // namespace

int Base64EncodeStream(const void* data, int count, DWORD* state, char* dest, int lineLength) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  // Null data is the signal to finish, so an empty piece in mid-stream needs a non-null pointer
  // and a count of 0.
  return EncodeStream<char>(data == nullptr, count, [bytes](int i) { return bytes[i]; }, state,
                            dest, lineLength);
}

int Base64EncodeStreamW(const void* data, int count, DWORD* state, WCHAR* dest, int lineLength) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  return EncodeStream<WCHAR>(data == nullptr, count, [bytes](int i) { return bytes[i]; }, state,
                             dest, lineLength);
}

int Base64Encode(const void* data, int count, char* dest, int lineLength) {
  DWORD state = 0;
  int n = data != nullptr ? Base64EncodeStream(data, count, &state, dest, lineLength) : 0;
  // The shared state carries both the leftover bytes and the column into this closing call, which
  // pads and ends the line.
  n += Base64EncodeStream(nullptr, 0, &state, dest + n, lineLength);
  // The terminator takes one element beyond the returned length.
  dest[n] = 0;
  return n;
}

int Base64EncodeW(const WCHAR* data, int count, WCHAR* dest, int lineLength) {
  DWORD state = 0;
  int n = 0;
  // Each unit supplies one byte, its low eight bits. Base64EncodeStreamW would instead read the
  // units' memory byte by byte, so the core is called directly.
  if (data != nullptr)
    n = EncodeStream<WCHAR>(false, count, [data](int i) { return UnitValue(data[i]); }, &state,
                            dest, lineLength);
  n += Base64EncodeStreamW(nullptr, 0, &state, dest + n, lineLength);
  dest[n] = 0;
  return n;
}

int Base64DecodeStream(void* dest, int destSize, DWORD* state, const char* text, int length) {
  auto* bytes = static_cast<unsigned char*>(dest);
  return DecodeStream(destSize, state, text, length,
                      [bytes](int i, unsigned b) { bytes[i] = static_cast<unsigned char>(b); });
}

int Base64DecodeStreamW(void* dest, int destSize, DWORD* state, const WCHAR* text, int length) {
  auto* bytes = static_cast<unsigned char*>(dest);
  return DecodeStream(destSize, state, text, length,
                      [bytes](int i, unsigned b) { bytes[i] = static_cast<unsigned char>(b); });
}

int Base64Decode(void* dest, int destSize, const char* text, int length) {
  // Bits left over after the last whole byte vanish with this local state. No terminator is added
  // to the decoded bytes.
  DWORD state = 0;
  return Base64DecodeStream(dest, destSize, &state, text, length);
}

int Base64DecodeW(WCHAR* dest, int destSize, const WCHAR* text, int length) {
  DWORD state = 0;
  // Every decoded byte fills a whole WCHAR, so destSize counts units here, not bytes.
  return DecodeStream(destSize, &state, text, length,
                      [dest](int i, unsigned b) { dest[i] = static_cast<WCHAR>(b); });
}

int Base64DecodedSize(const char* text, int length) {
  return DecodedSize(text, length);
}

int Base64DecodedSizeW(const WCHAR* text, int length) {
  return DecodedSize(text, length);
}
