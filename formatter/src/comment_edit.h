// Helpers of the comment and header passes: reading and rewriting protected comment texts,
// recognising the comment marker that begins a line, and inserting new comment lines.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine.h"
#include "line_edit.h"
#include "retabber.h"

namespace comments {

inline std::string_view ProtectedView(int item) {
  return std::string_view(ProtectedTextList.TextAt(item),
                          static_cast<size_t>(ProtectedTextList.LengthAt(item)));
}

// Replaces the text of a protected item (an equal text is left as it is).
inline void SetProtected(int item, const std::string& text) {
  if (ProtectedView(item) == text) return;
  ProtectedTextList.SetData(static_cast<int32_t>(text.size()), text.data(), item, nullptr);
}

// The reader drops the blanks, tabs and CRs that end a line, comment or not (a CR there is part
// of the line end to it); a comment text the passes leave ending in them would change again on
// the next run.
inline void TrimTrailingBlanks(std::string& s) {
  size_t n = s.size();
  while (n > 0 && (IsBlank(s[n - 1]) || s[n - 1] == '\r')) --n;
  s.resize(n);
}

// A line comment ending in a backslash, blanks after it or not, splices the next line into it.
inline bool EndsInBackslash(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && (IsBlank(s[n - 1]) || s[n - 1] == '\r')) --n;
  return n > 0 && s[n - 1] == '\\';
}

// True when t ends in a string or character literal that its line's end left open (the reader
// closes a quote that has no partner there): text written behind it would be read as part of the
// literal in the next run.
inline bool EndsInOpenLiteral(std::string_view t) {
  size_t end = t.size();
  while (end > 0 && IsBlank(t[end - 1])) --end;
  if (end < static_cast<size_t>(MARKER_LENGTH)) return false;
  const size_t at = end - MARKER_LENGTH;
  if (t[at] != SIGIL_LITERAL) return false;
  const int item = MarkerItemAt(t.data(), static_cast<int>(end), static_cast<int>(at));
  if (item < 0) return false;
  const std::string_view text = ProtectedView(item);
  if (text.empty() || (text[0] != '"' && text[0] != '\'')) return false;
  size_t j = 1;
  while (j < text.size() && text[j] != text[0]) j += text[j] == '\\' ? 2 : 1;
  return j >= text.size();
}

// The line comment that block comment p ("/* text */") becomes, into out: "// text" without
// its trailing blanks, empty for a comment that holds nothing. False when p is no block comment
// or the line comment would end in a backslash (it would comment out the next line).
inline bool LineCommentOf(std::string_view p, std::string& out) {
  if (p.size() < 4 || p.substr(0, 2) != "/*" || p.substr(p.size() - 2) != "*/") return false;
  out.clear();
  if (p.size() > 4) {
    out = "//";
    out.append(p.substr(2, p.size() - 4));
    TrimTrailingBlanks(out);
  }
  return !EndsInBackslash(out);
}

// The comment marker that begins line i after its indentation: its item, or -1. *pos receives
// its position and *sigil its sigil.
inline int LeadingCommentMarker(int i, int* pos, char* sigil) {
  if (!lines::IsCode(i)) return -1;
  const char* t = LineList.UncheckedText(i);
  const int n = LineList.UncheckedLength(i);
  int w = 0;
  while (w < n && IsBlank(t[w])) ++w;
  if (w >= n || !IsCommentSigil(t[w])) return -1;
  const int item = MarkerItemAt(t, n, w);
  if (item < 0) return -1;
  if (pos != nullptr) *pos = w;
  if (sigil != nullptr) *sigil = t[w];
  return item;
}

// The sigil the next run reads for a comment: a converted "§" line is a line comment then.
inline char SigilAsRead(char sigil, int item) {
  return sigil == SIGIL_COMMENT_FIRST && ProtectedView(item).substr(0, 2) == "//"
             ? SIGIL_LINE_COMMENT
             : sigil;
}

// True when the marker at pos stands for a line comment: a "°" marker, or a "§" marker whose
// text an earlier conversion made a line comment (the next run reads it as "°").
inline bool IsLineCommentAt(const char* text, int n, int pos) {
  const int item = MarkerItemAt(text, n, pos);
  return item >= 0 && SigilAsRead(text[pos], item) == SIGIL_LINE_COMMENT;
}

// True when nothing but tabs, blanks and line ends stands in text[from, n).
inline bool OnlyWhiteFrom(const char* text, int n, int from) {
  for (int k = from; k < n; ++k)
    if (!IsWhite(text[k])) return false;
  return true;
}

// True when the re-encoding of AsReadAt gives text back as it stands at any column: no tab, no
// CR, and every blank is a single one followed by a character that is not whitespace (a gap of
// one column is written as one blank). Eight chars above the blank are passed over at a time.
inline bool CommentReadsAsItStands(std::string_view text) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  const char* s = text.data();
  const size_t n = text.size();
  size_t i = 0;
  for (;;) {
    for (; i + 8 <= n; i += 8) {
      uint64_t w;
      std::memcpy(&w, s + i, sizeof w);
      // A byte below 0x21 whose high bit is clear sets its high bit here.
      if (((w - kOnes * 0x21) & ~w & kHigh) != 0) break;
    }
    const size_t stop = i + 8 < n ? i + 8 : n;
    for (; i < stop; ++i) {
      const char c = s[i];
      if (c == '\t' || c == '\r') return false;
      if (c == ' ' && (i + 1 >= n || s[i + 1] == ' ' || s[i + 1] == '\t' || s[i + 1] == '\r'))
        return false;
    }
    if (i >= n) return true;
  }
}

namespace reencode_detail {

// The walk of the re-encoding below over text read at column. Writing, it puts the re-encoded
// text into o and returns its length. Comparing (o is the text itself), it returns text.size()
// where the re-encoding gives the text back as it stands and npos at the first char it would
// change: every gap is written in no more chars than it was read from, so the text comes back
// only where each gap and each run of other chars comes back where it stood.
template <bool kCompare, class Out>
inline size_t Walk(std::string_view text, int column, Out* const o) {
  // The re-encoding of the Retabber (tabs of 4 read and written, runs of blanks squeezed) done
  // in place: col is the column reached in the source, pos the one the output reaches, both
  // counted from the start of the line, which the column's part of a tab stop stands for.
  constexpr int kTab = ENGINE_TAB_WIDTH;
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  constexpr size_t kDiffers = std::string_view::npos;
  const char* const s = text.data();
  const size_t n = text.size();
  size_t w = 0;  // the length written
  // Writes c, or compares it with what stands there.
  const auto put = [&](char c) {
    if constexpr (kCompare) {
      return o[w++] == c;
    } else {
      o[w++] = c;
      return true;
    }
  };
  int col = column > 0 ? column % kTab : 0;
  int pos = col;
  size_t lastKeep = 0;      // out length behind the last char that is not whitespace
  char lastChar = col > 0 ? 'x' : 0;  // that char ('x' for the text before the comment)
  size_t trailingFrom = 0;  // text behind it: whitespace as read, CRs among it
  for (size_t k = 0; k < n; ++k) {
    const char c = s[k];
    if (c == '\t') {
      col = (col / kTab + 1) * kTab;
      continue;
    }
    if (c == ' ') {
      ++col;
      continue;
    }
    if (pos < col) {
      if (col - pos > 1) {
        const int tabs = col / kTab - pos / kTab;
        for (int t = 0; t < tabs; ++t)
          if (!put('\t')) return kDiffers;
        if (tabs > 0) pos = col / kTab * kTab;
      }
      for (; pos < col; ++pos)
        if (!put(' ')) return kDiffers;
    }
    if constexpr (kCompare)
      if (w != k) return kDiffers;
    if (c == '\r') {
      put(c);
      pos = ++col;
      continue;
    }
    // The chars above the blank behind it go over with it, in one piece; they are found eight
    // at a time while none is a blank or below.
    size_t e = k + 1;
    for (; e + 8 <= n; e += 8) {
      uint64_t word;
      std::memcpy(&word, s + e, sizeof word);
      if (((word - kOnes * 0x21) & ~word & kHigh) != 0) break;
    }
    while (e < n && static_cast<unsigned char>(s[e]) > ' ') ++e;
    if constexpr (!kCompare) std::memcpy(o + w, s + k, e - k);
    w += e - k;
    col += static_cast<int>(e - k);
    pos = col;
    lastKeep = w;
    lastChar = s[e - 1];
    trailingFrom = e;
    k = e - 1;
  }
  if (trailingFrom < n) {
    // Dropping the whitespace behind a backslash would splice the next line onto this one.
    if (lastChar != '\\') return kCompare ? kDiffers : lastKeep;
    w = lastKeep;
    for (size_t k = trailingFrom; k < n; ++k) put(s[k]);
  }
  return w;
}

}  // namespace reencode_detail

// The comment text as the reader leaves it when the comment stands at column: blanks that reach
// a tab stop become tabs and trailing whitespace goes. The next run re-tabs every line it reads,
// so a comment that a pass writes or moves must already have this form.
// The text is written to o, which holds text.size() chars: every gap is written in no more chars
// than it was read from (a tab for each tab stop it passes, blanks behind the last one), so the
// text is never longer than it was. Returns the length written.
inline size_t ReencodeInto(std::string_view text, int column, char* const o) {
  return reencode_detail::Walk<false>(text, column, o);
}

// True when ReencodeInto gives text back as it stands at column.
inline bool ReencodesToItself(std::string_view text, int column) {
  return reencode_detail::Walk<true>(text, column, text.data()) == text.size();
}

inline std::string ReencodedAt(std::string_view text, int column) {
  std::string out(text.size(), '\0');
  out.resize(ReencodeInto(text, column, out.data()));
  return out;
}

// True when AsReadAt gives text back unchanged at any column: it reads as it stands, or it holds
// no tab and no blank (a frame line) and so has nothing to re-encode.
inline bool ReadsAsItStands(std::string_view text) {
  if (CommentReadsAsItStands(text)) return true;
  // (A plain loop: find_first_of with a set calls memchr once for every char of the text.)
  for (const char c : text)
    if (c == ' ' || c == '\t') return false;
  return true;
}

// The comment text as ReencodedAt gives it; one that reads as it stands is copied.
inline std::string AsReadAt(std::string_view text, int column) {
  return ReadsAsItStands(text) ? std::string(text) : ReencodedAt(text, column);
}

// AsReadAt in place. A text it gave for a column comes back unchanged from it there.
inline void MakeReadAt(std::string& text, int column) {
  if (ReadsAsItStands(text) || ReencodesToItself(text, column)) return;
  // A text read already comes back as it is: it is written aside and compared first.
  constexpr size_t kAside = 256;
  if (text.size() > kAside) {
    text = ReencodedAt(text, column);
    return;
  }
  char aside[kAside];
  const size_t length = ReencodeInto(text, column, aside);
  if (length != text.size() || std::memcmp(aside, text.data(), length) != 0)
    text.assign(aside, length);
}

// Room for count more protected items within the five-digit marker numbers.
inline bool RoomForItems(size_t count) {
  return static_cast<size_t>(ProtectedTextList.GetCount()) - 1 + count <=
         static_cast<size_t>(MAX_PROTECTED_ITEMS);
}

// Inserts one comment line per text at index, each a new protected item behind a "°" marker
// on a line with a zero record (column 0). All or nothing: returns the lines inserted, 0 when the
// marker numbers would run out.
inline int InsertCommentLines(int index, const std::vector<std::string>& texts) {
  if (!RoomForItems(texts.size())) return 0;
  const LineRecord zero = {LINE_NORMAL, 0, BLOCK_NULL, 0};
  int at = index;
  std::string encoded;
  for (const std::string& given : texts) {
    const bool asGiven = ReadsAsItStands(given) || ReencodesToItself(given, 0);
    if (!asGiven) {
      encoded.resize(given.size());
      encoded.resize(ReencodeInto(given, 0, encoded.data()));
    }
    const std::string& text = asGiven ? given : encoded;
    const int item = AddProtectedItem(text.data(), static_cast<int>(text.size()), 0, 0);
    char marker[MARKER_LENGTH];
    MakeMarker(SIGIL_LINE_COMMENT, item, marker);
    LineList.InsertData(MARKER_LENGTH, marker, at++, &zero);
  }
  return at - index;
}

inline std::string MarkerText(char sigil, int item) {
  char marker[MARKER_LENGTH];
  MakeMarker(sigil, item, marker);
  return std::string(marker, MARKER_LENGTH);
}

}  // namespace comments
