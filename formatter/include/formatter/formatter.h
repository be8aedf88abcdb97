// Entry points of the source formatting engine and the output of its last preview run.
// Used by the application shell (conversion, batch run, preview) and by the preview editor.
#pragma once

#include <cstdint>

// Size of PreviewBuffer; a preview stops before the first line that would start behind
// PREVIEW_CUT_MARK bytes, and never before a line that would not fit with its terminator.
constexpr int PREVIEW_BUFFER_SIZE = 0x200000;
constexpr int PREVIEW_CUT_MARK = 0x1fe000;

// Formats one C or C++ source file with the current Active and Parameter settings (copied at the
// start of the run). A null output path is a preview run: the text goes to PreviewBuffer.
// Results: 0 done; -1 the input cannot be opened or read (nothing written); -2 the output cannot
// be written (the original target is kept); -3 the input is not formattable (it holds a zero byte,
// is too large, or holds more than 99,999 comments and literals; nothing written). The input is
// read whole before anything is written, so input and output may be the same path. Runs of
// several threads are serialised.
int FormatSourceFile(const char* inputPath, const char* outputPath);

// Frees LineNumberMap and the array it replaced; the map count becomes 0.
void FreeLineNumberMap();

// Re-encodes the whitespace of one line: tabs of width oldWidth become tabs of width newWidth
// (0: blanks only), with squeeze set runs of blanks that reach a tab stop become tabs, trailing
// whitespace disappears (except behind a final backslash). Widths are clamped to 1..64 (old) and
// 0..64 (new), a negative width counts as 4. Writes at most dstSize - 1 characters and always
// terminates dst when dstSize > 0; returns the length written.
int RetabLine(int oldWidth, int newWidth, int squeeze, const char* src, int srcLength, char* dst,
              int dstSize);

// Writes the engine's built-in default option set into Active and Parameter.
void SetDefaultOptions();

// Debugging aid: writes the line list of the last run with its records to the given file.
// Returns 0 when written, -2 when the file cannot be written.
int DumpLineTable(const char* outputPath);

// Output of the last preview run: the text, zero-terminated, and its length without the zero.
extern char PreviewBuffer[PREVIEW_BUFFER_SIZE];
extern int32_t PreviewLength;

// One entry per written line of the last run that reached its writer: the 1-based source line it
// came from, 0 for a line that has none (inserted, or not reached by the preview). The array stays
// valid until the next run that needs more entries; the one it replaced lives until then too.
extern int32_t* LineNumberMap;
extern int32_t LineNumberMapCount;
