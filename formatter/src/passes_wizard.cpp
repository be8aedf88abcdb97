// The wizard clean-up: files the framework's application and class wizards generated lose their
// hint comments and separator lines, get box comments over their classes, a compact OnPaint
// body, an about box that uses CDialog directly, a WINVER block in the precompiled header and a
// tidied debug block and message map. The tables live in wizard_tables.cpp.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "comment_edit.h"
#include "constant_pattern.h"
#include "engine.h"
#include "line_edit.h"
#include "passes.h"
#include "wizard_tables.h"

namespace {

using lines::Count;
using lines::Exists;
using lines::KindOf;
using lines::LevelOf;
using lines::Text;

// pattern: a literal or a table row (read once, found by its address).
bool Whole(const char* pattern, const std::string& text) {
  return ConstantPatternOf(pattern).Whole(text);
}
bool Whole(const std::string& pattern, std::string_view text) {
  return PatternMatch(pattern.data(), static_cast<int>(pattern.size()), text.data(),
                      static_cast<int>(text.size()), 0) == 0;
}
bool WholeNoCase(const char* pattern, const std::string& text) {
  return PatternMatch(pattern, static_cast<int>(std::strlen(pattern)), text.data(),
                      static_cast<int>(text.size()), PM_IGNORECASE) == 0;
}
// (A literal prefix or part is measured where the call is compiled.)
inline bool BeginsWith(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix;
}
inline bool Contains(std::string_view s, std::string_view part) {
  return s.find(part) != std::string_view::npos;
}
bool BeginsWithPattern(const char* pattern, std::string_view text) {
  return ConstantPatternOf(pattern).Prefix(text) > 0;
}
std::string AfterBlanks(const std::string& s) {
  return s.substr(static_cast<size_t>(lines::Indent(s)));
}
std::string AfterWhite(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && IsWhite(s[i])) ++i;
  return s.substr(i);
}
std::string TrimEnd(std::string s) {
  while (!s.empty() && IsWhite(s.back())) s.pop_back();
  return s;
}
bool IsIdentOrHigh(char c) {
  return CharClassTest(static_cast<unsigned char>(c), CC_IDENT | CC_HIGH) != 0;
}

// The comment of a comment line (a code line whose text after tabs and blanks begins with a "°"
// marker, or with a "§" marker whose star comment line the conversion to line comments made one,
// as the next run reads it): its protected item, or -1.
int CommentLineItem(int i) {
  int pos = 0;
  char sigil = 0;
  const int item = comments::LeadingCommentMarker(i, &pos, &sigil);
  return item >= 0 && comments::SigilAsRead(sigil, item) == SIGIL_LINE_COMMENT ? item : -1;
}
// The same for a marker at the line's very first character.
int CommentAtLineStart(int i) {
  if (!lines::IsCode(i) || LineList.LengthAt(i) < 1 || LineList.TextAt(i)[0] != SIGIL_LINE_COMMENT)
    return -1;
  return MarkerItemAt(LineList.TextAt(i), LineList.LengthAt(i), 0);
}
// How far down line m (one below the empty lines at the top) stands once the file box's pass,
// later in the run, has dropped those empty lines and put its box in: where the next run finds it.
int RowFromTop(int m) {
  return FileTopEmptiedInRun ? m + FileBoxRowShift() : m;
}
std::string Comment(int item) {
  return std::string(comments::ProtectedView(item));
}
// The comment of a line at the top of the file names the file the class wizard wrote.
bool HoldsFileHint(const std::string& K) {
  static const char* const kFileHints[] = {
      ".h : header file",           ".h : Header-Datei",           ".h : Haupt-Header-Datei",
      ".cpp: implementation file",  ".cpp: Implementierungsdatei", ".cpp: Legt das Klassenverhalten",
      ".cpp : implementation file", ".cpp : Implementierungsdatei", ".cpp : Legt das Klassenverhalten"};
  for (const char* hint : kFileHints)
    if (Contains(K, hint)) return true;
  return false;
}
// The rule of the class's hint: behind its file name, on one of the first ten rows.
bool ClassHintRuleTakes(const std::string& K, int m) {
  if (m >= 10 && !FileTopEmptiedInRun) return false;
  const size_t a = K.find(": Schnittstelle der Klasse ");
  const size_t b = K.find(": Implementierung der Klasse");
  return ((a != std::string::npos && a > 4) || (b != std::string::npos && b > 4)) &&
         RowFromTop(m) < 10;
}
bool HoldsPchHint(const std::string& K) {
  return Contains(K, ".pch ist die vorcompilierte Header-Datei");
}
// The comment of item without the white space at its end, read where it is stored.
std::string_view TrimmedComment(int item) {
  std::string_view s = comments::ProtectedView(item);
  while (!s.empty() && IsWhite(s.back())) s.remove_suffix(1);
  return s;
}
// The item of the "$" marker at text[pos] when its comment is the default-argument "/*=NULL*/".
// The first "*pParent$" in text, or npos: told by its '$', the marker of a block comment, which
// few lines hold.
size_t FindParentDefault(std::string_view text) {
  constexpr std::string_view kHead = "*pParent";
  static_assert(SIGIL_BLOCK_COMMENT == '$');
  const char* const d = text.data();
  for (size_t from = kHead.size(); from < text.size();) {
    const void* const hit = std::memchr(d + from, SIGIL_BLOCK_COMMENT, text.size() - from);
    if (hit == nullptr) break;
    const size_t at = static_cast<size_t>(static_cast<const char*>(hit) - d);
    if (text.substr(at - kHead.size(), kHead.size()) == kHead) return at - kHead.size();
    from = at + 1;
  }
  return std::string_view::npos;
}
bool IsNullDefaultAt(std::string_view text, size_t pos) {
  if (pos >= text.size() || text[pos] != SIGIL_BLOCK_COMMENT) return false;
  const int item = MarkerItemAt(text.data(), static_cast<int>(text.size()), static_cast<int>(pos));
  return item >= 0 && comments::ProtectedView(item) == "/*=NULL*/";
}
// Cuts text[cut, behind) out. Where the code on its two sides would then read as one token (two
// names, "//", "++" and the like), one blank stands in its place.
void CutOut(std::string& text, size_t cut, size_t behind) {
  const bool fuses = cut > 0 && behind < text.size() &&
                     JoiningWouldFuse(text.data(), static_cast<int>(cut), text.data() + behind,
                                      static_cast<int>(text.size() - behind));
  text.replace(cut, behind - cut, fuses ? " " : "");
}

// Inserts a box of five comment lines at index with level; the title line reads "//*\t\t" and
// the title. All or nothing: returns false when the marker numbers would run out. With the lines
// re-indented in the run, the box is laid out as the next run's re-indentation lays out its
// lines: at level 3 behind the first line of a definition head (where the head's other lines
// stand), and lined up with a statement it stands in. Between two lines of a head the box is a
// part of that head, as the next run's re-indentation marks it: the header passes after this one
// find the head starting at its first line, not below the box.
bool InsertBox(int index, int level, const std::string& title) {
  const std::string rule = "//" + std::string(77, '*');
  const bool behindHead =
      LinesReindented && index > 0 && LineRecordAt(index - 1)->BlockClass == BLOCK_FUNCDEF;
  const bool insideHead =
      behindHead && Exists(index) && LineRecordAt(index)->BlockClass == BLOCK_FUNCDEF;
  if (behindHead) level = 3;
  if (comments::InsertCommentLines(index, {rule, "//*", "//*\t\t" + title, "//*", rule}) == 0)
    return false;
  for (int k = index; k < index + 5; ++k) {
    LineRecordAt(k)->Level = level;
    if (insideHead) LineRecordAt(k)->BlockClass = BLOCK_FUNCDEF;
  }
  LayOutInsertedLines(index, index + 4);
  return true;
}

// True when what line i holds runs on into the line below it, so that a line written behind it
// would be read as a part of it: a block comment that it opens or goes on with and that does not
// end on it, or a directive whose last line ends in a backslash.
bool RunsOnBelow(int i) {
  const std::string t = Text(i);
  if (KindOf(i) == LINE_PREPORZ) {
    size_t n = t.size();
    while (n > 0 && t[n - 1] == '\n') --n;
    return comments::EndsInBackslash(std::string_view(t).substr(0, n));
  }
  if (!lines::IsCode(i)) return false;
  const int n = static_cast<int>(t.size());
  for (int k = 0; k + MARKER_LENGTH <= n; ++k)
    if ((t[k] == SIGIL_COMMENT_FIRST || t[k] == SIGIL_COMMENT_MIDDLE) &&
        MarkerItemAt(t.data(), n, k) >= 0)
      return true;
  return false;
}

// True when line i is no code or its braces leave the nesting as it was (none, or as many '{' as
// '}'): the re-indentation's walk gives such a line the level the walk stands at.
bool LeavesLevel(int i) {
  if (!lines::IsCode(i)) return true;
  const char* text = LineList.TextAt(i);
  const int length = LineList.LengthAt(i);
  return CountCharBefore(text, length, '{') == CountCharBefore(text, length, '}');
}

// The level that the next run's re-indentation gives a line without braces behind line i: the
// level of the code line behind it or of line i itself where that line leaves the nesting as it
// was (a brace line's own level is not the one of the lines it opens or closes); otherwise the
// level its walk stands at behind line i (inside the block a last line opens, say), and fallback
// where that walk keeps the levels as read (brace mode 2).
int PlainLevelBehind(int i, int fallback) {
  if (lines::IsCode(i + 1) && LeavesLevel(i + 1)) return LevelOf(i + 1);
  if (lines::IsCode(i) && LeavesLevel(i)) return LevelOf(i);
  return InsertedEmptyLinesRelayContinuations() ? LevelWalkedBehind(i) : fallback;
}

int TemplateComments(const char* const* lineTemplate) {
  int c = 0;
  for (const char* const* t = lineTemplate; *t != nullptr; ++t)
    if (BeginsWith(*t, "//")) ++c;
  return c;
}

// Characters of a file name in a comment-row pattern match only themselves.
std::string QuotedForPattern(const std::string& name) {
  std::string out;
  for (char c : name) {
    if (c == '*' || c == '?' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// The chars a text holds as a set of 64 bits, a char's bit being its value modulo 64 (a bit may
// stand for several chars: a text can only lack the chars whose bit it lacks).
uint64_t CharBits(std::string_view text) {
  const unsigned char* const u = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  const auto bit = [](unsigned char c) { return uint64_t{1} << (c & 63); };
  uint64_t b0 = 0, b1 = 0, b2 = 0, b3 = 0;
  size_t k = 0;
  for (; k + 4 <= n; k += 4) {
    b0 |= bit(u[k]);
    b1 |= bit(u[k + 1]);
    b2 |= bit(u[k + 2]);
    b3 |= bit(u[k + 3]);
  }
  for (; k < n; ++k) b0 |= bit(u[k]);
  return (b0 | b1) | (b2 | b3);
}

// The comment rows as patterns, the rows built from the file name filled in. The other rows,
// their needles and the index by key are the same for every file and built once.
class CommentRows {
 public:
  explicit CommentRows(const std::string& path) : table_(SharedTable()) {
    const size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    std::string title = dot == std::string::npos ? name : name.substr(0, dot);
    if (title.size() > 39) title.resize(39);
    const std::string quotedTitle = QuotedForPattern(title);
    const std::string quotedName = name.size() > 63 ? std::string() : QuotedForPattern(name);
    for (const int r : table_.named) {
      const std::string row = WizardCommentRows[r];
      std::string pattern;
      if (row == "*0") pattern = "//\\_C" + quotedTitle + "App";
      else if (row == "*60") pattern = "//\\_C" + quotedTitle + "Doc";
      else if (row == "*120") pattern = "//\\_C" + quotedTitle + "View";
      else pattern = "//\\_" + quotedName + " : main header file for the MYAPP application";
      const std::string needle = LongestPlainRun(pattern);
      named_.push_back({pattern, needle, CharBits(needle)});
    }
  }
  // True when one of the rows from fromRow on matches the whole comment. A row's needle is
  // looked for only in a comment that may hold every char of it.
  bool Matches(std::string_view comment, int fromRow) const {
    const uint64_t held = CharBits(comment);
    const auto matches = [&](int r) {
      if (r < fromRow) return false;
      const size_t at = static_cast<size_t>(r);
      const Row& row = table_.namedAt[at] >= 0 ? named_[static_cast<size_t>(table_.namedAt[at])]
                                               : table_.rows[at];
      return (held & row.needleBits) == row.needleBits &&
             comment.find(row.needle) != std::string::npos && Whole(row.pattern, comment);
    };
    if (comment.size() > kKeyAt)
      for (const int r : table_.keyed[static_cast<unsigned char>(comment[kKeyAt])])
        if (matches(r)) return true;
    for (const int r : table_.unkeyed)
      if (matches(r)) return true;
    return false;
  }

 private:
  static constexpr size_t kKeyAt = 3;  // behind "// "

  struct Row {
    std::string pattern;
    std::string needle;  // LongestPlainRun of the pattern
    uint64_t needleBits = 0;  // CharBits of the needle
  };
  struct Table {
    std::vector<Row> rows;     // a row built from the file name is empty here
    std::vector<int> namedAt;  // per row: its place in named_, or -1
    std::vector<int> named;    // the rows built from the file name
    std::vector<int> keyed[256];
    std::vector<int> unkeyed;
  };

  // A row whose pattern begins with more than kKeyAt plain chars can only match a comment that
  // has the same char there: it is filed under that char, every other row under none. The rows
  // built from the file name begin with "//" and an escape, so they are never filed by key.
  static const Table& SharedTable() {
    static const Table table = [] {
      Table t;
      for (int r = 0; WizardCommentRows[r] != nullptr; ++r) {
        const std::string row = WizardCommentRows[r];
        const bool named = row == "*0" || row == "*60" || row == "*120" || row == "*180";
        t.namedAt.push_back(named ? static_cast<int>(t.named.size()) : -1);
        if (named) {
          t.named.push_back(r);
          t.rows.push_back({});
          t.unkeyed.push_back(r);
          continue;
        }
        size_t plain = 0;
        while (plain < row.size() && row[plain] != '*' && row[plain] != '?' && row[plain] != '\\')
          ++plain;
        if (plain > kKeyAt)
          t.keyed[static_cast<unsigned char>(row[kKeyAt])].push_back(r);
        else
          t.unkeyed.push_back(r);
        const std::string needle = LongestPlainRun(row);
        t.rows.push_back({row, needle, CharBits(needle)});
      }
      return t;
    }();
    return table;
  }

  const Table& table_;
  std::vector<Row> named_;
};

// ---- Stage 1: generated code -------------------------------------------------------------------

// The hint rows of the hint drop that runs behind the code stage, nullptr when none runs. The
// drop takes out a hint comment that ends a line of a box or body (where its rows allow none) in
// this run, and the next run finds the box whole: the stage reads the lines as the drop leaves
// them.
const CommentRows* HintRowsDroppedBehind = nullptr;
// True when the conversion to line comments (step 6) runs behind the code stage: it takes an
// empty block comment off a line's end and makes the block comment then ending it a line
// comment, which the hint drop behind it may take; the stage reads the lines as it leaves them.
bool TrailingCommentsConvertedBehind = false;
// True when that conversion takes star comments over lines too: one it converts passes the
// patterns as the comment lines it becomes, the code behind its "*/" as the line it keeps.
bool StarCommentsConvertedBehind = false;

// The block comment ending code as the conversion to line comments leaves it (as
// ConvertTrailingBlockComment tells it, also one that is all the line holds): false when code
// ends in none it converts; else true, and an empty one is gone, with the whitespace in front of
// it, and another one is the line comment it becomes, whose text goes into converted.
bool ConvertBlockCommentAtEnd(std::string& code, std::string& converted) {
  const size_t size = code.size();
  if (size < MARKER_LENGTH || code[size - MARKER_LENGTH] != SIGIL_BLOCK_COMMENT ||
      code.back() != SIGIL_BLOCK_COMMENT)
    return false;
  const int item = MarkerItemAt(code.data(), static_cast<int>(size),
                                static_cast<int>(size - MARKER_LENGTH));
  if (item < 0) return false;
  if (!comments::LineCommentOf(comments::ProtectedView(item), converted)) return false;
  if (converted.empty()) {
    code.resize(size - MARKER_LENGTH);
    while (!code.empty() && IsWhite(code.back())) code.pop_back();
  } else {
    code[size - MARKER_LENGTH] = code[size - 1] = SIGIL_LINE_COMMENT;
  }
  return true;
}

// code, the text of line i behind its indentation, as the passes behind the code stage leave
// its end: without the hint comments that the hint drop takes off it (as DropWizardHints tells
// them: a line comment's marker ending a normal line behind code, one after the other), and with
// the block comments ending it as the conversion to line comments leaves them, the hints among
// them taken off too (the conversion's hint drop converts the block comment then ending the line).
// A line of a block comment alone is left empty or a comment line, as the conversion leaves it.
void ReadEndAsLeftBehind(int i, std::string& code) {
  if (KindOf(i) != LINE_NORMAL) return;
  std::string converted;
  for (;;) {
    const size_t size = code.size();
    if (size < MARKER_LENGTH || code[0] == SIGIL_LINE_COMMENT) return;
    const char sigil = code[size - MARKER_LENGTH];
    if (sigil == SIGIL_LINE_COMMENT && code.back() == SIGIL_LINE_COMMENT) {
      if (HintRowsDroppedBehind == nullptr) return;
      const int item =
          MarkerItemAt(code.data(), static_cast<int>(size), static_cast<int>(size - MARKER_LENGTH));
      if (item < 0 || !HintRowsDroppedBehind->Matches(TrimmedComment(item), 0)) return;
    } else if (!TrailingCommentsConvertedBehind || !ConvertBlockCommentAtEnd(code, converted)) {
      return;
    } else if (converted.empty()) {
      continue;
    } else if (HintRowsDroppedBehind == nullptr ||
               !HintRowsDroppedBehind->Matches(TrimEnd(converted), 0)) {
      return;
    }
    code.resize(code.size() - MARKER_LENGTH);
    while (!code.empty() && IsWhite(code.back())) code.pop_back();
  }
}

// The text of line i without its leading tabs and blanks and its trailing whitespace, into
// code (whose block serves line after line), as the hint drop behind the stage leaves it.
void CodeInto(int i, std::string& code) {
  if (!Exists(i)) {
    code.clear();
    return;
  }
  const char* text = LineList.UncheckedText(i);
  size_t begin = 0, end = static_cast<size_t>(LineList.UncheckedLength(i));
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsWhite(text[end - 1])) --end;
  code.clear();  // emptied and appended to: the block is reused without assign's overlap handling
  code.append(text + begin, end - begin);
  ReadEndAsLeftBehind(i, code);
}

// The first char of line i behind its leading tabs and blanks, '\0' when there is none.
char FirstCodeChar(int i) {
  if (!Exists(i)) return '\0';
  const char* text = LineList.UncheckedText(i);
  const int length = LineList.UncheckedLength(i);
  int k = 0;
  while (k < length && IsBlank(text[k])) ++k;
  return k < length ? text[k] : '\0';
}

// A table's row with each star inside it held to the '*' of a pointer that it stands for, blanks
// in front of it or not: no code may go with the lines that the rows match. A star ending the row
// stays (MatchLineSequence's flag 0x400 holds it to a comment).
std::string StarsHeldToPointers(const std::string& row) {
  std::string held;
  bool blanksBefore = false;  // held ends in \.
  for (size_t k = 0; k < row.size(); ++k) {
    if (row[k] == '\\' && k + 1 < row.size()) {
      held.append(row, k, 2);
      blanksBefore = row[++k] == '.';
      continue;
    }
    if (row[k] != '*' || k + 1 == row.size())
      held += row[k];
    else
      held += blanksBefore ? "\\*" : "\\.\\*";
    blanksBefore = false;
  }
  return held;
}

// The rows as a table (its pointers into rows, which live as long as the program).
std::vector<const char*> TableOf(const std::vector<std::string>& rows) {
  std::vector<const char*> v;
  for (const std::string& row : rows) v.push_back(row.c_str());
  v.push_back(nullptr);
  return v;
}

// The body's patterns with the function's closing brace allowed code behind it on its line: the
// brace layout later in the run may part that code off onto a line of its own (in front of a
// head's open brace), and the next run would then find the body whole. The code stays behind the
// template's closing brace, where the passes meet it as they met it behind the body's.
// A run of blanks that may be empty between two name chars would take two names for one:
// "CPaintDCdc(this);" calls a function and declares no "dc". There a blank at least is asked for.
// Code behind "CPaintDC dc(this);" is no part of the body and would go with it: the body is
// matched with flag 0x400.
const char* const* PaintBodyPatternsOpenAtEnd() {
  static const std::vector<std::string> rows = [] {
    std::vector<std::string> v;
    for (const char* const* p = PaintBodyPatterns; *p != nullptr; ++p) {
      std::string row = *p;
      for (size_t k = row.find("\\."); k != std::string::npos; k = row.find("\\.", k + 2))
        if (k > 0 && k + 2 < row.size() && IsIdentOrHigh(row[k - 1]) &&
            (k < 2 || row[k - 2] != '\\') && IsIdentOrHigh(row[k + 2]))
          row[k + 1] = '_';
      v.push_back(row);
    }
    v.back() = "}*";
    return v;
  }();
  static const std::vector<const char*> patterns = TableOf(rows);
  return patterns.data();
}

// The about box's class, its constructor and DoDataExchange with the stars inside their rows held
// to pointers (StarsHeldToPointers).
const char* const* AboutClassPatternsHeld() {
  static const std::vector<std::string> rows = [] {
    std::vector<std::string> v;
    for (const char* const* p = AboutClassPatterns; *p != nullptr; ++p)
      v.push_back(StarsHeldToPointers(*p));
    return v;
  }();
  static const std::vector<const char*> patterns = TableOf(rows);
  return patterns.data();
}

// A line that the brace split parted ahead of its step (or wrote anew), as it stood before:
// index, how many lines it became, its record and text.
struct LineBeforeSplit {
  int index;
  int parts;
  LineRecord record;
  std::string text;
};

// Splits line i as the brace split later in the run splits it and the parts it puts below it;
// a line it changed is kept in split as it stood. Returns the lines line i became.
int SplitAheadAsTheRun(int i, int enumMode, std::vector<LineBeforeSplit>& split) {
  if (!lines::IsCode(i) || (!lines::HasChar(i, '{') && !lines::HasChar(i, '}')) ||
      lines::HasChar(i, '#'))
    return 1;  // (a part split off in front of a '#' becomes a directive: never a body line)
  LineBeforeSplit before{i, 1, *LineRecordAt(i), Text(i)};
  before.parts += SplitBracesOfLineAsNextRun(i, enumMode);
  const int parts = before.parts;
  if (parts > 1 || Text(i) != before.text) split.push_back(std::move(before));
  return parts;
}

// Takes the splits of split from entry from on back, the last first.
void TakeBackSplits(std::vector<LineBeforeSplit>& split, size_t from) {
  while (split.size() > from) {
    const LineBeforeSplit& s = split.back();
    for (int p = 1; p < s.parts; ++p) lines::Remove(s.index + 1);
    SetLineData(s.index, static_cast<int32_t>(s.text.size()), s.text.data());
    *LineRecordAt(s.index) = s.record;
    split.pop_back();
  }
}

// The lines below a head line i that patterns match (flags and first as MatchLineSequence's), with
// split on read as the brace split later in the run (mode enumMode) parts them: a head beginning
// line i is split ahead when the split parts its line, and the lines below as far as the match
// may read. The lines below the match, and all of them when nothing matches, are put back as they
// were; those split within the match stay split, kept in splitAhead. Returns the lines matched, 0
// when line i holds no such head and -1 when nothing below the head matches. asRead: the lines
// as they stand are matched first, and split ahead only where they do not match (the split may
// part a line the patterns read whole, as the about box's enum line).
int MatchAsTheSplitParts(int i, const char* head, const char* const* patterns, int flags,
                         int* outFirst, bool split, int enumMode,
                         std::vector<LineBeforeSplit>& splitAhead, bool asRead = false) {
  const size_t mark = splitAhead.size();
  static std::string code;  // a block that serves every line of every call
  CodeInto(i, code);
  int headParts = 1;
  const bool headWhole = Whole(head, code);
  if (headWhole && (asRead || !split)) {
    const int n = MatchLineSequence(patterns, i + 1, flags, outFirst);
    if (n > 0 || !split) return n > 0 ? n : -1;
  }
  if (!headWhole) {
    if (!split || !BeginsWithPattern(head, code) || !BraceSplitMayPart(Text(i))) return 0;
    headParts = SplitAheadAsTheRun(i, enumMode, splitAhead);
    CodeInto(i, code);
    if (!Whole(head, code)) {
      TakeBackSplits(splitAhead, mark);
      return 0;
    }
  }
  if (split) {
    // Every code line the match reads takes a row of the table at least.
    int rows = 0;
    for (const char* const* p = patterns; *p != nullptr; ++p) ++rows;
    int codeLines = 0;
    for (int k = i + 1; k < Count() && codeLines <= rows;) {
      const int parts = k < i + headParts ? 1 : SplitAheadAsTheRun(k, enumMode, splitAhead);
      for (int e = k; e < k + parts; ++e) {
        CodeInto(e, code);
        if (KindOf(e) != LINE_EMPTY && !code.empty() && code[0] != SIGIL_LINE_COMMENT)
          ++codeLines;
      }
      k += parts;
    }
  }
  int first = -1;
  const int n = MatchLineSequence(patterns, i + 1, flags, &first);
  if (n <= 0) {
    TakeBackSplits(splitAhead, mark);
    return -1;
  }
  if (outFirst != nullptr) *outFirst = first;
  size_t below = splitAhead.size();
  while (below > mark && splitAhead[below - 1].index >= first + n) --below;
  TakeBackSplits(splitAhead, below);
  return n;
}

// split: the brace split runs later in the run, in mode enumMode. The split parts a body written
// with its braces inside lines into the lines the next run finds and replaces: the body is looked
// for as the split writes it.
int ReplacePaintBody(bool split, int enumMode) {
  std::vector<LineBeforeSplit> splitAhead;
  for (int i = 0; i < Count(); ++i) {
    if (KindOf(i) == LINE_EMPTY || FirstCodeChar(i) != 'v') continue;
    const int n = MatchAsTheSplitParts(i, "void\\_\\w::OnPaint()", PaintBodyPatternsOpenAtEnd(),
                                       0x400, nullptr, split, enumMode, splitAhead);
    if (n == 0) continue;
    if (n < 0 ||
        !comments::RoomForItems(static_cast<size_t>(TemplateComments(PaintBodyTemplate)))) {
      TakeBackSplits(splitAhead, 0);
      return 0;
    }
    // The last line matched is the closing brace's: what stands behind the brace stays.
    const std::string closing = Text(i + n);
    const std::string behind = TrimEnd(closing.substr(closing.find('}') + 1));
    for (int k = 0; k < n; ++k) lines::Remove(i + 1);
    const int end = InsertTemplateLines(PaintBodyTemplate, i + 1);
    if (!AfterWhite(behind).empty()) SetLineTextAsRead(end - 1, Text(end - 1) + behind);
    return 1;
  }
  return 0;
}

// split, enumMode: as ReplacePaintBody's. Each part of the about box is looked for as the brace
// split writes it; its lines stay split ahead only when the whole box is replaced.
int ReplaceAboutBox(bool split, int enumMode) {
  int mapFirst = -1, mapCount = 0, classFirst = -1, classCount = 0;
  std::vector<LineBeforeSplit> splitAhead;
  for (int i = 0; i < Count(); ++i) {
    if (KindOf(i) == LINE_EMPTY) continue;
    // Every pattern below begins with one of these plain chars.
    const char first = FirstCodeChar(i);
    if (first != 'B' && first != 'c' && first != 'i' && first != 'v') continue;
    if (mapCount == 0 && first == 'B') {
      const int n = MatchAsTheSplitParts(i, "BEGIN_MESSAGE_MAP(\\.CAboutDlg\\.,\\.CDialog\\.)",
                                         AboutMapPatterns, 1, &mapFirst, split, enumMode,
                                         splitAhead, true);
      if (n != 0) {
        mapCount = n > 0 ? n : 0;
        continue;
      }
    }
    if (classCount == 0 && first == 'c') {
      const int n = MatchAsTheSplitParts(i, "class\\_CAboutDlg\\.:\\.public\\_CDialog",
                                         AboutClassPatternsHeld(), 0x701, &classFirst, split,
                                         enumMode, splitAhead, true);
      if (n != 0) {
        classCount = n > 0 ? n : 0;
        continue;
      }
    }
    if (mapCount == 0 || classCount == 0) continue;
    const char* const* replacement = nullptr;
    int n = 0;
    if (first == 'i') {
      n = MatchAsTheSplitParts(i, "if\\.(\\.(\\.nID\\.&\\.0xFFF0\\.)\\.==\\.IDM_ABOUTBOX\\.)",
                               AboutCallPatternsA, 0, nullptr, split, enumMode, splitAhead,
                               true);
      replacement = AboutCallTemplateA;
    } else if (first == 'v') {
      n = MatchAsTheSplitParts(i, "void\\_CMyGerApp\\.::\\.OnAppAbout\\.()", AboutCallPatternsB,
                               0, nullptr, split, enumMode, splitAhead, true);
      replacement = AboutCallTemplateB;
    }
    if (n <= 0) continue;
    for (int k = 0; k < n; ++k) lines::Remove(i + 1);
    InsertTemplateLines(replacement, i + 1);
    const bool mapLater = mapFirst > classFirst;
    const int laterFirst = mapLater ? mapFirst : classFirst;
    const int laterCount = mapLater ? mapCount : classCount;
    const int earlierFirst = mapLater ? classFirst : mapFirst;
    const int earlierCount = mapLater ? classCount : mapCount;
    for (int k = 0; k < laterCount; ++k) lines::Remove(laterFirst);
    for (int k = 0; k < earlierCount; ++k) lines::Remove(earlierFirst);
    return 1;
  }
  TakeBackSplits(splitAhead, 0);
  return 0;
}

// ---- Stage 2: the WINVER block of the precompiled header ----------------------------------------

bool IsPrecompiledHeader(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return StrICompare(name.c_str(), "StdAfx.h") == 0;
}

int InsertWinverBlock() {
  int s = 0;
  int k = -1;
  for (int i = 0; i < Count(); ++i) {
    const std::string t = AfterBlanks(Text(i));
    if (t.empty() || t[0] != '#') continue;
    const std::string directive = AfterBlanks(t.substr(1));
    if (s == 1 && !directive.empty() && directive[0] == 'p' && Whole("pragma\\_once*", directive) &&
        Exists(i + 1)) {
      if (Whole("#\\.endif*", AfterBlanks(Text(i + 1)))) {
        s = 2;
        k = i + 1;
      }
    } else if (!directive.empty() && directive[0] == 'd') {
      if (s == 0 && Whole("define\\_*AFX_STDAFX_H_*", directive)) {
        s = 1;
        k = i;
      }
      if (Whole("define\\_WINVER\\_0*", directive)) return 0;
    }
  }
  if (s == 0) return 0;
  const int level = LevelOf(k + 1);
  lines::InsertEmpty(k + 1, level);
  static const char* const kBlock[] = {"#if\t\t   _MSC_VER>=1300\n", "#ifndef\t\tWINVER\n",
                                       "#define\t\tWINVER\t0x0501\n", "#endif\n", "#endif\n"};
  for (int j = 0; j < 5; ++j) {
    const LineRecord record = {LINE_PREPORZ, level, BLOCK_NULL, 0};
    LineList.InsertData(static_cast<int32_t>(std::strlen(kBlock[j])), kBlock[j], k + 2 + j,
                        &record);
    LayOutWrittenDefine(k + 2 + j);
  }
  return 1;
}

// ---- Stage 3: standard changes ------------------------------------------------------------------

enum class After { kTryOn, kNext, kAgain };

const char* const kMapEndComments[] = {
    "// HINWEIS - Hier werden Mapping-Makros vom Klassen-Assistenten eingefügt und entfernt.",
    "//\t  Innerhalb dieser generierten Quelltextabschnitte NICHTS VERÄNDE",
    "// NOTE - the ClassWizard will add and remove mapping macros here.",
    "// NOTE - the ClassWizard will add and remove member functions here.",
    "// Keine Nachrichten-Handler",
    "// No message handlers",
};

// Length and end chars of each search text of WizardReplacements, in its order, and the char of
// it that code holds least often by a rough order: a punctuation char that lines seldom hold,
// then a capital letter, then any other.
struct SearchEnds {
  size_t length;
  unsigned char first, last, rare;
};
const std::vector<SearchEnds>& SearchEndsOfReplacements() {
  static const std::vector<SearchEnds> ends = [] {
    const auto rank = [](char c) {
      return std::strchr("*&$\"#\\", c) != nullptr ? 0 : c >= 'A' && c <= 'Z' ? 1 : 2;
    };
    std::vector<SearchEnds> v;
    for (const WizardReplacement* r = WizardReplacements; r->search != nullptr; ++r) {
      const size_t n = std::strlen(r->search);
      char rare = n > 0 ? r->search[0] : 0;
      for (size_t k = 1; k < n; ++k)
        if (rank(r->search[k]) < rank(rare)) rare = r->search[k];
      v.push_back({n, static_cast<unsigned char>(n > 0 ? r->search[0] : 0),
                   static_cast<unsigned char>(n > 0 ? r->search[n - 1] : 0),
                   static_cast<unsigned char>(rare)});
    }
    return v;
  }();
  return ends;
}

// A bit for each char of SearchEnds of WizardReplacements, 0 for every other char.
const uint64_t* EndCharBits() {
  static const struct Bits {
    uint64_t of[256] = {};
    Bits() {
      int next = 0;
      for (const SearchEnds& e : SearchEndsOfReplacements()) {
        for (const unsigned char u : {e.first, e.last, e.rare}) {
          if (of[u] != 0) continue;
          of[u] = uint64_t{1} << (next % 64);
          ++next;
        }
      }
    }
  } bits;
  return bits.of;
}

// Per search text of WizardReplacements, in its order: the bits of EndCharBits of its end chars
// together (a line must hold them all), 0 for an empty search text.
const std::vector<uint64_t>& EndMasksOfReplacements() {
  static const std::vector<uint64_t> masks = [] {
    const uint64_t* const bitOf = EndCharBits();
    std::vector<uint64_t> v;
    for (const SearchEnds& e : SearchEndsOfReplacements())
      v.push_back(e.length > 0 ? bitOf[e.first] | bitOf[e.last] | bitOf[e.rare] : 0);
    return v;
  }();
  return masks;
}

// The bits of EndCharBits of the rare chars of all search texts together: a line that holds
// none of them holds no search text (all bits for an empty search text, which every line holds).
uint64_t RareBitsOfReplacements() {
  static const uint64_t bits = [] {
    const uint64_t* const bitOf = EndCharBits();
    uint64_t v = 0;
    for (const SearchEnds& e : SearchEndsOfReplacements())
      v |= e.length > 0 ? bitOf[e.rare] : ~uint64_t{0};
    return v;
  }();
  return bits;
}

// True when t, behind its indentation, begins with the word "END_MESSAGE_MAP": a longer name
// that begins with it ("END_MESSAGE_MAPg(") is a function's to the head passes, no map's end.
bool IsMapEnd(std::string_view t) {
  size_t w = 0;
  while (w < t.size() && IsBlank(t[w])) ++w;
  const std::string_view bare = t.substr(w);
  constexpr std::string_view kEnd = "END_MESSAGE_MAP";
  return bare.substr(0, kEnd.size()) == kEnd &&
         (bare.size() == kEnd.size() || !IsIdentOrHigh(bare[kEnd.size()]));
}
// The text of line i where it stands (empty when there is no such line).
std::string_view TextView(int i) {
  return lines::ViewOf(i);
}

// Without re-indentation a block comment's continuation line is written as read: its written
// indentation (the blanks in front of its marker and those its text begins with) is read back
// as the text's. The line is laid out as the next run reads it: the marker at its start, the
// text one tab in, its own indentation beyond the first tab stop kept. Returns -1 for a line of
// another kind, else the lines changed.
int TidyMapCommentLine(int k, std::string_view t, size_t w) {
  if (LinesReindented || w >= t.size() ||
      (t[w] != SIGIL_COMMENT_MIDDLE && t[w] != SIGIL_COMMENT_LAST))
    return -1;
  const int item = MarkerItemAt(t.data(), static_cast<int>(t.size()), static_cast<int>(w));
  if (item <= 0) return -1;
  const std::string_view inner = comments::ProtectedView(item);
  std::string written(t.substr(0, w));
  written.append(inner);
  const int tabWidth = ReadTabWidth > 0 ? ReadTabWidth : ENGINE_TAB_WIDTH;
  size_t at = 0;
  int column = 0;
  while (at < written.size() && IsBlank(written[at])) {
    const int next = written[at] == '\t' ? (column / tabWidth + 1) * tabWidth : column + 1;
    if (next > tabWidth) break;
    column = next;
    ++at;
  }
  const std::string text = "\t" + written.substr(at);
  if (w == 0 && text == inner) return 0;
  comments::SetProtected(item, text);
  if (w > 0) lines::SetText(k, std::string(t.substr(w)));
  return 1;
}

// The lines between a map's first and last line stand one tab in; its empty lines hold the tab.
// Returns the lines changed.
int TidyMapLines(int begin, int end) {
  int changed = 0;
  std::string one;  // a block that serves every line
  for (int k = begin + 1; k < end; ++k) {
    // The line is read where it stands; a copy is made only for a line that changes.
    const std::string_view t(LineList.TextAt(k), static_cast<size_t>(LineList.LengthAt(k)));
    if (KindOf(k) == LINE_EMPTY) {
      if (t != "\t\n") {
        lines::SetText(k, "\t\n");
        ++changed;
      }
      continue;
    }
    size_t w = 0;
    while (w < t.size() && IsBlank(t[w])) ++w;
    if (const int comment = TidyMapCommentLine(k, t, w); comment >= 0) {
      changed += comment;
      continue;
    }
    // A tab in front of the text behind the blanks is the line as it stands when the blanks are
    // that tab alone.
    if (w == 1 && t[0] == '\t') continue;
    one.assign(1, '\t');
    one.append(t.substr(w));
    // The new indentation moves the text sideways: its gaps get the next run's reading.
    SetLineTextAsReadFromNoted(k, one);
    ++changed;
  }
  return changed;
}

// The map's first and last line lose their indentation (their gaps get the next run's reading
// at the columns they move to) and the lines between are tidied; returns the lines changed.
int TidyMap(int begin, int end) {
  int changed = 0;
  for (const int k : {begin, end}) {
    const std::string t = Text(k);
    const std::string bare = AfterBlanks(t);
    if (bare != t) {
      SetLineTextAsReadFromNoted(k, bare);
      ++changed;
    }
  }
  return changed + TidyMapLines(begin, end);
}

// A line whose tail moved sideways (a comment taken out in front of it) gets the next run's
// reading of its gaps. A line that reads as a goto label now (a comment in front of its ':'
// gone) gets the label form. A parenthesis the line leaves open moved with the tail: the lines
// continuing it line up behind it where the next run's re-indentation finds it.
void SetMovedTailAsRead(int i, const std::string& text) {
  SetLineTextAsRead(i, text);
  PlaceWrittenGotoLabel(i);
  if (lines::ParenBalance(LineList.TextAt(i), LineList.LengthAt(i)) > 0)
    RelayContinuationsOfMovedLines(i, i);
}

class StandardChanges {
 public:
  explicit StandardChanges(const CommentRows& rows) : rows_(rows) {}

  int Run() {
    int m = 0;
    int guardIndex = -1;
    std::string guardText;
    int guardCount = -1;
    while (m < Count()) {
      if (mapEndFromBack_ > 0 && m >= Count() - mapEndFromBack_) TidyPendingMap();
      const int countBefore = Count();
      const After after = Line(m);
      const std::string& before = line_;  // Line's copy of the line as it found it
      if (after != After::kAgain) {
        ++m;
        guardIndex = -1;
        continue;
      }
      if (m < 0) m = 0;
      // An "again" that changed nothing would meet the same line the same way forever.
      if (Count() == countBefore && Text(m) == before) {
        if (guardIndex == m && guardCount == countBefore && guardText == before) {
          ++m;
          guardIndex = -1;
          continue;
        }
        guardIndex = m;
        guardCount = countBefore;
        guardText = before;
      }
    }
    TidyPendingMap();
    if (bracesMayAttach_) changes_ += AttachBracesBehindTakenOutLines();
    return changes_;
  }

 private:
  void SetText(int i, const std::string& text) {
    lines::SetText(i, text);
    ++changes_;
  }
  // For a text whose tail moved sideways.
  void SetTextAsRead(int i, const std::string& text) {
    SetMovedTailAsRead(i, text);
    ++changes_;
  }
  // An empty line put in at i at level. It ends a run of lines continuing an open parenthesis
  // for the next run's re-indentation: the lines below it get their level and that run's layout
  // now. Between two lines of a head it is a part of that head, as the next run's re-indentation
  // marks it: the header conversion later in the run finds one head there, not a second one
  // starting below it with the lines above it for its header.
  void InsertEmptyLine(int i, int level) {
    const bool insideHead = LinesReindented && i > 0 && Exists(i) &&
                            LineRecordAt(i - 1)->BlockClass == BLOCK_FUNCDEF &&
                            LineRecordAt(i)->BlockClass == BLOCK_FUNCDEF;
    InsertEmpty(i, level, insideHead ? BLOCK_FUNCDEF : BLOCK_NULL);
    RelayContinuationsSplitAt({i});
    ++changes_;
  }
  // The insertions and removals of the walk, told to the seam log.
  static void InsertEmpty(int i, int level, int blockClass = BLOCK_NULL) {
    lines::InsertEmpty(i, level, blockClass);
    WizardWalkSeams.Inserted(i);
  }
  static void Box(int index, int level, const std::string& title) {
    if (InsertBox(index, level, title)) WizardWalkSeams.Inserted(index, 5);
  }
  // True when the search for the statement behind a control head above line i reaches line i
  // (lines are re-indented, in a brace mode other than 2): an empty line put in above the
  // statement that the re-indentation lined up with its head parts them, and the next run's
  // condition walk stops at it and leaves the statement at the first walk's level. No empty line
  // goes in there, in this run or the next.
  static bool PartsHeadFromStatement(int i) {
    return InsertedEmptyLinesRelayContinuations() && FirstHeadWithStatementReaching(i) >= 0;
  }
  // The directives below a code line that goes are indented by the depth of the code line above
  // it now, as the next run's define layout indents them. An empty line that goes no longer ends
  // a run of lines continuing a parenthesis left open above it: the lines below it line up behind
  // that parenthesis, as the next run's re-indentation lines them up.
  // A comment line that goes may have parted a keyword or a '}' above it from the brace or the
  // while tail below it, which the next run's re-indentation takes up behind them: that is
  // noted for the walk's end. (Of the lines that stood between them, the last to go has them
  // above and below it over empty lines only.)
  void Remove(int i) {
    const bool comment = CommentLineItem(i) >= 0;
    if (comment) ++WizardCommentsDropped;
    const int kind = KindOf(i);
    lines::Remove(i);
    WizardWalkSeams.Removed(i);
    ++changes_;
    if (comment && !bracesMayAttach_ && BracesAttachedInReindentRun())
      bracesMayAttach_ = PartedBraceOrWhileAt(i);
    if (kind == LINE_NORMAL) RelayWrittenDefinesBelow(i);
    if (kind == LINE_EMPTY && i > 0 && Exists(i)) RelayContinuationsOfMovedLines(i - 1, i - 1);
  }

  // True when the code line below the lines taken out above line i (over empty lines) begins
  // with a '{' or may begin with a while tail, and the one above them may take it up.
  static bool PartedBraceOrWhileAt(int i) {
    int below = i;
    while (KindOf(below) == LINE_EMPTY) ++below;
    const char first = lines::IsCode(below) ? lines::FirstAfterBlanks(below) : '\0';
    if (first != '{' && first != 'w') return false;
    int above = i - 1;
    while (KindOf(above) == LINE_EMPTY) --above;
    return above >= 0 && CommentLineItem(above) < 0 && MayTakeBraceOrWhileBelow(above);
  }

  After Line(int& m) {
    // The line and its text behind the indentation go into blocks that serve every line.
    lines::TextInto(m, line_);
    const std::string& s = line_;
    const size_t w = static_cast<size_t>(lines::Indent(s));
    // Most lines are told by the view; the passes that need a string of their own get code_.
    const std::string_view T = std::string_view(s).substr(w);
    size_t trimmed = T.size();
    while (trimmed > 0 && IsWhite(T[trimmed - 1])) --trimmed;
    const int L = static_cast<int>(trimmed);
    const int kind = KindOf(m);

    // (The pattern's text must stand in the line: most lines are told by that alone.)
    static constexpr std::string_view kAboutAssert = "ASSERT(IDM_ABOUTBOX < 0xF000);";
    // (Its parentheses and its '0' are told by the line's facts where they are read.)
    if (T.size() >= kAboutAssert.size() &&
        !lines::KnownToLack(m, lines::FACT_OPEN_PAREN | lines::FACT_CLOSE_PAREN |
                                   lines::FACT_DIGIT_ZERO) &&
        T.find(kAboutAssert) != std::string_view::npos &&
        ConstantPatternOf("\\.ASSERT(IDM_ABOUTBOX < 0xF000);").Whole(T)) {
      // Where the run re-indents, the next run would set the line at its level again.
      const std::string indent = LinesReindented ? s.substr(0, w) : std::string("\t");
      SetText(m, indent + "ASSERT((IDM_ABOUTBOX < 0xF000));");
      return After::kNext;
    }
    if (!T.empty() && T[0] == '#' && kind == LINE_PREPORZ) {
      code_.assign(T);
      const After a = Directive(m, code_, L);
      if (a != After::kTryOn) return a;
    }
    const char first = T.empty() ? '\0' : T[0];  // each pattern below begins with a plain char
    if (first == 'e' && BeginsWithPattern("enum\\.{\\.IDD\\.", T)) {
      // The indentation moves the tail sideways: its gaps get the next run's reading.
      SetTextAsRead(m, std::string("\t").append(T));
      LineRecordAt(m)->Level = 1;
      return After::kNext;
    }
    // (Told by the row the line stands at in the next run, below a file box put in later.)
    if (first == 'H' && BeginsWithPattern("HICON\\_m_hIcon\\.;", T) && RowFromTop(m) > 1 &&
        BeginsWith(AfterWhite(Text(m - 1)), "protected:")) {
      InsertEmptyLine(m, LevelOf(m));
      return After::kNext;
    }
    if (kind == LINE_NORMAL && first == 'c' &&
        ConstantPatternOf("class\\_\\w\\.:\\.public\\_\\w\\.").Whole(T)) {
      code_.assign(T);
      if (ClassBox(m, code_)) return After::kNext;
    }
    if (kind == LINE_NORMAL && L > 7 && T[static_cast<size_t>(L - 7)] == SIGIL_LINE_COMMENT &&
        T[static_cast<size_t>(L - 1)] == SIGIL_LINE_COMMENT) {
      const int item = MarkerItemAt(T.data(), L, L - 7);
      if (item >= 0 && rows_.Matches(TrimmedComment(item), 0)) {
        // The code left is met again, as the next run meets it (a message map's head, say).
        SetText(m, s.substr(0, w + static_cast<size_t>(L - 7)));
        ++WizardCommentsDropped;
        return After::kAgain;
      }
    }
    // CommentLineItem(m), told from the copy: a line comment's marker behind the indentation,
    // or a star comment's line that the conversion to line comments made one (the next run
    // reads it as a line comment).
    int item = kind == LINE_NORMAL && (first == SIGIL_LINE_COMMENT || first == SIGIL_COMMENT_FIRST)
                   ? MarkerItemAt(s.data(), static_cast<int>(s.size()), static_cast<int>(w))
                   : -1;
    if (item >= 0 && first == SIGIL_COMMENT_FIRST &&
        comments::SigilAsRead(first, item) != SIGIL_LINE_COMMENT)
      item = -1;
    // A block comment that the header conversion later in the run makes a line comment is met
    // as the next run meets it: as that line comment.
    const int blockItem =
        kind == LINE_NORMAL && first == SIGIL_BLOCK_COMMENT && HeadersConvertedInRun
            ? MarkerItemAt(s.data(), static_cast<int>(s.size()), static_cast<int>(w))
            : -1;
    if (item >= 0) {
      const After a = CommentLine(m, item);
      if (a != After::kTryOn) return a;
    } else if (kind != LINE_EMPTY) {
      if (blockItem >= 0) {
        const After a = CommentLine(m, blockItem, false, true);
        if (a != After::kTryOn) return a;
      }
      const After a = Replacements(m, s, w, T);
      if (a != After::kTryOn) return a;
    }
    const size_t p = FindParentDefault(T);
    if (p != std::string_view::npos && p > 0 && IsNullDefaultAt(T, p + 8)) {
      std::string text = s;
      CutOut(text, w + p + 8, w + p + 8 + MARKER_LENGTH);
      SetTextAsRead(m, text);
      ++WizardCommentsDropped;
      WizardWalkSeams.Edited(m);
      return After::kNext;
    }
    DebugBlockEnd(m, T, L);
    // A map's first line inside a map the walk is in ends at that map's last line: it is a line
    // of that map, not one of its own (moving it would take it out of the map).
    if (L >= 17 && first == 'B' && mapEndFromBack_ == 0 &&
        BeginsWithPattern("BEGIN_MESSAGE_MAP\\.(", T) && MessageMap(m))
      return After::kNext;
    return After::kNext;
  }

  After Directive(int& m, const std::string& T, int L) {
    const size_t at = StrIFind(T, "\"StdAfx.h\"");
    if (at != std::string::npos && at > 0) {
      if (T.compare(at, 10, "\"StdAfx.h\"") != 0) {
        std::string text = Text(m);
        text.replace(static_cast<size_t>(lines::Indent(text)) + at, 10, "\"StdAfx.h\"");
        SetText(m, text);
      }
      if (m > 1 && KindOf(m - 1) == LINE_EMPTY && IsLoneMarker(m - 2)) {
        Remove(m - 1);
        --m;
      }
    }
    if (L >= 6 && BeginsWith(T, "#endif")) {
      const std::string rest = T.substr(6);
      if (Contains(rest, "// _MSC_VER >") || Contains(rest, "// AFX_") ||
          Contains(rest, "// !defined(AFX_") || Contains(rest, "// _AFX_NO_AFXCMN_SUPPORT")) {
        SetText(m, "#endif\n");
        return After::kAgain;
      }
    }
    if (m > 1 && m < 10 && L > 11 && BeginsWith(T, "#ifndef") && KindOf(m - 1) == LINE_EMPTY) {
      const std::string name = AfterBlanks(T.substr(7));
      const int item = CommentAtLineStart(m - 2);
      if (BeginsWith(name, "AFX_") && item >= 0) {
        const std::string c = Comment(item);
        if (c.size() >= 2 && comments::OnlyWhiteFrom(c.data(), static_cast<int>(c.size()), 2)) {
          Remove(m - 2);
          --m;
          return After::kAgain;
        }
      }
    }
    return After::kTryOn;
  }

  // Each place is compared where it stands, without a copy: a zero byte there would end the
  // text a terminated compare reads, so a place holding one matches no needle.
  static size_t StrIFind(const std::string& hay, const char* needle) {
    const size_t n = std::strlen(needle);
    for (size_t i = 0; i + n <= hay.size(); ++i)
      if (MemICompare(hay.data() + i, needle, static_cast<int>(n)) == 0 &&
          std::memchr(hay.data() + i, '\0', n) == nullptr)
        return i;
    return std::string::npos;
  }

  // Line i after tabs and blanks is one "°" marker and nothing else.
  static bool IsLoneMarker(int i) {
    const std::string t = AfterBlanks(Text(i));
    return lines::IsCode(i) && t.size() == MARKER_LENGTH && t[0] == SIGIL_LINE_COMMENT &&
           MarkerItemAt(t.data(), MARKER_LENGTH, 0) >= 0;
  }

  static std::string NameAfter(const std::string& text, size_t from, bool high) {
    size_t e = from;
    while (e < text.size() && (high ? IsIdentOrHigh(text[e]) : IsNameChar(text[e]))) ++e;
    return text.substr(from, e - from);
  }

  // The walk took lines out above line m (or made the line above it an empty line), after it
  // met the lines above them: a rule of the comment line above (over an empty line) looks at
  // the lines below it (a message map's "//}}AFX_MSG" above its DECLARE_MESSAGE_MAP(), a
  // dialog's name line above an empty line and its class), and so does a debug block's first
  // line (at the "#endif" below it). The walk goes back to meet that line again, as the next run
  // meets it with those lines gone; true when it does.
  static bool MeetAboveAgain(int& m) {
    if (m > 0 && (CommentLineItem(m - 1) >= 0 || OpensDebugBlockEndAt(m - 1))) {
      --m;
      return true;
    }
    if (m > 1 && KindOf(m - 1) == LINE_EMPTY && CommentLineItem(m - 2) >= 0) {
      m -= 2;
      return true;
    }
    return false;
  }

  bool ClassBox(int& m, const std::string& T) {
    const std::string name = NameAfter(T, static_cast<size_t>(lines::SkipBlanks(T, 5)), true);
    int h = m - 1;
    while (h > 0 && KindOf(h) == LINE_EMPTY) --h;
    // The first line is looked at where it stands below the file box in the next run (an empty
    // line at the top goes, and the box's last rule stands above).
    if (h < 0 || (h == 0 && (KindOf(0) == LINE_EMPTY || RowFromTop(0) <= 0))) return false;
    const std::string above = AfterWhite(Text(h));
    const int item = CommentLineItem(h);
    bool box = BeginsWith(above, "#endif");
    std::string c;
    if (item >= 0) c = Comment(item);
    if (!box && item >= 0 && comments::OnlyWhiteFrom(c.data(), static_cast<int>(c.size()), 2))
      box = true;
    bool removeComment = false;
    if (!box && item >= 0 && !name.empty()) {
      const std::string after = AfterWhite(c.substr(2));
      if (BeginsWith(after, name.c_str()) &&
          (after.size() == name.size() || !IsIdentOrHigh(after[name.size()]))) {
        const std::string rest = AfterWhite(after.substr(name.size()));
        static const char* const kForms[] = {"Dialog used for App About\\.", "Dialog\\.",
                                             "Klasse\\.", "Class\\."};
        for (const char* form : kForms)
          if (WholeNoCase(form, rest)) removeComment = true;
      }
    }
    if (!box && !removeComment) return false;
    if (!comments::RoomForItems(5)) return false;
    if (removeComment) {
      Remove(h);
      --m;
      --h;
    }
    while (h >= m - 2) {
      InsertEmpty(m, 1);
      ++m;
    }
    const size_t pub = T.find("public");
    const std::string base = pub == std::string::npos ? std::string()
                                                      : AfterBlanks(T.substr(pub + 6));
    const std::string title = (BeginsWith(base, "CDialog") ? "Dialogfeld " : "Klasse ") + name;
    Box(m, LevelOf(m), title);
    ++changes_;
    m += 5;
    return true;
  }

  // capitalised: this visit met the comment before and wrote its "dialog"s as "Dialog".
  // converted: the comment is a block comment, met as the line comment that the header
  // conversion makes of it (none: the line is left to the other rules).
  After CommentLine(int& m, int item, bool capitalised = false, bool converted = false) {
    std::string asLine;
    if (converted && !HeaderConversionMakesLineComment(m, &asLine)) return After::kTryOn;
    const std::string K = TrimEnd(converted ? asLine : Comment(item));
    if (rows_.Matches(K, WIZARD_LINE_ROWS_FROM)) {
      Remove(m);
      MeetAboveAgain(m);
      return After::kAgain;
    }
    for (int form = 0; form < 2; ++form) {
      const char* pattern = form == 0 ? "//\\_\\w\\_Dialogfeld\\." : "//\\_Dialogfeld\\_\\w\\.";
      if (m + 2 >= Count() || KindOf(m + 1) != LINE_EMPTY || !Whole(pattern, K)) continue;
      const std::string below = AfterWhite(Text(m + 2));
      if (!BeginsWith(below, "class") || below.size() < 6 || !IsWhite(below[5])) continue;
      size_t at = 2;
      while (at < K.size() && IsBlank(K[at])) ++at;
      if (form == 1) at = static_cast<size_t>(lines::SkipBlanks(K, at + 10));
      const std::string word = NameAfter(K, at, false);
      const size_t end = at + word.size();
      const bool ends = end < K.size() ? IsWhite(K[end]) : form == 1;
      size_t c = 5;
      while (c < below.size() && IsWhite(below[c])) ++c;
      const std::string cls = NameAfter(below, c, false);
      if (word.empty() || word != cls || !ends || !comments::RoomForItems(5)) continue;
      const int level = LevelOf(m);
      // Between two lines of a head the empty lines put in for the comment are a part of that
      // head, as the next run's re-indentation marks them: the trim of the empty lines inside
      // heads later in the run takes them as the next run's trim would.
      const bool insideHead = LinesReindented && m > 0 &&
                              LineRecordAt(m - 1)->BlockClass == BLOCK_FUNCDEF &&
                              LineRecordAt(m)->BlockClass == BLOCK_FUNCDEF;
      const int blockClass = insideHead ? BLOCK_FUNCDEF : BLOCK_NULL;
      Remove(m);
      InsertEmpty(m, 1, blockClass);
      InsertEmpty(m, 1, blockClass);
      Box(m + 3, level, cls);
      return After::kNext;
    }
    if (K == "//}}AFX_MSG" && m + 2 < Count()) {
      if (BeginsWith(AfterWhite(Text(m + 1)), "DECLARE_MESSAGE_MAP()") &&
          !PartsHeadFromStatement(m + 1))
        InsertEmptyLine(m + 1, LevelOf(m));
      return After::kNext;
    }
    if (BeginsWith(K, "//\t\tin unregelmäßigen Abständen geändert werde")) {
      const int next = CommentLineItem(m + 1);
      if (next >= 0 && comments::ProtectedView(next) == "//") Remove(m + 1);
      if (KindOf(m + 1) == LINE_EMPTY) Remove(m + 1);
      Remove(m);
      MeetAboveAgain(m);
      return After::kAgain;
    }
    if (BeginsWith(K, "// Beachten Sie, dass LoadIcon unter Win32 keinen nachfolgenden "
                      "DestroyIcon-Aufruf benötig")) {
      Remove(m);
      // Not in front of a statement that the re-indentation set a level deeper than the control
      // head above it: the next run's condition walk would stop at the empty line and leave the
      // statement at the head's level. (A brace keeps its place below the empty line.)
      const int head = lines::IsCode(m) && lines::FirstAfterBlanks(m) != '{' &&
                               InsertedEmptyLinesRelayContinuations()
                           ? FirstHeadWithStatementReaching(m)
                           : -1;
      if (head < 0 || LevelOf(m) <= LevelOf(head)) InsertEmptyLine(m, 1);
      return MeetAboveAgain(m) ? After::kAgain : After::kNext;
    }
    if (ClassHintRuleTakes(K, m)) {
      Remove(m);
      MeetAboveAgain(m);
      return After::kAgain;
    }
    // Told by the rows the lines stand at in the next run: below a file box that the run puts
    // in over nothing but empty lines, the first line stands directly under the box's last rule
    // (on row 7 then).
    // (The row is worked out only for a bare "//": that takes a look at the top of the file.)
    const int row = K == "//" ? RowFromTop(m) : -1;
    if (row > 5 && row < 10) {
      bool onlyEmptyAbove = FileTopEmptiedInRun;
      for (int k = 0; k < m && onlyEmptyAbove; ++k) onlyEmptyAbove = KindOf(k) == LINE_EMPTY;
      const int above = onlyEmptyAbove ? -1 : CommentAtLineStart(m - 1);
      if ((onlyEmptyAbove && row == 7) ||
          (above >= 0 && BeginsWith(Comment(above), ("//" + std::string(14, '*')).c_str()))) {
        const int shift = row - m;
        int t = m + 1;
        while (t + shift < 10 && KindOf(t) == LINE_EMPTY) ++t;
        const std::string tt = Text(t);
        if (Exists(t) && (BeginsWith(tt, "#ifndef") || BeginsWith(tt, "#include"))) {
          for (int k = m; k < t; ++k) Remove(m);
          MeetAboveAgain(m);
          return After::kAgain;
        }
      }
    }
    static const std::string kSlashes(77, '/');
    if (BeginsWith(K, kSlashes.c_str()) && (K.size() == 77 || K[77] != '/')) {
      Remove(m);
      MeetAboveAgain(m);
      return After::kAgain;
    }
    if (HoldsPchHint(K)) {
      Remove(m);
      MeetAboveAgain(m);
      return After::kAgain;
    }
    if ((m < 16 || FileTopEmptiedInRun) && BeginsWith(K, "//") && (K.size() < 3 || K[2] != '*') &&
        LevelOf(m) == 0 && K.find(':') != std::string::npos && RowFromTop(m) < 16) {
      // (Every hint holds a ':': the row, which takes a look at the top, is told for those only.)
      if (HoldsFileHint(K)) {
        Remove(m);
        const int next = CommentLineItem(m);
        if (next >= 0 && IsLoneMarker(m) && comments::ProtectedView(next) == "//") {
          Remove(m);
          if (KindOf(m) == LINE_EMPTY) Remove(m);
        }
        MeetAboveAgain(m);
        return After::kAgain;
      }
    }
    // The first line of the file stands below the file box in the next run (the box above it is
    // none of the two lines of a dialog's box).
    // The dialog's name line is read as the trailing-comment layout later in the run writes it,
    // which re-tabs its insides where it moves it (a tab behind the "//" may become a blank).
    // (K itself where the layout leaves the line, read without a copy.)
    std::string laidOut;
    bool moved = false;
    if (TrailingCommentsLaidOutInRun && !converted && CommentLineItem(m) == item) {
      const int column = TrailingLayoutColumnOfLoneComment(m, TrailingCommentParameters[0],
                                                           TrailingCommentParameters[1]);
      if (column >= 0) {
        laidOut = TrimEnd(comments::AsReadAt(K, column));
        moved = true;
      }
    }
    const std::string& D = moved ? laidOut : K;
    if ((m > 0 || RowFromTop(m) > 0) && LevelOf(m) == 0 &&
        (capitalised || BeginsWith(D, "// Dialogfeld ") ||
         (BeginsWith(D, "// ") && Contains(D, "dialog")))) {
      if (!capitalised && Contains(D, "dialog")) {
        // Every one of them, or the next run would find the next; and the comment as written now
        // goes through the rules above again, as the next run's walk meets it: a hint row or a
        // dialog's name line may take it (a "// dialogfelddaten" is a hint once written so).
        std::string text = Comment(item);
        for (size_t d = text.find("dialog"); d != std::string::npos; d = text.find("dialog", d))
          text[d] = 'D';
        comments::SetProtected(item, text);
        ++changes_;
        return CommentLine(m, item, true, converted);
      }
      const int above = m > 0 ? CommentLineItem(m - 1) : -1;
      if (above >= 0 && BeginsWith(Comment(above), std::string(30, '/').c_str()) &&
          comments::RoomForItems(5)) {
        Remove(m - 1);
        Remove(m - 1);
        --m;
        // A block comment or a directive that the line opens runs on over the lines below it:
        // the box goes behind their last line, as lines written into them would be read as a
        // part of them.
        int end = m;
        while (end < Count() && RunsOnBelow(end)) ++end;
        while (KindOf(end + 1) == LINE_EMPTY) Remove(end + 1);
        // Behind the line that followed the pair; where the pair stood when it ended the file,
        // or what followed runs on to its end. The walk goes on at the line that followed: it
        // has not been met yet, and the next run meets it above the box.
        if (end < Count()) {
          // Behind the last line of the map the walk is in, the box stands behind the map too.
          const int mapEnd = mapEndFromBack_ > 0 ? Count() - mapEndFromBack_ : -1;
          Box(end + 1, LinesReindented ? PlainLevelBehind(end, LevelOf(end)) : LevelOf(end),
              D.substr(3));
          if (mapEnd >= 0 && end + 1 > mapEnd) mapEndFromBack_ = Count() - mapEnd;
          MeetAboveAgain(m);
          return After::kAgain;
        }
        const bool followed = m < Count();
        Box(m, 0, D.substr(3));
        m += 5;
        if (followed) return After::kAgain;
      }
      return After::kNext;
    }
    return After::kTryOn;
  }

  After Replacements(int m, const std::string& s, size_t w, std::string_view T) {
    // A search text whose first, last or rare char the line lacks is not in it. Only those end chars
    // are looked for, each as a bit of its own (chars that share one only cost a search).
    const uint64_t* const bitOf = bitOf_;
    // Four chars a step, each into a word of its own, then the rest.
    const unsigned char* const u = reinterpret_cast<const unsigned char*>(T.data());
    const size_t n = T.size();
    size_t k = 0;
    uint64_t b0 = 0, b1 = 0, b2 = 0, b3 = 0;
    for (; k + 4 <= n; k += 4) {
      b0 |= bitOf[u[k]];
      b1 |= bitOf[u[k + 1]];
      b2 |= bitOf[u[k + 2]];
      b3 |= bitOf[u[k + 3]];
    }
    for (; k < n; ++k) b0 |= bitOf[u[k]];
    const uint64_t present = (b0 | b1) | (b2 | b3);
    if ((present & rareBits_) == 0) return After::kTryOn;
    const uint64_t* const masks = masks_.data();
    const size_t count = masks_.size();  // one per entry of WizardReplacements
    for (size_t k = 0; k < count; ++k) {
      if ((present & masks[k]) != masks[k]) continue;
      const WizardReplacement* const r = WizardReplacements + k;
      const SearchEnds& e = ends_[k];
      const size_t at = T.find(r->search, 0, e.length);
      if (at == std::string_view::npos) continue;
      std::string text = s;
      if (r->replacement[0] == '\x01') {
        const size_t marker = at + std::strlen(r->search) - 1;  // the '$' the search ends in
        if (!IsNullDefaultAt(T, marker)) return After::kTryOn;
        const size_t behind = marker + MARKER_LENGTH;
        const bool keepBlank = behind < T.size() && IsNameChar(T[behind]);
        CutOut(text, w + (keepBlank ? marker : marker - 1), w + behind);
        SetTextAsRead(m, text);
        ++WizardCommentsDropped;
        WizardWalkSeams.Edited(m);
        return After::kAgain;
      }
      if (std::strcmp(r->search, r->replacement) == 0) return After::kTryOn;
      text.replace(w + at, std::strlen(r->search), r->replacement);
      SetTextAsRead(m, text);
      return After::kAgain;
    }
    return After::kTryOn;
  }

  // True when line m, T behind its indentation (L chars up to the white at its end), is the
  // debug block's "static char THIS_FILE[] = __FILE__;" with the block's "#endif" below it.
  static bool OpensDebugBlockEnd(int m, std::string_view T, int L) {
    constexpr auto npos = std::string_view::npos;
    return L > 5 && T[0] == 's' && T.compare(0, 4, "stat") == 0 && KindOf(m + 1) == LINE_PREPORZ &&
           T.find("THIS_FILE[]") != npos && T.find("__FILE__") != npos &&
           T.find("char") != npos && LineList.LengthAt(m + 1) > 5 &&
           BeginsWith(Text(m + 1), "#endif");
  }

  // The debug block's end is told at its first line, the "#endif" followed by an empty line.
  // An empty line that comes to stand there after the walk passed the block (a box put in behind
  // the "#endif", a comment taken out there) is seen at the next line the walk meets: the next
  // run's walk finds the block's end at its first line, and counts the functions from there.
  void DebugBlockEnd(int m, std::string_view T, int L) {
    if (OpensDebugBlockEnd(m, T, L)) {
      pendingDebugEnd_ = -1;
      if (KindOf(m + 2) == LINE_EMPTY) {
        SetDebugEnd(m, m);
      } else {
        pendingDebugEnd_ = m;
      }
    } else if (pendingDebugEnd_ >= 0 && KindOf(pendingDebugEnd_ + 2) == LINE_EMPTY) {
      const int at = pendingDebugEnd_;
      pendingDebugEnd_ = -1;
      if (OpensDebugBlockEndAt(at)) SetDebugEnd(at, m);
    }
    if (debugEnd_ > 0 && Exists(m + 2) && LineRecordAt(m + 2)->BlockClass == BLOCK_FUNC)
      ++functions_;
  }

  // OpensDebugBlockEnd for line at as it stands now.
  static bool OpensDebugBlockEndAt(int at) {
    const std::string_view s = TextView(at);
    size_t w = 0;
    while (w < s.size() && IsBlank(s[w])) ++w;
    const std::string_view t = s.substr(w);
    size_t trimmed = t.size();
    while (trimmed > 0 && IsWhite(t[trimmed - 1])) --trimmed;
    return OpensDebugBlockEnd(at, t, static_cast<int>(trimmed));
  }

  // The header conversion later in the run puts an empty line in behind the "#endif" of a debug
  // block whose end is still pending, above the head (or its header) that follows it: the next
  // run's walk finds the block's end there. For the map at line m the block's end is told so now,
  // as if that empty line stood there; the line to put it in at is returned (-1: none such), and
  // kept receives the debug end and the function count from before.
  int DebugBlockEndPartedLater(int m, int kept[2]) {
    const int at = pendingDebugEnd_;
    if (at < 0 || !HeaderConversionPartsFromAbove(at + 2) || !OpensDebugBlockEndAt(at)) return -1;
    kept[0] = debugEnd_;
    kept[1] = functions_;
    SetDebugEnd(at, m);
    debugEnd_ = at + 3;  // the head, behind the empty line
    return at + 2;
  }

  // The debug block's first line at is told at the walk's line m: the functions are counted as
  // the walk counts them from there, the lines from that first line's visit on to m's.
  void SetDebugEnd(int at, int m) {
    debugEnd_ = at + 3 + (KindOf(at + 3) == LINE_EMPTY ? 1 : 0);
    functions_ = 0;
    for (int k = at + 2; k < m + 2 && Exists(k); ++k)
      if (LineRecordAt(k)->BlockClass == BLOCK_FUNC) ++functions_;
  }

  // True when a line of from..to holds a brace in its code, or its parentheses do not close
  // within them. A map like that is not a plain table of entries: moved in front of the
  // functions, it would put them inside its block, or the re-indentation would line them up
  // behind its open parenthesis.
  static bool IsNoPlainTable(int from, int to) {
    int depth = 0;
    for (int k = from; k <= to; ++k) {
      const std::string_view code(LineList.TextAt(k), static_cast<size_t>(LineList.LengthAt(k)));
      if (code.find_first_of("{}") != std::string_view::npos) return true;
      depth += lines::ParenBalance(code);
    }
    return depth != 0;
  }

  // True when the walks read a function head back across the map's last line: the line is no
  // map end to them and holds no ';'. Moved in front of the functions, the map would become the
  // first lines of the head that then stands behind it, where the next run indents the head's
  // other lines as a head's.
  static bool HeadReadsAcross(int end) {
    const std::string t = Text(end);
    return !IsEndMessageMap(t) && t.find(';') == std::string::npos;
  }

  // True when the code above line m, behind empty lines and comments, ends in a ';' or a '}' (or
  // a directive stands there): the statement above ends there for the head reading. A map moved
  // away from behind anything else would leave that text to begin the head below it, whose
  // reading stopped at the map's last line (a "}X" parted from its "X", a line joined to a head),
  // and to a block or a parenthesis left open above the map it takes its lines away.
  static bool StatementEndsAbove(int m) {
    for (int k = m - 1; k >= 0; --k) {
      const int kind = KindOf(k);
      if (kind == LINE_EMPTY) continue;
      if (kind != LINE_NORMAL) return true;
      const char* const s = LineList.TextAt(k);
      const int n = LineList.LengthAt(k);
      int p = n - 1;
      while (p >= 0) {
        const char c = s[p];
        if (IsWhite(c) || c == '\f') {
          --p;
        } else if (IsCommentSigil(c) && p >= MARKER_LENGTH - 1 &&
                   HasMarkerAt(s, n, p - (MARKER_LENGTH - 1))) {
          p -= MARKER_LENGTH;
        } else {
          return c == ';' || c == '}';
        }
      }
    }
    return true;
  }

  // True when the re-indentation read line i as continuing a statement (or a block) left open
  // above it, behind the debug block: a map put in front of it would end that statement there,
  // and the next run would give the line and those behind it the level of a line of their own.
  static bool ContinuesAbove(int i) { return Exists(i) && LevelOf(i) > 0; }

  // True when the code lines front..m-1 leave a parenthesis open at line m, or close one opened
  // above front, as the call run alignment counts them (a "f(" above a body whose '}' ends the
  // line above the map): the map's lines stand inside it, where that alignment leaves them as
  // lines continuing it; put in front of front they would stand at the depth of the lines above,
  // and the next run would lay them out as a run of calls of their own.
  static bool ParenthesisOpenAcross(int front, int m) {
    int depth = 0;
    for (int k = front; k < m; ++k) {
      if (KindOf(k) != LINE_NORMAL) continue;
      depth += lines::ParenBalance(LineList.TextAt(k), LineList.LengthAt(k));
      if (depth < 0) return true;
    }
    return depth != 0;
  }

  // True when the re-indentation reads the class of a block that a line of front..m-1 opens back
  // across front, into a statement left open above it (a '=' there makes the block a
  // definition's), and the map's lines m..end, put in front of front, would tell it otherwise:
  // the next run would read the block as one of its own (a function's body, say) and lay it and
  // the lines behind it out anew.
  static bool ClassReadAcross(int front, int m, int end) {
    const auto readBack = [](BlockClassReading& reading, int from, int to) {
      for (int l = from; l >= to; --l) {
        const std::string t = Text(l);
        if (reading.Read(t, static_cast<int>(t.size()) - 1)) return true;
      }
      return false;
    };
    for (int k = front; k < m; ++k) {
      const std::string text = Text(k);
      int opens = 0, closes = 0;
      if (KindOf(k) == LINE_NORMAL)
        CountCharsBefore(text.data(), static_cast<int>(text.size()), '{', '}', &opens, &closes);
      if (opens >= 1 && opens != closes) {
        // As the first walk reads it, from the line's first '{'.
        BlockClassReading reading;
        if (!reading.Read(text, static_cast<int>(text.find('{')) - 1) &&
            !readBack(reading, k - 1, front)) {
          BlockClassReading withMap = reading;
          if (!readBack(withMap, end, m)) readBack(withMap, front - 1, 0);
          readBack(reading, front - 1, 0);
          if (reading.Class() != withMap.Class()) return true;
        }
      }
      // A line that tells the class to a reading passing over it ends every reading from below.
      BlockClassReading passing(true);
      if (passing.Read(text, static_cast<int>(text.size()) - 1)) return false;
    }
    return false;
  }

  // Tidies the message map that begins at line m; true when it found its end.
  bool MessageMap(int& m) {
    int end = -1;
    int i = m + 1;
    for (int looked = 0; looked < 124 && i < Count(); ++looked) {
      const int item = CommentLineItem(i);
      if (item >= 0) {
        const std::string c = Comment(item);
        bool hint = c == "//\t  DO NOT EDIT what you see in these blocks of generated code !" ||
                    c == "//\t  DO NOT EDIT what you see in these blocks of generated code!";
        for (const char* start : kMapEndComments) hint = hint || BeginsWith(c, start);
        if (hint) {
          Remove(i);
          continue;
        }
      } else if (IsMapEnd(TextView(i))) {
        end = i;
        break;
      }
      ++i;
    }
    if (end < 0) return false;
    TidyPendingMap();
    bool tidied = false;
    for (const int k : {m, end}) {
      const std::string t = Text(k);
      const std::string bare = AfterBlanks(t);
      tidied = tidied || bare != t;
      SetLineTextAsReadFromNoted(k, bare);
      ++changes_;
    }
    const int relaid = TidyMapLines(m, end);
    changes_ += relaid;
    tidied = tidied || relaid > 0;
    int begin = m;
    int kept[2] = {0, 0};
    const int partAt = DebugBlockEndPartedLater(m, kept);
    // The line the map would go in front of (the empty line to put in goes in front of it too).
    const int front = partAt >= 0 ? partAt : debugEnd_;
    if (debugEnd_ > 0 && functions_ > 0 && debugEnd_ <= m && !IsNoPlainTable(m, end) &&
        !HeadReadsAcross(end) && StatementEndsAbove(m) && !ContinuesAbove(front) &&
        !ParenthesisOpenAcross(front, m) && !ClassReadAcross(front, m, end)) {
      if (partAt >= 0) {
        // The map goes in behind that empty line, which stands there from now on.
        InsertEmptyLine(partAt, LevelOf(partAt));
        pendingDebugEnd_ = -1;
        begin = ++m;
        ++end;
      }
      int last = end;
      if (KindOf(end + 1) == LINE_EMPTY) ++last;
      CTextList moved(sizeof(LineRecord));
      for (int k = m; k <= last; ++k)
        moved.InsertData(LineList.LengthAt(k), LineList.TextAt(k), moved.GetCount(),
                         LineList.ItemAt(k));
      for (int k = m; k <= last; ++k) LineList.Remove(m);
      WizardWalkSeams.Removed(m, last - m + 1);
      for (int k = 0; k < moved.GetCount(); ++k)
        LineList.InsertData(moved.LengthAt(k), moved.TextAt(k), debugEnd_ + k, moved.ItemAt(k));
      WizardWalkSeams.Inserted(debugEnd_, moved.GetCount());
      ++changes_;
      // The moved lines have not been walked yet: go on inside the map at its new place.
      m = debugEnd_;
      end = debugEnd_ + (end - begin);
      begin = debugEnd_;
    } else if (partAt >= 0) {
      debugEnd_ = kept[0];
      functions_ = kept[1];
    }
    if (tidied) NoteRelaidMap(begin, end);
    mapBegin_ = begin;
    mapEndFromBack_ = Count() - end;
    return true;
  }

  // Where the next run reads the indentation as written, its alignments (which run before its
  // clean-up) read the lines of map begin..end that the tidy indented anew at their new columns:
  // they are lined up again behind the walk, as the next run lines them up.
  static void NoteRelaidMap(int begin, int end) {
    if (!InsertedEmptyLinesRelayContinuations()) WizardWalkSeams.Relaid(begin, end);
  }

  // The walk goes on through a tidied map and may put lines in (a box, empty lines), which lays
  // out the lines continuing an open parenthesis around them again (its first and last line
  // among them): where the walk leaves the map, its lines are tidied again, as the next run
  // tidies them with these lines in. The walk edits no line behind the one it stands at, so the
  // map's last line keeps its distance from the end of the list (a box that goes in behind that
  // line counts it anew).
  void TidyPendingMap() {
    if (mapEndFromBack_ <= 0) return;
    const int begin = mapBegin_;
    const int end = Count() - mapEndFromBack_;
    mapEndFromBack_ = 0;
    if (begin < 0 || begin >= end || !Exists(end) ||
        !BeginsWith(AfterBlanks(Text(begin)), "BEGIN_MESSAGE_MAP") ||
        !IsMapEnd(TextView(end)))
      return;
    const int tidied = TidyMap(begin, end);
    changes_ += tidied;
    if (tidied > 0) NoteRelaidMap(begin, end);
  }

  const CommentRows& rows_;
  // The tables of Replacements, fetched once for the walk.
  const std::vector<SearchEnds>& ends_ = SearchEndsOfReplacements();
  const std::vector<uint64_t>& masks_ = EndMasksOfReplacements();
  const uint64_t* const bitOf_ = EndCharBits();
  const uint64_t rareBits_ = RareBitsOfReplacements();
  std::string line_;  // Line's copy of the line
  std::string code_;  // and of its text behind the indentation, for the passes that take a string
  int changes_ = 0;
  int debugEnd_ = 0;
  int pendingDebugEnd_ = -1;  // a debug block's first line whose "#endif" no empty line follows
  int mapBegin_ = -1;       // the first line of the map the walk is in
  int mapEndFromBack_ = 0;  // its last line counted from the end of the list; 0: none
  bool bracesMayAttach_ = false;  // a comment line went below a line that may take them
  int functions_ = 0;
};

int TidyDebugBlocks() {
  static const char* const kPatterns[] = {
      "\\.#\\.ifdef\\__DEBUG\\.\\n", "\\.#\\.define\\_new\\_DEBUG_NEW\\.\\n",
      "\\.#\\.undef\\_THIS_FILE\\.\\n", "\\.static\\_char\\_THIS_FILE\\.[\\.]\\.=\\.__FILE__\\.;\\.",
      "\\.#\\.endif\\.\\n"};
  static const char* const kTexts[] = {"#ifdef\t\t_DEBUG\n", "#define new\t DEBUG_NEW\n",
                                       "#undef\t\t THIS_FILE\n", "static char\t THIS_FILE[] = __FILE__;",
                                       "#endif\n"};
  // A line written as the tidy writes it is told by one compare: it matches its pattern as that
  // text does (read once).
  static const bool kTextsMatch[] = {Whole(kPatterns[0], kTexts[0]), Whole(kPatterns[1], kTexts[1]),
                                     Whole(kPatterns[2], kTexts[2]), Whole(kPatterns[3], kTexts[3]),
                                     Whole(kPatterns[4], kTexts[4])};
  int changes = 0;
  for (int m = 0; m < Count() - 2; ++m) {
    if (KindOf(m) != LINE_PREPORZ || KindOf(m + 1) != LINE_PREPORZ ||
        KindOf(m + 2) != LINE_PREPORZ || KindOf(m + 3) != LINE_NORMAL ||
        KindOf(m + 4) != LINE_PREPORZ)
      continue;
    bool all = true;
    for (int k = 0; k < 5 && all; ++k)
      all = lines::ViewOf(m + k) == kTexts[k] ? kTextsMatch[k] : Whole(kPatterns[k], Text(m + k));
    if (!all) continue;
    for (int k = 0; k < 5; ++k) {
      if (lines::ViewOf(m + k) != kTexts[k]) {
        lines::SetText(m + k, kTexts[k]);
        ++changes;
      }
    }
    m += 4;
  }
  return changes;
}

int DropNullDefaultComments() {
  int changes = 0;
  for (int m = 0; m < Count(); ++m) {
    if (KindOf(m) != LINE_NORMAL) continue;
    // Every "pParent" of the line past its first char, not the first one alone: a cut moves the
    // rest of the line left, where the next run may read the tab in front of a later default as
    // a blank, and its walk takes that default out.
    for (size_t p = 1;;) {
      const std::string_view view(LineList.TextAt(m), static_cast<size_t>(LineList.LengthAt(m)));
      p = view.find("pParent", p);
      if (p == std::string_view::npos) break;
      std::string text(view);
      const size_t from = p + 7;
      size_t marker = from;
      while (marker < text.size() && IsBlank(text[marker])) ++marker;
      if (!IsNullDefaultAt(text, marker)) {
        ++p;
        continue;
      }
      size_t behind = marker + MARKER_LENGTH;
      if (marker > from)
        while (behind < text.size() && IsBlank(text[behind])) ++behind;
      CutOut(text, behind < text.size() && IsNameChar(text[behind]) ? marker : from, behind);
      SetMovedTailAsRead(m, text);  // what stood behind the comment moves left
      ++changes;
      ++WizardCommentsDropped;
      WizardWalkSeams.Edited(m);
      p = 1;  // another default behind it is the next run's "pParent" default: it goes too
    }
  }
  return changes;
}

int TidyVersionTest() {
  int counted = 0;
  for (int m = 0; m < Count() && counted < 10; ++m) {
    if (KindOf(m) == LINE_EMPTY || CommentLineItem(m) >= 0) continue;
    ++counted;
    const std::string t = AfterBlanks(Text(m));
    if (t.empty() || t[0] != '#' || m == 0) continue;
    if (!Whole("pragma\\_once*", AfterBlanks(t.substr(1)))) continue;
    const std::string above = TrimEnd(AfterBlanks(Text(m - 1)));
    if (!Whole("#\\.if\\__MSC_VER\\.>\\.\\w\\.", above)) continue;
    const std::string full = Text(m - 1);
    const std::string text = "#if\t\t   " + full.substr(full.find("_MSC_VER"));
    if (text == full) return 0;
    SetLineTextAsRead(m - 1, text);  // the condition moves sideways: its gaps as read there
    return 1;
  }
  return 0;
}

// True when text[from, end) holds nothing but blanks and comments (the reader left a comment in
// the line's text as its marker, every other sigil of the code in a literal's).
bool OnlyBlanksAndCommentsFrom(std::string_view text, size_t from) {
  const int n = static_cast<int>(text.size());
  for (int k = static_cast<int>(from); k < n;) {
    if (IsBlank(text[static_cast<size_t>(k)])) {
      ++k;
    } else if (IsCommentSigil(text[static_cast<size_t>(k)]) &&
               MarkerItemAt(text.data(), n, k) >= 0) {
      k += MARKER_LENGTH;
    } else {
      return false;
    }
  }
  return true;
}

// A row ending in a run of blanks and a star (\.*) has the star where the generated line has its
// trailing comment. True when that star takes nothing but blanks and comments of code, a line the
// whole row matches (the rest of the row takes the first match at the line's start: no other star
// of the row may take code), or when the row ends otherwise.
bool TakesNoCodeForItsComment(const char* pattern, const std::string& code) {
  const size_t length = std::strlen(pattern);
  if (length < 3 || std::strcmp(pattern + length - 3, "\\.*") != 0) return true;
  size_t backslashes = 1;  // the one of \. and those of an escaped backslash in front of it
  while (backslashes < length - 2 && pattern[length - 3 - backslashes] == '\\') ++backslashes;
  if (backslashes % 2 == 0) return true;
  const int matched = PatternMatch(pattern, static_cast<int>(length) - 1, code.data(),
                                   static_cast<int>(code.size()), PM_PREFIX | PM_INNER);
  return matched >= 0 && OnlyBlanksAndCommentsFrom(code, static_cast<size_t>(matched));
}

bool IsBoxRule(std::string_view c) {
  if (c.size() < 70 || c.size() > 90 || c.substr(0, 2) != "//") return false;
  size_t i = 2;
  // Eight stars at a time, then one at a time.
  constexpr uint64_t kEightStars = 0x2A2A2A2A2A2A2A2Aull;
  for (uint64_t w; i + 8 <= c.size(); i += 8) {
    std::memcpy(&w, c.data() + i, sizeof w);
    if (w != kEightStars) break;
  }
  while (i < c.size() && c[i] == '*') ++i;
  if (i < 70) return false;
  while (i < c.size() && IsBlank(c[i])) ++i;
  return i == c.size();
}

bool IsBoxRuleLine(int i) {
  const int item = CommentAtLineStart(i);
  return item >= 0 && IsBoxRule(comments::ProtectedView(item));
}

// Every box rule line that directly follows another goes, so a run of them keeps its first
// line only: keeping every second one would leave neighbours that the next run removes again.
int CollapseBoxRules(LineSeams* seams = nullptr) {
  int removed = 0;
  for (int i = 0; i < Count() - 1; ++i) {
    // (A line that does not begin with a line comment's marker is told by its first char.)
    if (LineList.UncheckedLength(i) < 1 || LineList.UncheckedText(i)[0] != SIGIL_LINE_COMMENT ||
        !IsBoxRuleLine(i))
      continue;
    while (Exists(i + 1) && IsBoxRuleLine(i + 1)) {
      lines::Remove(i + 1);
      if (seams != nullptr) seams->Removed(i + 1);
      ++removed;
    }
  }
  return removed;
}

}  // namespace

int MatchLineSequence(const char* const* patterns, int start, int flags, int* outFirst) {
  if (patterns == nullptr || patterns[0] == nullptr || start < 0) return 0;
  int p = 0;
  int last = -1;
  for (int i = start; patterns[p] != nullptr; ++i) {
    if (!Exists(i)) return 0;
    // A star comment that the conversion makes comment lines passes as they do; what stands
    // behind it on its closing line is read as the line the conversion leaves of it.
    int restAt = 0;
    const int closing = StarCommentsConvertedBehind ? StarCommentConvertedAt(i, &restAt) : -1;
    if (closing >= 0) i = closing;
    const std::string t = AfterBlanks(closing >= 0 ? Text(i).substr(static_cast<size_t>(restAt))
                                                   : Text(i));
    if (KindOf(i) == LINE_EMPTY || t.empty() || t[0] == SIGIL_LINE_COMMENT) continue;
    std::string code = TrimEnd(t);
    ReadEndAsLeftBehind(i, code);
    if (code.empty() || code[0] == SIGIL_LINE_COMMENT) continue;  // a comment line to the next run
    for (;;) {
      const char* pattern = patterns[p];
      int n = 1;
      const bool alternative = pattern[0] == '$' || pattern[0] == SIGIL_COMMENT_FIRST;
      if (alternative) {
        n = 0;
        const char* q = pattern + 1;
        while (*q >= '0' && *q <= '9' && n < 1000) n = n * 10 + (*q++ - '0');
        const char* blank = std::strchr(pattern, ' ');
        pattern = blank != nullptr ? blank + 1 : q;
      }
      if (code[0] == pattern[0] && Whole(pattern, code) &&
          ((flags & 0x400) == 0 || TakesNoCodeForItsComment(pattern, code))) {
        for (int k = 0; k < n && patterns[p] != nullptr; ++k) ++p;
        last = i;
        break;
      }
      if (!alternative) return 0;
      ++p;
      if (patterns[p] == nullptr) return 0;
    }
  }
  int first = start - (flags & 0xFF);
  if (first < 0) return 0;
  if ((flags & 0x300) != 0) {
    const int e = (flags & 0x200) != 0 && first > 0 && KindOf(first - 1) == LINE_EMPTY ? 1 : 0;
    int i = 0;
    while (i < first - e) {
      const std::string t = AfterBlanks(Text(first - 1 - e - i));
      if (t.empty() || !IsSigil(t[0])) break;
      ++i;
    }
    if (i > 0) first -= e + i;
  }
  if (outFirst != nullptr) *outFirst = first;
  return last - first + 1;
}

int InsertTemplateLines(const char* const* lineTemplate, int index) {
  int c = 0;
  int base = 0;
  int previousLevel = 0;
  for (const char* const* t = lineTemplate; *t != nullptr; ++t) {
    std::string text = *t;
    if (BeginsWith(text, "//")) {
      if (c == 0) base = ProtectedTextList.GetCount();
      AddProtectedItem(text.data(), static_cast<int>(text.size()), 0, 0);
      ++c;
      continue;
    }
    const size_t sigil = text.find(SIGIL_LINE_COMMENT);
    if (c > 0 && sigil != std::string::npos && sigil + 1 < text.size()) {
      int number = 0;
      for (size_t k = sigil + 1; k < text.size() && text[k] >= '0' && text[k] <= '9'; ++k)
        number = number * 10 + (text[k] - '0');
      char marker[MARKER_LENGTH];
      MakeMarker(SIGIL_LINE_COMMENT, number + base, marker);
      text = text.substr(0, sigil) + std::string(marker, MARKER_LENGTH);
    }
    if (text.empty()) {
      lines::InsertEmpty(index++, previousLevel);
      continue;
    }
    previousLevel = 0;
    while (previousLevel < static_cast<int>(text.size()) && text[static_cast<size_t>(previousLevel)] == '\t')
      ++previousLevel;
    lines::Insert(index, text, previousLevel);
    RetabLineAsRead(index++, 0);  // stored as the next run reads it back
  }
  return index;
}

int WizardCommentsDropped = 0;
LineSeams WizardWalkSeams;

// The walk edits the list going down it: the seams behind the edit are the last ones, and only
// those move. A line that went is taken as the line behind it (or, above a seam, the line in
// front of it).
void LineSeams::Removed(int at, int n) {
  for (size_t k = seams_.size(); k > 0 && seams_[k - 1].below > at; --k) {
    Seam& e = seams_[k - 1];
    e.below = std::max(at, e.below - n);
    if (e.above >= at) e.above = std::max(at - 1, e.above - n);
  }
  Add(at - 1, at);
}

void LineSeams::Inserted(int at, int n) {
  for (size_t k = seams_.size(); k > 0 && seams_[k - 1].below >= at; --k) {
    Seam& e = seams_[k - 1];
    e.below += n;
    if (e.above >= at) e.above += n;
  }
  Add(at - 1, at + n);
}

// The seams stay in the order of their lower lines (the moves above keep it): a new one goes in
// behind those whose lower line is not below its own, mostly at the end.
void LineSeams::Add(int above, int below, bool relaid) {
  size_t k = seams_.size();
  while (k > 0 && seams_[k - 1].below > below) --k;
  for (size_t j = k; j > 0 && seams_[j - 1].below == below; --j)
    if (seams_[j - 1].above == above) {
      seams_[j - 1].relaid = seams_[j - 1].relaid || relaid;
      return;
    }
  seams_.insert(seams_.begin() + static_cast<std::ptrdiff_t>(k), {above, below, relaid});
}

void LineSeams::Relaid(int first, int last) {
  if (first <= last) Add(first, last, true);
}

void LineSeams::Edited(int i) { Add(i, i, true); }

int DropWizardHints(int standardChanges, bool convertLeft) {
  if (standardChanges == 0) return 0;
  const CommentRows rows(CurrentSourcePath);
  int dropped = 0;
  for (int i = 0; i < Count();) {
    if (KindOf(i) != LINE_NORMAL) {
      ++i;
      continue;
    }
    // The line is read where it stands.
    const std::string_view text(LineList.TextAt(i), static_cast<size_t>(LineList.LengthAt(i)));
    size_t w = 0;
    while (w < text.size() && IsBlank(text[w])) ++w;
    size_t end = text.size();
    while (end > w && IsWhite(text[end - 1])) --end;
    const size_t length = end - w;
    // As the clean-up's walk tells them: a line comment's marker behind the indentation, tried
    // on the rows for whole comment lines; one that ends the line behind code, on all rows.
    if (length >= MARKER_LENGTH && text[w] == SIGIL_LINE_COMMENT) {
      const int item =
          MarkerItemAt(text.data(), static_cast<int>(text.size()), static_cast<int>(w));
      if (item >= 0 && rows.Matches(TrimmedComment(item), WIZARD_LINE_ROWS_FROM)) {
        lines::Remove(i);
        ++dropped;
        continue;
      }
    } else if (length > MARKER_LENGTH && text[end - MARKER_LENGTH] == SIGIL_LINE_COMMENT &&
               text[end - 1] == SIGIL_LINE_COMMENT) {
      const int item = MarkerItemAt(text.data() + w, static_cast<int>(length),
                                    static_cast<int>(length) - MARKER_LENGTH);
      if (item >= 0 && rows.Matches(TrimmedComment(item), 0)) {
        // The code in front of it, as the next run reads the line back: carriage returns alone
        // in front of it (which are no blanks to the comment-line reading) leave an empty line.
        const std::string code = TrimEnd(std::string(text.substr(0, end - MARKER_LENGTH)));
        if (code.empty()) {
          LineRecordAt(i)->Kind = LINE_EMPTY;
          lines::SetText(i, "\n");
        } else {
          lines::SetText(i, code);
          if (convertLeft) ConvertTrailingBlockComment(i);
        }
        ++dropped;
        continue;  // the code left may end in another hint
      }
    }
    ++i;
  }
  return dropped;
}

int CleanWizardCode(int standardChanges, int insertWinver, int writeCode, bool splitBraces,
                    int splitEnumMode, bool hintsDroppedBehind, bool lineCommentsBehind,
                    bool starCommentsBehind) {
  int changes = 0;
  WizardCommentsDropped = 0;
  WizardWalkSeams.Clear();
  if (writeCode != 0) {
    std::optional<CommentRows> rows;
    if (hintsDroppedBehind) rows.emplace(CurrentSourcePath);
    HintRowsDroppedBehind = rows ? &*rows : nullptr;
    TrailingCommentsConvertedBehind = lineCommentsBehind;
    StarCommentsConvertedBehind = starCommentsBehind;
    changes +=
        ReplacePaintBody(splitBraces, splitEnumMode) + ReplaceAboutBox(splitBraces, splitEnumMode);
    HintRowsDroppedBehind = nullptr;
    TrailingCommentsConvertedBehind = false;
    StarCommentsConvertedBehind = false;
  }
  if (insertWinver != 0 && IsPrecompiledHeader(CurrentSourcePath)) changes += InsertWinverBlock();
  if (standardChanges != 0) {
    const CommentRows rows(CurrentSourcePath);
    changes += StandardChanges(rows).Run();
    changes += TidyDebugBlocks() + DropNullDefaultComments() + TidyVersionTest();
    // The header passes that follow count box rules: they must see the runs that the box
    // clean-up after them will leave, or the next run finds a box gone and inserts another.
    changes += CollapseBoxRules(&WizardWalkSeams);
  }
  return changes;
}

namespace {

// The last line of the message map that begins at line m as the clean-up's tidy behind the
// walk finds it, or -1 when no map begins there.
int RetidiedMapEnd(int m) {
  // The walks ask this of every line: most are told by their record alone (a map's first line
  // holds the '(' behind its name).
  if (KindOf(m) != LINE_NORMAL || lines::KnownToLack(m, lines::FACT_OPEN_PAREN) ||
      lines::FirstAfterBlanks(m) != 'B')
    return -1;
  if (!BeginsWithPattern("BEGIN_MESSAGE_MAP\\.(", AfterBlanks(Text(m)))) return -1;
  for (int i = m + 1, looked = 0; looked < 124 && i < Count(); ++i, ++looked)
    if (CommentLineItem(i) < 0 && IsMapEnd(TextView(i))) return i;
  return -1;
}

// The maps the clean-up's walk finds, tidied again as it tidies them; the lines the tidy moves
// get the trailing-comment layout that the next run gives them behind its tidy. With relayBelow,
// the lines below a map that continue a parenthesis left open in it are laid out again behind
// the map's lines as they stand now, as the next run's re-indentation lays them out before the
// tidy.
int TidyMapsAgain(bool relayBelow, bool trailingOn, int trailingTarget, int trailingFrom) {
  int changes = 0;
  for (int m = 0; m < Count(); ++m) {
    const int end = RetidiedMapEnd(m);
    if (end < 0) continue;
    const int changed = TidyMap(m, end);
    if (changed > 0 && trailingOn) IndentTrailingCommentsIn(m, end, trailingTarget, trailingFrom);
    changes += changed;
    if (relayBelow) RelayContinuationsBelowRelaidLines(m, end);
    m = end;
  }
  return changes;
}

}  // namespace

// The passes behind the clean-up that lay out the lines continuing an open parenthesis again
// (the head compression's join, the empty line the header conversion puts in above a head) lay
// out the lines of a map among them, which the next run's clean-up tidies again behind its
// re-indentation.
int RetidyMessageMaps(bool trailingOn, int trailingTarget, int trailingFrom) {
  return TidyMapsAgain(true, trailingOn, trailingTarget, trailingFrom);
}

// The lines below the maps already have the layout of the pass that called this one.
int RetidyMessageMapLines(bool trailingOn, int trailingTarget, int trailingFrom) {
  if (!MessageMapsTidiedInRun) return 0;
  return TidyMapsAgain(false, trailingOn, trailingTarget, trailingFrom);
}

int CleanWizardBoxes(int standardChanges, int, int, bool trailingOn, int trailingTarget,
                     int trailingFrom) {
  if (standardChanges == 0) return 0;
  return RetidyMessageMaps(trailingOn, trailingTarget, trailingFrom) + CollapseBoxRules();
}

namespace {

// The lines at the top of the file that the clean-up's comment rules walk, as it tells them.
bool AtWizardTop(int m) {
  return (m < 16 || FileTopEmptiedInRun) && m < Count() && RowFromTop(m) < 16;
}

// The class's hint in a comment, wherever it stands (ClassHintRuleTakes tells where its rule
// takes it).
bool HoldsClassHint(const std::string& K) {
  return Contains(K, ": Schnittstelle der Klasse ") || Contains(K, ": Implementierung der Klasse");
}

}  // namespace

bool StarHintsAtTop() {
  for (int m = 0; m < Count(); ++m) {
    // (The hints of the class and the file stand near the top; the precompiled header's anywhere.)
    const bool top = AtWizardTop(m);
    char sigil = 0;
    const int item = comments::LeadingCommentMarker(m, nullptr, &sigil);
    // (On any line of the comment: the conversion makes a line comment of each.)
    if (item < 0 || (sigil != SIGIL_COMMENT_FIRST && sigil != SIGIL_COMMENT_MIDDLE &&
                     sigil != SIGIL_COMMENT_LAST))
      continue;
    const std::string K = Comment(item);
    if (HoldsPchHint(K) || (top && (HoldsClassHint(K) || (LevelOf(m) == 0 && HoldsFileHint(K)))))
      return true;
  }
  return false;
}

int DropHintsAtTop() {
  int dropped = 0;
  for (int m = 0; m < Count();) {
    const int item = CommentLineItem(m);
    const std::string K = item >= 0 ? TrimEnd(Comment(item)) : std::string();
    if (item < 0) {
      ++m;
      continue;
    }
    // The rules in the order the clean-up tries them, with their rows and places in the line.
    if (ClassHintRuleTakes(K, m) || HoldsPchHint(K)) {
      lines::Remove(m);
      ++dropped;
      continue;
    }
    if (!AtWizardTop(m) || !BeginsWith(K, "//") || (K.size() >= 3 && K[2] == '*') ||
        LevelOf(m) != 0 || !HoldsFileHint(K)) {
      ++m;
      continue;
    }
    lines::Remove(m);
    ++dropped;
    // The bare "//" of the comment's closing line below it goes with it, as the rule takes it.
    const int next = CommentLineItem(m);
    const std::string t = AfterBlanks(Text(m));
    if (next >= 0 && t.size() == MARKER_LENGTH && comments::ProtectedView(next) == "//") {
      lines::Remove(m);
      if (KindOf(m) == LINE_EMPTY) lines::Remove(m);
    }
  }
  return dropped;
}
