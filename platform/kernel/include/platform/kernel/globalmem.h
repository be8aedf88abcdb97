// Global memory blocks: the blocks that the clipboard and drag and drop hand over (CF_TEXT,
// DROPFILES). Every value is checked against the table of live blocks, so a freed, stale or
// foreign handle fails and is never used or freed twice. Any thread may use any block.
#pragma once

#include "platform/base/base.h"

// Flags of GlobalAlloc; GMEM_DDESHARE (GMEM_SHARE) is accepted and has no effect, any other
// flag is ERROR_INVALID_PARAMETER.
#define GMEM_FIXED 0x0000u
#define GMEM_MOVEABLE 0x0002u
#define GMEM_ZEROINIT 0x0040u
#define GMEM_DDESHARE 0x2000u
#define GMEM_SHARE 0x2000u
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

// A fixed block's handle is its address; a moveable block's handle is not an address, and the
// block's address never changes. NULL with ERROR_NOT_ENOUGH_MEMORY when memory is short.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);

// The block's address; a moveable block counts its locks. NULL with ERROR_INVALID_HANDLE for a
// value that is not a live block, with ERROR_DISCARDED for a block of 0 bytes.
LPVOID GlobalLock(HGLOBAL memory);

// TRUE while a moveable block is still locked, and always for a fixed one; FALSE with NO_ERROR
// when the last lock went, FALSE with ERROR_NOT_LOCKED when it was not locked.
BOOL GlobalUnlock(HGLOBAL memory);

// Exactly the bytes asked for; 0 with ERROR_INVALID_HANDLE for a value that is not a live block.
SIZE_T GlobalSize(HGLOBAL memory);

// NULL when the block was freed, locked or not; the handle itself with ERROR_INVALID_HANDLE for
// a freed, stale or foreign value. NULL is accepted and frees nothing.
HGLOBAL GlobalFree(HGLOBAL memory);
