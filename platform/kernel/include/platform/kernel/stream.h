// The C run time's buffered streams over program paths, and the safe road for replacing a file.
// No code passes a program path to the C library itself: the engine reads and writes its
// source files through these, the printf file front-ends open their files here.
#pragma once

#include <cstdio>

#include "platform/base/base.h"

// Opens a stream as fopen does ("r", "w", "a", each with an optional '+'), always in binary
// mode ('b' and 't' are accepted and change nothing). Returns null on failure with errno and
// GetLastError set; a read-only file is not opened for writing.
FILE* OpenStreamA(LPCSTR path, LPCSTR mode);
FILE* OpenStreamW(LPCWSTR path, LPCWSTR mode);

// Replacing a file atomically: the stream writes a temporary file in the target's folder;
// CommitReplaceStream flushes it to disk, closes it and renames it over the target, so readers
// see either the old or the whole new file. On any failure the temporary file is removed and the
// target stays as it was. An existing target keeps its permission bits; a read-only target or a
// folder fails at once with ERROR_ACCESS_DENIED. A target that is a symbolic link is resolved
// first: the real file is replaced and the link stays a link. A stream closed with fclose
// without a commit is abandoned like AbortReplaceStream.
FILE* OpenReplaceStreamA(LPCSTR target);
FILE* OpenReplaceStreamW(LPCWSTR target);
BOOL CommitReplaceStream(FILE* stream);
void AbortReplaceStream(FILE* stream);

// A batch of replacements made durable together: while a batch is open on the calling thread,
// CommitReplaceStream writes and closes the temporary file but leaves flushing and renaming to
// FinishReplaceBatch, which flushes each file system once (syncfs), renames every temporary file
// over its target in commit order and then flushes each folder once. A crash at any moment
// leaves every target with its whole old or its whole new contents. A commit that fails inside
// a batch fails at once, as without one. BeginReplaceBatch returns FALSE when a batch is open.
BOOL BeginReplaceBatch();
// Ends the open batch: codes[k] receives ERROR_SUCCESS or the reason the k-th deferred commit
// could not be completed (its target then stays as it was), for k below capacity. Returns the
// number of deferred commits, or -1 with ERROR_INVALID_FUNCTION when no batch is open.
int FinishReplaceBatch(DWORD* codes, int capacity);
// Called once the files of a batch ended in the background are in place (or could not be):
// codes[k] as FinishReplaceBatch gives it for the k-th deferred commit.
using ReplaceBatchDone = void (*)(void* context, const DWORD* codes, int count);
// Ends the open batch as FinishReplaceBatch does, but its files are made durable and put in
// place by a thread of its own, which then calls done (when not null) with context; the caller
// goes on at once and may open the next batch. One batch of a thread is in the background at a
// time: this first waits for the one before, as FinishReplaceBatch does (so targets still get
// their texts in commit order). Without a thread the batch is completed before the return.
// FALSE with ERROR_INVALID_FUNCTION when no batch is open.
BOOL FinishReplaceBatchInBackground(ReplaceBatchDone done, void* context);
// Waits until this thread's batch in the background, if any, is in place and done has returned.
void WaitForBackgroundReplaceBatch();
// TRUE while this thread's batch in the background is not yet in place (or done has not
// returned): a FinishReplaceBatchInBackground now would wait for it.
BOOL BackgroundReplaceBatchBusy();
// TRUE when the open batch or the one in the background holds a deferred commit for the file
// the path names (symbolic links resolved as the replace road resolves them): its new contents
// are not in place yet.
BOOL ReplaceBatchHolds(LPCSTR path);
