// Memory fills with 16-, 32- and 64-bit patterns, compares of 16-bit units, and editing of a byte
// buffer that holds a given number of bytes (insert, replace, remove, move a block). The case
// compares, the containers and the text functions build on them.
#pragma once

#include <platform/base/types.h>

// Writes count copies of value; returns the value repeated in both halves of a 32-bit word.
DWORD MemFill16(void* dest, WORD value, int count);
// Writes count copies of value.
void MemFill32(void* dest, DWORD value, int count);
// Writes count 64-bit records made of low (first four bytes) and high; returns low.
DWORD MemFill64(void* dest, DWORD low, DWORD high, int count);

// 0 when the count units are equal (or count <= 0), else the difference of the first differing
// units taken modulo 0x10000 as a signed 16-bit number (0x0001 against 0xFFFF gives 2).
int MemCompare16(const WCHAR* a, const WCHAR* b, int count);
// The same with the units 'a'-'z' taken as 'A'-'Z'; no other unit is folded.
int MemICompare16(const WCHAR* a, const WCHAR* b, int count);

// Byte buffer editing. The buffer holds length bytes (a negative length counts as 0); positions
// and counts are in bytes; each function returns the new length.
//
// Inserts count bytes at pos (clamped to 0..length); no room check: the buffer must hold
// length + count bytes. A count <= 0 changes nothing.
int BufInsert(void* buf, const void* bytes, int length, int count, int pos);
// The same within a buffer of size bytes: the insert is cut to size - pos and the moved tail to
// what remains; a pos beyond size gives 0 and changes nothing.
int BufInsertN(void* buf, const void* bytes, int length, int count, int pos, int size);
// Replaces remove bytes at pos by count new ones. A count <= 0 changes nothing (nothing is removed
// either); pos is clamped to 0..length, remove to 0..length - pos. No room check.
int BufReplace(void* buf, const void* bytes, int length, int count, int remove, int pos);
// The same within a buffer of size bytes, cut as BufInsertN.
int BufReplaceN(void* buf, const void* bytes, int length, int count, int remove, int pos, int size);
// Removes count bytes at pos. A negative pos shortens the count by as much; a count beyond the
// end is cut; a count <= 0 or a pos at or beyond the length changes nothing.
int BufRemove(void* buf, int length, int count, int pos);
// Moves the block [from, from + count) so that it starts at to; the bytes between its old and new
// place shift by count the other way. Returns to, or -1 for any negative argument. The caller
// guarantees that both from + count and to + count lie within the buffer.
int BufMoveBlock(void* buf, int from, int count, int to);
// The same, checked against a buffer of size bytes: -1 when from + count or to + count lies
// beyond it. With a size <= 0: 0 for a count of 0 and a target not beyond the size, else -1.
int BufMoveBlockN(void* buf, int from, int count, int to, int size);
