// File and function header boxes: the file box at the top, a function box above every
// definition without a real comment, the comment above a definition rebuilt into the box form,
// and the empty lines inside heads and between a head and its comment removed. They run after
// the re-indentation, whose BLOCK_FUNCDEF lines mark the function heads.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "comment_edit.h"
#include "engine.h"
#include "line_edit.h"
#include "passes.h"
#include "system/paths.h"

using namespace lines;
using namespace comments;

namespace {

// A comment line indented deeper than this belongs to code, not to a header.
constexpr int HEADER_INDENT = 5;
// Comment lines counted above a head.
constexpr int MAX_HEADER_LINES = 32;
// Parameter names are padded to the longest one, up to this width.
constexpr int MAX_PARAMETER_WIDTH = 32;
// The top of a file is looked at up to this item.
constexpr int FILE_BOX_LAST_ITEM = 16;

// The rule line of a box. (A constant of the file: the box walks compare line after line with
// it, without a call and its guard.)
const std::string kFrameLine = "//" + std::string(77, '*');
inline const std::string& FrameLine() {
  return kFrameLine;
}

int ClassOf(int i) {
  return Exists(i) ? RecordOf(i)->BlockClass : -1;
}

// The first line of a function head: the first of a run of BLOCK_FUNCDEF items.
bool IsHeadStart(int k) {
  return ClassOf(k) == BLOCK_FUNCDEF && ClassOf(k - 1) != BLOCK_FUNCDEF;
}

int HeadEnd(int k) {
  while (ClassOf(k + 1) == BLOCK_FUNCDEF) ++k;
  return k;
}

// The class ClassifyStoredComment gives a frame line.
int FrameClass() {
  static const int frameClass =
      ClassifyStoredComment(FrameLine().data(), static_cast<int>(FrameLine().size()));
  return frameClass;
}

int CommentLineClass(int i) {
  if (KindOf(i) != LINE_NORMAL) return 0;
  const char* text = LineList.TextAt(i);
  // A line that is a frame's marker alone (as most lines of boxes are) is told by the frame.
  if (LineList.LengthAt(i) == MARKER_LENGTH && text[0] == SIGIL_LINE_COMMENT &&
      text[MARKER_LENGTH] == '\0') {
    const int item = MarkerItemAt(text, MARKER_LENGTH, 0);
    if (item >= 0 && ProtectedView(item) == FrameLine()) return FrameClass();
  }
  return ClassifyCommentLine(text, HEADER_INDENT);
}

// True when line i lies inside a block comment opened above it: it begins with the marker of a
// middle or last line of that comment.
bool ContinuesBlockComment(int i) {
  char sigil = 0;
  if (LeadingCommentMarker(i, nullptr, &sigil) < 0) return false;
  return sigil == SIGIL_COMMENT_MIDDLE || sigil == SIGIL_COMMENT_LAST;
}

// The first of the comment lines [top, bottom] above a head that may belong to its header. A
// block comment whose first line is no header line (it opens behind code, or deeper than the
// header columns) encloses the lines down to its last one: the header starts below them, and
// bottom + 1 when they reach the head.
int HeaderTopBelowEnclosingComment(int top, int bottom) {
  if (!ContinuesBlockComment(top)) return top;
  for (int l = top; l <= bottom; ++l) {
    char sigil = 0;
    if (LeadingCommentMarker(l, nullptr, &sigil) >= 0 && sigil == SIGIL_COMMENT_LAST) return l + 1;
  }
  return bottom + 1;
}

// The texts of head lines from before a pass lines them up anew. The head compression ran
// before that pass: the lines it changed get the compression again, as the next run writes them.
class HeadLinesBefore {
 public:
  void Keep(int from, int to) {
    if (!HeadLinesTightenedInRun) return;
    for (int l = from; l <= to; ++l) kept_.push_back({l, Text(l)});
  }
  void TightenChanged() const {
    for (const auto& [l, text] : kept_)
      if (Text(l) != text) TightenWrittenHeadLine(l);
  }

 private:
  std::vector<std::pair<int, std::string>> kept_;
};

// True when the comment lines ending at line bottom reach the top of the file and hold a box
// while the run puts boxes in: that is the file's box, which the file header keeps apart from the
// first function by empty lines (it would take the box for that function's and add another).
bool IsFileBoxAbove(int bottom) {
  if (!BoxesInsertedInRun) return false;
  int top = bottom;
  while (top > 0 && CommentLineClass(top - 1) >= 2) --top;
  if (top != 0 || CommentLineClass(bottom) < 2) return false;
  int boxes = 0;
  for (int l = top; l <= bottom; ++l) boxes += CommentLineClass(l) == 3;
  return boxes >= 2;
}

bool CountLinesAsConverted(int top, int bottom, int* lines, int* boxes);
int HeaderConversionPartsAt(int k);

// The first line of the code run ending at line last above the head at line k as the next run
// reads it: the empty line that the header conversion, later in the run, puts in above the
// head's header starts the run anew there.
int CodeRunStartAboveHead(int last, int k) {
  const int from = CodeRunStart(last);
  const int parted = HeaderConversionPartsAt(k);
  return parted > from && parted <= last ? parted : from;
}

}  // namespace

// ---- TrimBlankLinesBeforeFunctions ------------------------------------------------------------

int TrimBlankLinesBeforeFunctions(int attachComments, int tightenHeads, bool trailingOn,
                                  int trailingTarget, int trailingFrom) {
  int count = 0;
  for (int k = 0; k < Count(); ++k) {
    if (!IsHeadStart(k)) continue;
    int end = HeadEnd(k);
    if (tightenHeads != 0) {
      const int before = count;
      int lowest = -1;  // the last empty line of the head
      for (int l = end; l >= k; --l) {
        if (KindOf(l) != LINE_EMPTY) continue;
        if (lowest < 0) lowest = l;
        Remove(l);
        --end;
        ++count;
      }
      if (end < k) {  // the run held empty lines only
        --k;
        continue;
      }
      // An empty line kept the joins of the run's heads and calls, which ran before, off the
      // head: the next run's joins take the lines that now follow each other (the head join from
      // the head's first code line, the call join from any line), and the head compression the
      // joined line. A name line that no longer leaves its parenthesis open may then be joined
      // to the return type above it by the next run's head compression.
      bool joined = false;
      if (count > before) {
        int first = k;
        while (first < end && !IsCode(first)) ++first;
        for (int l = first; l <= end; ++l) {
          if ((l != first || JoinWrittenHead(l) == 0) && JoinWrittenCall(l) == 0) continue;
          joined = true;
          end = HeadEnd(k);
          TightenWrittenHeadLine(l);
        }
        if (joined && JoinWrittenReturnType(k) > 0) end = HeadEnd(k);
      }
      // The head's lines now follow each other: the next run's re-indentation lines them up,
      // also behind a parenthesis left open above the head (its walk starts afresh behind the
      // last line that is no code), and the lines below the head as that walk reaches them
      // (in this run it started afresh below the head's last empty line); its condition walk
      // lines the conditions among them up with their heads again. The declaration alignments
      // (in blocks, then at file level), the head compression and the trailing-comment layout
      // ran before this pass: the lines that changed (a declaration alignment takes the code
      // run around them, the one in blocks without putting in or taking out empty lines), and
      // the head's lines, get them again in that order, as the next run lays them out (a
      // comment alone on its line goes no further left than its level's indentation). The head
      // compression goes to every head line of the code run that the walk changed, also to one
      // of a head above this one that continues a parenthesis left open above it. Brace mode 2
      // keeps the indentation as read, also of a comment's lines behind a parenthesis: there the
      // walk lines up nothing. A join above has laid out the lines below the joined line anew
      // already, with the gaps in front of their comments as the walk writes them: every line of
      // the code run then gets the trailing-comment layout again.
      if (count > before && LinesReindented) {
        const int from = CodeRunStart(k);
        int last = end;
        while (IsCode(last + 1)) ++last;
        HeadLinesBefore lined;
        lined.Keep(from, last);
        std::vector<std::string> kept;
        for (int l = from; l <= last; ++l) kept.push_back(Text(l));
        if (!ReindentKeepsIndentation()) AlignParenContinuations(from, end);
        RelayContinuationsJoinedAt(end + 1, lowest + 1 - (count - before));
        RelayConditionContinuations(from, end);
        if (LocalDeclarationsAlignedInRun || GlobalDeclarationsAlignedInRun) {
          int first = -1, changed = -1;
          ChangedLines(from, kept, &first, &changed);
          LayOutWrittenLocalDeclarations(first, changed);
          AlignWrittenGlobalDeclarations(first, changed);
        }
        lined.TightenChanged();
        if (trailingOn)
          for (int l = from; l <= last; ++l)
            if (joined || (l >= k && l <= end) || Text(l) != kept[static_cast<size_t>(l - from)])
              IndentTrailingCommentsIn(l, l, trailingTarget, trailingFrom);
      }
    }
    if (attachComments != 0) {
      int j = k - 1;
      while (KindOf(j) == LINE_EMPTY) --j;
      char sigil = 0;
      const int item = LeadingCommentMarker(j, nullptr, &sigil);
      if (item >= 0) sigil = SigilAsRead(sigil, item);
      // The empty lines stay where the code run ending at the comment leaves a parenthesis open
      // (code behind the comment, or above it): the head would follow it, and the next run's
      // re-indentation would line the head up behind that parenthesis. That run begins below
      // the empty line that the header conversion puts in above the header.
      if (j < k - 1 && item >= 0 && !IsFileBoxAbove(j) &&
          (sigil == SIGIL_LINE_COMMENT || sigil == SIGIL_BLOCK_COMMENT ||
           sigil == SIGIL_COMMENT_LAST) &&
          !ParenRunOpenOnto(CodeRunStartAboveHead(j, k), j, k)) {
        const int removed = k - 1 - j;
        LineList.RemoveRange(j + 1, k);
        end -= removed;
        count += removed;
      }
    }
    k = end;
  }
  return count;
}

// ---- InsertFunctionHeaders --------------------------------------------------------------------

int InsertFunctionHeaders(unsigned flags, bool headersConverted, bool trailingOn,
                          int trailingTarget, int trailingFrom) {
  int count = 0;
  CTextList names(0);
  names.PoolItems(true);
  std::vector<std::string> box;  // the box of every head in turn, its blocks reused
  std::vector<int> classes;
  OpenParenReader behindParen;  // told of every change below
  for (int k = 0; k < Count(); ++k) {
    if (!IsHeadStart(k)) continue;
    const int end = HeadEnd(k);
    // A head that begins inside a block comment gets no box: it would stand in the comment.
    if (ContinuesBlockComment(k)) {
      k = end;
      continue;
    }
    int j = k - 1;
    while (j > 1 && KindOf(j) == LINE_EMPTY) --j;
    const int bottom = j;
    int top = bottom + 1;
    classes.clear();  // CommentLineClass of the lines from bottom up
    for (; j >= 0 && bottom - j < MAX_HEADER_LINES; --j) {
      const int cls = CommentLineClass(j);
      if (cls < 2) break;
      classes.push_back(cls);
      top = j;
    }
    top = HeaderTopBelowEnclosingComment(top, bottom);
    int lines = 0, boxes = 0;
    for (int l = top; l <= bottom; ++l) {
      ++lines;
      boxes += classes[static_cast<size_t>(bottom - l)] == 3;
    }
    // The header conversion and the wizard's box rule clean-up later in the run may leave the
    // block with fewer lines and box lines: the next run counts those.
    int linesLeft = lines, boxesLeft = boxes;
    if (headersConverted && BoxRulesCollapsedInRun && lines > 0 &&
        !CountLinesAsConverted(top, bottom, &linesLeft, &boxesLeft)) {
      linesLeft = lines;
      boxesLeft = boxes;
    }
    int width = 0, returns = 0;
    if (linesLeft >= 5 || boxesLeft >= 2 ||
        ParseFunctionHead(k, names, &width, &returns) <= 0) {
      k = end;
      continue;
    }
    box.resize(5);
    box[0] = FrameLine();
    box[1] = "//*";
    box[2] = "//*\t\t";
    if (names.GetCount() > 0)
      box[2].append(names.TextAt(0), static_cast<size_t>(names.LengthAt(0)));
    else
      box[2] += "???";
    box[3] = "//*";
    box[4] = FrameLine();
    if ((flags & 1) != 0 && lines < 4) {
      const int parameters = names.GetCount() - 1;
      if (parameters > 0 || returns != 0) box.push_back("//");
      if (width > MAX_PARAMETER_WIDTH) width = MAX_PARAMETER_WIDTH;
      for (int p = 1; p <= parameters; ++p) {
        std::string& line = box.emplace_back("//\t");
        line.append(names.TextAt(p), static_cast<size_t>(names.LengthAt(p)));
        if (names.LengthAt(p) < width)
          line.append(static_cast<size_t>(width - names.LengthAt(p)), ' ');
        line += " \t:";
      }
      if (returns != 0) box.push_back((flags & 2) != 0 ? "//\tReturns" : "//\tErgibt");
    }
    int at = lines > 0 ? top : k;
    int headEnd = end;
    // A box between code lines stands as the next run's re-indentation lays out the line below
    // it: lined up behind an open parenthesis with the head it continues, or at the head's level
    // (which a later pass may have taken from the head: the next run's walk gives it the box).
    // Deeper than a header's columns it would be code to the next run, which would put in
    // another box above it, and the next run's trailing-comment layout moves a box lined up out
    // of the header columns, where the box passes would find it code: such a head gets none.
    // The header conversion later in the run puts an empty line above such a head and lines its
    // lines up anew behind it, where the next run finds a head without a box: the line and the
    // new layout come now, and the box with them.
    // A label above the head that a later pass sets apart gets an empty line below it, behind
    // which the next run lays out the head at its level where the lines between leave no
    // parenthesis open: the box stands there now.
    // The empty line that a later pass puts above a head that is itself a label comes in
    // between the box and the head: the box stays in the run of the lines above, which the
    // next run's walk lays it out with (behind a parenthesis they leave open).
    const auto splitAboveBox = [](int head) {
      const int from = LaterEmptyLineSplitAbove(head);
      if (from != head || GetsEmptyLineBelowLater(head - 1)) return from;
      return LaterEmptyLineSplitAbove(head - 1);
    };
    std::string indent;
    const auto refused = [&](const std::string& in) {
      const int column = VisualColumn(in.data(), static_cast<int>(in.size()), ENGINE_TAB_WIDTH, 0);
      return static_cast<int>(in.size()) > HEADER_INDENT ||
             (trailingOn && TrailingLayoutMovesLoneComment(column, trailingTarget, trailingFrom));
    };
    // A box that stands inside a block (in front of the '}' closing it that begins the head, or
    // of comment lines the walk put at the block's level) is laid out by the next run's walk at
    // that level: its rules at column 0, its other lines at the level's indentation. So is a box
    // in front of a head line that closes a block behind other code ("x},"): the walk gives the
    // line the level behind its braces, and the box in front of it the block's.
    int blockLevel = 0;
    if (LinesReindented && !ReindentKeepsIndentation()) {
      // (The line is read where it stands.)
      const std::string_view below = ViewOf(at);
      size_t w = 0;
      while (w < below.size() && IsBlank(below[w])) ++w;
      if (at != k) {
        blockLevel = LevelOf(at);
      } else if (w < below.size() && below[w] == '}') {
        blockLevel = LevelWalkedBehind(at - 1);
      } else if (w < below.size() &&
                 (std::memchr(below.data() + w, '{', below.size() - w) != nullptr ||
                  std::memchr(below.data() + w, '}', below.size() - w) != nullptr)) {
        // (Two searches of the text: find_first_of with a set looks up every char of it.)
        int ahead = 0;
        if (LevelWalkedAt(at, &ahead) < ahead) blockLevel = ahead;
      }
    }
    if (blockLevel > 0) {
      indent.assign(static_cast<size_t>(blockLevel), '\t');
      if (refused(indent)) {
        k = end;
        continue;
      }
    } else if (const int split = LinesReindented && at == k ? splitAboveBox(k) : -1;
               LinesReindented && IsCode(at - 1) && !LaterSplitLeavesLineAtItsLevel(split, k)) {
      const std::string below = Text(at);
      indent = at == k ? behindParen.IndentationAt(at)
                       : below.substr(0, static_cast<size_t>(Indent(below)));
      // A head continuing a parenthesis that a statement behind an else opens moves with that
      // statement, which the next run's walk puts a level in, and the box lines behind the
      // parenthesis with it: the box gets the head's place as that walk gives it.
      if (at == k && behindParen.Continues(at) && FirstHeadReaching(at) < 0)
        indent = IndentationWalkedInRun(at);
      // Below a label that a later pass sets apart, the next run's walk lines the head up from
      // the label's empty line on, behind the parenthesis that the lines between leave open,
      // where that pass's relay puts the head and the box above it: a head that this brings
      // into the header columns from deeper gets its box now, as the next run puts it in.
      if (split >= 0 && refused(indent)) indent = IndentationWalkedFrom(split, at);
      // The head laid out anew below an empty line put in above it now, as a later pass puts
      // it in and the next run's passes find it; false when no line could go in.
      const auto setApart = [&]() {
        if (InsertEmpty(at) < 0) return false;
        behindParen.Edited(0);  // the relay's walks may reach above the head
        ++at;
        ++headEnd;
        HeadLinesBefore laid;
        laid.Keep(at, headEnd);
        // The lines laid out anew get the trailing-comment layout (which ran before this pass)
        // where they changed, as the relay of the pass that puts the empty line in gives them.
        RelayContinuationsSplitAtBehindTrailingLayout({at - 1}, trailingOn, trailingTarget,
                                                      trailingFrom);
        laid.TightenChanged();  // as that pass gives them
        // The head join had put back the lines that the head compression tightened, re-laying
        // the head from a first line behind the open parenthesis; below the empty line the next
        // run's join leaves the head as it stands: the head gets the compression again, and
        // the trailing-comment layout where that changed it, as that pass gives them.
        // The compression may join head lines: the head's end moves up by the lines it took.
        const int before = Count();
        const bool compressed = CompressWrittenHead(at, headEnd) > 0;
        headEnd -= before - Count();
        if (compressed && trailingOn)
          IndentTrailingCommentsIn(at, std::min(headEnd, Count() - 1), trailingTarget,
                                   trailingFrom);
        return true;
      };
      if ((Indent(below) > HEADER_INDENT || refused(indent)) && headersConverted && at == k) {
        if (!setApart()) {
          k = end;
          continue;
        }
        indent.clear();
      }
      // So is a head that is itself a label which a later pass sets apart from the code above
      // with an empty line: the next run finds it below that line, where its box stands at the
      // start of the line (that pass then parts the box from the head).
      if (refused(indent) && at == k && GetsEmptyLineAboveLater(k) && !refused(std::string())) {
        if (!setApart()) {
          k = end;
          continue;
        }
        indent.clear();
      }
      if (refused(indent)) {
        k = headEnd;
        continue;
      }
    }
    // A last return that the run put at the start of its line above the box (past empty
    // lines) is none to the next run where the box stands at the block's level below it: that
    // run's re-indentation leaves it at its level, and so does this run.
    int above = at - 1;
    while (KindOf(above) == LINE_EMPTY) --above;
    const bool returnAtStartAbove = IsLastReturnPutAtStart(above);
    const int inserted = InsertCommentLines(at, box);
    behindParen.Edited(at);
    if (inserted > 0 && !indent.empty())
      for (int l = at; l < at + inserted; ++l) SetLineTextAsRead(l, indent + Text(l));
    if (inserted > 0 && blockLevel > 0) {
      for (int l = at; l < at + inserted; ++l) LineRecordAt(l)->Level = blockLevel;
      // The walk lines up the code run around the box anew, from its first line: head lines
      // that it puts behind a parenthesis left open above them get the head compression again
      // (which ran before this pass), as the next run gives them behind its walk.
      HeadLinesBefore laid;
      laid.Keep(CodeRunStart(at), std::min(headEnd + inserted, Count() - 1));
      LayOutInsertedLines(at, at + inserted - 1);
      laid.TightenChanged();
      if (returnAtStartAbove && ReindentReturnNoLongerLast(above) > 0) {
        behindParen.Edited(above);
        if (trailingOn) IndentTrailingCommentsIn(above, above, trailingTarget, trailingFrom);
      }
    }
    // A box put in among the lines of a condition that goes on to the head is lined up behind
    // the condition's keyword, as the next run's condition walk lines it up (with blanks where
    // the parenthesis walk wrote tabs). The walk writes the other lines of the condition too,
    // the gaps in front of their comments with them: the lines it changed get the head
    // compression and the trailing-comment layout again (both ran before this pass), as the
    // next run gives them behind its walk.
    const int reaching = inserted > 0 && at == k ? FirstHeadReaching(at) : -1;
    if (reaching >= 0) {
      int last = at + inserted;
      while (IsCode(last + 1)) ++last;
      std::vector<std::string> kept;
      for (int l = reaching; l <= last; ++l) kept.push_back(Text(l));
      HeadLinesBefore laid;
      laid.Keep(reaching, last);
      RelayConditionContinuations(at, at + inserted - 1);
      behindParen.Edited(0);
      laid.TightenChanged();
      if (trailingOn)
        for (int l = reaching; l <= last; ++l)
          if (Text(l) != kept[static_cast<size_t>(l - reaching)])
            IndentTrailingCommentsIn(l, l, trailingTarget, trailingFrom);
    }
    count += inserted > 0;
    k = headEnd + inserted;
  }
  return count;
}

// ---- ConvertFunctionHeaders -------------------------------------------------------------------

namespace {

bool IsNameCharAt(std::string_view s, size_t i) {
  return i < s.size() && IsNameChar(s[i]);
}

// True when word occurs in text with no name character on either side.
bool ContainsWord(std::string_view text, std::string_view word) {
  if (word.empty()) return false;
  for (size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1))
    if ((at == 0 || !IsNameChar(text[at - 1])) && !IsNameCharAt(text, at + word.size()))
      return true;
  return false;
}

// The text of a header comment line as a line comment, by the sigil of its marker, into s.
void AsLineCommentInto(char sigil, std::string_view p, std::string& s) {
  s.clear();  // emptied and appended to: the block is reused without assign's overlap handling
  s.append(p);
  TrimTrailingBlanks(s);
  switch (sigil) {
    case SIGIL_BLOCK_COMMENT:
      // "//" in place of the opening, the closing gone.
      if (s.size() >= 4) {
        s.resize(s.size() - 2);
        s[0] = s[1] = '/';
      } else {
        s = "//";
      }
      return;
    case SIGIL_COMMENT_FIRST:
      if (s.size() >= 2)
        s[0] = s[1] = '/';
      else
        s = "//";
      return;
    case SIGIL_COMMENT_LAST:
      if (s.size() >= 2 && s.compare(s.size() - 2, 2, "*/") == 0) s.resize(s.size() - 2);
      [[fallthrough]];
    case SIGIL_COMMENT_MIDDLE:
      if (!s.empty() && s[0] == '\t') {
        s.insert(0, "//");
        return;
      }
      // Characters are put in front until "//" can overwrite the first two without a letter.
      if (s.empty() || (s[0] != ' ' && s[0] != '/')) s.insert(s.begin(), ' ');
      if (s.size() < 2 || (s[1] != ' ' && s[1] != '/')) s.insert(s.begin() + 1, ' ');
      s[0] = s[1] = '/';
      return;
    default:
      return;
  }
}

bool IsDecoration(char c) {
  return c == '\xA6' || c == '#' || c == '!' || c == '=' || c == '+' || c == '%';
}

// An interior line of a box gets "//*": framing bars go, the star takes the third place.
void MakeInterior(std::string& s) {
  TrimTrailingBlanks(s);
  size_t first = 2;
  while (first < s.size() && IsBlank(s[first])) ++first;
  const size_t last = s.size() - 1;
  if (first < s.size() && last >= first + 2 &&
      ((s[first] == '\xA6' && s[last] == '\xA6') || (s[first] == '|' && s[last] == '|')))
    s[first] = s[last] = ' ';
  if (s.size() > 3 && s[2] == ' ' && (s[3] == ' ' || s[3] == '\t'))
    s[2] = '*';
  else
    s.insert(s.begin() + 2, '*');
}

// Runs of more than three equal characters (tabs aside) from the third character on become
// blanks: the dashes around a box line's title.
void BlankLongRuns(std::string& s) {
  size_t i = 2;
  while (i < s.size()) {
    size_t j = i;
    while (j < s.size() && s[j] == s[i]) ++j;
    if (j - i > 3 && s[i] != '\t')
      for (size_t k = i; k < j; ++k) s[k] = ' ';
    i = j;
  }
}

bool IsBoxClass(int cls) { return cls == 3 || cls == 4; }

bool ReadsAsBoxLine(std::string s) {
  MakeReadAt(s, 0);
  return IsBoxClass(ClassifyCommentText(s.c_str()));
}

// True when box line s, as read, holds a title behind its run of signs: text behind them, with
// letters. The rebuild puts a frame above such a line and makes one without a bare frame.
bool BoxLineHoldsTitle(const std::string& s) {
  const char c = s[5];
  size_t p = 5;
  while (p < s.size() && s[p] == c) ++p;
  while (p < s.size() && IsBlank(s[p])) ++p;
  return p < s.size() && std::any_of(s.begin(), s.end(), IsNameChar);
}

// Blanks a decoration in front of the text; true when there was one. A decoration whose blank
// would join the blanks behind it into a tab that puts a long run at the place telling a box
// line stays: the next run would frame the line.
bool Decorate(std::string& s) {
  const size_t at = s.compare(0, 3, "//*") == 0 ? 3 : 2;
  if (s.size() <= at || !IsDecoration(s[at])) return false;
  std::string blanked = s;
  blanked[at] = ' ';
  if (ReadsAsBoxLine(blanked) && !ReadsAsBoxLine(s)) return false;
  s.swap(blanked);
  return true;
}

// The sigil of the comment line i, "°" for a converted "§" line.
char SigilOf(int i) {
  char sigil = 0;
  const int item = LeadingCommentMarker(i, nullptr, &sigil);
  return item >= 0 ? SigilAsRead(sigil, item) : 0;
}

// The comment lines [top, bottom] above a head as the header conversion rebuilds them and the
// wizard clean-up keeps their box rules: a box line of signs alone becomes a frame, one with a
// title gets a frame above it, and a frame below another goes. Into *lines and *boxes the lines
// and box lines the next run counts there (the frames the conversion's options put in aside);
// false when the conversion leaves the block as it is.
bool CountLinesAsConverted(int top, int bottom, int* lines, int* boxes) {
  const char topSigil = SigilOf(top);
  const char bottomSigil = SigilOf(bottom);
  if (topSigil == SIGIL_COMMENT_MIDDLE || topSigil == SIGIL_COMMENT_LAST ||
      bottomSigil == SIGIL_COMMENT_FIRST || bottomSigil == SIGIL_COMMENT_MIDDLE)
    return false;
  *lines = 0;
  *boxes = 0;
  bool frameAbove = false;
  std::string s;
  for (int l = top; l <= bottom; ++l) {
    char sigil = 0;
    const int item = LeadingCommentMarker(l, nullptr, &sigil);
    if (item < 0) return false;
    AsLineCommentInto(sigil, ProtectedView(item), s);
    if (EndsInBackslash(s)) return false;
    if (s != FrameLine()) MakeReadAt(s, 0);
    if (!IsBoxClass(ClassifyCommentText(s.c_str())) || s == FrameLine()) {
      const bool frame = s == FrameLine();
      if (frame && frameAbove) continue;
      ++*lines;
      *boxes += frame || CommentLineClass(l) == 3;
      frameAbove = frame;
      continue;
    }
    if (!BoxLineHoldsTitle(s)) {
      if (!frameAbove) {
        ++*lines;
        ++*boxes;
      }
      frameAbove = true;
      continue;
    }
    if (!frameAbove) {
      ++*lines;
      ++*boxes;
    }
    BlankLongRuns(s);
    MakeReadAt(s, 0);
    ++*lines;
    *boxes += ClassifyStoredComment(s.data(), static_cast<int>(s.size())) == 3;
    frameAbove = false;
  }
  return true;
}

// A line whose whole text is a "°" marker, as the conversion leaves them: its item, or -1.
int PlainMarkerLine(int i) {
  if (KindOf(i) != LINE_NORMAL || LineList.LengthAt(i) != MARKER_LENGTH) return -1;
  const char* t = LineList.TextAt(i);
  if (t[0] != SIGIL_LINE_COMMENT) return -1;
  const int item = MarkerItemAt(t, MARKER_LENGTH, 0);
  return item >= 0 && ProtectedView(item).substr(0, 2) == "//" ? item : -1;
}

// A line of a rebuilt header: its item and its text as the next run starts from it.
struct Converted {
  int item;
  std::string text;
  bool box;  // a box line as the next run counts them
};

// The star lines the tidy walk takes the star off, by their text and whether they are interior
// lines: the walk gives a text the same result wherever it stands, and works it out once.
struct UnstarredTexts {
  static constexpr size_t MOST_KNOWN = 4096;
  // Whether the line loses its star, and its text then.
  std::unordered_map<std::string, std::pair<bool, std::string>> known;
  std::string key;  // the text, then '1' for an interior line or '0'
};

// The blocks the rebuilds work in, kept from header to header: each rebuild uses the first
// entries of the lists and leaves the others (and the texts' room) for the next one.
struct RebuildBlocks {
  std::vector<std::string> asLine;
  std::vector<char> read;  // per line of asLine: it holds the text as read already
  std::vector<int> items;
  std::vector<int> classes;  // the box classes of the lines as the next run reads them
  std::vector<Converted> texts;
  std::string name;  // the head's name
  std::string title, titleAsRead;
  std::string interior, decorated;  // a text starred and decorated, tried on the way
  std::string interiorRead;         // the starred text as read
  UnstarredTexts unstarred;
};

struct HeaderBlock {
  int top;     // first line of the block, inserted lines included
  int bottom;  // last line
  int boxes;   // box lines it holds
  int passed;  // box lines passed while converting
  bool topKnown;
};

// Takes the star off the "//*" line s, with one more blank in front of a word right behind it
// for an interior line; false when the line would then read as a box line.
bool Unstarred(std::string& s, bool interior) {
  s[2] = ' ';
  if (interior && s.size() > 3 && !IsBlank(s[3])) s.insert(s.begin() + 2, ' ');
  MakeReadAt(s, 0);
  return !IsBoxClass(ClassifyCommentText(s.c_str()));
}

// Walks up from the lowest line of the tidy walk: stars go from the lines below the last box
// line, and of two full star lines one above the other the lower one goes.
void TidyBlock(HeaderBlock& b, UnstarredTexts& unstarred) {
  // A line below the last box line is an interior line again in the next run, which gives a
  // word right behind "// " one more blank: it gets that blank now.
  const bool interiorBelow = b.passed >= 1 && b.passed <= b.boxes;
  bool boxMet = false;
  int lowerClass = -1;
  for (int l = b.bottom; l >= 0; --l) {
    const int item = PlainMarkerLine(l);
    if (item < 0) break;
    // The stored text is zero-terminated: it is classified where it stands (a frame line's
    // class is known).
    static const int frameClass = ClassifyCommentText(FrameLine().c_str());
    const int cls = ProtectedView(item) == FrameLine()
                        ? frameClass
                        : ClassifyCommentText(ProtectedTextList.TextAt(item));
    if (cls == 3 || cls == 4) boxMet = true;
    if (cls == 4 && lowerClass == 4) {
      Remove(l + 1);
      --b.bottom;
    }
    lowerClass = cls;
    if (!boxMet && ProtectedView(item).substr(0, 3) == "//*") {
      std::string& key = unstarred.key;
      key.assign(ProtectedView(item));
      key += interiorBelow ? '1' : '0';
      auto found = unstarred.known.find(key);
      if (found == unstarred.known.end()) {
        // A line that would read as a box line without its star (its blanks become a tab) keeps
        // it: the next run would frame it.
        std::string s(ProtectedView(item));
        const bool loses = Unstarred(s, interiorBelow);
        if (loses) {
          // As an interior line again the next run takes the framing bars off it and stars it,
          // and this walk takes the star off again: that is done now, while it changes the line.
          // Each round that changes it blanks a pair of bars, so the rounds end before the line's
          // characters do, however many bars frame it.
          const size_t rounds = s.size();
          for (size_t again = 0; interiorBelow && again <= rounds; ++again) {
            std::string next = s;
            MakeInterior(next);
            if (IsBoxClass(ClassifyCommentText(next.c_str()))) break;
            MakeReadAt(next, 0);
            if (IsBoxClass(ClassifyCommentText(next.c_str()))) break;
            std::string starred = next;
            if (!Unstarred(next, true)) {
              // Without the star that round puts in the line would read as a box line: the
              // next run keeps the star, and the line gets it now.
              s.swap(starred);
              break;
            }
            if (next == s) break;
            s.swap(next);
          }
        } else {
          s.clear();
        }
        if (unstarred.known.size() >= UnstarredTexts::MOST_KNOWN) unstarred.known.clear();
        found = unstarred.known.emplace(key, std::make_pair(loses, std::move(s))).first;
      }
      if (found->second.first) SetProtected(item, found->second.second);
    }
    if (l <= b.top) break;
  }
}

// True when the header block (or head) at line top needs no empty line put in above it.
bool StandsApartFromCodeAbove(int top) {
  const int above = top - 1;
  return above < 0 || KindOf(above) == LINE_EMPTY || KindOf(top) == LINE_EMPTY;
}

// An empty line between the code above and the header block (or head) at line top. The first
// line of the file counts as code above too: a file box inserted later in the run puts it lower,
// and the next run would add the line then. A head that begins with an empty line (its name
// line joined behind a typedef's '}' above, as every run joins it again) stands apart already.
int SeparateFromCodeAbove(int top) {
  if (StandsApartFromCodeAbove(top)) return 0;
  const LineRecord record = {LINE_EMPTY, 1, BLOCK_NULL, 0};
  LineList.InsertData(1, "\n", top, &record);
  return 1;
}

// True when the comment text of line i holds a letter or digit: a box line with a title.
bool HoldsLetters(int i) {
  const int item = LeadingCommentMarker(i, nullptr, nullptr);
  if (item < 0) return false;
  for (char c : ProtectedView(item))
    if (IsNameChar(c)) return true;
  return false;
}

// True when the header line s, as a line comment, is rebuilt into a bare frame: a box line of
// signs with no text behind them (a title line as read excepted). The rebuild takes a line other
// than a frame and the title as the next run reads it: s becomes that text (unless *read tells
// it is so already), and *read tells.
bool RebuiltAsFrame(std::string& s, const std::string& titleAsRead, bool* read) {
  if (s == FrameLine() || s == titleAsRead) return false;
  if (!*read) MakeReadAt(s, 0);
  *read = true;
  if (s == titleAsRead || s == FrameLine()) return false;
  return IsBoxClass(ClassifyCommentText(s.c_str())) && !BoxLineHoldsTitle(s);
}

// Rebuilds the comment lines [top, bottom] above the head at line head; returns the lines
// inserted.
// classes[bottom - l] is CommentLineClass(l) for each line l of the block.
int RebuildHeader(int top, int bottom, int head, unsigned flags, const std::vector<int>& classes,
                  RebuildBlocks& blocks) {
  const int count = bottom - top + 1;

  // The whole block converts, or none of it: a line comment ending in a backslash would take the
  // next line with it, and a block starting or ending inside a block comment would split it.
  const char topSigil = SigilOf(top);
  const char bottomSigil = SigilOf(bottom);
  if (topSigil == SIGIL_COMMENT_MIDDLE || topSigil == SIGIL_COMMENT_LAST ||
      bottomSigil == SIGIL_COMMENT_FIRST || bottomSigil == SIGIL_COMMENT_MIDDLE)
    return 0;
  // The lines as line comments, which the conversion below starts from. (A "§" text made a line
  // comment reads the same by either sigil.)
  // items[l - top] is the comment item of line l.
  std::vector<std::string>& asLine = blocks.asLine;
  std::vector<int>& items = blocks.items;
  if (asLine.size() < static_cast<size_t>(count)) asLine.resize(static_cast<size_t>(count));
  items.clear();
  std::vector<int>& lineClasses = blocks.classes;
  lineClasses.clear();
  std::vector<char>& read = blocks.read;
  read.assign(static_cast<size_t>(count), 0);
  for (int l = top; l <= bottom; ++l) {
    char sigil = 0;
    const int item = LeadingCommentMarker(l, nullptr, &sigil);
    items.push_back(item);
    std::string& line = asLine[static_cast<size_t>(l - top)];
    AsLineCommentInto(sigil, ProtectedView(item), line);
    if (EndsInBackslash(line)) return 0;
    // A line inside a block comment stands without the comment's opening: the marks put in
    // front move its text, and the next run tells its box line from the line comment.
    // (The line is kept as read: the rebuild below reads it so.)
    if (sigil == SIGIL_COMMENT_MIDDLE || sigil == SIGIL_COMMENT_LAST) {
      MakeReadAt(line, 0);
      read[static_cast<size_t>(l - top)] = 1;
      lineClasses.push_back(ClassifyStoredComment(line.data(), static_cast<int>(line.size())));
    } else {
      lineClasses.push_back(classes[static_cast<size_t>(bottom - l)]);
    }
  }
  const auto classOf = [&](int l) { return lineClasses[static_cast<size_t>(l - top)]; };
  int boxes = 0;
  for (int l = top; l <= bottom; ++l) boxes += classOf(l) == 3;
  bool topIsBox = classOf(top) == 3;
  bool secondIsBox = count >= 2 && classOf(top + 1) == 3;

  // An unreadable head is named "???", and a comment holding that name box names it: otherwise
  // every run would add one more.
  const std::string_view name =
      FunctionHeadName(head, blocks.name) ? std::string_view(blocks.name) : "???";
  // The box's name line; a name of one letter repeated reads like a line of dashes, but this
  // line is no box line.
  std::string& title = blocks.title;
  title.assign("//*\t\t");
  title.append(name);
  std::string& titleAsRead = blocks.titleAsRead;
  titleAsRead.assign(title);
  // The re-encoding copies a run of chars above the blank as it stands, and reads the gap in
  // front of it by the columns alone: a name (not empty) without whitespace reads as written
  // behind the tabs when any char there does.
  static const bool kNameReadsAsWritten = ReencodedAt("//*\t\tx", 0) == "//*\t\tx";
  if (!kNameReadsAsWritten || name.empty() ||
      !std::all_of(name.begin(), name.end(),
                   [](char c) { return static_cast<unsigned char>(c) > ' '; }))
    MakeReadAt(titleAsRead, 0);
  // A line rebuilt into a frame loses its words: the next run finds no name there. A box line
  // with a title loses its long runs of one character (the dashes around the title): a name
  // among them, such as the "???" of an unreadable head in a run of '?', goes with them.
  bool named = false;
  if ((flags & 1) != 0) {
    const auto names = [&](std::string_view text) {
      return ContainsWord(text, name) || ContainsWord(text, "Konstruktor") ||
             ContainsWord(text, "Destruktor");
    };
    std::string kept;
    for (int l = top; l <= bottom && !named; ++l) {
      std::string& s = asLine[static_cast<size_t>(l - top)];
      bool lineRead = read[static_cast<size_t>(l - top)] != 0;
      const bool frame = RebuiltAsFrame(s, titleAsRead, &lineRead);
      read[static_cast<size_t>(l - top)] = lineRead;
      if (frame) continue;
      named = names(ProtectedView(items[static_cast<size_t>(l - top)]));
      // Past RebuiltAsFrame the line stands as read unless it is the title or a frame.
      if (named && s != titleAsRead && s != FrameLine() &&
          IsBoxClass(ClassifyCommentText(s.c_str())) && BoxLineHoldsTitle(s)) {
        kept = s;
        BlankLongRuns(kept);
        named = names(kept);
      }
    }
  }

  HeaderBlock b = {top, bottom, boxes, 0, false};
  int inserted = 0;
  if (((flags & 2) != 0 && boxes == 0) || ((flags & 1) != 0 && !named)) {
    std::vector<std::string> box = {FrameLine(), "//*", title, "//*"};
    if (!topIsBox) box.push_back(FrameLine());
    const int n = InsertCommentLines(top, box);
    if (n > 0) {
      const int frames = topIsBox ? 1 : 2;
      b.boxes += frames;
      b.passed += frames;
      b.topKnown = true;
      b.bottom += n;
      inserted += n;
      secondIsBox = false;
      topIsBox = true;
    }
  }
  if ((flags & 4) != 0 && !topIsBox && !secondIsBox) {
    const int n = InsertCommentLines(top, {FrameLine()});
    if (n > 0) {
      ++b.boxes;
      ++b.passed;
      b.topKnown = true;
      b.bottom += n;
      inserted += n;
    }
  } else if (!b.topKnown && (topIsBox || (secondIsBox && (count > 2 || HoldsLetters(top + 1))))) {
    // A plain frame line below one comment line is the frame the bottom gets, not a top one; a
    // titled one opens a box.
    b.topKnown = true;
  }

  // First the lines as line comments, box lines as frames or titles under a frame: the texts the
  // next run starts from. The box lines it counts are the ones among them, so the frames put in
  // count and a title line without its dashes does not.
  // texts[0, used) are the lines; a text comes in by a swap, which leaves its room behind.
  std::vector<Converted>& texts = blocks.texts;
  size_t used = 0;
  const auto add = [&](int item, std::string& text, bool box) {
    if (used == texts.size()) texts.emplace_back();
    Converted& t = texts[used++];
    t.item = item;
    t.text.swap(text);
    t.box = box;
  };
  static const int frameClass = ClassifyCommentText(FrameLine().c_str());
  // True when the line above line l of the block is a frame: a frame put in above a converted
  // line, or the line converted into one, would be a second rule below it, which the wizard
  // clean-up later in the run takes out, and the next run would rebuild the block without it.
  const auto frameAbove = [&](int l) {
    if (!BoxRulesCollapsedInRun || l <= b.top) return false;
    if (used > 0) return texts[used - 1].text == FrameLine();
    const int above = LeadingCommentMarker(l - 1, nullptr, nullptr);
    return above >= 0 && ProtectedView(above) == FrameLine();
  };
  size_t next = 0;  // the next of asLine and items
  for (int l = b.bottom - count + 1; l <= b.bottom; ++l) {
    const int item = items[next];
    // A line that is the item's "°" marker alone stays as it is.
    if (LineList.LengthAt(l) != MARKER_LENGTH || LineList.TextAt(l)[0] != SIGIL_LINE_COMMENT)
      SetText(l, MarkerText(SIGIL_LINE_COMMENT, item));
    // The box rules take the line as the next run reads it: its blanks that reach a tab stop are
    // a tab there, which may put another character at the place that tells a box line.
    const bool readAlready = read[next] != 0;
    std::string& s = asLine[next++];
    // The title and a frame line read as they stand: only other texts need the re-encoding.
    if (!readAlready && s != titleAsRead && s != FrameLine()) MakeReadAt(s, 0);
    const bool isTitle = s == titleAsRead;
    // A frame line stays as it is.
    const bool isFrame = !isTitle && s == FrameLine();
    const int cls = isTitle ? 2 : isFrame ? frameClass : ClassifyCommentText(s.c_str());
    int read = cls;
    if (IsBoxClass(cls) && !isFrame) {
      if (BoxLineHoldsTitle(s)) {
        if (!frameAbove(l) && InsertCommentLines(l, {FrameLine()}) > 0) {
          std::string frame = FrameLine();
          add(LeadingCommentMarker(l, nullptr, nullptr), frame, true);
          ++l;
          ++b.bottom;
          ++inserted;
        }
        BlankLongRuns(s);
      } else {
        s = FrameLine();
      }
      MakeReadAt(s, 0);
      read = ClassifyCommentText(s.c_str());
    }
    if (s == FrameLine() && frameAbove(l)) {
      Remove(l--);
      --b.bottom;
      --inserted;
      continue;
    }
    add(item, s, read == 3 || read == 4);
  }
  b.boxes -= boxes;  // the frames put in above
  for (size_t k = 0; k < used; ++k) {
    const Converted& t = texts[k];
    b.boxes += t.box && (t.text == FrameLine() ? FrameClass()
                                               : ClassifyStoredComment(
                                                     t.text.data(),
                                                     static_cast<int>(t.text.size()))) == 3;
  }
  // The texts stand as read: only a text changed below is re-encoded again.
  for (size_t k = 0; k < used; ++k) {
    Converted& t = texts[k];
    std::string& s = t.text;
    bool changed = false;
    if (t.box) ++b.passed;
    if (b.passed >= 1 && b.passed <= b.boxes && s != FrameLine() &&
        !(s.size() > 2 && s[2] == '*')) {
      // The star moves the text one place on; a line it would turn into a box line (a long
      // run of one character from the sixth place on) stays as it is.
      // The starred line is written as read, which may make its blanks a tab that puts another
      // character at the sixth place: read so it is a box line too, and the next run frames it.
      // The starred line as read goes to blocks.interiorRead: a line that takes the star is
      // written so unless its decoration changes it below.
      std::string& starredRead = blocks.interiorRead;
      const auto starredIsBox = [&starredRead](const std::string& starred) {
        if (IsBoxClass(ClassifyCommentText(starred.c_str()))) return true;
        starredRead.assign(starred);
        MakeReadAt(starredRead, 0);
        return IsBoxClass(ClassifyCommentText(starredRead.c_str()));
      };
      std::string& interior = blocks.interior;
      interior.assign(s);
      MakeInterior(interior);
      bool box = starredIsBox(interior);
      // A line left as it is loses a decoration in front, and the next run tries the star on
      // what remains: when that makes no box line, the star goes in now.
      std::string& decorated = blocks.decorated;
      decorated.assign(s);
      Decorate(decorated);
      if (box && decorated != s) {
        interior = decorated;
        MakeInterior(interior);
        box = starredIsBox(interior);
      }
      if (!box) {
        // (No box line: starredIsBox read it, into blocks.interiorRead.)
        s.swap(interior);
        changed = true;
      }
    }
    if (Decorate(s))
      MakeReadAt(s, 0);
    else if (changed)
      s.swap(blocks.interiorRead);  // s as read, which starredIsBox made of it
    SetProtected(t.item, s);
  }
  // A frame put in above a titled box line, or a line converted into a box line, can give the
  // block a top the next run reads as known: it finds it so from the written texts.
  if (!b.topKnown && used == static_cast<size_t>(b.bottom - b.top + 1)) {
    const auto boxLine = [](const std::string& s) {
      return ClassifyStoredComment(s.data(), static_cast<int>(s.size())) == 3;
    };
    const auto lettered = [](const std::string& s) {
      for (char c : s.substr(2))
        if (IsNameChar(c)) return true;
      return false;
    };
    const bool second = used >= 2 && boxLine(texts[1].text);
    b.topKnown = boxLine(texts[0].text) || (second && (used > 2 || lettered(texts[1].text)));
  }
  if ((flags & 8) != 0 && (b.boxes == 0 || (b.boxes == 1 && b.topKnown))) {
    const int n = InsertCommentLines(b.bottom + 1, {FrameLine()});
    b.bottom += n;
    inserted += n;
  }
  const int before = Count();
  TidyBlock(b, blocks.unstarred);
  inserted -= before - Count();
  return inserted;
}

// The header above the head at line k as the conversion reads it: *read is the first of the
// comment lines above the head (k when there are none), *bottom the last line above the head that
// is not empty, classes[bottom - l] is CommentLineClass(l) for each line l of [read, bottom], and
// the header rebuilt is [top, bottom] (none when top > bottom). False when the conversion leaves
// the lines above the head as they are.
bool ReadHeaderAbove(int k, std::vector<int>& classes, int* read, int* bottom, int* top) {
  int j = k - 1;
  while (KindOf(j) == LINE_EMPTY) --j;
  *bottom = j;
  *read = k;
  classes.clear();
  while (j >= 0) {
    const int cls = CommentLineClass(j);
    if (cls < 2) break;
    classes.push_back(cls);
    *read = j--;
  }
  // A head inside a block comment keeps the lines above it as they are: an empty line put in
  // there would be a line of the comment.
  if (ContinuesBlockComment(k)) return false;
  *top = *read;
  if (*top <= *bottom) *top = HeaderTopBelowEnclosingComment(*top, *bottom);
  // A box at the top of the file with empty lines below it is the file's box, even when the
  // first function follows it: the file box is inserted after this pass, so the next run must
  // not take it for the function's comment.
  if (*top == 0 && *top <= *bottom && *bottom < k - 1) {
    int boxes = 0;
    for (int l = *top; l <= *bottom; ++l)
      boxes += classes[static_cast<size_t>(*bottom - l)] == 3;
    if (boxes >= 2) *top = *bottom + 1;
  }
  return true;
}

// The line above which the header conversion puts an empty line in for the head at line k: the
// first line of its header (the head itself when it has none), or -1 when none goes in there.
int HeaderConversionPartsAt(int k) {
  if (!HeadersConvertedInRun) return -1;
  std::vector<int> classes;
  int read = k;
  int bottom = k;
  int top = k;
  if (!ReadHeaderAbove(k, classes, &read, &bottom, &top)) return -1;
  if (top > bottom) top = k;
  return StandsApartFromCodeAbove(top) ? -1 : top;
}

}  // namespace

bool FunctionBoxMayGoInAbove(int i) {
  if (!FunctionBoxesInsertedInRun || !IsHeadStart(i) || !IsCode(i - 1) || ContinuesBlockComment(i))
    return false;
  CTextList names(0);
  int width = 0, returns = 0;
  return ParseFunctionHead(i, names, &width, &returns) > 0;
}

bool HeaderConversionPartsFromAbove(int i) {
  if (!HeadersConvertedInRun || StandsApartFromCodeAbove(i)) return false;
  int k = i;
  while (CommentLineClass(k) >= 2) ++k;
  while (Exists(k) && KindOf(k) == LINE_EMPTY) ++k;
  if (!IsHeadStart(k)) return false;
  return HeaderConversionPartsAt(k) == i;
}

int ConvertFunctionHeaders(unsigned flags, bool trailingOn, int trailingTarget,
                           int trailingFrom) {
  int changes = 0;
  std::vector<int> blanks;  // the empty lines put in above heads, ascending
  HeadLinesBefore headLines;  // the lines of the heads below them
  std::vector<std::pair<int, int>> separated;  // the first and last lines of those heads
  std::vector<int> classes;  // CommentLineClass of the comment lines above a head, bottom up
  RebuildBlocks blocks;
  // The lines of the blocks rebuilt, as written: the relay below leaves them so. Their texts
  // and comments stand one behind the other in one string.
  struct Rebuilt {
    int line;
    int item;  // the line's comment, or -1
    size_t text, textLength, comment, commentLength;  // places in the written texts
  };
  std::vector<Rebuilt> rebuilt;
  std::string written;
  // The lines [first, end) of the blocks rebuilt whose texts are not read yet: they stand as
  // written until a rebuild above their end or the relay changes lines, and are read then.
  std::vector<std::pair<int, int>> unread;
  const auto readRebuilt = [&] {
    for (const auto& [first, end] : unread)
      for (int l = first; l < end; ++l)
        if (KindOf(l) != LINE_EMPTY) {
          const int item = LeadingCommentMarker(l, nullptr, nullptr);
          Rebuilt r = {l, item, written.size(), 0, 0, 0};
          if (Exists(l))
            written.append(LineList.TextAt(l), static_cast<size_t>(LineList.LengthAt(l)));
          r.textLength = written.size() - r.text;
          r.comment = written.size();
          if (item >= 0) written.append(ProtectedView(item));
          r.commentLength = written.size() - r.comment;
          rebuilt.push_back(r);
        }
    unread.clear();
  };
  for (int k = 0; k < Count(); ++k) {
    if (!IsHeadStart(k)) continue;
    int read = k;
    int bottom = k;
    int top = k;
    if (!ReadHeaderAbove(k, classes, &read, &bottom, &top)) {
      k = HeadEnd(k);
      continue;
    }
    // The rebuild and the empty line change lines from the first comment line read on only.
    if (!unread.empty() && read < unread.back().second) readRebuilt();
    int head = k;
    if (top <= bottom) {
      const int before = Count();
      const int inserted = RebuildHeader(top, bottom, k, flags, classes, blocks);
      head += inserted;
      changes += Count() != before || inserted != 0 ? 1 : 0;
      // The block now starts where its top line was, inserted lines included.
    } else {
      top = k;
    }
    const int blank = SeparateFromCodeAbove(top);
    if (blank != 0) blanks.push_back(top);
    changes += blank;
    if (top < head) unread.emplace_back(top + blank, head + blank);
    k = HeadEnd(head + blank);
    if (blank != 0) {
      headLines.Keep(head + blank, k);
      separated.emplace_back(head + blank, k);
    }
  }
  // The empty lines put in end the runs of lines continuing a parenthesis left open above them:
  // the lines below get their level, as the next run lays them out, and with it that run's
  // trailing-comment layout (which ran before this pass) where they changed.
  RelayContinuationsSplitAtBehindTrailingLayout(blanks, trailingOn, trailingTarget, trailingFrom,
                                                readRebuilt);
  // The rebuilt blocks keep the places the rebuild gave them, which the next run's rebuild
  // gives them again wherever its walks put them: a block inside a condition going on past the
  // empty line put in stays where it was written, not lined up behind the keyword.
  if (!blanks.empty())
    for (const Rebuilt& r : rebuilt) {
      const std::string_view text(written.data() + r.text, r.textLength);
      const std::string_view now =
          Exists(r.line) ? std::string_view(LineList.TextAt(r.line),
                                            static_cast<size_t>(LineList.LengthAt(r.line)))
                         : std::string_view();
      if (now != text) SetText(r.line, std::string(text));
      const std::string_view comment(written.data() + r.comment, r.commentLength);
      if (r.item >= 0 && ProtectedView(r.item) != comment)
        SetProtected(r.item, std::string(comment));
    }
  headLines.TightenChanged();
  // The head join, re-laying a head from a first line that continued a parenthesis left open
  // above it, put back the lines that the head compression had tightened. Below the empty line
  // put in, the next run's head join leaves the head as it stands and the tightening stays: the
  // heads get the compression again, the lowest first. The compression narrows the gaps in
  // front of their comments as well, which the trailing-comment layout of the next run (behind
  // its compression) widens again: a head it tightened gets that layout again.
  // The next run's head join writes a head's first line anew, as the alignments behind the join
  // left it: in brace mode 2 no walk lays out a line that an alignment moved behind a
  // parenthesis left open above it, and the join collapses the blanks that an alignment put in
  // to line the head up with the lines above (a '[' of the array-index alignment). The empty
  // line put in ends those runs of lines, and no alignment of the next run writes the line
  // again: the head gets that join first.
  for (auto head = separated.rbegin(); head != separated.rend(); ++head) {
    int first = head->first;
    while (first < head->second && !IsCode(first)) ++first;
    const int before = Count();
    const bool joined = JoinWrittenHead(first) != 0;
    head->second -= before - Count();
    // The join collapses the blanks that the array-index alignment put in around the '=' of an
    // element assigned to, where the run goes on below the head's first line (the empty line put
    // in above does not end it): the next run's alignment, behind its join, writes them again.
    if (joined && ArrayIndexesAlignedInRun)
      AlignArrayIndexes(0, ArrayIndexReachInRun, true, first);
    if ((CompressWrittenHead(head->first, head->second) > 0 || joined) && trailingOn)
      IndentTrailingCommentsIn(head->first, std::min(head->second, Count() - 1), trailingTarget,
                               trailingFrom);
  }
  return changes;
}

bool HeaderConversionMakesLineComment(int i, std::string* asLine) {
  if (!HeadersConvertedInRun || CommentLineClass(i) < 2) return false;
  char sigil = 0;
  const int item = LeadingCommentMarker(i, nullptr, &sigil);
  if (item < 0 || sigil != SIGIL_BLOCK_COMMENT) return false;
  // Every line of the block is a comment of its own line (no line of a longer block comment,
  // which the rebuild may leave as it is), and none of them splices the next line into it.
  std::string line;
  const auto convertible = [&line](int l) {
    char c = 0;
    const int it = LeadingCommentMarker(l, nullptr, &c);
    if (it < 0 || (c != SIGIL_LINE_COMMENT && c != SIGIL_BLOCK_COMMENT)) return false;
    AsLineCommentInto(c, ProtectedView(it), line);
    return !EndsInBackslash(line);
  };
  int top = i;
  while (top > 0 && CommentLineClass(top - 1) >= 2) --top;
  int bottom = i;
  while (CommentLineClass(bottom + 1) >= 2) ++bottom;
  int head = bottom + 1;
  while (Exists(head) && KindOf(head) == LINE_EMPTY) ++head;
  if (!IsHeadStart(head) || ContinuesBlockComment(head)) return false;
  int boxes = 0;
  for (int l = top; l <= bottom; ++l) {
    if (!convertible(l)) return false;
    boxes += CommentLineClass(l) == 3;
  }
  // A box at the top of the file with empty lines below it is the file's: it stays as it is.
  if (top == 0 && bottom < head - 1 && boxes >= 2) return false;
  AsLineCommentInto(sigil, ProtectedView(item), *asLine);
  return true;
}

// ---- InsertFileHeader -------------------------------------------------------------------------

namespace {

// The top of the file as the file box's pass reads it: the empty lines above everything, which
// it drops, and the comment lines below them, with the box rules among them.
struct FileTop {
  int empty = 0;
  int end = 0;  // the line behind the comment lines
  int boxes = 0;
};

FileTop ReadFileTop() {
  FileTop top;
  while (top.empty < Count() && KindOf(top.empty) == LINE_EMPTY) ++top.empty;
  int i = top.empty;
  while (i < Count() && i - top.empty <= FILE_BOX_LAST_ITEM) {
    const int cls = CommentLineClass(i);
    if (cls < 2) break;
    top.boxes += cls == 3;
    ++i;
  }
  top.end = i;
  return top;
}

// A box directly above the first function is that function's, not the file's. Four empty lines
// keep the file box apart from it; a new file box gets them too whenever the lines below it lead
// straight into the first function, since the next run would take it for that function's box
// otherwise. The comment lines may go on past the items the box count looks at: the next run's
// header conversion takes all of them, and the box above, for the function's.
bool FileBoxKeptApart(const FileTop& top) {
  int end = top.end;
  while (end < Count() && CommentLineClass(end) >= 2) ++end;
  return ClassOf(end) == BLOCK_FUNCDEF && RoomForItems(7);
}

}  // namespace

int FileBoxRowShift() {
  const FileTop top = ReadFileTop();
  const bool apart = FileBoxKeptApart(top);
  const int added = apart ? 4 + 7 : top.boxes >= 2 ? 0 : 7;
  return added - top.empty;
}

int InsertFileHeader(const char* inputPath) {
  const FileTop top = ReadFileTop();
  const int removed = top.empty;
  const bool apart = FileBoxKeptApart(top);
  for (int k = 0; k < removed; ++k) Remove(0);
  if (apart) {
    const LineRecord record = {LINE_EMPTY, 0, BLOCK_NULL, 0};
    for (int k = 0; k < 4; ++k) LineList.InsertData(1, "\n", 0, &record);
  }
  if (!apart && top.boxes >= 2) return removed;
  int nameLength = 0;
  const char* name = inputPath != nullptr ? PathNamePartSz(inputPath, &nameLength) : nullptr;
  std::string nameLine = "//*\t\t";
  if (name != nullptr) nameLine.append(name, static_cast<size_t>(nameLength));
  InsertCommentLines(0, {FrameLine(), "//*", "//*", nameLine, "//*", "//*", FrameLine()});
  return removed;
}
