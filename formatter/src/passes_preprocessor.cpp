// Preprocessor directive layout: the define family in one form with values and continuation
// backslashes in columns, defined-tests turned into ifdef and ifndef with conditionals indented
// by the code's level, and include lines in one form. Directive items carry an LF behind every
// physical line and no markers, so their literals are plain text here.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <textlib/columns.h>
#include <textlib/pattern.h>

#include "engine.h"
#include "line_edit.h"
#include "passes.h"

namespace {

// Entries this long or longer keep their layout.
constexpr int kLongestDefineEntry = 0x3000;
// A value column further right than any line is read as this one.
constexpr int kWidestValueColumn = 4096;
constexpr int kLeastBackslashColumn = 64;
constexpr int kDeepestDirective = 9;

struct DefineKind {
  const char* pattern;
  const char* written;
};
const DefineKind kDefineKinds[] = {
    {"\\.#\\.define\\_", "#define\t\t"}, {"\\.#\\.undef\\_", "#undef\t\t"},
    {"\\.#\\.ifdef\\_", "#ifdef\t\t"},   {"\\.#\\.ifndef\\_", "#ifndef\t\t"},
    {"\\.#\\.pragma\\_", "#pragma\t\t"},
};

bool EndsMacroName(char c) {
  return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == '(' || c == ')' || c == '{' ||
         c == '}';
}
// A backslash continues the entry only right in front of a line end, LF or CR LF: in front of a
// lone CR it is text, as the compiler reads it.
bool ContinuesAt(const std::string& s, size_t pos) {
  if (s[pos] != '\\' || pos + 1 >= s.size()) return false;
  if (s[pos + 1] == '\n') return true;
  return s[pos + 1] == '\r' && pos + 2 < s.size() && s[pos + 2] == '\n';
}
// A backslash right in front of the line end continues the entry: it is no part of the name.
// Nor is a literal or a comment written right behind it: the gap put in front of them keeps the
// literal's text whole, and the next run, which finds the comment set apart by the trailing
// comment layout, reads the name without it.
bool EndsMacroNameAt(const std::string& s, size_t pos) {
  if (EndsMacroName(s[pos]) || s[pos] == '"' || s[pos] == '\'') return true;
  if (s[pos] == '/' && pos + 1 < s.size() && (s[pos + 1] == '/' || s[pos + 1] == '*')) return true;
  return ContinuesAt(s, pos);
}
bool EndsParameterList(char c) {
  return c == '\n' || c == '\r' || c == '(' || c == ')' || c == '{' || c == '}';
}
// Where the parameter list that opens at s[open] ends: the position of its ')', or npos when the
// line holds none. A parenthesis inside a comment is comment text: a line comment ends the
// search, and a block comment on the line is passed over whole.
size_t ParameterListEnd(const std::string& s, size_t open) {
  for (size_t end = open + 1; end < s.size(); ++end) {
    if (s[end] == '/' && end + 1 < s.size() && s[end + 1] == '/') return std::string::npos;
    if (s[end] == '/' && end + 1 < s.size() && s[end + 1] == '*') {
      const size_t close = s.find("*/", end + 2);
      const size_t lf = s.find('\n', end + 2);
      if (close == std::string::npos || close > lf) return std::string::npos;
      end = close + 1;
      continue;
    }
    if (EndsParameterList(s[end])) return s[end] == ')' ? end : std::string::npos;
  }
  return std::string::npos;
}

std::string Pad(int column, int target) {
  char buffer[kWidestValueColumn + 8];
  const int n = StrPadToColumnA(buffer, column, target, ENGINE_TAB_WIDTH);
  return std::string(buffer, static_cast<size_t>(n > 0 ? n : 0));
}

// Start of the physical line that holds position pos.
size_t LineStart(const std::string& s, size_t pos) {
  const size_t lf = pos == 0 ? std::string::npos : s.rfind('\n', pos - 1);
  return lf == std::string::npos ? 0 : lf + 1;
}

int ColumnAt(const std::string& s, size_t pos) {
  const size_t start = LineStart(s, pos);
  return VisualColumn(s.data() + start, static_cast<int>(pos - start), ENGINE_TAB_WIDTH, 0);
}

// Removes the whitespace runs directly around each ',' of s[from, to); returns the new end.
size_t TightenCommas(std::string& s, size_t from, size_t to) {
  for (size_t k = from; k < to; ++k) {
    if (s[k] != ',') continue;
    size_t a = k;
    while (a > from && IsWhite(s[a - 1])) --a;
    s.erase(a, k - a);
    to -= k - a;
    k = a;
    size_t b = k + 1;
    while (b < to && IsWhite(s[b])) ++b;
    s.erase(k + 1, b - k - 1);
    to -= b - k - 1;
  }
  return to;
}

// The continuation backslash on the line of s that goes on from pos: its position goes into
// backslashes and backslashColumn grows to its column; returns the position behind its line end,
// or npos when the line ends without one.
size_t BehindContinuation(const std::string& s, size_t pos, std::vector<size_t>& backslashes,
                          int& backslashColumn) {
  size_t lf = s.find('\n', pos);
  if (lf == std::string::npos) lf = s.size();
  for (size_t k = pos; k < lf + 1 && k < s.size(); ++k) {
    if (ContinuesAt(s, k)) {
      backslashes.push_back(k);
      backslashColumn = std::max(backslashColumn, ColumnAt(s, k));
      size_t next = k + 2;
      if (s[k + 1] == '\r' && next < s.size() && s[next] == '\n') ++next;
      return next;
    }
  }
  return std::string::npos;
}

// Pads the backslashes at the positions given (in order) out to backslashColumn rounded up to a
// tab stop.
void PadBackslashes(std::string& s, const std::vector<size_t>& backslashes, int backslashColumn) {
  backslashColumn = (backslashColumn + ENGINE_TAB_WIDTH - 1) / ENGINE_TAB_WIDTH * ENGINE_TAB_WIDTH;
  for (size_t k = backslashes.size(); k-- > 0;) {
    const size_t at = backslashes[k];
    s.insert(at, Pad(ColumnAt(s, at), backslashColumn));
  }
}

// Lays out the entry behind its written keyword at head: macro head, values in the value column
// and continuation backslashes lined up.
void LayOutDefine(std::string& s, size_t head, int valueColumn) {
  size_t pos = head;
  while (pos < s.size() && !EndsMacroNameAt(s, pos)) ++pos;
  // A '(' right behind the name makes the macro function-like: no gap may come in front of it.
  // When its list does not close on the line, the line keeps its text and the gaps go in at the
  // start of the continuation lines. A '(' with no name in front of it takes the gap.
  bool padded = true;
  if (pos < s.size() && s[pos] == '(') {
    const size_t end = ParameterListEnd(s, pos);
    if (end != std::string::npos)
      pos = TightenCommas(s, pos + 1, end) + 1;
    else if (pos > head)
      padded = false;
  }
  bool continued = false;
  int backslashColumn = kLeastBackslashColumn;
  std::vector<size_t> backslashes;
  while (pos <= s.size()) {
    if (padded) {
      size_t run = pos;
      while (run < s.size() && IsBlank(s[run])) ++run;
      const int column = ColumnAt(s, pos);
      const std::string pad =
          column >= valueColumn ? std::string("\t") : Pad(column, valueColumn);
      s.replace(pos, run - pos, pad);
      pos += pad.size();
    }
    padded = true;
    const size_t next = BehindContinuation(s, pos, backslashes, backslashColumn);
    if (next == std::string::npos || next >= s.size()) break;
    continued = true;
    pos = next;
  }
  if (!continued) return;
  PadBackslashes(s, backslashes, backslashColumn);
}

// The continuation backslashes of the entry behind head, one in front of each line end that it
// continues, lined up as LayOutDefine lines them up; false when the entry is not continued.
bool LineUpBackslashes(std::string& s, size_t head) {
  int backslashColumn = kLeastBackslashColumn;
  std::vector<size_t> backslashes;
  bool continued = false;
  for (size_t pos = head; pos < s.size();) {
    const size_t next = BehindContinuation(s, pos, backslashes, backslashColumn);
    if (next == std::string::npos || next >= s.size()) break;
    continued = true;
    pos = next;
  }
  if (!continued) return false;
  PadBackslashes(s, backslashes, backslashColumn);
  return true;
}

void StoreDirective(int i, const std::string& text) {
  lines::SetText(i, text);
  RetabLineAsRead(i, 0);
}

// The value column of this run's define layout, for entries that a later pass writes.
int runValueColumn = 40;

}  // namespace

namespace {

// The define layout of the directive at line i, inside code nested depth deep; false when the
// line is not one of the define family.
// Where the entry of define-family directive line i begins behind its keyword, with the kind
// of that keyword; -1 when the line holds no entry to lay out.
int DefineEntryAt(int i, const DefineKind** found) {
  const char* t = LineList.TextAt(i);
  const int n = LineList.LengthAt(i);
  if (LineRecordAt(i)->Kind != LINE_PREPORZ || n >= kLongestDefineEntry) return -1;
  for (const DefineKind& kind : kDefineKinds) {
    if (!MayMatchDirectiveText(kind.pattern, t, n)) continue;
    const int p = PatternMatchSz(kind.pattern, t, n, PM_PREFIX);
    if (p <= 0) continue;
    // A comment where the name belongs is no entry to lay out: the keyword written right in
    // front of it reads the same, and the comment's text is no name and value.
    if (p + 1 < n && t[p] == '/' && (t[p + 1] == '/' || t[p + 1] == '*')) return -1;
    *found = &kind;
    return p;
  }
  return -1;
}

bool LayOutDefineAt(int i, int depth, int valueColumn) {
  const DefineKind* kind = nullptr;
  const int p = DefineEntryAt(i, &kind);
  if (p < 0) return false;
  std::string s(static_cast<size_t>(depth), '\t');
  s += kind->written;
  const size_t head = s.size();
  s.append(LineList.TextAt(i) + p, static_cast<size_t>(LineList.LengthAt(i) - p));
  LayOutDefine(s, head, valueColumn);
  StoreDirective(i, s);
  return true;
}

// The nesting depth that code line i leaves for the directives below it.
int DepthAfter(int i) {
  const char* t = LineList.TextAt(i);
  const int n = LineList.LengthAt(i);
  int depth = LineRecordAt(i)->Level + CountCharBefore(t, n, '{') - CountCharBefore(t, n, '}');
  if (depth < 0) depth = 0;
  if (depth > kDeepestDirective) depth = kDeepestDirective;
  return depth;
}

}  // namespace

void StartDefinesRun(int valueColumn) {
  runValueColumn = valueColumn > kWidestValueColumn ? kWidestValueColumn : valueColumn;
}

int BeautifyDefines(int valueColumn) {
  if (valueColumn > kWidestValueColumn) valueColumn = kWidestValueColumn;
  runValueColumn = valueColumn;
  // The depth a code line leaves is read only where a directive below it needs it (the layout
  // changes directive lines alone, so the code line reads the same then).
  int depth = 0;
  int lastCode = -1, depthOf = -1;
  int rewritten = 0;
  for (int i = 0; i < LineList.GetCount(); ++i) {
    const int kind = LineRecordAt(i)->Kind;
    if (kind == LINE_NORMAL) {
      lastCode = i;
      continue;
    }
    if (kind != LINE_PREPORZ) continue;  // no define to lay out
    if (lastCode != depthOf) {
      depth = DepthAfter(lastCode);
      depthOf = lastCode;
    }
    if (LayOutDefineAt(i, depth, valueColumn)) ++rewritten;
  }
  return rewritten;
}

int LayOutWrittenDefine(int i) {
  if (!DefinesLaidOutInRun || i < 0 || i >= LineList.GetCount()) return 0;
  int depth = 0;
  for (int k = i - 1; k >= 0; --k) {
    if (LineRecordAt(k)->Kind != LINE_NORMAL) continue;
    depth = DepthAfter(k);
    break;
  }
  return LayOutDefineAt(i, depth, runValueColumn) ? 1 : 0;
}

int RelayWrittenDefinesBelow(int i) {
  if (!DefinesLaidOutInRun || i < 0) return 0;
  int changed = 0;
  for (int k = i; k < LineList.GetCount() && LineRecordAt(k)->Kind != LINE_NORMAL; ++k) {
    if (LineRecordAt(k)->Kind != LINE_PREPORZ) continue;
    // The conditional layout behind the define layout indents its lines by their level.
    const DefineKind* kind = nullptr;
    if (IfdefsLaidOutInRun && DefineEntryAt(k, &kind) > 0 &&
        std::string_view(kind->written).substr(0, 3) == "#if")
      continue;
    const std::string before(LineList.TextAt(k), static_cast<size_t>(LineList.LengthAt(k)));
    if (LayOutWrittenDefine(k) == 0) continue;
    if (before != std::string_view(LineList.TextAt(k), static_cast<size_t>(LineList.LengthAt(k))))
      ++changed;
  }
  return changed;
}

int LineUpWrittenDefineBackslashes(int i) {
  if (!DefinesLaidOutInRun || i < 0 || i >= LineList.GetCount()) return 0;
  const DefineKind* kind = nullptr;
  const int p = DefineEntryAt(i, &kind);
  if (p < 0) return 0;
  const size_t n = static_cast<size_t>(LineList.LengthAt(i));
  std::string s(LineList.TextAt(i), n);
  if (!LineUpBackslashes(s, static_cast<size_t>(p))) return 0;
  if (s.size() == n) return 0;  // pads only ever go in
  StoreDirective(i, s);
  return 1;
}

int BeautifyIfdefs(int indent, int toIfdef) {
  static const char* const kKinds[] = {"\\.#\\.if", "\\.#\\.else", "\\.#\\.endif"};
  int rewritten = 0;
  for (int i = 0; i < LineList.GetCount(); ++i) {
    if (LineRecordAt(i)->Kind != LINE_PREPORZ) continue;
    const char* t = LineList.TextAt(i);
    const int n = LineList.LengthAt(i);
    int kind = -1;
    int p = 0;
    for (int k = 0; k < 3 && kind < 0; ++k) {
      if (!MayMatchDirectiveText(kKinds[k], t, n)) continue;
      p = PatternMatchSz(kKinds[k], t, n, PM_PREFIX);
      if (p > 0) kind = k;
    }
    if (kind < 0) continue;
    int level = indent != 0 ? LineRecordAt(i)->Level : 0;
    if (level < 0) level = 0;
    std::string s(t, static_cast<size_t>(n));
    if (kind == 0 && toIfdef != 0) {
      const std::string rest(t + p, static_cast<size_t>(n - p));
      const char* form = nullptr;
      if (PatternMatchWhole("\\_!defined(\\.\\w\\.)\\.\\n", rest.c_str()) == 0)
        form = "#ifndef";
      else if (PatternMatchWhole("\\_defined(\\.\\w\\.)\\.\\n", rest.c_str()) == 0)
        form = "#ifdef";
      if (form != nullptr) {
        size_t a = rest.find('(') + 1;
        while (IsBlank(rest[a])) ++a;
        size_t b = a;
        while (b < rest.size() && IsNameChar(rest[b])) ++b;
        const bool defineForm = DefinesLaidOutInRun || level == 0;
        s = std::string(form) + (defineForm ? "\t\t" : "\t");
        const size_t head = s.size();
        s += rest.substr(a, b - a) + "\n";
        if (DefinesLaidOutInRun) LayOutDefine(s, head, runValueColumn);
      }
    }
    const int hash = PatternMatchSz("\\.#\\.", s.c_str(), static_cast<int>(s.size()), PM_PREFIX);
    s.replace(0, static_cast<size_t>(hash > 0 ? hash : 0),
              std::string(static_cast<size_t>(level), '\t') + "#");
    if (s.size() == static_cast<size_t>(n) && s.compare(0, s.size(), t, s.size()) == 0) continue;
    StoreDirective(i, s);
    ++rewritten;
  }
  return rewritten;
}

int BeautifyIncludes() {
  int rewritten = 0;
  for (int i = 0; i < LineList.GetCount(); ++i) {
    if (LineRecordAt(i)->Kind != LINE_PREPORZ) continue;
    const char* t = LineList.TextAt(i);
    const int n = LineList.LengthAt(i);
    const char* const pattern = "\\.#\\.include\\_";
    if (!MayMatchDirectiveText(pattern, t, n)) continue;
    int p = PatternMatchSz(pattern, t, n, PM_PREFIX);
    // A comment written right behind the keyword reads as the blank in front of it: the
    // trailing-comment layout puts one in there, and the next run takes the line as an include.
    if (p <= 0) {
      p = PatternMatchSz("\\.#\\.include", t, n, PM_PREFIX);
      if (p <= 0 || p + 1 >= n || t[p] != '/' || (t[p + 1] != '/' && t[p + 1] != '*')) continue;
    }
    int level = LineRecordAt(i)->Level;
    if (level < 0) level = 0;
    std::string s(static_cast<size_t>(level), '\t');
    s += "#include\t";
    s.append(t + p, static_cast<size_t>(n - p));
    if (s.size() == static_cast<size_t>(n) && s.compare(0, s.size(), t, s.size()) == 0) continue;
    StoreDirective(i, s);
    ++rewritten;
  }
  return rewritten;
}
