// Simple wildcard matching of a whole text: '*' stands for any run of characters (also none), '?'
// for exactly one. No flags and no escape. A small stand-alone helper beside the larger matchers.
#pragma once

#include <platform/base/types.h>

// 0 when the whole text matches the pattern, nonzero otherwise. Any input finishes in at most
// (text length + 1) x (pattern length + 1) steps.
int StrWildMatchA(const char* text, const char* pattern);
int StrWildMatchW(const WCHAR* text, const WCHAR* pattern);
// The same with 'A'-'Z' compared as 'a'-'z'; 16-bit units above 255 compare exactly.
int StrWildMatchNoCaseA(const char* text, const char* pattern);
int StrWildMatchNoCaseW(const WCHAR* text, const WCHAR* pattern);
