// A reversible in-place scrambling of text with a caller's key: every char from the lowest value
// lo to 255 is rotated within that range by one byte of the key, chosen by the char's position
// modulo 4 (least significant byte first). This is no cipher and keeps no secret: anyone can
// turn the text back; it only makes text unreadable at a glance.
#pragma once

#include <cstdint>

#include "platform/base/base.h"

// Scramble or restore text in place (length in chars; negative: up to the terminator) with the
// key and the lowest value lo (0 or less counts as 1); return the length processed. An offset of
// 255 - lo or more counts as 254 - lo, and never below 0, so that with lo of 255 or more nothing
// changes. 16-bit units above 255 are left as they are, so a scramble is always undone.
int ScrambleTextA(char* text, uint32_t key, int length, int lo);
int ScrambleTextW(WCHAR* text, uint32_t key, int length, int lo);
int UnscrambleTextA(char* text, uint32_t key, int length, int lo);
int UnscrambleTextW(WCHAR* text, uint32_t key, int length, int lo);
