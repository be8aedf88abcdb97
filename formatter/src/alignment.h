// Helpers of the column alignment passes (declarations, assignments, brackets): reading a line
// in place, clamping user parameters, and writing whitespace between two display columns.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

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
  return {LineList.UncheckedText(i), LineList.UncheckedLength(i)};
}

inline int BlockClassOf(int i) {
  return lines::Exists(i) ? lines::RecordOf(i)->BlockClass : -1;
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

// Appends whitespace from column from to column to in the form the reader gives it when it
// re-tabs a line (one blank for a single column, else a tab for every tab stop passed and blanks
// behind the last one), so that formatting the output again reads the same text back.
inline void AppendReadGap(std::string& out, int from, int to) {
  if (to <= from) return;
  if (to - from == 1) {
    out += ' ';
    return;
  }
  const int tabs = to / ENGINE_TAB_WIDTH - from / ENGINE_TAB_WIDTH;
  out.append(static_cast<size_t>(tabs), '\t');
  const int start = tabs > 0 ? to / ENGINE_TAB_WIDTH * ENGINE_TAB_WIDTH : from;
  out.append(static_cast<size_t>(to - start), ' ');
}

// Appends the text of a line of n characters from position from on, for text that a pass moves
// sideways (a value behind the operator it lines up): a tab in it keeps the width it spans where
// it stands, as blanks that StoreLine writes in the reader's form where the text comes to stand.
// The text keeps its columns relative to where it begins, so that a pass that moves it one way
// and a later one that moves it back leave it as it was. Blanks that end the line stay as they
// are.
inline void AppendMovedText(std::string& out, const char* t, int n, int from) {
  const int tabs = CountCharBefore(t + from, n - from, '\t');
  int to = n;
  while (to > from && IsBlank(t[to - 1])) --to;
  if (tabs > 0) {
    std::vector<char> buffer(static_cast<size_t>(n) + 3 * static_cast<size_t>(tabs) + 1);
    std::memcpy(buffer.data(), t, static_cast<size_t>(n));
    buffer[static_cast<size_t>(n)] = '\0';
    const int length =
        ExpandTabsInRange(buffer.data(), from, &to, n, static_cast<int>(buffer.size()));
    if (length >= 0) {
      out.append(buffer.data() + from, static_cast<size_t>(length - from));
      return;
    }
  }
  out.append(t + from, static_cast<size_t>(n - from));
}

inline int CopyWithReadGaps(std::string& out, const char* t, int n, int column, bool lineText);

// The reader re-tabs the text of comments with the code around them: a comment that a pass moved
// sideways gets its inner gaps in the form the reader gives them at the new column.
inline void RetabCommentAt(int item, int column) {
  const char* t = ProtectedTextList.TextAt(item);
  const int n = ProtectedTextList.LengthAt(item);
  std::string out;
  out.reserve(static_cast<size_t>(n));
  CopyWithReadGaps(out, t, n, column, false);
  if (out.size() != static_cast<size_t>(n) || out.compare(0, out.size(), t, out.size()) != 0)
    ProtectedTextList.SetData(static_cast<int32_t>(out.size()), out.data(), item, nullptr);
}

// Appends the n characters of t, which start at display column `column`, with every run of tabs
// and blanks between two other characters written as AppendReadGap writes it, keeping every
// column; returns the column reached. For line text, markers count by their protected text and
// the one-line comments among them get their inner gaps set for where they now stand.
inline int CopyWithReadGaps(std::string& out, const char* t, int n, int column, bool lineText) {
  for (int i = 0; i < n;) {
    if (IsBlank(t[i])) {
      int e = i, end = column;
      while (e < n && IsBlank(t[e])) {
        end = t[e] == '\t' ? (end / ENGINE_TAB_WIDTH + 1) * ENGINE_TAB_WIDTH : end + 1;
        ++e;
      }
      if (e < n)
        AppendReadGap(out, column, end);
      else
        out.append(t + i, static_cast<size_t>(e - i));
      column = end;
      i = e;
      continue;
    }
    if (!IsSigil(t[i])) {
      // Plain chars up to the next blank or sigil take one column each.
      int e = i + 1;
      while (e < n && !IsBlank(t[e]) && !IsSigil(t[e])) ++e;
      out.append(t + i, static_cast<size_t>(e - i));
      column += e - i;
      i = e;
      continue;
    }
    const int item = lineText ? MarkerItemAt(t, n, i) : -1;
    if (item > 0 && (t[i] == SIGIL_LINE_COMMENT || t[i] == SIGIL_BLOCK_COMMENT ||
                     t[i] == SIGIL_COMMENT_FIRST))
      RetabCommentAt(item, column);
    const int step = item > 0 ? MARKER_LENGTH : 1;
    column = lineText ? VisualColumn(t + i, step, ENGINE_TAB_WIDTH, column) : column + 1;
    out.append(t + i, static_cast<size_t>(step));
    i += step;
  }
  return column;
}

// Stores a rebuilt line with its gaps in the reader's form; false when the text is unchanged.
inline bool StoreLine(int i, const std::string& text) {
  std::string out;
  out.reserve(text.size());
  CopyWithReadGaps(out, text.data(), static_cast<int>(text.size()), 0, true);
  if (out.size() == static_cast<size_t>(LineList.LengthAt(i)) &&
      out.compare(0, out.size(), LineList.TextAt(i), out.size()) == 0)
    return false;
  lines::SetText(i, out);
  return true;
}

}  // namespace align
