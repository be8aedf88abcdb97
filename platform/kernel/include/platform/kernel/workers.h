// Work spread over copies of this process: the batch run formats its files on every processor,
// each copy with an engine of its own.
#pragma once

#include <cstdint>

#include "platform/base/base.h"

constexpr WORD ALL_PROCESSOR_GROUPS = 0xFFFF;

// The number of processors this process may run on, at least 1 (groupNumber 0 or
// ALL_PROCESSOR_GROUPS; the machine has one group).
DWORD GetActiveProcessorCount(WORD groupNumber);

// The work of one copy: its items in index order; results[k] receives the result of items[k].
typedef void (*WorkerProc)(const int* items, int count, int32_t* results, void* context);

// Runs proc once per group in a copy of this process made for it (fork): group[i], from 0 to
// workers - 1, names the copy that handles item i. The copies run at the same time and see the
// process as it was at the call; they end without running exit handlers or flushing this
// process's streams, so they must not print. results[i] receives item i's result, lostResult
// when its copy ended before reporting it. A copy that cannot be made runs in this process.
// Returns the number of copies made.
int RunInWorkerProcesses(int workers, const int* group, int count, WorkerProc proc, void* context,
                         int32_t lostResult, int32_t* results);
