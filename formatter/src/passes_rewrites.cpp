// Statement rewrites: blanks at the keywords of control statements, compact for headers with
// postfix increments, prefix increments turned into postfix ones, the last return of a function
// set apart, and hexadecimal constants in one notation. Lines are read in place and copied only
// when they change; a changed line is re-encoded as the next run's reader would read it.
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine.h"
#include "line_edit.h"
#include "passes.h"

using namespace lines;

namespace {

// Position of the first standalone occurrence of word in t at or behind from (no identifier
// character before it), or npos.
size_t FindStandalone(const std::string& t, const char* word, size_t from) {
  for (size_t at = t.find(word, from); at != std::string::npos; at = t.find(word, at + 1))
    if (at == 0 || !IsWordChar(t[at - 1])) return at;
  return std::string::npos;
}

// Removes the tabs and blanks in [from, to) of t; true when there were any.
bool EraseBlanks(std::string& t, size_t from, size_t to) {
  if (to <= from) return false;
  t.erase(from, to - from);
  return true;
}

bool IsNameStart(char c) {
  return IsWordChar(c) && !(c >= '0' && c <= '9');
}

// End of the variable that begins at s[p]: names joined by '.' or "->", each optionally followed
// by balanced index brackets (the bracket scan gives up at '{', '}' and ';'); -1 when there is
// none.
int ScanIncDecVariable(const char* s, int n, int p) {
  for (;;) {
    if (p >= n || !IsNameStart(s[p])) return -1;
    while (p < n && IsWordChar(s[p])) ++p;
    while (p < n && s[p] == '[') {
      int depth = 0;
      for (; p < n; ++p) {
        const char c = s[p];
        if (c == '{' || c == '}' || c == ';') return -1;
        if (c == '[') ++depth;
        if (c == ']' && --depth == 0) break;
      }
      if (p >= n) return -1;
      ++p;
    }
    if (p < n && s[p] == '.') {
      ++p;
    } else if (p + 1 < n && s[p] == '-' && s[p + 1] == '>') {
      p += 2;
    } else {
      return p;
    }
  }
}

bool IsIncDecAt(const char* s, int n, int p) {
  return p + 1 < n && (s[p] == '+' || s[p] == '-') && s[p + 1] == s[p];
}

// At h[section], a prefix "++" or "--" of a variable that ends directly before one of the
// terminators (or at the end of h, where the header's ')' follows) is written behind it.
bool TurnSectionIncrement(std::string& h, size_t section, const char* terminators, bool atEnd) {
  const char* s = h.c_str();
  const int n = static_cast<int>(h.size());
  const int p = static_cast<int>(section);
  if (!IsIncDecAt(s, n, p)) return false;
  const int end = ScanIncDecVariable(s, n, p + 2);
  if (end < 0) return false;
  if (!(end == n ? atEnd : std::strchr(terminators, s[end]) != nullptr)) return false;
  const std::string op = h.substr(section, 2);
  h = h.substr(0, section) + h.substr(section + 2, static_cast<size_t>(end - p - 2)) + op +
      h.substr(static_cast<size_t>(end));
  return true;
}

// The for header of t rewritten, or an empty string when the line has none that qualifies.
std::string CompactForHeader(const char* t, int n) {
  int k = 0;
  while (k < n && IsBlank(t[k])) ++k;
  if (n - k < 3 || std::memcmp(t + k, "for", 3) != 0 || (k + 3 < n && IsWordChar(t[k + 3])))
    return std::string();
  int p = k + 3;
  while (p < n && IsBlank(t[p])) ++p;
  if (p >= n || t[p] != '(') return std::string();
  std::string header;
  int depth = 0, semicolons = 0;
  size_t third = std::string::npos;
  int close = -1;
  bool dropped = false;
  for (int q = p + 1; q < n; ++q) {
    const char c = t[q];
    if (IsBlank(c)) {
      dropped = true;
      continue;
    }
    if (c == ')' && depth == 0) {
      close = q;
      break;
    }
    if (dropped && JoiningWouldFuse(header.data(), static_cast<int>(header.size()), t + q, n - q))
      header += ' ';
    dropped = false;
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (c == ';' && depth == 0 && ++semicolons == 2) third = header.size() + 1;
    header += c;
  }
  if (close < 0 || semicolons != 2) return std::string();
  TurnSectionIncrement(header, third, ",", true);
  TurnSectionIncrement(header, 0, ",;", false);
  return std::string(t, static_cast<size_t>(k) + 3) + "(" + header + std::string(t + close, n - close);
}

bool IsHexDigit(char c) {
  return CharClassTest(static_cast<unsigned char>(c), CC_HEXDIGIT) != 0;
}

// True when the text from start holds a '0' followed by 'x' or 'X'.
bool MayHoldHex(const char* t, int n, int start) {
  for (const char* p = t + start; (p = static_cast<const char*>(
                                       std::memchr(p, '0', static_cast<size_t>(t + n - p)))) !=
                                  nullptr;
       ++p)
    if (p + 1 < t + n && (p[1] == 'x' || p[1] == 'X')) return true;
  return false;
}

// Rewrites the hexadecimal constants of t from start on; returns the number of changes.
// Directive text holds its literals unprotected: they are stepped over.
int NormalizeHexIn(std::string& t, size_t start, int mode, bool stepOverLiterals) {
  int changes = 0;
  size_t k = start;
  while (k < t.size()) {
    const char c = t[k];
    if (stepOverLiterals && (c == '"' || c == '\'')) {
      size_t j = k + 1;
      while (j < t.size() && t[j] != c && t[j] != '\n') j += t[j] == '\\' ? 2 : 1;
      k = j < t.size() ? j + 1 : t.size();
      continue;
    }
    if (c != '0') {
      ++k;
      continue;
    }
    if (k > 0 && IsWordChar(t[k - 1])) {
      while (k < t.size() && IsWordChar(t[k])) ++k;  // inside a name or a longer number
      continue;
    }
    if (k + 1 >= t.size() || (t[k + 1] != 'x' && t[k + 1] != 'X')) {
      ++k;
      continue;
    }
    if (t[k + 1] == 'X') {
      t[k + 1] = 'x';
      ++changes;
    }
    const size_t digits = k + 2;
    size_t end = digits;
    bool lower = false;
    while (end < t.size() && IsHexDigit(t[end])) {
      lower = lower || (t[end] >= 'a' && t[end] <= 'f');
      ++end;
    }
    const int d = static_cast<int>(end - digits);
    if (lower) {
      StrUpperN(&t[digits], d);
      ++changes;
    }
    if (end < t.size() && t[end] == 'L') {
      // "LL" must stay one suffix: "lL" would be none.
      t[end] = 'l';
      if (end + 1 < t.size() && t[end + 1] == 'L') t[end + 1] = 'l';
      ++changes;
    }
    int want = d;
    if (mode == 1 && d == 1) want = 2;
    if (mode == 2 && d != 2 && d != 4 && d != 8 && d < 8) want = d <= 2 ? 2 : d <= 4 ? 4 : 8;
    if (want > d) {
      t.insert(digits, static_cast<size_t>(want - d), '0');
      end += static_cast<size_t>(want - d);
      ++changes;
    }
    k = end;
  }
  return changes;
}

}  // namespace

bool RemoveKeywordBlanksIn(std::string& t) {
  bool changed = false;
  // The blanks between a control word with no word char in front of it and its '(' go: each
  // '(' is looked at once, from the right, so that an erasure moves none still to be looked at
  // (the erasures leave every other word, '(' and the char in front of each as they are). The
  // heads found so are the ones that the walk below finds, erasures or not.
  unsigned heads = 0;  // bit k: kControlWords[k] with its '(' stands in t
  for (size_t paren = t.rfind('('); paren != std::string::npos;) {
    size_t end = paren;
    while (end > 0 && IsBlank(t[end - 1])) --end;
    const int k = ControlWordEndingAt(t, end);
    if (k >= 0) {
      const size_t start = end - kControlWords[k].size();
      if (start == 0 || !IsWordChar(t[start - 1])) {
        changed |= EraseBlanks(t, end, paren);
        heads |= 1u << k;
      }
    }
    if (end == 0) break;
    paren = t.rfind('(', end - 1);
  }
  if (heads == 0) return changed;
  static const char* const kHeads[] = {"for(", "if(", "switch(", "while("};  // kControlWords'
  for (int h = 0; h < 4; ++h) {
    if ((heads & (1u << h)) == 0) continue;
    const char* const head = kHeads[h];
    const size_t headLength = std::strlen(head);
    for (size_t at = FindStandalone(t, head, 0); at != std::string::npos;
         at = FindStandalone(t, head, at + 1)) {
      const size_t inside = at + headLength;
      changed |= EraseBlanks(t, inside, static_cast<size_t>(SkipBlanks(t, inside)));
      int depth = 1;
      size_t q = inside;
      for (; q < t.size(); ++q) {
        const char c = t[q];
        if (c == '{' || c == '}') break;
        if (c == '(') ++depth;
        if (c == ')' && --depth == 0) break;
      }
      if (q >= t.size() || t[q] != ')') continue;  // it closes on a later line
      size_t b = q;
      while (b > inside && IsBlank(t[b - 1])) --b;
      changed |= EraseBlanks(t, b, q);
    }
  }
  return changed;
}

int RemoveKeywordBlanks() {
  int count = 0;
  std::string t;  // its block serves line after line
  for (int i = 0; i < Count(); ++i) {
    if (!IsCode(i) || !ControlWordBeforeParen(i)) continue;
    t.assign(LineList.UncheckedText(i), static_cast<size_t>(LineList.UncheckedLength(i)));
    if (RemoveKeywordBlanksIn(t)) count += SetLineTextAsRead(i, t);
  }
  return count;
}

int NormalizeForHeaders() {
  int count = 0;
  OpenParenReader behindParen;  // the heads are asked about going down the list
  for (int i = 0; i < Count(); ++i) {
    if (!IsCode(i)) continue;
    const std::string header = CompactForHeader(LineList.TextAt(i), LineList.LengthAt(i));
    if (header.empty()) continue;
    // A head on a line continuing a parenthesis left open above it is moved by the next run's
    // walks, which read the gaps the tightening moved at each place they put the line: it is laid
    // out as they lay it out, with the lines continuing it.
    const bool continuing = behindParen.Continues(i);
    if (SetLineTextAsRead(i, header) == 0) continue;
    ++count;
    if (continuing) {
      RelayRewrittenContinuation(i);
      behindParen.Edited(0);
      continue;
    }
    // The head's parenthesis, and those behind it, moved: the lines continuing a parenthesis
    // that the line leaves open line up behind it as the next run's re-indentation lines them up.
    int opens = 0, closes = 0;
    CountCharsBefore(LineList.TextAt(i), LineList.LengthAt(i), '(', ')', &opens, &closes);
    if (opens > closes) RelayContinuationsOfMovedLines(i, i);
  }
  return count;
}

int TurnIncDec() {
  int count = 0;
  for (int i = 0; i < Count(); ++i) {
    if (!IsCode(i)) continue;
    const char* t = LineList.TextAt(i);
    const int n = LineList.LengthAt(i);
    int w = 0;
    while (w < n && IsBlank(t[w])) ++w;
    if (!IsIncDecAt(t, n, w)) continue;
    int v = w + 2;
    while (v < n && IsBlank(t[v])) ++v;
    const int end = ScanIncDecVariable(t, n, v);
    if (end < 0) continue;
    int semicolon = end;
    while (semicolon < n && IsBlank(t[semicolon])) ++semicolon;
    if (semicolon >= n || t[semicolon] != ';') continue;
    const std::string turned = std::string(t, static_cast<size_t>(w)) +
                               std::string(t + v, static_cast<size_t>(end - v)) +
                               std::string(t + w, 2) + std::string(t + semicolon, n - semicolon);
    if (!LinesReindented || w == 0) {
      count += SetLineTextAsRead(i, turned);
    } else {
      // The re-indentation gave the line its indentation (blanks behind an open parenthesis
      // among it), which the next run gives it again: only the turned part on is re-encoded.
      SetLineData(i, static_cast<int32_t>(turned.size()), turned.data());
      RetabLineAsRead(i, w + 1);
      ++count;
    }
    // The turn moves a parenthesis that the line leaves open sideways: the lines continuing it
    // line up behind it where the next run's re-indentation finds it.
    RelayContinuationsOfMovedLines(i, i);
  }
  return count;
}

namespace {

// True when the line above line i is the head of a control statement or an else whose single
// statement line i is: the re-indentation gave line i its level from that head, which an empty
// line between them hides from the next run's re-indentation.
bool IsBodyOfHeadAbove(int i) {
  if (i <= 0 || !IsCode(i - 1) || LevelOf(i - 1) >= LevelOf(i)) return false;
  const std::string above = Text(i - 1);
  const int w = Indent(above);
  const int end = CodeEnd(above);
  if (end <= w) return false;
  return above[static_cast<size_t>(w)] != '{' && above[static_cast<size_t>(end - 1)] != '{';
}

// The indentation, in characters, of line i when it is a return that is the last line of a
// function body (a level-1 line with a level-0 line below it past empty lines), else -1; next
// gets that line below.
int LastReturnIndent(int i, int* next) {
  if (!IsCode(i) || LevelOf(i) != 1) return -1;
  *next = i + 1;
  while (KindOf(*next) == LINE_EMPTY) ++*next;
  if (!Exists(*next) || LevelOf(*next) != 0) return -1;
  const char* t = LineList.TextAt(i);
  const int n = LineList.LengthAt(i);
  int w = 0;
  while (w < n && IsBlank(t[w])) ++w;
  if (w >= n || t[w] != 'r') return -1;
  if (PatternMatchSz("return\\_", t + w, n - w, PM_PREFIX) <= 0 &&
      PatternMatchSz("return\\.;", t + w, n - w, PM_PREFIX) <= 0)
    return -1;
  return w;
}

}  // namespace

bool IsLastReturnPutAtStart(int i) {
  int next = 0;
  return LastReturnsPutAtStart && LastReturnIndent(i, &next) >= 0;
}

int ReindentReturnNoLongerLast(int i) {
  if (!IsCode(i) || IsLastReturnPutAtStart(i)) return 0;
  const std::string t = Text(i);
  return SetLineTextAsRead(i, IndentationWalkedInRun(i) + t.substr(static_cast<size_t>(Indent(t))));
}

int BeautifyLastReturn(int atStart, int withBlankLine) {
  int count = 0;
  std::vector<int> blanks, returns;  // the empty lines put in and the return lines below them
  if (atStart != 0) LastReturnsPutAtStart = true;
  std::string atLineStart;  // its block serves return after return
  for (int i = 0; i + 1 < Count(); ++i) {
    // Most lines are no code line at level 1: they are told before the call, as it tells them.
    if (!IsCode(i) || LevelOf(i) != 1) continue;
    int next = 0;
    const int w = LastReturnIndent(i, &next);
    if (w < 0) continue;
    const char* t = LineList.TextAt(i);
    const int n = LineList.LengthAt(i);
    if (atStart != 0) {
      atLineStart.assign(t + w, static_cast<size_t>(n - w));
      if (next > i + 1) {
        // Without the empty lines the next run's walk reaches the line below from the lines
        // above, where this run's walk started afresh at it: it gets that walk's layout.
        LineList.RemoveRange(i + 1, next);
        RelayContinuationsJoinedAt(i + 1, i + 1);
        ++count;
      }
      count += SetLineTextAsRead(i, atLineStart);
    }
    if (withBlankLine != 0 && i > 0 && KindOf(i - 1) != LINE_EMPTY && !IsBodyOfHeadAbove(i)) {
      InsertEmpty(i);
      blanks.push_back(i);
      ++i;
      returns.push_back(i);
      ++count;
    }
  }
  // An empty line put in ends a run of lines continuing an open parenthesis for the next run:
  // the lines below it get their level now, and the return line its place at the start again.
  RelayContinuationsSplitAt(blanks);
  if (atStart != 0)
    for (int i : returns) {
      TextInto(i, atLineStart);
      atLineStart.erase(0, static_cast<size_t>(Indent(atLineStart)));
      SetLineTextAsRead(i, atLineStart);
    }
  return count;
}

int NormalizeHexOfLine(int i, int mode) {
  const int kind = KindOf(i);
  const char* t = LineList.TextAt(i);
  const int n = LineList.LengthAt(i);
  int start = 0;
  if (kind == LINE_PREPORZ) {
    const char* const pattern = "\\.#\\.define\\_\\w\\_0";
    if (!MayMatchDirectiveText(pattern, t, n)) return 0;
    const int matched = PatternMatchSz(pattern, t, n, PM_PREFIX);
    if (matched <= 0 || matched >= n || (t[matched] != 'x' && t[matched] != 'X')) return 0;
    start = matched - 1;
  } else if (kind != LINE_NORMAL || !HasChar(i, '0')) {
    return 0;  // (a hex number begins with its "0x")
  }
  if (!MayHoldHex(t, n, start)) return 0;
  std::string text(t, static_cast<size_t>(n));
  const int changes = NormalizeHexIn(text, static_cast<size_t>(start), mode, kind == LINE_PREPORZ);
  if (changes != 0) SetLineTextAsRead(i, text);
  return changes;
}

int NormalizeHexNumbers(int mode) {
  int count = 0;
  for (int i = 0; i < Count(); ++i) {
    // A code line without a '0' in its read facts is told before the call, as the call tells it
    // (reading the facts where they are not read yet).
    if (KindOf(i) == LINE_NORMAL && (FactsOf(i) & FACT_DIGIT_ZERO) == 0) continue;
    count += NormalizeHexOfLine(i, mode);
  }
  return count;
}
