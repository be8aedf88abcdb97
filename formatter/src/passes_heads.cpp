// Function head compression: a return type standing on a line of its own is joined to the line
// that names the function, and the head lines are written with tight blanks and pointer marks in
// one style. Reads the head lines (BLOCK_FUNCDEF) that the re-indentation marks.
#include <string>
#include <string_view>
#include <vector>

#include "comment_edit.h"
#include "constant_pattern.h"
#include "engine.h"
#include "line_edit.h"
#include "passes.h"

using namespace lines;

namespace {

// A head line holding more parentheses than this is left as it is.
constexpr int MAX_HEAD_PARENS = 5;

int ClassOf(int i) {
  return Exists(i) ? RecordOf(i)->BlockClass : -1;
}

int TrimmedEnd(const std::string& t) {
  int end = static_cast<int>(t.size());
  while (end > 0 && IsBlank(t[static_cast<size_t>(end) - 1])) --end;
  return end;
}

// Where the scan of a name line stops: over pointer marks, words and one qualified member name
// ("Class::name", "Class::~Class"); a line that names a function stops at its '('.
int NameLineScanEnd(const std::string& t) {
  const int n = static_cast<int>(t.size());
  int p = Indent(t);
  for (;;) {
    bool last = false;
    if (p < n && t[static_cast<size_t>(p)] == '*') {
      p = SkipBlanks(t, static_cast<size_t>(p) + 1);
      last = true;
    }
    if (p >= n || !IsNameChar(t[static_cast<size_t>(p)])) return p;
    while (p < n && IsNameChar(t[static_cast<size_t>(p)])) ++p;
    p = SkipBlanks(t, static_cast<size_t>(p));
    if (p + 1 < n && t[static_cast<size_t>(p)] == ':' && t[static_cast<size_t>(p) + 1] == ':') {
      p = SkipBlanks(t, static_cast<size_t>(p) + 2);
      if (p < n && t[static_cast<size_t>(p)] == '~') p = SkipBlanks(t, static_cast<size_t>(p) + 1);
      while (p < n && IsNameChar(t[static_cast<size_t>(p)])) ++p;
      return SkipBlanks(t, static_cast<size_t>(p));
    }
    if (last) return p;
  }
}

// True when text written behind t would land inside a comment: t ends in a line comment or
// in a line of a comment that goes on over the next lines.
bool EndsInOpenComment(const std::string& t) {
  const int end = TrimmedEnd(t);
  const int at = end - MARKER_LENGTH;
  if (at < 0 || !IsCommentSigil(t[static_cast<size_t>(at)]) || MarkerItemAt(t.data(), end, at) < 0)
    return false;
  const char sigil = t[static_cast<size_t>(at)];
  return sigil != SIGIL_BLOCK_COMMENT && sigil != SIGIL_COMMENT_LAST;
}

// True when t holds a ')' that closes no '(' before it on the line.
bool HasUnopenedParen(const std::string& t) {
  int depth = 0;
  for (const char c : t) {
    if (c == '(') ++depth;
    if (c == ')' && --depth < 0) return true;
  }
  return false;
}

// True when t leaves a '(' open at its end.
bool LeavesParenOpen(const std::string& t) { return ParenBalance(t) > 0; }

// True when t, walked afresh, lines the lines below it up behind its first '(': it leaves a
// parenthesis open, and no brace stands behind that '('.
bool OpensParenRun(const std::string& t) {
  const size_t open = t.find('(');
  return open != std::string::npos && LeavesParenOpen(t) &&
         FindBrace(t, open) == std::string::npos;
}

// Joins the return type on head line i with the name line below it. True when joined. The empty
// lines between them that a later pass of the run removes are passed over and go now.
bool JoinReturnType(int i) {
  if (!IsCode(i)) return false;
  int below = i + 1;
  if (HeadEmptyLinesRemovedInRun)
    while (ClassOf(below) == BLOCK_FUNCDEF && KindOf(below) == LINE_EMPTY) ++below;
  if (ClassOf(below) != BLOCK_FUNCDEF || !IsCode(below)) return false;
  const std::string type = Text(i);
  const std::string name = Text(below);
  const int stop = NameLineScanEnd(name);
  if (stop >= static_cast<int>(name.size()) || name[static_cast<size_t>(stop)] != '(') return false;
  // A message map's first line that the run's wizard clean-up tidied its map by stays at the
  // start of its line: behind a type, the next run reads no map there and lays its lines out anew.
  if (MessageMapsTidiedInRun &&
      ConstantPatternOf("BEGIN_MESSAGE_MAP\\.(").Prefix(std::string_view(name).substr(
          static_cast<size_t>(Indent(name)))) > 0)
    return false;
  const int end = TrimmedEnd(type);
  // Behind a ')' of the type line that closes no '(' of it, the next run's re-indentation lines
  // up the lines that continue the name line's open '(' otherwise than the alignment below.
  if (end <= Indent(type) || EndsInOpenComment(type) || comments::EndsInOpenLiteral(type) ||
      (HasUnopenedParen(type) && LeavesParenOpen(name)))
    return false;
  std::string joined = type.substr(0, static_cast<size_t>(end)) + ' ' +
                       name.substr(static_cast<size_t>(Indent(name)));
  // A type line whose code ends in ',' keeps its brace through the split; once joined, the next
  // run's split would take it off again: the lines stay apart.
  if (BracesSplitInRun && BraceSplitMayPart(joined)) return false;
  // The lines above the head in its code run, as the run's declaration alignment left them.
  const int runStart = CodeRunStart(i);
  std::vector<std::string> above;
  if (GlobalDeclarationsAlignedInRun)
    for (int l = runStart; l < i; ++l) above.push_back(Text(l));
  if (below > i + 1) {
    // Without the empty lines the next run's walk reaches the name line from the type line,
    // where this run's walk started afresh at it: the lines below get that walk's layout.
    LineList.RemoveRange(i + 1, below);
    below = i + 1;
    if (RelayContinuationsJoinedAt(below, below) >= below) {
      const std::string relaid = Text(below);
      joined = type.substr(0, static_cast<size_t>(end)) + ' ' +
               relaid.substr(static_cast<size_t>(Indent(relaid)));
    }
  }
  LineList.RemoveRange(i + 1, below + 1);
  SetLineTextAsRead(i, joined);
  // The lines that continue the head's parameter list line up behind its '(' again; where the
  // next run re-indents, as its walk from the start of the code run lines them up (the joined
  // line may itself continue a parenthesis left open above it).
  if (LinesReindented) {
    // A name line that lined the lines below it up behind its '(' may not do so once joined
    // (a brace of the type stands behind the joined line's first '('): those lines get the
    // layout that the next run's walk gives them.
    const int continued = OpensParenRun(name) && !OpensParenRun(joined)
                              ? LastParenContinuation(i, name)
                              : i;
    AlignParenContinuations(i, i);
    RelayContinuationsOfMovedLines(i, i);
    if (continued > i) LayOutInsertedLines(i + 1, continued);
    // A brace of the type line ends on the joined line a run of lines continuing a parenthesis
    // opened above it: the next run's walk no longer takes the lines below behind the '('.
    else if (FindBrace(type) != std::string::npos) LayOutLinesBelowJoinedBrace(i);
  }
  // The joins of the run's heads and calls, which ran before, take the joined head in the next
  // run.
  if (JoinWrittenHead(i) == 0) JoinWrittenCall(i);
  // The layouts above walk the code run from its start and give the lines above the head the
  // indentation of the next run's re-indentation, behind which that run's declaration alignment
  // lays them out again: the ones they moved get that alignment now.
  int first = -1, last = -1;
  ChangedLines(runStart, above, &first, &last);
  AlignWrittenGlobalDeclarations(first, last);
  // The joined line may now read as a call, which the next run's call run alignment lays out
  // with the calls above it in the code run: it is laid out with them now.
  if (BracketSectionsAlignedInRun)
    AlignBracketSectionsIn(runStart, i, BracketSectionParameters[0], BracketSectionParameters[1],
                           BracketSectionParameters[2], BracketSectionParameters[3]);
  return true;
}

// The chars that no rule of the head tightening looks at: they are copied as they stand.
struct HeadPlainSet {
  bool in[256] = {};
  constexpr HeadPlainSet() {
    for (int c = 0; c < 256; ++c) in[c] = true;
    for (const char c : {' ', '\t', ';', '(', ')', '=', ',', '*', '&'})
      in[static_cast<unsigned char>(c)] = false;
    for (int c = 0; c < 256; ++c)
      if (kSigils.in[c]) in[c] = false;
  }
};
inline constexpr HeadPlainSet kHeadPlain{};

// The text of line i where it stands (empty when there is no such line).
std::string_view TextHere(int i) {
  return ViewOf(i);
}

// Head line t with tight blanks and pointer marks in one style, into out. False when the line is
// left as it is: it holds a ';', a ')' without its '(', a '=' or ',' outside the parentheses
// (with tightening), no or more than five '(', an unclosed '(', or nothing changes. The copy
// starts as if behind a blank, so that tightening also takes the indentation of a head's
// continuation line. A blank that a rule drops stays where the characters on both sides would
// otherwise read as another token.
bool TightenHeadLine(std::string_view t, bool tighten, bool pointers, std::string& out) {
  const int n = static_cast<int>(t.size());
  out.clear();
  // Whether dropping the blanks from q on would let the written text fuse with what follows.
  auto fusesAcross = [&](int q) {
    while (q < n && IsBlank(t[static_cast<size_t>(q)])) ++q;
    return q < n && JoiningWouldFuse(out.data(), static_cast<int>(out.size()), t.data() + q, n - q);
  };
  char prev = ' ';
  int opens = 0, depth = 0;
  for (int p = 0; p < n;) {
    const char c = t[static_cast<size_t>(p)];
    if (kHeadPlain.in[static_cast<unsigned char>(c)]) {
      int e = p + 1;
      while (e < n && kHeadPlain.in[static_cast<unsigned char>(t[static_cast<size_t>(e)])]) ++e;
      out.append(t, static_cast<size_t>(p), static_cast<size_t>(e - p));
      prev = t[static_cast<size_t>(e) - 1];
      p = e;
      continue;
    }
    if (IsSigil(c) && MarkerItemAt(t.data(), n, p) > 0) {
      // "*" and a comment's "/*" must not touch.
      if ((c == SIGIL_BLOCK_COMMENT || c == SIGIL_COMMENT_FIRST) && prev == '*') out += ' ';
      out.append(t, static_cast<size_t>(p), MARKER_LENGTH);
      prev = c;
      p += MARKER_LENGTH;
      continue;
    }
    if (c == ';' || (c == ')' && depth == 0)) return false;
    ++p;
    if (IsBlank(c)) {
      const bool afterBlank = tighten && prev == ' ';
      const bool afterMark =
          (tighten && (prev == ',' || prev == '=')) || (pointers && (prev == '*' || prev == '&'));
      if (afterBlank || (afterMark && !fusesAcross(p - 1))) continue;
      out += tighten ? ' ' : c;
      prev = ' ';
      continue;
    }
    if (tighten && (c == '=' || c == ',')) {
      if (depth == 0) return false;
      if (prev == ' ' && !out.empty() && out.back() == ' ' &&
          !JoiningWouldFuse(out.data(), static_cast<int>(out.size()) - 1, t.data() + p - 1,
                            n - p + 1))
        out.pop_back();
      out += c;
      prev = c;
      continue;
    }
    if (pointers && (c == '*' || c == '&') && prev != ' ' && prev != '*' && prev != '&') out += ' ';
    if (c == '(') {
      ++opens;
      ++depth;
    } else if (c == ')') {
      --depth;
      if (tighten && depth == 0 && p < n &&
          (IsNameChar(t[static_cast<size_t>(p)]) || IsBlank(t[static_cast<size_t>(p)]))) {
        out += ") ";
        prev = ' ';
        continue;
      }
    }
    out += c;
    prev = c;
  }
  return depth == 0 && opens >= 1 && opens <= MAX_HEAD_PARENS && out != t;
}

// The line of the head around line i that the head join starts from: the first code line of
// its run of head lines; -1 when the head join does not run.
int HeadJoinStart(int i) {
  if (!HeadsJoinedInRun) return -1;
  while (ClassOf(i - 1) == BLOCK_FUNCDEF) --i;
  while (!IsCode(i)) ++i;
  return i;
}

// The head join took lines into line i behind a rewrite that made the head narrower: the joined
// line may be a return type to the head line below it, which the return-type join (run before)
// passed over, as it read the head's first line as it stood (ending in a line comment that the
// head join made a block comment, or above a line that was no name line). The next run's
// compression joins them from the head's first line; so does this run's now.
void ReturnTypeJoinBehindHeadJoin(int i) {
  if (ClassOf(i - 1) != BLOCK_FUNCDEF) JoinWrittenReturnType(i);
}

// The parameters of this run's head compression, for the head lines that later passes write.
bool runTighten = false;
bool runPointers = false;

// Writes tightened text line into head line i; true when the text changed. A tightening that
// takes the line's indentation moves it on from where the re-indentation put it (behind an open
// parenthesis, say): the comments whose insides that re-indentation encoded there get their
// texts from before back and are encoded once, where the line ends up, as the next run's
// compression leaves the written line behind its own re-indentation.
bool WriteTightenedHeadLine(int i, const std::string& line) {
  const std::string_view t = TextHere(i);
  const bool given =
      runTighten && !t.empty() && IsBlank(t[0]) && GiveHeadCommentsTextsBeforeReindent(i);
  const bool changed = SetLineTextAsRead(i, line) != 0;
  if (given) RetabLineAsRead(i, 0);
  return changed;
}

// The tightening of CompressFunctionLines for the lines from..last (fewer where the head join
// takes lines into others); the number of lines rewritten.
int TightenHeadLines(int from, int last) {
  int rewritten = 0;
  std::string line;
  for (int i = from; i <= last && i < Count(); ++i) {
    if (ClassOf(i) != BLOCK_FUNCDEF || !IsCode(i)) continue;
    // The line is read where it stands: the tightened text goes into line.
    if (!TightenHeadLine(TextHere(i), runTighten, runPointers, line) ||
        !WriteTightenedHeadLine(i, line))
      continue;
    ++rewritten;
    // The head may now be narrow enough for the run's head join, which ran before: the next run
    // joins it there and then tightens the joined line.
    // The walk goes back to the joined line only when the join took lines into it: a join that
    // only collapsed blanks would otherwise be undone by the tightening, and again, for ever.
    // A joined head on the first item keeps the join's blanks, as the next run passes it over.
    const int first = HeadJoinStart(i);
    const int before = Count();
    if (first >= 0 && JoinWrittenHead(first) != 0) {
      if ((first != 0 || BoxesInsertedInRun) &&
          TightenHeadLine(TextHere(first), runTighten, runPointers, line))
        WriteTightenedHeadLine(first, line);
      ReturnTypeJoinBehindHeadJoin(first);
      last -= before - Count();
      if (Count() < before) i = first;
    }
  }
  return rewritten;
}

}  // namespace

void StartHeadCompressionRun(int blanks, int pointers) {
  runTighten = blanks != 0;
  runPointers = pointers != 0;
}

int CompressFunctionLines(int blanks, int pointers) {
  runTighten = blanks != 0;
  runPointers = pointers != 0;
  for (int i = 0; i + 1 < Count(); ++i) {
    if (ClassOf(i) != BLOCK_FUNCDEF) continue;
    // Looking again at the joined line gives in one run what further runs would join.
    while (ClassOf(i + 1) == BLOCK_FUNCDEF && JoinReturnType(i)) {
    }
    while (ClassOf(i + 1) == BLOCK_FUNCDEF) ++i;  // the rest of the head
  }
  if (blanks == 0 && pointers == 0) return 0;
  // A head on the first item is passed over, unless a box will stand above it in the next run.
  return TightenHeadLines(BoxesInsertedInRun ? 0 : 1, Count() - 1);
}

int CompressWrittenHead(int first, int last) {
  if (!HeadLinesTightenedInRun) return 0;
  return TightenHeadLines(first == 0 && !BoxesInsertedInRun ? 1 : first, last);
}

int TightenWrittenHeadLine(int i) {
  if (!HeadLinesTightenedInRun || (i == 0 && !BoxesInsertedInRun) ||
      ClassOf(i) != BLOCK_FUNCDEF || !IsCode(i))
    return 0;
  std::string line;
  return TightenHeadLine(TextHere(i), runTighten, runPointers, line) &&
                 WriteTightenedHeadLine(i, line)
             ? 1
             : 0;
}

bool HeadTighteningTakesIndentation(int i) {
  if (!HeadLinesTightenedInRun || !runTighten || (i == 0 && !BoxesInsertedInRun) ||
      ClassOf(i) != BLOCK_FUNCDEF || !IsCode(i))
    return false;
  const std::string_view t = TextHere(i);
  std::string line;
  return !t.empty() && IsBlank(t[0]) && TightenHeadLine(t, runTighten, runPointers, line);
}

int JoinWrittenReturnType(int i) {
  if (!ReturnTypesJoinedInRun || ClassOf(i) != BLOCK_FUNCDEF) return 0;
  const int before = Count();
  while (ClassOf(i + 1) == BLOCK_FUNCDEF && JoinReturnType(i)) {
  }
  if (Count() == before) return 0;
  TightenWrittenHeadLine(i);
  return before - Count();
}

int JoinNarrowedHead(int i) {
  if (ClassOf(i) != BLOCK_FUNCDEF || HeadJoinStart(i) != i) return 0;
  const int before = Count();
  if (JoinWrittenHead(i) == 0) return 0;
  TightenWrittenHeadLine(i);
  ReturnTypeJoinBehindHeadJoin(i);
  return before - Count();
}
