// Line joins: call statements spread over a few lines, the parameter lists of file-level
// declarations and of function definition heads, and the type name of a typedef'd struct moved
// behind its closing brace. Lines are read in place; only a joined line is copied.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "comment_edit.h"
#include "engine.h"
#include "line_edit.h"
#include "passes.h"

using namespace lines;

namespace {

struct BraceCount {
  int open = 0;
  int close = 0;
};

BraceCount CountBraces(int i) {
  const char* t = LineList.TextAt(i);
  const int n = LineList.LengthAt(i);
  BraceCount count;
  CountCharsBefore(t, n, '{', '}', &count.open, &count.close);
  return count;
}

// The code of line i begins with the word typedef and holds no ';' or brace behind it.
bool IsOpenTypedef(int i) {
  const char* t = LineList.TextAt(i);
  const int n = LineList.LengthAt(i);
  int w = 0;
  while (w < n && IsBlank(t[w])) ++w;
  constexpr int kWord = 7;
  if (n - w < kWord || std::char_traits<char>::compare(t + w, "typedef", kWord) != 0) return false;
  if (w + kWord < n && IsNameChar(t[w + kWord])) return false;
  for (int k = w + kWord; k < n; ++k)
    if (t[k] == ';' || t[k] == '{' || t[k] == '}') return false;
  return true;
}

// The code of line i is a '}' alone; its position, or -1.
int LoneCloseBrace(int i) {
  const char* t = LineList.TextAt(i);
  const int n = LineList.LengthAt(i);
  int w = 0;
  while (w < n && IsBlank(t[w])) ++w;
  if (w >= n || t[w] != '}') return -1;
  for (int k = w + 1; k < n; ++k)
    if (!IsBlank(t[k])) return -1;
  return w;
}

// The ';' that ends the variable declared at the start of name line text (the run of blanks,
// names and "[]%+-/" that the brace split keeps behind a closing brace), or -1.
int DeclarationSemicolon(const std::string& name) {
  const int end = lines::CodeEnd(name);
  int p = lines::Indent(name);
  while (p < end && name[p] != ';' &&
         (IsBlank(name[p]) || IsNameChar(name[p]) || std::strchr("[]%+-/", name[p]) != nullptr))
    ++p;
  return p < end && name[p] == ';' ? p : -1;
}

// True when the next run's brace split parts the closing brace and the name line joined behind
// it: code follows the ';' of the declaration, and goes to a line of its own there.
bool SplitPartsJoinedName(const std::string& name) {
  const int p = DeclarationSemicolon(name);
  return p >= 0 && lines::SkipBlanks(name, static_cast<size_t>(p) + 1) < lines::CodeEnd(name);
}

// True when something other than blanks and carriage returns stands behind the code of name
// line text: a comment.
bool CommentBehindCode(const std::string& name) {
  for (size_t k = static_cast<size_t>(lines::CodeEnd(name)); k < name.size(); ++k)
    if (!IsBlank(name[k]) && name[k] != '\r') return true;
  return false;
}

// The brace split of the next run keeps one blank between a closing brace and the variable
// declared behind it and moves any other gap behind the declaration's ';': the name line
// gets that form at once.
void MoveGapAsSplitWould(std::string& name) {
  const int gap = lines::Indent(name);
  if (gap == 0 || (gap == 1 && name[0] == ' ')) return;
  const int p = DeclarationSemicolon(name);
  if (p < 0) return;
  name = name.substr(static_cast<size_t>(gap), static_cast<size_t>(p + 1 - gap)) +
         name.substr(0, static_cast<size_t>(gap)) + name.substr(static_cast<size_t>(p) + 1);
}

// The next run's brace split moves a name line that holds no declaration off its closing brace
// without the blanks and carriage returns behind its code, which the brace line left behind
// drops, and the typedef join takes it back so: behind a backslash, where the writer keeps
// them, the name line loses them at once.
void DropEndAsSplitWould(std::string& name) {
  const int end = lines::CodeEnd(name);
  if (end <= 0 || end >= static_cast<int>(name.size()) || name[end - 1] != '\\') return;
  for (size_t k = static_cast<size_t>(end); k < name.size(); ++k)
    if (!IsBlank(name[k]) && name[k] != '\r') return;
  name.resize(static_cast<size_t>(end));
}

// ---- Shared by the joins ---------------------------------------------------------------------

// A joined line is built in a work buffer of this many characters.
constexpr int MAX_JOINED_LINE = 4096;
// A call is joined from its first line and at most this many lines below it.
constexpr int MAX_CALL_LINES = 8;
// A parameter list is joined from at most this many lines.
constexpr int MAX_LIST_LINES = 32;

int ClampWidth(int width) {
  return width > MAX_JOINED_LINE ? MAX_JOINED_LINE : width;
}

// Length of t without its trailing tabs and blanks.
int TrimmedEnd(std::string_view t) {
  int end = static_cast<int>(t.size());
  while (end > 0 && IsBlank(t[end - 1])) --end;
  return end;
}

// t without leading and trailing tabs and blanks.
std::string Trimmed(const std::string& t) {
  const int from = Indent(t);
  const int end = TrimmedEnd(t);
  return end > from ? t.substr(static_cast<size_t>(from), static_cast<size_t>(end - from))
                    : std::string();
}

// The text of line i where it stands.
std::string_view ViewOfLine(int i) {
  return std::string_view(LineList.TextAt(i), static_cast<size_t>(LineList.LengthAt(i)));
}

// The same, read where t stands.
std::string_view TrimmedView(std::string_view t) {
  size_t from = 0;
  while (from < t.size() && IsBlank(t[from])) ++from;
  const size_t end = static_cast<size_t>(TrimmedEnd(t));
  return end > from ? t.substr(from, end - from) : std::string_view();
}

bool StartsWith(const std::string& s, const char* pair) {
  return s.size() >= 2 && s[0] == pair[0] && s[1] == pair[1];
}
bool EndsWith(const std::string& s, const char* pair) {
  return s.size() >= 2 && s[s.size() - 2] == pair[0] && s[s.size() - 1] == pair[1];
}

// The comment markers of a text that a join must not run into its neighbours.
struct CommentScan {
  int lineComments = 0;      // markers of line comments ("°", or a "§" converted to one)
  int lastLineComment = -1;  // position of the last of them
  bool multiLine = false;    // a marker of a comment spread over lines
};

CommentScan ScanComments(const std::string& t) {
  CommentScan scan;
  const int n = static_cast<int>(t.size());
  // Only a sigil can begin a marker: the chars between them are passed over eight at a time.
  for (int p = FindSigil(t.data(), 0, n); p < n; p = FindSigil(t.data(), p + 1, n)) {
    if (!IsCommentSigil(t[p]) || MarkerItemAt(t.data(), n, p) < 0) continue;
    if (comments::IsLineCommentAt(t.data(), n, p)) {
      ++scan.lineComments;
      scan.lastLineComment = p;
    } else if (t[p] != SIGIL_BLOCK_COMMENT) {
      scan.multiLine = true;
    }
    p += MARKER_LENGTH - 1;
  }
  return scan;
}

// The item of the line comment that ends t (behind its code), or -1.
int EndingLineComment(const std::string& t) {
  const int end = TrimmedEnd(t);
  const int at = end - MARKER_LENGTH;
  if (at < 0 || !comments::IsLineCommentAt(t.data(), end, at)) return -1;
  return MarkerItemAt(t.data(), end, at);
}

// True when t begins or ends (tabs and blanks aside) with a comment marker.
bool BeginsOrEndsWithComment(std::string_view t) {
  const int n = static_cast<int>(t.size());
  int from = 0;
  while (from < n && IsBlank(t[static_cast<size_t>(from)])) ++from;
  const int end = TrimmedEnd(t);
  return (from < n && IsCommentSigil(t[from]) && MarkerItemAt(t.data(), n, from) > 0) ||
         (end >= MARKER_LENGTH && IsCommentSigil(t[end - MARKER_LENGTH]) &&
          MarkerItemAt(t.data(), end, end - MARKER_LENGTH) > 0);
}

// The whitespace of t from `from` on as the parameter joins leave it: tabs count as blanks; a
// run before a letter, digit or '_' becomes one blank, with heads also the first run before '*'
// or '&' that comes before any run before a bracket; every other run goes, unless the characters
// on both sides would then read as another token.
// The blanks, tabs and sigils by char value: CollapseBlanks copies the chars between them.
struct BlankOrSigilSet {
  bool in[256] = {};
  constexpr BlankOrSigilSet() {
    for (int c = 0; c < 256; ++c) in[c] = kSigils.in[c];
    in[static_cast<unsigned char>(' ')] = in[static_cast<unsigned char>('\t')] = true;
  }
};
inline constexpr BlankOrSigilSet kBlankOrSigil{};

// The first blank or tab from `from` on that CollapseBlanks may change, or t's length. Each
// blank before it stands alone, behind a char that is none and before a letter, digit or '_':
// kept as it is, without a change to what the runs behind it read (so the copy of all chars
// before it is those chars, and its pointer run stands as at `from`).
size_t FirstBlankToCollapse(const std::string& t, int from) {
  const char* const s = t.data();
  const size_t n = t.size();
  const size_t start = static_cast<size_t>(from);
  if (start >= n) return n;
  const void* tab = std::memchr(s + start, '\t', n - start);
  const size_t limit = tab != nullptr ? static_cast<size_t>(static_cast<const char*>(tab) - s) : n;
  for (const void* hit = std::memchr(s + start, ' ', limit - start); hit != nullptr;) {
    const size_t p = static_cast<size_t>(static_cast<const char*>(hit) - s);
    if (p == start || p + 1 >= n || !IsNameChar(s[p + 1])) return p;
    hit = std::memchr(s + p + 1, ' ', limit - p - 1);
  }
  return limit;
}

// CollapseBlanks into out (not t).
void CollapseBlanksInto(const std::string& t, int from, bool firstPointerRun, std::string& out) {
  const size_t first = FirstBlankToCollapse(t, from);
  if (first >= t.size()) {
    out.assign(t);
    return;
  }
  const int n = static_cast<int>(t.size());
  out.reserve(t.size());  // the text only shrinks
  out.assign(t, 0, first);
  bool pointerRunOpen = firstPointerRun;
  for (int p = static_cast<int>(first); p < n;) {
    if (IsBlank(t[p])) {
      int q = p;
      while (q < n && IsBlank(t[q])) ++q;
      if (q == n) break;
      const char next = t[q];
      bool keep = IsNameChar(next);
      if (!keep && pointerRunOpen && (next == '*' || next == '&')) {
        keep = true;
        pointerRunOpen = false;
      }
      if (std::strchr("()[]", next) != nullptr) pointerRunOpen = false;
      if (!keep)
        keep = JoiningWouldFuse(out.data(), static_cast<int>(out.size()), t.data() + q, n - q);
      if (keep && static_cast<int>(out.size()) > from) out += ' ';
      p = q;
      continue;
    }
    if (IsSigil(t[p]) && MarkerItemAt(t.data(), n, p) > 0) {
      out.append(t, static_cast<size_t>(p), MARKER_LENGTH);
      p += MARKER_LENGTH;
      continue;
    }
    // The chars up to the next blank or sigil go over as they are, in one piece.
    int q = p + 1;
    while (q < n && !kBlankOrSigil.in[static_cast<unsigned char>(t[q])]) ++q;
    out.append(t, static_cast<size_t>(p), static_cast<size_t>(q - p));
    p = q;
  }
}

std::string CollapseBlanks(const std::string& t, int from, bool firstPointerRun) {
  std::string out;
  CollapseBlanksInto(t, from, firstPointerRun, out);
  return out;
}

// ---- Calls -----------------------------------------------------------------------------------

// Where the statement of line text t begins: behind its indentation, or behind a label
// ("word:") or a case label ("case word:") that opens it. When the run splits double braces, a
// brace that opens the line goes to a line of its own, and the statement begins behind it.
int StatementStart(const std::string& t) {
  const int n = static_cast<int>(t.size());
  int w = Indent(t);
  if (BracesSplitInRun && w < n &&
      (t[static_cast<size_t>(w)] == '}' || t[static_cast<size_t>(w)] == '{'))
    w = SkipBlanks(t, static_cast<size_t>(w) + 1);
  int p = WordAt(t, static_cast<size_t>(w), "case") ? SkipBlanks(t, static_cast<size_t>(w) + 4) : w;
  const int word = p;
  while (p < n && IsNameChar(t[p])) ++p;
  if (p == word) return w;
  p = SkipBlanks(t, static_cast<size_t>(p));
  return p < n && t[p] == ':' ? p + 1 : w;
}

// The '(' that opens the call of the statement from start, or -1: names are passed over with
// the blanks behind them, and a '(' behind a name is the call; a bracket, brace or ':' before it,
// or a '(' behind anything else, means the statement is no call.
int CallParen(const std::string& t, int start) {
  const int n = static_cast<int>(t.size());
  for (int p = start; p < n;) {
    const char c = t[p];
    if (c == '(' || c == ')' || c == '{' || c == '}' || c == ':') return -1;
    if (!IsNameChar(c)) {
      ++p;
      continue;
    }
    while (p < n && IsNameChar(t[p])) ++p;
    p = SkipBlanks(t, static_cast<size_t>(p));
    if (p < n && t[p] == '(') return p;
  }
  return -1;
}

// True when nothing but blanks and at most one ';' follows position from of t.
bool OnlySemicolonFrom(const std::string& t, int from) {
  size_t p = static_cast<size_t>(SkipBlanks(t, static_cast<size_t>(from)));
  if (p < t.size() && t[p] == ';') p = static_cast<size_t>(SkipBlanks(t, p + 1));
  return p >= t.size();
}

// True when a '{' follows position from of t, with nothing but one-line comments behind it.
bool BraceFrom(const std::string& t, int from) {
  const size_t p = static_cast<size_t>(SkipBlanks(t, static_cast<size_t>(from)));
  return p < t.size() && t[p] == '{' &&
         OnlyCommentsFollow(t.c_str() + p + 1, static_cast<int>(t.size() - p - 1)) == 1;
}

// Length of the one-line block comment that ends t with the blanks before it; 0 when none.
int EndingBlockCommentLength(const std::string& t) {
  const int n = static_cast<int>(t.size());
  const int at = n - MARKER_LENGTH;
  if (at < 0 || t[static_cast<size_t>(at)] != SIGIL_BLOCK_COMMENT ||
      MarkerItemAt(t.data(), n, at) < 0)
    return 0;
  return n - TrimmedEnd(t.substr(0, static_cast<size_t>(at)));
}

// True when a brace follows position from of t, behind blanks and at most one ';'.
bool BraceBehind(const std::string& t, int from) {
  size_t p = static_cast<size_t>(SkipBlanks(t, static_cast<size_t>(from)));
  if (p < t.size() && t[p] == ';') p = static_cast<size_t>(SkipBlanks(t, p + 1));
  return p < t.size() && (t[p] == '{' || t[p] == '}');
}

// Whether the seam between joined text and the next part of a call needs a blank: both sides
// would otherwise read as one token, or a "&&" or "||" meets the seam.
bool CallSeamNeedsBlank(const std::string& left, const std::string& right) {
  if (left.empty() || right.empty()) return false;
  if (StartsWith(right, "&&") || StartsWith(right, "||") || EndsWith(left, "&&") ||
      EndsWith(left, "||"))
    return true;
  return JoiningWouldFuse(left.data(), static_cast<int>(left.size()), right.data(),
                          static_cast<int>(right.size()));
}

// Set when a call was not joined for a comment spread over its lines: the line-comment
// conversion may turn that comment into one line comment, or take it out.
bool callHeldByCommentOverLines = false;

// The call statement of lines first to last as one line, into out; false when it cannot be
// joined: a line without text, a line above the last that ends in a literal its line end left
// open, a comment spread over lines, a second line comment, code beyond
// limit characters, a line beyond the work buffer, or no room left for the line comment that
// moves to its end. The limit counts no text that a later pass of the run moves away or
// rewrites in length, so that the next run decides as this one did: the first line's
// indentation (re-indentation), the brace that a brace pass moves off the last line from
// position braceAt on (-1: none), and a block comment that ends a line (it becomes a line
// comment, which the next run's join sets apart).
bool BuildJoinedCall(int first, int last, int limit, int braceAt, std::string& out) {
  int comment = -1;
  int indent = 0;
  int excluded = 0;  // characters of out that the limit does not count
  out.clear();
  for (int k = first; k <= last; ++k) {
    if (!IsCode(k)) return false;
    const std::string raw = Text(k);
    std::string part =
        k == first ? raw.substr(0, static_cast<size_t>(TrimmedEnd(raw))) : Trimmed(raw);
    if (part.empty() && k != first) return false;
    // The next run would read the parts behind such a literal as part of it.
    if (k < last && comments::EndsInOpenLiteral(part)) return false;
    const CommentScan scan = ScanComments(part);
    if (scan.multiLine) callHeldByCommentOverLines = true;
    if (scan.multiLine || scan.lineComments > 1) return false;
    if (scan.lineComments == 1) {
      const int item = EndingLineComment(part);
      if (item < 0 || comment >= 0) return false;
      comment = item;
      part.resize(static_cast<size_t>(scan.lastLineComment));
      part.resize(static_cast<size_t>(TrimmedEnd(part)));
    }
    if (k == first) indent = Indent(part);
    if (CallSeamNeedsBlank(out, part)) out += ' ';
    if (k == last && braceAt >= 0)
      excluded += static_cast<int>(part.size()) -
                  (TrimmedEnd(raw.substr(0, static_cast<size_t>(braceAt))) - Indent(raw));
    else if (LineCommentsConvertedInRun)
      excluded += EndingBlockCommentLength(part);
    out += part;
    if (static_cast<int>(out.size()) - indent - excluded > limit ||
        out.size() > static_cast<size_t>(MAX_JOINED_LINE))
      return false;
  }
  if (comment >= 0) {
    if (out.size() + MARKER_LENGTH >= static_cast<size_t>(MAX_JOINED_LINE)) return false;
    out += comments::MarkerText(SIGIL_LINE_COMMENT, comment);
  }
  return true;
}

// ---- Parameter lists -------------------------------------------------------------------------

// Joins the file-level declaration whose parameter list begins on line i and ends on a later
// line in ')' and ';'. True when joined.
bool JoinDeclaration(int i, int limit) {
  const std::string t = Text(i);
  const int end = TrimmedEnd(t);
  if (t.size() <= 2 || end == 0 || t[static_cast<size_t>(end) - 1] != ',') return false;
  const int list = FindOpenParenBack(t.c_str(), end, 0);
  if (list <= 0) return false;
  int name = list - 1;
  while (name > 0 && IsBlank(t[static_cast<size_t>(name) - 1])) --name;
  if (name == 0 || !IsNameChar(t[static_cast<size_t>(name) - 1])) return false;
  const int firstFrom = SkipBlanks(t, static_cast<size_t>(list));
  std::vector<std::string> parts = {
      t.substr(static_cast<size_t>(firstFrom), static_cast<size_t>(end - 1 - firstFrom))};
  std::string tail;
  int last = -1;
  for (int k = i + 1; k < Count() && k < i + MAX_LIST_LINES && last < 0; ++k) {
    if (!IsCode(k)) return false;
    const std::string u = Text(k);
    const int from = Indent(u);
    const int e = TrimmedEnd(u);
    if (e <= from) return false;
    if (u[static_cast<size_t>(e) - 1] == ',') {
      if (FindOpenParenBack(u.c_str(), e, 1) != 0) return false;
      parts.push_back(u.substr(static_cast<size_t>(from), static_cast<size_t>(e - 1 - from)));
      continue;
    }
    if (u[static_cast<size_t>(e) - 1] != ';') return false;
    int p = e - 1;
    while (p > from && IsBlank(u[static_cast<size_t>(p) - 1])) --p;
    while (p > from && IsNameChar(u[static_cast<size_t>(p) - 1])) --p;
    while (p > from && IsBlank(u[static_cast<size_t>(p) - 1])) --p;
    if (p <= from || u[static_cast<size_t>(p) - 1] != ')') return false;
    const int close = p - 1;
    parts.push_back(u.substr(static_cast<size_t>(from), static_cast<size_t>(close - from)));
    tail = u.substr(static_cast<size_t>(close));
    last = k;
  }
  if (last < 0) return false;
  std::string joined = t.substr(0, static_cast<size_t>(list));
  for (size_t k = 0; k < parts.size(); ++k) {
    if (k > 0) joined += ',';
    joined += parts[k];
  }
  joined += tail;
  // Where a later pass parts the code above the line with an empty line (a label set apart),
  // the next run lays out the line from there, perhaps as a statement of its own at its level,
  // and joins it there: the width counts from there.
  int width = static_cast<int>(joined.size());
  if (InsertedEmptyLinesRelayContinuations()) {
    const int from = LaterEmptyLineSplitAbove(i);
    if (from >= 0) width += IndentWalkedFrom(from, i) - Indent(joined);
  }
  if (width > limit) return false;
  SetLineTextAsRead(i, CollapseBlanks(joined, Indent(joined), false));
  LineList.RemoveRange(i + 1, last + 1);
  // Behind the ')' of a control head above, or behind a lone else, the line now ends in ';':
  // the next run's walk takes it for their single statement and moves it to the body's level,
  // so it goes there now.
  int above = i - 1;
  if (KindOf(above) == LINE_EMPTY) --above;
  if (IsCode(above) && (HasChar(above, ')') || HasText(above, "else"))) {
    LayOutInsertedLines(above, i);
    return true;
  }
  // Behind a parenthesis left open above, the joined line may now close the condition of a
  // control head there, which the condition walk had gone on to a line below: the next run's
  // walks lay it out behind the parenthesis, not in the condition, so it goes there now.
  if (OpenParenReader().Continues(i)) RelayRewrittenContinuation(i);
  return true;
}

bool JoinHeadFrom(int i, int limit);

// Joins the definition head that begins on line i. True when joined.
bool JoinHead(int i, int limit) {
  if (!Exists(i)) return false;
  // The parts are read where their lines stand: nothing changes the list before they are joined.
  const std::string_view t = ViewOfLine(i);
  size_t indent = 0;
  while (indent < t.size() && IsBlank(t[indent])) ++indent;
  if (indent >= t.size() || !IsNameChar(t[indent])) return false;
  static std::vector<std::string_view> parts;  // serves every call
  parts.assign(1, TrimmedView(t));
  bool closed = parts[0].back() == ')';
  bool dropped = false;  // an empty line of the head goes
  int k = i + 1;
  for (; !closed; ++k) {
    if (k >= i + MAX_LIST_LINES || !Exists(k)) return false;
    const LineRecord* record = LineRecordAt(k);
    if (record->BlockClass != BLOCK_FUNCDEF) return false;
    if (record->Kind == LINE_EMPTY) {  // its line end is dropped
      dropped = true;
      continue;
    }
    if (record->Kind != LINE_NORMAL) return false;
    const std::string_view u = ViewOfLine(k);
    if (BeginsOrEndsWithComment(u)) return false;
    parts.push_back(TrimmedView(u));
    closed = !parts.back().empty() && parts.back().back() == ')';
  }
  const int last = k - 1;
  // The next run would read the parts behind such a literal as part of it.
  for (size_t p = 0; p + 1 < parts.size(); ++p)
    if (comments::EndsInOpenLiteral(parts[p])) return false;
  static std::string joined;  // serves every call: it is done with before the list changes
  joined.clear();
  for (const std::string_view part : parts) {
    if (JoiningWouldFuse(joined.data(), static_cast<int>(joined.size()), part.data(),
                         static_cast<int>(part.size())))
      joined += ' ';
    joined += part;
  }
  if (static_cast<int>(joined.size()) > limit) return false;
  // A head line whose code ends in ',' keeps its brace through the split; once joined, the next
  // run's split would take it off again: the lines stay apart.
  if (BracesSplitInRun && BraceSplitMayPart(joined)) return false;
  // Line comments inside the head become block comments: refused where the comment's text would
  // then end early ("*/" in it) or where its closing backslash carries it onto the next line.
  const CommentScan scan = ScanComments(joined);
  if (scan.multiLine) return false;
  std::vector<int> items;
  const int n = static_cast<int>(joined.size());
  for (int p = 0; p < n && scan.lineComments > 0; ++p) {
    if (!comments::IsLineCommentAt(joined.data(), n, p)) continue;
    const int item = MarkerItemAt(joined.data(), n, p);
    const std::string_view text = comments::ProtectedView(item);
    if (text.substr(0, 2) != "//" || text.find("*/") != std::string_view::npos ||
        comments::EndsInBackslash(text))
      return false;
    items.push_back(item);
    p += MARKER_LENGTH - 1;
  }
  for (int item : items) {
    const std::string_view text = comments::ProtectedView(item);
    comments::SetProtected(item, "/*" + std::string(text.substr(2)) + "*/");
  }
  static std::string line;  // serves every call, as joined does: the head join below comes last
  CollapseBlanksInto(joined, 0, true, line);
  for (int item : items) {
    const std::string converted = comments::MarkerText(SIGIL_BLOCK_COMMENT, item);
    for (char sigil : {SIGIL_LINE_COMMENT, SIGIL_COMMENT_FIRST}) {
      const size_t at = line.find(comments::MarkerText(sigil, item));
      if (at != std::string::npos) line.replace(at, MARKER_LENGTH, converted);
    }
  }
  // t views line i's old text, which is gone once the line is written.
  const bool rewritten = line != t;
  LineList.RemoveRange(i + 1, last + 1);
  while (Exists(i + 1) && KindOf(i + 1) == LINE_EMPTY) {
    Remove(i + 1);
    dropped = true;
  }
  SetLineTextAsRead(i, line);
  // An empty line kept the call join, which ran before, off the head's lines: where the joined
  // line leaves a parenthesis open, the next run's call join takes the lines that now follow it.
  const bool called = dropped && JoinWrittenCall(i) != 0;
  // The joined line may leave a parenthesis open, or open it at another column: the next run's
  // re-indentation lines up the lines below it from the start of their code run. So does a head
  // on one line whose blanks the join collapsed, or whose indentation (behind a parenthesis left
  // open above it) went: the line and the lines below get the layout of the next run's walk.
  if (last > i || dropped || rewritten) {
    int below = i;
    while (IsCode(below + 1)) ++below;
    LayOutInsertedLines(i, below);
  }
  // The call joined is the head that the next run's head join reads from line i, and the empty
  // lines below it go there.
  if (called) JoinHeadFrom(i, limit);
  return true;
}

// The width limit of this run's head join, for the heads that later passes write.
int runHeadLimit = 0;

// Joins the head that begins on code line i, when a line of it follows. True when joined.
bool JoinHeadFrom(int i, int limit) {
  // An empty line inside the head, also right below its first line, is dropped by the join.
  const bool next = IsCode(i + 1) || (KindOf(i + 1) == LINE_EMPTY &&
                                      LineRecordAt(i + 1)->BlockClass == BLOCK_FUNCDEF);
  return next && JoinHead(i, limit);
}

}  // namespace

int JoinWrittenHead(int i) {
  if (!HeadsJoinedInRun || !Exists(i + 1) || !IsCode(i) ||
      LineRecordAt(i)->BlockClass != BLOCK_FUNCDEF)
    return 0;
  return JoinHeadFrom(i, runHeadLimit) ? 1 : 0;
}

namespace {

// JoinCallAt for a code line that may leave a parenthesis open.
bool JoinOpenCallAt(int i, int limit, std::string& line, std::string& t) {
  TextInto(i, t);
  const int open = CallParen(t, StatementStart(t));
  if (open < 0) return false;
  int behind = 0;
  const int last = FindMatchingParen(t.c_str(), open, i, &behind, 2);
  if (last <= i || last > i + MAX_CALL_LINES) return false;
  // Braces behind the ')' that the brace passes of this run move to lines of their own: the
  // next run would join the statement without them, so it is joined with them.
  const std::string end = Text(last);
  const bool braceBehind = !OnlySemicolonFrom(end, behind);
  const bool split = BracesSplitInRun && BraceBehind(end, behind);
  if (braceBehind && !split && (!ControlBracesMovedInRun || !BraceFrom(end, behind))) return false;
  int braceAt = -1;
  if (braceBehind) {
    braceAt = SkipBlanks(end, static_cast<size_t>(behind));
    if (end[static_cast<size_t>(braceAt)] == ';') braceAt = SkipBlanks(end, braceAt + 1u);
  }
  if (!BuildJoinedCall(i, last, limit, braceAt, line)) return false;
  if (braceBehind && !split && !ControlBraceMovesToNewLine(line)) return false;
  // The blanks inside keyword parentheses went before the join; the joined line follows suit.
  if (KeywordBlanksRemovedInRun) RemoveKeywordBlanksIn(line);
  LineList.RemoveRange(i + 1, last + 1);
  SetLineTextAsRead(i, line);
  return true;
}

// Joins the call that begins on line i onto it. True when joined. Most lines are told here,
// before a call.
inline bool JoinCallAt(int i, int limit, std::string& line, std::string& t) {
  // A call has its parenthesis.
  // (Facts not read yet are not read for it: a search of the text tells.)
  if (!IsCode(i) || !HoldsFactChar(i, '(', FACT_OPEN_PAREN)) return false;
  // No paren stands before the call's '(' in the line: with no more '(' than ')' in it, that
  // one closes on the line (or the scan ends there), and the call is on one line already.
  if (ParenBalanceOf(i) <= 0 && !HasChar(i, '\0')) return false;
  return JoinOpenCallAt(i, limit, line, t);
}

// The width limit of this run's call join, for the calls that later passes write.
int runCallLimit = 0;

// While it lives, the join reads the braces as placed: the brace passes of the run have done
// their work, so no brace behind a call moves any more.
class BracesPlaced {
 public:
  BracesPlaced() : split_(BracesSplitInRun), moved_(ControlBracesMovedInRun) {
    BracesSplitInRun = ControlBracesMovedInRun = false;
  }
  ~BracesPlaced() {
    BracesSplitInRun = split_;
    ControlBracesMovedInRun = moved_;
  }
  BracesPlaced(const BracesPlaced&) = delete;
  BracesPlaced& operator=(const BracesPlaced&) = delete;

 private:
  bool split_;
  bool moved_;
};

}  // namespace

int JoinMultiLineCalls(int maxWidth) {
  const int limit = ClampWidth(maxWidth);
  runCallLimit = limit;
  int joined = 0;
  std::string line, t;
  // The first item is passed over, unless a box will stand above it in the next run.
  for (int i = BoxesInsertedInRun ? 0 : 1; i < Count(); ++i)
    if (JoinCallAt(i, limit, line, t)) ++joined;
  return joined;
}

int JoinWrittenCall(int i) {
  if (!CallsJoinedInRun || (i == 0 && !BoxesInsertedInRun)) return 0;
  const BracesPlaced placed;
  std::string line, t;
  return JoinCallAt(i, runCallLimit, line, t) ? 1 : 0;
}

namespace {

// The line on which the call that begins on line i ends, or -1 when no call begins there.
int CallLastLine(int i, std::string& t) {
  if (!IsCode(i) || !HasChar(i, '(')) return -1;
  TextInto(i, t);
  const int open = CallParen(t, StatementStart(t));
  if (open < 0) return -1;
  int behind = 0;
  return FindMatchingParen(t.c_str(), open, i, &behind, 2);
}

// True when a line from first to last holds a brace.
bool BraceOnLines(int first, int last) {
  for (int l = first; l <= last; ++l)
    if (HasChar(l, '{') || HasChar(l, '}')) return true;
  return false;
}

}  // namespace

int JoinWrittenCallEndingOn(int line, int above) {
  if (!CallsJoinedInRun) return 0;
  const int top = std::max(above + 1, std::max(line - MAX_CALL_LINES, BoxesInsertedInRun ? 0 : 1));
  // The next run's join goes down from the top: of the calls nested in each other that end on
  // the line, the outermost is tried first, the ones inside it when it stays.
  std::string t;
  int first = line;
  for (int i = line - 1; i >= top; --i) {
    if (!IsCode(i) || BraceOnLines(i, i)) break;
    const int last = CallLastLine(i, t);
    if (last > line) break;
    if (last == line) first = i;
  }
  for (int i = first; i < line; ++i)
    if (CallLastLine(i, t) == line && JoinWrittenCall(i) != 0) return line - i;
  return 0;
}

int JoinWrittenCallAbove(int i, int stop) {
  if (!CallsJoinedInRun) return 0;
  std::string t;
  const int last = CallLastLine(i, t);
  if (last <= i || last >= stop || BraceOnLines(i, last)) return 0;
  return JoinWrittenCall(i) != 0 ? last - i : 0;
}

void StartJoinsRun(int callWidth, int headWidth) {
  runCallLimit = ClampWidth(callWidth);
  runHeadLimit = ClampWidth(headWidth);
  callHeldByCommentOverLines = false;
}

int JoinCallsHeldByConvertedComments(int maxWidth) {
  if (!callHeldByCommentOverLines) return 0;
  callHeldByCommentOverLines = false;
  return JoinMultiLineCalls(maxWidth);
}

int JoinCallsWithBracesPlaced(int maxWidth) {
  const BracesPlaced placed;
  return JoinMultiLineCalls(maxWidth);
}

int JoinParameterLists(int maxWidth, int heads, int declarations) {
  const int limit = ClampWidth(maxWidth);
  runHeadLimit = limit;
  for (int i = 0; i + 1 < Count(); ++i) {
    // Only the lines of heads and declarations are joined: the others are told by their class
    // before their text is looked at.
    const int blockClass = LineRecordAt(i)->BlockClass;
    if (blockClass != BLOCK_FUNCDEF && (declarations == 0 || blockClass != BLOCK_FUNCHDR))
      continue;
    if (!IsCode(i)) continue;
    if (blockClass == BLOCK_FUNCDEF) {
      if (heads != 0) JoinHeadFrom(i, limit);
      // A head is tried from its first line only; what is left of it is passed over.
      while (Exists(i + 1) && LineRecordAt(i + 1)->BlockClass == BLOCK_FUNCDEF) ++i;
    } else if (declarations != 0 && blockClass == BLOCK_FUNCHDR && IsCode(i + 1)) {
      // A declaration joined here may end the list of one that begins above it, which a list
      // still open on this line kept from joining: the next run joins that one, so it is
      // joined now.
      if (!JoinDeclaration(i, limit)) continue;
      for (int k = i - 1; k >= 0 && k > i - MAX_LIST_LINES && IsCode(k); --k)
        if (LineRecordAt(k)->BlockClass == BLOCK_FUNCHDR && JoinDeclaration(k, limit)) i = k;
    }
  }
  return 0;
}

int JoinTypedefName() {
  int moved = 0;
  std::string t;
  // A control head puts braces in later in the run (around its single statement): the head or
  // body it stands in is none that this join takes, in this run or the next.
  const auto holdsControlHead = [&t](int l) {
    if (!HasChar(l, '(')) return false;
    TextInto(l, t);
    return HoldsControlHead(t);
  };
  for (int i = 0; i + 1 < LineList.GetCount(); ++i) {
    if (LineRecordAt(i)->Kind != LINE_NORMAL || !IsOpenTypedef(i)) continue;
    // The head goes on over the lines below it that hold no brace and no ';', and over empty
    // lines: the struct layout joins "typedef" alone on its line to the struct line below it
    // later in the run, over empty lines too, and the next run finds the brace as far below.
    int open = i + 1;
    while (open + 1 < LineList.GetCount() &&
           (LineRecordAt(open)->Kind == LINE_EMPTY ||
            (LineRecordAt(open)->Kind == LINE_NORMAL && CountBraces(open).open == 0 &&
             CountBraces(open).close == 0 &&
             CountCharBefore(LineList.TextAt(open), LineList.LengthAt(open), ';') == 0)))
      ++open;
    const BraceCount first = CountBraces(open);
    if (first.open != 1 || first.close != 0) continue;
    bool control = false;
    for (int l = i; l <= open && !control; ++l) control = holdsControlHead(l);
    int j = open + 1;
    for (; j < LineList.GetCount() && !control; ++j) {
      const BraceCount count = CountBraces(j);
      if (count.open == 0 && count.close == 0) {
        control = holdsControlHead(j);
        continue;
      }
      if (count.open != 0 || count.close != 1) j = LineList.GetCount();
      break;
    }
    if (control || j + 1 >= LineList.GetCount() || LineRecordAt(j + 1)->Kind != LINE_NORMAL)
      continue;
    // A line with a brace of its own holds no name: behind the '}' its braces would open or
    // close blocks on the brace line, which the re-indentation then puts at another level.
    const BraceCount inName = CountBraces(j + 1);
    if (inName.open != 0 || inName.close != 0) continue;
    const int brace = LoneCloseBrace(j);
    if (brace < 0) continue;
    std::string joined(LineList.TextAt(j), static_cast<size_t>(brace + 1));
    std::string name(LineList.TextAt(j + 1), static_cast<size_t>(LineList.LengthAt(j + 1)));
    // Code behind the declaration's ';' would go to a line of its own in the next run's split,
    // which leaves the declaration behind the brace, where this join no longer finds a lone
    // '}': with the split on, the lines stay apart, as the next run then leaves them.
    if (BracesSplitInRun && SplitPartsJoinedName(name)) continue;
    // A name that declares nothing goes back to a line of its own in the next run's split, and
    // a comment behind it stays behind the brace, which is then no lone '}' to join it to: with
    // the split on, such a name stays on its line.
    if (BracesSplitInRun && DeclarationSemicolon(name) < 0 && CommentBehindCode(name)) continue;
    if (BracesSplitInRun) {
      MoveGapAsSplitWould(name);
      DropEndAsSplitWould(name);
    }
    // On its own line behind the brace line, which ends any run of lines continuing a
    // parenthesis opened above it, a name that leaves a parenthesis open opened a run of its own.
    const bool nameOpenedRun =
        CountCharBefore(name.c_str(), static_cast<int>(name.size()), '(') >
        CountCharBefore(name.c_str(), static_cast<int>(name.size()), ')');
    joined += name;
    lines::Remove(j + 1);
    SetLineTextAsRead(j, joined);
    // A parenthesis the name leaves open moved with it: the lines continuing it line up
    // behind it where the next run's re-indentation puts them.
    RelayContinuationsOfMovedLines(j, j);
    // Behind the '}' that ends such a run opened above, the next run's walk passes over the
    // name's parenthesis: the lines that lined up behind it get the layout that walk gives them.
    if (nameOpenedRun) LayOutLinesBelowJoinedBrace(j);
    ++moved;
    i = j;
  }
  return moved;
}
