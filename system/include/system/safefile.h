// File operations that never leave a half-written target behind: copying and moving in
// 4096-byte blocks with progress counters and a cancel byte, through a temporary file when
// asked; numbered backups; replacing a file while keeping the old one; rewriting a byte range;
// comparing files; unique temporary paths; and how a path begins. The tree copy copies with
// FileCopyMove. Each function has a twin on 16-bit text (suffix W) that behaves the same.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/types.h"

class CString;

// --- FileCopyMove ---
// Without FCM_VIA_TEMP the target is written directly (CREATE_ALWAYS cuts an existing target
// at once) and deleted on any failure or cancel: the old contents are then gone. That is the
// caller's choice; FCM_VIA_TEMP is the safe road: target + ".cfp.tmp" is written, flushed and
// renamed over the target in one step, so a failure or cancel leaves the old target as it was.
constexpr uint32_t FCM_COUNTER64 = 0x1;           // the progress counter is a uint64_t
constexpr uint32_t FCM_SIZE64 = 0x2;              // the out source size is a uint64_t
constexpr uint32_t FCM_KEEP_COUNTER = 0x4;        // the progress counter is not reset
constexpr uint32_t FCM_NO_REPLACE = 0x8;          // refuse an existing target
constexpr uint32_t FCM_VIA_TEMP = 0x10;           // write target + ".cfp.tmp", then put it in place
constexpr uint32_t FCM_COPY_TIMES = 0x20;         // the source's file times go to the target
constexpr uint32_t FCM_COPY_ATTRIBUTES = 0x40;    // the source's attributes go to the target
constexpr uint32_t FCM_CLEAR_READONLY = 0x80;     // on ERROR_ACCESS_DENIED clear the target's
                                                  // attributes and try once more
constexpr uint32_t FCM_MAKE_PATH = 0x100;         // on ERROR_PATH_NOT_FOUND create the target's
                                                  // folders and try once more
constexpr uint32_t FCM_MAKE_PATH_FORCED = 0x200;  // with 0x100: first delete a file standing
                                                  // where the target's folder is to be made
constexpr uint32_t FCM_MOVE = 0x400;              // rename when possible, else copy and delete
constexpr uint32_t FCM_MOVE_FORCED = 0x800;       // with 0x400: a read-only source is deleted too
constexpr uint32_t FCM_COUNT_SKIPPED = 0x1000;    // on failure or refusal add the bytes not copied
                                                  // to the counter, so a total stays consistent

// Results of FileCopyMove.
constexpr int32_t FCM_DONE = 1;
constexpr int32_t FCM_CANCELLED = 0;
constexpr int32_t FCM_TARGET_EXISTS = -1;   // FCM_NO_REPLACE: ERROR_FILE_EXISTS
constexpr int32_t FCM_TARGET_REFUSED = -2;  // a folder (ERROR_DIRECTORY with FCM_NO_REPLACE),
                                            // cannot be created or replaced, or move refused
constexpr int32_t FCM_SOURCE_MISSING = -3;  // missing or cannot be opened
constexpr int32_t FCM_WRITE_FAILED = -4;    // a write failed or wrote fewer bytes
constexpr int32_t FCM_READ_FAILED = -5;
constexpr int32_t FCM_RENAME_FAILED = -6;  // the temporary file cannot be put in place
constexpr int32_t FCM_SOURCE_STAYED = -7;  // copied, but the source of a move stays

// progress: a uint32_t or (FCM_COUNTER64) uint64_t of bytes copied, or null; sourceSize: a
// uint32_t or (FCM_SIZE64) uint64_t that receives the source's size, or null; cancel: a byte that
// another thread may set to stop the copy (looked at before every read and every write), or
// null. A cancelled copy cuts the file being written to 0 bytes and deletes it. A block of the
// copy ends it only when the source has ended (a pipe may deliver less at a time).
int32_t FileCopyMove(uint32_t flags, const char* source, const char* target, void* progress,
                     void* sourceSize, const volatile BYTE* cancel);
int32_t FileCopyMoveW(uint32_t flags, const WCHAR* source, const WCHAR* target, void* progress,
                      void* sourceSize, const volatile BYTE* cancel);

// --- Numbered backups ---
// Flags of FileRotateBackup.
constexpr uint32_t FRB_COPY = 0x1;        // copy the file instead of moving it
constexpr uint32_t FRB_NO_SHIFT = 0x2;    // refuse (0) when the first backup name is taken
constexpr uint32_t FRB_NO_COUNTER = 0x4;  // no ".0" when the template has no "#N#"

// Keeps file as backup 0 (the newest) and shifts older backups up by one; beyond the limit
// (10^digits, or maximum when smaller and not 0) the oldest is deleted. The template's name part
// may hold "#N#" (N counter digits, 1-4; found from the end when position is -1, otherwise the
// three characters at position), a leading '*' (the reference file's name) or '?' (its title),
// each optionally followed by "$N" (remove N extensions of what was inserted). A template
// without a folder takes the reference file's full folder; without "#N#" the reference file's
// name leads unless the template starts with '?', and ".0" is appended unless FRB_NO_COUNTER.
// digits must be 1-4 even when the template sets it. reference null = the file. 1 done, 0 not;
// a missing file changes nothing.
int32_t FileRotateBackup(const char* file, const char* backupTemplate, uint32_t flags,
                         int32_t maximum, int32_t position, int32_t digits, const char* reference);
int32_t FileRotateBackupW(const WCHAR* file, const WCHAR* backupTemplate, uint32_t flags,
                          int32_t maximum, int32_t position, int32_t digits,
                          const WCHAR* reference);

// Flags of FileReplace.
constexpr uint32_t FRP_DELETE_NEW_ON_FAILURE = 0x1;
constexpr uint32_t FRP_ALLOW_MISSING = 0x2;  // a missing target is no failure
constexpr uint32_t FRP_PLAIN_DELETE = 0x4;   // delete the new file plainly, not forced
constexpr uint32_t FRP_SWAP = 0x8;           // the old target takes the new file's name

// Puts newFile in place of target ('*' and an extension: newFile's path with that extension),
// through target + ".rf.tmp". The old target then becomes a numbered backup by the template
// (one digit, the count as maximum), takes newFile's name (FRP_SWAP), or is deleted. A leftover
// ".rf.tmp" from an interrupted replacement is the older target: with a template it becomes a
// backup first, so nothing is lost. On failure the old target is back under its name. Targets
// and templates over 260 characters give 0. 1 done, 0 failure.
int32_t FileReplace(const char* newFile, const char* target, uint32_t flags,
                    const char* backupTemplate, int32_t backupCount);
int32_t FileReplaceW(const WCHAR* newFile, const WCHAR* target, uint32_t flags,
                     const WCHAR* backupTemplate, int32_t backupCount);

// Replaces removeLength bytes at offset by the data: in place when the lengths are equal (after
// a backup copy when a template is given), otherwise through file + ".cf.tmp" and FileReplace.
// 1 done, 0 failure (a negative argument, an offset beyond the end).
int32_t FileReplaceRange(const char* file, int64_t offset, int64_t removeLength, const void* data,
                         int32_t dataLength, const char* backupTemplate, int32_t backupCount);
int32_t FileReplaceRangeW(const WCHAR* file, int64_t offset, int64_t removeLength, const void* data,
                          int32_t dataLength, const WCHAR* backupTemplate, int32_t backupCount);

// 1 when both files open and have equal sizes and bytes (two empty files are equal), else 0.
int32_t FilesEqual(const char* pathA, const char* pathB);
int32_t FilesEqualW(const WCHAR* pathA, const WCHAR* pathB);

// 0 empty, relative, or a non-letter before ':'; 1 one leading separator; 2 letter and ':'
// without a separator; 3 letter, ':' and a separator; 4 two leading separators.
int32_t PathRootKind(const char* path);
int32_t PathRootKindW(const WCHAR* path);

// --- Unique temporary paths ---
// Codes that a part of MakeTempPath may be instead of a text.
enum TempPathCode : int {
  TMP_IN_PROGRAM_DIR = 1,  // part 1 only: start in the program's folder, not the temporary one
  TMP_UNIQUE = 2,          // a unique level of 8 upper-case hex digits and '\'
  TMP_UNIQUE_JOINED = 3,   // the same joined to the text before it (its separator removed)
  TMP_NAME_ONLY = 4,       // the next text gives only its name part; the path ends without '\'
};

// One part of MakeTempPath: a text, a code, or nothing (null).
template <typename Ch>
class BasicTempPart {
 public:
  constexpr BasicTempPart(std::nullptr_t) {}                   // NOLINT: implicit
  constexpr BasicTempPart(const Ch* text) : text_(text) {}     // NOLINT: implicit
  constexpr BasicTempPart(TempPathCode code) : code_(code) {}  // NOLINT: implicit
  const Ch* text() const { return text_; }
  int code() const { return code_; }

 private:
  const Ch* text_ = nullptr;
  int code_ = 0;
};
using TempPart = BasicTempPart<char>;
using TempPartW = BasicTempPart<WCHAR>;

// Builds a path in the system's temporary folder (or the program's) from up to four parts and
// creates its folders (all of it, or up to its last separator when it ends without one). A text
// part: a leading '*' removes the separator before it, then '#' the extension of the last level
// so far, then '?' makes the path end without a separator; one leading '\' and one '/' are
// skipped; the text and a '\' are appended. A unique level that the call creates is made new and
// private (mode 0700 in the temporary folder); a name taken in any form (file, folder, link) is
// never used: the next name is tried, up to 65,536. A unique name inside a file name (not
// created here) is only checked to be free. The seed comes from the system's random source.
// Result: 1 created, 2 existed (never for a unique folder made here), 0 failure or no room;
// outLength (may be null) receives the length.
int32_t MakeTempPath(char* buffer, int32_t size, TempPart part1, TempPart part2 = nullptr,
                     TempPart part3 = nullptr, TempPart part4 = nullptr,
                     int32_t* outLength = nullptr);
int32_t MakeTempPathW(WCHAR* buffer, int32_t size, TempPartW part1, TempPartW part2 = nullptr,
                      TempPartW part3 = nullptr, TempPartW part4 = nullptr,
                      int32_t* outLength = nullptr);
// The same into a CString (a 1024-character buffer).
int32_t MakeTempPathStr(CString& text, TempPart part1, TempPart part2 = nullptr,
                        TempPart part3 = nullptr, TempPart part4 = nullptr,
                        int32_t* outLength = nullptr);
