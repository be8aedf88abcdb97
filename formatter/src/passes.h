// The formatting passes that the driver's pass table calls, one family per file
// (passes_<family>.cpp). Each rewrites LineList in place and returns a count the driver ignores.
// Parameters come from users and stored settings: every pass accepts any int (clamping where it
// uses one, never dividing by zero or writing past a buffer).
#pragma once

#include <functional>
#include <string>
#include <vector>

// The values of the run that the passes read where a later pass writes lines: the brace mode of
// the re-indentation, the widths of the call and head joins, the value column of the define
// layout, the head compression's parameters and the trim of the empty lines at control heads.
// The start of every run sets them from its settings, so that none is left from the run before;
// the pass that owns one sets it again (for a pass called by itself).
void StartReindentRun(int braceMode);
void StartJoinsRun(int callWidth, int headWidth);
void StartDefinesRun(int valueColumn);
void StartHeadCompressionRun(int blanks, int pointers);
// The trim of the empty lines below control heads: on when the run trims them (OPT_IF_BLANK_LINES
// on), with the first three parameters of TrimBlankLinesAtIf.
void StartIfBlankLinesRun(bool on, int beforeBrace, int beforeCode, int maxLines);

int RemoveKeywordBlanks();
// The keyword blank removal of one line text (a line that a later pass joins); true when changed.
bool RemoveKeywordBlanksIn(std::string& text);
int JoinMultiLineCalls(int maxWidth);
// The call join once more, later in the run, for the calls a pass made joinable: the brace
// passes have split and moved the braces by then.
int JoinCallsWithBracesPlaced(int maxWidth);
// The call join once more behind the line-comment conversion, when the join of the run left a
// call for a comment spread over its lines: the next run joins it where the conversion turned
// that comment into one line comment or took it out. It reads the braces as the join of the run
// does: the brace moves to lines of their own run again behind it.
int JoinCallsHeldByConvertedComments(int maxWidth);
int MoveBraceToNewLine();
// True when MoveBraceToNewLine moves a brace of this line text to a line of its own.
bool ControlBraceMovesToNewLine(const std::string& text);
int MoveTypeBraceToNewLine();
// With fileBoxAbove, the file box that a later pass of the run puts in stands above the first
// line in the next run, whose join of an else with the if line below takes that line as any
// other: it is joined now.
int TrimBlankLinesAtIf(int p0, int p1, int p2, int p3, bool fileBoxAbove = false);
// The trim of the empty lines below a control head of the run (which ran before) on line i,
// which a later pass wrote: the next run's trim takes them. The number of lines removed.
int TrimBlankLinesBelowWrittenHead(int i);
// The part of TrimBlankLinesAtIf that removes the empty lines above an else line.
int TrimBlankLinesAboveElse(int beforeBrace, int beforeCode, int maxLines);
int ConvertToLineComments(int multiLine);
// The bare opening lines of star comments that the conversion emptied become empty lines when
// the re-indentation of this run writes them as such, else they go: no other pass writes them.
int SettleEmptiedCommentOpenings(bool writtenAsEmptyLines);
// The block comment that ends code line i as the line-comment pass converts it; true when it did.
bool ConvertTrailingBlockComment(int i);
// The closing line of the star comment opening at line i that the conversion of star comments
// makes comment lines, with the position of the text it keeps on that line behind the "*/" and
// its whitespace into restAt; a star comment opening there that it converts next is passed the
// same way, up to the closing line of the last one. -1 when it keeps one of them, or when that
// text begins with a directive.
int StarCommentConvertedAt(int i, int* restAt);
int NormalizeHexNumbers(int mode);
int SplitDoubleBraces(int enumMode);
// The split of SplitDoubleBraces on code line i, a line a later pass wrote, and on the parts it
// puts below it, as the next run's split makes it; returns how many lines it put in (fewer when it
// joined the wizard enum).
int SplitBracesOfLineAsNextRun(int i, int enumMode);
// False when SplitDoubleBraces leaves code line text t whole for certain: no brace stands in its
// code, or its code ends in ','.
bool BraceSplitMayPart(const std::string& t);
// Where the ';' stands that ends a variable declared behind a line's leading '}' which the brace
// split keeps with it: a run of names, blanks and bounds' chars from from up to that ';' in the
// code before codeEnd. -1 when the split parts the text behind the brace from it.
int DeclarationBehindBraceEnd(const char* t, int from, int codeEnd);
int ReindentLines(int braceMode, int oldStyleParameters);
// Line i, whose text a later pass changed, in the goto label form that the next run's
// re-indentation writes when the line reads as a label now (lines are re-indented, in a brace
// mode other than 2): at column 0 with no gap in front of its ':'. Returns 1 when it changed.
int PlaceWrittenGotoLabel(int i);
int AlignContinuationLines();
// The comments on head line i whose insides the re-indentation's re-encoding changed where it
// laid the line out (behind an open parenthesis) get the texts they had before it back, where they
// still hold what it left them: a pass that moves the line on from there encodes them once, where
// it puts them. True when any got its text back (a rewrite of the line that starts behind such a
// comment must encode the line again from its start).
bool GiveHeadCommentsTextsBeforeReindent(int i);
// Lines a later pass put in (or gave a brace) that this run's re-indentation did not see, given by
// ascending number: where one stands inside a run of lines continuing an open parenthesis, the
// next run ends that run there and lays out the lines from it by their level. They get that now.
// With bracesPutIn the edited lines hold braces, which end the condition of a control head in
// front of them too: the lines continuing such a condition there get the walk's layout back.
// beforeLayingOut, when given, is called once before the first line is written: up to then the
// walk only reads.
void RelayContinuationsSplitAt(const std::vector<int>& edited, bool bracesPutIn = false,
                               const std::function<void()>& beforeLayingOut = {});
// Empty lines above line at went: the code lines above now reach down to it. The next run's
// walk over the lines continuing open parentheses goes through from the start of the code run;
// where it leaves such a run open above at other than this run's walk, which started afresh at
// split, did, the lines from at to the end of the code run get their level and that walk's
// layout now. Returns the last line laid out anew, at - 1 when none.
int RelayContinuationsJoinedAt(int at, int split);
// True when taking the lines between code line last and line below out would have the next run's
// walk over the lines continuing open parentheses line below up behind a parenthesis that the
// code run from line from to last leaves open (lines are re-indented, in a brace mode other than
// 2).
bool ParenRunOpenOnto(int from, int last, int below);
// The condition walk of the next run's re-indentation (lines are re-indented, in a brace mode
// other than 2) for the control heads on lines from..last and a head above them whose condition
// reaches line from over empty lines: the lines continuing a condition that a relay of the lines
// continuing open parentheses laid out behind a parenthesis line up with the head's keyword again.
void RelayConditionContinuations(int from, int last);
// True when RelayContinuationsSplitAt lays out lines anew in this run (lines are re-indented, in
// a brace mode other than 2).
bool InsertedEmptyLinesRelayContinuations();
// The indentation, in characters, that code line i gets from the next run's re-indentation when
// that lays out the lines from..i as a run of their own (a later pass parts them from the lines
// above with an empty line); the lines keep what they hold now.
int IndentWalkedFrom(int from, int i);
// The indentation that the next run's walks (its re-indentation's, over the code run of line i)
// give code line i; the lines keep what they hold now.
std::string IndentationWalkedInRun(int i);
// The same where the next run's walks lay out the lines from..i as a run of their own (a later
// pass parts them from the lines above with an empty line).
std::string IndentationWalkedFrom(int from, int i);
// True when that layout of the lines from..i as a run of their own takes line i along behind no
// parenthesis opened above it (a brace on line i ends such a run there); false when from is -1.
bool LaterSplitLeavesLineAtItsLevel(int from, int i);
// Lines from..last that a later pass put in at their level, which this run's re-indentation did
// not see: they get the indentation of their level, and the layout of a statement they stand in
// (behind an open parenthesis or in a condition), as the next run's re-indentation gives them.
void LayOutInsertedLines(int from, int last);
// Line at, now joined from lines of which one held a brace, ends there a run of lines continuing
// a parenthesis opened above it: the lines below it that the run took along, or that continued a
// parenthesis of the lines joined into it, get the layout of the next run's walk.
void LayOutLinesBelowJoinedBrace(int at);
// The first line above split holding a control head whose condition goes on to split or behind
// it (its lines, or the statement behind it), over empty lines as the condition walk passes them;
// -1 when there is none.
int FirstHeadReaching(int split);
// The same for a head whose condition closes above split while the search for the statement
// behind it, over comments and empty lines, reaches split: -1 when there is none.
int FirstHeadWithStatementReaching(int split);
// The first line above line holding a control head whose condition closes on line with no
// statement behind it (the file, or the code the condition walk passes, ends there): an empty
// line put in below line would be that statement for the next run's walk, which then lines the
// condition's lines up behind the keyword. -1 when there is none.
int HeadClosingWithoutStatementOn(int line);
// The level that the next run's re-indentation (its first walk, in the brace mode of this run's)
// gives a line without braces put in directly behind line i.
int LevelWalkedBehind(int i);
// The level that walk gives line i itself; *ahead gets the level it gives a line without braces
// put in directly above line i.
int LevelWalkedAt(int i, int* ahead);
// IndentationAt(i): the indentation that the next run's re-indentation gives a line without
// braces put in above code line i, where it lines that line up behind a parenthesis left open
// above it (also when line i, holding a brace, keeps its own); else the indentation line i has
// now (the line keeps its text). A pass that ran after this run's re-indentation may have taken
// that indentation from the line (a head that was tightened or joined): lines put in above it get
// it as the next run's walk gives it to them. The walk that tells it goes on from where the last
// question left it while the lines it passed stay as they are and the questions go down the list:
// a pass that asks for many lines of one code run reads the run once. A pass that puts in, takes
// out or changes lines from line first on tells it so with Edited(first).
// LayOutBelow(last): the code lines below line last that continue a parenthesis the walk leaves
// open above them line up behind it as the walk lays them out (the lines up to last keep their
// text).
// Continues(i): true when the next run's re-indentation lines code line i up behind a parenthesis
// left open above it (lines are re-indented, in a brace mode other than 2); LayOut(i) then lines
// it up there, as that walk writes it.
class OpenParenReader {
 public:
  std::string IndentationAt(int i);
  void LayOutBelow(int last);
  bool Continues(int i);
  // The display column the walk lines code line i up at when Continues(i), else -1.
  int ColumnAt(int i);
  // The line whose parenthesis the walk lines code line i up behind when Continues(i), else -1.
  int OpenedOn(int i);
  // The display column the walk lines code line i up at in any brace mode (in mode 2 the
  // assignment alignment lays such lines out), with the line the parenthesis stands on in
  // *opened; -1 when the line continues no open parenthesis.
  int ColumnInAnyMode(int i, int* opened);
  void LayOut(int i);
  void Edited(int first) {
    if (first < line_) line_ = -1;
  }

 private:
  void WalkTo(int i);
  void Step(int l);
  int line_ = -1;    // the walk stands in front of this line; -1: nowhere
  int depth_ = 0;    // > 0: the walk lines the line up behind an open parenthesis
  int opened_ = -1;  // the line that parenthesis stands on
  std::string run_;  // the indentation that gives it
  std::string t_;
};
// Lines first..last that a later pass moved sideways: the lines below them that continue a
// parenthesis left open on them line up behind it as the next run's re-indentation lines them up.
// A pass that moves lines of many runs down the list walks the code once with one reader.
void RelayContinuationsOfMovedLines(int first, int last);
// True when the run's re-indentation first puts the opening braces below else, enum and do up
// behind them (brace mode 0 and every mode but 1 and 2).
bool BracesAttachedInReindentRun();
// True when lines are re-indented in brace mode 2, which keeps their indentation as read: no walk
// of the re-indentation lays out the lines continuing an open parenthesis.
bool ReindentKeepsIndentation();
// True when the run's re-indentation ends with the condition walk, which puts the statement below
// a lone else (right below it, or below one empty line) a level in (every brace mode but 2).
bool ConditionWalkMovesLoneElseStatements();
// Whether code line i holds an else followed only by comments.
bool IsLoneElseLine(int i);
void RelayContinuationsOfMovedLines(int first, int last, OpenParenReader& reader);
// Lines first..last that a later pass laid out otherwise than the re-indentation writes them (a
// message map's lines, which the wizard clean-up tidies behind it): the lines below them that
// continue a parenthesis left open on them line up behind it as the next run's re-indentation,
// which writes them at their levels first, lines them up. The lines up to last keep their text.
void RelayContinuationsBelowRelaidLines(int first, int last);
// Line i, which a later pass rewrote where it stands, continues a parenthesis left open above it:
// the next run's walks move it to its level, behind that parenthesis and in a condition it stands
// in, and read its gaps at each of those places. It gets that layout now, and so do the lines
// below it that continue a parenthesis it leaves open.
void RelayRewrittenContinuation(int i);
int AttachBracesToKeywords();
// The same; the numbers of the lines that took a brace, and of the lines left behind it with the
// code that followed the brace, go to attached, ascending.
int AttachBracesToKeywords(std::vector<int>* attached);
// False when code line i takes neither a '{' behind a keyword from below it nor a while tail
// behind its '}' for certain: its code ends in no char that ends such a keyword or the '}'.
bool MayTakeBraceOrWhileBelow(int i);
// Lines that a pass behind the re-indentation took out from between a keyword and the '{' below
// it, or between a '}' and the while tail below it: the next run's re-indentation (brace mode 0)
// puts that brace behind its keyword and that while behind its '}' first. They go there now, and
// the lines are laid out as that run lays them out. Returns the number of lines joined.
int AttachBracesBehindTakenOutLines();
int AttachWhileToBrace();
// The same; the numbers of the lines that took a while go to attached, ascending.
int AttachWhileToBrace(std::vector<int>* attached);
int MoveDeclarationsToStart(int sort, int inSector, int onlyCFiles);
int ConvertDdkHeaders();
int JoinParameterLists(int maxWidth, int heads, int declarations);
// Gives the definition head beginning on line i, which a later pass wrote, the head join of this
// run when the run joins heads, as the next run's JoinParameterLists would; 1 when it did.
int JoinWrittenHead(int i);
// The call join of the run (OPT_JOIN_CALLS on), which ran before, on a call that a later pass
// wrote on line i: the next run's join takes it. 1 when joined.
int JoinWrittenCall(int i);
// The same for the call that ends on line `line`, which a later pass cut behind it, and begins
// below line `above`: the number of lines the join took out above `line` (0 when not joined).
int JoinWrittenCallEndingOn(int line, int above);
// The same for the call that begins on line i when it ends above line stop: the number of lines
// the join took out (0 when not joined).
int JoinWrittenCallAbove(int i, int stop);
int JoinTypedefName();
// splitEnumMode is the parameter of the run's brace split (OPT_SPLIT_BRACES), when it is on.
int BracesAroundSingleIfParts(int braceMode, int splitEnumMode = 0);
int NormalizeForHeaders();
int TurnIncDec();
// With bracketsMovedOnly, a run whose '['s and indexes already stand as the alignment would put
// them is left as it stands (its gaps behind the ']' too, which a later pass may have lined up),
// but for the members whose gap behind the ']' no lining-up wrote. With holding at 0 or more,
// only the run that holds that line is lined up.
int AlignArrayIndexes(int second, int columns, bool bracketsMovedOnly = false, int holding = -1);
// The lines that the walks of an alignment around lines went over, going down the list: the
// last line of those that earlier walks went over (done), and of the walks so far (to). A walk
// around lines whose run of lines reaches line done is left out: the earlier walks went over it.
struct AroundWalks {
  int done = -1;
  int to = -1;
  // The start of the walk over the run of lines that reaches up to line first across the lines
  // that mayStand tells (from line first on), or -1 when it reaches line done.
  template <typename MayStand>
  int StartAbove(int first, MayStand mayStand) const {
    if (first <= done) return -1;
    while (first > 0 && mayStand(first - 1))
      if (--first <= done) return -1;
    return first;
  }
  void WentTo(int last) {
    if (last > to) to = last;
  }
  // Widens first..last to the run of lines around them that mayStand tells (false past the last
  // line) and takes it as walked; false when the walk up reaches line done.
  template <typename MayStand>
  bool Widen(int& first, int& last, MayStand mayStand) {
    first = StartAbove(first, mayStand);
    if (first < 0) return false;
    while (mayStand(last + 1)) ++last;
    WentTo(last);
    return true;
  }
  // The walks so far are earlier walks for the next ones.
  void Done() { done = to; }
};
// AlignArrayIndexes(second, columns, bracketsMovedOnly) for the runs that hold a line of
// first..last, as the walk over the whole file finds them.
int AlignArrayIndexesAround(int second, int columns, bool bracketsMovedOnly, int first, int last,
                            AroundWalks* walks = nullptr);
int BeautifyLastReturn(int atStart, int withBlankLine);
// True when line i is the last return of a function body and the run's last-return rewrite has
// put such lines at the start of their lines (LastReturnsPutAtStart).
bool IsLastReturnPutAtStart(int i);
// Line i was such a last return at the start of its line, and a later pass put comment lines in
// below it at its block's level (a function box in front of a head line that closes the block):
// to the next run it is no last return any more, and its re-indentation leaves the line where
// its walks put it. It goes there now; returns 1 when it moved.
int ReindentReturnNoLongerLast(int i);
int AlignDeclarations(int local, int p0, int p1, int p2, int p3);
// The file-level alignment of AlignDeclarations(0, ...) for the runs of declarations in the code
// runs of lines first..last only, as the walk over the whole file finds them there.
int AlignGlobalDeclarationsIn(int first, int last, int p0, int p1, int p2, int p3);
// The alignment of AlignDeclarations(1, ...) again for the runs of declarations that start on
// lines up to last and reach line first or below it, without putting in or taking out empty lines.
int LayOutLocalDeclarationsIn(int first, int last, int p0, int p1, int p2, int p3);
// AlignGlobalDeclarationsIn, left out for a run of lines that walks already went over.
int AlignGlobalDeclarationsAround(int first, int last, int p0, int p1, int p2, int p3,
                                  AroundWalks* walks);
// AlignDeclarations(1, ...) for the runs that start on lines up to last and reach line first or
// below it, as the walk over the whole file finds them, empty lines put in and taken out.
int AlignLocalDeclarationsAround(int first, int last, int p0, int p1, int p2, int p3);
// The file-level declaration alignment of this run (GlobalDeclarationsAlignedInRun, with its
// parameters) again for lines first..last, which a later pass laid out anew; nothing when
// first < 0.
int AlignWrittenGlobalDeclarations(int first, int last);
// The same for the alignment in blocks (LocalDeclarationsAlignedInRun), as
// LayOutLocalDeclarationsIn lays it out.
int LayOutWrittenLocalDeclarations(int first, int last);
int AlignAssignments(int local, int p0, int p1, int p2, int p3);
// The same for the runs that hold a line of first..last, as the walk over the whole file finds
// them. With rewrittenOnly, for lines that a walk behind a parenthesis just took along: only the
// runs it lines up anew change, the other lines (a statement behind a head among them too) stay
// as that walk left them.
int AlignAssignmentsAround(int local, int p0, int p1, int p2, int p3, int first, int last,
                           AroundWalks* walks = nullptr, bool rewrittenOnly = false);
// True when the assignment alignment of line i's scope is on in this run (the local one for the
// lines of level 1 on, the global one for level 0) and reads the line as an assignment it lines
// up: only such a line may hold a gap in front of its operator that this alignment wrote.
bool AssignmentAlignmentReads(int i);
// The display column the assignment alignment of brace mode 2 lays code line i out at behind
// the parenthesis left open above it, before it lines up the run that holds both lines, when the
// line holds a marker and is carried on from there with its gaps as they were encoded there
// (reader walks the code runs down the list); -1 when the line stays where it stands or gets its
// gaps back as they stood.
int AssignmentRunLaysOutAt(int i, OpenParenReader& reader);
int AlignSpecialIfs();
// With fileBoxAbove, the file box that a later pass of the run puts in stands above the first
// line in the next run, which then aligns the first two lines like any pair below a comment: they
// are aligned now.
int AlignSpecialIfs(bool fileBoxAbove);
// The alignment of AlignSpecialIfs(fileBoxAbove) for the if on line i and the line above it
// alone; 1 when that line changed.
int AlignSpecialIfAt(int i, bool fileBoxAbove);
// True when line i is an if whose variable begins the line above it as AlignSpecialIfAt(i,
// fileBoxAbove) reads such a pair, blanks between the if and its '(' allowed.
bool IsSpecialIfLine(int i, bool fileBoxAbove);
int AlignStructMembers(int local, int columns, int minimum);
// The same for the member runs that hold a line of first..last, as the walk over the whole file
// finds them.
int AlignStructMembersAround(int local, int columns, int minimum, int first, int last,
                             AroundWalks* walks = nullptr);
int BeautifyDefines(int column);
// Gives directive line i, which a later pass wrote, the define layout of this run when the run
// lays out defines, as the next run's BeautifyDefines would; returns 1 when it did.
int LayOutWrittenDefine(int i);
// Gives the directive lines from line i down to the next code line the define layout of this
// run again, when the run lays out defines: a later pass took out or put in the code line above
// them, whose nesting depth the next run's BeautifyDefines indents them by. Returns the lines
// changed.
int RelayWrittenDefinesBelow(int i);
// Lines up again the continuation backslashes of define-family directive line i, whose text a
// later pass moved, as the next run's BeautifyDefines lines them up, when the run lays out
// defines; returns 1 when the line changed.
int LineUpWrittenDefineBackslashes(int i);
int AlignBracketSections(int p0, int p1, int p2, int p3);
// A span of lines, first..last.
struct LineSpan {
  int first, last;
};
// The lines that the last AlignBracketSections (or AlignBracketSectionsIn) took along behind the
// '(' of a call it wrote anew, which leaves that parenthesis open: the lines continuing it.
extern std::vector<LineSpan> CallContinuationsMoved;
// Where a count of the parentheses left open going down the list from its top stands: the depth
// in front of line `line`.
struct ParenDepthWalk {
  int depth = 0;
  int line = 0;
};
// The same for the call runs whose first line stands from line first to line last alone. Walks
// for line first on, down the same list, may share the count of the open parentheses (walk);
// one that stands behind line first starts again from the top.
int AlignBracketSectionsIn(int first, int last, int p0, int p1, int p2, int p3,
                           ParenDepthWalk* walk = nullptr);
// The same for the call runs that hold a line of first..last, as the walk over the whole file
// finds them.
int AlignBracketSectionsAround(int first, int last, int p0, int p1, int p2, int p3,
                               ParenDepthWalk* walk = nullptr, AroundWalks* walks = nullptr);
int BeautifyIfdefs(int indent, int ifToIfdef);
int BeautifyIncludes();
// splitBraces: the brace split runs later in the run, in mode splitEnumMode. hintsDroppedBehind:
// DropWizardHints runs behind it; the OnPaint body and the about box are looked for as it leaves
// their lines. lineCommentsBehind: the conversion to line comments runs behind it; they are
// looked for as it leaves their line ends, and with starCommentsBehind its star comments.
int CleanWizardCode(int p0, int p1, int p2, bool splitBraces = false, int splitEnumMode = 0,
                    bool hintsDroppedBehind = false, bool lineCommentsBehind = false,
                    bool starCommentsBehind = false);
// The comments (wizard hints, lines and line ends, and the "/*=NULL*/" defaults) that the last
// CleanWizardCode took out.
extern int WizardCommentsDropped;
// The pairs of lines that a walk made meet (taking out the lines between them) or parted
// (putting lines in between them), as indexes into the list it leaves.
class LineSeams {
 public:
  struct Seam {
    int above, below;
    bool relaid = false;  // lines above..below got other indentation or text where they stand
  };
  void Clear() { seams_.clear(); }
  // n lines went at index at: the lines on either side of them meet there.
  void Removed(int at, int n = 1);
  // n lines came in at index at: the line above at and the one that stood at at stand apart.
  void Inserted(int at, int n = 1);
  // Lines first..last stay where they are with other indentation: where the next run reads the
  // indentation as written, its alignments meet their code at other columns.
  void Relaid(int first, int last);
  // Line i stays where it is with other text (a comment taken out of it): the next run's
  // alignments meet its code as it reads now.
  void Edited(int i);
  // The seams in the order of their lower lines.
  const std::vector<Seam>& Seams() const { return seams_; }

 private:
  void Add(int above, int below, bool relaid = false);
  std::vector<Seam> seams_;
};
// The seams that the last CleanWizardCode's walk with standard changes (and its box rule
// collapse) made.
extern LineSeams WizardWalkSeams;
// The runs of the last AlignAssignments whose move took lines continuing a parenthesis left open
// on one of their lines along.
extern int AssignmentContinuationsMoved;
// With standardChanges, takes out the wizard hints ahead of the passes, as the clean-up's walk
// takes them out later in the run: the comment lines that a row of the hint table matches and
// the hint comments that end a line behind code. The passes in between see the lines around them
// as the next run does. With convertLeft (behind the line-comment conversion of the run), a block
// comment that ends the code left in front of a hint is converted as that conversion does, as
// the next run's conversion finds it the line's last. Returns how many went.
int DropWizardHints(int standardChanges, bool convertLeft = false);
int CompressFunctionLines(int blanks, int pointers);
// Gives head line i, which a later pass lined up again, the blanks and pointer marks that this
// run's CompressFunctionLines gives head lines, as the next run's would; 1 when it changed.
int TightenWrittenHeadLine(int i);
// True when this run's CompressFunctionLines, run later, rewrites head line i as it stands with
// tight blanks, which takes out the line's indentation.
bool HeadTighteningTakesIndentation(int i);
// Gives the head lines first..last, which a later pass laid out again, the tightening of this
// run's CompressFunctionLines with the head join behind it, as the next run's passes give them;
// the number of lines rewritten.
int CompressWrittenHead(int first, int last);
// Gives the head whose first line is line i, which a later pass made narrower, the head join of
// this run and then the head tightening and the return-type join, as the next run's passes give
// it; the number of lines the joins took into line i (0 when none).
int JoinNarrowedHead(int i);
// Gives the head whose first line is line i, whose name line a later pass joined from more lines,
// the return-type join of this run's CompressFunctionLines and then the head tightening, as the
// next run's passes give it; the number of lines the join took into line i (0 when none).
int JoinWrittenReturnType(int i);
int IndentTrailingComments(int targetColumn, int fromColumn);
// The layout of IndentTrailingComments for lines first..last alone; the number of lines changed.
int IndentTrailingCommentsIn(int first, int last, int targetColumn, int fromColumn);
// RelayContinuationsSplitAt for a pass that runs behind the trailing-comment layout: with
// trailingOn, the lines it lays out anew get at once the layout that IndentTrailingComments with
// targetColumn and fromColumn gives them there in the next run.
// beforeLayingOut as for RelayContinuationsSplitAt: when it is not called, no line changed.
void RelayContinuationsSplitAtBehindTrailingLayout(
    const std::vector<int>& edited, bool trailingOn, int targetColumn, int fromColumn,
    const std::function<void()>& beforeLayingOut = {});
// With trailingOn, the head lines it lines up again get at once the layout that
// IndentTrailingComments with trailingTarget and trailingFrom gives them in the next run.
int TrimBlankLinesBeforeFunctions(int beforeCode, int afterHeader, bool trailingOn = false,
                                  int trailingTarget = 0, int trailingFrom = 0);
// With headersConverted, a head that the conversion later in the run moves below an empty line
// gets its box there now; with trailingOn, a box that IndentTrailingComments with trailingTarget
// and trailingFrom would move out of the header columns in the next run is not put in.
int InsertFunctionHeaders(unsigned flags, bool headersConverted = false, bool trailingOn = false,
                          int trailingTarget = 0, int trailingFrom = 0);
// The column IndentTrailingComments with these columns moves the comment alone on line i to, or
// -1 when it stays where it is (or the line is no such comment line).
int TrailingLayoutColumnOfLoneComment(int i, int targetColumn, int fromColumn);
// True when IndentTrailingComments with these columns moves a comment line alone at level 0
// from column while the run puts boxes in.
bool TrailingLayoutMovesLoneComment(int column, int targetColumn, int fromColumn);
// With trailingOn, the lines that the empty lines it puts above heads lay out anew get at once the
// layout that IndentTrailingComments with trailingTarget and trailingFrom gives them in the next
// run.
int ConvertFunctionHeaders(unsigned flags, bool trailingOn = false, int trailingTarget = 0,
                           int trailingFrom = 0);
// True when the header conversion, running later in the run, writes the one-line block comment
// of line i as a line comment: it stands in a block of comment lines of one line each above a
// head. *asLine receives that line comment.
bool HeaderConversionMakesLineComment(int i, std::string* asLine);
// True when the header conversion, running later in the run, puts an empty line in above line i:
// the first line of the header of a head below it (the head itself when it has none) follows a
// line that is not empty.
bool HeaderConversionPartsFromAbove(int i);
// True when the function header boxes, put in later in the run, may put a box in right above line
// i: the first line of a function head, with a code line right above it.
bool FunctionBoxMayGoInAbove(int i);
int InsertFileHeader(const char* inputPath);
// How many lines the file box's pass moves the lines below the top of the file down (up when
// negative): the empty lines at the top that it drops, the lines it puts in.
int FileBoxRowShift();
// A star comment over lines holding a hint of the class wizard (of the file or the class at the
// top of the file, of the precompiled header anywhere), which the header conversion may make
// line comments behind the clean-up; the hints that stand as line comments then go, as the next
// run's clean-up takes them (the lines dropped).
bool StarHintsAtTop();
int DropHintsAtTop();
// With trailingOn, the lines of a map that its tidy moves get the layout that
// IndentTrailingComments with trailingTarget and trailingFrom gives them there.
int CleanWizardBoxes(int p0, int p1, int p2, bool trailingOn = false, int trailingTarget = 0,
                     int trailingFrom = 0);
// With the run's wizard clean-up tidying message maps, a later pass that lays out lines of a map
// again (an empty line put in ends a run of lines continuing the map's parenthesis) gives them
// back the tidy's layout, which the next run's clean-up gives them behind its re-indentation;
// with trailingOn, the lines of a map it changed get the layout that IndentTrailingComments with
// trailingTarget and trailingFrom gives them there. Returns the lines changed.
int RetidyMessageMapLines(bool trailingOn = false, int trailingTarget = 0, int trailingFrom = 0);
// The wizard clean-up's line routines: the number of lines from start on (and above it, as the
// flags say) that a pattern table matches, its first index through outFirst; and a template's
// lines put in at index (returns the index behind them). With flag 0x400 a star ending a row
// behind a run of blanks (\.*) takes nothing but blanks and comments.
int MatchLineSequence(const char* const* patterns, int start, int flags, int* outFirst);
int InsertTemplateLines(const char* const* lineTemplate, int index);
int InsertLineAfterBlock(int mode);
// With trailingOn, the lines that an empty line put in lays out anew get at once the layout that
// IndentTrailingComments with trailingTarget and trailingFrom gives them in the next run.
int BlankLinesAtCase(int before, int after, bool trailingOn = false, int trailingTarget = 0,
                     int trailingFrom = 0);
int BlankLinesAtLabels(int before, int after, bool trailingOn = false, int trailingTarget = 0,
                       int trailingFrom = 0);
// With trailingOn, a comment it places gets at once the layout that IndentTrailingComments with
// trailingTarget and trailingFrom gives it in the next run.
int MoveLoneComments(int maxWidth, int targetColumn, int tabWidth, bool trailingOn = false,
                     int trailingTarget = 0, int trailingFrom = 0);
int TrimBlankLinesBetweenBraces();
