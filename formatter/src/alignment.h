// Helpers of the column alignment passes (declarations, assignments, brackets): reading a line
// in place, clamping user parameters, and padding between two display columns.
#pragma once

#include <textlib/columns.h>

#include <cstdint>
#include <string>

#include "engine.h"
#include "line_edit.h"

namespace align {

// Column and width parameters beyond this cannot describe a line the engine would build.
constexpr int MAX_COLUMN_PARAMETER = 4096;

inline int ClampColumn(int value) {
  return value > MAX_COLUMN_PARAMETER ? MAX_COLUMN_PARAMETER : value;
}

// A line's text as stored (terminated), read without a copy; empty for a missing item.
struct LineView {
  const char* text;
  int length;
};
inline LineView View(int i) {
  if (!lines::Exists(i)) return {"", 0};
  return {LineList.TextAt(i), LineList.LengthAt(i)};
}

inline int BlockClassOf(int i) {
  return lines::Exists(i) ? LineRecordAt(i)->BlockClass : -1;
}

inline int SkipBlanksIn(const char* text, int length, int i) {
  while (i < length && IsBlank(text[i])) ++i;
  return i;
}

// The first character of set in the line, or 0 when none occurs.
inline char FirstOf(const LineView& v, const char* set) {
  for (int k = 0; k < v.length; ++k)
    for (const char* s = set; *s != '\0'; ++s)
      if (v.text[k] == *s) return *s;
  return '\0';
}

// Appends the shortest run of tabs (width 4) and blanks leading from column from to column to.
inline void AppendPad(std::string& out, int from, int to) {
  if (to <= from) return;
  const size_t at = out.size();
  out.resize(at + static_cast<size_t>(to - from) + 1);
  const int written = StrPadToColumnA(&out[at], from, to, ENGINE_TAB_WIDTH);
  out.resize(at + static_cast<size_t>(written));
}

}  // namespace align
