// The pattern matcher (PatternMatch: literals, '?' and '*', backslash escapes for blank runs,
// words, boundaries, class masks and character sets) and the wildcard matcher (WildMatch, lists
// of wildcards). The formatting engine finds code shapes with the first; the file filters and
// the directory listing test names with the second.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// Flags of PatternMatch and WildMatch.
inline constexpr DWORD PM_IGNORECASE = 0x1;  // letters compare without case (the case tables)
// PatternMatch: a pattern of three or more chars ending in ".*" is matched without those two.
// WildMatch: a pattern of three or more chars ending in "*.*" is matched as if it ended in "*".
inline constexpr DWORD PM_DROP_DOTSTAR = 0x2;
inline constexpr DWORD PM_PREFIX = 0x4;           // result: the chars matched at the text's start
inline constexpr DWORD PM_NOT_AT_START = 0x8;     // the text does not begin the subject
inline constexpr DWORD PM_AFTER_WORDCHAR = 0x10;  // the char before the text is an identifier char
inline constexpr DWORD PM_INNER = 0x20;           // with PM_PREFIX: no match gives -1 instead of 0

// Results (easy to invert, so read them twice):
// - whole mode (neither PM_PREFIX nor PM_INNER): 0 when the pattern matches the whole text,
//   1 when it does not;
// - PM_PREFIX: the number of chars matched from the text's start (with a trailing '*' the whole
//   length); 0 for no match, which cannot be told from an empty match;
// - PM_PREFIX with PM_INNER (PM_INNER alone counts as both): the chars matched, -1 for no match.
// The search takes the first success in its fixed order and never looks for a better one:
// "\.(*)\.{" matches "(a) {" and "(a)(b) {" but not "(a) {x) {", because after the first ')'
// the rest already matches a prefix.
//
// Work budget: the matchers back-track, so every call counts its steps (one for each element
// tried at a text position, each candidate position of a '*' or a back-off, each nested try,
// and one for each text char a run scans). A call may take at most
//   PM_STEP_FACTOR x (elements of the pattern) x (text length + 1)
// steps and may nest at most PM_MAX_NESTING tries of the pattern's rest inside each other; a
// call that would exceed either reports no match. A search that passes 2^14 steps starts over
// in a form that remembers which tries failed (and where the pattern's literals can no longer
// fit) and skips them: it gives the same answers and takes no more steps than the plain search
// would, and only its steps count. Ordinary patterns stay far below both limits on texts of
// any length (the engine's patterns use at most a sixteenth of the budget on lines of 100,000
// chars); the remembering form answers even most pathological combinations of stars and runs
// long before them.
inline constexpr uint64_t PM_STEP_FACTOR = 16;
inline constexpr int PM_MAX_NESTING = 256;

// What one call cost, for tests and measurements.
struct PatternMatchStats {
  uint64_t Steps;   // steps taken
  uint64_t Budget;  // steps allowed
  BOOL Exhausted;   // the budget or the nesting limit ended the search (the result is no match)
};

// The pattern language of PatternMatch: a pattern is a sequence of elements.
// - A literal run (chars other than '*' and backslash), '?' standing for any one char.
// - A star run, a run of '*' and '?': any text at least as long as its number of '?'.
// - Escapes. Runs that may give chars back to the rest of the pattern (longest first, never
//   below the number in brackets): \. blanks (1), \+ white space (1), \_ one or more blanks (2),
//   \- one or more CR or LF (2), \#HEX# chars of the class mask HEX (1), \<SET> members of SET
//   (1); \_ and \- may be empty only at the subject's start. \|SET| the shortest run of
//   non-members after which the rest matches (as the last element: up to the first member).
//   \w an identifier word at a word start, \z the same beginning with a digit; \f word end,
//   \g word start, \a subject start, \e text end (all take nothing); \h hex digit, \m letter or
//   '_', \o letter, digit or '_', \p digit, \&HEX& one char of the mask, \$HEX$ one such char if
//   there is one, \[SET] one member, \{SET} one non-member, \(SET) one member if there is one;
//   \*, \? and two backslashes the char itself (exactly); \q a line-end-ish pair (unused);
//   any other char a C escape (\n, \t, \x41, \101 ...) compared as one char. A backslash that
//   starts none of these matches a backslash, the following char beginning the next element.
//   Masks are hexadecimal digits (closing char optional); a SET runs to its first unescaped
//   closing char, a backslash inside it quoting the closer or starting a C escape.
// Identifier chars are those of CC_IDENT_LATIN1; the word flag tells whether the char before
// the current position is one.
// Choices where the language leaves room: a set whose closing char is missing never matches;
// a pattern that ends in the escape \* keeps it as a literal '*' (it is not a trailing star);
// nothing at or beyond a pattern's or text's length is ever read.
//
// Pattern and text are counted (no terminator needed); a length of 0 or less is empty.
int PatternMatch(const char* pattern, int patternLength, const char* text, int textLength,
                 DWORD flags);
// The 16-bit form: C escapes by CharUnescapeW; a unit above 0xFF is a member of every class in
// the one-char escapes and an identifier char for \f, \g and the word flag, but in the runs
// (\. \+ \_ \- \w \z \#HEX#) it belongs to a mask only when the mask holds CC_OTHER.
int PatternMatchW(const WCHAR* pattern, int patternLength, const WCHAR* text, int textLength,
                  DWORD flags);
// PatternMatch with a terminated pattern.
int PatternMatchSz(const char* pattern, const char* text, int textLength, DWORD flags);
// Whole mode on two terminated texts: 0 = match, 1 = no match.
int PatternMatchWhole(const char* pattern, const char* text);
// PatternMatch that also reports its cost (stats may be null).
int PatternMatchEx(const char* pattern, int patternLength, const char* text, int textLength,
                   DWORD flags, PatternMatchStats* stats);
int PatternMatchExW(const WCHAR* pattern, int patternLength, const WCHAR* text, int textLength,
                    DWORD flags, PatternMatchStats* stats);

// Wildcards only ('*' and '?'; a backslash is an ordinary char), with the flags PM_IGNORECASE,
// PM_DROP_DOTSTAR (the "*.*" form), PM_PREFIX and PM_INNER, the results, the search order and
// the budget of PatternMatch. Letters compare as MemCompareWild does.
int WildMatch(const char* pattern, int patternLength, const char* text, int textLength,
              DWORD flags);
int WildMatchW(const WCHAR* pattern, int patternLength, const WCHAR* text, int textLength,
               DWORD flags);
int WildMatchEx(const char* pattern, int patternLength, const char* text, int textLength,
                DWORD flags, PatternMatchStats* stats);

// Tests the text against a list of wildcards separated by separator (with separator 0: a
// sequence of terminated items ended by an empty item, i.e. two terminators). Each item goes to
// WildMatch with flags (callers pass PM_IGNORECASE and PM_DROP_DOTSTAR; an item counts when
// WildMatch gives 0, which is a match only in whole mode). Result: the 1-based
// number of the first item that matches, -1 when none does, 0 for a null or empty list. An
// empty item (as in "*.c;;*.h") matches only the empty text.
int WildMatchList(const char* text, int textLength, const char* list, DWORD flags, char separator);
int WildMatchListW(const WCHAR* text, int textLength, const WCHAR* list, DWORD flags,
                   WCHAR separator);
