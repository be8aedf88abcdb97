// Light-weight scanning of HTML or XML text without a tree: the length of a tag, the value of one
// attribute (its position, or decoded), and the first element of a name with the end of its
// content, optionally over nested elements of the same name. Texts are given with a length.
#pragma once

#include "platform/base/types.h"
#include "textlib/charclass.h"

// A quoted value ends at the first of '"', '\'', '<' and '>' (either quote closes either).
extern const CharSet MarkupQuoteEndSet;
// An unquoted value ends at the first of TAB, LF, CR, blank, '"', '\'', '<' and '>'.
extern const CharSet MarkupValueEndSet;

// Names are compared ASCII case-blind over the name's length and must be followed by a character
// that is not a letter, digit or '_' (in the W forms units above 255 are word characters too).

// TagLen flags.
inline constexpr DWORD TAG_MUST_OPEN = 0x001;  // the text must begin with '<', else the result is 0
inline constexpr DWORD TAG_NUL_ENDS = 0x200;   // a NUL ends the text

// The length of the tag at the start up to and including its '>' (a double-quoted string is
// passed over whole), or the length scanned when there is none.
int TagLenA(int length, const char* text, DWORD flags);
int TagLenW(int length, const WCHAR* text, DWORD flags);

// The attribute of the tag: the offset of its value, or -1. valueLength receives the value's
// length (0 when absent); tagEnd the position of the next '>' after the value, or, when the
// attribute is absent, the position after the tag's '>' (the length when there is none). The
// value of another attribute is passed over as a token, which for an unquoted value runs on to a
// blank, ',' or ';', across a '>'. Both out parameters may be null.
int TagFindAttrA(const char* tag, int length, const char* name, int* valueLength, int* tagEnd);
int TagFindAttrW(const WCHAR* tag, int length, const WCHAR* name, int* valueLength, int* tagEnd);

// The attribute's value decoded from UTF-8 and character references into dest (cut to size - 1
// characters); an absent attribute gives an empty text (when size > 0). Result: the length.
int TagGetAttrA(const char* tag, int length, char* dest, int size, const char* name);
int TagGetAttrW(const WCHAR* tag, int length, WCHAR* dest, int size, const WCHAR* name);

// TagFind flags.
inline constexpr DWORD TAG_NAME_LENGTH = 0x00FF;  // the name's length; 0: the whole name text
inline constexpr DWORD TAG_CLOSING = 0x0100;      // look for "</name" instead of "<name"
inline constexpr DWORD TAG_FIND_NUL_ENDS = 0x0200;  // a NUL ends the text
inline constexpr DWORD TAG_NESTED = 0x0400;       // with TAG_CLOSING: nested elements are skipped
inline constexpr DWORD TAG_INSIDE = 0x0800;       // the element's own opening tag is in the text
inline constexpr DWORD TAG_CONTENT_START = 0x1000;  // content end: the closing tag's start
inline constexpr DWORD TAG_CONTENT_PACKED = 0x2000;  // content end: position * 256 + tag length

// The first tag of the name: the offset of its '<', or -1 (and tagEnd the position reached).
// tagEnd receives the position after the found tag's '>'. contentEnd receives for an opening tag
// the end (or with TAG_CONTENT_START the start) of its matching closing tag, the end of the text
// when there is none, the tag end for a self-closing tag; for a closing tag the position after
// it. TAG_CONTENT_PACKED gives that position * 256 plus the closing tag's length (at most 255),
// computed unsigned: it is meant for texts below 8 MiB. An empty name gives -1.
int TagFindA(const char* text, int length, const char* name, int* tagEnd, int* contentEnd,
             DWORD flags);
int TagFindW(const WCHAR* text, int length, const WCHAR* name, int* tagEnd, int* contentEnd,
             DWORD flags);
