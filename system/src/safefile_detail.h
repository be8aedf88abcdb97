// What the safe file operations share inside the system module: the block size of every copy
// and the read that fills one block. Private to the system module.
#pragma once

#include "platform/kernel/file.h"

namespace system_detail {

constexpr DWORD kBlockSize = 4096;

// Reads until the block of kBlockSize bytes is full or the file ends (a pipe may deliver less at
// a time), looking at the cancel byte (may be null) before every read. *got receives the count.
// 1 read, 0 cancelled, -1 a read failed.
int FillBlock(HANDLE file, char* block, const volatile BYTE* cancel, DWORD* got);

}  // namespace system_detail
