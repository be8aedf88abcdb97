// Empty lines around statements: removed inside a control statement (below its head, before its
// else) and between closing braces, added behind blocks and around case and goto labels; also
// the join of an else line with the if line below it. Lines are read in place.
#include <cstring>
#include <string>
#include <string_view>

#include "engine.h"
#include "line_edit.h"
#include "passes.h"

using namespace lines;

namespace {

// The first character of item i behind tabs and blanks (line ends too with white), or '\0'.
char FirstCodeChar(int i, bool white = false) {
  if (!Exists(i)) return '\0';
  const char* t = LineList.UncheckedText(i);
  const int n = LineList.UncheckedLength(i);
  int k = 0;
  while (k < n && (white ? IsWhite(t[k]) : IsBlank(t[k]))) ++k;
  return k < n ? t[k] : '\0';
}

int CodeStart(const char* t, int n) {
  int k = 0;
  while (k < n && IsBlank(t[k])) ++k;
  return k;
}

// True when t holds word at k, not followed by a word character: a letter of the upper half of
// the code page behind it makes a name of it, as the re-indentation's keyword tests read it.
bool WordHere(const char* t, int n, int k, const char* word) {
  const int length = static_cast<int>(std::strlen(word));
  return k + length <= n && std::memcmp(t + k, word, static_cast<size_t>(length)) == 0 &&
         (k + length == n || !IsWordChar(t[k + length]));
}

bool IsLineCommentAt(const char* t, int n, int k) {
  return k < n && t[k] == SIGIL_LINE_COMMENT && HasMarkerAt(t, n, k);
}

// ---- Control statements ---------------------------------------------------------------------

struct TargetTest {
  bool brace;  // the item below must begin with '{' (alone), or may be anything (with code)
  bool code;   // the item below must not begin with '{' (alone)
  bool Passes(char first) const {
    if (brace && code) return true;
    return brace ? first == '{' : first != '{';
  }
};

// The first item below line i that is not one of at most maxLines empty items; -1 when the
// list ends first.
int TargetBelow(int i, int maxLines) {
  int j = i + 1;
  while (j < Count() && j - i <= maxLines && KindOf(j) == LINE_EMPTY) ++j;
  return j < Count() ? j : -1;
}

// Removes the empty items between line i and the target below it while the target passes;
// looking again at the same place gives in one run what further runs would remove.
int TrimBelow(int i, int maxLines, bool (*passes)(int target, const TargetTest&),
              const TargetTest& test) {
  int removed = 0;
  for (;;) {
    const int j = TargetBelow(i, maxLines);
    if (j <= i + 1 || !passes(j, test)) return removed;
    LineList.RemoveRange(i + 1, j);
    removed += j - i - 1;
  }
}

bool HeadTargetPasses(int j, const TargetTest& test) {
  return test.Passes(FirstCodeChar(j));
}

bool ElseTargetPasses(int j, const TargetTest&) {
  return FirstCodeChar(j) != '{';
}

// A head of for, if, switch or while whose condition closes on the line as its last code, with
// no brace behind the keyword.
bool IsControlHead(const char* t, int n) {
  static const char* const kWords[] = {"for", "if", "switch", "while"};
  if (n <= 0) return false;
  // The condition's ')' ends the code of every head: most lines are told by that alone, the
  // rest by a control word before a parenthesis.
  const int end = CodeEndBeforeComments(t, n);
  if (end <= 0 || t[end - 1] != ')') return false;
  if (!ControlWordBeforeParen(std::string_view(t, static_cast<size_t>(n)))) return false;
  for (const char* word : kWords) {
    const int length = static_cast<int>(std::strlen(word));
    for (const char* p = t; (p = static_cast<const char*>(
                                 std::memchr(p, word[0], static_cast<size_t>(t + n - p)))) !=
                            nullptr;
         ++p) {
      const int at = static_cast<int>(p - t);
      if (at + length > n || std::memcmp(p, word, static_cast<size_t>(length)) != 0) continue;
      if (at > 0 && IsWordChar(t[at - 1])) continue;
      const int behind = at + length;
      if (behind >= n || !(IsBlank(t[behind]) || t[behind] == '(')) continue;
      int k = behind;
      while (k < n && IsBlank(t[k])) ++k;
      if (k >= n || t[k] != '(') continue;
      if (std::memchr(t + behind, '{', static_cast<size_t>(n - behind)) != nullptr ||
          std::memchr(t + behind, '}', static_cast<size_t>(n - behind)) != nullptr)
        continue;
      int depth = 0;
      for (; k < n; ++k) {
        if (t[k] == '(') ++depth;
        if (t[k] == ')' && --depth == 0) break;
      }
      if (k < n && k + 1 == end) return true;
    }
  }
  return false;
}

// Position behind a standalone "else" behind which only comments follow, or -1.
int LoneElseEnd(const char* t, int n) {
  const std::string_view text(t, n > 0 ? static_cast<size_t>(n) : 0);
  for (size_t found = text.find("else"); found != std::string_view::npos;
       found = text.find("else", found + 1)) {
    const int at = static_cast<int>(found);
    if (at > 0 && IsWordChar(t[at - 1])) continue;
    if (at + 4 < n && IsWordChar(t[at + 4])) continue;
    if (OnlyCommentsFollow(t + at + 4, n - at - 4) != 0) return at + 4;
  }
  return -1;
}

// The line above the else line i over at most maxLines empty items (item 0 never passed over),
// when its last code character passes the test; -1 otherwise.
int LineAboveElse(int i, int maxLines, const TargetTest& test) {
  int k = i - 1;
  while (k > 0 && static_cast<long long>(k) >= static_cast<long long>(i) - maxLines &&
         KindOf(k) == LINE_EMPTY)
    --k;
  if (k < 0) return -1;
  const char* t = LineList.TextAt(k);
  const int end = CodeEndBeforeComments(t, LineList.LengthAt(k));
  const bool brace = end > 0 && t[end - 1] == '}';
  if (test.brace && test.code) return k;
  return test.brace == brace ? k : -1;
}

// Joins the else line i with the if line below it; true when joined.
bool JoinElseIf(int i) {
  const char* t = LineList.TextAt(i);
  const int n = LineList.LengthAt(i);
  int w = CodeStart(t, n);
  // "} else" alone becomes an else line of its own when the braces are split later in the run;
  // joining it now gives at once what the next run would join.
  bool afterBrace = false;
  if (BracesSplitInRun && w < n && t[w] == '}') {
    int e = w + 1;
    while (e < n && IsBlank(t[e])) ++e;
    afterBrace = WordHere(t, n, e, "else") && CodeStart(t + e + 4, n - e - 4) == n - e - 4;
    if (afterBrace) w = e;
  }
  if (!WordHere(t, n, w, "else")) return false;
  const int behind = w + 4;
  if (OnlyCommentsFollow(t + behind, n - behind) != 1) return false;
  if (!IsCode(i + 1)) return false;
  const char* u = LineList.TextAt(i + 1);
  const int m = LineList.LengthAt(i + 1);
  const int v = CodeStart(u, m);
  if (!WordHere(u, m, v, "if")) return false;
  int open = v + 2;
  while (open < m && IsBlank(u[open])) ++open;
  if (open >= m || u[open] != '(') return false;
  int close = 0;
  if (FindMatchingParen(u, open, i + 1, &close, 2) != i + 1) return false;
  const int ifComments = OnlyCommentsFollow(u + close, m - close);
  if (ifComments == 0) return false;
  int c = behind;
  while (c < n && IsWhite(t[c])) ++c;
  int e = n;
  while (e > c && IsWhite(t[e - 1])) --e;
  // The else's comments would go behind the if line's comments: behind a comment that runs on
  // to the next line they would stand inside it, and its "*/" would close it there.
  if (e > c && ifComments == 2) return false;
  std::string joined = std::string(t, static_cast<size_t>(behind)) + " " +
                       std::string(u + v, static_cast<size_t>(m - v));
  const bool withComments = e > c;
  if (withComments) {
    const std::string comments(t + c, static_cast<size_t>(e - c));
    while (!joined.empty() && IsWhite(joined.back())) joined.pop_back();
    if (joined.size() < 55) joined.append(55 - joined.size(), ' ');
    joined += " " + comments;
  }
  SetLineTextAsRead(i, joined);
  Remove(i + 1);
  return true;
}

// ---- Closing braces, blocks and labels -------------------------------------------------------

// '}' followed only by capital letters, then nothing or directly a line comment.
bool IsClosingBraceLine(int i) {
  if (!IsCode(i)) return false;
  const char* t = LineList.TextAt(i);
  const int n = LineList.LengthAt(i);
  int k = CodeStart(t, n);
  if (k >= n || t[k] != '}') return false;
  for (++k; k < n && t[k] >= 'A' && t[k] <= 'Z';) ++k;
  return k == n || IsLineCommentAt(t, n, k);
}

// One or more '}' with only whitespace between them, up to the end or a line comment.
bool IsBlockEndLine(const char* t, int n) {
  int k = 0;
  while (k < n && IsWhite(t[k])) ++k;
  if (k >= n || t[k] != '}') return false;
  for (; k < n; ++k) {
    if (t[k] == '}' || IsWhite(t[k])) continue;
    return IsLineCommentAt(t, n, k);
  }
  return true;
}

bool BeginsStatement(const char* t, int n, int mode) {
  int k = 0;
  while (k < n && IsWhite(t[k])) ++k;
  if (k >= n) return false;
  if (mode == 0) return WordHere(t, n, k, "if") || WordHere(t, n, k, "for") || WordHere(t, n, k, "while");
  const char c = t[k];
  return (IsNameChar(c) || c == '(' || c == ')' || c == '*') && !WordHere(t, n, k, "else");
}

// (Inline: the walks ask it of every line, and most are told by the char their code begins
// with, as ReadsAsCaseLabel would tell them.)
inline bool IsCaseLabelLine(int i) {
  if (!Exists(i)) return false;
  const char* const t = LineList.UncheckedText(i);
  const int n = LineList.UncheckedLength(i);
  const int k = CodeStart(t, n);
  return k < n && (t[k] == 'c' || t[k] == 'd') && ReadsAsCaseLabel(t, n);
}

// Length of the identifier at t[k] (not beginning with a digit), 0 when there is none.
int IdentifierAt(const char* t, int n, int k) {
  if (k >= n || !IsNameChar(t[k]) || (t[k] >= '0' && t[k] <= '9')) return 0;
  int e = k;
  while (e < n && IsNameChar(t[e])) ++e;
  return e - k;
}

// Position of the ':' when the code of item i is an identifier, blanks and ':'; -1 otherwise.
int LabelColon(int i, int* identifierStart, int* identifierLength) {
  if (!Exists(i)) return -1;
  const char* t = LineList.UncheckedText(i);
  const int n = LineList.UncheckedLength(i);
  // Most lines hold no ':' at all: they are told by one search.
  if (!HoldsFactChar(i, ':', FACT_COLON)) return -1;
  const int k = CodeStart(t, n);
  const int length = IdentifierAt(t, n, k);
  if (length == 0) return -1;
  int c = k + length;
  while (c < n && IsBlank(t[c])) ++c;
  if (c >= n || t[c] != ':') return -1;
  *identifierStart = k;
  *identifierLength = length;
  return c;
}

bool IsLabelledLine(int i) {
  int start = 0, length = 0;
  return LabelColon(i, &start, &length) >= 0;
}

// IsGotoLabelLine for a line that holds a ':'.
bool IsGotoLabelLineWithColon(int i) {
  int start = 0, length = 0;
  const int colon = LabelColon(i, &start, &length);
  if (colon < 0) return false;
  const char* t = LineList.TextAt(i);
  const int n = LineList.LengthAt(i);
  static const char* const kNoLabels[] = {"default", "private", "public", "protected"};
  for (const char* word : kNoLabels)
    if (static_cast<int>(std::strlen(word)) == length &&
        std::memcmp(t + start, word, static_cast<size_t>(length)) == 0)
      return false;
  int k = colon + 1;
  while (k < n && IsBlank(t[k])) ++k;
  return k == n || IsLineCommentAt(t, n, k);
}

// True when item i holds a goto label alone, a line comment at most behind it. (Inline: the walks
// ask it of every line, and most are told by the ':' they lack.)
inline bool IsGotoLabelLine(int i) {
  return HoldsFactChar(i, ':', FACT_COLON) && IsGotoLabelLineWithColon(i);
}

bool BeginsWithBrace(int i) {
  const char c = FirstCodeChar(i);
  return c == '{' || c == '}';
}

// Empty lines after and before the labels that isLabel finds, unless the neighbour below passes
// adjacentAfter or the one above passes adjacentBefore.
// True when item i is a control head whose statement follows on the next line, or a line whose
// parenthesis stays open: an empty line there would part them, and the next run's
// re-indentation would then place the next line differently.
bool AwaitsStatement(int i) {
  if (!IsCode(i)) return false;
  const char* t = LineList.TextAt(i);
  const int n = LineList.LengthAt(i);
  return IsControlHead(t, n) || CountCharBefore(t, n, '(') > CountCharBefore(t, n, ')');
}

// True when item i goes on with a block comment opened on a line above it: an empty line put in
// above it would become a line of that comment, and the next run would find the label's line in
// front of a code line again.
bool ContinuesComment(int i) {
  if (!IsCode(i)) return false;
  const char* t = LineList.TextAt(i);
  const int n = LineList.LengthAt(i);
  int k = 0;
  while (k < n && IsWhite(t[k])) ++k;
  return k < n && (t[k] == SIGIL_COMMENT_MIDDLE || t[k] == SIGIL_COMMENT_LAST) &&
         HasMarkerAt(t, n, k);
}

// True when an empty line put in below line i would stand inside a function head (below one of
// its lines, above its last line or its brace) whose empty lines the run takes out: the next
// run's trim, which runs before these passes, would take it out again.
bool InsideTrimmedHeadBelow(int i) {
  return HeadEmptyLinesRemovedInRun && i >= 0 && i < Count() &&
         LineRecordAt(i)->BlockClass == BLOCK_FUNCDEF;
}

// True when line i goes on with the condition of a control head above it (the label's line closes
// it): the statement behind the head follows on the next line, and an empty line there would part
// them for the next run's re-indentation. Where no statement follows (a preprocessor line or a
// comment below), the next run's condition walk, in the brace modes that re-indent, takes an
// empty line put in there for the statement and lines the condition's lines up behind the
// keyword, where this run's walk left them behind the parenthesis: no empty line goes in there
// either.
bool ClosesHeadAbove(int i) {
  const int head = FirstHeadReaching(i + 1);
  if (head >= 0 && head < i) return true;
  return LinesReindented && !ReindentKeepsIndentation() && HeadClosingWithoutStatementOn(i) >= 0;
}

// The trailing-comment layout that ran before these passes, which the lines laid out anew get.
struct TrailingLayout {
  bool on;
  int target;
  int from;
};

// (The label test, asked of every line, is compiled into the walk.)
template <bool (*isLabel)(int)>
int BlankLinesAround(int before, int after, bool (*adjacentAfter)(int),
                     bool (*adjacentBefore)(int), const TrailingLayout& trailing) {
  int inserted = 0;
  for (int i = 1; i + 1 < Count(); ++i) {
    if (!isLabel(i)) continue;
    // An empty line put in ends a run of lines continuing an open parenthesis above the label
    // for the next run: the lines below it get their level now, and the trailing-comment layout
    // the next run gives them there.
    if (after != 0 && KindOf(i + 1) != LINE_EMPTY && !adjacentAfter(i + 1) &&
        !AwaitsStatement(i) && !ClosesHeadAbove(i) && !ContinuesComment(i + 1) &&
        !InsideTrimmedHeadBelow(i)) {
      InsertEmpty(i + 1);
      RelayContinuationsSplitAtBehindTrailingLayout({i + 1}, trailing.on, trailing.target,
                                                    trailing.from);
      ++inserted;
    }
    if (before != 0 && KindOf(i - 1) != LINE_EMPTY && !adjacentBefore(i - 1) &&
        !AwaitsStatement(i - 1) && !InsideTrimmedHeadBelow(i - 1)) {
      InsertEmpty(i);
      RelayContinuationsSplitAtBehindTrailingLayout({i}, trailing.on, trailing.target,
                                                    trailing.from);
      ++inserted;  // the label, now at i + 1, is looked at again
    }
  }
  // The lines of a message map that the tidy behind the clean-up's walk laid out and an empty
  // line put in laid out anew get the tidy's layout back.
  if (inserted > 0) RetidyMessageMapLines(trailing.on, trailing.target, trailing.from);
  return inserted;
}


bool StaysAfterCaseLabel(int i) {
  return BeginsWithBrace(i) || IsCaseLabelLine(i);
}

bool StaysNextToGotoLabel(int i) {
  return BeginsWithBrace(i) || IsLabelledLine(i);
}

}  // namespace

bool ReadsAsCaseLabel(const char* t, int n) {
  const int k = CodeStart(t, n);
  if (k + 4 < n && std::memcmp(t + k, "case", 4) == 0 && IsBlank(t[k + 4])) return true;
  return k + 7 < n && std::memcmp(t + k, "default", 7) == 0 &&
         (t[k + 7] == ':' || IsBlank(t[k + 7]));
}

bool GetsEmptyLineBelowLater(int i) {
  return GetsEmptyLineBelowLater(i, IsCaseLabelLine);
}

bool GetsEmptyLineBelowLater(int i, bool (*isCaseLabel)(int)) {
  // A label on the first line is passed over, unless the file box will stand above it.
  if (i < (FileTopEmptiedInRun ? 0 : 1) || i + 1 >= Count() || KindOf(i + 1) == LINE_EMPTY ||
      AwaitsStatement(i) || ClosesHeadAbove(i) || ContinuesComment(i + 1) ||
      InsideTrimmedHeadBelow(i))
    return false;
  if (CaseLabelsSetApartInRun && isCaseLabel(i))
    return !BeginsWithBrace(i + 1) && !isCaseLabel(i + 1);
  if (GotoLabelsSetApartInRun && IsGotoLabelLine(i)) return !StaysNextToGotoLabel(i + 1);
  return false;
}

bool GetsEmptyLineAboveLater(int i) {
  return GetsEmptyLineAboveLater(i, IsCaseLabelLine);
}

bool GetsEmptyLineAboveLater(int i, bool (*isCaseLabel)(int)) {
  if (i < 1 || i + 1 >= Count() || KindOf(i - 1) == LINE_EMPTY || AwaitsStatement(i - 1) ||
      InsideTrimmedHeadBelow(i - 1))
    return false;
  if (CaseLabelsSetApartAboveInRun && isCaseLabel(i)) return !isCaseLabel(i - 1);
  if (GotoLabelsSetApartAboveInRun && IsGotoLabelLine(i)) return !StaysNextToGotoLabel(i - 1);
  return false;
}

int LaterEmptyLineSplitAbove(int i) {
  if (!CaseLabelsSetApartInRun && !GotoLabelsSetApartInRun && !CaseLabelsSetApartAboveInRun &&
      !GotoLabelsSetApartAboveInRun)
    return -1;
  for (int k = i; k > 0 && IsCode(k - 1); --k)
    if (GetsEmptyLineAboveLater(k) || GetsEmptyLineBelowLater(k - 1)) return k;
  return -1;
}

int TrimBlankLinesAboveElse(int beforeBrace, int beforeCode, int maxLines) {
  int count = 0;
  const TargetTest test = {beforeBrace != 0, beforeCode != 0};
  if ((!test.brace && !test.code) || maxLines <= 0) return 0;
  for (int i = 0; i < Count(); ++i) {
    // An else with no empty item right above it (or only the first item) has none to lose.
    if (i < 2 || KindOf(i - 1) != LINE_EMPTY || !IsCode(i)) continue;
    const char* t = LineList.TextAt(i);
    const int n = LineList.LengthAt(i);
    if (!WordHere(t, n, CodeStart(t, n), "else")) continue;
    // Looking again gives in one run what further runs would remove.
    for (int above = LineAboveElse(i, maxLines, test); above >= 0 && above + 1 < i;
         above = LineAboveElse(i, maxLines, test)) {
      LineList.RemoveRange(above + 1, i);
      count += i - above - 1;
      i = above + 1;
    }
  }
  return count;
}

namespace {

// The trim of the run below control heads, for the heads that later passes write.
struct IfBlankLinesRun {
  bool on = false;
  TargetTest test = {false, false};
  int maxLines = 0;
} ifBlankLinesRun;

}  // namespace

void StartIfBlankLinesRun(bool on, int beforeBrace, int beforeCode, int maxLines) {
  ifBlankLinesRun = {on, {beforeBrace != 0, beforeCode != 0}, maxLines};
}

int TrimBlankLinesBelowWrittenHead(int i) {
  const IfBlankLinesRun& run = ifBlankLinesRun;
  if (!run.on || (!run.test.brace && !run.test.code) || run.maxLines <= 0 || !IsCode(i) ||
      !IsControlHead(LineList.TextAt(i), LineList.LengthAt(i)))
    return 0;
  return TrimBelow(i, run.maxLines, HeadTargetPasses, run.test);
}

int TrimBlankLinesAtIf(int beforeBrace, int beforeCode, int maxLines, int joinElseIf,
                       bool fileBoxAbove) {
  StartIfBlankLinesRun(true, beforeBrace, beforeCode, maxLines);
  int count = 0;
  const TargetTest test = {beforeBrace != 0, beforeCode != 0};
  if ((test.brace || test.code) && maxLines > 0) {
    // Only a line with an empty item right below it has empty lines to lose: the others are not
    // read.
    for (int i = 0; i < Count(); ++i)
      if (KindOf(i + 1) == LINE_EMPTY && IsCode(i) &&
          IsControlHead(LineList.TextAt(i), LineList.LengthAt(i)))
        count += TrimBelow(i, maxLines, HeadTargetPasses, test);
    if (test.code)
      for (int i = 0; i < Count(); ++i)
        if (KindOf(i + 1) == LINE_EMPTY && IsCode(i) &&
            LoneElseEnd(LineList.TextAt(i), LineList.LengthAt(i)) >= 0)
          count += TrimBelow(i, maxLines, ElseTargetPasses, test);
    count += TrimBlankLinesAboveElse(beforeBrace, beforeCode, maxLines);
  }
  // An else on the first line is passed over, unless the file box will stand above it.
  if (joinElseIf != 0)
    for (int i = fileBoxAbove ? 0 : 1; i + 1 < Count(); ++i)
      if (IsCode(i) && JoinElseIf(i)) {
        ++count;
        --i;  // the joined line is examined again
      }
  return count;
}

int TrimBlankLinesBetweenBraces() {
  int count = 0;
  for (int i = 0; i < Count() - 3; ++i) {
    // (The empty item below is the first test: most lines have none.)
    if (KindOf(i + 1) != LINE_EMPTY || LevelOf(i) <= 1 || !IsClosingBraceLine(i)) continue;
    const int empties = KindOf(i + 2) == LINE_EMPTY ? 2 : 1;
    if (!IsClosingBraceLine(i + 1 + empties)) continue;
    // Both of two empty lines go: a second run would remove the one that stayed.
    LineList.RemoveRange(i + 1, i + 1 + empties);
    count += empties;
  }
  return count;
}

int InsertLineAfterBlock(int mode) {
  int count = 0;
  for (int i = 0; i + 1 < Count(); ++i) {
    if (!IsCode(i) || !IsCode(i + 1) || LevelOf(i) <= 0 || LevelOf(i + 1) <= 0) continue;
    if (!IsBlockEndLine(LineList.TextAt(i), LineList.LengthAt(i))) continue;
    if (!BeginsStatement(LineList.TextAt(i + 1), LineList.LengthAt(i + 1), mode)) continue;
    const LineRecord* next = LineRecordAt(i + 1);
    InsertEmpty(i + 1, next->Level, next->BlockClass, next->SourceLine);
    ++count;
    ++i;
  }
  return count;
}

int BlankLinesAtCase(int before, int after, bool trailingOn, int trailingTarget,
                     int trailingFrom) {
  // Above a case label only another one stays adjacent: the switch's '{' gets an empty line.
  return BlankLinesAround<IsCaseLabelLine>(before, after, StaysAfterCaseLabel, IsCaseLabelLine,
                                           {trailingOn, trailingTarget, trailingFrom});
}

int BlankLinesAtLabels(int before, int after, bool trailingOn, int trailingTarget,
                       int trailingFrom) {
  return BlankLinesAround<IsGotoLabelLine>(before, after, StaysNextToGotoLabel,
                                           StaysNextToGotoLabel,
                                           {trailingOn, trailingTarget, trailingFrom});
}
