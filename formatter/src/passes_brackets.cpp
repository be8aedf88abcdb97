// Bracket section and array index alignment: runs of calls of one kind are laid out as a table
// (the '(' in one column, every argument padded to its column's width), and runs of array
// element assignments get their '[' in one column and their indexes padded to one width.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "alignment.h"
#include "engine.h"
#include "line_edit.h"
#include "passes.h"

using namespace lines;
using namespace align;

namespace {

constexpr int MAX_SECTIONS = 16;
constexpr int MAX_SECTION_RUN = 1024;
constexpr int MAX_PREFIX = 63;
// Items at the start of a call run that must all be calls.
constexpr int LEADING_CALL_ITEMS = 4;
constexpr int MAX_INDEX_RUN = 64;
constexpr int MAX_INSERTED_BLANKS = 64;

// ---- Bracket sections --------------------------------------------------------------------------

struct Section {
  int start;
  int length;  // without trailing blanks
  int width;   // display columns
};

struct CallLine {
  bool joins = false;
  int line = 0;
  int nameEnd = 0;
  int nameColumn = 0;  // display column of the name's end
  std::string text;  // the line with the tabs inside its parentheses made blanks
  int close = 0;     // index of the ')'
  std::vector<Section> sections;
};

// The call shape of a line: leading blanks, a name, blanks, '(' and the first ')' behind it.
// Fills the name end and the parenthesis positions; false when the line has no such shape.
bool CallShape(const char* t, int n, int* nameEnd, int* open, int* close) {
  int p = SkipBlanksIn(t, n, 0);
  while (p < n && IsNameChar(t[p])) ++p;
  *nameEnd = p;
  p = SkipBlanksIn(t, n, p);
  if (p >= n || t[p] != '(') return false;
  *open = p;
  const void* found = std::memchr(t + p + 1, ')', static_cast<size_t>(n - p - 1));
  if (found == nullptr) return false;
  *close = static_cast<int>(static_cast<const char*>(found) - t);
  return true;
}

// The first prefixLength characters of the two codes agree (a shorter code must end where the
// other does). A blank and a tab agree: padding of two columns or more that reaches a tab stop is
// written as a tab, and the next run would part a padded call from one with a blank there, and
// lay the calls out again without that padding.
bool SamePrefix(const LineView& head, const LineView& v, int prefixLength) {
  const int a = SkipBlanksIn(head.text, head.length, 0);
  const int b = SkipBlanksIn(v.text, v.length, 0);
  for (int k = 0; k < prefixLength; ++k) {
    const bool endA = a + k >= head.length, endB = b + k >= v.length;
    if (endA || endB) return endA && endB;
    const char x = head.text[a + k], y = v.text[b + k];
    if (x != y && !(IsBlank(x) && IsBlank(y))) return false;
  }
  return true;
}

// The special-if alignment reads an if line only with its '(' right behind the if: laid out as a
// call, the if would get blanks in front of its '(' (or lose them) and the next run would indent
// the line above it otherwise. Such an if joins no call run, with or without those blanks.
// With the blanks at control words taken out, the next run takes the blanks put in before the
// '(' of a control head up to the call's ')' out again, and with them the columns the tabs in
// its sections were read at: such a line joins no call run either.
bool StaysOutOfCallRuns(int i, const char* t, int close) {
  return (SpecialIfsAlignedInRun && IsSpecialIfLine(i, FileTopEmptiedInRun)) ||
         (KeywordBlanksRemovedInRun &&
          HoldsControlHead(std::string_view(t, static_cast<size_t>(close) + 1)));
}

// Reads line i as a member of a call run of sectionCount sections; false when it is none.
bool ReadCall(int i, const LineView& head, int prefixLength, int sectionCount, CallLine& c) {
  if (!IsCode(i)) return false;
  const LineView v = View(i);
  if (!SamePrefix(head, v, prefixLength)) return false;
  int open = 0, close = 0;
  // (The count of sections, told by a look at the call alone, comes first.)
  if (!CallShape(v.text, v.length, &c.nameEnd, &open, &close) ||
      CountCharBefore(v.text + open, close - open, ',') + 1 != sectionCount ||
      StaysOutOfCallRuns(i, v.text, close))
    return false;
  // Work on a copy: a line that does not join keeps its tabs.
  const int tabs = CountCharBefore(v.text + open, close - open, '\t');
  std::vector<char> buffer(static_cast<size_t>(v.length) + 3 * static_cast<size_t>(tabs) + 1);
  std::memcpy(buffer.data(), v.text, static_cast<size_t>(v.length) + 1);
  int to = close;
  const int length =
      ExpandTabsInRange(buffer.data(), open + 1, &to, v.length, static_cast<int>(buffer.size()));
  if (length < 0) return false;
  c.text.assign(buffer.data(), static_cast<size_t>(length));
  c.close = to;
  c.line = i;
  c.sections.clear();
  const char* t = c.text.data();
  // A head line whose indentation the head tightening takes out later in the run stands with
  // its code at the line's start in the next run, which lines its '(' up from there.
  const int from = HeadTighteningTakesIndentation(i) ? SkipBlanksIn(t, c.nameEnd, 0) : 0;
  c.nameColumn = VisualColumn(t + from, c.nameEnd - from, ENGINE_TAB_WIDTH, 0);
  int p = open + 1;
  for (;;) {
    p = SkipBlanksIn(t, c.close, p);
    int end = p;
    while (end < c.close && t[end] != ',') ++end;
    int last = end;
    while (last > p && IsBlank(t[last - 1])) --last;
    const int width = VisualColumn(t, last, ENGINE_TAB_WIDTH, 0) -
                      VisualColumn(t, p, ENGINE_TAB_WIDTH, 0);
    c.sections.push_back({p, last - p, width});
    if (end >= c.close) break;
    p = end + 1;
  }
  return true;
}

bool IsDigitsOnly(const char* t, int length) {
  if (length == 0) return false;
  for (int k = 0; k < length; ++k)
    if (t[k] < '0' || t[k] > '9') return false;
  return true;
}

// The '(' goes to the column behind the rightmost name end: counted in display columns, as a
// line indented by tabs stands further right than its characters number, and the blanks put in
// before a '(' with no name are read back as tabs.
std::string RebuildCall(const CallLine& c, int greatestNameColumn, const std::vector<int>& widest) {
  const char* t = c.text.data();
  std::string out(t, static_cast<size_t>(c.nameEnd));
  out.append(static_cast<size_t>(std::max(0, greatestNameColumn - c.nameColumn)), ' ');
  out += '(';
  for (size_t s = 0; s < c.sections.size(); ++s) {
    const Section& section = c.sections[s];
    const size_t pad = static_cast<size_t>(std::max(0, widest[s] - section.width));
    const bool right = IsDigitsOnly(t + section.start, section.length);
    if (right) out.append(pad, ' ');
    out.append(t + section.start, static_cast<size_t>(section.length));
    if (!right) out.append(pad, ' ');
    if (s + 1 < c.sections.size()) out += ',';
  }
  out.append(t + c.close, c.text.size() - static_cast<size_t>(c.close));
  return out;
}

// A line of a parenthesis alone gets its indentation back from the next run's re-indentation
// (brace modes 0 and 1), which keeps the gaps behind it as written: moved sideways by other than
// whole tab stops, a gap of more than one column in its sections, written where the line moved
// to, would be read back there as another width. Such a line keeps its '(' where it stands.
bool KeepsParenthesisInPlace(const CallLine& c, int greatestNameColumn) {
  const char* t = c.text.data();
  if (!InsertedEmptyLinesRelayContinuations() ||
      c.nameEnd != SkipBlanksIn(t, static_cast<int>(c.text.size()), 0) ||
      (greatestNameColumn - c.nameColumn) % ENGINE_TAB_WIDTH == 0)
    return false;
  for (const Section& section : c.sections)
    for (int k = section.start + 1; k < section.start + section.length; ++k)
      if (IsBlank(t[k]) && IsBlank(t[k - 1])) return true;
  return false;
}

// A line of a parenthesis alone that the layout moves sideways is put back at its own column by
// the next run's re-indentation, which writes the gaps behind its ')' for that column (a gap that
// reaches a tab stop there becomes a tab, a tab one column before a stop a blank) before the
// layout moves the line again: its tail is written with its gaps as they read at the line's own
// column, with the sections padded, and then moved. Where a gap written where the line goes reads
// otherwise back at its own column, the tail takes the form it comes back to there.
std::string MovedCallAsReadInPlace(const CallLine& c, int nameColumn,
                                   const std::vector<int>& widest) {
  const char* t = c.text.data();
  const int n = static_cast<int>(c.text.size());
  if (nameColumn <= c.nameColumn || !InsertedEmptyLinesRelayContinuations() ||
      c.nameEnd != SkipBlanksIn(t, n, 0))
    return RebuildCall(c, nameColumn, widest);
  const std::string inPlace = RebuildCall(c, c.nameColumn, widest);
  // Only the tail is read in place: the gaps in the sections are written where the line goes.
  const size_t tail = inPlace.size() - (c.text.size() - static_cast<size_t>(c.close));
  const int own = VisualColumn(inPlace.data(), static_cast<int>(tail), ENGINE_TAB_WIDTH, 0);
  const int moved = own + nameColumn - c.nameColumn;
  const auto readAt = [](const std::string& text, int column) {
    std::string out;
    out.reserve(text.size());
    CopyWithReadGaps(out, text.data(), static_cast<int>(text.size()), column, true);
    return out;
  };
  std::string written = readAt(readAt(inPlace.substr(tail), own), moved);
  for (int round = 0; round < 4; ++round) {
    std::string again = readAt(readAt(written, own), moved);
    if (again == written) break;
    written = std::move(again);
  }
  std::string read(inPlace, 0, tail);
  read += written;
  const size_t open =
      static_cast<size_t>(SkipBlanksIn(read.data(), static_cast<int>(read.size()), 0));
  read.insert(open, static_cast<size_t>(nameColumn - c.nameColumn), ' ');
  return read;
}

// The code of the run's lines as the layout writes them: the '(' moved, the gap in front of it
// and the blanks around the sections taken out, the sections padded.
std::string LaidOutCall(const CallLine& c, int greatestNameColumn, const std::vector<int>& widest) {
  return RebuildCall(
      c, KeepsParenthesisInPlace(c, greatestNameColumn) ? c.nameColumn : greatestNameColumn,
      widest);
}

// Whether the lines of run (with c, which would join it), laid out with the name column and the
// section widths the run takes with c, still agree with the first in the prefix: the next run
// reads them as written, and a line that agreed only as it stood before (a gap before the '(' or
// a padded section where its prefix reaches past the name) would leave the run, whose lines it
// would then lay out without it. The lines are laid out again only where c widens the run.
bool AgreesLaidOut(const std::vector<CallLine>& run, const CallLine& c, int prefixLength,
                   int greatestNameColumn, const std::vector<int>& widest, bool widened) {
  const std::string head = LaidOutCall(run.front(), greatestNameColumn, widest);
  const LineView headView{head.data(), static_cast<int>(head.size())};
  const auto agrees = [&](const CallLine& member) {
    const std::string laid = LaidOutCall(member, greatestNameColumn, widest);
    return SamePrefix(headView, {laid.data(), static_cast<int>(laid.size())}, prefixLength);
  };
  if (!agrees(c)) return false;
  if (widened)
    for (size_t k = 1; k < run.size(); ++k)
      if (run[k].joins && !agrees(run[k])) return false;
  return true;
}

// ---- Array indexes -------------------------------------------------------------------------------

struct IndexLine {
  bool empty = false;
  int line = 0;
  std::string text;  // tabs from the '[' to the '=' or ';' made blanks
  int open = 0, close = 0, end = 0;
  int openColumn = 0;
  int indexStart = 0, indexEnd = 0;  // without the blanks inside the brackets
  int width = 0;

  // Where the blanks in front of the '[' begin.
  int GapStart() const {
    int before = open;
    while (before > 0 && IsBlank(text[static_cast<size_t>(before) - 1])) --before;
    return before;
  }
};

// The first '=' of the line, when it is a plain assignment; -1 otherwise.
int AssignmentEquals(const char* t, int n) {
  const void* found = std::memchr(t, '=', static_cast<size_t>(n));
  if (found == nullptr) return -1;
  const int eq = static_cast<int>(static_cast<const char*>(found) - t);
  if (eq + 1 < n && t[eq + 1] == '=') return -1;
  if (eq > 0 && (t[eq - 1] == '!' || t[eq - 1] == '<' || t[eq - 1] == '>')) return -1;
  return eq;
}

// ReadIndexLine for a code line whose plain assignment's '=' stands at eq.
bool ReadIndexLineAt(int i, const LineView& v, int eq, bool second, IndexLine& x) {
  const char* t = v.text;
  const int n = v.length;
  int open = -1, end = -1;
  int close = -1;
  if (!second) {
    int p = eq;
    while (p > 0 && IsBlank(t[p - 1])) --p;
    if (p == 0 || t[p - 1] != ']') return false;
    close = p - 1;
    for (int k = close - 1; k >= 0 && open < 0; --k) {
      if (t[k] == ']') return false;
      if (t[k] == '[') open = k;
    }
    if (open < 0) return false;
    end = eq;
  } else {
    const void* o = std::memchr(t + eq, '[', static_cast<size_t>(n - eq));
    if (o == nullptr) return false;
    open = static_cast<int>(static_cast<const char*>(o) - t);
    const void* c = std::memchr(t + open, ']', static_cast<size_t>(n - open));
    if (c == nullptr) return false;
    close = static_cast<int>(static_cast<const char*>(c) - t);
    end = SkipBlanksIn(t, n, close + 1);
    if (end >= n || t[end] != ';') return false;
  }
  const int tabs = CountCharBefore(t + open, end - open, '\t');
  std::vector<char> buffer(static_cast<size_t>(n) + 3 * static_cast<size_t>(tabs) + 1);
  std::memcpy(buffer.data(), t, static_cast<size_t>(n) + 1);
  int to = end;
  const int length = ExpandTabsInRange(buffer.data(), open, &to, n, static_cast<int>(buffer.size()));
  if (length < 0) return false;
  x.text.assign(buffer.data(), static_cast<size_t>(length));
  x.empty = false;
  x.line = i;
  x.open = open;
  x.openColumn = VisualColumn(t, open, ENGINE_TAB_WIDTH, 0);
  x.end = to;
  if (second) {
    x.close = open + 1;
    while (x.text[x.close] != ']') ++x.close;
  } else {
    // The ']' is the last non-blank before the '='.
    int p = x.end;
    while (p > x.open && IsBlank(x.text[p - 1])) --p;
    x.close = p - 1;
  }
  x.indexStart = SkipBlanksIn(x.text.data(), x.close, x.open + 1);
  x.indexEnd = x.close;
  while (x.indexEnd > x.indexStart && IsBlank(x.text[x.indexEnd - 1])) --x.indexEnd;
  x.width = VisualColumn(x.text.data(), x.indexEnd, ENGINE_TAB_WIDTH, 0) -
            VisualColumn(x.text.data(), x.indexStart, ENGINE_TAB_WIDTH, 0);
  return true;
}

// Reads line i in the shape of the run: an element assigned to (run 0) or read (run 1). Most
// lines hold no plain assignment: they are told here, before a call.
inline bool ReadIndexLine(int i, bool second, IndexLine& x) {
  if (!IsCode(i) || !HasChar(i, '=')) return false;
  // A code line is one of the list's items: its text is read without asking again.
  const LineView v{LineList.UncheckedText(i), LineList.UncheckedLength(i)};
  const int eq = AssignmentEquals(v.text, v.length);
  return eq >= 0 && ReadIndexLineAt(i, v, eq, second, x);
}

// Whether the gap between the ']' and the value of an element assigned to stands as a lining-up
// writes it: " = " as RebuildIndexLine writes it, or on a line that the assignment alignment of
// its level reads as an assignment (with a value and a ';'), blanks in front of the '=' and the
// value one or two columns behind it.
bool GapBehindCloseLinedUp(const IndexLine& x) {
  const char* t = x.text.data();
  const int n = static_cast<int>(x.text.size());
  const int eq = x.end;
  const int value = SkipBlanksIn(t, n, eq + 1);
  if (!IsBlank(t[eq - 1])) return false;
  if (!AssignmentAlignmentReads(x.line))
    return eq == x.close + 2 && t[eq - 1] == ' ' &&
           (value == n || (t[eq + 1] == ' ' && value == eq + 2));
  const int behind = VisualColumn(t, value, ENGINE_TAB_WIDTH, 0) -
                     VisualColumn(t, eq + 1, ENGINE_TAB_WIDTH, 0);
  return behind == 1 || behind == 2;
}

// The column the gap written from column from to column to in front of a '[' at position before
// of line t ends at on a line that the next run writes with its code at column walked, behind an
// open parenthesis, encoding its gaps there, and moves back to where it stands now with its gaps
// as they were encoded there; to when the line stays where it stands (walked < 0), -1 when the
// text in front of the gap moves by other than the line's shift.
int GapEndReadBackMoved(const char* t, int before, int from, int to, int walked) {
  const int indent = SkipBlanksIn(t, before, 0);
  const int shift = walked - VisualColumn(t, indent, ENGINE_TAB_WIDTH, 0);
  if (walked < 0 || shift == 0) return to;
  std::string gap;
  AppendReadGap(gap, from, to);
  const int start = VisualColumn(t + indent, before - indent, ENGINE_TAB_WIDTH, walked);
  const int end = VisualColumn(gap.data(), static_cast<int>(gap.size()), ENGINE_TAB_WIDTH, start);
  if (start != from + shift || end != to + shift) return -1;
  std::string moved;
  AppendReadGap(moved, start, end);
  return VisualColumn(moved.data(), static_cast<int>(moved.size()), ENGINE_TAB_WIDTH, from);
}

// Whether the gap written from column from to column to in front of a '[' at position before of
// line t keeps its width on a line that the next run's re-indentation writes with its code at
// column walked, behind an open parenthesis, reading its gaps there (where the next run's index
// alignment may read them), and again where a later walk or alignment moves the line back to
// where it stands now. walked < 0: the line stays where it stands.
bool GapReadsBackMoved(const char* t, int before, int from, int to, int walked) {
  return GapEndReadBackMoved(t, before, from, to, walked) == to;
}

// The blanks in front of a '[' that begins the line's code are its indentation, which the next
// run's re-indentation gives the line anew (leaveIndentation): the '[' stays where it stands, as
// the gaps behind it moved sideways would not read back as wide where the line is put again.
// With the assignment alignment on, a '[' that begins the value behind the '=' (an element read)
// stays too: that alignment reads the gap in front of a value, and one widened here would stand
// apart from the values beside it in the next run, which would line the run's operators up anew.
// Whether the '[' of x stays where it stands for one of these, wherever the run's '['s go.
bool IndexStaysInPlace(const IndexLine& x, bool second, bool leaveIndentation) {
  const char* t = x.text.data();
  const int before = x.GapStart();
  const bool beginsValue =
      AssignmentsAlignedInRun && second && before > 0 && t[before - 1] == '=';
  return beginsValue || (leaveIndentation && SkipBlanksIn(t, x.open, 0) == x.open);
}

// A line that continues a parenthesis left open above it, and stands elsewhere than behind it,
// is written behind it by the next run's re-indentation and moved back by the walk or the
// alignment that moved it here: the blanks put in before its '[' are read at both places, and
// a '[' whose gap would come back another width stays where it stands (walked: the column the
// line's code stands at in between, or -1). In brace mode 2 the next run's assignment alignment
// lays such a line out behind the parenthesis and carries it back here, a line holding a marker
// with its gaps as they were encoded there (carried: that column, or -1): a gap that comes back
// narrower is padded out again by the index alignment behind it, one that comes back wider would
// take the run's '['s on past the column, and its '[' stays where it stands.
std::string RebuildIndexLine(const IndexLine& x, bool second, int greatestColumn, int widest,
                             bool leaveIndentation, int walked, int carried) {
  const char* t = x.text.data();
  std::string out;
  const int before = x.GapStart();
  const int beforeColumn = VisualColumn(t, before, ENGINE_TAB_WIDTH, 0);
  if (greatestColumn > x.openColumn && !IndexStaysInPlace(x, second, leaveIndentation) &&
      GapReadsBackMoved(t, before, beforeColumn, greatestColumn, walked) &&
      GapEndReadBackMoved(t, before, beforeColumn, greatestColumn, carried) <= greatestColumn) {
    // The blanks before the '[' are written as the reader would read them back.
    out.assign(t, static_cast<size_t>(before));
    AppendReadGap(out, beforeColumn, greatestColumn);
  } else {
    out.assign(t, static_cast<size_t>(x.open));
  }
  out += '[';
  const size_t pad = static_cast<size_t>(std::max(0, widest - x.width));
  // A number is right-aligned: the padding goes before the index's last word when that begins
  // with a digit.
  int lastWord = x.indexEnd;
  while (lastWord > x.indexStart && IsNameChar(t[lastWord - 1])) --lastWord;
  const bool number = lastWord < x.indexEnd && t[lastWord] >= '0' && t[lastWord] <= '9';
  if (number) {
    out.append(t + x.indexStart, static_cast<size_t>(lastWord - x.indexStart));
    out.append(pad, ' ');
    out.append(t + lastWord, static_cast<size_t>(x.indexEnd - lastWord));
  } else {
    out.append(t + x.indexStart, static_cast<size_t>(x.indexEnd - x.indexStart));
    out.append(pad, ' ');
  }
  out += ']';
  if (second) {
    out.append(t + x.close + 1, x.text.size() - static_cast<size_t>(x.close) - 1);
  } else {
    out += " = ";
    const int value = SkipBlanksIn(t, static_cast<int>(x.text.size()), x.end + 1);
    AppendMovedText(out, t, static_cast<int>(x.text.size()), value);
  }
  return out;
}

}  // namespace

std::vector<LineSpan> CallContinuationsMoved;

int AlignBracketSections(int prefixLength, int fewestSections, int largestShift, int mostEmpty) {
  return AlignBracketSectionsIn(0, Count() - 1, prefixLength, fewestSections, largestShift,
                                mostEmpty);
}

int AlignBracketSectionsIn(int first, int last, int prefixLength, int fewestSections,
                           int largestShift, int mostEmpty, ParenDepthWalk* walk) {
  const int prefix = std::clamp(prefixLength, 0, MAX_PREFIX);
  int rewritten = 0;
  CallContinuationsMoved.clear();
  std::vector<CallLine> run;
  // The re-indentation places a line that continues a parenthesis left open above it, and the
  // next run's re-indentation writes the gaps of such a line again: a run does not start there.
  // The depth is read only for a run that would be laid out, the lines above it read once: a
  // line that joins no run is left as it is whatever the depth, and the lines above the line a
  // run starts on are no longer written in this walk.
  const bool laidOut = InsertedEmptyLinesRelayContinuations();
  ParenDepthWalk own;
  if (walk == nullptr || walk->line > first) walk = &own;
  int& depth = walk->depth;
  int& depthLine = walk->line;
  const auto continuesOpenParenthesis = [&](int d) {
    for (; depthLine < d; ++depthLine) {
      if (!IsCode(depthLine)) continue;
      const LineView v = View(depthLine);
      int opens = 0, closes = 0;
      CountCharsBefore(v.text, v.length, '(', ')', &opens, &closes);
      depth = std::max(0, depth + opens - closes);
    }
    return depth > 0;
  };
  // The call left alone on the line above the run now read, and the one read again.
  int loneHead = -1, readAgain = -1;
  // The first call of the run laid out last, the count of its sections, the line its reading
  // ended at and the depth read in front of it.
  int laidHead = -1, laidSections = 0, laidEnd = -1, laidDepth = 0, laidDepthLine = 0;
  // The last run read again for a run below it: a run is read again only below that one.
  int runReadAgain = -1;
  for (int d = std::max(first, 0); d <= last && d < Count(); ++d) {
    // (A call holds a '(' and a ')' behind it: lines whose facts tell they lack one are passed.)
    if (!IsCode(d) || KnownToLack(d, FACT_OPEN_PAREN | FACT_CLOSE_PAREN)) continue;
    const LineView head = View(d);
    int nameEnd = 0, open = 0, close = 0;
    if (!CallShape(head.text, head.length, &nameEnd, &open, &close) ||
        nameEnd == SkipBlanksIn(head.text, head.length, 0))
      continue;
    // (The count of sections, told by a look at the call alone, comes first.)
    const int sections = CountCharBefore(head.text + open, close - open, ',') + 1;
    if (sections < fewestSections || sections > MAX_SECTIONS ||
        StaysOutOfCallRuns(d, head.text, close))
      continue;
    // A prefix that reaches past the head's name reads text the layout writes anew.
    const bool prefixPastName = prefix > nameEnd - SkipBlanksIn(head.text, head.length, 0);
    run.clear();
    std::vector<int> widest(static_cast<size_t>(sections), 0);
    int greatestNameColumn = 0;
    int joined = 0;
    int nonCodeInRow = 0;
    int ended = d;
    for (int p = d; Exists(p) && static_cast<int>(run.size()) < MAX_SECTION_RUN; ++p) {
      ended = p;
      // A line that continues a parenthesis left open above it is placed by the re-indentation
      // behind that parenthesis: laid out as a call of the run, it would move the column the
      // lines above line up with, and the next run would place it again.
      if (p > d && IsCode(p - 1)) {
        const LineView above = View(p - 1);
        int opens = 0, closes = 0;
        CountCharsBefore(above.text, above.length, '(', ')', &opens, &closes);
        if (opens > closes) break;
      }
      // The header conversion, later in the run, puts an empty line in above a head (or its
      // header) that follows code, and the function header boxes a box above a head: the next
      // run finds the run ending there.
      if (p > d && (HeaderConversionPartsFromAbove(p) || FunctionBoxMayGoInAbove(p))) break;
      CallLine c;
      bool read = ReadCall(p, head, prefix, sections, c);
      // Once two calls have joined, the run is laid out and the next run compares the lines
      // below it with its first call as laid out: a call that agrees with that, though not with
      // the first call as it stands, is read as one that would join.
      if (!read && prefixPastName && joined >= 2 && IsCode(p)) {
        const std::string laid = LaidOutCall(run.front(), greatestNameColumn, widest);
        read = ReadCall(p, {laid.data(), static_cast<int>(laid.size())}, prefix, sections, c);
      }
      if (read) {
        int64_t shift = 0;
        for (int s = 0; s < sections; ++s)
          shift += c.sections[static_cast<size_t>(s)].width - widest[static_cast<size_t>(s)];
        bool fits =
            std::llabs(shift) <= int64_t{largestShift} && c.close < static_cast<int>(c.text.size());
        if (fits && prefixPastName && joined > 0) {
          std::vector<int> wider = widest;
          for (int s = 0; s < sections; ++s)
            wider[static_cast<size_t>(s)] =
                std::max(wider[static_cast<size_t>(s)], c.sections[static_cast<size_t>(s)].width);
          const int greatest = std::max(greatestNameColumn, c.nameColumn);
          fits = AgreesLaidOut(run, c, prefix, greatest, wider,
                               wider != widest || greatest != greatestNameColumn);
        }
        if (fits) {
          for (int s = 0; s < sections; ++s)
            widest[static_cast<size_t>(s)] =
                std::max(widest[static_cast<size_t>(s)], c.sections[static_cast<size_t>(s)].width);
          greatestNameColumn = std::max(greatestNameColumn, c.nameColumn);
          c.joins = true;
          ++joined;
          nonCodeInRow = 0;
          run.push_back(std::move(c));
          continue;
        }
      }
      const LineView v = View(p);
      const int kind = KindOf(p);
      const bool code =
          kind == LINE_PREPORZ || (kind == LINE_NORMAL && CodeEndBeforeComments(v.text, v.length) != 0);
      if (code || static_cast<int>(run.size()) < LEADING_CALL_ITEMS || nonCodeInRow >= mostEmpty)
        break;
      ++nonCodeInRow;
      CallLine member;
      member.line = p;
      run.push_back(std::move(member));
    }
    while (!run.empty() && !run.back().joins) run.pop_back();
    if (run.empty()) continue;
    if (joined >= 2) {
      // The depth in front of a call left alone just above, read before the walk passes it, for
      // that call to be read again below.
      int loneDepth = -1;
      if (laidOut && loneHead == d - 1 && depthLine <= d - 1) {
        continuesOpenParenthesis(d - 1);
        loneDepth = depth;
      }
      if (laidOut && continuesOpenParenthesis(d)) continue;
      const int depthInFront = depth, depthInFrontLine = depthLine;
      bool headRewritten = false;
      std::vector<bool> stored(run.size(), false);
      for (size_t k = 0; k < run.size(); ++k) {
        const CallLine& c = run[k];
        if (!c.joins) continue;
        const int nameColumn =
            KeepsParenthesisInPlace(c, greatestNameColumn) ? c.nameColumn : greatestNameColumn;
        const int changed = StoreLine(c.line, MovedCallAsReadInPlace(c, nameColumn, widest));
        stored[k] = changed > 0;
        headRewritten = headRewritten || (changed > 0 && c.line == d);
        rewritten += changed;
      }
      // A parenthesis left open on a line that moved sideways takes its continuation lines
      // with it, as the re-indentation of the next run would line them up. The lines it moves
      // are noted: the assignments among them may no longer stand aligned.
      if (LinesReindented)
        for (size_t k = 0; k < run.size(); ++k)
          if (run[k].joins && (k + 1 == run.size() || !run[k + 1].joins)) {
            const int line = run[k].line;
            std::vector<std::string> before;
            if (stored[k])
              for (int j = line + 1, end = LastParenContinuation(line, ViewOf(line)); j <= end; ++j)
                before.push_back(Text(j));
            const int written = AlignParenContinuations(line, line);
            bool moved = false;
            for (int j = line + 1; j <= written && !moved; ++j) {
              const size_t at = static_cast<size_t>(j - line - 1);
              moved = at >= before.size() || Text(j) != before[at];
            }
            if (stored[k] && moved) CallContinuationsMoved.push_back({line + 1, written});
          }
      // A call left alone just above, whose prefix reaches past its name, may agree with the
      // run's first call as laid out: the next run reads it as the first call of a run that
      // takes this one in, and so it is read again now. It leaves no parenthesis open for this
      // run to continue; where it closes more than it opens (a ')' of a call above it, or one
      // too many), the depth read above this run does not stand for it, and the walk goes back
      // to the depth read in front of it.
      const int h = d - 1;
      if (headRewritten && loneHead == h && readAgain != h) {
        const LineView above = View(h);
        int opens = 0, closes = 0;
        CountCharsBefore(above.text, above.length, '(', ')', &opens, &closes);
        int nameEnd = 0, open = 0, close = 0;
        if ((opens == closes || (opens < closes && (!laidOut || loneDepth >= 0))) &&
            CallShape(above.text, above.length, &nameEnd, &open, &close) &&
            prefix > nameEnd - SkipBlanksIn(above.text, above.length, 0) &&
            SamePrefix(above, View(d), prefix)) {
          if (loneDepth >= 0) {
            depth = loneDepth;
            depthLine = h;
          }
          readAgain = h;
          loneHead = -1;
          d = h - 1;
          continue;
        }
      }
      // The run laid out just above ended at this run's first call, which it did not take in
      // as the call stood (a gap before its '(', or sections padded otherwise). The next run
      // reads that call as laid out here, and where it then agrees with the first call above,
      // it takes this run into that one and lays them out as one: so the run above is read
      // again now, from the depth read in front of it.
      if (headRewritten && laidEnd == d && laidSections == sections && laidHead > runReadAgain &&
          SamePrefix(View(laidHead), View(d), prefix)) {
        depth = laidDepth;
        depthLine = laidDepthLine;
        runReadAgain = laidHead;
        loneHead = -1;
        d = laidHead - 1;
        laidHead = laidEnd = -1;
        continue;
      }
      laidHead = d;
      laidSections = sections;
      laidEnd = ended;
      laidDepth = depthInFront;
      laidDepthLine = depthInFrontLine;
    }
    loneHead = joined == 1 ? d : -1;
    d = run.back().line;
  }
  return rewritten;
}

namespace {

// AlignArrayIndexes for the runs that start on lines from..to.
int AlignIndexRuns(int run, int tolerance, bool bracketsMovedOnly, int holding, int from, int to) {
  const bool second = run != 0;
  const int reach = std::clamp(tolerance, 1, MAX_COLUMN_PARAMETER);
  int rewritten = 0;
  std::vector<IndexLine> members;
  // One reading serves every line: ReadIndexLine fills it only for a line in the run's shape.
  IndexLine first, x;
  OpenParenReader behindParen;  // asked about the lines of the runs going down the list
  // The line a run ended at as its '[' stood beyond the tolerance, and the greatest '[' column
  // of that run there.
  int endedAt = -1, endedColumn = 0;
  for (int i = from; i < Count() && i <= to; ++i) {
    if (!ReadIndexLine(i, second, first)) continue;
    const bool startsWhereRunEnded = i == endedAt;
    members.clear();
    // The reference column is the greatest '[' column so far (the first line's at the start):
    // once the run is aligned every '[' stands there, so a second run sees the same run.
    int greatestColumn = first.openColumn;
    int widest = first.width;
    int leftmost = first.openColumn;
    const bool laidOut = InsertedEmptyLinesRelayContinuations();  // re-indented, not mode 2
    // Written, the run has the '['s that move at the greatest column and the others where they
    // stand, and the next run collects it from those columns: the greatest column stays within
    // the tolerance of the '['s that stay above the first that moves (the greatest of them is
    // read before it) and of those that stay below it. A line that would take the greatest
    // column beyond them begins a run of its own, in the next run too.
    const auto stays = [&](const IndexLine& l) {
      return l.indexEnd == l.indexStart || IndexStaysInPlace(l, second, laidOut);
    };
    bool moving = !stays(first);
    int staysAbove = moving ? -1 : first.openColumn;  // -1: none
    int staysBelow = INT_MAX;
    members.push_back(std::move(first));
    int taken = 1;
    // A line that continues a parenthesis left open on a line of the run above is placed by the
    // re-indentation behind that parenthesis, which the run may move: the run ends above it.
    const auto depthChange = [](int line) {
      const LineView v = View(line);
      return CountCharBefore(v.text, v.length, '(') - CountCharBefore(v.text, v.length, ')');
    };
    int depth = laidOut ? depthChange(i) : 0;
    // A ')' that closes no '(' of the run takes the depth below 0, and a '(' behind it brings it
    // back to 0 only; the walk, which reads a line that continues no parenthesis by its own '('
    // and ')', lines the lines below that '(' up behind it all the same. Counted again from 0 at
    // such a ')', the depth tells that the walk may do so, and the walk tells whether it does.
    int openInRun = std::max(0, depth);
    for (int p = i + 1; Exists(p) && static_cast<int>(members.size()) < MAX_INDEX_RUN; ++p) {
      if (depth > 0 || (openInRun > 0 && behindParen.OpenedOn(p) >= i)) break;
      if (KindOf(p) == LINE_EMPTY) {
        if (taken < 2 || members.back().empty) break;
        IndexLine empty;
        empty.empty = true;
        empty.line = p;
        members.push_back(std::move(empty));
        continue;
      }
      if (!ReadIndexLine(p, second, x)) break;
      if (std::abs(x.openColumn - greatestColumn) > reach) {
        endedAt = p;
        endedColumn = greatestColumn;
        break;
      }
      const bool xStays = stays(x);
      const int column = std::max(greatestColumn, x.openColumn);
      const int above = !moving && xStays ? std::max(staysAbove, x.openColumn) : staysAbove;
      const int below = moving && xStays ? std::min(staysBelow, x.openColumn) : staysBelow;
      if ((moving || !xStays) &&
          ((above >= 0 && column - above > reach) || (below != INT_MAX && column - below > reach)))
        break;
      moving = moving || !xStays;
      staysAbove = above;
      staysBelow = below;
      greatestColumn = column;
      leftmost = std::min(leftmost, x.openColumn);
      widest = std::max(widest, x.width);
      if (laidOut) {
        const int change = depthChange(p);
        depth += change;
        openInRun = std::max(0, openInRun + change);
      }
      members.push_back(std::move(x));
      ++taken;
    }
    i = members.back().line;
    // A run that would need more blanks before a '[' than may be inserted stays as it is, so
    // that no second run moves it on.
    if (members.size() < 2 || greatestColumn - leftmost > MAX_INSERTED_BLANKS) continue;
    if (holding >= 0 && (holding < members.front().line || holding > members.back().line))
      continue;
    // The rebuilt lines, and whether a '[' or an index of the run moves: the text up to the
    // ']' differs (the blanks before the '[' start at the same place in both).
    std::vector<std::string> rebuilt(members.size());
    bool bracketMoves = false;
    for (size_t k = 0; k < members.size(); ++k) {
      const IndexLine& x = members[k];
      if (x.empty || x.indexEnd == x.indexStart) continue;
      const bool moves = greatestColumn > x.openColumn;
      const int walked = laidOut && moves ? behindParen.ColumnAt(x.line) : -1;
      const int carried = !laidOut && moves ? AssignmentRunLaysOutAt(x.line, behindParen) : -1;
      rebuilt[k] = RebuildIndexLine(x, second, greatestColumn, widest, laidOut, walked, carried);
      const size_t close = rebuilt[k].find(']', static_cast<size_t>(x.GapStart()));
      const size_t head = static_cast<size_t>(x.close) + 1;
      bracketMoves = bracketMoves || rebuilt[k].compare(0, close + 1, x.text, 0, head) != 0;
    }
    // Left as it stands, a run keeps the gaps behind its ']'s where a lining-up wrote them: the
    // " = " this alignment writes, or with the assignment alignment on, one of the gaps that one
    // writes. A gap neither wrote belongs to a line that was no member of a run before (a pass
    // between moved the '['s together): the next run writes it, and so it is written now.
    std::vector<bool> written(members.size(), !bracketsMovedOnly || bracketMoves);
    bool anyWritten = false;
    for (size_t k = 0; k < members.size(); ++k) {
      const IndexLine& x = members[k];
      if (x.empty || x.indexEnd == x.indexStart) continue;
      if (!written[k] && !second) written[k] = !GapBehindCloseLinedUp(x);
      anyWritten = anyWritten || written[k];
    }
    if (!anyWritten) continue;
    // A run that begins at the line the run above ended at stays as it is when its first '['
    // would move within the tolerance of that run's column: the next run would take the line
    // into the run above and line it up there.
    if (startsWhereRunEnded && !rebuilt.front().empty()) {
      const IndexLine& head = members.front();
      const size_t open = rebuilt.front().find('[', static_cast<size_t>(head.GapStart()));
      const int column = VisualColumn(rebuilt.front().data(), static_cast<int>(open),
                                      ENGINE_TAB_WIDTH, 0);
      if (column != head.openColumn && std::abs(column - endedColumn) <= reach) continue;
    }
    int stored = 0;
    for (size_t k = 0; k < members.size(); ++k)
      if (written[k] && !members[k].empty && members[k].indexEnd != members[k].indexStart)
        stored += StoreLine(members[k].line, rebuilt[k]);
    // A parenthesis left open on a rewritten line moved with the blanks put in before it: the
    // lines continuing it follow, as the next run's re-indentation lines them up behind it.
    if (stored > 0) {
      RelayContinuationsOfMovedLines(members.front().line, members.back().line);
      behindParen.Edited(members.front().line);
    }
    rewritten += stored;
  }
  return rewritten;
}

// An empty line or a code line that holds a '=' may stand in a run (of either shape): any other
// line ends every run, and a walk that starts behind it finds the runs the walk from the top
// finds.
bool MayStandInIndexRun(int i) {
  return KindOf(i) == LINE_EMPTY || (IsCode(i) && HasChar(i, '='));
}

// A line that is no code, or a code line that holds a '(', may stand in a call run: any other
// line ends every run, and a walk that starts behind it finds the runs the walk from the top
// finds.
bool MayStandInCallRun(int i) {
  const int kind = KindOf(i);
  if (kind == LINE_EMPTY) return true;
  if (kind != LINE_NORMAL) return false;
  const LineView v = View(i);
  return std::memchr(v.text, '(', static_cast<size_t>(v.length)) != nullptr ||
         CodeEndBeforeComments(v.text, v.length) == 0;
}

}  // namespace

int AlignBracketSectionsAround(int first, int last, int p0, int p1, int p2, int p3,
                               ParenDepthWalk* walk, AroundWalks* walks) {
  AroundWalks none;
  if (walks == nullptr) walks = &none;
  first = std::max(first, 0);
  if (!walks->Widen(first, last, [](int i) { return Exists(i) && MayStandInCallRun(i); }))
    return 0;
  return AlignBracketSectionsIn(first, last, p0, p1, p2, p3, walk);
}

int AlignArrayIndexes(int run, int tolerance, bool bracketsMovedOnly, int holding) {
  return AlignIndexRuns(run, tolerance, bracketsMovedOnly, holding, 0, INT_MAX);
}

int AlignArrayIndexesAround(int run, int tolerance, bool bracketsMovedOnly, int first, int last,
                            AroundWalks* walks) {
  AroundWalks none;
  if (walks == nullptr) walks = &none;
  first = std::max(first, 0);
  if (!walks->Widen(first, last, [](int i) { return Exists(i) && MayStandInIndexRun(i); }))
    return 0;
  return AlignIndexRuns(run, tolerance, bracketsMovedOnly, -1, first, last);
}
