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

// Work handed out in pieces: copies of this process take the next piece not yet taken until none
// is left, so that a copy that ends early goes on with the rest instead of waiting idle.
struct WorkerQueue;

// The work of one copy of a queued run: it takes pieces with TakeQueuedItems and reports each
// item's result with ReportQueuedResult.
typedef void (*QueuedWorkerProc)(WorkerQueue* queue, void* context);

// Runs proc in up to workers copies of this process (fork) over the items 0 to count - 1:
// piece[i], from 0 to pieces - 1, names the piece of item i, and the pieces are taken in the
// order of their numbers. The copies run at the same time and see the process as it was at the
// call; as with RunInWorkerProcesses they must not print. results[i] receives the result
// reported for item i, lostResult when none was (its copy ended before reporting it, or its
// piece was never taken). When no copy can be made, proc runs in this process. Returns the
// number of copies made.
int RunQueuedWorkerProcesses(int workers, const int* piece, int count, int pieces,
                             QueuedWorkerProc proc, void* context, int32_t lostResult,
                             int32_t* results);

// The next piece not yet taken: *items receives its items in index order and *count their
// number. FALSE when every piece is taken.
BOOL TakeQueuedItems(WorkerQueue* queue, const int** items, int* count);

// Reports the result of an item of a piece this copy took; the caller collects it at the end.
void ReportQueuedResult(WorkerQueue* queue, int item, int32_t result);
