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
