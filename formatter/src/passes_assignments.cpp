// Assignment alignment: runs of assignments of one nesting level (local scope) or of initialised
// file-level declarations (global scope) get their '=' in one column, and an assignment that
// sets up the variable of the if below it is indented under that variable.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "alignment.h"
#include "engine.h"
#include "line_edit.h"
#include "passes.h"

using namespace lines;
using namespace align;

namespace {

// Line offsets 0 to 256 from a run's first line.
constexpr size_t MAX_RUN_LINES = 257;

struct AssignLine {
  bool empty;
  int opPos;       // the operator's first character
  int leftEnd;     // opPos without the blanks before it
  int extra;       // operator characters before its final '='
  int plain;       // 0 when the value begins with a sign, a parenthesis, '!', '~' or '*'
  int leftColumn;  // display column of leftEnd
  // It continues a parenthesis left open on a line of the run above, behind which the
  // re-indentation lines it up.
  bool continues = false;
};

bool IsTypeWordStop(char c) {
  return c == '[' || c == '=' || c == '.' || c == '-' || c == ';';
}

// Where the assigned name of a file-level declaration begins: behind its type words.
int SkipTypeWords(const char* t, int n) {
  int p = 0;
  for (;;) {
    int q = SkipBlanksIn(t, n, p);
    const int word = q;
    if (q < n && IsNameChar(t[q])) {
      while (q < n && IsNameChar(t[q])) ++q;
      int r = SkipBlanksIn(t, n, q);
      if (r + 1 < n && t[r] == ':' && t[r + 1] == ':') {
        r = SkipBlanksIn(t, n, r + 2);
        if (r < n && IsNameChar(t[r])) {
          while (r < n && IsNameChar(t[r])) ++r;
          q = r;
        }
      }
      q = SkipBlanksIn(t, n, q);
    }
    if (q == p) return p;
    if (q < n && IsTypeWordStop(t[q])) return word;
    p = q;
  }
}

// The assignment line test; fills a on success.
bool TestAssignment(const LineView& v, bool local, AssignLine& a) {
  const char* t = v.text;
  const int n = v.length;
  // Every assignment operator holds a '=': most lines are told by that alone.
  if (n <= 0 || std::memchr(t, '=', static_cast<size_t>(n)) == nullptr) return false;
  const int start = local ? 0 : SkipTypeWords(t, n);
  const int length = ScanVariableReference(t + start, n - start, 0);
  if (length <= 0) return false;
  const int op = start + length;
  if (op >= n) return false;
  int extra = 0;
  if (local) {
    const int operatorLength = AssignOperatorLength(t + op);
    if (operatorLength < 1) return false;
    if (operatorLength == 1 && t[op + 1] == '=') return false;  // a comparison
    extra = operatorLength - 1;
  } else if (t[op] != '=' || t[op + 1] == '=') {
    return false;
  }
  const int value = SkipBlanksIn(t, n, op + extra + 1);
  if (value >= n || std::memchr(t + value, ';', static_cast<size_t>(n - value)) == nullptr)
    return false;
  a.empty = false;
  a.opPos = op;
  a.extra = extra;
  a.plain = CharSetTest(static_cast<unsigned char>(t[value]), &ValueStartChars) != 0 ? 0 : 1;
  int leftEnd = op;
  while (leftEnd > 0 && IsBlank(t[leftEnd - 1])) --leftEnd;
  a.leftEnd = leftEnd;
  a.leftColumn = VisualColumn(t, leftEnd, ENGINE_TAB_WIDTH, 0);
  return true;
}

// Collects the run that starts at line i; empty when line i starts none.
void CollectRun(int i, bool local, int mostEmpty, std::vector<AssignLine>& run) {
  run.clear();
  const int level = LevelOf(i);
  if (local ? level < 1 : level != 0) return;
  if (!IsCode(i + 1) || LevelOf(i + 1) != level) return;
  AssignLine a{};
  if (!HasChar(i, '=') || !TestAssignment(View(i), local, a)) return;
  run.push_back(a);
  const auto depthChange = [](int line) {
    const LineView v = View(line);
    return CountCharBefore(v.text, v.length, '(') - CountCharBefore(v.text, v.length, ')');
  };
  int depth = depthChange(i);
  int emptyInRow = 0;
  for (int p = i + 1; Exists(p) && run.size() < MAX_RUN_LINES; ++p) {
    if (KindOf(p) == LINE_EMPTY) {
      if (emptyInRow >= mostEmpty) break;
      ++emptyInRow;
      depth = 0;  // it ends any continuation
      run.push_back(AssignLine{true, 0, 0, 0, 0, 0});
    } else if (IsCode(p) && LevelOf(p) == level && HasChar(p, '=') &&
               TestAssignment(View(p), local, a)) {
      emptyInRow = 0;
      a.continues = LinesReindented && depth > 0;
      run.push_back(a);
      depth = a.continues ? depth + depthChange(p) : depthChange(p);
    } else {
      break;
    }
  }
  // Empty lines behind the last assignment are no part of the run: a later pass of the run may
  // put one in there (above a function head), and the run must count the same in the next run.
  while (run.back().empty) run.pop_back();
}

bool HoldsContinuation(const std::vector<AssignLine>& run) {
  for (const AssignLine& a : run)
    if (a.continues) return true;
  return false;
}

// A line of the run that continues a parenthesis left open above it moves with that
// parenthesis, which moves with the target: every run would put the target further right,
// until the largest shift holds it. Such a run goes there at once, when that stays within the
// columns a parameter may name; else the run ends above the line.
void CutAtFarContinuation(std::vector<AssignLine>& run, int largestShift) {
  if (!HoldsContinuation(run)) return;
  int64_t smallestX = std::numeric_limits<int64_t>::max();
  for (const AssignLine& a : run)
    if (!a.empty) smallestX = std::min(smallestX, int64_t{a.leftColumn} + a.extra);
  if (smallestX + largestShift <= MAX_COLUMN_PARAMETER) return;
  size_t k = 0;
  while (!run[k].continues) ++k;
  run.resize(k);
  while (run.back().empty) run.pop_back();
}

// Where the operators and the values of a run stand.
struct RunExtent {
  int signedValue = 0;  // 1 when a value of the run begins with a sign
  int64_t smallestX = std::numeric_limits<int64_t>::max(), greatestX = 0;
  int64_t smallestValue = std::numeric_limits<int64_t>::max(), greatestValue = 0;

  bool Aligned() const { return greatestX == smallestX && greatestValue == smallestValue; }
};

RunExtent MeasureRun(int i, const std::vector<AssignLine>& run) {
  RunExtent e;
  for (const AssignLine& a : run)
    if (!a.empty && a.plain == 0) e.signedValue = 1;
  for (size_t k = 0; k < run.size(); ++k) {
    const AssignLine& a = run[k];
    if (a.empty) continue;
    const LineView v = View(i + static_cast<int>(k));
    const int64_t x = int64_t{a.leftColumn} + a.extra;
    int value = SkipBlanksIn(v.text, v.length, a.opPos + 1) + e.signedValue - a.plain;
    value = std::clamp(value, 0, v.length);
    const int64_t valueColumn = VisualColumn(v.text, value, ENGINE_TAB_WIDTH, 0);
    e.smallestX = std::min(e.smallestX, x);
    e.greatestX = std::max(e.greatestX, x);
    e.smallestValue = std::min(e.smallestValue, valueColumn);
    e.greatestValue = std::max(e.greatestValue, valueColumn);
  }
  return e;
}

// Rewrites the run starting at line i to put every final '=' at the target column; false when
// the run already stands aligned.
bool RewriteRun(int i, const std::vector<AssignLine>& run, int largestShift, int& rewritten) {
  const RunExtent e = MeasureRun(i, run);
  if (e.Aligned()) return false;
  const int signedValue = e.signedValue;
  const int64_t smallestX = e.smallestX, greatestX = e.greatestX;
  int64_t target = (greatestX / 4 + 1) * 4;
  if (target > smallestX + largestShift || HoldsContinuation(run))
    target = smallestX + largestShift;
  for (size_t k = 0; k < run.size(); ++k) {
    const AssignLine& a = run[k];
    if (a.empty || int64_t{a.leftColumn} + 1 > target) continue;
    const int line = i + static_cast<int>(k);
    const LineView v = View(line);
    if (a.opPos + a.extra >= v.length || v.text[a.opPos + a.extra] != '=') break;
    const int value = SkipBlanksIn(v.text, v.length, a.opPos + a.extra + 1);
    std::string out(v.text, static_cast<size_t>(a.leftEnd));
    const int operatorColumn = std::max(a.leftColumn, static_cast<int>(target - a.extra));
    AppendReadGap(out, a.leftColumn, operatorColumn);
    out.append(v.text + a.opPos, static_cast<size_t>(a.extra + 1));
    const int valueColumn = operatorColumn + a.extra + 1;
    AppendReadGap(out, valueColumn, valueColumn + (signedValue == 1 && a.plain == 1 ? 2 : 1));
    AppendMovedText(out, v.text, v.length, value);
    rewritten += StoreLine(line, out);
    // The line stands as the run writes it, also where that is the text the walk behind the
    // parenthesis left: the walk that carries the lines on behind the run gives it no gaps from
    // before that walk, which would take its operator out of the run's column again.
    if (ParenMovesNoted != nullptr) ParenMovesNoted->lines.erase(line);
  }
  return true;
}

// The lines from..written that the walk behind a parenthesis laid out may hold the first line of
// a head: the parenthesis is left open on a statement that its ';' ends, so the head join (run
// before) read the line as a head of its own, where it stood. The next run's head join takes the
// indentation off such a line again before this pass reads it; so does this run's now.
void JoinHeadsLaidOut(int from, int written) {
  for (int j = from < 0 ? 0 : from; j <= written && j < Count(); ++j) JoinNarrowedHead(j);
}

bool IsIdentifierChar(char c) {
  return CharClassTest(static_cast<unsigned char>(c), CC_IDENT_LATIN1) != 0;
}

// An empty line or a code line that holds a '=' may stand in a run: any other line ends every
// run, and a walk that starts behind it finds the runs the walk from the top finds.
bool MayStandInRun(int i) {
  return KindOf(i) == LINE_EMPTY || (IsCode(i) && HasChar(i, '='));
}

// AlignAssignments for the runs that start on lines from..to. With rewrittenOnly only the runs
// whose lines it writes anew are walked behind their parenthesis again, without the condition
// walk: the lines around them stay where the walk that took them along put them.
int AlignAssignmentRuns(int local, int largestShift, int fewestLines, int mostLines,
                        int mostEmptyLines, int from, int to, bool rewrittenOnly = false) {
  const bool isLocal = local != 0;
  int rewritten = 0;
  AssignmentContinuationsMoved = 0;
  std::vector<AssignLine> run;
  for (int i = from; i + 1 < Count() && i <= to; ++i) {
    // A run begins with an assignment, which holds a '=': most lines are told by that alone.
    if (!IsCode(i) || !HasChar(i, '=')) continue;
    CollectRun(i, isLocal, mostEmptyLines, run);
    if (!run.empty()) CutAtFarContinuation(run, largestShift);
    int64_t n = static_cast<int64_t>(run.size());
    if (n < 2 || n < fewestLines || n > mostLines) continue;
    // Brace mode 2 keeps the indentation as read, also of the lines continuing a parenthesis
    // left open above them, which this pass lays out behind it below a run it lines up: they go
    // there before the run is measured, where the next run reads them.
    if (ReindentKeepsIndentation() && (HoldsContinuation(run) || !MeasureRun(i, run).Aligned())) {
      const int start = ParenRunStartAbove(i);
      const int written = AlignParenContinuations(start, i + static_cast<int>(n) - 1);
      if (written >= 0) {
        ++AssignmentContinuationsMoved;
        JoinHeadsLaidOut(start, written);
      }
      CollectRun(i, isLocal, mostEmptyLines, run);
      if (!run.empty()) CutAtFarContinuation(run, largestShift);
      n = static_cast<int64_t>(run.size());
      if (n < 2 || n < fewestLines || n > mostLines) continue;
    }
    // A run that already stands aligned and holds lines continuing a parenthesis left open on
    // one of its lines lays them out behind it all the same: the declaration alignment before
    // it puts such a line at its level's indentation, where this pass took it along behind the
    // parenthesis in the run that lined the run up.
    const int rewrittenBefore = rewritten;
    const bool unaligned = RewriteRun(i, run, largestShift, rewritten);
    if (rewrittenOnly ? rewritten == rewrittenBefore : !unaligned && !HoldsContinuation(run))
      continue;
    // A parenthesis left open on a line that moved sideways takes its continuation lines with
    // it, as the re-indentation of the next run would line them up: a run that itself continues
    // a parenthesis above is walked from there, as that walk lines up its lines behind that one.
    // Its condition walk follows: a statement behind a head among those lines (its parenthesis
    // closed) goes back to the body's level, where the next run's walks leave it.
    if (LinesReindented) {
      const int start = ParenRunStartAbove(i);
      const int last = i + static_cast<int>(n) - 1;
      const int written = AlignParenContinuations(start, last);
      if (written >= 0) {
        ++AssignmentContinuationsMoved;
        if (!rewrittenOnly) RelayConditionContinuations(start, std::max(last, written));
        JoinHeadsLaidOut(start, std::max(last, written));
      }
    }
    i += static_cast<int>(n) - 1;
  }
  return rewritten;
}

}  // namespace

int AssignmentContinuationsMoved = 0;

int AlignAssignments(int local, int largestShift, int fewestLines, int mostLines,
                     int mostEmptyLines) {
  return AlignAssignmentRuns(local, largestShift, fewestLines, mostLines, mostEmptyLines, 0,
                             INT_MAX);
}

int AlignAssignmentsAround(int local, int largestShift, int fewestLines, int mostLines,
                           int mostEmptyLines, int first, int last, AroundWalks* walks,
                           bool rewrittenOnly) {
  AroundWalks none;
  if (walks == nullptr) walks = &none;
  first = std::max(first, 0);
  if (!walks->Widen(first, last, [](int i) { return Exists(i) && MayStandInRun(i); })) return 0;
  return AlignAssignmentRuns(local, largestShift, fewestLines, mostLines, mostEmptyLines, first,
                             last, rewrittenOnly);
}

bool AssignmentAlignmentReads(int i) {
  if (!IsCode(i)) return false;
  const bool local = LevelOf(i) >= 1;
  if (!(local ? LocalAssignmentsAlignedInRun : GlobalAssignmentsAlignedInRun)) return false;
  AssignLine a{};
  return HasChar(i, '=') && TestAssignment(View(i), local, a);
}

int AssignmentRunLaysOutAt(int i, OpenParenReader& reader) {
  // The walk that carries the laid-out lines on with the parenthesis gives a line its gaps as
  // they stood before it laid the line out, unless the line holds a marker: such a line keeps
  // the gaps as they were encoded where it was laid out. Whitespace kept as read is encoded
  // nowhere.
  if (!ReindentKeepsIndentation() || ReadTabWidth == 0 || !IsCode(i)) return -1;
  const LineView v = View(i);
  if (FindSigil(v.text, 0, v.length) >= v.length) return -1;
  int opened = -1;
  const int column = reader.ColumnInAnyMode(i, &opened);
  if (column < 0) return -1;
  // The line the parenthesis is left open on and the one below it are assignments of one level:
  // the run that holds them holds a line continuing the parenthesis, and such a run has the
  // lines continuing it laid out behind it in every run, aligned or not, line i with them.
  const int below = opened + 1;
  if (below > i || LevelOf(below) != LevelOf(opened) || !AssignmentAlignmentReads(opened) ||
      !AssignmentAlignmentReads(below))
    return -1;
  return column;
}

int AlignSpecialIfs() {
  return AlignSpecialIfs(false);
}

int AlignSpecialIfs(bool fileBoxAbove) {
  int rewritten = 0;
  for (int i = 1; i + 1 < Count(); ++i) {
    // Most lines are told by their record before the call, as SpecialIfVariableStart tells them.
    if (!IsCode(i) || KnownToLack(i, FACT_CONTROL_WORD)) continue;
    rewritten += AlignSpecialIfAt(i, fileBoxAbove);
  }
  return rewritten;
}

namespace {

// The position of the variable on if line i that the line above it is indented under, or -1 when
// the two lines are no such pair. With blanksBeforeParenthesis the '(' may stand behind blanks.
int SpecialIfVariableStart(int i, bool fileBoxAbove, bool blanksBeforeParenthesis) {
  // The pair on the first two lines is passed over, unless the file box will stand above it.
  if (i < (fileBoxAbove ? 1 : 2) || i + 1 >= Count()) return -1;
  // (The "if" stands right before its '(' or the blanks in front of it: the facts of a line,
  // where they are read, tell most other lines.)
  if (!IsCode(i) || KnownToLack(i, FACT_CONTROL_WORD)) return -1;
  const LineView ifLine = View(i);
  const int code = SkipBlanksIn(ifLine.text, ifLine.length, 0);
  if (code + 2 > ifLine.length || ifLine.text[code] != 'i' || ifLine.text[code + 1] != 'f' ||
      !IsCode(i - 1))
    return -1;
  const int open = blanksBeforeParenthesis ? SkipBlanksIn(ifLine.text, ifLine.length, code + 2)
                                           : code + 2;
  if (open >= ifLine.length || ifLine.text[open] != '(') return -1;
  int start = open + 1;
  if (start < ifLine.length && std::strchr("!*~-", ifLine.text[start]) != nullptr &&
      ifLine.text[start] != '\0')
    ++start;
  int end = start;
  while (end < ifLine.length && IsIdentifierChar(ifLine.text[end])) ++end;
  const int length = end - start;
  if (length == 0) return -1;
  const LineView above = View(i - 1);
  const int aboveCode = SkipBlanksIn(above.text, above.length, 0);
  if (aboveCode + length > above.length ||
      std::strncmp(above.text + aboveCode, ifLine.text + start, static_cast<size_t>(length)) !=
          0 ||
      (aboveCode + length < above.length && IsIdentifierChar(above.text[aboveCode + length])))
    return -1;
  // An assignment that leaves a parenthesis open holds the if line as its continuation, which
  // moves with it behind that parenthesis (as the re-indentation lines it up): the variable
  // would move on ahead of the assignment in every run. That is no if below an assignment.
  int opens = 0, closes = 0;
  CountCharsBefore(above.text, above.length, '(', ')', &opens, &closes);
  if (opens > closes) return -1;
  // A label that a later pass sets apart counts as the empty line that will follow it, so that
  // the next run, which finds that empty line, aligns the same lines.
  if (IsCode(i - 2) && !GetsEmptyLineBelowLater(i - 2)) {
    const LineView before = View(i - 2);
    const int p = SkipBlanksIn(before.text, before.length, 0);
    if (p >= before.length) return -1;
    const char c = before.text[p];
    const bool commentFirst = (c == SIGIL_LINE_COMMENT || c == SIGIL_BLOCK_COMMENT) &&
                              HasMarkerAt(before.text, before.length, p);
    if (!commentFirst && c != '{' && c != '}') return -1;
  }
  return start;
}

}  // namespace

int AlignSpecialIfAt(int i, bool fileBoxAbove) {
  const int start = SpecialIfVariableStart(i, fileBoxAbove, false);
  if (start < 0) return 0;
  const LineView ifLine = View(i);
  const LineView above = View(i - 1);
  const int aboveCode = SkipBlanksIn(above.text, above.length, 0);
  std::string out;
  AppendReadGap(out, 0, VisualColumn(ifLine.text, start, ENGINE_TAB_WIDTH, 0));
  out.append(above.text + aboveCode, static_cast<size_t>(above.length - aboveCode));
  return StoreLine(i - 1, out);
}

bool IsSpecialIfLine(int i, bool fileBoxAbove) {
  return SpecialIfVariableStart(i, fileBoxAbove, true) >= 0;
}
