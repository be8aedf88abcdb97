// Comment conversion and placement: block comments become line comments (at line ends, in
// directives, star comments over several lines, device-driver description blocks), and trailing
// and lone comments move to a comment column. These passes rewrite protected texts, markers and
// the whitespace before markers; they never read comment text as code.
#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "comment_edit.h"
#include "engine.h"
#include "line_edit.h"
#include "passes.h"

using namespace lines;
using namespace comments;

namespace {

// Columns beyond this count as this: a pad never grows past a work buffer's worth.
constexpr int MAX_COMMENT_COLUMN = 4096;
// A star comment with more middle lines than this stays a block comment.
constexpr size_t MAX_MIDDLE_LINES = 253;
// How far below its opening line a description block must close.
constexpr int DDK_SEARCH_LINES = 63;
// A description block at the top of a file must open within these first items.
constexpr int DDK_TOP_ITEMS = 9;
// A comment alone on its line up to this column is a header line to the box passes.
constexpr int HEADER_COMMENT_COLUMN = 5;

int ClampColumn(int column) {
  return column > MAX_COMMENT_COLUMN ? MAX_COMMENT_COLUMN : column;
}

// The run of tabs and blanks from column `from` to `to` with tab width w. With the engine's own
// width it is written as the reader writes whitespace (a tab wherever a tab stop is crossed),
// so that the next run reads the same bytes.
std::string Pad(int from, int to, int w) {
  if (to <= from) return std::string();
  // The reader writes a gap of one column as a blank, whether it reaches a tab stop or not.
  if (w == ENGINE_TAB_WIDTH && to - from == 1) return std::string(1, ' ');
  if (w == ENGINE_TAB_WIDTH) {
    const int tabs = to / w - from / w;
    std::string pad(static_cast<size_t>(tabs), '\t');
    pad.append(static_cast<size_t>(to - (tabs > 0 ? to / w * w : from)), ' ');
    return pad;
  }
  std::string pad(static_cast<size_t>(to - from) + 1, '\0');
  pad.resize(static_cast<size_t>(StrPadToColumnA(pad.data(), from, to, w)));
  return pad;
}

// Re-tabs the protected text of item for the column its comment now starts at.
void SettleAt(int item, int column) {
  const std::string_view text = ProtectedView(item);
  const std::string settled = AsReadAt(text, column);
  if (settled != text) SetProtected(item, settled);
}

// Index behind the literal that opens at text[k] inside a directive (it ends at its closing quote
// or at the end of its physical line).
size_t SkipDirectiveLiteral(std::string_view t, size_t k) {
  const char quote = t[k];
  size_t j = k + 1;
  while (j < t.size() && t[j] != quote && t[j] != '\n') j += t[j] == '\\' ? 2 : 1;
  return j < t.size() && t[j] == quote ? j + 1 : j;
}

// ---- ConvertToLineComments ------------------------------------------------------------------

int ConvertBlockCommentEndingAt(int i, char* t, int e);

// "/* text */" ending code line i becomes "// text": 1 when it did, 2 when the comment held
// nothing and went, leaving the line as it ends now, 0 when the line does not end in one.
// (Inline: the conversion asks it of every line, and most are told by its first tests.)
inline int ConvertLastBlockComment(int i) {
  // (The item is looked up once: its record, text and length stand together.)
  char* const record = LineList.ItemAt(i);
  if (record == nullptr || reinterpret_cast<const LineRecord*>(record)->Kind != LINE_NORMAL)
    return 0;
  char* t = record + LineList.m_nHeaderSize;
  int e = CTextList::ItemLength(record);
  // The next run's reader drops the blanks and CRs that end a line (see TrimTrailingBlanks): a
  // comment in front of them ends the line to it.
  while (e > 0 && (IsBlank(t[e - 1]) || t[e - 1] == '\r')) --e;
  if (e < MARKER_LENGTH || t[e - 1] != SIGIL_BLOCK_COMMENT || t[e - 7] != SIGIL_BLOCK_COMMENT)
    return 0;
  return ConvertBlockCommentEndingAt(i, t, e);
}

// ConvertLastBlockComment for code line i, text t, whose code ends at e in a block comment's
// sigils (most lines are told before the call).
int ConvertBlockCommentEndingAt(int i, char* t, int e) {
  const int item = MarkerItemAt(t, e, e - MARKER_LENGTH);
  if (item < 0) return 0;
  std::string s;
  if (!LineCommentOf(ProtectedView(item), s)) return 0;
  SetProtected(item, s);
  t[e - 1] = t[e - 7] = SIGIL_LINE_COMMENT;
  LineRecordAt(i)->AsRead = 0;  // edited in place
  LineRecordAt(i)->Facts = 0;
  if (!s.empty()) return 1;
  // Nothing is written for it: the marker goes with the blanks before it, which would end the
  // line (a later pass would pad a comment marker left there), and a line of nothing else is an
  // empty line, as the next run reads it.
  int code = e - MARKER_LENGTH;
  while (code > 0 && (IsBlank(t[code - 1]) || t[code - 1] == '\r')) --code;
  if (code == 0) {
    LineRecordAt(i)->Kind = LINE_EMPTY;
    SetText(i, "\n");
  } else {
    const int n = LineList.LengthAt(i);
    std::string rebuilt(t, static_cast<size_t>(code));
    rebuilt.append(t + e, static_cast<size_t>(n - e));
    SetText(i, rebuilt);
  }
  return 2;
}

}  // namespace

// "/* text */" ending code line i becomes "// text"; true when it did. An empty comment goes,
// and the one it stood behind is then the line's last, which the next run converts: so it is
// converted now.
bool ConvertTrailingBlockComment(int i) {
  int result = ConvertLastBlockComment(i);
  const bool converted = result != 0;
  while (result == 2) result = ConvertLastBlockComment(i);
  return converted;
}

namespace {

int ConvertTrailingBlockComments() {
  int count = 0;
  for (int i = 0; i < Count(); ++i) count += ConvertTrailingBlockComment(i) ? 1 : 0;
  return count;
}

// "#define A 1 /* text */" becomes "#define A 1 // text".
int ConvertDirectiveComments() {
  int count = 0;
  for (int i = 0; i < Count(); ++i) {
    if (KindOf(i) != LINE_PREPORZ) continue;
    const std::string_view t(LineList.TextAt(i), static_cast<size_t>(LineList.LengthAt(i)));
    size_t open = std::string_view::npos;
    for (size_t k = 0; k + 1 < t.size();) {
      if (t[k] == '"' || t[k] == '\'') {
        k = SkipDirectiveLiteral(t, k);
        continue;
      }
      if (t[k] == '/' && t[k + 1] == '/') break;  // a "/*" behind it is comment text already
      if (t[k] == '/' && t[k + 1] == '*') {
        open = k;
        break;
      }
      ++k;
    }
    if (open == std::string_view::npos) continue;
    const size_t close = t.find("*/", open + 2);
    if (close == std::string_view::npos) continue;
    const std::string_view tail = t.substr(close + 2);
    bool onlyWhite = true;
    for (char c : tail) onlyWhite = onlyWhite && IsWhite(c);
    const std::string_view inner = t.substr(open + 2, close - open - 2);
    // A comment over continued lines would leave a line comment ending in the backslash.
    if (!onlyWhite || inner.find('\n') != std::string_view::npos) continue;
    std::string comment = "//";
    comment.append(inner);
    TrimTrailingBlanks(comment);
    if (EndsInBackslash(comment)) continue;
    std::string rebuilt(t.substr(0, open));
    rebuilt += comment;
    for (char c : tail)
      if (c == '\n') rebuilt += c;
    SetLineData(i, static_cast<int32_t>(rebuilt.size()), rebuilt.data());
    ++count;
  }
  return count;
}

// The text of a star-comment line as a line comment: its star and up to two blanks go, "//" and
// a tab come in front.
std::string StarLineAsLineComment(std::string_view p) {
  size_t i = 0;
  while (i < p.size() && IsBlank(p[i])) ++i;
  if (i < p.size() && p[i] == '/') ++i;
  if (i < p.size() && p[i] == '*') ++i;
  if (i < p.size() && p[i] == ' ') ++i;
  if (i < p.size() && p[i] == ' ' && !(i + 1 < p.size() && p[i + 1] == ' ')) ++i;
  std::string rest(p.substr(i));
  TrimTrailingBlanks(rest);
  return rest.empty() ? std::string("//") : "//\t" + rest;
}

// The item of the marker with this sigil that begins line i after its indentation, or -1.
int LeadingMarkerOf(int i, char sigil, int* pos) {
  char found = 0;
  const int item = LeadingCommentMarker(i, pos, &found);
  return found == sigil ? item : -1;
}

std::string_view WithoutLeadingBlanks(std::string_view p) {
  size_t i = 0;
  while (i < p.size() && IsBlank(p[i])) ++i;
  return p.substr(i);
}

// A star comment opening line r as the conversion reads it.
struct StarCommentRead {
  int closing = -1;   // its closing line; -1 when it is no comment the conversion takes
  int resumeAt = -1;  // the last line the walk passes over when it does not
  int opening = -1;   // the opening line's protected item
  int closePos = 0;   // where the closing line's marker stands
  bool bare = false;  // the opening line holds "/*" alone
  std::vector<int> middles;        // their protected items; the lines follow r in order
  std::vector<std::string> texts;  // the converted texts, first line last
};

// The star comment opening at line r with the "§" marker of item openingItem, read as the
// conversion takes it: middle lines that all begin with '*' (or "/*"), a closing line beginning
// with "*/" alone, and no converted line ending in a backslash.
StarCommentRead ReadStarCommentOpenedBy(int r, int openingItem) {
  StarCommentRead c;
  c.resumeAt = r;
  c.opening = openingItem;
  if (c.opening < 0) return c;
  const std::string_view opening = ProtectedView(c.opening);
  if (opening.substr(0, 2) != "/*") return c;  // a line converted before
  c.bare = WithoutLeadingBlanks(opening.substr(2)).empty();
  int j = r + 1;
  for (; j < Count() && c.middles.size() < MAX_MIDDLE_LINES; ++j) {
    const int item = LeadingMarkerOf(j, SIGIL_COMMENT_MIDDLE, nullptr);
    if (item < 0) break;
    const std::string_view body = WithoutLeadingBlanks(ProtectedView(item));
    if (body.empty() || (body[0] != '*' && body.substr(0, 2) != "/*")) break;
    c.middles.push_back(item);
  }
  const int closing = LeadingMarkerOf(j, SIGIL_COMMENT_LAST, &c.closePos);
  c.resumeAt = closing < 0 ? j - 1 : j;
  // Text before the "*/" of the closing line would have no line of its own: leave the comment.
  if (closing < 0 || WithoutLeadingBlanks(ProtectedView(closing)) != "*/") return c;
  bool spliced = false;
  for (int item : c.middles) {
    c.texts.push_back(StarLineAsLineComment(ProtectedView(item)));
    spliced = spliced || EndsInBackslash(c.texts.back());
  }
  if (!c.bare) {
    c.texts.push_back(StarLineAsLineComment(opening));
    spliced = spliced || EndsInBackslash(c.texts.back());
  }
  if (!spliced) c.closing = j;
  return c;
}

// The star comment whose marker begins line r after its indentation.
StarCommentRead ReadStarComment(int r) {
  return ReadStarCommentOpenedBy(r, LeadingMarkerOf(r, SIGIL_COMMENT_FIRST, nullptr));
}

// Multi-line comments whose middle lines all begin with '*' become one line comment per line.
int ConvertStarComments() {
  int count = 0;
  for (int r = 0; r < Count(); ++r) {
    // Most lines begin with no comment's opening marker: they are passed over before a reading
    // of the comment is set up.
    const int opening = LeadingMarkerOf(r, SIGIL_COMMENT_FIRST, nullptr);
    if (opening < 0) continue;
    const StarCommentRead c = ReadStarCommentOpenedBy(r, opening);
    if (c.closing < 0) {
      r = c.resumeAt;
      continue;
    }
    const int j = c.closing;
    const int first = c.opening;
    const int closePos = c.closePos;
    const bool bare = c.bare;
    const std::vector<int>& middles = c.middles;
    const std::vector<std::string>& texts = c.texts;

    // Closing line: gone when it holds nothing else, else its code keeps the line. Code that
    // begins with '#' is a directive to the next run's reader: when no directive line can hold
    // it, the comment stays as it is.
    const char* ct = LineList.TextAt(j);
    const int cn = LineList.LengthAt(j);
    const int after = closePos + MARKER_LENGTH;
    if (DirectiveOfCodeText(std::string_view(ct + after, static_cast<size_t>(cn - after)),
                            nullptr) == 0) {
      r = j;
      continue;
    }
    int removed = 0;
    const bool closingKept = !OnlyWhiteFrom(ct, cn, after);
    bool restWhite = closingKept;  // the rest holds whitespace and form feeds only
    for (int k = after; k < cn && restWhite; ++k) restWhite = IsLeadWhite(ct[k]);
    if (!closingKept) {
      Remove(j);
      ++removed;
    } else if (restWhite) {
      // Form feeds alone behind the "*/" are written as an empty line, which the next run reads
      // as one: the passes behind see it so now.
      LineRecordAt(j)->Kind = LINE_EMPTY;
      SetText(j, "\n");
    } else {
      // The whitespace behind the "*/" now stands behind the indentation, its form feeds
      // blanks to the next run's reader; a rest that begins with '#' is a directive to it.
      std::string rest(ct + after, static_cast<size_t>(cn - after));
      for (size_t k = 0; k < rest.size() && IsLeadWhite(rest[k]); ++k)
        if (rest[k] == '\f') rest[k] = ' ';
      SetLineTextAsRead(j, std::string(static_cast<size_t>(LevelOf(j) > 0 ? LevelOf(j) : 0),
                                       '\t') +
                               rest);
      ReadCodeLineAsDirective(j);
    }
    auto convert = [&](int line, int item, const std::string& text) {
      SetProtected(item, AsReadAt(text, 0));  // it starts at a tab stop
      SetText(line, std::string(static_cast<size_t>(LevelOf(line) > 0 ? LevelOf(line) : 0),
                                '\t') +
                        MarkerText(SIGIL_COMMENT_FIRST, item));
      ++count;
    };
    for (size_t m = middles.size(); m-- > 0;)
      convert(r + 1 + static_cast<int>(m), middles[m], texts[m]);
    if (!bare) {
      convert(r, first, texts.back());
    } else if (r == 0) {
      Remove(r);
      ++removed;
      ++count;
    } else {
      LineRecordAt(r)->Kind = LINE_EMPTY;
      SetText(r, std::string());
      ++count;
    }
    // A closing line that keeps its rest now begins with it: a star comment opening there is
    // one the next run converts, so the walk looks at that line once more.
    r = j - removed - (closingKept ? 1 : 0);
  }
  return count;
}

}  // namespace

int StarCommentConvertedAt(int r, int* restAt) {
  StarCommentRead c = ReadStarComment(r);
  for (;;) {
    if (c.closing < 0) return -1;
    const char* t = LineList.TextAt(c.closing);
    const int n = LineList.LengthAt(c.closing);
    int k = c.closePos + MARKER_LENGTH;
    bool blanks = true;  // blanks, tabs and form feeds alone, which the conversion keeps blanks
    for (; k < n && IsLeadWhite(t[k]); ++k) blanks = blanks && (IsBlank(t[k]) || t[k] == '\f');
    if (k < n && t[k] == '#') return -1;
    if (k < n && t[k] == SIGIL_COMMENT_FIRST) {
      // The conversion makes the closing line begin with the star comment opening behind it and
      // reads that line once more: the comment it converts there is read so here.
      if (!blanks) return -1;
      c = ReadStarCommentOpenedBy(c.closing, MarkerItemAt(t, n, k));
      continue;
    }
    *restAt = k;
    return c.closing;
  }
}

namespace {

// ---- ConvertDdkHeaders ------------------------------------------------------------------------

// A description block line as a line comment: its "/*++" and "--*/" go.
std::string DescriptionLineAsLineComment(std::string_view p) {
  if (p.substr(0, 2) == "/*") {
    p.remove_prefix(2);
    if (p.substr(0, 2) == "++") p.remove_prefix(2);
  }
  if (p.size() >= 2 && p.substr(p.size() - 2) == "*/") {
    p.remove_suffix(2);
    if (p.size() >= 2 && p.substr(p.size() - 2) == "--") p.remove_suffix(2);
  }
  std::string rest(p);
  TrimTrailingBlanks(rest);
  return rest.empty() ? std::string("//") : "//\t" + rest;
}

bool IsEmptyOrCode(int i) {
  const int kind = KindOf(i);
  return kind == LINE_EMPTY || kind == LINE_NORMAL;
}

// The line ends of the description block opening at line i, or -1.
int DescriptionBlockEnd(int i, int blockClass) {
  for (int j = i + 1; j <= i + DDK_SEARCH_LINES && j < Count(); ++j) {
    if (!IsEmptyOrCode(j) || LineRecordAt(j)->BlockClass != blockClass) return -1;
    int pos = 0;
    const int last = LeadingMarkerOf(j, SIGIL_COMMENT_LAST, &pos);
    if (last >= 0) {
      // Code behind the closing "--*/" would be lost on a comment line.
      if (ProtectedView(last).substr(0, 4) != "--*/" ||
          !OnlyWhiteFrom(LineList.TextAt(j), LineList.LengthAt(j), pos + MARKER_LENGTH))
        return -1;
      return j;
    }
    const int middle = LeadingMarkerOf(j, SIGIL_COMMENT_MIDDLE, &pos);
    if (middle < 0 ||
        !OnlyWhiteFrom(LineList.TextAt(j), LineList.LengthAt(j), pos + MARKER_LENGTH))
      return -1;
  }
  return -1;
}

}  // namespace

int ConvertToLineComments(int multiLine) {
  int count = ConvertTrailingBlockComments();
  count += ConvertDirectiveComments();
  if (multiLine != 0) count += ConvertStarComments();
  return count;
}

int SettleEmptiedCommentOpenings(bool writtenAsEmptyLines) {
  int count = 0;
  for (int i = Count() - 1; i >= 0; --i) {
    if (KindOf(i) != LINE_EMPTY || LineList.LengthAt(i) != 0) continue;
    if (writtenAsEmptyLines)
      SetText(i, "\n");
    else
      Remove(i);
    ++count;
  }
  return count;
}

int ConvertDdkHeaders() {
  int count = 0;
  for (int i = 0; i < Count(); ++i) {
    if (!IsEmptyOrCode(i)) continue;
    const int blockClass = LineRecordAt(i)->BlockClass;
    int follow = BLOCK_NULL;
    if (blockClass == BLOCK_FUNCDEF)
      follow = BLOCK_FUNCDEF;
    else if (blockClass != BLOCK_NULL)
      continue;
    int pos = 0;
    const int opening = LeadingMarkerOf(i, SIGIL_COMMENT_FIRST, &pos);
    if (opening < 0 || ProtectedView(opening).substr(0, 4) != "/*++" ||
        !OnlyWhiteFrom(LineList.TextAt(i), LineList.LengthAt(i), pos + MARKER_LENGTH))
      continue;
    // A block at the top opens within the first items, here or where the next run finds it once
    // the file box's pass has dropped the empty lines above it and put its box in.
    if (follow == BLOCK_NULL && i >= DDK_TOP_ITEMS &&
        (!FileTopEmptiedInRun || i + FileBoxRowShift() >= DDK_TOP_ITEMS))
      continue;
    const int close = DescriptionBlockEnd(i, blockClass);
    if (close < 0) continue;

    // The opening line is code to the condition walk, which took it for the statement behind a
    // condition that reaches it; as line comments the walk passes the block.
    const int reaching = FirstHeadReaching(i);
    std::vector<int> items;
    std::vector<std::string> texts;
    bool spliced = false;
    for (int j = i; j <= close; ++j) {
      const char* t = LineList.TextAt(j);
      const int n = LineList.LengthAt(j);
      int w = 0;
      while (w < n && IsBlank(t[w])) ++w;
      items.push_back(MarkerItemAt(t, n, w));
      texts.push_back(DescriptionLineAsLineComment(ProtectedView(items.back())));
      spliced = spliced || EndsInBackslash(texts.back());
    }
    if (spliced) continue;

    int head = i;
    while (head > 0 && IsEmptyOrCode(head - 1) && LineRecordAt(head - 1)->BlockClass == follow)
      --head;
    // A head that starts behind a brace of its line (the brace split keeps such a line whole)
    // has no line of its own that the block could go in front of: the block stays as it is.
    if (follow == BLOCK_FUNCDEF && head < i && FindBrace(Text(head)) != std::string::npos)
      continue;
    for (int h = head; h < Count() && IsEmptyOrCode(h); ++h) {
      const char* t = LineList.TextAt(h);
      const int n = LineList.LengthAt(h);
      int w = 0;
      while (w < n && IsBlank(t[w])) ++w;
      if (w < n) break;
      LineRecordAt(h)->Kind = LINE_NORMAL;
      LineRecordAt(h)->AsRead = 0;
      LineRecordAt(h)->BlockClass = BLOCK_NULL;
    }
    for (int j = i; j <= close; ++j) {
      const int item = items[static_cast<size_t>(j - i)];
      SetProtected(item, AsReadAt(texts[static_cast<size_t>(j - i)], 0));
      SetText(j, MarkerText(SIGIL_LINE_COMMENT, item));
      LineRecordAt(j)->Level = 0;
      LineRecordAt(j)->BlockClass = BLOCK_NULL;
    }
    int at = i;
    if (follow == BLOCK_FUNCDEF && head < i) {
      // Each line goes in front of the head in turn, so the block keeps its order.
      for (int k = 0; k <= close - i; ++k) LineList.AttachItem(LineList.DetachItem(i + k), head + k);
      at = head;
    }
    // The comment lines stand at level 0 where the next run's re-indentation finds them, lined
    // up behind a parenthesis left open above them. The lines of a condition that reached the
    // block were lined up up to it, where the next run's walk goes on behind it: they are laid
    // out anew from the head on.
    int first = at;
    if (reaching >= 0 && (at == i || reaching < head)) first = std::min(first, reaching + 1);
    LayOutInsertedLines(first, at + close - i);
    ++count;
    i = close;
  }
  return count;
}

// ---- IndentTrailingComments -------------------------------------------------------------------

namespace {

// Where the comment that ends a directive entry starts: its first "//" outside literals and
// block comments, else the first "/*" whose "*/" only whitespace follows; -1 when none.
int DirectiveCommentStart(std::string_view t) {
  int block = -1;
  for (size_t k = 0; k + 1 < t.size();) {
    if (t[k] == '"' || t[k] == '\'') {
      k = SkipDirectiveLiteral(t, k);
      continue;
    }
    if (t[k] == '/' && t[k + 1] == '/') return static_cast<int>(k);
    if (t[k] == '/' && t[k + 1] == '*') {
      const size_t close = t.find("*/", k + 2);
      if (close == std::string_view::npos) break;
      bool onlyWhite = true;
      for (size_t q = close + 2; q < t.size() && onlyWhite; ++q) onlyWhite = IsWhite(t[q]);
      if (onlyWhite && block < 0) block = static_cast<int>(k);
      k = close + 2;
      continue;
    }
    ++k;
  }
  return block;
}

// Line i with the comment at m padded to the target column (comments left of from stay where
// they are); true when the text changed.
// The comment of a code line is its marker's item, re-tabbed for its new column; a directive's
// comment (item 0) stays as it is.
bool PadCommentToTarget(int i, int m, int target, int from, int item) {
  const char* t = LineList.TextAt(i);
  const int n = LineList.LengthAt(i);
  int codeEnd = m;
  while (codeEnd > 0 && IsBlank(t[codeEnd - 1])) --codeEnd;
  const int codeColumn = VisualColumn(t, codeEnd, ENGINE_TAB_WIDTH, 0);
  std::string pad = Pad(codeColumn, target, ENGINE_TAB_WIDTH);
  if (pad.empty()) {
    // A comment at or left of the code's end keeps a tab's gap behind it. The reader writes a
    // gap of one column as a blank, and where the next run leaves the comment there (left of
    // from) that blank is what it writes.
    const int behind = (codeColumn / ENGINE_TAB_WIDTH + 1) * ENGINE_TAB_WIDTH;
    pad.assign(1, behind - codeColumn == 1 && behind < from ? ' ' : '\t');
  }
  static std::string rebuilt;  // a block that serves every call: the line is stored from it
  rebuilt.assign(t, static_cast<size_t>(codeEnd));
  rebuilt += pad;
  const int column = VisualColumn(rebuilt.data(), static_cast<int>(rebuilt.size()),
                                  ENGINE_TAB_WIDTH, 0);
  rebuilt.append(t + m, static_cast<size_t>(n - m));
  const bool changed = rebuilt.size() != static_cast<size_t>(n) ||
                       std::memcmp(rebuilt.data(), t, rebuilt.size()) != 0;
  if (changed) SetLineData(i, static_cast<int32_t>(rebuilt.size()), rebuilt.data());
  // A comment that a map's tidy moved on to the column it leaves has its insides settled from
  // the text it had before, not from that column's encoding.
  if (item > 0) {
    RestoreMovedCommentText(item);
    SettleAt(item, column);
  }
  return changed;
}

}  // namespace

namespace {

// True when the layout moves a comment standing at column on line i, to *target (clamped, and
// raised here where the line's indentation asks for it); leads: the comment begins its line,
// alone: no code follows it.
bool LaysOutComment(int i, int column, bool leads, bool alone, int* target) {
  // The next run's re-indentation puts a comment alone on its line that stands left of its
  // level's indentation there: it goes no further left now.
  if (leads && LinesReindented) {
    const long long indent = static_cast<long long>(LevelOf(i)) * ENGINE_TAB_WIDTH;
    if (indent > *target)
      *target = indent > MAX_COMMENT_COLUMN ? MAX_COMMENT_COLUMN : static_cast<int>(indent);
  }
  if (column == *target) return false;
  // The boxes put in or rebuilt later in the run stand alone in the header columns, and the box
  // passes of the next run must find them there: such comment lines stay where they are, and no
  // other comment alone on its line moves in among them.
  if ((BoxesInsertedInRun || HeadersConvertedInRun) && alone &&
      (column <= HEADER_COMMENT_COLUMN || *target <= HEADER_COMMENT_COLUMN))
    return false;
  return true;
}

// IndentTrailingCommentOf for a directive or a code line whose text ends in a marker.
bool IndentCommentEndingLine(int i, int target, int from) {
  const int kind = KindOf(i);
  const char* t = LineList.TextAt(i);
  int m = -1, item = 0;
  if (kind == LINE_NORMAL) {
    int e = LineList.LengthAt(i);
    while (e > 0 && IsBlank(t[e - 1])) --e;
    const int at = e - MARKER_LENGTH;
    if (at < 0 || MarkerItemAt(t, e, at) < 0) return false;
    if (t[at] != SIGIL_BLOCK_COMMENT && !IsLineCommentAt(t, e, at)) return false;
    m = at;
    item = MarkerItemAt(t, e, at);
    // Comments that a join put behind a line comment are part of it to the next run's reader:
    // the comment starts at that line comment.
    for (int p = at;;) {
      while (p > 0 && IsBlank(t[p - 1])) --p;
      const int before = p - MARKER_LENGTH;
      if (before < 0 || !IsCommentSigil(t[before]) || MarkerItemAt(t, e, before) < 0) break;
      if (IsLineCommentAt(t, e, before)) m = before;
      p = before;
    }
    if (m != at) {
      // Taken in as one comment, as the reader of the next run does: its insides are then
      // settled for the new column as a whole.
      item = MarkerItemAt(t, e, m);
      std::string whole(ProtectedView(item));
      for (int p = m + MARKER_LENGTH; p < e;) {
        const int inner = IsSigil(t[p]) ? MarkerItemAt(t, e, p) : -1;
        if (inner > 0) {
          whole += ProtectedView(inner);
          p += MARKER_LENGTH;
        } else {
          whole += t[p++];
        }
      }
      SetProtected(item, whole);
      const std::string kept(t, static_cast<size_t>(m + MARKER_LENGTH));
      SetLineData(i, static_cast<int32_t>(kept.size()), kept.data());
      t = LineList.TextAt(i);
    }
  } else if (kind == LINE_PREPORZ) {
    m = DirectiveCommentStart(std::string_view(t, static_cast<size_t>(LineList.LengthAt(i))));
    if (m < 0) return false;
  } else {
    return false;
  }
  const int column = VisualColumn(t, m, ENGINE_TAB_WIDTH, 0);
  if (column < from) return false;
  const bool alone = kind == LINE_NORMAL && CodeStartAfterComments(t, m) == m;
  int lead = 0;
  while (lead < m && IsBlank(t[lead])) ++lead;
  if (!LaysOutComment(i, column, lead == m && kind == LINE_NORMAL, alone, &target)) return false;
  const int length = LineList.LengthAt(i);
  const bool changed = PadCommentToTarget(i, m, target, from, item);
  // What stands behind the comment moved with it: its whitespace as the reader writes it there.
  if (changed && item > 0 && m + MARKER_LENGTH < length)
    RetabLineAsRead(i, m + MARKER_LENGTH + LineList.LengthAt(i) - length);
  // A directive's comment is plain text of its line: the reader re-encodes its insides at the
  // new column.
  // The next run's define layout, which runs before this one, lines up the continuation
  // backslashes behind the comment at its new column: they are lined up now.
  if (changed && kind == LINE_PREPORZ) {
    RetabLineAsRead(i, m + LineList.LengthAt(i) - length);
    LineUpWrittenDefineBackslashes(i);
  }
  return changed;
}

// The comment at the end of line i moved to column target when it stands at from or beyond;
// true when the line changed. Target and from are clamped already. Most lines end in no marker:
// they are told here, before a call.
inline bool IndentTrailingCommentOf(int i, int target, int from) {
  const int kind = KindOf(i);
  if (kind == LINE_NORMAL) {
    const char* t = LineList.TextAt(i);
    int e = LineList.LengthAt(i);
    while (e > 0 && IsBlank(t[e - 1])) --e;
    if (!HasMarkerAt(t, e, e - MARKER_LENGTH)) return false;
  } else if (kind != LINE_PREPORZ) {
    return false;
  }
  if (!IndentCommentEndingLine(i, target, from)) return false;
  // On a head line the next run's head tightening, which runs before this layout, takes the gap
  // in front of the moved comment down to one blank and settles the comment's insides at that
  // column before the comment comes back here: the line goes through both now.
  if (kind == LINE_NORMAL && TightenWrittenHeadLine(i) != 0)
    IndentCommentEndingLine(i, target, from);
  return true;
}

}  // namespace

int IndentTrailingComments(int targetColumn, int fromColumn) {
  const int target = ClampColumn(targetColumn);
  const int from = ClampColumn(fromColumn);
  int count = 0;
  for (int i = 0; i < Count(); ++i) {
    if (!IndentTrailingCommentOf(i, target, from)) continue;
    ++count;
    // A comment moved left behind the first line of a head may leave the head narrow enough
    // for the run's head join, which ran before: the next run joins it there (a comment that
    // ends any other line of a head keeps it from being joined). A name line that the return-type
    // join behind it takes in brings its own comment onto the line, which the next run lays out
    // here: it is laid out now, and the head looked at again.
    while (JoinNarrowedHead(i) > 0 && IndentTrailingCommentOf(i, target, from)) {
    }
  }
  return count;
}

int TrailingLayoutColumnOfLoneComment(int i, int targetColumn, int fromColumn) {
  if (KindOf(i) != LINE_NORMAL) return -1;
  const char* t = LineList.TextAt(i);
  int e = LineList.LengthAt(i);
  while (e > 0 && IsBlank(t[e - 1])) --e;
  const int m = e - MARKER_LENGTH;
  int lead = 0;
  while (lead < e && IsBlank(t[lead])) ++lead;
  if (m < 0 || lead != m || !HasMarkerAt(t, e, m) || !IsLineCommentAt(t, e, m)) return -1;
  const int column = VisualColumn(t, m, ENGINE_TAB_WIDTH, 0);
  if (column < ClampColumn(fromColumn)) return -1;
  int target = ClampColumn(targetColumn);
  if (!LaysOutComment(i, column, true, true, &target)) return -1;
  return target > 0 ? target : ENGINE_TAB_WIDTH;
}

bool TrailingLayoutMovesLoneComment(int column, int targetColumn, int fromColumn) {
  const int target = ClampColumn(targetColumn);
  const int from = ClampColumn(fromColumn);
  return column >= from && column != target && column > HEADER_COMMENT_COLUMN &&
         target > HEADER_COMMENT_COLUMN;
}

int IndentTrailingCommentsIn(int first, int last, int targetColumn, int fromColumn) {
  const int target = ClampColumn(targetColumn);
  const int from = ClampColumn(fromColumn);
  int count = 0;
  for (int i = first < 0 ? 0 : first; i <= last && i < Count(); ++i)
    count += IndentTrailingCommentOf(i, target, from) ? 1 : 0;
  return count;
}

void RelayContinuationsSplitAtBehindTrailingLayout(const std::vector<int>& edited,
                                                    bool trailingOn, int targetColumn,
                                                    int fromColumn,
                                                    const std::function<void()>& beforeLayingOut) {
  // The lines that the split lays out anew stand in the code runs below the edited lines, and
  // in the code runs above them, whose conditions the walk lines up again past the split. Their
  // texts are kept end to end in one buffer.
  struct KeptLine {
    int line;
    size_t at, length;
  };
  std::vector<KeptLine> kept;
  std::string keptText;
  if (trailingOn || LocalDeclarationsAlignedInRun || GlobalDeclarationsAlignedInRun ||
      SpecialIfsAlignedInRun || BracketSectionsAlignedInRun || HeadLinesTightenedInRun) {
    int below = -1;  // the last line taken already
    size_t bytes = 0;
    kept.reserve(16);  // a split keeps a few lines as a rule
    for (const int e : edited) {
      int l = e - 1;
      while (l > below && IsCode(l)) --l;
      for (++l; l < e; ++l) {
        kept.push_back({l, bytes, ViewOf(l).size()});
        bytes += kept.back().length;
      }
      for (l = std::max(e, below) + 1; IsCode(l); ++l) {
        kept.push_back({l, bytes, ViewOf(l).size()});
        bytes += kept.back().length;
      }
      below = std::max(below, l - 1);
    }
    keptText.reserve(bytes);
    for (const KeptLine& k : kept) keptText += ViewOf(k.line);
  }
  RelayContinuationsSplitAt(edited, false, beforeLayingOut);
  // A kept line is compared with the line where it stands, without a copy.
  const auto changed = [&keptText](const KeptLine& k) {
    return ViewOf(k.line) != std::string_view(keptText).substr(k.at, k.length);
  };
  // The lines laid out anew get the layouts of the passes that ran before in their order, as
  // the next run gives them there: the declaration alignments (a local run is indented for its
  // block, not by the levels the walk reads), the special-if alignment (a line above an if or an
  // if), the section layout of the call runs, the head compression's blanks (which take a head
  // line's indentation), then the trailing-comment layout.
  int first = -1, last = -1;
  for (const KeptLine& k : kept)
    if (changed(k)) {
      if (first < 0) first = k.line;
      last = k.line;
    }
  // When the split changed none of them, none of these layouts has a line to lay out.
  if (first < 0) return;
  // The declaration alignments lay out whole code runs around the changed lines, kept lines or
  // not: where they rewrite another line, its trailing comment gets the layout again as well.
  std::vector<std::pair<int, std::string>> around;
  if (trailingOn && first >= 0 &&
      (LocalDeclarationsAlignedInRun || GlobalDeclarationsAlignedInRun)) {
    const int from = CodeRunStartBelowCode(first);
    int to = last;
    while (IsCode(to + 1)) ++to;
    std::vector<int> keptLines;
    for (const KeptLine& k : kept) keptLines.push_back(k.line);
    std::sort(keptLines.begin(), keptLines.end());
    for (int l = from; l <= to; ++l)
      if (IsCode(l) && !std::binary_search(keptLines.begin(), keptLines.end(), l))
        around.emplace_back(l, Text(l));
  }
  LayOutWrittenLocalDeclarations(first, last);
  AlignWrittenGlobalDeclarations(first, last);
  if (SpecialIfsAlignedInRun)
    for (const KeptLine& k : kept)
      if (changed(k)) {
        AlignSpecialIfAt(k.line, FileTopEmptiedInRun);
        AlignSpecialIfAt(k.line + 1, FileTopEmptiedInRun);
      }
  bool anyChanged = false;
  for (const KeptLine& k : kept) anyChanged = anyChanged || changed(k);
  if (BracketSectionsAlignedInRun && anyChanged)
    AlignBracketSectionsIn(kept.front().line, kept.back().line, BracketSectionParameters[0],
                           BracketSectionParameters[1], BracketSectionParameters[2],
                           BracketSectionParameters[3]);
  if (HeadLinesTightenedInRun)
    for (const KeptLine& k : kept)
      if (changed(k)) TightenWrittenHeadLine(k.line);
  if (!trailingOn) return;
  for (const KeptLine& k : kept)
    if (changed(k)) IndentTrailingCommentsIn(k.line, k.line, targetColumn, fromColumn);
  for (const auto& [l, text] : around)
    if (ViewOf(l) != text) IndentTrailingCommentsIn(l, l, targetColumn, fromColumn);
}

// ---- MoveLoneComments -------------------------------------------------------------------------

namespace {

bool IsLoneOpeningBrace(int i) {
  if (KindOf(i) != LINE_NORMAL) return false;
  const char* t = LineList.TextAt(i);
  const int n = LineList.LengthAt(i);
  int w = 0;
  while (w < n && IsBlank(t[w])) ++w;
  if (w >= n || t[w] != '{') return false;
  for (int k = w + 1; k < n; ++k)
    if (!IsBlank(t[k])) return false;
  return true;
}

// The end of the one-line call statement on line i ("name(...);"), or -1.
int CallStatementEnd(int i) {
  const char* u = LineList.TextAt(i);
  const int n = LineList.LengthAt(i);
  int k = 0;
  while (k < n && IsBlank(u[k])) ++k;
  const int word = k;
  while (k < n && IsNameChar(u[k])) ++k;
  // A control head is no call statement, whatever its parentheses look like.
  static const char* const kHeads[] = {"if", "while", "for", "switch"};
  for (const char* head : kHeads)
    if (static_cast<size_t>(k - word) == std::strlen(head) &&
        std::memcmp(u + word, head, static_cast<size_t>(k - word)) == 0)
      return -1;
  while (k < n && IsBlank(u[k])) ++k;
  if (k >= n || u[k] != '(') return -1;
  int behind = 0;
  if (FindMatchingParen(u, k, i, &behind, 1 | 2) != i) return -1;
  int end = behind;
  int p = behind;
  while (p < n && IsBlank(u[p])) ++p;
  if (p < n && u[p] == ';') {
    end = ++p;
    while (p < n && IsBlank(u[p])) ++p;
  }
  return p == n ? end : -1;
}

}  // namespace

int MoveLoneComments(int maxWidth, int targetColumn, int tabWidth, bool trailingOn,
                     int trailingTarget, int trailingFrom) {
  const int widest = ClampColumn(maxWidth);
  const int target = ClampColumn(targetColumn);
  const int tab = tabWidth < 1 ? 1 : tabWidth > 32 ? 32 : tabWidth;
  int count = 0;
  for (int i = 1; i + 1 < Count(); ++i) {
    if (KindOf(i) != LINE_NORMAL || KindOf(i + 1) != LINE_NORMAL) continue;
    if (KindOf(i - 1) != LINE_EMPTY && !IsLoneOpeningBrace(i - 1)) continue;
    const int level = LevelOf(i);
    if (level < 1) continue;
    const char* t = LineList.TextAt(i);
    const int n = LineList.LengthAt(i);
    int w = 0;
    while (w < n && IsBlank(t[w])) ++w;
    if (!IsLineCommentAt(t, n, w) || !OnlyWhiteFrom(t, n, w + MARKER_LENGTH)) continue;
    const int item = MarkerItemAt(t, n, w);
    if (static_cast<long long>(PlainColumn(t, w, tab)) != static_cast<long long>(level) * tab)
      continue;
    const std::string_view comment = ProtectedView(item);
    if (PlainColumn(comment.data(), static_cast<int>(comment.size()), tab) > widest) continue;
    const int end = CallStatementEnd(i + 1);
    if (end < 0) continue;
    // Below a lone else and one empty line the comment stays: moved behind the call it would
    // leave the call right below the empty line, where the next run's condition walk takes it
    // for the else's statement and puts it a level in, which this run's walk did not.
    if (KindOf(i - 1) == LINE_EMPTY && ConditionWalkMovesLoneElseStatements() &&
        IsLoneElseLine(i - 2))
      continue;
    const char* u = LineList.TextAt(i + 1);
    const int d = VisualColumn(u, end, tab, 0);
    const std::string marker = MarkerText(SIGIL_LINE_COMMENT, item);
    // The pad is laid out at the pass's tab width and written as the next run reads it back at
    // the engine's.
    if (static_cast<long long>(d) + 1 < target) {
      std::string joined(u, static_cast<size_t>(end));
      joined += Pad(d, target, tab);
      const int code = VisualColumn(u, end, ENGINE_TAB_WIDTH, 0);
      const int column = VisualColumn(joined.data(), static_cast<int>(joined.size()),
                                      ENGINE_TAB_WIDTH, 0);
      joined.resize(static_cast<size_t>(end));
      joined += Pad(code, column, ENGINE_TAB_WIDTH) + marker;
      SetText(i + 1, joined);
      Remove(i);
      SettleAt(item, column);
    } else {
      const std::string laid = Pad(0, target, tab);
      const int column =
          VisualColumn(laid.data(), static_cast<int>(laid.size()), ENGINE_TAB_WIDTH, 0);
      SetText(i, Pad(0, column, ENGINE_TAB_WIDTH) + marker);
      SettleAt(item, column);
    }
    // The trailing-comment layout ran before this pass; the comment's new place gets it now.
    if (trailingOn)
      IndentTrailingCommentOf(i, ClampColumn(trailingTarget), ClampColumn(trailingFrom));
    ++count;
  }
  return count;
}
