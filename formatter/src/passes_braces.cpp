// Brace placement passes, run before the re-indentation: an opening brace of a control or type
// head goes to its own line, double braces are split onto lines of their own (with the enum
// exceptions and the wizard enum join), and in brace mode 0 lone braces and do-while tails are
// pulled up behind their keywords.
#include <cstring>
#include <string>

#include "engine.h"
#include "line_edit.h"
#include "passes.h"

using namespace lines;

namespace {

// The keyword that AttachBracesToKeywords puts a '{' behind where it ends the code of line text
// t (blanks may follow, no brace behind it), its place through at; nullptr for none.
const char* BraceKeywordEnding(const std::string& t, size_t* at) {
  static const char* const kKeywords[] = {"else", "enum", "do"};
  const int end = CodeEnd(t);
  // Only a keyword that ends the code counts: it ends where the blanks in front of the code's
  // end begin, and no other occurrence needs looking at.
  const size_t codeEnd = end < 0 ? 0 : static_cast<size_t>(end);
  size_t last = codeEnd <= t.size() ? codeEnd : 0;
  while (last > 0 && IsBlank(t[last - 1])) --last;
  for (const char* keyword : kKeywords) {
    const size_t n = std::strlen(keyword);
    if (last < n) continue;
    const size_t from = last - n;
    if (t.compare(from, n, keyword) == 0 && (from == 0 || !IsWordChar(t[from - 1])) &&
        !(last < t.size() && IsWordChar(t[last])) && FindBrace(t, last) == std::string::npos) {
      *at = from;
      return keyword;
    }
  }
  return nullptr;
}

// Every standalone occurrence of keyword in t from `from` on; returns its position or npos.
size_t NextKeyword(const std::string& t, const char* keyword, size_t from) {
  for (size_t at = t.find(keyword, from); at != std::string::npos; at = t.find(keyword, at + 1))
    if (at == 0 || !IsWordChar(t[at - 1])) return at;
  return std::string::npos;
}

// Moves the '{' at brace of line i to a new line at the keyword's column. The comments behind the
// brace stay on the line; a multi-line comment that begins there moves below the new brace line,
// so that the brace never lands inside it. Returns the index of the last line inserted.
int MoveBrace(int i, const std::string& t, size_t keyword, size_t brace, int follow) {
  const int column = PlainColumn(t.c_str(), static_cast<int>(keyword), ENGINE_TAB_WIDTH);
  int last = i + 1;
  if (follow == 2) {
    SetText(i, t.substr(0, brace));
    Insert(i + 1, PadToColumn(column) + "{");
    Insert(i + 2, t.substr(brace + 1));
    ReadCodeLineAsDirective(i + 2);
    last = i + 2;
  } else {
    // The gap left where the brace was is written as the next run's reader encodes it; when the
    // re-indentation of the run (brace mode 0) puts the brace back behind an enum (or else, do)
    // that ends the head, the gaps are encoded where that re-indentation puts the line, as the
    // next run's move and re-indentation encode them.
    std::string kept(t, 0, brace);  // the line without its brace
    kept.append(t, brace + 1);
    size_t keywordAt = 0;
    if (BracesAttachedInReindentRun() && BraceKeywordEnding(kept, &keywordAt) != nullptr)
      SetText(i, kept);
    else
      SetLineTextAsRead(i, kept);
    Insert(i + 1, PadToColumn(column) + "{");
  }
  return last;
}

// The text from start (behind the keyword) to the '{' at brace reads: blanks, (...), blanks, '{'.
bool IsParenthesisedHead(const std::string& t, size_t start, size_t brace) {
  size_t p = static_cast<size_t>(SkipBlanks(t, start));
  if (p >= brace || t[p] != '(') return false;
  size_t q = brace;
  while (q > p && IsBlank(t[q - 1])) --q;
  return q > p + 1 && t[q - 1] == ')';
}

bool IsTypeHeadText(const std::string& t, size_t start, size_t brace) {
  for (size_t p = start; p < brace; ++p) {
    const unsigned char c = static_cast<unsigned char>(t[p]);
    if (!(IsNameChar(t[p]) || c >= 0x80 || IsBlank(t[p]) || c == '"' || c == '.' || c == ':'))
      return false;
  }
  return true;
}

// The brace of line t that moves to a new line: behind the first keyword whose head qualifies.
// Returns its position (npos when none) with the keyword's position and what follows the brace
// (OnlyCommentsFollow).
size_t HeadBraceToMove(const std::string& t, const char* const* keywords, int keywordCount,
                       bool typeHeads, size_t* keywordAt, int* follow) {
  for (int k = 0; k < keywordCount; ++k) {
    const char* keyword = keywords[k];
    const size_t n = std::strlen(keyword);
    for (size_t at = NextKeyword(t, keyword, 0); at != std::string::npos;
         at = NextKeyword(t, keyword, at + 1)) {
      const size_t after = at + n;
      if (typeHeads) {
        if (after < t.size() && IsWordChar(t[after])) continue;
      } else if (after >= t.size() || !(IsBlank(t[after]) || t[after] == '(')) {
        continue;
      }
      const size_t brace = t.find('{', after);
      if (brace == std::string::npos) continue;
      const size_t close = t.find('}', after);
      if (close != std::string::npos && close < brace) continue;
      if (typeHeads ? !IsTypeHeadText(t, after, brace) : !IsParenthesisedHead(t, after, brace))
        continue;
      *follow = OnlyCommentsFollow(t.c_str() + brace + 1, static_cast<int>(t.size() - brace - 1));
      if (*follow == 0) continue;
      *keywordAt = at;
      return brace;
    }
  }
  return std::string::npos;
}

const char* const kControlHeads[] = {"for", "if", "switch", "while"};
const char* const kTypeHeads[] = {"class", "struct", "union", "enum"};

// Where the code of code line text above ends in the '}' that AttachWhileToBrace takes the while
// tail that code line text t begins with up behind; -1 when t begins with none or it stays.
int WhileTailBraceEnd(const std::string& t, const std::string& above) {
  const int w = Indent(t);
  if (!WordAt(t, static_cast<size_t>(w), "while")) return -1;
  const size_t semi = t.find(';', static_cast<size_t>(w));
  if (semi == std::string::npos) return -1;
  if (!IsParenthesisedHead(t, static_cast<size_t>(w) + 5, semi)) return -1;
  const int end = CodeEnd(above);
  if (end <= 0 || above[end - 1] != '}') return -1;
  // Comments of both lines would run into each other: a block comment behind a line comment,
  // or one behind a multi-line comment's first line, would become part of it.
  if (Indent(above.substr(static_cast<size_t>(end))) != static_cast<int>(above.size()) - end &&
      t.find_first_of("\xB0\xA7", static_cast<size_t>(w)) != std::string::npos)
    return -1;
  return end;
}

// One brace per line moved behind the first keyword whose head qualifies.
int MoveHeadBraces(const char* const* keywords, int keywordCount, bool typeHeads) {
  int count = 0;
  std::string t;
  for (int i = 0; i < Count(); ++i) {
    if (!IsCode(i) || !HasChar(i, '{')) continue;  // only a line's own brace is moved
    TextInto(i, t);
    size_t keyword = 0;
    int follow = 0;
    const size_t brace = HeadBraceToMove(t, keywords, keywordCount, typeHeads, &keyword, &follow);
    if (brace == std::string::npos) continue;
    i = MoveBrace(i, t, keyword, brace, follow);
    ++count;
  }
  return count;
}

// Whole-line shapes of the wizard enum.
bool IsOnly(const std::string& t, const char* a, const char* b) {
  size_t p = static_cast<size_t>(SkipBlanks(t, 0));
  const size_t na = std::strlen(a);
  if (t.compare(p, na, a) != 0) return false;
  p = static_cast<size_t>(SkipBlanks(t, p + na));
  if (b != nullptr) {
    const size_t nb = std::strlen(b);
    if (t.compare(p, nb, b) != 0) return false;
    p = static_cast<size_t>(SkipBlanks(t, p + nb));
  }
  return p == t.size();
}

bool IsIddLine(const std::string& t) {
  size_t p = static_cast<size_t>(SkipBlanks(t, 0));
  if (t.compare(p, 3, "IDD") != 0) return false;
  p = static_cast<size_t>(SkipBlanks(t, p + 3));
  if (p >= t.size() || t[p] != '=') return false;
  p = static_cast<size_t>(SkipBlanks(t, p + 1));
  if (t.compare(p, 4, "IDD_") != 0) return false;
  // A comment here would swallow the closing part of the joined line.
  for (size_t q = 0; q < t.size(); ++q)
    if (IsCommentSigil(t[q])) return false;
  return true;
}

bool IsWizardDataComment(const std::string& t) {
  const int w = Indent(t);
  if (!HasMarkerAt(t.c_str(), static_cast<int>(t.size()), w) || t[w] != SIGIL_LINE_COMMENT)
    return false;
  if (SkipBlanks(t, static_cast<size_t>(w) + MARKER_LENGTH) != static_cast<int>(t.size()))
    return false;
  const int item = MarkerItemAt(t.c_str(), static_cast<int>(t.size()), w);
  if (item < 0) return false;
  return std::strncmp(ProtectedTextList.TextAt(item), "//{{AFX_DATA(", 13) == 0;
}

// Joins a wizard enum spread over lines behind the data comment at line i; true when joined.
bool JoinWizardEnum(int i) {
  const int e = i + 1;
  if (!IsCode(e)) return false;
  const std::string enumLine = Text(e);
  int brace = -1;
  if (IsOnly(enumLine, "enum", "{")) {
    brace = -1;
  } else if (IsOnly(enumLine, "enum", nullptr) && IsCode(e + 1) &&
             IsOnly(Text(e + 1), "{", nullptr)) {
    brace = e + 1;
  } else {
    return false;
  }
  const int idd = (brace < 0 ? e : brace) + 1;
  if (!IsCode(idd) || !IsCode(idd + 1)) return false;
  if (!IsIddLine(Text(idd)) || !IsOnly(Text(idd + 1), "}", ";")) return false;
  const std::string braceText = brace < 0 ? std::string() : Text(brace);
  const std::string iddText = Text(idd);
  SetText(e, enumLine + braceText.substr(static_cast<size_t>(Indent(braceText))) + " " +
                 iddText.substr(static_cast<size_t>(Indent(iddText))) + " };");
  Remove(idd + 1);
  Remove(idd);
  if (brace >= 0) Remove(brace);
  return true;
}

}  // namespace

int MoveBraceToNewLine() {
  return MoveHeadBraces(kControlHeads, 4, false);
}

int MoveTypeBraceToNewLine() {
  return MoveHeadBraces(kTypeHeads, 4, true);
}

bool ControlBraceMovesToNewLine(const std::string& text) {
  size_t keyword = 0;
  int follow = 0;
  return HeadBraceToMove(text, kControlHeads, 4, false, &keyword, &follow) != std::string::npos;
}

int DeclarationBehindBraceEnd(const char* t, int from, int codeEnd) {
  int p = from;
  while (p < codeEnd && t[p] != ';' &&
         (IsBlank(t[p]) || IsNameChar(t[p]) || std::strchr("[]%+-/", t[p]) != nullptr))
    ++p;
  return p < codeEnd && t[p] == ';' ? p : -1;
}

namespace {

// The split of code line i: true when a part of it went to a line put in below it, or the wizard
// enum behind the data comment on it was joined.
bool SplitBracesOfLine(int i, int enumMode, std::string& t) {
  if (!IsCode(i)) return false;
  // A line whose read facts hold no brace is told by them, as below, without a look at its text.
  if (KnownToLack(i, FACT_OPEN_BRACE) && KnownToLack(i, FACT_CLOSE_BRACE) &&
      (enumMode == 0 || FirstAfterBlanks(i) != SIGIL_LINE_COMMENT))
    return false;
  // A brace alone behind the indentation has nothing to split off: most brace lines are told by
  // that, read where they stand.
  {
    const char* const raw = LineList.TextAt(i);
    const int n = LineList.LengthAt(i);
    int k = 0;
    while (k < n && IsBlank(raw[k])) ++k;
    if (k + 1 == n && (raw[k] == '{' || raw[k] == '}')) return false;
  }
  if (!HoldsFactChar(i, '{', FACT_OPEN_BRACE) && !HoldsFactChar(i, '}', FACT_CLOSE_BRACE)) {
    // Without a brace only the wizard's data comment matters, and it begins the code.
    if (enumMode == 0 || FirstAfterBlanks(i) != SIGIL_LINE_COMMENT) return false;
  }
  TextInto(i, t);
  const size_t firstBrace = FindBrace(t);
  if (firstBrace == std::string::npos) {
    if (enumMode == 0 || !IsWizardDataComment(t)) return false;
    if (JoinWizardEnum(i)) return true;
    // The lines of the enum below are split first, as the walk goes on to them (the join reads
    // the four lines below the comment): the next run finds their parts behind the comment and
    // joins them, and they are joined now. The walk then meets the joined line.
    if (!IsCode(i + 1) || !WordAt(Text(i + 1), static_cast<size_t>(Indent(Text(i + 1))), "enum"))
      return false;
    bool split = false;
    std::string part;
    for (int k = i + 1; k <= i + 4 && k < Count(); ++k)
      if (SplitBracesOfLine(k, enumMode, part)) split = true;
    return JoinWizardEnum(i) || split;
  }
  const int end = CodeEnd(t);
  if (end > 1 && t[end - 1] == ',') return false;
  int opens = 0, closes = 0;
  for (int p = 0; p < end; ++p) {
    if (t[p] == '{') ++opens;
    if (t[p] == '}') ++closes;
  }
  // Carriage returns among the leading blanks are whitespace to the next run's reader: a brace
  // behind them begins the line, and the part in front of it is no line of its own.
  int w = Indent(t);
  while (w < end && IsLeadWhite(t[w])) ++w;
  if (opens == 1 && closes == 1 && WordAt(t, static_cast<size_t>(w), "enum")) {
    const int b = SkipBlanks(t, static_cast<size_t>(w) + 4);
    if (b < end && t[b] == '{') {
      if (enumMode == 1) return false;
      const int idd = SkipBlanks(t, static_cast<size_t>(b) + 1);
      if (enumMode == 2 && WordAt(t, static_cast<size_t>(idd), "IDD")) return false;
    }
  }
  const size_t brace = FindBrace(t);
  if (static_cast<int>(brace) >= end) return false;  // braces only inside trailing comments: none
  int split = 0;
  int codeEnd = end;
  std::string unshuffled;  // the line before a declaration behind its brace moved up to it
  // Nothing split off: a gap that went behind the ';' of such a declaration stands at other
  // columns and gets the next run's reading.
  const auto keptWhole = [&] {
    if (!unshuffled.empty()) RetabLineAsRead(i, static_cast<int>(brace) + 1);
    return false;
  };
  if (t[brace] == '}' && static_cast<int>(brace) == w) {
    split = static_cast<int>(brace) + 1;
    // A variable declared behind the closing brace stays with it.
    const int runStart = SkipBlanks(t, static_cast<size_t>(split));
    const int p = DeclarationBehindBraceEnd(t.c_str(), runStart, codeEnd);
    if (p >= 0) {
      // One blank between brace and name stays; a wider gap goes behind the ';'.
      const int gap = runStart - split;
      const int blanks = gap == 1 && t[split] == ' ' ? 0 : gap;
      if (blanks > 0) {
        unshuffled = t;
        t = t.substr(0, static_cast<size_t>(split)) +
            t.substr(static_cast<size_t>(runStart), static_cast<size_t>(p + 1 - runStart)) +
            t.substr(static_cast<size_t>(split), static_cast<size_t>(blanks)) +
            t.substr(static_cast<size_t>(p) + 1);
        SetText(i, t);
      }
      split = p + 1 - blanks;
      codeEnd = CodeEnd(t);
    }
    if (opens == 0 && closes == 1 && SkipBlanks(t, static_cast<size_t>(split)) >= codeEnd)
      return keptWhole();
  } else if (t[brace] == '}') {
    split = static_cast<int>(brace);
  } else if (static_cast<int>(brace) == w) {
    split = static_cast<int>(brace) + 1;
    if (opens == 1 && closes == 0 && SkipBlanks(t, static_cast<size_t>(split)) >= codeEnd)
      return false;
  } else {
    split = static_cast<int>(brace);
  }
  if (split >= codeEnd) return keptWhole();
  std::string moved = t.substr(static_cast<size_t>(split), static_cast<size_t>(codeEnd - split));
  // Form feeds in front of the moved part are blanks to the next run's reader; a part of
  // nothing else is no line of code.
  size_t lead = 0;
  while (lead < moved.size() && IsLeadWhite(moved[lead]))
    if (moved[lead++] == '\f') moved[lead - 1] = ' ';
  if (lead >= moved.size()) return false;
  Insert(i + 1, moved);
  // A moved part that begins with '#' is a directive to the next run's reader. One that cannot
  // be made that directive (a multi-line comment, or a backslash at its end, would take the
  // lines below into it) stays behind its brace, and the line as it was.
  const bool directive = ReadCodeLineAsDirective(i + 1) != 0;
  if (!directive && moved[lead] == '#') {
    Remove(i + 1);
    if (!unshuffled.empty()) SetText(i, unshuffled);
    return false;
  }
  // Both parts stand at new columns: their gaps get the next run's reading now. The blanks and
  // carriage returns that end the part left behind are written as nothing (unless a backslash
  // stands before them): they go now, so the passes after see the line's end as the next run.
  std::string kept =
      t.substr(0, static_cast<size_t>(split)) + t.substr(static_cast<size_t>(codeEnd));
  // A '/' in front of the part split off meets the comment that stood behind it: written so,
  // the two read as one comment ("/" and "//x" as "///x"). A blank keeps them apart.
  if (split > 0 && t[static_cast<size_t>(split) - 1] == '/' &&
      codeEnd < static_cast<int>(t.size()) && IsCommentSigil(t[static_cast<size_t>(codeEnd)]))
    kept.insert(static_cast<size_t>(split), 1, ' ');
  size_t keptEnd = kept.size();
  while (keptEnd > 0 && (IsBlank(kept[keptEnd - 1]) || kept[keptEnd - 1] == '\r')) --keptEnd;
  if (keptEnd > 0 && kept[keptEnd - 1] != '\\') kept.resize(keptEnd);
  // The blanks inside keyword parentheses went at the start of the run; the ones in front of a
  // comment that now stands behind an open parenthesis go as the next run takes them.
  if (KeywordBlanksRemovedInRun) RemoveKeywordBlanksIn(kept);
  // A while tail split off its '}' goes back up behind it in the re-indentation of the run
  // (brace mode 0), which encodes its gaps where it puts the joined line, as the next run's
  // split and re-indentation encode them; read here at column 0, a tab behind the while would
  // be read one column left of where it comes to stand (or more, behind blanks the tail loses).
  if (!directive && !(BracesAttachedInReindentRun() && WhileTailBraceEnd(Text(i + 1), kept) >= 0))
    RetabLineAsRead(i + 1, 0);
  // An opening brace split off a keyword that the re-indentation of the run (brace mode 0) puts
  // it back behind: the line's gaps are encoded where that re-indentation puts the line, as the
  // next run's split and re-indentation encode them; read here, a tab behind the keyword would
  // be read one column left of where it comes to stand.
  size_t keywordAt = 0;
  const char* keyword = nullptr;
  if (BracesAttachedInReindentRun() && moved[lead] == '{' &&
      (keyword = BraceKeywordEnding(kept, &keywordAt)) != nullptr) {
    // A do takes its brace back behind a tab of its own: the blanks that stood between the do
    // and the brace go, as the next run's split finds that tab there and takes it.
    const size_t keywordEnd = keywordAt + std::strlen(keyword);
    if (std::strcmp(keyword, "do") == 0 && SkipBlanks(kept, keywordEnd) >= split)
      kept.erase(keywordEnd, static_cast<size_t>(split) - keywordEnd);
    SetText(i, kept);
  } else if (!unshuffled.empty()) {
    // The declaration moved up to its brace stands at new columns from the brace on: the gap
    // behind its name gets the next run's reading too, not only the text behind the cut.
    SetText(i, kept);
    RetabLineAsRead(i, static_cast<int>(brace) + 1);
  } else
    SetLineTextAsRead(i, kept);
  return true;
}

}  // namespace

int SplitDoubleBraces(int enumMode) {
  int count = 0;
  std::string t;
  for (int i = 0; i < Count(); ++i)
    if (SplitBracesOfLine(i, enumMode, t)) ++count;
  return count;
}

bool BraceSplitMayPart(const std::string& t) {
  // Most lines hold no brace: they are told before the code's end is looked for.
  const size_t brace = FindBrace(t);
  if (brace == std::string::npos) return false;
  const int end = CodeEnd(t);
  if (end > 1 && t[end - 1] == ',') return false;
  return static_cast<int>(brace) < end;
}

int SplitBracesOfLineAsNextRun(int i, int enumMode) {
  const int before = Count();
  std::string t;
  // The parts put in below are split in their turn, as the walk goes on to them.
  for (int last = i; i <= last; ++i) {
    const int count = Count();
    if (SplitBracesOfLine(i, enumMode, t)) last += Count() - count;
  }
  return Count() - before;
}

bool MayTakeBraceOrWhileBelow(int i) {
  if (!IsCode(i)) return false;
  const char* raw = LineList.TextAt(i);
  const int length = LineList.LengthAt(i);
  const int rawEnd = CodeEndBeforeComments(raw, length);
  int stop = rawEnd < 0 || rawEnd > length ? 0 : rawEnd;
  while (stop > 0 && IsBlank(raw[stop - 1])) --stop;
  const char c = stop == 0 ? '\0' : raw[stop - 1];
  return c == 'e' || c == 'm' || c == 'o' || c == '}';
}

int AttachBracesToKeywords() {
  return AttachBracesToKeywords(nullptr);
}

int AttachBracesToKeywords(std::vector<int>* attached) {
  int count = 0;
  std::string t;
  for (int i = 0; i < Count(); ++i) {
    if (!IsCode(i)) continue;
    {
      // Every keyword ends in 'e', 'm' or 'o': a code end in any other char is told before the
      // line is copied.
      const char* raw = LineList.TextAt(i);
      const int length = LineList.LengthAt(i);
      const int rawEnd = CodeEndBeforeComments(raw, length);
      int stop = rawEnd < 0 || rawEnd > length ? 0 : rawEnd;
      while (stop > 0 && IsBlank(raw[stop - 1])) --stop;
      if (stop == 0 || (raw[stop - 1] != 'e' && raw[stop - 1] != 'm' && raw[stop - 1] != 'o'))
        continue;
    }
    TextInto(i, t);
    size_t at = 0;
    const char* const keyword = BraceKeywordEnding(t, &at);
    if (keyword == nullptr) continue;
    const size_t n = std::strlen(keyword);
    int next = i + 1;
    while (KindOf(next) == LINE_EMPTY) ++next;
    if (!IsCode(next)) continue;
    const std::string u = Text(next);
    const int w = Indent(u);
    if (w >= static_cast<int>(u.size()) || u[w] != '{') continue;
    const size_t after = at + n;
    const std::string brace = std::strcmp(keyword, "do") == 0 ? "\t{" : "{";
    const std::string rest =
        u.substr(0, static_cast<size_t>(w)) + u.substr(static_cast<size_t>(w) + 1);
    const int restCode = Indent(rest);
    if (restCode < static_cast<int>(rest.size()) && rest[static_cast<size_t>(restCode)] == '#') {
      // Code left behind the brace that begins with '#' is a directive to the next run's
      // reader: it becomes one now. One that no directive line can hold (a comment going on
      // over lines, a continued line) keeps its brace.
      SetText(next, rest);
      if (!ReadCodeLineAsDirective(next)) {
        SetText(next, u);
        continue;
      }
    }
    // The text that moves stays as it is: the re-indentation that follows encodes its gaps
    // where it puts the lines.
    SetText(i, t.substr(0, after) + brace + t.substr(after));
    // Carriage returns and form feeds alone behind the brace are whitespace to the next run's
    // reader, which reads their line as empty: they are no code left behind it.
    size_t restWhite = static_cast<size_t>(restCode);
    while (restWhite < rest.size() && IsLeadWhite(rest[restWhite])) ++restWhite;
    const bool restKept = restWhite < rest.size();
    if (!restKept)
      Remove(next);
    else if (KindOf(next) == LINE_NORMAL)
      SetText(next, rest);
    for (int r = next - 1; r > i; --r) Remove(r);
    if (attached != nullptr) {
      attached->push_back(i);
      if (restKept) attached->push_back(i + 1);
    }
    ++count;
  }
  return count;
}

int AttachWhileToBrace() {
  return AttachWhileToBrace(nullptr);
}

int AttachWhileToBrace(std::vector<int>* attached) {
  int count = 0;
  std::string t;
  for (int i = 0; i < Count(); ++i) {
    if (!IsCode(i)) continue;
    if (FirstAfterBlanks(i) != 'w') continue;  // only a line that may begin with "while" is copied
    TextInto(i, t);
    if (!WordAt(t, static_cast<size_t>(Indent(t)), "while")) continue;
    int above = i - 1;
    while (KindOf(above) == LINE_EMPTY) --above;
    if (!IsCode(above)) continue;
    const std::string u = Text(above);
    const int end = WhileTailBraceEnd(t, u);
    if (end < 0) continue;
    const std::string comments = u.substr(static_cast<size_t>(end));
    const std::string statement = t.substr(static_cast<size_t>(Indent(t)));
    // The moved text stays as it is: the re-indentation encodes its gaps where it puts the line.
    SetText(above, u.substr(0, static_cast<size_t>(end)) + statement + comments);
    for (int r = i; r > above; --r) Remove(r);
    // A line that a tail joined before is the one that moves up now: it keeps its one entry.
    if (attached != nullptr) {
      if (!attached->empty() && attached->back() == i)
        attached->back() = above;
      else
        attached->push_back(above);
    }
    // The joined line is looked at again: one that now begins with a while tail of its own (a
    // while whose parenthesis the tail closed, or a body in braces ahead of it) is taken up
    // behind a brace above it, as the next run takes it.
    i = above - 1;
    ++count;
  }
  return count;
}
