// Rename with wildcards as a command shell does it: a target name with '*', '?' and replacement
// parts applied to a source name ("*.bak" turns report.txt into report.bak), and the wildcard
// pattern that stands for a target. Library functions; the file functions do not call them.
#pragma once

#include "platform/base/types.h"

// Flags of WildRename.
inline constexpr DWORD WR_IGNORECASE = 0x1;   // case is ignored in every match and in old texts
inline constexpr DWORD WR_NO_DOTS = 0x2;      // '.' is an ordinary char: no segments
inline constexpr DWORD WR_MATCH_FIRST = 0x8;  // the whole source must first match the target

// Flags of ConvertRenamePattern.
inline constexpr DWORD RP_DOT_AS_CHAR = 0x2;    // '.' is converted like any other char
inline constexpr DWORD RP_STAR_PER_CHAR = 0x4;  // one '*' for every converted char
inline constexpr DWORD RP_KEEP_PLAIN = 0x8;     // plain parts are copied unchanged

// Applies the terminated target to the source (sourceLength chars; a negative length counts as
// 0) and writes the new name, terminated, into output (outputSize chars). The target's elements:
// '?' one source char (never a '.' without WR_NO_DOTS); a run of '*' the source up to where its
// tail (the target chars after it up to the next '.' or '|') begins; '.' the source's dot;
// a literal run replacing the source chars the rest of its dot-separated segment leaves over;
// "|old|new|" old matched in the source ('*' and '?' allowed) and replaced by new.
// Result: the new name's length; -1 when the target cannot be applied or the name does not
// fit, the output then empty. outputSize 0 or less: -1 and nothing written; outputSize 1: only
// the terminator, 0 for a target that is empty or all '*', else -1.
// WR_MATCH_FIRST matches the source up to its terminator with PatternMatch against the target
// read as a pattern, in which a backslash starts an escape (names never hold one); so a source
// must be terminated under that flag even though its length is given.
// The wildcard matches follow WildMatch (a star takes the first position from which the rest
// matches). A rename whose matches would take more steps than 8 x PM_STEP_FACTOR x (derived
// pattern length + 1) x (source length + 1) fails with -1, as an exhausted match gives no match.
// Targets up to 255 chars need no allocation for the derived pattern.
int WildRename(const char* target, int sourceLength, const char* source, char* output,
               int outputSize, DWORD flags);
int WildRenameW(const WCHAR* target, int sourceLength, const WCHAR* source, WCHAR* output,
                int outputSize, DWORD flags);

// The wildcard pattern that stands for a target: plain chars become '*' ('.' and '?' stay),
// a replacement part gives its old text. Result: the pattern's length (at most outputSize - 1,
// terminated); 0 for outputSize below 2. An old text that does not fit ends the pattern.
int ConvertRenamePattern(const char* target, char* output, int outputSize, DWORD flags);
int ConvertRenamePatternW(const WCHAR* target, WCHAR* output, int outputSize, DWORD flags);
