// Measuring and taking the next token of a text of limited length: a delimited token opened by
// a caller's char (a quote, or '(' '<' '[' '{' closed by its partner) with an optional escape
// char, or a plain token up to a separator. The formatting driver measures C literals with them.
#pragma once

#include "platform/base/types.h"
#include "textlib/charclass.h"

// The separators of plain tokens: 0x00-0x1F, the blank, ',' and ';'.
extern const CharSet TokenSeparatorSet;

// A length of 0 or less that carries this tag in bits 23-31 (StrGetToken forms only): bits
// 16-22 hold a 7-bit char c and bits 0-15 the length; the token must then be preceded by c,
// with optional blanks and tabs around it, else the result is 0.
inline constexpr uint32_t TOKEN_LEAD_TAG = 0xD7000000u;
inline constexpr int TokenLeadLength(char lead, int length) {
  return static_cast<int>(TOKEN_LEAD_TAG | (static_cast<uint32_t>(lead & 0x7F) << 16) |
                          (static_cast<uint32_t>(length) & 0xFFFF));
}

// Arguments: n chars may be examined; escape 0 means none; opening 0 means no delimited token.
// Results: the chars consumed from the start of text (leading blanks and tabs, a required lead
// char, the whole token with its delimiters). The Class forms take a plain token as the run of
// chars whose class shares a bit with mask. The Get forms copy the token's text (the content
// between the delimiters, unchanged) with at most size - 1 chars and a terminator, and the Ex
// forms report the chars copied through copied (may be null).
int StrTokenLenA(const char* text, char escape, char opening, int n);
int StrTokenLenClassA(DWORD mask, const char* text, char escape, char opening, int n);
int StrGetTokenA(char* dest, const char* text, int size, char escape, char opening, int n);
int StrGetTokenClassA(DWORD mask, char* dest, const char* text, int size, char escape, char opening,
                      int n);
int StrGetTokenExA(char* dest, const char* text, int* copied, int size, char escape, char opening,
                   int n);
int StrGetTokenClassExA(DWORD mask, char* dest, const char* text, int* copied, int size,
                        char escape, char opening, int n);

// 16-bit forms; units above 255 are never separators and have the class CC_OTHER.
int StrTokenLenW(const WCHAR* text, WCHAR escape, WCHAR opening, int n);
int StrTokenLenClassW(DWORD mask, const WCHAR* text, WCHAR escape, WCHAR opening, int n);
int StrGetTokenW(WCHAR* dest, const WCHAR* text, int size, WCHAR escape, WCHAR opening, int n);
int StrGetTokenClassW(DWORD mask, WCHAR* dest, const WCHAR* text, int size, WCHAR escape,
                      WCHAR opening, int n);
int StrGetTokenExW(WCHAR* dest, const WCHAR* text, int* copied, int size, WCHAR escape,
                   WCHAR opening, int n);
int StrGetTokenClassExW(DWORD mask, WCHAR* dest, const WCHAR* text, int* copied, int size,
                        WCHAR escape, WCHAR opening, int n);
