// Line scanning helpers shared by the passes: comment-line tests, code bounds around comment
// markers, columns, tab expansion, operators, variable references and bracket matching.
#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "comment_edit.h"
#include "engine.h"

namespace {

// A marker of the given sigil with five digits between the sigils.
bool IsFullMarkerAt(const char* text, int n, int pos, char sigil) {
  // The bounds come first because callers pass positions without testing them:
  // CodeEndBeforeComments hands in a start below zero when fewer chars than a marker are left.
  if (pos < 0 || pos + MARKER_LENGTH > n || text[pos] != sigil || text[pos + 6] != sigil)
    return false;
  for (int k = 1; k <= 5; ++k)
    if (text[pos + k] < '0' || text[pos + k] > '9') return false;
  return true;
}

int CountFrom(const char* text, int from, int length, char c) {
  int count = 0;
  for (int k = from; k < length; ++k) count += text[k] == c;
  return count;
}

}  // namespace

// Returns 0 for text that opens no comment, 4 for a full row of stars, 3 for a ruler and 2 for any
// other comment. The char at index 5 stands for the whole row and is counted from index 2 on.
// Eighty chars with 78 stars after the first two give 4; the same row closed by a slash has only
// 77 and gives 3.
int ClassifyCommentText(const char* text) {
  if (text == nullptr || text[0] != '/' || (text[1] != '/' && text[1] != '*')) return 0;
  const int length = static_cast<int>(std::strlen(text));
  // Below six chars there is no char at index 5 to sample.
  if (length < 6) return 2;
  const char c = text[5];
  const int count = CountFrom(text, 2, length, c);
  if (c == '*' && count == 78 && length == 80) return 4;
  if (c != ' ' && c != '\t' && count >= 20) return 3;
  return 2;
}

// Returns 0 unless the line holds one comment marker and otherwise only white space, 1 when that
// marker is indented by more than maxIndent chars (a tab counts as one), and else what
// ClassifyStoredComment says of the protected text behind it.
int ClassifyCommentLine(const char* text, int maxIndent) {
  if (text == nullptr) return 0;
  const int n = static_cast<int>(std::strlen(text));
  int p = 0;
  while (p < n && IsBlank(text[p])) ++p;
  if (p >= n || !IsCommentSigil(text[p]) || !HasMarkerAt(text, n, p)) return 0;
  for (int k = p + MARKER_LENGTH; k < n; ++k)
    if (!IsWhite(text[k])) return 0;
  if (p > maxIndent) return 1;
  const int item = MarkerItemAt(text, n, p);
  if (item < 0) return 0;
  return ClassifyStoredComment(ProtectedTextList.TextAt(item), ProtectedTextList.LengthAt(item));
}

// Stricter than ClassifyCommentText: at least 40 chars, 30 of them equal to the one at index 5. A
// block comment of 36 dashes between its delimiters has just 40 chars and gives 3; with 35 dashes
// it is too short and gives 2. The length test also guards the read of inner[5].
int ClassifyStoredComment(const char* inner, int length) {
  if (length < 40 || IsBlank(inner[5])) return 2;
  return CountFrom(inner, 2, length, inner[5]) >= 30 ? 3 : 2;
}

// Returns 0 when code follows, 2 when a SIGIL_COMMENT_FIRST marker is reached, and 1 when there
// are only comments or nothing at all. Block comment markers are stepped over, while a line
// comment marker settles the answer, so what stands behind it is not looked at.
int OnlyCommentsFollow(const char* text, int n) {
  int i = 0;
  for (;;) {
    while (i < n && IsWhite(text[i])) ++i;
    if (i >= n) return 1;
    if (n - i < MARKER_LENGTH) return 0;
    if (IsFullMarkerAt(text, n, i, SIGIL_COMMENT_FIRST)) return 2;
    if (IsFullMarkerAt(text, n, i, SIGIL_LINE_COMMENT)) return 1;
    if (!IsFullMarkerAt(text, n, i, SIGIL_BLOCK_COMMENT)) return 0;
    i += MARKER_LENGTH;
  }
}

// Strips white space and comment markers from the end in turns until neither is left, and returns
// the length of what remains, 0 if that is nothing. For "x;", a blank and a marker, end goes from
// n to 3 and then to 2.
int CodeEndBeforeComments(const char* text, int n) {
  int end = n;
  for (;;) {
    while (end > 0 && IsWhite(text[end - 1])) --end;
    const int start = end - MARKER_LENGTH;
    // Passing end as the length makes a marker count only if it lies wholly before what has
    // already been stripped.
    if (IsFullMarkerAt(text, end, start, SIGIL_BLOCK_COMMENT) ||
        IsFullMarkerAt(text, end, start, SIGIL_LINE_COMMENT)) {
      end = start;
      continue;
    }
    return end;
  }
}

// The counterpart of CodeEndBeforeComments from the left; a line without code gives n, so the two
// bounds can cross on such a line.
int CodeStartAfterComments(const char* text, int n) {
  int i = 0;
  for (;;) {
    while (i < n && IsWhite(text[i])) ++i;
    if (IsFullMarkerAt(text, n, i, SIGIL_BLOCK_COMMENT) ||
        IsFullMarkerAt(text, n, i, SIGIL_LINE_COMMENT)) {
      i += MARKER_LENGTH;
      continue;
    }
    return i < n ? i : n;
  }
}

// A tab goes to the next multiple of tabWidth: with width 4, column 5 becomes (5 / 4 + 1) * 4 = 8,
// and column 8 becomes 12. Widths below 1 are raised to 1, which also keeps the division valid.
int PlainColumn(const char* text, int n, int tabWidth) {
  if (tabWidth < 1) tabWidth = 1;
  int column = 0;
  for (int i = 0; i < n; ++i)
    column = text[i] == '\t' ? (column / tabWidth + 1) * tabWidth : column + 1;
  return column;
}

// Builds the new line in a string and copies it back only if it fits, so on -1 both buffer and *to
// are as before. Returns the new length and moves *to to the end of the same range in the expanded
// text.
int ExpandTabsInRange(char* buffer, int from, int* to, int length, int capacity) {
  if (buffer == nullptr || to == nullptr || length < 0) return -1;
  int end = *to < length ? *to : length;
  if (from < 0) from = 0;
  std::string out;
  out.reserve(static_cast<size_t>(length) + 16);
  int column = 0;
  int newEnd = end;
  for (int i = 0; i < length;) {
    // Markers are copied whole, and VisualColumn gives the column behind them, which the tabs
    // after them depend on.
    const int item = IsSigil(buffer[i]) ? MarkerItemAt(buffer, length, i) : -1;
    if (item > 0) {
      column = VisualColumn(buffer + i, MARKER_LENGTH, ENGINE_TAB_WIDTH, column);
      out.append(buffer + i, MARKER_LENGTH);
      i += MARKER_LENGTH;
      continue;
    }
    if (buffer[i] == '\t') {
      const int next = (column / ENGINE_TAB_WIDTH + 1) * ENGINE_TAB_WIDTH;
      if (i >= from && i < end) {
        out.append(static_cast<size_t>(next - column), ' ');
        // The tab itself was already counted in the range, hence the minus one: a tab turned into
        // three spaces moves the end by two.
        newEnd += next - column - 1;
      } else {
        // Tabs outside the range stay, but still advance the column so that those inside it get
        // the right width.
        out += '\t';
      }
      column = next;
    } else {
      out += buffer[i];
      ++column;
    }
    ++i;
  }
  // The extra one is for the terminator written below.
  if (out.size() + 1 > static_cast<size_t>(capacity)) return -1;
  std::memcpy(buffer, out.data(), out.size());
  buffer[out.size()] = '\0';
  *to = newEnd;
  return static_cast<int>(out.size());
}

namespace {

#if defined(__SSE2__)
// Sixteen chars at a time: most lines are a few dozen chars long, too short for a call of
// memchr per char found to pay.
using Block = __m128i;
Block LoadBlock(const void* p) {
  return _mm_loadu_si128(static_cast<const Block*>(p));
}
// 16 zero bytes, then 16 bytes of ones: the block loaded from kLastLanes + r keeps its last r
// lanes.
alignas(16) constexpr unsigned char kLastLanes[32] = {
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
// _mm_sad_epu8 against zero adds up the eight bytes of each half into a 64-bit lane; the two half
// sums are then added.
int SumLanes(Block counts) {
  const Block sums = _mm_sad_epu8(counts, _mm_setzero_si128());
  return _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums));
}
#else
int CountByMemchr(const char* text, int n, char c) {
  int count = 0;
  const char* const end = text + n;
  for (const char* p = text;
       (p = static_cast<const char*>(std::memchr(p, c, static_cast<size_t>(end - p)))) != nullptr;
       ++p)
    ++count;
  return count;
}
#endif

}  // namespace

int CountCharBefore(const char* text, int n, char c) {
  int count = 0, same = 0;
  CountCharsBefore(text, n, c, c, &count, &same);
  return count;
}

// Counts both chars in one pass over the first n chars. If a and b are equal, each result gets the
// full count, which CountCharBefore relies on. An n of zero or less gives zeros.
void CountCharsBefore(const char* text, int n, char a, char b, int* countA, int* countB) {
  int na = 0, nb = 0;
  if (n < 8) {
    for (int k = 0; k < n; ++k) {
      na += text[k] == a;
      nb += text[k] == b;
    }
  } else {
#if defined(__SSE2__)
    const Block pa = _mm_set1_epi8(a), pb = _mm_set1_epi8(b);
    int i = 0;
    for (;;) {
      // A lane counts up to 255: the blocks go in runs of at most 254, and a last part.
      Block ca = _mm_setzero_si128(), cb = _mm_setzero_si128();
      // A matching lane compares to 0xFF, which is -1, so subtracting it adds one; keep clears the
      // lanes that must not count.
      const auto add = [&](Block chars, Block keep) {
        ca = _mm_sub_epi8(ca, _mm_and_si128(_mm_cmpeq_epi8(chars, pa), keep));
        cb = _mm_sub_epi8(cb, _mm_and_si128(_mm_cmpeq_epi8(chars, pb), keep));
      };
      const Block all = _mm_set1_epi8(-1);
      // 254 leaves room for the tail block: with n = 4072 the run ends at 4064 and the last 8
      // chars make a 255th addition, the most a byte lane can hold.
      for (const int stop = i + 16 * std::min(254, (n - i) / 16); i < stop; i += 16)
        add(LoadBlock(text + i), all);
      const bool done = i + 16 > n;
      if (done && i < n) {
        if (n >= 16) {
          // The last 16 chars, those counted already masked off.
          add(LoadBlock(text + n - 16), LoadBlock(kLastLanes + (n - i)));
        } else {
          // 8..15 chars: the first 8 and the last 8, the last without those of the first.
          const Block chars = _mm_unpacklo_epi64(_mm_loadl_epi64(static_cast<const Block*>(
                                                     static_cast<const void*>(text))),
                                                 _mm_loadl_epi64(static_cast<const Block*>(
                                                     static_cast<const void*>(text + n - 8))));
          // Keeps the last n - 8 lanes of the upper half. With n = 11 the second load holds chars
          // 3 to 10, and only its last three lanes, chars 8 to 10, are counted.
          const Block keep = _mm_unpacklo_epi64(
              all, _mm_loadl_epi64(static_cast<const Block*>(
                       static_cast<const void*>(kLastLanes + 8 + (n - 8)))));
          add(chars, keep);
        }
      }
      na += SumLanes(ca);
      nb += SumLanes(cb);
      if (done) break;
    }
#else
    na = CountByMemchr(text, n, a);
    nb = a == b ? na : CountByMemchr(text, n, b);
#endif
  }
  *countA = na;
  *countB = nb;
}

int AssignOperatorLength(const char* text) {
  if (text == nullptr) return 0;
  if (text[0] == '=') return 1;
  // strchr also finds the terminator of its set, so an empty text must be ruled out before, or
  // text[1] would be read past its end.
  if (text[0] != '\0' && std::strchr("%&*+-/^|", text[0]) != nullptr && text[1] == '=') return 2;
  if ((text[0] == '<' || text[0] == '>') && text[1] == text[0] && text[2] == '=') return 3;
  return 0;
}

namespace {

// Deeper nesting of index brackets than this is not taken as a variable reference.
constexpr int MAX_INDEX_DEPTH = 64;

// Returns how many chars from the start form a reference, trailing blanks included, or 0 when no
// name was seen. mayStart tells whether a name char may come next: a blank after a name clears it,
// and a member operator sets it again. "p->x[i] = 0" gives 8, "a b" gives 2.
int ScanReference(const char* text, int n, bool inside, int depth) {
  bool mayStart = true, seen = false, skipBlanks = false;
  int i = 0;
  while (i < n) {
    if (skipBlanks) {
      skipBlanks = false;
      while (i < n && IsBlank(text[i])) ++i;
      if (i >= n) break;
    }
    const char c = text[i];
    // Within an index, operators join operands. skipBlanks passes the blanks behind one without
    // clearing mayStart; otherwise "i + 1" would end before the 1.
    if (inside && std::strchr("-+/%&|~!*", c) != nullptr && c != '\0') {
      mayStart = skipBlanks = true;
      ++i;
      continue;
    }
    if (c == '*' && !seen) {
      ++i;
      continue;
    }
    if (IsBlank(c)) {
      if (seen) mayStart = false;
      ++i;
      continue;
    }
    if (seen && c == '.') {
      mayStart = true;
      ++i;
      continue;
    }
    if (seen && c == '-' && i + 1 < n && text[i + 1] == '>') {
      mayStart = true;
      i += 2;
      continue;
    }
    if (mayStart && IsNameChar(c)) {
      seen = true;
      ++i;
      continue;
    }
    if (mayStart && c == ':' && i + 1 < n && text[i + 1] == ':') {
      int j = i + 2;
      while (j < n && IsBlank(text[j])) ++j;
      if (j < n && IsNameChar(text[j])) {
        i = j;
        continue;
      }
      break;
    }
    if (c == '[') {
      if (depth >= MAX_INDEX_DEPTH) return 0;
      const int inner = ScanReference(text + i + 1, n - i - 1, true, depth + 1);
      const int close = i + 1 + inner;
      // An index that runs to the end of the text without its bracket voids this level: "a[b"
      // gives 0. An empty index only ends the reference before the bracket: "a[]" gives 1.
      if (inner > 0 && close >= n) return 0;
      if (inner <= 0 || text[close] != ']') break;
      i = close + 1;
      mayStart = false;
      continue;
    }
    break;
  }
  return seen ? i : 0;
}

}  // namespace

int ScanVariableReference(const char* text, int n, int inside) {
  if (text == nullptr || n <= 0) return 0;
  return ScanReference(text, n, inside != 0, 0);
}

// Returns the line where the search ends, with the position in *outPos, or -1. text must be the
// terminated text of that line, as later lines are taken from LineList. Flag 1 lets semicolons
// pass, flag 2 stops right behind the closing parenthesis instead of at the next code, and flag 4
// keeps the search on the starting line.
int FindMatchingParen(const char* text, int pos, int line, int* outPos, int flags) {
  if (text == nullptr || pos < 0 || text[pos] != '(') return -1;
  if (outPos != nullptr) *outPos = 0;
  const int count = LineList.GetCount();
  const int lastLine = (flags & 4) != 0 ? line : count - 1;
  const char* current = text;
  int length = static_cast<int>(std::strlen(text));
  int currentLine = line;
  // Moves to the start of the next line that may be visited; false when there is none.
  auto nextLine = [&]() {
    ++currentLine;
    if (currentLine > lastLine || currentLine >= count || currentLine < 0) return false;
    const int kind = LineRecordAt(currentLine)->Kind;
    // A line of another kind ends the search instead of being skipped.
    if (kind != LINE_NORMAL && kind != LINE_EMPTY) return false;
    current = LineList.TextAt(currentLine);
    length = LineList.LengthAt(currentLine);
    return true;
  };
  // The chars the scan stops at; every other one is passed over after one look.
  static constexpr struct Stops {
    bool in[256] = {};
    constexpr Stops() {
      for (const char c : {';', '{', '}', '(', ')'}) in[static_cast<unsigned char>(c)] = true;
    }
  } kStops{};
  int depth = 1;
  int i = pos + 1;
  for (;;) {
    // The increment still runs after depth reaches 0, so i ends one behind the closing
    // parenthesis.
    for (; i < length && depth > 0; ++i) {
      const char c = current[i];
      if (!kStops.in[static_cast<unsigned char>(c)]) continue;
      if ((c == ';' && (flags & 1) == 0) || c == '{' || c == '}') return -1;
      if (c == '(') ++depth;
      if (c == ')') --depth;
    }
    if (depth == 0) break;
    if (!nextLine()) return -1;
    i = 0;
  }
  if ((flags & 2) != 0) {
    if (outPos != nullptr) *outPos = i;
    return currentLine;
  }
  for (;;) {
    while (i < length) {
      if (IsBlank(current[i])) {
        ++i;
      } else if (((current[i] == SIGIL_LINE_COMMENT || current[i] == SIGIL_BLOCK_COMMENT) &&
                  HasMarkerAt(current, length, i)) ||
                 (current[i] == SIGIL_COMMENT_FIRST &&
                  comments::IsLineCommentAt(current, length, i))) {
        // A line converted from a block comment is passed over as the next run's line comment.
        i += MARKER_LENGTH;
      } else {
        if (outPos != nullptr) *outPos = i;
        return currentLine;
      }
    }
    if (!nextLine()) return -1;
    i = 0;
  }
}

// Walks back from pos to the enclosing open parenthesis and returns the position behind it; mode 2
// also stops behind a comma at the same level. For "f(a, b" and pos 6, mode 2 gives 4 and the
// others 2. When nothing is found or the brackets do not pair up, modes 1 and 2 give 0, any other
// -1.
int FindOpenParenBack(const char* text, int pos, int mode) {
  char stack[64];
  int depth = 0;
  for (int i = pos - 1; i >= 1 && text != nullptr; --i) {
    const char c = text[i];
    if (c == ';' || c == '{' || c == '}') return -1;
    if (c == ',') {
      if (depth > 0) return -1;
      if (mode == 2) return i + 1;
    } else if (c == ')' || c == ']') {
      if (depth == 64) break;
      // The stack holds the opener each closer calls for, so crossed brackets are noticed.
      stack[depth++] = c == ')' ? '(' : '[';
    } else if (c == '[') {
      if (depth == 0 || stack[--depth] != '[') break;
    } else if (c == '(') {
      if (depth == 0) return i + 1;
      if (stack[--depth] != '(') break;
    }
  }
  return mode == 1 || mode == 2 ? 0 : -1;
}

namespace {

bool IsIdentifierChar(char c) {
  return CharClassTest(static_cast<unsigned char>(c), CC_IDENT_LATIN1) != 0;
}

// True when a and b written side by side read as one token or a comment opener.
bool CharsWouldFuse(char a, char b) {
  if (IsIdentifierChar(a) && IsIdentifierChar(b)) return true;
  if (b == '=' && a != '\0' && std::strchr("+-*/%&|^<>=!", a) != nullptr) return true;
  static const char kPairs[][3] = {"//", "/*", "*/", "++", "--", "->", "&&", "||", "<<", ">>", "::"};
  for (const char* pair : kPairs)
    if (a == pair[0] && b == pair[1]) return true;
  return false;
}

}  // namespace

// Tells whether two pieces need a space between them: "a" before "b" or "+" before "+" does. A
// left piece ending in a marker never fuses here, while a marker at the start of the right piece
// is judged by the first char of its stored text.
bool JoiningWouldFuse(const char* left, int leftLength, const char* right, int rightLength) {
  if (left == nullptr || right == nullptr || leftLength <= 0 || rightLength <= 0) return false;
  if (leftLength >= MARKER_LENGTH &&
      MarkerItemAt(left, leftLength, leftLength - MARKER_LENGTH) > 0)
    return false;
  char next = right[0];
  const int item = IsSigil(next) ? MarkerItemAt(right, rightLength, 0) : -1;
  if (item > 0) {
    if (ProtectedTextList.LengthAt(item) <= 0) return false;
    next = ProtectedTextList.TextAt(item)[0];
  }
  return CharsWouldFuse(left[leftLength - 1], next);
}
