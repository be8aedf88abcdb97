// Declaration and member alignment: runs of local and file-level declarations, and the members of
// struct, union and enum bodies, get their names (with the pointer stars directly before them) in
// one column. Both passes read the levels and block classes that re-indentation left.
#include <algorithm>
#include <climits>
#include <cstdint>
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

constexpr int MAX_DECLARATION_LINES = 64;
constexpr int MAX_MEMBER_LINES = 256;
// Empty lines that may stand in a row inside a run of local declarations.
constexpr int MAX_EMPTY_IN_RUN = 5;
// Empty lines directly after a function's '{' that the run takes along.
constexpr int MAX_EMPTY_AFTER_BRACE = 3;

struct RunLine {
  int skip;  // 1: an empty line of the run, removed once the run is rewritten
  int typeEnd;
  int lead;
  int stars;
  int width;  // the type as written: each run of tabs and blanks inside it counts as one blank
};

struct Run {
  int start = 0;
  int level = 0;
  std::vector<RunLine> lines;
};

bool IsColon(char c) {
  return c == ':';
}
bool IsStar(char c) {
  return c == '*';
}
bool IsDeclarationLine(int i) {
  return IsCode(i) && IsDeclaration(LineList.TextAt(i)) != 0;
}

bool EndsTypeAndName(char c) {
  return c == ',' || c == ';' || c == '=' || c == '(' || c == '[';
}

// Where the type of a declaration line ends and its name begins. False when no type stands
// before the name.
bool MeasureLine(const LineView& v, RunLine& m) {
  const char* t = v.text;
  int e = 0;
  while (e < v.length && !EndsTypeAndName(t[e])) ++e;
  int p = e;
  auto back = [&](bool (*in)(char)) {
    while (p > 0 && in(t[p - 1])) --p;
  };
  back(IsBlank);
  back(IsNameChar);
  back(IsColon);
  back(IsNameChar);
  back(IsColon);
  back(IsNameChar);
  back(IsColon);
  back(IsBlank);
  back(IsStar);
  back(IsBlank);
  m.typeEnd = p;
  m.lead = std::min(SkipBlanksIn(t, v.length, 0), p);
  if (m.lead >= m.typeEnd) return false;
  m.stars = 0;
  for (int k = p; k < v.length && (t[k] == '*' || IsBlank(t[k])); ++k) m.stars += t[k] == '*';
  m.width = 0;
  for (int k = m.lead; k < m.typeEnd; ++k) m.width += !IsBlank(t[k]) || !IsBlank(t[k - 1]);
  return true;
}

// Measures the declaration lines of the run; a line without a type cuts the run before it.
void MeasureRun(Run& run) {
  for (size_t k = 0; k < run.lines.size(); ++k) {
    if (run.lines[k].skip != 0) continue;
    if (!MeasureLine(View(run.start + static_cast<int>(k)), run.lines[k])) {
      run.lines.resize(k);
      return;
    }
  }
}

// The name column: the widest type that fits the limit, two columns behind it, at least the
// minimum, rounded up to a tab stop, then moved right by extra columns.
int64_t TargetColumn(const Run& run, int limit, int minimum, int64_t extra) {
  int widest = 0;
  for (const RunLine& m : run.lines) {
    if (m.skip != 0) continue;
    const int width = m.width + m.stars;
    if (width <= limit - 2 && width > widest) widest = width;
  }
  int column = std::max(widest + 2, minimum);
  column = (column + 3) / 4 * 4;
  return column + extra;
}

// Rewrites one line: indentTabs tabs, the type with each run of tabs and blanks made one blank,
// padding to the column where the stars go, the stars, and the name. A wider gap in the type
// would be written with a tab where it crosses a tab stop, which the next run makes a blank.
bool RewriteLine(int i, const RunLine& m, int64_t column, int indentTabs) {
  const LineView v = View(i);
  static std::string out;  // a block that serves every call: the line is stored from it
  out.assign(static_cast<size_t>(indentTabs), '\t');
  for (int k = m.lead; k < m.typeEnd;) {
    if (IsBlank(v.text[k])) {
      if (!IsBlank(v.text[k - 1])) out += ' ';
      ++k;
      continue;
    }
    // The chars up to the next blank go in at once.
    int e = k + 1;
    while (e < m.typeEnd && !IsBlank(v.text[e])) ++e;
    out.append(v.text + k, static_cast<size_t>(e - k));
    k = e;
  }
  int64_t c = VisualColumn(out.data(), static_cast<int>(out.size()), ENGINE_TAB_WIDTH, 0);
  const int64_t target = column - m.stars;
  if (c + 2 > target) {
    out += ' ';
  } else {
    while (c < target) {
      const int64_t stop = c + 4 - c % 4;
      if (stop <= target) {
        out += '\t';
        c = stop;
      } else {
        out += ' ';
        ++c;
      }
    }
  }
  out.append(static_cast<size_t>(m.stars), '*');
  int k = m.typeEnd;
  while (k < v.length && (v.text[k] == '*' || IsBlank(v.text[k]))) ++k;
  out.append(v.text + k, static_cast<size_t>(v.length - k));
  return StoreLine(i, out);
}

int RewriteRun(const Run& run, int64_t column, int indentTabs) {
  int count = 0;
  for (size_t k = 0; k < run.lines.size(); ++k)
    if (run.lines[k].skip == 0)
      count += RewriteLine(run.start + static_cast<int>(k), run.lines[k], column, indentTabs);
  return count;
}

// Replaces the leading tabs and blanks of every declaration line by indentTabs tabs.
int ReindentRun(const Run& run, int indentTabs) {
  int count = 0;
  for (size_t k = 0; k < run.lines.size(); ++k) {
    if (run.lines[k].skip != 0) continue;
    const int i = run.start + static_cast<int>(k);
    const LineView v = View(i);
    const int lead = SkipBlanksIn(v.text, v.length, 0);
    std::string out(static_cast<size_t>(indentTabs), '\t');
    out.append(v.text + lead, static_cast<size_t>(v.length - lead));
    count += StoreLine(i, out);
  }
  return count;
}

// The line's code is a lone '{', optionally behind "else", in a block below file level.
bool OpensBlock(int i) {
  if (LevelOf(i) <= 0 || KnownToLack(i, FACT_OPEN_BRACE)) return false;
  const LineView v = View(i);
  // Such a line ends in its '{': most lines are told by their last char alone.
  int end = v.length;
  while (end > 0 && IsBlank(v.text[end - 1])) --end;
  if (end == 0 || v.text[end - 1] != '{') return false;
  int p = SkipBlanksIn(v.text, v.length, 0);
  if (p + 4 <= v.length && std::strncmp(v.text + p, "else", 4) == 0 &&
      (p + 4 == v.length || !IsNameChar(v.text[p + 4])))
    p = SkipBlanksIn(v.text, v.length, p + 4);
  if (p >= v.length || v.text[p] != '{') return false;
  return SkipBlanksIn(v.text, v.length, p + 1) == v.length;
}

bool StartsWithAfterWhite(int i, char c) {
  const LineView v = View(i);
  int p = 0;
  while (p < v.length && IsWhite(v.text[p])) ++p;
  return p < v.length && v.text[p] == c;
}

// Takes the declarations that follow the run's first declaration line (the last item of
// run.lines). Empty lines inside stay in the run with the skip flag and go once it is rewritten;
// so that the output, formatted again, holds the same run, the limit counts declaration lines
// only and the empty lines that close the run are given back. Returns true when empty lines were
// given back.
bool ExtendLocalRun(Run& run) {
  int declarations = 1;
  int emptyInRow = 0;
  for (int p = run.start + static_cast<int>(run.lines.size());
       Exists(p) && declarations < MAX_DECLARATION_LINES; ++p) {
    const int kind = KindOf(p);
    if (kind == LINE_EMPTY) {
      if (emptyInRow == MAX_EMPTY_IN_RUN) break;
      ++emptyInRow;
      run.lines.push_back({1, 0, 0, 0, 0});
    } else if (kind == LINE_NORMAL && IsDeclaration(LineList.TextAt(p)) != 0) {
      emptyInRow = 0;
      ++declarations;
      run.lines.push_back({0, 0, 0, 0, 0});
    } else {
      break;
    }
  }
  bool gaveBack = false;
  while (!run.lines.empty() && run.lines.back().skip != 0) {
    run.lines.pop_back();
    gaveBack = true;
  }
  return gaveBack;
}

// True when line i leaves a parenthesis open behind its code.
bool LeavesParenthesisOpen(int i) {
  const LineView v = View(i);
  const int end = CodeEndBeforeComments(v.text, v.length);
  int depth = 0;
  for (int k = 0; k < end; ++k) {
    const char c = v.text[k];
    if (c == '"' || c == '\'') {
      for (++k; k < end && v.text[k] != c; ++k) k += v.text[k] == '\\';
    } else if (c == '(') {
      ++depth;
    } else if (c == ')' && depth > 0) {
      --depth;
    }
  }
  return depth > 0;
}

// A local run starting at line i: the body of a function whose '{' is line i, or an inner
// block whose lone '{' was the last visited line. The lines below a '{' that leaves a
// parenthesis open continue it: the next run's re-indentation lines them up behind it (once the
// empty lines the run takes along are gone), so they begin no run.
bool FindLocalRun(int i, bool afterOpen, Run& run, bool& gaveBack) {
  run.lines.clear();
  if (LevelOf(i) == 0 && BlockClassOf(i) == BLOCK_FUNC) {
    if (LeavesParenthesisOpen(i)) return false;
    run.start = i + 1;
    run.level = 1;
    int k = i + 1;
    if (KindOf(k) == LINE_EMPTY) {
      while (k < i + 1 + MAX_EMPTY_AFTER_BRACE && KindOf(k) == LINE_EMPTY) {
        run.lines.push_back({1, 0, 0, 0, 0});
        ++k;
      }
      if (LevelOf(k) < 1 || LevelOf(k) > 3 || !IsDeclarationLine(k)) return false;
    } else if (!IsDeclarationLine(k)) {
      return false;
    }
  } else if (afterOpen && LevelOf(i) >= 2 && IsDeclarationLine(i)) {
    run.start = i;
    run.level = LevelOf(i);
  } else {
    return false;
  }
  run.lines.push_back({0, 0, 0, 0, 0});
  gaveBack = ExtendLocalRun(run);
  return true;
}

// The first of the characters that tell a declaration from a function head or a block is one
// that ends or continues a declaration.
bool EndsLikeDeclaration(int i) {
  const LineView v = View(i);
  for (int k = 0; k < v.length; ++k) {
    switch (v.text[k]) {
      case '=':
      case ',':
      case ';':
        return true;
      case '(':
      case ')':
      case '{':
      case '}':
        return false;
      default:
        break;
    }
  }
  return false;
}

// True when line i reads as a case label once a file-level run has written it: its type with
// each gap made one blank, then the gap in front of the stars. "case*p;" reads as a declaration
// of p of type "case" and is written "case\t*p;", which the case-label pass then sets apart. A
// line the measure finds no type in stays as it is.
bool IsCaseLabelOnceAligned(int i) {
  if (!Exists(i)) return false;
  const LineView v = View(i);
  RunLine m = {0, 0, 0, 0, 0};
  if (!MeasureLine(v, m)) return ReadsAsCaseLabel(v.text, v.length);
  std::string written;
  for (int k = m.lead; k < m.typeEnd; ++k) {
    if (!IsBlank(v.text[k])) {
      written += v.text[k];
    } else if (!IsBlank(v.text[k - 1])) {
      written += ' ';
    }
  }
  written += ' ';
  return ReadsAsCaseLabel(written.data(), static_cast<int>(written.size()));
}

// True when a later pass of the run parts line p from the line above it with an empty line (a
// label set apart, "case x;" at file level ending like a declaration): the next run finds the
// empty line there, which ends a run of file-level declarations. Where the run writes its types
// apart from their names, lines p - 1 and p are read as the run will write them.
bool PartedFromAboveLater(int p, bool writesTypes) {
  if (!CaseLabelsSetApartInRun && !GotoLabelsSetApartInRun && !CaseLabelsSetApartAboveInRun &&
      !GotoLabelsSetApartAboveInRun)
    return false;
  if (!writesTypes) return GetsEmptyLineBelowLater(p - 1) || GetsEmptyLineAboveLater(p);
  return GetsEmptyLineBelowLater(p - 1, IsCaseLabelOnceAligned) ||
         GetsEmptyLineAboveLater(p, IsCaseLabelOnceAligned);
}

// A line that the re-indentation lines up behind a parenthesis left open above it goes on with
// the statement there: it begins no run, and a run ends in front of it. Set at the run's level, it
// would go back behind the parenthesis in the next run and read its gaps at that column. The
// reader asks for lines down the list; the runs change no parenthesis or brace it walks over. A
// run ends as well where a later pass puts in an empty line, as the next run finds it.
bool FindGlobalRun(int i, bool writesTypes, OpenParenReader& paren, Run& run) {
  run.lines.clear();
  if (LevelOf(i) != 0 || LevelOf(i + 1) != 0 || !IsCode(i + 1) ||
      BlockClassOf(i + 1) == BLOCK_FUNCDEF || !EndsLikeDeclaration(i) ||
      !IsDeclarationLine(i) || paren.Continues(i))
    return false;
  run.start = i;
  run.level = 0;
  run.lines.push_back({0, 0, 0, 0, 0});
  // A function head is no declaration, whatever its first line ends like: the run stops there
  // (the empty line that the header passes put in above a head would end it in the next run).
  for (int p = i + 1; static_cast<int>(run.lines.size()) < MAX_DECLARATION_LINES && IsCode(p) &&
                      LevelOf(p) == 0 && BlockClassOf(p) != BLOCK_FUNCDEF &&
                      EndsLikeDeclaration(p) && !PartedFromAboveLater(p, writesTypes);
       ++p)
    run.lines.push_back({0, 0, 0, 0, 0});
  if (run.lines.size() < 2) return false;
  for (size_t k = 1; k < run.lines.size(); ++k) {
    if (paren.Continues(i + static_cast<int>(k))) {
      run.lines.resize(k);
      break;
    }
  }
  return true;
}

// True when line i goes on with a block comment opened on a line above it.
bool ContinuesComment(int i) {
  if (!IsCode(i)) return false;
  const LineView v = View(i);
  int p = 0;
  while (p < v.length && IsWhite(v.text[p])) ++p;
  return p < v.length && (v.text[p] == SIGIL_COMMENT_MIDDLE || v.text[p] == SIGIL_COMMENT_LAST) &&
         HasMarkerAt(v.text, v.length, p);
}

// One empty line after a local run, unless the run already ends at an empty line, a '}', an
// unfinished initialiser, a control head (the re-indentation puts the statement below it at the
// body's level only where no empty line stands between), a block comment going on below it (the
// empty line would become one of its lines) or the edge of the run's reach (counted, like the
// run's limit, over the lines that stay). True when it put one in.
bool AddEmptyLineAfter(const Run& run, bool gaveBack) {
  const int end = run.start + static_cast<int>(run.lines.size());
  if (gaveBack || run.lines.empty()) return false;
  const LineView last = View(end - 1);
  const int codeEnd = CodeEndBeforeComments(last.text, last.length);
  if (codeEnd > 0 && last.text[codeEnd - 1] == '=') return false;
  if (codeEnd > 0 && last.text[codeEnd - 1] == ')' &&
      ControlWordBeforeParen(std::string_view(last.text, static_cast<size_t>(codeEnd))))
    return false;
  if (StartsWithAfterWhite(end, '}') || ContinuesComment(end)) return false;
  int declarations = 0;
  for (const RunLine& m : run.lines) declarations += m.skip == 0;
  if (declarations + 1 >= MAX_DECLARATION_LINES) return false;
  const LineRecord record = {LINE_EMPTY, 1, BLOCK_NULL, 0};
  LineList.InsertData(1, "\n", end, &record);
  return true;
}

// Removes the run's empty lines, last to first; returns how many.
int RemoveSkippedLines(const Run& run) {
  int removed = 0;
  for (int k = static_cast<int>(run.lines.size()) - 1; k >= 0; --k) {
    if (run.lines[static_cast<size_t>(k)].skip == 0) continue;
    Remove(run.start + k);
    ++removed;
  }
  return removed;
}

// ---- Struct members --------------------------------------------------------------------------

bool IsHeadWordChar(char c) {
  return CharClassTest(static_cast<unsigned char>(c), CC_IDENT | CC_HIGH) != 0;
}

int TypeKeywordLength(const LineView& v, int p) {
  if (p >= v.length) return 0;
  // The keywords begin with chars of their own: the first char picks the one to compare.
  std::string_view keyword;
  switch (v.text[p]) {
    case 's':
      keyword = "struct";
      break;
    case 'u':
      keyword = "union";
      break;
    case 'e':
      keyword = "enum";
      break;
    default:
      return 0;
  }
  const int length = static_cast<int>(keyword.size());
  return p + length <= v.length &&
                 std::memcmp(v.text + p, keyword.data(), keyword.size()) == 0
             ? length
             : 0;
}

// The keyword as a whole word at the start of the line's code.
bool BeginsWithTypeKeyword(const LineView& v) {
  const int p = SkipBlanksIn(v.text, v.length, 0);
  const int n = TypeKeywordLength(v, p);
  return n > 0 && (p + n == v.length || !IsNameChar(v.text[p + n]));
}

bool IsLoneTypedef(const LineView& v) {
  const int p = SkipBlanksIn(v.text, v.length, 0);
  if (p + 7 > v.length || v.text[p] != 't' || std::memcmp(v.text + p, "typedef", 7) != 0)
    return false;
  for (int k = p + 7; k < v.length; ++k)
    if (!IsWhite(v.text[k])) return false;
  return true;
}

bool IsLineCommentMarkerAt(const LineView& v, int p) {
  return v.text[p] == SIGIL_LINE_COMMENT && HasMarkerAt(v.text, v.length, p);
}

// A head such as "struct tag", "typedef union" or "enum": a keyword, optionally behind one word,
// followed by nothing but words and blanks up to the end or a line comment.
bool IsStructHead(const LineView& v) {
  int p = SkipBlanksIn(v.text, v.length, 0);
  int n = TypeKeywordLength(v, p);
  if (n == 0) {
    const char c = p < v.length ? v.text[p] : '\0';
    if (!(IsNameChar(c) && !(c >= '0' && c <= '9'))) return false;
    while (p < v.length && IsHeadWordChar(v.text[p])) ++p;
    p = SkipBlanksIn(v.text, v.length, p);
    n = TypeKeywordLength(v, p);
    if (n == 0) return false;
  }
  for (int k = p + n; k < v.length; ++k) {
    if (IsLineCommentMarkerAt(v, k)) return true;
    if (!IsHeadWordChar(v.text[k]) && !IsBlank(v.text[k])) return false;
  }
  return true;
}

// The first item among count items from `from` that is not an empty line; -1 when none.
int FirstNonEmpty(int from, int count) {
  for (int k = from; k < from + count && Exists(k); ++k)
    if (KindOf(k) != LINE_EMPTY) return k;
  return -1;
}

bool IsOpeningBraceLine(int i) {
  // (A line whose read facts hold no '{' is told by them.)
  if (!IsCode(i) || KnownToLack(i, FACT_OPEN_BRACE)) return false;
  const LineView v = View(i);
  int p = 0;
  while (p < v.length && IsWhite(v.text[p])) ++p;
  if (p >= v.length || v.text[p] != '{') return false;
  p = SkipBlanksIn(v.text, v.length, p + 1);
  return p == v.length || IsLineCommentMarkerAt(v, p);
}

bool IsLoneClosingBrace(int i) {
  if (!IsCode(i) || KnownToLack(i, FACT_CLOSE_BRACE)) return false;
  const LineView v = View(i);
  const int p = SkipBlanksIn(v.text, v.length, 0);
  return p < v.length && v.text[p] == '}' && SkipBlanksIn(v.text, v.length, p + 1) == v.length;
}

// Joins a lone "typedef" line with the struct, union or enum line that follows it; returns the
// index of the joined line, or -1. A line that is a declaration of its own stays: the
// declaration alignment, which runs before, has laid it out with the lines around it, and the
// next run would align the joined line anew.
int JoinTypedef(int h) {
  const int s = FirstNonEmpty(h + 1, 8);
  if (s < 0 || !IsCode(s) || !BeginsWithTypeKeyword(View(s)) || EndsLikeDeclaration(s)) return -1;
  // Over re-indented lines the joined line stands at the level of the struct line: the word put
  // in front of it holds no brace (brace mode 0 indents a head that carries its opening brace).
  // It is laid out there as the next run's re-indentation lays out its text, which no longer
  // begins with the struct line's word (a "struct:" that went to column 0 as a label).
  const LineView head = View(h);
  const LineView body = View(s);
  const int p = SkipBlanksIn(body.text, body.length, 0);
  std::string joined = InsertedEmptyLinesRelayContinuations()
                           ? std::string(body.text, static_cast<size_t>(p))
                           : std::string(head.text, static_cast<size_t>(SkipBlanksIn(
                                                        head.text, head.length, 0)));
  joined += "typedef ";
  joined.append(body.text + p, static_cast<size_t>(body.length - p));
  // A struct line that went on a head of a body at file level ("typedef" above "struct)" and a
  // '{' the re-indentation takes for a function's) stood at the level of the head's further
  // lines; joined, it begins the head, where the next run sets it.
  const bool headGoesOn = BlockClassOf(h) == BLOCK_FUNCDEF && BlockClassOf(s) == BLOCK_FUNCDEF;
  const int headLevel = LevelOf(h);
  StoreLine(s, joined);
  if (headGoesOn) LineRecordAt(s)->Level = headLevel;
  Remove(h);
  LayOutInsertedLines(s - 1, s - 1);
  return s - 1;
}

// A line of the names declared with a struct body: declarators of pointer stars, a name and
// array bounds, split by commas, up to a ';' or the end of the code. Joined to the brace, no
// other line moves: it holds no brace that would change the levels the next run gives the
// lines, and no operator or type that an alignment pass, which ran before, lined up.
bool IsClosingNameLine(const LineView& v) {
  const char* t = v.text;
  const int n = CodeEndBeforeComments(v.text, v.length);
  int p = SkipBlanksIn(t, n, 0);
  for (;;) {
    while (p < n && (t[p] == '*' || IsBlank(t[p]))) ++p;
    if (p >= n || !IsNameChar(t[p])) return false;
    while (p < n && IsNameChar(t[p])) ++p;
    p = SkipBlanksIn(t, n, p);
    while (p < n && t[p] == '[') {
      ++p;
      while (p < n && t[p] != ']') {
        if (std::strchr("[{}=", t[p]) != nullptr) return false;
        ++p;
      }
      if (p >= n) return false;
      p = SkipBlanksIn(t, n, p + 1);
    }
    if (p < n && t[p] == ',') {
      ++p;
      continue;
    }
    if (p < n && t[p] == ';') p = SkipBlanksIn(t, n, p + 1);
    return p >= n;
  }
}

// Puts the name that follows a struct body's lone '}' directly behind the brace. Returns the
// line where the visit goes on.
int JoinClosingName(int end) {
  int k = end;
  while (k < end + 4 && KindOf(k) == LINE_EMPTY) ++k;
  if (!IsLoneClosingBrace(k)) return k;
  const int name = FirstNonEmpty(k + 1, 3);
  if (name < 0 || !IsCode(name)) return k;
  const LineView nv = View(name);
  const int p = SkipBlanksIn(nv.text, nv.length, 0);
  // A name the re-indentation took for a function's head (a '{' below it) begins that head:
  // joined, it would leave the head's further lines behind as a head without its first line,
  // which the header conversion parts from the brace line with one more empty line each run.
  if (!IsClosingNameLine(nv) || BlockClassOf(name) == BLOCK_FUNCDEF) return k;
  // Names that a comment follows stay below the brace where the run splits braces and the split
  // parts them from "}" (no ';' ends them, or a '*' or ',' stands among them): the next run's
  // split takes them off the brace again and leaves the comment behind it.
  if (BracesSplitInRun) {
    const int code = CodeEndBeforeComments(nv.text, nv.length);
    int last = nv.length;
    while (last > code && IsWhite(nv.text[last - 1])) --last;
    if (last > code && DeclarationBehindBraceEnd(nv.text, p, code) < 0) return k;
  }
  const LineView bv = View(k);
  std::string brace(bv.text, static_cast<size_t>(std::strchr(bv.text, '}') - bv.text + 1));
  brace.append(nv.text + p, static_cast<size_t>(nv.length - p));
  StoreLine(k, brace);
  // The name's line would hold only its indentation and come back as one more empty line on
  // every run in which the brace splitting separates "} *name;" again.
  Remove(name);
  return name;
}

bool FindMemberRun(int f, bool local, Run& run) {
  run.lines.clear();
  run.start = f;
  if (local) {
    if (LevelOf(f) <= 1 || BlockClassOf(f) != BLOCK_STRUCT || !IsCode(f + 1) ||
        !IsDeclarationLine(f))
      return false;
    run.level = LevelOf(f);
    for (int p = f; static_cast<int>(run.lines.size()) < MAX_MEMBER_LINES && LevelOf(p) > 1 &&
                    IsDeclarationLine(p);
         ++p)
      run.lines.push_back({0, 0, 0, 0, 0});
    return true;
  }
  if (LevelOf(f) != 1 || LevelOf(f + 1) != 1 || !IsCode(f + 1) ||
      BlockClassOf(f + 1) == BLOCK_FUNCDEF || !IsDeclarationLine(f) || !EndsLikeDeclaration(f))
    return false;
  run.level = 1;
  for (int p = f; static_cast<int>(run.lines.size()) < MAX_MEMBER_LINES && IsCode(p) &&
                  LevelOf(p) == 1 && EndsLikeDeclaration(p);
       ++p)
    run.lines.push_back({0, 0, 0, 0, 0});
  return true;
}

// AlignDeclarations for the runs that start on lines first..last. With layoutOnly the runs are
// laid out again and no empty line is put in or taken out: the alignment of the run saw the
// lines before, and where it puts empty lines does not hang on their indentation.
int AlignDeclarationRuns(int local, int columnLimit, int indentFlag, int minColumn,
                         int minColumnInner, int first, int last, bool layoutOnly = false) {
  const bool isLocal = local != 0;
  const bool keepIndent = isLocal && indentFlag != 0;
  const int limit = ClampColumn(columnLimit);
  const int minimumOuter = ClampColumn(minColumn);
  const int minimumInner = ClampColumn(minColumnInner);
  int rewritten = 0;
  bool lastOpensBlock = false;
  Run run;
  // Every change below stands at or behind the start of its run, below the lines it passed.
  OpenParenReader moved;
  OpenParenReader paren;
  for (int i = first; i + 1 < Count() && i <= last; ++i) {
    const LineRecord* const record = LineRecordAt(i);  // i is in the list
    if (record->Kind != LINE_NORMAL || record->BlockClass == BLOCK_FUNCHDR) continue;
    bool gaveBack = false;
    const bool found = isLocal ? FindLocalRun(i, lastOpensBlock, run, gaveBack)
                               : FindGlobalRun(i, limit > 0, paren, run);
    if (!found) {
      lastOpensBlock = isLocal && OpensBlock(i);  // only a local run asks
      continue;
    }
    lastOpensBlock = false;
    // An empty line put in ends a run of lines continuing an open parenthesis for the next run:
    // the lines below it get their level once the run is written.
    const int end = run.start + static_cast<int>(run.lines.size());
    const bool blank = isLocal && !layoutOnly && AddEmptyLineAfter(run, gaveBack);
    if (limit <= 0) {
      // Without a column the run only gets its block's indentation.
      if (!keepIndent) {
        rewritten += ReindentRun(run, run.level);
        RelayContinuationsOfMovedLines(run.start, end - 1, moved);
      }
      if (blank) {
        RelayContinuationsSplitAt({end});
        moved.Edited(0);
      }
      continue;
    }
    MeasureRun(run);
    const int minimum = run.level < 2 ? minimumOuter : minimumInner;
    const int64_t column =
        TargetColumn(run, limit, minimum, isLocal ? int64_t{run.level} * 4 : 0);
    rewritten += RewriteRun(run, column, run.level);
    const int removed = layoutOnly ? 0 : RemoveSkippedLines(run);
    // A parenthesis left open on a line that moved sideways takes the lines continuing it below
    // the run with it, the lines the measure cut off the run among them.
    const int measuredEnd = run.start + static_cast<int>(run.lines.size());
    RelayContinuationsOfMovedLines(run.start, measuredEnd - removed - 1, moved);
    if (blank) {
      RelayContinuationsSplitAt({end - removed});
      moved.Edited(0);
    }
    // A run cut at its first line leaves nothing behind it to skip.
    i = std::max(i, run.start + static_cast<int>(run.lines.size()) - removed - 1);
  }
  return rewritten;
}

}  // namespace

int AlignDeclarations(int local, int columnLimit, int indentFlag, int minColumn,
                      int minColumnInner) {
  return AlignDeclarationRuns(local, columnLimit, indentFlag, minColumn, minColumnInner, 0,
                              INT_MAX);
}

int AlignGlobalDeclarationsIn(int first, int last, int columnLimit, int indentFlag,
                              int minColumn, int minColumnInner) {
  return AlignGlobalDeclarationsAround(first, last, columnLimit, indentFlag, minColumn,
                                       minColumnInner, nullptr);
}

int AlignGlobalDeclarationsAround(int first, int last, int columnLimit, int indentFlag,
                                  int minColumn, int minColumnInner, AroundWalks* walks) {
  if (first > last) return 0;
  // No run of file-level declarations reaches over a line that is no code: the walk from the
  // top starts afresh at the first line of a code run, and a run that starts in it ends there.
  AroundWalks none;
  if (walks == nullptr) walks = &none;
  if (!walks->Widen(first, last, [](int i) { return IsCode(i); })) return 0;
  return AlignDeclarationRuns(0, columnLimit, indentFlag, minColumn, minColumnInner, first, last);
}

namespace {

// The line the walk of the alignment in blocks starts from to find the runs that reach line i
// or below it, as the walk from the top finds them: a run begins below the '{' of a function
// body or a lone '{', with empty lines between them or none, at the last code line above the
// code run of line i. A run takes empty lines in between its declarations along: while that
// line is a declaration, the run may have begun above its code run, and the walk starts above
// that one too.
int LocalRunWalkStart(int i) {
  int start = CodeRunStartBelowCode(i);
  for (int n = 0; n < MAX_DECLARATION_LINES && IsDeclarationLine(start); ++n) {
    const int above = CodeRunStartBelowCode(start);
    if (above == start) break;
    start = above;
  }
  return start;
}

}  // namespace

int AlignLocalDeclarationsAround(int first, int last, int columnLimit, int indentFlag,
                                 int minColumn, int minColumnInner) {
  if (first > last) return 0;
  return AlignDeclarationRuns(1, columnLimit, indentFlag, minColumn, minColumnInner,
                              LocalRunWalkStart(std::max(first, 0)), last);
}

int LayOutLocalDeclarationsIn(int first, int last, int columnLimit, int indentFlag, int minColumn,
                              int minColumnInner) {
  if (first > last) return 0;
  return AlignDeclarationRuns(1, columnLimit, indentFlag, minColumn, minColumnInner,
                              LocalRunWalkStart(first), last, true);
}

int AlignWrittenGlobalDeclarations(int first, int last) {
  if (!GlobalDeclarationsAlignedInRun || first < 0) return 0;
  return AlignGlobalDeclarationsIn(first, last, GlobalDeclarationParameters[0],
                                   GlobalDeclarationParameters[1], GlobalDeclarationParameters[2],
                                   GlobalDeclarationParameters[3]);
}

int LayOutWrittenLocalDeclarations(int first, int last) {
  if (!LocalDeclarationsAlignedInRun || first < 0) return 0;
  return LayOutLocalDeclarationsIn(first, last, LocalDeclarationParameters[0],
                                   LocalDeclarationParameters[1], LocalDeclarationParameters[2],
                                   LocalDeclarationParameters[3]);
}

namespace {

// AlignStructMembers for the struct heads on lines from..to.
int AlignMemberRuns(int local, int columnLimit, int minColumn, int from, int to) {
  const bool isLocal = local != 0;
  const int limit = ClampColumn(columnLimit);
  const int minimum = ClampColumn(minColumn);
  int rewritten = 0;
  Run run;
  // Every change below stands at or behind the struct head the visit reached.
  OpenParenReader moved;
  for (int h = from; h + 1 < Count() && h <= to; ++h) {
    if (!IsCode(h)) continue;
    if (IsLoneTypedef(View(h))) {
      const int joined = JoinTypedef(h);
      if (joined >= 0) {
        // The word put in front moves the '['s of the joined line, which the next run's
        // array-index alignment lines up where they then stand: the join counts as a rewrite.
        ++rewritten;
        moved.Edited(h);
        h = joined - 1;  // the visit goes on at the joined line
        continue;
      }
    }
    // The brace line below is looked for first: most lines have none.
    const int brace = FirstNonEmpty(h + 1, 8);
    if (brace < 0 || !IsOpeningBraceLine(brace) || !IsStructHead(View(h))) continue;
    const int first = brace + 1;
    if (first >= Count() - 1) break;
    if (!FindMemberRun(first, isLocal, run)) continue;
    if (limit <= 0) {
      h = run.start + static_cast<int>(run.lines.size()) - 1;
      continue;
    }
    MeasureRun(run);
    const int end = run.start + static_cast<int>(run.lines.size());
    const int64_t column = TargetColumn(run, limit, minimum, 4);
    const int indentTabs = isLocal ? run.level : 1;
    // A member continuing a parenthesis left open on a member above is lined up behind it by the
    // next run's re-indentation, as this alignment writes it, before the alignment takes it back
    // to its level: it is written so now, with its gaps as read behind that parenthesis.
    for (size_t k = 0; k < run.lines.size(); ++k) {
      const int i = run.start + static_cast<int>(k);
      rewritten += RewriteLine(i, run.lines[k], column, indentTabs);
      if (k == 0 || !moved.Continues(i)) continue;
      moved.LayOut(i);
      if (MeasureLine(View(i), run.lines[k])) RewriteLine(i, run.lines[k], column, indentTabs);
    }
    // A parenthesis left open on a member line that moved sideways takes the lines continuing it
    // below the run with it, as the next run's re-indentation lines them up behind it.
    RelayContinuationsOfMovedLines(run.start, end - 1, moved);
    h = JoinClosingName(end) - 1;
    moved.Edited(end);
  }
  return rewritten;
}

}  // namespace

int AlignStructMembers(int local, int columnLimit, int minColumn) {
  return AlignMemberRuns(local, columnLimit, minColumn, 0, INT_MAX);
}

int AlignStructMembersAround(int local, int columnLimit, int minColumn, int first, int last,
                             AroundWalks* walks) {
  // A run of members holds no line that is no code: it begins below the brace line in its code
  // run, whose head stands above it across a few empty lines at most.
  int from = CodeRunStart(std::max(first, 0));
  for (int above = from - 1, n = 0; above >= 0; --above, ++n) {
    if (KindOf(above) != LINE_EMPTY || n == 8) {
      from = above;
      break;
    }
  }
  // The heads that earlier walks went over are not met again.
  if (walks != nullptr) {
    from = std::max(from, walks->done + 1);
    if (from > last) return 0;
    walks->WentTo(last);
  }
  return AlignMemberRuns(local, columnLimit, minColumn, from, last);
}
