// The fixed order of the formatting passes: each step runs only when its option is on, with the
// parameters it names.
#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "engine.h"
#include "line_edit.h"
#include "passes.h"

namespace {

using S = RunSettings;

struct PassStep {
  int step;
  int guard;  // the Active slot that switches the step on
  void (*run)(const S& s);
};

// Brace mode 1 and 2 re-indent only; any other mode first attaches braces and while. Where the
// wizard clean-up tidies the message maps behind the step, the lines of a map move on from where
// the step puts them (behind a parenthesis left open above): the comments the step re-encodes are
// noted, and the tidy encodes them from their text as read, at the columns it gives them.
void BraceModeStep(const S& s) {
  const int old = s.On(OPT_OLD_STYLE_PARAMETERS) && CurrentFileIsC ? 1 : 0;
  std::optional<CommentTextsNoted> noted;
  if (s.On(OPT_WIZARD_CODE) && s.P(OPT_WIZARD_CODE, 0) != 0) noted.emplace();
  switch (s.P(OPT_BRACE_MODE, 0)) {
    case 1:
      ReindentLines(1, old);
      AlignContinuationLines();
      break;
    case 2:
      ReindentLines(2, old);
      break;
    default:
      AttachBracesToKeywords();
      AttachWhileToBrace();
      ReindentLines(0, old);
      AlignContinuationLines();
      break;
  }
}

// The file box that step 37 puts in stands above the first line in the next run, whose join of
// an else with the if below it takes that line too.
void IfBlankLinesStep(const S& s) {
  const auto trim = [&] {
    return TrimBlankLinesAtIf(s.P(OPT_IF_BLANK_LINES, 0), s.P(OPT_IF_BLANK_LINES, 1),
                              s.P(OPT_IF_BLANK_LINES, 2), s.P(OPT_IF_BLANK_LINES, 3),
                              s.On(OPT_FILE_HEADER));
  };
  // The empty lines the trim takes out may have kept the lines of a call apart from the call
  // join (run before it), which the next run's join then takes, and a line it joins may read as
  // a control head with empty lines below it to the next run's trim: with that option on, both
  // go on now until nothing more is joined.
  for (int trimmed = trim(); trimmed > 0 && s.On(OPT_JOIN_CALLS) &&
                             JoinMultiLineCalls(s.P(OPT_JOIN_CALLS, 0)) > 0;)
    trimmed = trim();
}

// The bare opening line of a star comment that the conversion empties is an empty line where the
// re-indentation's second walk writes it as one (every brace mode but 2), else it is written as
// nothing: the passes between see it as the next run reads it. A comment it turns into a wizard
// hint goes now, as the hints read in went ahead of the passes; a block comment in front of a
// hint that goes behind code then ends the line, and is converted now, as the next run does.
int ConvertToLineCommentsAsWritten(const S& s) {
  const int count = ConvertToLineComments(s.P(OPT_LINE_COMMENTS, 0));
  if (count > 0) {
    SettleEmptiedCommentOpenings(s.On(OPT_BRACE_MODE) && s.P(OPT_BRACE_MODE, 0) != 2);
    if (s.On(OPT_WIZARD_CODE)) DropWizardHints(s.P(OPT_WIZARD_CODE, 0), true);
  }
  return count;
}

// The conversion turns a line of an empty block comment, and the bare opening line of a star
// comment, into an empty line, which the trim of the empty lines at control statements (run
// before it) takes in the next run: with that option on, it takes them now. A call that a
// comment spread over its lines kept from the call join (run before it) is joined by the next
// run's join where the conversion made that comment one line comment or took it out: with that
// option on, it is joined now, ahead of the trim, as the next run's passes run; a brace that the
// join leaves behind a joined control head goes to a line of its own, as the brace moves (run
// behind the join) take it there in the next run.
void LineCommentsStep(const S& s) {
  if (ConvertToLineCommentsAsWritten(s) <= 0) return;
  if (s.On(OPT_JOIN_CALLS) && JoinCallsHeldByConvertedComments(s.P(OPT_JOIN_CALLS, 0)) > 0 &&
      s.On(OPT_BRACE_NEW_LINE)) {
    MoveBraceToNewLine();
    MoveTypeBraceToNewLine();
  }
  if (s.On(OPT_IF_BLANK_LINES)) IfBlankLinesStep(s);
}

// The split puts comments that stood behind a brace at a line end or at the start of a line of
// their own, where the conversion to line comments takes them in the next run: with that option
// on, it takes them now. A call that the split puts at the start of a line is joined there by
// the next run's call join: with that option on, it is joined now, with the braces as the brace
// passes left them (no later brace pass moves one). An else that the split takes off the '}'
// in front of it stands on a line of its own, where the next run's trim of the empty lines at
// control statements (which runs before the split) joins it with an if line below it: with that
// option on, the trim runs now; and again behind the call join, as a control head that it joins
// is one to the next run's trim of the empty lines below it, which runs behind that join.
void SplitBracesStep(const S& s) {
  if (SplitDoubleBraces(s.P(OPT_SPLIT_BRACES, 0)) <= 0) return;
  if (s.On(OPT_IF_BLANK_LINES))
    IfBlankLinesStep(s);
  if (s.On(OPT_LINE_COMMENTS)) ConvertToLineCommentsAsWritten(s);
  if (s.On(OPT_JOIN_CALLS) && JoinCallsWithBracesPlaced(s.P(OPT_JOIN_CALLS, 0)) > 0 &&
      s.On(OPT_IF_BLANK_LINES))
    IfBlankLinesStep(s);
}

// The walks of the alignments around the lines the clean-up's walk edited, going down the list.
struct RealignWalks {
  AroundWalks indexes[2], globalDeclarations, assignments[2], members[2], calls;
  ParenDepthWalk depth;  // the call run alignment's count of the open parentheses

  void Done() {
    for (AroundWalks* w : {&indexes[0], &indexes[1], &globalDeclarations, &assignments[0],
                           &assignments[1], &members[0], &members[1], &calls})
      w->Done();
  }
};

// The column alignments of lines first..last again, in the order of the steps that run them
// (with the array-index alignment behind the steps that move the '['s it lined up), each for
// the runs that hold one of those lines: those of the alignments whose runs hold code lines
// alone (lineRuns), and the call runs, which take in comment lines too (callRuns). The
// alignment in blocks walks a few code runs above the lines, the others the whole run of lines
// their runs may reach over, which earlier walks may have gone over already.
void RealignLines(const S& s, int first, int last, bool lineRuns, bool callRuns,
                  RealignWalks& walks) {
  const bool indexes = s.On(OPT_ARRAY_BRACKETS);
  const int reach = s.P(OPT_ARRAY_BRACKETS, 0);
  // The declaration alignment in blocks puts in and takes out empty lines, the struct member
  // alignment joins lines.
  const auto keepingEnd = [&last](auto align) {
    const int before = LineList.GetCount();
    const int changed = align();
    last += LineList.GetCount() - before;
    return changed;
  };
  const auto lineUpIndexes = [&](int second, bool movedOnly) {
    AlignArrayIndexesAround(second, reach, movedOnly, first, last, &walks.indexes[second]);
  };
  int moved = 0;
  if (lineRuns) {
    if (indexes) lineUpIndexes(0, false);
    if (s.On(OPT_LOCAL_DECLS)) {
      keepingEnd([&] {
        return AlignLocalDeclarationsAround(first, last, s.P(OPT_LOCAL_DECLS, 0),
                                            s.P(OPT_LOCAL_DECLS, 1), s.P(OPT_LOCAL_DECLS, 2),
                                            s.P(OPT_LOCAL_DECLS, 3));
      });
      if (indexes) lineUpIndexes(0, false);
    }
    if (s.On(OPT_GLOBAL_DECLS)) {
      keepingEnd([&] {
        return AlignGlobalDeclarationsAround(first, last, s.P(OPT_GLOBAL_DECLS, 0),
                                             s.P(OPT_GLOBAL_DECLS, 1), s.P(OPT_GLOBAL_DECLS, 2),
                                             s.P(OPT_GLOBAL_DECLS, 3), &walks.globalDeclarations);
      });
      if (indexes) lineUpIndexes(0, false);
    }
    for (const int local : {1, 0}) {
      const int slot = local != 0 ? OPT_LOCAL_ASSIGNS : OPT_GLOBAL_ASSIGNS;
      if (!s.On(slot)) continue;
      keepingEnd([&] {
        return AlignAssignmentsAround(local, s.P(slot, 0), s.P(slot, 1), s.P(slot, 2), s.P(slot, 3),
                                      first, last, &walks.assignments[local]);
      });
      if (AssignmentContinuationsMoved > 0 && indexes) lineUpIndexes(0, false);
    }
    if (indexes) lineUpIndexes(1, false);
    for (const int local : {1, 0}) {
      const int slot = local != 0 ? OPT_LOCAL_STRUCTS : OPT_GLOBAL_STRUCTS;
      if (s.On(slot))
        moved += keepingEnd([&] {
          return AlignStructMembersAround(local, s.P(slot, 0), s.P(slot, 2), first, last,
                                          &walks.members[local]);
        });
    }
  }
  if (callRuns && s.On(OPT_BRACKET_SECTIONS))
    moved += AlignBracketSectionsAround(first, last, s.P(OPT_BRACKET_SECTIONS, 0),
                                        s.P(OPT_BRACKET_SECTIONS, 1), s.P(OPT_BRACKET_SECTIONS, 2),
                                        s.P(OPT_BRACKET_SECTIONS, 3), &walks.depth, &walks.calls);
  if (moved > 0 && indexes) {
    lineUpIndexes(0, true);
    lineUpIndexes(1, false);
  }
}

// The code line nearest to line i going by step (-1 up, 1 down) across empty lines, and across
// comment lines too with overComments; -1 when a directive or the end of the list comes first,
// kFarApart after 64 lines (taken as code that meets).
constexpr int kFarApart = -2;
int NearestCode(int i, int step, bool overComments) {
  for (int n = 0, at = i; n < 64; ++n, at += step) {
    const int kind = lines::KindOf(at);
    if (kind == LINE_EMPTY) continue;
    if (kind != LINE_NORMAL) return -1;
    const std::string_view v = lines::ViewOf(at);
    if (overComments && CodeEndBeforeComments(v.data(), static_cast<int>(v.size())) == 0) continue;
    return at;
  }
  return kFarApart;
}

// True when the code of line i (which may be no line) can stand in a call run: it holds a '('.
bool HoldsCallCode(int i) {
  if (i < 0) return i == kFarApart;
  const std::string_view v = lines::ViewOf(i);
  const int code = CodeEndBeforeComments(v.data(), static_cast<int>(v.size()));
  return code > 0 && v.substr(0, static_cast<size_t>(code)).find('(') != std::string_view::npos;
}

// True when code line i (which may be no line) is no comment line alone.
bool HoldsCode(int i) {
  if (i < 0) return i == kFarApart;
  const std::string_view v = lines::ViewOf(i);
  return CodeEndBeforeComments(v.data(), static_cast<int>(v.size())) > 0;
}

// The clean-up's walk takes out comment lines (rules of slashes, hints) and puts in boxes and
// empty lines behind the column alignments: lines that come to meet there, or to stand apart,
// make other runs for the next run's alignments, which it lines up before its walk; so does a
// line whose "/*=NULL*/" default the clean-up takes out (a declaration of a run then, say). The
// runs around those seams are lined up again now: those of lines that meet across empty lines
// (comment lines end them), and the call runs of calls that meet across empty and comment lines;
// around an edited line, the runs that hold it. The walk edits lines of its own, so a file it
// leaves as it stands is not walked again.
void RealignAtWalkSeams(const S& s) {
  const std::vector<LineSeams::Seam>& seams = WizardWalkSeams.Seams();
  if (seams.empty()) return;
  bool lineAlignments = false;
  for (const int slot : {OPT_LOCAL_DECLS, OPT_GLOBAL_DECLS, OPT_LOCAL_ASSIGNS, OPT_GLOBAL_ASSIGNS,
                         OPT_ARRAY_BRACKETS, OPT_LOCAL_STRUCTS, OPT_GLOBAL_STRUCTS})
    lineAlignments = lineAlignments || s.On(slot);
  const bool callAlignment = s.On(OPT_BRACKET_SECTIONS);
  if (!lineAlignments && !callAlignment) return;
  // Lines the alignments put in or took out above the seams still to do.
  int shift = 0;
  RealignWalks walks;
  for (size_t k = 0; k < seams.size();) {
    // Seams a few lines apart are lined up together.
    size_t e = k + 1;
    while (e < seams.size() && seams[e].above - seams[e - 1].below <= 4) ++e;
    bool lineRuns = false, callRuns = false;
    int first = seams[k].above + shift, last = seams[k].below + shift;
    for (size_t j = k; j < e; ++j) {
      const int above = seams[j].above + shift, below = seams[j].below + shift;
      first = std::min(first, above);
      last = std::max(last, below);
      // Lines indented anew where they stand (a message map's) are lined up again whatever
      // stands around them.
      const bool relaid = seams[j].relaid;
      lineRuns =
          lineRuns || (lineAlignments && (relaid || (HoldsCode(NearestCode(above, -1, false)) &&
                                                     HoldsCode(NearestCode(below, 1, false)))));
      callRuns =
          callRuns || (callAlignment && (relaid || (HoldsCallCode(NearestCode(above, -1, true)) &&
                                                    HoldsCallCode(NearestCode(below, 1, true)))));
    }
    if (lineRuns || callRuns) {
      const int before = LineList.GetCount();
      RealignLines(s, std::max(0, first), last, lineRuns, callRuns, walks);
      walks.Done();
      // Where lines went in or out, the walks start afresh.
      if (LineList.GetCount() != before) walks = RealignWalks();
      shift += LineList.GetCount() - before;
    }
    k = e;
  }
}

void AlignBracketSectionsStep(const S& s);

// A call that holds a wizard hint comment beside another line comment is not joined (a join
// carries one line comment), nor is a call or a head that a "/*=NULL*/" default makes too wide;
// the next run's joins find them without the comment and join them: they are joined now, the
// calls first, as the next run's passes run. The head join writes every head on one line with
// its blanks collapsed, also one whose '(' the call run alignment moved since: the next run's
// alignment lines that head up again behind its own head join, so the call runs are lined up
// again behind this one.
void WizardCodeStep(const S& s) {
  CleanWizardCode(s.P(OPT_WIZARD_CODE, 0), s.P(OPT_WIZARD_CODE, 1), 0);
  RealignAtWalkSeams(s);
  if (WizardCommentsDropped == 0) return;
  if (s.On(OPT_JOIN_CALLS)) JoinCallsWithBracesPlaced(s.P(OPT_JOIN_CALLS, 0));
  if (s.On(OPT_JOIN_PARAMETERS)) {
    JoinParameterLists(s.P(OPT_JOIN_PARAMETERS, 0), s.P(OPT_JOIN_PARAMETERS, 1),
                       s.P(OPT_JOIN_PARAMETERS, 3));
    if (s.On(OPT_BRACKET_SECTIONS) && s.P(OPT_JOIN_PARAMETERS, 1) != 0) AlignBracketSectionsStep(s);
  }
}

// A star comment over lines above a head is no line comment to the clean-up's comment rules,
// which meet a block comment on one line as the line comment the conversion makes of it: a hint
// of the file, the class or the precompiled header in one, converted, goes now, as the next
// run's clean-up takes it.
void ConvertHeadersStep(const S& s) {
  const bool hint = s.On(OPT_WIZARD_CODE) && s.P(OPT_WIZARD_CODE, 0) != 0 && StarHintsAtTop();
  ConvertFunctionHeaders(static_cast<unsigned>(s.P(18, 0)) | static_cast<unsigned>(s.P(18, 1)) << 1 |
                             static_cast<unsigned>(s.P(18, 2)) << 2 |
                             static_cast<unsigned>(s.P(18, 3)) << 3,
                         s.On(OPT_TRAILING_COMMENTS), s.P(12, 0), s.P(12, 1));
  if (hint) DropHintsAtTop();
}

// The declaration alignment moves the names of declarations, and with them the '[' of an
// initialised element that the array-index alignment lined up before it (and it puts in and takes
// out empty lines, which end and join runs of them); the next run lines them up again at once:
// with that option on, they are lined up now.
void AlignDeclarationsStep(const S& s, int local, int slot) {
  AlignDeclarations(local, s.P(slot, 0), s.P(slot, 1), s.P(slot, 2), s.P(slot, 3));
  if (s.On(OPT_ARRAY_BRACKETS)) AlignArrayIndexes(0, s.P(OPT_ARRAY_BRACKETS, 0));
}

// With the array-index alignment on, the indexes a pass behind it moved are lined up again: of
// the elements assigned to only the runs whose '['s moved (the gaps behind the ']' of the others
// may have been lined up by the assignment alignment since), the elements read as always.
void LineUpMovedIndexesAgain(const S& s) {
  if (!s.On(OPT_ARRAY_BRACKETS)) return;
  AlignArrayIndexes(0, s.P(OPT_ARRAY_BRACKETS, 0), true);
  AlignArrayIndexes(1, s.P(OPT_ARRAY_BRACKETS, 0));
}

// The struct member alignment moves the names and operators of members, and with them the '['
// of an element read behind an '=' or assigned to that the array-index alignment lined up before
// it; the next run lines them up again at once: with that option on, they are lined up now. Of
// the elements assigned to, only the runs whose '['s moved are written again: the gaps behind the
// ']' of the others may have been lined up by the assignment alignment since.
void AlignStructMembersStep(const S& s, int local, int slot) {
  if (AlignStructMembers(local, s.P(slot, 0), s.P(slot, 2)) > 0) LineUpMovedIndexesAgain(s);
}

// The assignment alignment moves the lines that continue a parenthesis left open on a line of a
// run, and with them the '[' of an element assigned to that the array-index alignment lined up
// before it, read back at the new place as other gaps; the next run lines them up again at once:
// with that option on, they are lined up now. Lining them up can move the operators behind them
// out of the column the run gave them (an element laid out below the open parenthesis comes into
// line with the '[' on that line), and the next run's assignment alignment lines the run up with
// the operators where they then stand: where the index alignment rewrote lines, the runs are
// lined up again now, and their indexes behind them, as the next run's step does. The index
// alignment's relay moves on the lines the assignment alignment laid out a moment before, whose
// gaps were encoded at that column: they keep their widths and are encoded at the column they end
// at, as the next run reads them there. A line the walks carry on as it stands keeps the widths
// its gaps had before the first of them moved it: a tab in it (one the index alignment of the
// elements read put in the last run, say) stands for another width at the passing column, and
// read there it would come back wider from the next run's moves there and back. So does a line in
// brace mode 2, which the assignment alignment lays out behind its parenthesis before it measures
// the run (the index alignment moved that parenthesis back, not the lines) and again where the
// run puts it.
void AlignAssignmentsStep(const S& s, int local, int slot, const LineSpan* around = nullptr) {
  const auto alignRuns = [&] {
    LineTextsBefore moves;
    const bool indexes = s.On(OPT_ARRAY_BRACKETS);
    if (indexes) ParenMovesNoted = &moves;
    if (around == nullptr)
      AlignAssignments(local, s.P(slot, 0), s.P(slot, 1), s.P(slot, 2), s.P(slot, 3));
    else
      AlignAssignmentsAround(local, s.P(slot, 0), s.P(slot, 1), s.P(slot, 2), s.P(slot, 3),
                             around->first, around->last, nullptr, true);
    if (AssignmentContinuationsMoved == 0 || !indexes) {
      ParenMovesNoted = nullptr;
      return false;
    }
    ParenLaysGapsAnew = true;
    const bool rewritten = AlignArrayIndexes(0, s.P(OPT_ARRAY_BRACKETS, 0)) > 0;
    ParenLaysGapsAnew = false;
    ParenMovesNoted = nullptr;
    return rewritten;
  };
  if (alignRuns()) alignRuns();
}

// The bracket section alignment moves a call's '(' and squeezes or pads its sections, and with
// them the '[' behind the ')' of an element assigned to or read that the array-index alignment
// lined up before it; the next run lines them up again at once: with that option on, they are
// lined up now. Of the elements assigned to, only the runs whose '['s moved are written again, as
// behind the struct member alignment. The lines continuing a parenthesis left open on a call
// whose '(' moved go along behind it, their tabs read where they now begin, as the next run's
// re-indentation reads them there: a tab that the assignment alignment put in front of an
// operator stands for another width there, and a run it lined up comes apart, which the next
// run's assignment alignment lines up again where the lines stand (between the index alignments
// of the elements assigned to and read). With that option on, such runs are lined up now.
void AlignBracketSectionsStep(const S& s) {
  if (AlignBracketSections(s.P(OPT_BRACKET_SECTIONS, 0), s.P(OPT_BRACKET_SECTIONS, 1),
                           s.P(OPT_BRACKET_SECTIONS, 2), s.P(OPT_BRACKET_SECTIONS, 3)) <= 0)
    return;
  if (CallContinuationsMoved.empty() || (!s.On(OPT_LOCAL_ASSIGNS) && !s.On(OPT_GLOBAL_ASSIGNS))) {
    LineUpMovedIndexesAgain(s);
    return;
  }
  const std::vector<LineSpan> spans = CallContinuationsMoved;
  const bool indexes = s.On(OPT_ARRAY_BRACKETS);
  if (indexes) AlignArrayIndexes(0, s.P(OPT_ARRAY_BRACKETS, 0), true);
  // (From the bottom up: a head that the alignment joins moves the lines below it.)
  for (auto span = spans.rbegin(); span != spans.rend(); ++span) {
    if (s.On(OPT_LOCAL_ASSIGNS)) AlignAssignmentsStep(s, 1, OPT_LOCAL_ASSIGNS, &*span);
    if (s.On(OPT_GLOBAL_ASSIGNS)) AlignAssignmentsStep(s, 0, OPT_GLOBAL_ASSIGNS, &*span);
  }
  if (indexes) AlignArrayIndexes(1, s.P(OPT_ARRAY_BRACKETS, 0));
}

// The special-if alignment indents an assignment under the variable of the if below it, which
// moves its operator. Where the next run reads the indentation as written (no re-indentation, or
// brace mode 2), its assignment alignment lines the run up with the operator there: the runs are
// lined up again now, and behind them the '['s of the elements read that the laid-out lines
// continuing a parenthesis took along, as behind the next run's assignment alignment.
void SpecialIfsStep(const S& s) {
  if (AlignSpecialIfs(s.On(OPT_FILE_HEADER)) <= 0) return;
  if (s.On(OPT_BRACE_MODE) && s.P(OPT_BRACE_MODE, 0) != 2) return;
  if (s.On(OPT_LOCAL_ASSIGNS)) AlignAssignmentsStep(s, 1, OPT_LOCAL_ASSIGNS);
  if (s.On(OPT_GLOBAL_ASSIGNS)) AlignAssignmentsStep(s, 0, OPT_GLOBAL_ASSIGNS);
}

// A '}' put in around a single statement can stand above an else line over empty lines. With the
// trim of the empty lines at control statements set to take them below a line that ends in a
// brace only, the next run's trim (run before the braces) takes them: they go now. Every other
// line above an else was looked at by this run's trim already. The lines it joins meet at the
// brace line, where no walk of the re-indentation goes on.
void IfBracesStep(const S& s) {
  if (BracesAroundSingleIfParts(s.P(OPT_BRACE_MODE, 0), s.P(OPT_SPLIT_BRACES, 0)) > 0 &&
      s.On(OPT_IF_BLANK_LINES) && s.P(OPT_IF_BLANK_LINES, 0) != 0 &&
      s.P(OPT_IF_BLANK_LINES, 1) == 0)
    TrimBlankLinesAboveElse(s.P(OPT_IF_BLANK_LINES, 0), 0, s.P(OPT_IF_BLANK_LINES, 2));
}

// clang-format off
const PassStep kPassTable[] = {
  { 1, OPT_IF_BLANKS,             [](const S&) { RemoveKeywordBlanks(); }},
  { 2, OPT_JOIN_CALLS,            [](const S& s) { JoinMultiLineCalls(s.P(38, 0)); }},
  { 3, OPT_BRACE_NEW_LINE,        [](const S&) { MoveBraceToNewLine(); }},
  { 4, OPT_BRACE_NEW_LINE,        [](const S&) { MoveTypeBraceToNewLine(); }},
  { 5, OPT_IF_BLANK_LINES,        IfBlankLinesStep},
  { 6, OPT_LINE_COMMENTS,         LineCommentsStep},
  { 7, OPT_HEX_NUMBERS,           [](const S& s) { NormalizeHexNumbers(s.P(26, 0)); }},
  { 8, OPT_SPLIT_BRACES,          SplitBracesStep},
  { 9, OPT_BRACE_MODE,            BraceModeStep},
  {10, OPT_DECLARATIONS_AT_START, [](const S& s) { MoveDeclarationsToStart(s.P(42, 0), s.P(42, 1), s.P(42, 2)); }},
  {11, OPT_DDK_HEADERS,           [](const S&) { ConvertDdkHeaders(); }},
  {12, OPT_JOIN_PARAMETERS,       [](const S& s) { JoinParameterLists(s.P(29, 0), s.P(29, 1), s.P(29, 3)); }},
  {13, OPT_TYPEDEF_NAME,          [](const S&) { JoinTypedefName(); }},
  {14, OPT_IF_BRACES,             IfBracesStep},
  {15, OPT_FOR_HEADERS,           [](const S&) { NormalizeForHeaders(); }},
  {16, OPT_TURN_INC_DEC,          [](const S&) { TurnIncDec(); }},
  {17, OPT_ARRAY_BRACKETS,        [](const S& s) { AlignArrayIndexes(0, s.P(23, 0)); }},
  {18, OPT_LAST_RETURN,           [](const S& s) { BeautifyLastReturn(s.P(7, 0), s.P(7, 1)); }},
  {19, OPT_LOCAL_DECLS,           [](const S& s) { AlignDeclarationsStep(s, 1, 8); }},
  {20, OPT_GLOBAL_DECLS,          [](const S& s) { AlignDeclarationsStep(s, 0, 9); }},
  {21, OPT_LOCAL_ASSIGNS,         [](const S& s) { AlignAssignmentsStep(s, 1, 10); }},
  {22, OPT_GLOBAL_ASSIGNS,        [](const S& s) { AlignAssignmentsStep(s, 0, 11); }},
  {23, OPT_ARRAY_BRACKETS,        [](const S& s) { AlignArrayIndexes(1, s.P(23, 0)); }},
  {24, OPT_SPECIAL_IFS,           SpecialIfsStep},
  {25, OPT_LOCAL_STRUCTS,         [](const S& s) { AlignStructMembersStep(s, 1, 33); }},
  {26, OPT_GLOBAL_STRUCTS,        [](const S& s) { AlignStructMembersStep(s, 0, 34); }},
  {27, OPT_DEFINES,               [](const S& s) { BeautifyDefines(s.P(14, 0)); }},
  {28, OPT_BRACKET_SECTIONS,      AlignBracketSectionsStep},
  {29, OPT_IFDEFS,                [](const S& s) { BeautifyIfdefs(s.P(20, 0), s.P(20, 1)); }},
  {30, OPT_INCLUDES,              [](const S&) { BeautifyIncludes(); }},
  {31, OPT_WIZARD_CODE,           WizardCodeStep},
  {32, OPT_COMPRESS_FUNCTIONS,    [](const S& s) { CompressFunctionLines(s.P(22, 0), s.P(22, 1)); }},
  {33, OPT_TRAILING_COMMENTS,     [](const S& s) { IndentTrailingComments(s.P(12, 0), s.P(12, 1)); }},
  {34, OPT_FUNCTION_BLANK_LINES,  [](const S& s) { TrimBlankLinesBeforeFunctions(s.P(15, 0), s.P(15, 1), s.On(OPT_TRAILING_COMMENTS), s.P(12, 0), s.P(12, 1)); }},
  {35, OPT_FUNCTION_HEADERS,      [](const S& s) { InsertFunctionHeaders(static_cast<unsigned>(s.P(17, 0)) | static_cast<unsigned>(s.P(17, 1)) << 1, s.On(OPT_CONVERT_HEADERS), s.On(OPT_TRAILING_COMMENTS), s.P(12, 0), s.P(12, 1)); }},
  {36, OPT_CONVERT_HEADERS,       ConvertHeadersStep},
  {37, OPT_FILE_HEADER,           [](const S&) { InsertFileHeader(CurrentSourcePath.c_str()); }},
  {38, OPT_WIZARD_CODE,           [](const S& s) { CleanWizardBoxes(s.P(28, 0), s.P(28, 1), s.P(28, 2), s.On(OPT_TRAILING_COMMENTS), s.P(12, 0), s.P(12, 1)); }},
  {39, OPT_LINE_AFTER_BLOCK,      [](const S& s) { InsertLineAfterBlock(s.P(32, 0)); }},
  {40, OPT_CASE_BLANK_LINES,      [](const S& s) { BlankLinesAtCase(s.P(35, 0), s.P(35, 1), s.On(OPT_TRAILING_COMMENTS), s.P(12, 0), s.P(12, 1)); }},
  {41, OPT_LABEL_BLANK_LINES,     [](const S& s) { BlankLinesAtLabels(s.P(39, 0), s.P(39, 1), s.On(OPT_TRAILING_COMMENTS), s.P(12, 0), s.P(12, 1)); }},
  {42, OPT_LONE_COMMENTS,         [](const S& s) { MoveLoneComments(s.P(40, 0), s.P(40, 1), s.P(40, 2), s.On(OPT_TRAILING_COMMENTS), s.P(12, 0), s.P(12, 1)); }},
  {43, OPT_CLOSING_BLANK_LINES,   [](const S&) { TrimBlankLinesBetweenBraces(); }},
};
// clang-format on

// Step 31's code stage (the OnPaint body and the about box) runs ahead of the table, before the
// first pass: the template lines it puts in are then braced, indented and aligned by the passes
// like the code around them, and the next run finds them as this run left them. The stages keep
// their order; step 31 at its place runs the other two. Behind the code stage the hint comments go
// that step 31's walk takes out, whole lines and line ends: no pass before it lines up, joins or
// moves the lines around them while they stand in between (the next run finds them gone). The
// code stage reads the lines as that drop leaves them: a hint ending a line of the box keeps it
// from the stage no more than it keeps it from the next run's. So it reads their ends as step 6's
// conversion to line comments (and its hint drop) leaves them: an empty block comment gone, the
// block comment then ending the line a line comment, taken off when it is a hint, and with the
// conversion's parameter set a star comment over lines the comment lines it becomes.
void WizardCodeStage(const S& s) {
  CleanWizardCode(0, 0, s.P(OPT_WIZARD_CODE, 2), s.On(OPT_SPLIT_BRACES), s.P(OPT_SPLIT_BRACES, 0),
                  s.P(OPT_WIZARD_CODE, 0) != 0, s.On(OPT_LINE_COMMENTS),
                  s.On(OPT_LINE_COMMENTS) && s.P(OPT_LINE_COMMENTS, 0) != 0);
  DropWizardHints(s.P(OPT_WIZARD_CODE, 0));
}

}  // namespace

void StartPassRun(const RunSettings& s) {
  StartReindentRun(s.On(OPT_BRACE_MODE) ? s.P(OPT_BRACE_MODE, 0) : 0);
  StartJoinsRun(s.P(OPT_JOIN_CALLS, 0), s.P(OPT_JOIN_PARAMETERS, 0));
  StartDefinesRun(s.P(OPT_DEFINES, 0));
  StartHeadCompressionRun(s.P(OPT_COMPRESS_FUNCTIONS, 0), s.P(OPT_COMPRESS_FUNCTIONS, 1));
  StartIfBlankLinesRun(s.On(OPT_IF_BLANK_LINES), s.P(OPT_IF_BLANK_LINES, 0),
                       s.P(OPT_IF_BLANK_LINES, 1), s.P(OPT_IF_BLANK_LINES, 2));
  WizardCommentsDropped = 0;
}

void RunPassTable(const RunSettings& settings, std::vector<int>* ranSteps) {
  if (settings.On(OPT_WIZARD_CODE)) WizardCodeStage(settings);
  for (const PassStep& step : kPassTable) {
    if (!settings.On(step.guard)) continue;
    step.run(settings);
    if (ranSteps != nullptr) ranSteps->push_back(step.step);
  }
}
