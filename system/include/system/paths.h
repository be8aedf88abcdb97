// Path helpers for Windows path texts: the parts of a path (root, directory, name, title,
// extension), separators, joining, parents, slashes, extension lists, replacing parts, full
// directories, existence and whole directory paths. The engine, the shell, the dialogs and the
// file functions of this library use them. '\' and '/' are separators everywhere; a helper that
// writes a separator writes '\'.
//
// Lengths, positions and sizes are counts of characters (16-bit units for the wide twins); a size
// is a destination's capacity with its terminator. A bounded copy whose result does not fit
// stores an empty text (when the size is above 0) and returns 0 — never a cut path.
#pragma once

#include "platform/base/types.h"

class CString;

// --- Parts of a path (results point into the caller's text) ---
// Name part: after the last '\', '/' or ':'. Extension: after the last '.' of the name part,
// unless that dot is the path's first character or stands right behind '\', '/' or ':'.
const char* PathNamePart(int length, const char* path, int* nameLength);
const WCHAR* PathNamePart(int length, const WCHAR* path, int* nameLength);
int PathNameOffset(int ignored, const char* path);
int PathNameOffset(int ignored, const WCHAR* path);
// The path's end and length 0 when there is no extension.
const char* PathExtension(int length, const char* path, int* extensionLength);
const WCHAR* PathExtension(int length, const WCHAR* path, int* extensionLength);
// C:\x gives 2, \\srv\share 5, abcd://h/x 6, a relative path or \x 0.
int PathRootLength(const char* path);
int PathRootLength(const WCHAR* path);
// Offset just after the first n levels; the root counts as the first level.
int PathSkipLevels(const char* path, int levels);
int PathSkipLevels(const WCHAR* path, int levels);
int PathFirstComponentLength(const char* path);
int PathFirstComponentLength(const WCHAR* path);
// length -1 measures the path.
int PathEndsWithSeparator(const char* path, int length);
int PathEndsWithSeparator(const WCHAR* path, int length);
// Upper-case drive letter of the path (of its full path when it names none), -1 for UNC paths.
int PathDriveLetter(const char* path);
int PathDriveLetter(const WCHAR* path);

// --- Bounded copies: destination, path length, path, destination size ---
int PathCopyName(char* dest, int length, const char* path, int size);
int PathCopyName(WCHAR* dest, int length, const WCHAR* path, int size);
int PathCopyTitle(char* dest, int length, const char* path, int size);
int PathCopyTitle(WCHAR* dest, int length, const WCHAR* path, int size);
int PathCopyExtension(char* dest, int length, const char* path, int size);
int PathCopyExtension(WCHAR* dest, int length, const WCHAR* path, int size);
int PathCopyDirectoryPart(char* dest, int length, const char* path, int size);
int PathCopyDirectoryPart(WCHAR* dest, int length, const WCHAR* path, int size);
// The directory part (with separator) of the path's full path; empty and 0 when the expansion
// fails.
int PathCopyFullDirectory(char* dest, const char* path, int size);
int PathCopyFullDirectory(WCHAR* dest, const WCHAR* path, int size);

// --- Allocating forms: the caller frees the result with delete[]; outLength may be null ---
char* PathDirectoryAlloc(const char* path, int* outLength);
WCHAR* PathDirectoryAlloc(const WCHAR* path, int* outLength);
char* PathDirectoryPartAlloc(int length, const char* path, int* outLength);
WCHAR* PathDirectoryPartAlloc(int length, const WCHAR* path, int* outLength);
char* PathTitleAlloc(int length, const char* path, int* outLength);
WCHAR* PathTitleAlloc(int length, const WCHAR* path, int* outLength);

// --- In-place editing (the buffer must have room for what is added); length -1 measures ---
int PathAddSeparator(char* path, int length);
int PathAddSeparator(WCHAR* path, int length);
int PathAddSeparatorChar(char separator, char* path, int length);
int PathAddSeparatorChar(WCHAR separator, WCHAR* path, int length);
int PathRemoveSeparator(char* path, int length);
int PathRemoveSeparator(WCHAR* path, int length);
// '/' or 0: every '\' becomes '/'; any other character: every '/' becomes '\'.
int PathSetSlashes(char* path, char direction);
int PathSetSlashes(WCHAR* path, WCHAR direction);
// C:\dir\file becomes C:\dir, C:\dir becomes C:\, C:\ stays, \\server becomes \\.
int PathParent(int length, char* path);
int PathParent(int length, WCHAR* path);

// --- Building into a destination, which may be the path's own buffer ---
// Directory, one '\', name; 0 and the destination untouched when it does not fit.
int PathJoin(int directoryLength, char* dest, const char* directory, const char* name, int size);
int PathJoin(int directoryLength, WCHAR* dest, const WCHAR* directory, const WCHAR* name, int size);
// The five below store an empty text and return 0 when the result does not fit.
// file.txt with bak gives file.bak.txt ("*.bak" and ".bak" mean bak).
int PathInsertExtension(int length, char* dest, const char* path, const char* extension, int size);
int PathInsertExtension(int length, WCHAR* dest, const WCHAR* path, const WCHAR* extension,
                        int size);
// An empty extension ("", ".", "*", "*.") removes it.
int PathReplaceExtension(int length, char* dest, const char* path, const char* extension, int size);
int PathReplaceExtension(int length, WCHAR* dest, const WCHAR* path, const WCHAR* extension,
                         int size);
// nameLength -1: the terminated name; otherwise at most that many characters.
int PathReplaceName(int length, char* dest, const char* path, const char* name, int size,
                    int nameLength);
int PathReplaceName(int length, WCHAR* dest, const WCHAR* path, const WCHAR* name, int size,
                    int nameLength);
int PathReplaceTitle(int length, char* dest, const char* path, const char* title, int size,
                     int titleLength);
int PathReplaceTitle(int length, WCHAR* dest, const WCHAR* path, const WCHAR* title, int size,
                     int titleLength);
int PathReplaceDirectory(int length, char* dest, const char* path, const char* directory, int size,
                         int directoryLength);
int PathReplaceDirectory(int length, WCHAR* dest, const WCHAR* path, const WCHAR* directory,
                         int size, int directoryLength);
// A bounded copy with the conversion of PathSetSlashes (cut to size - 1 characters).
int PathCopySlashes(char* dest, const char* source, int size, char direction);
int PathCopySlashes(WCHAR* dest, const WCHAR* source, int size, WCHAR direction);

// --- The file system ---
// 0 missing or invalid, 1 file, 2 directory, 3 drive root.
int PathExistsKind(const char* path);
int PathExistsKind(const WCHAR* path);
// 1 created, 2 already a directory or a root, 0 failure (also when nothing could be created).
// length 0 creates all of it, 0xFFFF up to the last separator, n the first n characters.
int CreateDirectoryPath(const char* path);
int CreateDirectoryPath(const WCHAR* path);
int CreateDirectoryPathN(const char* path, int length);
int CreateDirectoryPathN(const WCHAR* path, int length);
// 1-based number of the ';' list entry that equals the extension without regard to case; an
// empty entry matches a path without an extension; 0 when none.
int ExtensionInList(const char* path, const char* list, int length);
int ExtensionInList(const WCHAR* path, const WCHAR* list, int length);
// The program file's full path, or its directory with the trailing separator; empty and 0 on
// failure.
int ModuleFileName(char* buffer, int size);
int ModuleFileName(WCHAR* buffer, int size);
int ModuleDirectory(char* buffer, int size);
int ModuleDirectory(WCHAR* buffer, int size);

// --- Terminated forms used by the formatting engine ---
const char* PathNamePartSz(const char* path, int* nameLength);
int PathCopyNameSz(char* dest, const char* path, int size);
int PathCopyTitleSz(char* dest, const char* path, int size);
int ExtensionInListSz(const char* path, const char* list);

// --- CString forms: each changes the CString and returns its new length ---
int PathAddSeparatorStr(CString& text);
int PathAddSeparatorCharStr(CString& text, char separator);
int PathRemoveSeparatorStr(CString& text);
int FullDirectoryStr(CString& text, const char* path);
int DirectoryPartStr(CString& text, const char* path);
int PathNamePartStr(CString& text, const char* path);
int PathExtensionStr(CString& text, const char* path);
int PathTitleStr(CString& text, const char* path);
int PathJoinStr(CString& text, const char* name);
int PathJoinStr(CString& text, const char* directory, const char* name);
int PathJoinStr(CString& text, const CString& directory, const char* name);
int PathParentStr(CString& text);
int PathInsertExtensionStr(CString& text, const char* extension);
int PathInsertExtensionStr(CString& text, const char* path, const char* extension);
int PathInsertExtensionStr(CString& text, const CString& path, const char* extension);
int PathReplaceExtensionStr(CString& text, const char* extension);
int PathReplaceExtensionStr(CString& text, const char* path, const char* extension);
int PathReplaceExtensionStr(CString& text, const CString& path, const char* extension);
int PathReplaceNameStr(CString& text, const char* name);
int PathReplaceNameStr(CString& text, const char* path, const char* name);
int PathReplaceNameStr(CString& text, const CString& path, const char* name);
int PathReplaceTitleStr(CString& text, const char* title);
int PathReplaceTitleStr(CString& text, const char* path, const char* title);
int PathReplaceTitleStr(CString& text, const CString& path, const char* title);
int PathReplaceDirectoryStr(CString& text, const char* directory);
int PathReplaceDirectoryStr(CString& text, const char* path, const char* directory);
int PathReplaceDirectoryStr(CString& text, const CString& path, const char* directory);
int ModuleFileNameStr(CString& text);
int ModuleDirectoryStr(CString& text);
