// Base64 with the standard alphabet and '=' padding, with optional line breaks (a LF after every
// lineLength characters of a line), in one call or spread over calls with a state word, on 8-bit
// and 16-bit text. A line length above 2047 counts as 2047, a negative one as 0 (no breaks).
#pragma once

#include "platform/base/base.h"

// Destination sizes (the encoders take none). Base64Encode[W] of count bytes writes 4 characters
// for every started group of three bytes, at most one LF for every lineLength of them plus the
// closing LF, and the terminator. The padded last group lengthens the last line by up to two
// characters but adds no LF, so this covers it. A stream call with data needs no more than
// this for its count (it writes no terminator); the finishing call writes at most 6 characters.
constexpr int Base64EncodedCapacity(int count, int lineLength) {
  const int chars = count > 0 ? 4 * ((count + 2) / 3) : 0;
  const int length = lineLength > 2047 ? 2047 : lineLength;
  return chars + (length > 0 ? chars / length + 1 : 0) + 1;
}
inline constexpr int BASE64_FINISH_CAPACITY = 6;

// Encodes count bytes (16-bit: units holding one byte each, the low 8 bits taken) into dest and
// terminates it; returns the characters written, without the terminator.
int Base64Encode(const void* data, int count, char* dest, int lineLength);
int Base64EncodeW(const WCHAR* data, int count, WCHAR* dest, int lineLength);

// The same spread over calls: *state starts at 0; bytes that do not fill a group wait in it, and
// the line position carries over. A call with null data ends the encoding: it writes the waiting
// bytes as the padded last group and, with line breaks, the closing LF of a non-empty last line,
// and sets *state to 0. The stream forms write no terminator; a call that completes no group
// writes nothing and returns 0. The outputs of all calls of one encoding, joined, equal
// Base64Encode of all its data.
int Base64EncodeStream(const void* data, int count, DWORD* state, char* dest, int lineLength);
int Base64EncodeStreamW(const void* data, int count, DWORD* state, WCHAR* dest, int lineLength);

// Decodes text (length characters; a negative length reads to the terminator) into at most
// destSize bytes (16-bit: units holding one byte each); returns the bytes written. Every character
// outside the alphabet is passed over ('=', blanks, line ends, anything else, and 16-bit units
// above 255); a NUL ends the text; a full destination ends the call.
int Base64Decode(void* dest, int destSize, const char* text, int length);
int Base64DecodeW(WCHAR* dest, int destSize, const WCHAR* text, int length);
// The same spread over calls, the bits still pending kept in *state (start with 0). When the
// destination fills up the call ends there and the rest of its text is not decoded.
int Base64DecodeStream(void* dest, int destSize, DWORD* state, const char* text, int length);
int Base64DecodeStreamW(void* dest, int destSize, DWORD* state, const WCHAR* text, int length);

// The bytes the text decodes to: its alphabet characters (within length, up to a NUL) * 3 / 4.
int Base64DecodedSize(const char* text, int length);
int Base64DecodedSizeW(const WCHAR* text, int length);
