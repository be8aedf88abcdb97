// Block classification and re-indentation: ReindentLines gives every line its nesting level and
// block class and rewrites the indentation; it finds function heads, converts old-style parameter
// lists of C files, and is followed by the passes for condition continuations and single bodies.
#include <climits>
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "comment_edit.h"
#include "engine.h"
#include "line_edit.h"
#include "passes.h"

using namespace lines;

namespace {

constexpr int MAX_HEAD_LINE = 4096;

// The brace mode of this run's ReindentLines (which runs whenever LinesReindented is set), from
// the start of the run on (StartReindentRun).
int ReindentBraceMode = 0;

// The comments on function head lines whose insides the re-indentation's deferred re-encoding
// changed, by item, with the texts they had before it and the texts it left: kept from the
// condition walk on for the head compression later in the run, which takes the indentation of
// such a line and so moves it on from behind its open parenthesis. By item, as the passes between
// may put lines in or take them out; emptied at the start of a run, whose items are new.
std::unordered_map<int, LineTextsBefore::CommentTexts> headCommentsEncoded;

// The text of protected item item where it is stored (empty for none).
std::string_view ProtectedTextView(int item) {
  return item > 0 ? comments::ProtectedView(item) : std::string_view();
}

bool IsCommentMarkerEnd(const std::string& s, int p) {
  return p >= 6 && IsCommentSigil(s[p]) && s[p - 6] == s[p] &&
         HasMarkerAt(s.c_str(), static_cast<int>(s.size()), p - 6);
}

std::string ProtectedText(int item) {
  return std::string(ProtectedTextView(item));
}

// True when the literal marker ending at p holds "C" and the line up to it reads extern "C".
bool IsExternMarkerEnd(const std::string& s, int p) {
  if (p < 6 || s[p] != '@' || s[p - 6] != '@') return false;
  const int item = MarkerItemAt(s.c_str(), static_cast<int>(s.size()), p - 6);
  if (item < 0 || ProtectedTextView(item) != "\"C\"") return false;
  int i = SkipBlanks(s, 0);
  if (s.compare(static_cast<size_t>(i), 6, "extern") != 0) return false;
  i = SkipBlanks(s, static_cast<size_t>(i) + 6);
  return i == p - 6;
}

// True when s at p begins one of the words, followed by a non-name character or the end.
bool MatchesTypeWord(const std::string& s, int p, const char* word) {
  return WordAt(s, static_cast<size_t>(p), word);
}

}  // namespace

bool BlockClassReading::Read(const std::string& s, int p) {
  for (; p >= 0; --p) {
    const char c = s[p];
    if (IsCommentMarkerEnd(s, p)) {
      p -= MARKER_LENGTH - 1;
      continue;
    }
    if (IsWhite(c)) continue;
    if (c == '=') return Tell(BLOCK_DEFINE);
    if (c == ')' || c == ';') return Tell(BLOCK_NORMAL);
    if (c == '@' && IsExternMarkerEnd(s, p)) return Tell(BLOCK_EXTERN);
    if (first_) {
      first_ = false;
      if ((p >= 1 && WordAt(s, static_cast<size_t>(p - 1), "do")) ||
          (p >= 3 && WordAt(s, static_cast<size_t>(p - 3), "else")))
        return Tell(BLOCK_NORMAL);
    }
    if (c >= 'a' && c <= 'z' && (p == 0 || !IsWordChar(s[p - 1]))) {
      if (MatchesTypeWord(s, p, "class")) return Tell(BLOCK_CLASS);
      if (MatchesTypeWord(s, p, "struct") || MatchesTypeWord(s, p, "union") ||
          MatchesTypeWord(s, p, "enum"))
        return Tell(BLOCK_STRUCT);
    }
  }
  return false;
}

int ClassifyBlock(const char* text, int bracePos, int line) {
  if (text == nullptr) return BLOCK_NORMAL;
  static std::string s;  // a block that serves every line of every call
  s.clear();  // emptied and appended to: the block is reused without assign's overlap handling
  s.append(text);
  BlockClassReading reading;
  for (int current = line, p = bracePos - 1; !reading.Read(s, p);
       p = static_cast<int>(s.size()) - 1) {
    --current;
    if (!Exists(current)) return BLOCK_NORMAL;
    TextInto(current, s);
  }
  return reading.Class();
}

int FindCloseParenBack(const char* text, int pos, int line, int* outPos, int minLine) {
  if (outPos != nullptr) *outPos = 0;
  if (text == nullptr) return -1;
  static std::string s;  // a block that serves every line of every call, as in ClassifyBlock
  s.clear();
  s.append(text);
  int p = pos - 1;
  int current = line;
  bool inBrackets = false;
  for (;;) {
    bool giveUp = p < 0;
    while (!giveUp && p >= 0) {
      const char c = s[p];
      if (c == '{' || c == '}') return -1;
      if (c == ']') {
        if (inBrackets) giveUp = true;
        inBrackets = true;
      } else if (c == '[') {
        if (!inBrackets) giveUp = true;
        inBrackets = false;
      } else if (c == ')' && !inBrackets) {
        if (outPos != nullptr) *outPos = p;
        return current;
      } else if (c == '(' && !inBrackets) {
        giveUp = true;
      }
      if (!giveUp) --p;
    }
    const int previous = current - 1;
    const int kind = KindOf(previous);
    if (previous <= minLine || previous < 0 || (kind != LINE_NORMAL && kind != LINE_EMPTY))
      return current;
    current = previous;
    TextInto(current, s);
    p = static_cast<int>(s.size()) - 1;
  }
}

namespace {

// Nonzero when a byte of w is c.
inline uint64_t HoldsByte(uint64_t w, char c) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  const uint64_t x = w ^ (kOnes * static_cast<unsigned char>(c));
  return (x - kOnes) & ~x & kHigh;
}

// The position of the last ';', '{' or '}' in s[0, p], or -1. Eight chars without one are passed
// over at a time.
int LastStatementEndAt(std::string_view s, int p) {
  for (; p >= 7; p -= 8) {
    uint64_t w;
    std::memcpy(&w, s.data() + p - 7, sizeof w);
    if ((HoldsByte(w, ';') | HoldsByte(w, '{') | HoldsByte(w, '}')) != 0) break;
  }
  for (; p >= 0; --p)
    if (s[static_cast<size_t>(p)] == ';' || s[static_cast<size_t>(p)] == '{' ||
        s[static_cast<size_t>(p)] == '}')
      return p;
  return -1;
}

}  // namespace

int FindStatementStart(const char* text, int pos, int line, int* outPos, int minLine) {
  if (outPos != nullptr) *outPos = 0;
  if (text == nullptr) return line;
  // The lines are read where they stand: nothing here changes the list.
  const auto lineText = [](int i) {
    return ViewOf(i);
  };
  // 1, 2: back to the last ';', '{' or '}'.
  std::string_view s(text);
  int current = line;
  int p = pos - 1;
  int startLine = line, startPos = 0;
  for (;;) {
    p = LastStatementEndAt(s, p);
    if (p >= 0) {
      startLine = current;
      startPos = p + 1;
      break;
    }
    const int previous = current - 1;
    if (previous <= minLine || previous < 0) {
      startLine = current;
      startPos = 0;
      break;
    }
    const int kind = KindOf(previous);
    if (kind != LINE_NORMAL && kind != LINE_EMPTY) {
      startLine = current;
      startPos = 0;
      break;
    }
    current = previous;
    s = lineText(current);
    p = static_cast<int>(s.size()) - 1;
  }
  // 3: forward over whitespace and comment markers to the first code character. A form feed
  // counts as whitespace: in front of the code the next run's reader takes it for a blank.
  current = startLine;
  s = current == line ? std::string_view(text) : lineText(current);
  p = startPos;
  for (;;) {
    const int n = static_cast<int>(s.size());
    while (p < n) {
      const char c = s[p];
      if (IsWhite(c) || c == '\f') {
        ++p;
      } else if (IsCommentSigil(c) && HasMarkerAt(s.data(), n, p)) {
        p += MARKER_LENGTH;
      } else {
        break;
      }
    }
    if (p < n) {
      int q = p;
      while (q > 0 && IsBlank(s[q - 1])) --q;
      if (outPos != nullptr) *outPos = q;
      return current;
    }
    if (current >= line) {
      if (outPos != nullptr) *outPos = p;
      return current;
    }
    ++current;
    if (current == line) {
      if (outPos != nullptr) *outPos = 0;
      return current;
    }
    s = lineText(current);
    p = 0;
  }
}

// ---- Old-style parameter lists -----------------------------------------------------------------

namespace {

struct HeadName {
  std::string name;
  int line;
  int pos;
  int declaration = -1;
};

// Walks back from the ')' over the names of the parameter list; false when it is not a plain list.
bool CollectHeadNames(int closeLine, int closePos, int minLine, std::vector<HeadName>& names) {
  int current = closeLine;
  std::string s = Text(current);
  int p = closePos - 1;
  bool wantName = true;  // a name must come next (walking backward)
  for (;;) {
    if (p < 0) {
      const int previous = current - 1;
      const int kind = KindOf(previous);
      if (previous <= minLine || (kind != LINE_NORMAL && kind != LINE_EMPTY)) return false;
      current = previous;
      s = Text(current);
      p = static_cast<int>(s.size()) - 1;
      continue;
    }
    const char c = s[p];
    if (IsWhite(c)) {
      --p;
    } else if (IsCommentMarkerEnd(s, p)) {
      p -= MARKER_LENGTH;
    } else if (IsNameChar(c)) {
      if (!wantName) return false;
      int b = p;
      while (b > 0 && IsNameChar(s[b - 1])) --b;
      if (s[b] >= '0' && s[b] <= '9') return false;
      if (names.size() >= 16) return false;
      names.push_back(
          {s.substr(static_cast<size_t>(b), static_cast<size_t>(p - b + 1)), current, b});
      wantName = false;
      p = b - 1;
    } else if (c == ',') {
      if (wantName) return false;
      wantName = true;
      --p;
    } else if (c == '(') {
      return !names.empty() && !wantName;
    } else {
      return false;
    }
  }
}

// One character of the text between the ')' and the '{', with where it stands.
struct Spot {
  char c;
  int line;
  int pos;
};

// Builds the parameter text of one declaration from its characters.
bool BuildParameter(const std::vector<Spot>& chars, size_t from, size_t to, bool commit,
                    std::string& out) {
  std::string raw;
  for (size_t k = from; k < to; ++k) raw += chars[k].c;
  // Tokens: words, markers, single characters; whitespace between them remembered.
  out.clear();
  bool pendingBlank = false;
  bool pointerSeen = false;
  size_t i = 0;
  while (i < raw.size()) {
    const char c = raw[i];
    if (IsWhite(c)) {
      pendingBlank = true;
      ++i;
      continue;
    }
    std::string token;
    if (IsSigil(c) && HasMarkerAt(raw.c_str(), static_cast<int>(raw.size()), static_cast<int>(i))) {
      token = raw.substr(i, MARKER_LENGTH);
      if (c == SIGIL_LINE_COMMENT) {
        const int item =
            MarkerItemAt(raw.c_str(), static_cast<int>(raw.size()), static_cast<int>(i));
        if (item < 0) return false;
        std::string comment = ProtectedText(item);
        if (comment.compare(0, 2, "//") == 0) comment.erase(0, 2);
        // A comment text holding the end of a block comment would end it early.
        if (comment.find("*/") != std::string::npos) return false;
        if (commit) {
          const std::string block = "/*" + comment + "*/";
          ProtectedTextList.SetData(static_cast<int32_t>(block.size()), block.data(), item,
                                    nullptr);
        }
        token[0] = token[6] = SIGIL_BLOCK_COMMENT;
      }
      i += MARKER_LENGTH;
    } else if (IsNameChar(c)) {
      size_t e = i;
      while (e < raw.size() && IsNameChar(raw[e])) ++e;
      token = raw.substr(i, e - i);
      i = e;
    } else {
      token = std::string(1, c);
      ++i;
    }
    if (!out.empty()) {
      const char last = out.back();
      const char next = token[0];
      if (pendingBlank && IsNameChar(last) && IsNameChar(next))
        out += ' ';
      else if ((next == '*' || next == '&') && !pointerSeen && IsNameChar(last))
        out += ' ';
    }
    if (token[0] == '*' || token[0] == '&') pointerSeen = true;
    out += token;
    pendingBlank = false;
  }
  return !out.empty();
}

}  // namespace

int ConvertOldStyleParameters(int closeLine, int closePos, int braceLine, int bracePos, int minLine,
                              int* removed) {
  if (removed != nullptr) *removed = 0;
  if (!IsCode(closeLine) || !IsCode(braceLine) || closeLine > braceLine) return 0;
  const std::string closeText = Text(closeLine);
  if (closePos < 0 || closePos >= static_cast<int>(closeText.size()) || closeText[closePos] != ')')
    return 0;
  if (bracePos < 0 || bracePos >= static_cast<int>(Text(braceLine).size()) ||
      Text(braceLine)[bracePos] != '{')
    return 0;
  std::vector<HeadName> names;
  if (!CollectHeadNames(closeLine, closePos, minLine, names)) return 0;

  // The characters between the ')' and the '{'.
  std::vector<Spot> chars;
  for (int l = closeLine; l <= braceLine; ++l) {
    const int kind = KindOf(l);
    if (kind != LINE_NORMAL && kind != LINE_EMPTY) return 0;
    const std::string t = Text(l);
    const int from = l == closeLine ? closePos + 1 : 0;
    const int to = l == braceLine ? bracePos : static_cast<int>(t.size());
    for (int p = from; p < to; ++p) chars.push_back({t[p], l, p});
    if (l != braceLine) chars.push_back({'\n', l, -1});
  }

  // Split into declarations ended by ';'.
  struct Decl {
    size_t from, to;  // [first word, ';' inclusive)
    int marked = -1;
  };
  std::vector<Decl> decls;
  size_t k = 0;
  while (k < chars.size()) {
    // Skip whitespace and comment markers before the declaration.
    auto isMarkerAt = [&](size_t at) {
      if (at + MARKER_LENGTH > chars.size() || !IsCommentSigil(chars[at].c)) return false;
      if (chars[at + MARKER_LENGTH - 1].c != chars[at].c) return false;
      for (int d = 1; d <= 5; ++d)
        if (chars[at + d].c < '0' || chars[at + d].c > '9') return false;
      return true;
    };
    while (k < chars.size() && (IsWhite(chars[k].c) || isMarkerAt(k)))
      k += IsWhite(chars[k].c) ? 1 : MARKER_LENGTH;
    if (k >= chars.size()) break;
    if (!IsNameChar(chars[k].c)) return 0;
    if (decls.size() >= 16) return 0;
    Decl d{k, k};
    bool inIndex = false;
    bool firstWord = true;
    size_t j = k;
    for (; j < chars.size(); ++j) {
      const char c = chars[j].c;
      if (c == ';') break;
      if (isMarkerAt(j)) {
        j += MARKER_LENGTH - 1;
        continue;
      }
      if (IsNameChar(c)) {
        size_t e = j;
        std::string word;
        while (e < chars.size() && IsNameChar(chars[e].c)) word += chars[e++].c;
        if (!inIndex) {
          for (size_t n = 0; n < names.size(); ++n) {
            if (names[n].name != word) continue;
            if (firstWord || names[n].declaration >= 0 || d.marked >= 0) return 0;
            names[n].declaration = static_cast<int>(decls.size());
            d.marked = static_cast<int>(n);
          }
        }
        firstWord = false;
        j = e - 1;
        continue;
      }
      if (c == '[') {
        if (inIndex) return 0;
        inIndex = true;
      } else if (c == ']') {
        if (!inIndex) return 0;
        inIndex = false;
      } else if (inIndex || IsWhite(c) || c == '*' || c == '&' || c == ',') {
      } else {
        return 0;
      }
    }
    if (j >= chars.size() || inIndex || d.marked < 0) return 0;
    d.to = j + 1;
    decls.push_back(d);
    k = j + 1;
  }
  if (decls.empty()) return 0;
  for (const HeadName& n : names)
    if (n.declaration < 0) return 0;

  // Parameter texts (the final ';' dropped): a dry build first, so that nothing is rewritten when
  // the new head would grow too long.
  std::vector<std::string> params(decls.size());
  for (size_t d = 0; d < decls.size(); ++d)
    if (!BuildParameter(chars, decls[d].from, decls[d].to - 1, false, params[d])) return 0;

  // Edits per line: the declarations' characters go, the names are replaced.
  const int firstLine = names.back().line;
  std::vector<std::string> texts;
  for (int l = firstLine; l <= braceLine; ++l) texts.push_back(Text(l));
  struct Edit {
    int line, pos, length;
    int param;  // -1: remove
  };
  std::vector<Edit> edits;
  for (const Decl& d : decls)
    for (size_t j = d.from; j < d.to; ++j)
      if (chars[j].pos >= 0) edits.push_back({chars[j].line, chars[j].pos, 1, -1});
  for (const HeadName& n : names)
    edits.push_back({n.line, n.pos, static_cast<int>(n.name.size()), n.declaration});
  std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) {
    return a.line != b.line ? a.line < b.line : a.pos > b.pos;
  });
  for (const Edit& e : edits) {
    std::string& t = texts[static_cast<size_t>(e.line - firstLine)];
    if (e.param < 0)
      t.erase(static_cast<size_t>(e.pos), 1);
    else
      t.replace(static_cast<size_t>(e.pos), static_cast<size_t>(e.length),
                params[static_cast<size_t>(e.param)]);
  }
  for (const HeadName& n : names)
    if (texts[static_cast<size_t>(n.line - firstLine)].size() >= MAX_HEAD_LINE) return 0;
  // Now the line comments inside declarations become block comments for real.
  for (size_t d = 0; d < decls.size(); ++d)
    BuildParameter(chars, decls[d].from, decls[d].to - 1, true, params[d]);
  for (int l = firstLine; l <= braceLine; ++l)
    SetText(l, texts[static_cast<size_t>(l - firstLine)]);

  int count = 0;
  // Lines between that became empty or blank go, with empty items directly behind them.
  for (int l = braceLine - 1; l > closeLine; --l) {
    if (!IsCode(l)) continue;
    const std::string t = Text(l);
    if (Indent(t) != static_cast<int>(t.size())) continue;
    int last = l;
    while (KindOf(last + 1) == LINE_EMPTY && last + 1 < braceLine) ++last;
    for (int r = last; r >= l; --r) Remove(r);
    braceLine -= last - l + 1;
    count += last - l + 1;
  }
  const int headLine = names.back().line;
  LineRecordAt(headLine)->Level = 0;
  if (headLine != closeLine) LineRecordAt(closeLine)->Level = 0;
  int above = headLine - 1;
  while (KindOf(above) == LINE_EMPTY) {
    Remove(above);
    ++count;
    --above;
  }
  if (removed != nullptr) *removed = count;
  return 1;
}

// ---- ReindentLines
// -------------------------------------------------------------------------------

namespace {

constexpr int BLOCK_STACK_SIZE = 127;

struct BlockEntry {
  int32_t blockClass;
  int32_t step;
  int32_t adjustment;
};

// The state of the first walk. A brace line that an old-style conversion moved is walked again
// from the same state: nothing changes it before the head is handled.
struct WalkState {
  int level = 0;
  int depth = 0;  // entries above the file level, recorded or not
  BlockEntry stack[BLOCK_STACK_SIZE] = {};
  int pendingStep = 0;
  bool namespacePending = false;
  bool overflowed = false;  // some block stood deeper than the recorded entries reach

  int TopClass() const {
    const int top = depth < BLOCK_STACK_SIZE ? depth : BLOCK_STACK_SIZE - 1;
    return stack[top].blockClass;
  }
  void Push(int blockClass, int step, int adjustment) {
    ++depth;
    if (depth < BLOCK_STACK_SIZE)
      stack[depth] = {blockClass, step, adjustment};
    else
      overflowed = true;
    level += step;
  }
  // Takes the top entry off; an entry beyond the recorded ones counts as step 1, no adjustment.
  BlockEntry Pop() {
    const BlockEntry entry =
        depth < BLOCK_STACK_SIZE ? stack[depth] : BlockEntry{BLOCK_NORMAL, 1, 0};
    --depth;
    return entry;
  }
};

bool BeginsWithWord(const std::string& t, const char* word, bool anyCase) {
  const int w = Indent(t);
  const size_t n = std::strlen(word);
  if (t.size() < static_cast<size_t>(w) + n) return false;
  for (size_t k = 0; k < n; ++k) {
    char c = t[static_cast<size_t>(w) + k];
    if (anyCase && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != word[k]) return false;
  }
  return true;
}

}  // namespace

bool IsEndMessageMap(const std::string& t) {
  if (!BeginsWithWord(t, "END_MESSAGE_MAP", false)) return false;
  const int p = SkipBlanks(t, static_cast<size_t>(Indent(t)) + 15);
  return p < static_cast<int>(t.size()) && t[p] == '(';
}

namespace {

bool IsNamespaceLine(const std::string& t) {
  if (!BeginsWithWord(t, "namespace", true)) return false;
  const size_t after = static_cast<size_t>(Indent(t)) + 9;
  return after >= t.size() || !IsNameChar(t[after]);
}

// The text of line l appended to out (nothing when there is no such line).
void AppendLineText(std::string& out, int l) {
  if (Exists(l)) out.append(LineList.TextAt(l), static_cast<size_t>(LineList.LengthAt(l)));
}

// The text in front of the '{' at bracePos of line i back to the last ';', '{' or '}' that no
// parenthesis holds: a ';' of a for head ends no statement. Lines above limit, and lines that
// are no code, end it. Each line's part is followed by a blank; head receives the parts in line
// order, read from the lines where they stand.
void HeadAcrossParensInto(std::string& head, const std::string& text, int bracePos, int i,
                          int limit) {
  static std::vector<std::string_view> parts;  // from the brace line up; serves every call
  parts.clear();
  std::string_view s = std::string_view(text).substr(0, static_cast<size_t>(bracePos));
  int line = i;
  int depth = 0;
  for (;;) {
    int p = static_cast<int>(s.size()) - 1;
    for (; p >= 0; --p) {
      if (p >= 7) {
        // Eight chars without a brace, ';' or parenthesis are passed over at a time.
        uint64_t w;
        std::memcpy(&w, s.data() + p - 7, sizeof w);
        if ((HoldsByte(w, '{') | HoldsByte(w, '}') | HoldsByte(w, ';') | HoldsByte(w, '(') |
             HoldsByte(w, ')')) == 0) {
          p -= 7;
          continue;
        }
      }
      const char c = s[static_cast<size_t>(p)];
      if (c == '{' || c == '}' || (c == ';' && depth == 0) || (c == '(' && depth == 0)) break;
      depth += c == ')' ? 1 : c == '(' ? -1 : 0;
    }
    parts.push_back(s.substr(static_cast<size_t>(p + 1)));
    if (p >= 0) break;
    const int previous = line - 1;
    if (previous <= limit || previous < 0) break;
    const int kind = KindOf(previous);
    if (kind != LINE_NORMAL && kind != LINE_EMPTY) break;
    line = previous;
    s = std::string_view(LineList.TextAt(line), static_cast<size_t>(LineList.LengthAt(line)));
  }
  head.clear();
  for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
    head.append(*part);
    head += ' ';
  }
}

// True when the statement that the '{' at bracePos of line i opens is a control statement: it
// begins with "do" or "else", or a control keyword with its parenthesis stands in it. Such a
// block at file level is no function body, whatever braces a later pass of the run gives it.
// The start of the statement, as FindStatementStart finds it, goes to *start when asked for.
struct StatementStart {
  int line = 0;
  int pos = 0;
};

bool OpensControlBody(const std::string& text, int bracePos, int i, int limit,
                      StatementStart* start = nullptr) {
  static std::string head;  // a block that serves every call
  int startPos = 0;
  const int startLine = FindStatementStart(text.c_str(), bracePos, i, &startPos, limit);
  if (start != nullptr) *start = {startLine, startPos};
  head.clear();
  if (startLine == i)
    head.append(text, 0, static_cast<size_t>(bracePos));
  else
    AppendLineText(head, startLine);
  if (startPos > static_cast<int>(head.size())) return false;
  head.erase(0, static_cast<size_t>(startPos));
  // The statement may start behind its line's indentation, carriage returns and form feeds
  // included: the start found on the brace line itself stands behind them, one found above it
  // stands in front of them, and both read the same "do" or "else".
  size_t word = 0;
  while (word < head.size() && IsLeadWhite(head[word])) ++word;
  if (WordAt(head, word, "do") || WordAt(head, word, "else")) return true;
  // An empty line between the keyword and its parenthesis parts them no more than a blank: the
  // trim of the empty lines inside heads would take it out, and the next run read the head.
  for (int l = startLine + 1; l <= i; ++l) {
    head += ' ';
    if (l == i)
      head.append(text, 0, static_cast<size_t>(bracePos));
    else if (KindOf(l) != LINE_EMPTY)
      AppendLineText(head, l);
  }
  if (HoldsControlHead(head)) return true;
  HeadAcrossParensInto(head, text, bracePos, i, limit);
  return HoldsControlHead(head);
}

// Handles the head of a function body whose '{' stands at bracePos of line i. Returns the number
// of lines an old-style conversion removed (the caller starts the line again), or -1 when none;
// *i moves on when the head line was split. *readAs is set to the class the next run gives the
// block when a part split off as a directive makes it no function's: the statement left below
// opens a control body, or the directive's text (comments included, as directive lines keep
// them) ends in what classifies the block otherwise.
// text is the brace line as it stands, statement the start of its statement as
// FindStatementStart finds it with *limit.
int HandleFunctionHead(int* i, const std::string& text, StatementStart statement, int bracePos,
                       int oldStyle, int* limit, int* readAs) {
  int closePos = 0, startPos = statement.pos;
  const int closeLine = FindCloseParenBack(text.c_str(), bracePos, *i, &closePos, *limit);
  int startLine = statement.line;
  if (closeLine != -1 && ((oldStyle != 0 && closeLine < startLine) ||
                          (closeLine == startLine && closePos < startPos))) {
    int removed = 0;
    if (ConvertOldStyleParameters(closeLine, closePos, *i, bracePos, *limit, &removed) != 0)
      return removed;
  }
  while (startPos > 0 && startLine < *i) {
    const std::string start = Text(startLine);
    // Form feeds and blanks alone behind the statement before are no head: it starts below.
    size_t code = static_cast<size_t>(startPos);
    while (code < start.size() && IsLeadWhite(start[code])) ++code;
    if (code >= start.size()) {
      do ++startLine;
      while (startLine < *i && KindOf(startLine) == LINE_EMPTY);
      startPos = 0;
      break;
    }
    if (startPos >= static_cast<int>(start.size())) break;
    // Nothing but whitespace in front of the head (a carriage return the start stops behind):
    // the line that part would keep is an empty line to the next run's reader, so the head
    // starts with the line as it is.
    size_t lead = 0;
    while (lead < static_cast<size_t>(startPos) && IsLeadWhite(start[lead])) ++lead;
    if (lead >= static_cast<size_t>(startPos)) {
      startPos = 0;
      break;
    }
    // The brace split leaves a line whose code ends in ',' whole; the part in front of the head
    // would no longer end so, and the next run's split would cut it at its brace: with the
    // split on, a line whose part in front holds a brace stays whole, as the next run leaves it.
    if (BracesSplitInRun) {
      const std::string kept = start.substr(0, static_cast<size_t>(startPos));
      const size_t brace = FindBrace(kept);
      if (brace != std::string::npos && static_cast<int>(brace) < CodeEnd(kept)) {
        startPos = 0;
        break;
      }
    }
    Insert(startLine + 1, start.substr(static_cast<size_t>(startPos)), 0, BLOCK_FUNCDEF, 0);
    // A part that begins with '#' is a directive to the next run's reader: it becomes one now,
    // and the head starts below it, as the next run finds it. A part that no directive line
    // can hold (a comment going on over lines, a continued line) stays where it is.
    const bool directive = ReadCodeLineAsDirective(startLine + 1) != 0;
    if (!directive && start[code] == '#') {
      Remove(startLine + 1);
      break;
    }
    // The blanks and carriage returns that now end the part in front are written as nothing
    // (unless a backslash stands before them): they go now, so the call join below sees the
    // line's end as the next run.
    std::string kept = start.substr(0, static_cast<size_t>(startPos));
    size_t keptEnd = kept.size();
    while (keptEnd > 0 && (IsBlank(kept[keptEnd - 1]) || kept[keptEnd - 1] == '\r')) --keptEnd;
    if (keptEnd > 0 && kept[keptEnd - 1] != '\\') kept.resize(keptEnd);
    SetText(startLine, kept);
    // A block comment that now ends the line is one the line-comment pass converts.
    if (LineCommentsConvertedInRun) ConvertTrailingBlockComment(startLine);
    // A call that the part in front ends, held back by the head behind it, is one the next
    // run's call join takes: it is joined now.
    const int joined = JoinWrittenCallEndingOn(startLine, *limit);
    startLine -= joined;
    *i -= joined;
    ++startLine;
    ++*i;
    // Any other part starts a line of its own, whose gaps the next run reads from column 0.
    if (!directive) {
      RetabLineAsRead(startLine, 0);
      // The head that now begins its line is a call to the next run's call join: it takes it.
      // Joined, it may read as a control head to the next run's trim of the empty lines below
      // one, which runs after that join: the empty lines above the brace go now.
      *i -= JoinWrittenCallAbove(startLine, *i);
      if (startLine < *i) *i -= TrimBlankLinesBelowWrittenHead(startLine);
      // A message map end that now begins its line is where the next run's walk stops reading
      // heads back: the head starts below it, and the walk's later heads stop there too. The
      // line itself is no head line then, as that walk reads it.
      if (KindOf(startLine) == LINE_NORMAL && IsEndMessageMap(Text(startLine))) {
        LineRecordAt(startLine)->BlockClass = BLOCK_NULL;
        *limit = startLine;
        startLine = FindStatementStart(text.c_str(), bracePos, *i, &startPos, *limit);
      }
      break;
    }
    LineRecordAt(startLine)->BlockClass = BLOCK_NULL;
    // The next run classifies the block reading back through the directive's text, where a
    // comment is text: a '=' or a struct word in it gives the block that class, and it handles
    // no head.
    const int blockClass = ClassifyBlock(text.c_str(), bracePos, *i);
    if (blockClass != BLOCK_NORMAL) {
      *readAs = blockClass;
      return -1;
    }
    // The next run's walk reads the statement from below the directive: one beginning with
    // "do" or "else" there opens a control body to it, and it handles no head.
    if (OpensControlBody(text, bracePos, *i, *limit)) {
      *readAs = BLOCK_NORMAL;
      return -1;
    }
    startLine = FindStatementStart(text.c_str(), bracePos, *i, &startPos, *limit);
  }
  if (startLine < *i) {
    LineRecordAt(startLine)->BlockClass = BLOCK_FUNCDEF;
    for (int l = startLine + 1; l < *i; ++l) {
      LineRecordAt(l)->BlockClass = BLOCK_FUNCDEF;
      LineRecordAt(l)->Level = 3;
    }
  }
  return -1;
}

// What the first walk asks of a line before it looks closer: the char behind the blanks that
// begin it (0 when none follows), and whether it holds a '{' or a '}' (most lines hold neither:
// the line's facts tell that before any brace is counted).
struct LineLook {
  char first;
  bool braces;
};

LineLook LookAtLine(int i) {
  const char* const text = LineList.TextAt(i);
  const int n = LineList.LengthAt(i);
  int k = 0;
  while (k < n && IsBlank(text[k])) ++k;
  return {k < n ? text[k] : '\0', (FactsOf(i) & (FACT_OPEN_BRACE | FACT_CLOSE_BRACE)) != 0};
}

// The first walk's reading of the lines, one line after the other: a line's level and block
// class follow from the braces above it and its own. FirstWalk handles the heads of the function
// bodies it finds on the way; a walk that handles none reads the lines as the next run's first
// walk reads them, once this run has handled them.
class FirstWalker {
 public:
  FirstWalker(int braceMode, int oldStyle, bool handleHeads)
      : m_(braceMode == 0 ? 0 : 1), oldStyle_(oldStyle), handleHeads_(handleHeads) {}

  // Walks line *i, giving its level and block class. Returns false when an old-style conversion
  // removed lines: the state is as before the line, and *i is the line before the one to walk
  // next. Handling a head may move *i on too.
  bool Step(int* i, int* level, int* blockClass) {
    const LineRecord* record = LineRecordAt(*i);
    if (record->Kind != LINE_NORMAL) {
      *level = state_.level;
      *blockClass = state_.TopClass();
      return true;
    }
    // Most lines hold no brace and begin with no word looked for here: they are not copied.
    const LineLook look = LookAtLine(*i);
    int opens = 0, closes = 0;
    if (look.braces)
      CountCharsBefore(LineList.TextAt(*i), LineList.LengthAt(*i), '{', '}', &opens, &closes);
    if (opens == closes) opens = closes = 0;
    const char first = look.first;
    if (opens >= 1 || first == 'E' || first == 'n' || first == 'N') TextInto(*i, text_);
    if (first == 'E' && IsEndMessageMap(text_)) limit_ = *i;
    if ((first == 'n' || first == 'N') && IsNamespaceLine(text_)) state_.namespacePending = true;
    int adjustment = 0;
    if (opens >= 1) {
      const int bracePos = static_cast<int>(text_.find('{'));
      int blockClass = ClassifyBlock(text_.c_str(), bracePos, *i);
      const int before = state_.level;
      if (state_.namespacePending) {
        if (blockClass == BLOCK_NORMAL && before == 0) blockClass = BLOCK_NAMESPACE;
        state_.Push(blockClass, 0, 0);
        state_.namespacePending = false;
      } else {
        StatementStart start;
        if (blockClass == BLOCK_NORMAL && before == 0 &&
            !OpensControlBody(text_, bracePos, *i, limit_, &start)) {
          blockClass = BLOCK_FUNC;
          int readAs = BLOCK_FUNC;
          const int removed =
              handleHeads_ && conversions_ < Count()
                  ? HandleFunctionHead(i, text_, start, bracePos, oldStyle_, &limit_, &readAs)
                  : -1;
          blockClass = readAs;
          if (removed >= 0) {
            ++conversions_;
            *i -= removed + 1;  // the caller's step brings it to the brace line at its new place
            if (*i < -1) *i = -1;
            return false;
          }
        }
        int step = 1;
        switch (blockClass) {
          case BLOCK_FUNC:
            adjustment = 1;
            break;
          case BLOCK_CLASS:
            adjustment = before > 0 ? m_ : 1;
            break;
          case BLOCK_EXTERN:
            step = before > 0 ? 1 : 0;
            adjustment = before > 0 ? m_ : 0;
            break;
          default:
            adjustment = m_;
            break;
        }
        state_.Push(blockClass, step, adjustment);
      }
      for (int k = 1; k < opens; ++k) state_.Push(BLOCK_NORMAL, 0, 0);
    }
    if (closes >= 1) {
      for (int k = 0; k < closes - 1 && state_.depth > 0; ++k) {
        const BlockEntry entry = state_.Pop();
        state_.level -= entry.step;
        adjustment += entry.adjustment;
      }
      if (state_.depth > 0) {
        const BlockEntry entry = state_.Pop();
        state_.pendingStep = -entry.step;
        adjustment += entry.adjustment;
      } else {
        state_.level = 0;
        adjustment = 0;
        state_.pendingStep = 0;
      }
    }
    const int walked = state_.level - adjustment;
    *level = walked > 0 ? walked : 0;
    *blockClass = state_.TopClass();
    state_.level += state_.pendingStep;
    state_.pendingStep = 0;
    return true;
  }

  // For a walk that stands before line from and has nothing to give before line to: the line in
  // [from, to] before which every block is closed and no namespace waits for its brace, as late
  // as possible, where the walk takes up with the state it starts the file with (its level is 0
  // there: every entry recorded its step) and the END_MESSAGE_MAP line seen last. The lines
  // passed over are read for their braces alone. Returns from when there is no such line, or
  // when a block stood deeper than the recorded entries reach.
  int SkipToFileLevel(int from, int to) {
    if (state_.overflowed) return from;
    int depth = state_.depth;
    bool namespacePending = state_.namespacePending;
    int limit = limit_;
    int resume = from, resumeLimit = limit_;
    for (int l = from; l < to; ++l) {
      if (LineRecordAt(l)->Kind == LINE_NORMAL) {
        int opens = 0, closes = 0;
        const LineLook look = LookAtLine(l);
        if (look.braces)
          CountCharsBefore(LineList.TextAt(l), LineList.LengthAt(l), '{', '}', &opens, &closes);
        if (opens == closes) opens = closes = 0;
        const char first = look.first;
        if (first == 'E' || first == 'n' || first == 'N') TextInto(l, text_);
        if (first == 'E' && IsEndMessageMap(text_)) limit = l;
        if ((first == 'n' || first == 'N') && IsNamespaceLine(text_)) namespacePending = true;
        if (opens >= 1) {
          namespacePending = false;
          depth += opens;
          if (depth >= BLOCK_STACK_SIZE) break;
        }
        depth -= closes < depth ? closes : depth;
      }
      if (depth == 0 && !namespacePending) {
        resume = l + 1;
        resumeLimit = limit;
      }
    }
    if (resume > from) {
      state_ = WalkState();
      limit_ = resumeLimit;
    }
    return resume;
  }

  // The level the walk gives a line without braces that it meets next.
  int LevelAhead() const { return state_.level; }

 private:
  const int m_;
  const int oldStyle_;
  const bool handleHeads_;
  WalkState state_;
  int limit_ = -1;
  int conversions_ = 0;
  std::string text_;
};

void FirstWalk(int braceMode, int oldStyle) {
  FirstWalker walker(braceMode, oldStyle, true);
  for (int i = 0; i < Count(); ++i) {
    int level = 0, blockClass = 0;
    if (!walker.Step(&i, &level, &blockClass)) continue;
    LineRecord* record = LineRecordAt(i);
    record->Level = level;
    record->BlockClass = blockClass;
  }
}

// The line helpers below read a line where it stands.
int SkipBlanksIn(std::string_view s, size_t i) {
  while (i < s.size() && IsBlank(s[i])) ++i;
  return static_cast<int>(i);
}

// True when t at w begins with word, optional blanks and ':' (not "::"); *end is behind the ':'.
bool MatchLabelForm(std::string_view t, int w, const char* word, bool slots, int* end) {
  const size_t n = std::strlen(word);
  if (t.compare(static_cast<size_t>(w), n, word) != 0) return false;
  int p = w + static_cast<int>(n);
  if (slots) {
    const int b = SkipBlanksIn(t, static_cast<size_t>(p));
    if (b == p || t.compare(static_cast<size_t>(b), 5, "slots") != 0) return false;
    p = b + 5;
  }
  p = SkipBlanksIn(t, static_cast<size_t>(p));
  if (p >= static_cast<int>(t.size()) || t[p] != ':') return false;
  *end = p + 1;
  return true;
}

bool MatchKeywordBrace(std::string_view t, int w, const char* word) {
  const size_t n = std::strlen(word);
  if (t.compare(static_cast<size_t>(w), n, word) != 0) return false;
  const int p = SkipBlanksIn(t, static_cast<size_t>(w) + n);
  return p < static_cast<int>(t.size()) && t[p] == '{';
}

bool IsBoxComment(std::string_view t, int w) {
  // The char at w tells most lines before the marker is read.
  if (static_cast<size_t>(w) >= t.size() ||
      (t[w] != SIGIL_LINE_COMMENT && t[w] != SIGIL_BLOCK_COMMENT))
    return false;
  if (!HasMarkerAt(t.data(), static_cast<int>(t.size()), w)) return false;
  const std::string_view c =
      ProtectedTextView(MarkerItemAt(t.data(), static_cast<int>(t.size()), w));
  const size_t n = c.size();
  return n >= 78 && c[3] == '*' && c[4] == '*' && c[n - 4] == '*' && c[n - 3] == '*';
}

bool IsKeepIndentWord(std::string_view t, int w) {
  // Most files keep no such words: their lines are not looked at.
  if (KeepIndentKeywords.GetCount() == 0) return false;
  int e = w;
  while (e < static_cast<int>(t.size()) && IsWordChar(t[e])) ++e;
  if (e == w) return false;
  // The word is read where it stands in the line.
  const std::string_view word(t.data() + w, static_cast<size_t>(e - w));
  for (int k = 0; k < KeepIndentKeywords.GetCount(); ++k)
    if (word == std::string_view(KeepIndentKeywords.TextAt(k))) return true;
  return false;
}

// True when the second walk leaves line text t, its code at w, where it stands at level n: a
// comment that stands right of the level's indentation, or a line of a word that keeps its own.
// A line that continues a block comment is not left: the next run reads it without the
// indentation a walk gave it (its own blanks stay in the comment) and puts it at its level.
bool LeftWhereItStands(std::string_view t, int w, int n) {
  return (w < static_cast<int>(t.size()) && IsCommentSigil(t[w]) &&
          t[w] != SIGIL_COMMENT_MIDDLE && t[w] != SIGIL_COMMENT_LAST &&
          HasMarkerAt(t.data(), static_cast<int>(t.size()), w) &&
          VisualColumn(t.data(), w, ENGINE_TAB_WIDTH, 0) > ENGINE_TAB_WIDTH * n) ||
         IsKeepIndentWord(t, w);
}

// The goto label form of line text t, its code at w: the label's name at column 0 with its ':'
// right behind it, into out; false when the line is no goto label.
bool GotoLabelInto(std::string_view t, int w, std::string& out) {
  const int size = static_cast<int>(t.size());
  int e = w;
  while (e < size && IsNameChar(t[e])) ++e;
  const int colon = SkipBlanksIn(t, static_cast<size_t>(e));
  if (e == w || colon >= size || t[colon] != ':' || (colon + 1 < size && t[colon + 1] == ':'))
    return false;
  out.assign(t.substr(static_cast<size_t>(w), static_cast<size_t>(e - w)));
  out.append(t.substr(static_cast<size_t>(colon)));
  return true;
}

// Gives the lines from..last the indentation of their level.
// Puts text on line i as the next run reads it where the line now stands, the text that stays as
// it was included: text that a pass before the walk moved on the line (a while pulled up behind
// its '}', code behind a brace taken away) gets its gaps at the column it ends up at, and only
// here, once the line's place is known (encoded at its column before, a gap would be encoded
// again at the new one).
void Place(int i, const std::string& text) {
  if (SetLineTextAsRead(i, text) == 0) RetabLineAsRead(i, 0);
}

int SecondWalk(int braceMode, int from = 0, int last = INT_MAX) {
  int rewritten = 0;
  std::string line;  // a block that serves every line
  for (int i = from < 0 ? 0 : from; i < Count() && i <= last; ++i) {
    const LineRecord* record = LineRecordAt(i);
    if (record->Kind == LINE_EMPTY) {
      SetText(i, "\n");
      continue;
    }
    if (record->Kind != LINE_NORMAL) continue;
    const int n = record->Level;
    // The line is read where it stands: it is written only once the walk is through with it.
    const std::string_view t(LineList.TextAt(i), static_cast<size_t>(LineList.LengthAt(i)));
    // A form feed at the start of the code is a blank to the next run's reader, which the
    // indentation would then take: it goes now, with the whitespace around it.
    int w = SkipBlanksIn(t, 0);
    while (w < static_cast<int>(t.size()) && t[w] == '\f')
      w = SkipBlanksIn(t, static_cast<size_t>(w) + 1);
    const std::string_view rest = t.substr(static_cast<size_t>(w));
    const size_t outer = static_cast<size_t>(n > 0 ? n - 1 : 0);  // tabs of a label's level
    if (n > 0 && IsBoxComment(t, w)) {
      line.assign(rest);
      SetText(i, line);
      continue;
    }
    static const struct {
      const char* word;
      bool slots;
      const char* written;
    } kAccess[] = {{"public", false, "public:"},       {"public", true, "public slots:"},
                   {"protected", false, "protected:"}, {"protected", true, "protected slots:"},
                   {"private", false, "private:"},     {"private", true, "private slots:"},
                   {"signals", false, "signals:"}};
    bool done = false;
    // Each access word begins with 'p' or 's': the other lines are not matched against them.
    if (n > 0 && static_cast<size_t>(w) < t.size() && (t[w] == 'p' || t[w] == 's')) {
      for (const auto& form : kAccess) {
        int end = 0;
        if (static_cast<size_t>(w) >= t.size() || t[static_cast<size_t>(w)] != form.word[0])
          continue;
        if (MatchLabelForm(t, w, form.word, form.slots, &end)) {
          line.assign(outer, '\t');
          line += form.written;
          line.append(t.substr(static_cast<size_t>(end)));
          Place(i, line);
          ++rewritten;
          done = true;
          break;
        }
      }
    }
    if (done) continue;
    int end = 0;
    const char first = rest.empty() ? '\0' : rest[0];
    // A comment that ends the line right behind "case" gets a gap from the trailing-comment
    // layout, and the next run reads the word behind it as the label's: so does this one.
    const auto caseWord = [&rest]() {
      if (rest.size() <= 4 || rest.compare(0, 4, "case") != 0) return false;
      if (IsBlank(rest[4])) return true;
      size_t end = rest.size();
      while (end > 4 && IsBlank(rest[end - 1])) --end;
      return (rest[4] == SIGIL_LINE_COMMENT || rest[4] == SIGIL_BLOCK_COMMENT) &&
             end == 4 + static_cast<size_t>(MARKER_LENGTH);
    };
    if (n > 0 && ((first == 'c' && caseWord()) ||
                  (first == 'd' && MatchLabelForm(t, w, "default", false, &end)))) {
      line.assign(outer, '\t');
      line.append(rest);
      Place(i, line);
      ++rewritten;
      continue;
    }
    if (braceMode == 0 && n > 0 &&
        ((first == 'e' && (MatchKeywordBrace(t, w, "else") || MatchKeywordBrace(t, w, "enum"))) ||
         (first == 'd' && MatchKeywordBrace(t, w, "do")))) {
      line.assign(outer, '\t');
      line.append(rest);
      Place(i, line);
      ++rewritten;
      continue;
    }
    // A goto label goes to column 0. The labels and keywords above move sideways with their
    // code: the gaps behind them are written as the next run reads them at their new place.
    // (A label holds its ':': the facts of a line, where they are read, tell most others.)
    if (!KnownToLack(i, FACT_COLON) && GotoLabelInto(t, w, line)) {
      Place(i, line);
      ++rewritten;
      continue;
    }
    // A line left where it stands is written as the next run reads it there.
    if (LeftWhereItStands(t, w, n)) {
      RetabLineAsRead(i, 0);
      continue;
    }
    // The code moves sideways with its indentation: its gaps as the next run reads them there.
    // A last return that the last-return rewrite put at the start of its line stays there.
    const int tabs = n > 0 && !IsLastReturnPutAtStart(i) ? n : 0;
    if (w != tabs || t.find_first_not_of('\t') < static_cast<size_t>(tabs)) {
      line.assign(static_cast<size_t>(tabs), '\t');
      line.append(rest);
      Place(i, line);
    } else {
      RetabLineAsRead(i, 0);
    }
    ++rewritten;
  }
  return rewritten;
}

}  // namespace

namespace {

// The indentation that lines up a line continuing the parenthesis at open of code line i (text t)
// behind it. A last return that the last-return rewrite put at the start of its line stands at
// its level for the next run's re-indentation, which lines up the lines continuing it before
// that rewrite moves the return alone.
std::string RunBehindParen(int i, const std::string& t, size_t open) {
  if (!IsLastReturnPutAtStart(i)) {
    return PadToColumn(VisualColumn(t.c_str(), static_cast<int>(open) + 1, ENGINE_TAB_WIDTH, 0));
  }
  const int w = Indent(t);
  const int tabs = std::max(LevelOf(i), 0);
  const std::string leveled =
      std::string(static_cast<size_t>(tabs), '\t') + t.substr(static_cast<size_t>(w));
  const int at = static_cast<int>(open) - w + tabs;
  return PadToColumn(VisualColumn(leveled.c_str(), at + 1, ENGINE_TAB_WIDTH, 0));
}

// True when text t begins with a line of a star-aligned comment opened above it where the
// re-indentation keeps the indentation as read (brace mode 2): the next run reads that line
// without the blanks in front of its marker, and writes it one blank in from its start.
bool StarCommentLineKeptAtStart(const std::string& t) {
  if (ReindentBraceMode != 2) return false;
  const int w = Indent(t);
  if (w >= static_cast<int>(t.size()) ||
      (t[w] != SIGIL_COMMENT_MIDDLE && t[w] != SIGIL_COMMENT_LAST))
    return false;
  const int item = MarkerItemAt(t.data(), static_cast<int>(t.size()), w);
  return item > 0 && ProtectedRecordAt(item)->StarAligned == 1;
}

// The text of line u behind its indentation, the tabs inside it turned into the blanks they
// stand for where the line stands. A line moved sideways keeps its gaps as wide as they stand and
// has them encoded again at the column it goes to, as the next run reads them there: a tab put in
// for a gap where the line stood a moment before (a walk moves it on at once) would else be read
// at the new column as a gap of another width. A line holding a marker keeps its text.
std::string BodyWithGapsAsBlanks(const std::string& u) {
  const int w = Indent(u);
  const int n = static_cast<int>(u.size());
  if (u.find('\t', static_cast<size_t>(w)) == std::string::npos || FindSigil(u.data(), w, n) < n)
    return u.substr(static_cast<size_t>(w));
  // Each tab stands for at most a tab width of blanks.
  std::string buffer(u);
  buffer.resize(static_cast<size_t>(n) * ENGINE_TAB_WIDTH + 1);
  int to = n;
  const int length =
      ExpandTabsInRange(buffer.data(), w, &to, n, static_cast<int>(buffer.size()));
  if (length < 0) return u.substr(static_cast<size_t>(w));
  return buffer.substr(static_cast<size_t>(w), static_cast<size_t>(length - w));
}

// The text line j had before the walks noted in ParenMovesNoted moved it, where it stands as the
// last of them left it (text u) and holds no marker; u otherwise. Whitespace kept as read (tab
// width 0) is encoded again nowhere: a walk that keeps the gaps as they stand keeps the line's
// text, tabs and all. The relay that lays the gaps anew turns its tabs into blanks all the same,
// and it reads them where the line stood before the first move, as the next run reads it.
const std::string& TextBeforeNotedMoves(int j, const std::string& u) {
  if (ParenMovesNoted == nullptr || (ReadTabWidth == 0 && !ParenLaysGapsAnew)) return u;
  return ParenMovesNoted->Before(j, u);
}

// Lines continuing an open parenthesis line up behind it. Returns the last line written, or -1.
// A line of a star-aligned comment stands where the next run of brace mode 2 writes it.
int LayParenContinuations(int from, int last) {
  int written = -1;
  std::string t;
  for (int i = from < 0 ? 0 : from; i < Count() && i <= last; ++i) {
    if (!IsCode(i) || !HasChar(i, '(')) continue;
    // Only a line that leaves a parenthesis open is copied.
    int depth = ParenBalanceOf(i);
    if (depth <= 0) continue;
    TextInto(i, t);
    const size_t open = t.find('(');
    if (open == std::string::npos || FindBrace(t, open) != std::string::npos) continue;
    const std::string run = RunBehindParen(i, t, open);
    int j = i + 1;
    for (; IsCode(j); ++j) {
      const std::string u = Text(j);
      if (FindBrace(u) != std::string::npos) break;
      // A last return that the last-return rewrite put at the start of its line stays there.
      // A line that a noted walk moved a moment before keeps the gaps it had where it stood
      // then.
      const std::string& read = TextBeforeNotedMoves(j, u);
      SetLineTextAsRead(j, (IsLastReturnPutAtStart(j) || StarCommentLineKeptAtStart(u)
                                ? std::string()
                                : run) +
                               (ParenLaysGapsAnew || &read != &u
                                    ? BodyWithGapsAsBlanks(read)
                                    : u.substr(static_cast<size_t>(Indent(u)))));
      if (ParenMovesNoted != nullptr && !ParenLaysGapsAnew) {
        LineTextsBefore::Texts& move = ParenMovesNoted->lines[j];
        if (&read == &u) move.before = u;
        move.after = Text(j);
      }
      written = j;
      depth += ParenBalance(u);
      if (depth <= 0) break;
    }
    i = j;
  }
  return written;
}

}  // namespace

bool ParenLaysGapsAnew = false;
LineTextsBefore* ParenMovesNoted = nullptr;

int AlignParenContinuations(int from, int last) {
  return LayParenContinuations(from, last);
}

namespace {

// True when code line i, reached afresh by the walk of AlignParenContinuations, opens a run of
// lines continuing a parenthesis: it leaves one open, and no brace stands behind its first '('.
bool OpensParenRun(int i) {
  if (!IsCode(i) || !HasChar(i, '(')) return false;
  const char* t = LineList.TextAt(i);
  const int n = LineList.LengthAt(i);
  if (CountCharBefore(t, n, '(') <= CountCharBefore(t, n, ')')) return false;
  const std::string text(t, static_cast<size_t>(n));
  const size_t open = text.find('(');
  return open != std::string::npos && FindBrace(text, open) == std::string::npos;
}

// The walk of AlignParenContinuations over [from, last], changing nothing: true when it walks
// line below (last + 1 unless named: a line that comes to follow last) otherwise than a walk
// starting there: a run of lines continuing an open parenthesis goes on to it, or ends at its
// brace where that line would open a run of its own.
bool ParenRunOpenBelow(int from, int last, int below = -1) {
  if (below < 0) below = last + 1;
  for (int i = from < 0 ? 0 : from; i < Count() && i <= last; ++i) {
    if (!OpensParenRun(i)) continue;
    int depth = CountCharBefore(LineList.TextAt(i), LineList.LengthAt(i), '(') -
                CountCharBefore(LineList.TextAt(i), LineList.LengthAt(i), ')');
    int j = i + 1;
    for (; j > last || IsCode(j); ++j) {
      if (j > last) {
        if (!IsCode(below)) return false;
        return FindBrace(Text(below)) == std::string::npos || OpensParenRun(below);
      }
      const std::string u = Text(j);
      const bool brace = FindBrace(u) != std::string::npos;
      if (brace) break;
      depth += ParenBalance(u);
      if (depth <= 0) break;
    }
    i = j;
  }
  return false;
}

// The walk of AlignParenContinuations over [from, line], changing nothing: the line whose open
// parenthesis it takes line along behind, in a run of lines continuing it (a brace on line ends
// that run there), or -1.
int ParenRunTaking(int from, int line) {
  for (int i = from < 0 ? 0 : from; i < Count() && i < line; ++i) {
    if (!OpensParenRun(i)) continue;
    int depth = ParenBalanceOf(i);
    int j = i + 1;
    for (; IsCode(j); ++j) {
      if (j == line) return i;
      const std::string u = Text(j);
      if (FindBrace(u) != std::string::npos) break;
      depth += ParenBalance(u);
      if (depth <= 0) break;
    }
    i = j;
  }
  return -1;
}

// True when the walk of AlignParenContinuations over [from, line] takes line along in a run of
// lines continuing a parenthesis opened above it (a brace on line ends that run there).
bool ParenRunReaches(int from, int line) {
  return ParenRunTaking(from, line) >= 0;
}

// Line at, which a run of lines continuing a parenthesis above reaches, now holds a brace that
// ends the run there: the walk passes over it, and the lines below that the run took along get
// the layout of the second walk, up to a brace or a line that opens a run of its own. The
// parenthesis that line at leaves open opens no run there either: the lines that continued it
// as a run of their own are walked afresh to its end, past the runs they open.
void LayOutLinesBelowEndedParenRun(int at) {
  if (!HasChar(at, '{') && !HasChar(at, '}')) return;
  if (!ParenRunReaches(CodeRunStart(at), at)) return;
  const int continuedTo = LastParenContinuation(at, Text(at));
  bool runOpened = false;
  for (int j = at + 1; IsCode(j) && (!runOpened || j <= continuedTo); ++j) {
    if (FindBrace(Text(j)) != std::string::npos) break;
    SecondWalk(ReindentBraceMode, j, j);
    if (OpensParenRun(j)) {
      runOpened = true;
      const int written = AlignParenContinuations(j, j);
      if (written < 0) break;
      j = written;
    }
  }
}

void ThirdWalk() {
  LayParenContinuations(0, INT_MAX);
}

// File-level declarations of functions are marked as such.
void FourthWalk() {
  for (int i = 0; i < Count(); ++i) {
    const LineRecord* record = LineRecordAt(i);
    if (record->Kind != LINE_NORMAL || record->Level != 0 || record->BlockClass != BLOCK_NULL)
      continue;
    // The stored texts are zero-terminated: the lines are read where they stand. A head begins
    // with a name (or the "::" of one), which the comment lines among these do not.
    const char* const text = LineList.TextAt(i);
    int w = 0;
    while (IsBlank(text[w])) ++w;
    if (!IsNameChar(text[w]) && text[w] != ':') continue;
    const int open = IsFunctionHead(text);
    if (open <= 0) continue;
    int pos = 0;
    const int line = FindMatchingParen(text, open, i, &pos, 1);
    if (line < 0) continue;
    const std::string_view u(LineList.TextAt(line), static_cast<size_t>(LineList.LengthAt(line)));
    size_t p = static_cast<size_t>(pos);
    while (p < u.size() && IsBlank(u[p])) ++p;
    while (p < u.size() && IsNameChar(u[p])) ++p;
    while (p < u.size() && IsBlank(u[p])) ++p;
    if (p >= u.size() || u[p] != ';') continue;
    for (int l = i; l <= line; ++l) {
      LineRecord* r = LineRecordAt(l);
      if (r->Level == 0 && r->BlockClass == BLOCK_NULL) r->BlockClass = BLOCK_FUNCHDR;
    }
    i = line;
  }
}

// The marks of the fourth walk again, for the text as it stands now: a brace put in since ends
// the parenthesis scan of a head there, which the next run's walk reads as no declaration.
void MarkFunctionDeclarationsAgain() {
  for (int i = 0; i < Count(); ++i) {
    LineRecord* r = LineRecordAt(i);
    if (r->BlockClass == BLOCK_FUNCHDR) r->BlockClass = BLOCK_NULL;
  }
  FourthWalk();
}

// Mode 2 keeps the indentation as read. A form feed that still stands first in it (the reader
// took only the first one) is a blank to the next run's reader: the form feeds of the indentation
// become blanks now.
void FormFeedsOfIndentationAsBlanks() {
  std::string t;
  for (int i = 0; i < Count(); ++i) {
    if (!IsCode(i) || !HasChar(i, '\f')) continue;
    TextInto(i, t);
    size_t w = static_cast<size_t>(Indent(t));
    if (w >= t.size() || t[w] != '\f') continue;
    while (w < t.size() && (t[w] == '\f' || IsBlank(t[w]))) {
      if (t[w] == '\f') t[w] = ' ';
      ++w;
    }
    SetLineTextAsRead(i, t);
  }
}

}  // namespace

void LayOutLinesBelowJoinedBrace(int at) {
  if (!LinesReindented || ReindentBraceMode == 2 || !IsCode(at)) return;
  LayOutLinesBelowEndedParenRun(at);
}

int ParenRunStartAbove(int line) {
  // The walk stands at the line below any line that is no code: a run ends there.
  const int start = ParenRunTaking(CodeRunStart(line), line);
  return start >= 0 ? start : line;
}

int LastParenContinuation(int i, std::string_view t) {
  int depth = ParenBalance(t);
  int last = i;
  for (int j = i + 1; depth > 0 && IsCode(j); ++j) {
    const std::string u = Text(j);
    if (FindBrace(u) != std::string::npos) break;
    last = j;
    depth += ParenBalance(u);
  }
  return last;
}

bool LaterSplitLeavesLineAtItsLevel(int from, int i) {
  return from >= 0 && from <= i && !ParenRunReaches(from, i);
}

void StartReindentRun(int braceMode) {
  ReindentBraceMode = braceMode == 1 || braceMode == 2 ? braceMode : 0;
  headCommentsEncoded.clear();
}

int PlaceWrittenGotoLabel(int i) {
  if (!LinesReindented || ReindentBraceMode == 2 || KindOf(i) != LINE_NORMAL) return 0;
  const std::string t = Text(i);
  const int w = Indent(t);
  // The words that the second walk's rules ahead of the goto label's take.
  for (const char* word : {"public", "protected", "private", "signals", "default", "case"}) {
    int end = 0;
    if (MatchLabelForm(t, w, word, false, &end)) return 0;
  }
  std::string line;
  if (IsBoxComment(t, w) || !GotoLabelInto(t, w, line) || line == t) return 0;
  Place(i, line);
  OpenParenReader reader;
  if (reader.Continues(i)) reader.LayOut(i);
  return 1;
}

namespace {

// The lines whose gaps the re-indentation's walks encoded where they put them, with their texts
// from before that. The condition walk behind them moves a line continuing a condition on from
// behind its open parenthesis to behind its keyword, as the next run does: it takes the line as
// the walks left it, so that the line is encoded once, where it ends up (encoded behind the
// parenthesis first, a gap that ends at a tab stop there would come back as a tab read at the
// keyword's column, and the next run, moving the written line the same way, at another width).
LineTextsBefore reindentEncoded;
bool reindentEncodedTaken = false;  // while the condition walk behind the re-indentation runs

// The text line l had before the re-encoding of the re-indentation's walks where it stands as
// that encoding left it (text u), and its comments that encoding changed still hold what it left
// them; u otherwise. Those comments get their texts from before back with it: their insides were
// encoded behind the parenthesis too, and the line's move encodes them where it puts them. The
// opening piece of a comment over lines is one of them (its inside is encoded up to the line's
// end, as a line comment's is); a line going on with a comment from above is not re-encoded.
const std::string& TextBeforeReindentEncoding(int l, const std::string& u) {
  const LineTextsBefore::Texts* texts = reindentEncodedTaken ? reindentEncoded.Left(l, u) : nullptr;
  if (texts == nullptr) return u;
  const int n = static_cast<int>(u.size());
  for (int p = FindSigil(u.data(), 0, n); p < n; p = FindSigil(u.data(), p + 1, n)) {
    const char sigil = u[static_cast<size_t>(p)];
    if (sigil != SIGIL_LITERAL && sigil != SIGIL_BLOCK_COMMENT && sigil != SIGIL_LINE_COMMENT &&
        sigil != SIGIL_COMMENT_FIRST)
      return u;
  }
  const std::vector<LineTextsBefore::CommentTexts>& comments = texts->comments;
  for (const LineTextsBefore::CommentTexts& c : comments)
    if (comments::ProtectedView(c.item) != c.after) return u;
  for (const LineTextsBefore::CommentTexts& c : comments) comments::SetProtected(c.item, c.before);
  return texts->before;
}

}  // namespace

int ReindentLines(int braceMode, int oldStyleParameters) {
  ReindentBraceMode = braceMode;
  reindentEncoded.lines.clear();
  headCommentsEncoded.clear();
  FirstWalk(braceMode, oldStyleParameters);
  if (braceMode == 2) {
    FormFeedsOfIndentationAsBlanks();
    return 0;
  }
  int rewritten = 0;
  {
    // The second walk puts a line at its level, the third may move it on behind an open
    // parenthesis: its gaps are encoded once, where it ends up. While the encoding waits, a line
    // the second walk moved holds its code as read behind the tabs of its level, which the third
    // walk takes from there.
    const RetabsDeferred deferred(&reindentEncoded);
    rewritten = SecondWalk(braceMode);
    ThirdWalk();
  }
  FourthWalk();
  return rewritten;
}

// ---- Condition continuations and single-statement bodies
// ------------------------------------------

namespace {

// For each of kControlWords, in its order: the position of the '(' behind the word's first
// occurrence in t when that occurrence counts (no word char before it, only blanks between it and
// the '('), else -1. Only a word that ends before a '(' can count, so the walk goes from '(' to
// '(' and looks for the word's first occurrence only when one stands there: that occurrence's '('
// would come first, so the first such word decides.
void KeywordParens(const std::string& t, int (&open)[4]) {
  bool decided[4] = {false, false, false, false};
  for (int k = 0; k < 4; ++k) open[k] = -1;
  for (size_t paren = t.find('('); paren != std::string::npos; paren = t.find('(', paren + 1)) {
    size_t end = paren;
    while (end > 0 && IsBlank(t[end - 1])) --end;
    const int k = ControlWordEndingAt(t, end);
    if (k < 0 || decided[k]) continue;
    decided[k] = true;
    const size_t at = end - kControlWords[k].size();
    if (t.find(kControlWords[k]) == at && (at == 0 || !IsWordChar(t[at - 1])))
      open[k] = static_cast<int>(paren);
  }
}

// The line behind the condition of the keyword of line i, and the position of its first code
// character; -1 when the condition does not close.
int ConditionEnd(const std::string& t, int open, int i, const char* keyword, int* pos) {
  const int flags = std::strcmp(keyword, "for") == 0 ? 1 : 0;
  return FindMatchingParen(t.c_str(), open, i, pos, flags);
}

bool StartsWithBrace(const std::string& t) {
  const int w = Indent(t);
  return w < static_cast<int>(t.size()) && (t[w] == '{' || t[w] == '}');
}

// A body line for re-indenting: its code ends in a ';' that is not all of it.
bool IsAlignableStatement(const std::string& t) {
  if (StartsWithBrace(t)) return false;
  const int w = Indent(t);
  const int end = CodeEnd(t);
  return end > w + 1 && t[end - 1] == ';';
}

// A body line for bracing: it holds a ';' and only comments follow its first ';'. A brace of its
// own that no brace of it closes, or that closes none of it, would pair with a brace put in. A
// '(' it leaves open goes on below it, past its ';': a '}' behind the line would stand inside
// that parenthesis.
bool IsBraceableStatement(const std::string& t) {
  if (StartsWithBrace(t) || ParenBalance(t) > 0) return false;
  int depth = 0;
  for (const char c : t) {
    depth += c == '{' ? 1 : c == '}' ? -1 : 0;
    if (depth < 0) return false;
  }
  if (depth != 0) return false;
  const size_t semi = t.find(';');
  if (semi == std::string::npos) return false;
  const int n = static_cast<int>(t.size() - semi - 1);
  return CodeStartAfterComments(t.c_str() + semi + 1, n) == n;
}

// Position behind a standalone "else" followed only by comments, or -1.
int LoneElse(const std::string& t) {
  const size_t at = t.find("else");
  if (at == std::string::npos || (at > 0 && IsWordChar(t[at - 1]))) return -1;
  const size_t after = at + 4;
  if (OnlyCommentsFollow(t.c_str() + after, static_cast<int>(t.size() - after)) == 0) return -1;
  return static_cast<int>(after);
}

// Whether the re-indentation's walk takes the block that a '{' at bracePos of line i at file
// level opens for a function's body. Its search for the statement's start stops at the last
// message map end above, as the walk's does.
bool OpensFunctionBodyAtFileLevel(const std::string& text, int bracePos, int i) {
  int limit = -1;
  for (int l = i - 1; l >= 0 && limit < 0; --l)
    if (KindOf(l) == LINE_NORMAL && FirstAfterBlanks(l) == 'E' && IsEndMessageMap(Text(l)))
      limit = l;
  return !OpensControlBody(text, bracePos, i, limit);
}

// Tells whether the walk reads the head of the block that the next brace below line e opens back
// across parentheses over the last ';' of line e (a ')' below that no '(' there opens): a '}'
// put in behind line e would end that head there, and the next run's walk would read the block
// afresh (at file level a function's body in place of a control body).
//
// With S the balance of ')' over '(' from a fixed point on, the backward reading from the brace
// stops at a ';' or behind a '(' where S is at least S at the brace: the brace holds the ';' of
// e when S at the brace is above S behind that ';' and above S at every ';', and behind every
// '(', between them. One scan from a statement to the brace (or to the '}' or line that is no
// code, which hold nothing) gives S at the start of each line on the way and the highest of
// those values from each line on: the statements below the first one are answered from them. The
// pass asks down the list and puts its lines in above the next line it asks about; the lines are
// told by their distance from the list's end, which that leaves as it is.
class HeadBelowReader {
 public:
  bool Held(int e);
  // The pass put in, took out or changed lines up to line through only.
  void Edited(int through) { topKey_ = std::min(topKey_, Count() - through - 1); }

 private:
  static constexpr int kNone = INT_MIN;
  // Walks chars of t from `from` on; false at a brace (its position in *brace).
  bool Walk(const std::string& t, size_t from, int& balance, int& highest, size_t* brace) {
    for (size_t k = from; k < t.size(); ++k) {
      const char c = t[k];
      if (c == '{' || c == '}') {
        *brace = k;
        return false;
      }
      if (c == ';') highest = std::max(highest, balance);
      if (c == '(') highest = std::max(highest, balance - 1);
      balance += c == ')' ? 1 : c == '(' ? -1 : 0;
    }
    return true;
  }
  bool Scan(int e, size_t semi);

  int baseKey_ = 0;      // the key of the line that starts[0] and highest[0] belong to
  int topKey_ = -1;      // lines with keys topKey_ down to endKey_ are held
  int endKey_ = 0;       // the line of the brace, or the '}' or line that ends the scan
  bool opens_ = false;   // it ends at a '{'
  int braceBalance_ = 0;
  std::vector<int> starts_;   // S at the start of the line
  std::vector<int> highest_;  // the highest value from the line's start to the end of the scan
  std::string t_;
};

bool HeadBelowReader::Scan(int e, size_t semi) {
  int balance = 0, highest = 0;
  size_t brace = 0;
  starts_.clear();
  highest_.clear();
  baseKey_ = topKey_ = Count() - e - 1;
  endKey_ = topKey_ + 1;  // nothing held
  opens_ = false;
  ++ScanWork.headBelowLines;
  if (!Walk(t_, semi + 1, balance, highest, &brace)) return t_[brace] == '{' && balance > highest;
  const int first = highest;
  for (int l = e + 1;; ++l) {
    ++ScanWork.headBelowLines;
    const int kind = KindOf(l);
    starts_.push_back(balance);
    highest_.push_back(kNone);
    endKey_ = Count() - l;
    if (kind == LINE_EMPTY) continue;
    if (kind != LINE_NORMAL) break;
    TextInto(l, t_);
    int line = kNone;
    if (!Walk(t_, 0, balance, line, &brace)) {
      highest_.back() = line;
      opens_ = t_[brace] == '{';
      braceBalance_ = balance;
      break;
    }
    highest_.back() = line;
  }
  for (size_t k = highest_.size() - 1; k-- > 0;) highest_[k] = std::max(highest_[k], highest_[k + 1]);
  return opens_ && braceBalance_ > std::max(first, highest_[0]);
}

bool HeadBelowReader::Held(int e) {
  if (!IsCode(e)) return false;
  TextInto(e, t_);
  const size_t semi = t_.rfind(';');
  if (semi == std::string::npos) return false;
  const int key = Count() - e;
  // A line held above the one that ends the scan has no brace.
  if (key > topKey_ || key <= endKey_) return Scan(e, semi);
  const size_t at = static_cast<size_t>(baseKey_ - key);
  int balance = starts_[at];
  for (size_t k = 0; k <= semi; ++k) balance += t_[k] == ')' ? 1 : t_[k] == '(' ? -1 : 0;
  int highest = balance;
  size_t brace = 0;
  Walk(t_, semi + 1, balance, highest, &brace);
  return opens_ && braceBalance_ > std::max(highest, highest_[at + 1]);
}

// The control words' parentheses on line text t of line i (-1 for a word not there), with the
// lines their conditions end on and the positions there, as ConditionEnd gives them.
struct HeadConditions {
  int opens[4];
  int ends[4];
  int pos[4];
};

void ReadHeadConditions(const std::string& t, int i, HeadConditions& heads) {
  KeywordParens(t, heads.opens);
  for (int k = 0; k < 4; ++k) {
    heads.ends[k] = -1;
    heads.pos[k] = 0;
    if (heads.opens[k] >= 0)
      heads.ends[k] = ConditionEnd(t, heads.opens[k], i, kControlWords[k].data(), &heads.pos[k]);
  }
}

// The furthest line behind the condition of a control head of line i that goes on over lines,
// or -1: the lines between stand inside that condition.
int ReachOf(const HeadConditions& heads, int i) {
  int reach = -1;
  for (int k = 0; k < 4; ++k)
    if (heads.opens[k] >= 0 && heads.ends[k] > i + 1 && heads.ends[k] > reach)
      reach = heads.ends[k];
  return reach;
}

// The same, read from line text t.
int ConditionReach(const std::string& t, int i) {
  HeadConditions heads;
  ReadHeadConditions(t, i, heads);
  return ReachOf(heads, i);
}

void Reindent(int line, int level) {
  const std::string t = Text(line);
  LineRecordAt(line)->Level = level;
  // A last return that the last-return rewrite put at the start of its line stays there: a
  // relay later in the run lines up a head's statement again, which the next run's walk does
  // before that rewrite.
  const int tabs = level > 0 && !IsLastReturnPutAtStart(line) ? level : 0;
  SetLineTextAsRead(line, std::string(static_cast<size_t>(tabs), '\t') +
                              t.substr(static_cast<size_t>(Indent(t))));
}

int InsertBraceLine(int index, int level, char brace) {
  const int tabs = level > 0 ? level : 0;
  return Insert(index, std::string(static_cast<size_t>(tabs), '\t') + brace, tabs, BLOCK_NULL, 0);
}

}  // namespace

namespace {

// The text of line l with the texts of the items its markers stand for.
std::string TextWithItems(int l) {
  std::string out = Text(l);
  const int n = static_cast<int>(out.size());
  for (int p = FindSigil(out.data(), 0, n); p < n; p = FindSigil(out.data(), p + 1, n)) {
    const int item = MarkerItemAt(out.data(), n, p);
    if (item <= 0) continue;
    out += ProtectedTextView(item);
    p += MARKER_LENGTH - 1;
  }
  return out;
}

// Line l, just lined up behind a condition's keyword with indentation tabs and blanks, may be
// one that the next run's second walk leaves where it stands (a comment line) while its
// parenthesis walk lines it up behind a parenthesis left open above it: that walk moves it from
// there, and this one back, each reading its gaps at the column it puts the line at. They are
// moved so now until the line reads back the same.
void SettleLineLeftWhereItStands(int l, int tabs, int blanks, OpenParenReader& behindParen) {
  std::string t = Text(l);
  if (!LeftWhereItStands(t, Indent(t), LevelOf(l)) || !behindParen.Continues(l)) return;
  const std::string indentation =
      std::string(static_cast<size_t>(tabs), '\t') + std::string(static_cast<size_t>(blanks), ' ');
  for (int round = 0; round < 4; ++round) {
    const std::string placed = TextWithItems(l);
    behindParen.LayOut(l);
    t = Text(l);
    SetText(l, indentation + t.substr(static_cast<size_t>(Indent(t))));
    RetabLineAsRead(l, tabs + blanks + 1);
    if (TextWithItems(l) == placed) return;
  }
}

// Lines continuing a control head's condition line up behind its keyword; a single statement
// behind the head, or behind a lone else, gets the body's level. Heads on lines from..last.
int AlignConditionContinuations(int from, int last) {
  int count = 0;
  std::string t;
  OpenParenReader behindParen;  // asked about kept lines only
  if (from < 0) from = 0;
  for (int i = from; i < Count() && i <= last; ++i) {
    if (!IsCode(i) || !HasChar(i, '(')) continue;  // every control head has its parenthesis
    // Without a control word in front of a '(' each keyword's parenthesis is missing: such a
    // line is not copied.
    if (!ControlWordBeforeParen(i))
      continue;
    TextInto(i, t);
    const int level = LevelOf(i);
    int opens[4];
    KeywordParens(t, opens);
    for (int k = 0; k < 4; ++k) {
      const char* const keyword = kControlWords[k].data();
      const int open = opens[k];
      if (open < 0) continue;
      int pos = 0;
      const int e = ConditionEnd(t, open, i, keyword, &pos);
      if (e <= i) continue;
      if (e > i + 1) {
        // The heads among the condition's lines, written anew here, line up their own
        // conditions and statements again, as the walk over the whole list does behind them.
        last = std::max(last, e - 1);
        int together = 0;
        while (open + together < static_cast<int>(t.size()) &&
               (t[open + together] == '(' || t[open + together] == ')'))
          ++together;
        const int width = static_cast<int>(std::strlen(keyword)) + together;
        for (int l = i + 1; l < e; ++l) {
          if (!IsCode(l)) continue;
          const std::string u = Text(l);
          const std::string& read = TextBeforeReindentEncoding(l, u);
          const std::string body = read.substr(static_cast<size_t>(Indent(read)));
          int parens = 0;
          while (parens < static_cast<int>(body.size()) &&
                 (body[parens] == '(' || body[parens] == ')'))
            ++parens;
          const int blanks = width - parens > 1 ? width - parens : 1;
          SetText(l, std::string(static_cast<size_t>(level), '\t') +
                         std::string(static_cast<size_t>(blanks), ' ') + body);
          RetabLineAsRead(l, level + blanks + 1);
          SettleLineLeftWhereItStands(l, level, blanks, behindParen);
        }
      }
      // The statement is left where a block that the head's line opens gives it the body's
      // level. That level without such a block comes from an earlier move of this walk, which a
      // relay's walks may have undone since (they line the statement up behind a parenthesis
      // its head leaves open): the next run's walk finds the head's level there and moves it,
      // and so does this one.
      // A '{' in front of the keyword opens no block for the head: the next run's first walk
      // gives the statement the head's level, as the walk found it here.
      if (!IsCode(e) ||
          (LevelOf(e) == level + 1 && t.find('{', static_cast<size_t>(open)) != std::string::npos))
        continue;
      const std::string u = Text(e);
      if (pos != Indent(u) || !IsAlignableStatement(u)) continue;
      if (WordAt(u, static_cast<size_t>(pos), keyword)) continue;
      Reindent(e, level + 1);
      // A parenthesis the statement leaves open moved with it: the lines continuing it follow.
      // The heads among them, written anew, move their own statements again, as the walk over
      // the whole list does behind them.
      last = std::max(last, AlignParenContinuations(e, e));
      ++count;
      break;
    }
  }
  for (int i = from; i < Count() && i <= last; ++i) {
    if (!IsCode(i) || !HasText(i, "else") || LoneElse(Text(i)) < 0) continue;
    int candidate = i + 1;
    if (KindOf(candidate) == LINE_EMPTY) ++candidate;
    const int level = LevelOf(i);
    // As behind a head: the body's level counts as reached only where the else's line opens
    // the block that gives it.
    if (!IsCode(candidate) || (LevelOf(candidate) == level + 1 && HasChar(i, '{'))) continue;
    if (!IsAlignableStatement(Text(candidate))) continue;
    Reindent(candidate, level + 1);
    AlignParenContinuations(candidate, candidate);
    ++count;
  }
  return count;
}

namespace {

// The control heads above line: the lines above it are walked up, over empty lines, to a line
// that is neither code nor empty or past a line with a brace (no condition goes on across
// either); for every control word whose parenthesis opens on a line, visit(h, text, k, open) is
// asked with the line's text. Returns the first line visit answers true for, or -1.
template <typename Visit>
int ControlHeadAbove(int line, Visit&& visit) {
  std::string t;
  for (int h = line - 1; h >= 0; --h) {
    const int kind = KindOf(h);
    if (kind == LINE_EMPTY) continue;
    if (kind != LINE_NORMAL) break;
    if (HasChar(h, '(') && ControlWordBeforeParen(h)) {
      TextInto(h, t);
      int opens[4];
      KeywordParens(t, opens);
      for (int k = 0; k < 4; ++k)
        if (opens[k] >= 0 && visit(h, static_cast<const std::string&>(t), k, opens[k])) return h;
    }
    if (HasChar(h, '{') || HasChar(h, '}')) break;
  }
  return -1;
}

// True when AlignConditionContinuations takes code line e for the single statement of a control
// head or a lone else above it and lines up from there the lines continuing a parenthesis that
// line e leaves open: the walk opens a run at that line, whatever run of a parenthesis above it
// a brace on it ended. The heads are looked for up to a line with a brace, across which no
// condition goes on.
bool ConditionWalkLaysOutFrom(int e) {
  if (!IsCode(e)) return false;
  const std::string u = Text(e);
  if (!IsAlignableStatement(u)) return false;
  if (ControlHeadAbove(e, [&](int h, const std::string& t, int k, int open) {
        const char* const keyword = kControlWords[k].data();
        int pos = 0;
        if (ConditionEnd(t, open, h, keyword, &pos) != e) return false;
        if (LevelOf(e) == LevelOf(h) + 1 &&
            t.find('{', static_cast<size_t>(open)) != std::string::npos)
          return false;
        return pos == Indent(u) && !WordAt(u, static_cast<size_t>(pos), keyword);
      }) >= 0)
    return true;
  // A lone else right above, or above one empty line.
  int above = e - 1;
  if (KindOf(above) == LINE_EMPTY) --above;
  return IsCode(above) && HasText(above, "else") && LoneElse(Text(above)) >= 0 &&
         !(LevelOf(e) == LevelOf(above) + 1 && HasChar(above, '{'));
}

}  // namespace



// The lines of the statements that braces now hold (the head's or else's line with a brace put
// in, the brace lines, the single statement) are laid out as the next run's re-indentation lays
// them out: at the levels its first walk gives them (the braces of a line other than the one put
// in decide where it stands, and what stands behind the '}' put in), a label at the start of the
// line, an else line with its '{' a level back. lines ascends. Mode 2 keeps the indentation as
// read: the lines only get the levels, which the passes behind read (the next run's declaration
// alignment indents a run below a '{' put in at the level that brace gives it).
void LayOutBracedLines(const std::vector<int>& lines) {
  if (!LinesReindented || lines.empty()) return;
  FirstWalker walker(ReindentBraceMode, 0, false);
  size_t next = 0;
  int skimmedTo = -1;  // the walk is taken up at most once on the way to each line
  for (int i = 0; i < Count() && next < lines.size(); ++i) {
    if (lines[next] > i && lines[next] > skimmedTo) {
      skimmedTo = lines[next];
      i = walker.SkipToFileLevel(i, std::min(lines[next], Count()));
      if (i >= Count()) break;
    }
    int level = 0, blockClass = 0;
    walker.Step(&i, &level, &blockClass);
    if (i != lines[next]) continue;
    LineRecordAt(i)->Level = level;
    if (ReindentBraceMode != 2) SecondWalk(ReindentBraceMode, i, i);
    ++next;
  }
}

}  // namespace

int AlignContinuationLines() {
  reindentEncodedTaken = true;
  const int count = AlignConditionContinuations(0, INT_MAX);
  reindentEncodedTaken = false;
  for (const auto& [line, texts] : reindentEncoded.lines)
    if (Exists(line) && RecordOf(line)->BlockClass == BLOCK_FUNCDEF)
      for (const LineTextsBefore::CommentTexts& c : texts.comments)
        headCommentsEncoded.insert_or_assign(c.item, c);
  reindentEncoded.lines.clear();
  return count;
}

bool GiveHeadCommentsTextsBeforeReindent(int i) {
  if (headCommentsEncoded.empty() || !Exists(i)) return false;
  const std::string_view t = ViewOf(i);
  const int n = static_cast<int>(t.size());
  bool given = false;
  ForEachCommentMarker(t.data(), n, [&](int item, char) {
    const auto found = headCommentsEncoded.find(item);
    if (found == headCommentsEncoded.end()) return;
    if (comments::ProtectedView(item) == found->second.after) {
      comments::SetProtected(item, found->second.before);
      given = true;
    }
    headCommentsEncoded.erase(found);
  });
  return given;
}

int AttachBracesBehindTakenOutLines() {
  if (!BracesAttachedInReindentRun()) return 0;
  std::vector<int> braced;
  int count = AttachBracesToKeywords(&braced);
  // The keyword's line now opens the block, which the next run's walk reads from its braces; the
  // parenthesis it leaves open moved with it.
  LayOutBracedLines(braced);
  for (const int l : braced) {
    RelayContinuationsOfMovedLines(l, l);
    LayOutLinesBelowEndedParenRun(l);
  }
  std::vector<int> attached;
  count += AttachWhileToBrace(&attached);
  for (const int l : attached) {
    SecondWalk(ReindentBraceMode, l, l);
    RelayContinuationsOfMovedLines(l, l);
    LayOutLinesBelowEndedParenRun(l);
  }
  return count;
}

int LevelWalkedBehind(int i) {
  FirstWalker walker(ReindentBraceMode, 0, false);
  for (int l = walker.SkipToFileLevel(0, i + 1); l <= i && l < Count(); ++l) {
    int level = 0, blockClass = 0;
    walker.Step(&l, &level, &blockClass);
  }
  return walker.LevelAhead();
}

int LevelWalkedAt(int i, int* ahead) {
  FirstWalker walker(ReindentBraceMode, 0, false);
  for (int l = walker.SkipToFileLevel(0, i); l < i && l < Count(); ++l) {
    int level = 0, blockClass = 0;
    walker.Step(&l, &level, &blockClass);
  }
  *ahead = walker.LevelAhead();
  int level = *ahead, blockClass = 0;
  if (i >= 0 && i < Count()) walker.Step(&i, &level, &blockClass);
  return level;
}

void LayOutInsertedLines(int from, int last) {
  if (!LinesReindented || ReindentBraceMode == 2 || from > last) return;
  SecondWalk(ReindentBraceMode, from, last);
  // The next run's walks line up the statement the lines stand in from its first line, which
  // follows the last line before them that is no code. The lines below them that the walk lines
  // up behind a parenthesis left open above them are written anew: the control heads among them
  // line up their conditions and statements again, as the next run's condition walk does.
  const int start = CodeRunStart(from);
  const int written = AlignParenContinuations(start, last);
  AlignConditionContinuations(start, std::max(last, written));
}

namespace {

// The relay of the lines below last that continue a parenthesis left open on the code run from
// line from to last, as the next run's walks lay them out; the lines from..last keep the text
// and the levels they have now. The lines from atLevels to last (none when it is beyond last)
// stand at their levels, as the next run's second walk writes them, while the walk reads them.
void RelayBelowKeptLines(int from, int last, int atLevels) {
  // The texts go into one block, each line's ending at ends[l - from], beside the levels.
  std::string kept;
  std::vector<size_t> ends;
  std::vector<int> levels;
  // The comments of those lines keep their texts too: the walks encode them at the columns they
  // lay the lines out at.
  std::vector<std::pair<int, std::string>> comments;
  for (int l = from; l <= last; ++l) {
    if (Exists(l)) {
      const char* t = LineList.TextAt(l);
      const int length = LineList.LengthAt(l);
      kept.append(t, static_cast<size_t>(length));
      ForEachCommentMarker(t, length, [&](int item, char) {
        comments.emplace_back(item, std::string(comments::ProtectedView(item)));
      });
    }
    ends.push_back(kept.size());
    levels.push_back(LevelOf(l));
  }
  if (atLevels <= last) SecondWalk(ReindentBraceMode, atLevels, last);
  // The heads of conditions among the lines the parenthesis walk wrote below them are walked
  // as well: the next run's condition walk lines up their continuations, and moves the
  // statements behind them, after its parenthesis walk has written those lines.
  const int written = LayParenContinuations(from, last);
  RelayConditionContinuations(from, std::max(last, written));
  size_t start = 0;
  for (int l = from; l <= last; ++l) {
    const size_t end = ends[static_cast<size_t>(l - from)];
    const std::string_view before(kept.data() + start, end - start);
    start = end;
    if (!Exists(l)) continue;
    LineRecordAt(l)->Level = levels[static_cast<size_t>(l - from)];
    if (std::string_view(LineList.TextAt(l), static_cast<size_t>(LineList.LengthAt(l))) == before)
      continue;
    SetLineData(l, static_cast<int32_t>(before.size()), before.data());
  }
  for (const auto& [item, text] : comments) comments::SetProtected(item, text);
}

}  // namespace

void RelayContinuationsOfMovedLines(int first, int last) {
  if (!LinesReindented || ReindentBraceMode == 2 || first > last) return;
  // The walk of the next run's re-indentation starts behind the last line before them that is no
  // code; the lines up to last keep the text they have now.
  // Its condition walk follows, lining the conditions among them up with their keywords again.
  RelayBelowKeptLines(CodeRunStart(first), last, INT_MAX);
}

void RelayContinuationsBelowRelaidLines(int first, int last) {
  if (!LinesReindented || ReindentBraceMode == 2 || first > last || !IsCode(last + 1)) return;
  // The walk starts behind the last line before the lines below that is no code; most runs of
  // lines close their parentheses where they end, and nothing below is laid out anew.
  const int from = CodeRunStart(last);
  if (!ParenRunOpenBelow(from, last)) return;
  RelayBelowKeptLines(from, last, std::max(first, from));
}

void RelayContinuationsOfMovedLines(int first, int last, OpenParenReader& reader) {
  if (!LinesReindented || ReindentBraceMode == 2 || first > last) return;
  // The walk of the next run's re-indentation starts behind the last line before them that is no
  // code.
  reader.LayOutBelow(last);
}

void RelayRewrittenContinuation(int i) {
  if (!InsertedEmptyLinesRelayContinuations() || !IsCode(i)) return;
  const int from = CodeRunStart(i);
  SecondWalk(ReindentBraceMode, i, i);
  const int written = LayParenContinuations(from, i);
  RelayConditionContinuations(from, std::max(i, written));
}

// The walk of LayParenContinuations, one line at a time, writing nothing: a line that leaves a
// parenthesis open (and has no brace behind it) lines the code lines below it up behind it, up
// to a line with a brace or one that closes the parenthesis, which the walk passes over.
void OpenParenReader::Step(int l) {
  ++ScanWork.parenWalkLines;
  if (depth_ > 0) {
    if (!IsCode(l)) {
      depth_ = 0;
      return;
    }
    TextInto(l, t_);
    if (FindBrace(t_) != std::string::npos) {
      depth_ = 0;
      return;
    }
    depth_ += ParenBalance(t_);
    if (depth_ < 0) depth_ = 0;
    return;
  }
  // (A line's read facts tell its '(' and the balance of its parentheses.)
  if (!IsCode(l) || !HoldsFactChar(l, '(', FACT_OPEN_PAREN)) return;
  int balance = 0;
  if (!KnownParenBalance(l, &balance)) {
    int opens = 0, closes = 0;
    CountCharsBefore(LineList.TextAt(l), LineList.LengthAt(l), '(', ')', &opens, &closes);
    balance = opens - closes;
  }
  if (balance <= 0) return;
  TextInto(l, t_);
  const size_t open = t_.find('(');
  if (open == std::string::npos || FindBrace(t_, open) != std::string::npos) return;
  run_ = RunBehindParen(l, t_, open);
  depth_ = balance;
  opened_ = l;
}

void OpenParenReader::WalkTo(int i) {
  // The walk from the start of the code run reaches i. A line that is no code ends every run
  // of lines lined up behind a parenthesis: a walk that passed one stands where a walk that
  // starts behind it stands.
  if (line_ < 0 || line_ > i) {
    line_ = CodeRunStart(i);
    depth_ = 0;
  } else {
    // Only the lines behind the last one before i that is no code are walked: the walk stands
    // behind that line where it stands behind any line that is no code.
    int start = i;
    while (start > line_ && IsCode(start - 1)) --start;
    if (start > line_) {
      line_ = start;
      depth_ = 0;
    }
  }
  for (; line_ < i; ++line_) Step(line_);
}

void OpenParenReader::LayOutBelow(int last) {
  WalkTo(last + 1);
  // The lines the walk writes stand below the place it keeps.
  int depth = depth_;
  for (int j = last + 1; depth > 0 && IsCode(j); ++j) {
    TextInto(j, t_);
    if (FindBrace(t_) != std::string::npos) break;
    SetLineTextAsRead(j, run_ + t_.substr(static_cast<size_t>(Indent(t_))));
    depth += ParenBalance(t_);
  }
}

bool OpenParenReader::Continues(int i) {
  if (!InsertedEmptyLinesRelayContinuations() || !IsCode(i)) return false;
  WalkTo(i);
  return depth_ > 0 && !HasChar(i, '{') && !HasChar(i, '}');
}

int OpenParenReader::ColumnAt(int i) {
  if (!Continues(i)) return -1;
  return VisualColumn(run_.c_str(), static_cast<int>(run_.size()), ENGINE_TAB_WIDTH, 0);
}

int OpenParenReader::OpenedOn(int i) {
  return Continues(i) ? opened_ : -1;
}

int OpenParenReader::ColumnInAnyMode(int i, int* opened) {
  *opened = -1;
  if (!IsCode(i)) return -1;
  WalkTo(i);
  if (depth_ <= 0 || HasChar(i, '{') || HasChar(i, '}')) return -1;
  *opened = opened_;
  return VisualColumn(run_.c_str(), static_cast<int>(run_.size()), ENGINE_TAB_WIDTH, 0);
}

void OpenParenReader::LayOut(int i) {
  if (!Continues(i)) return;
  TextInto(i, t_);
  SetLineTextAsRead(i, run_ + t_.substr(static_cast<size_t>(Indent(t_))));
}

std::string OpenParenReader::IndentationAt(int i) {
  const std::string now = Text(i);
  std::string indentation = now.substr(0, static_cast<size_t>(Indent(now)));
  if (!LinesReindented || ReindentBraceMode == 2 || !IsCode(i)) return indentation;
  WalkTo(i);
  // A brace on line i ends the run of lines lined up behind the parenthesis there: the line
  // keeps its indentation, and the braceless lines put in above it are lined up all the same.
  if (depth_ <= 0) return indentation;
  // The line as the walk writes it, read where it stands, and the line as it was again.
  SetLineTextAsRead(i, run_ + now.substr(static_cast<size_t>(Indent(now))));
  const std::string laid = Text(i);
  if (laid != now) SetText(i, now);
  return laid.substr(0, static_cast<size_t>(Indent(laid)));
}

bool ParenRunOpenOnto(int from, int last, int below) {
  return InsertedEmptyLinesRelayContinuations() && IsCode(last) &&
         ParenRunOpenBelow(from, last, below);
}

int RelayContinuationsJoinedAt(int at, int split) {
  if (!InsertedEmptyLinesRelayContinuations() || !IsCode(at) || !IsCode(at - 1)) return at - 1;
  const int from = CodeRunStart(at);
  if (ParenRunOpenBelow(from, at - 1) == ParenRunOpenBelow(split, at - 1)) return at - 1;
  int last = at;
  while (IsCode(last + 1)) ++last;
  SecondWalk(ReindentBraceMode, at, last);
  AlignParenContinuations(from, last);
  AlignConditionContinuations(from, last);
  return last;
}

void RelayConditionContinuations(int from, int last) {
  if (!InsertedEmptyLinesRelayContinuations() || from > last) return;
  const int reaching = FirstHeadReaching(from);
  AlignConditionContinuations(reaching >= 0 && reaching < from ? reaching : from, last);
}

bool BracesAttachedInReindentRun() {
  return LinesReindented && ReindentBraceMode == 0;
}

bool ReindentKeepsIndentation() {
  return LinesReindented && ReindentBraceMode == 2;
}

bool ConditionWalkMovesLoneElseStatements() {
  return LinesReindented && ReindentBraceMode != 2;
}

bool IsLoneElseLine(int i) {
  return IsCode(i) && HasText(i, "else") && LoneElse(Text(i)) >= 0;
}

bool InsertedEmptyLinesRelayContinuations() {
  return LinesReindented && ReindentBraceMode != 2;
}

namespace {

// The indentation that the next run's walks give code line i when they lay out the lines from..i
// as a run of their own, written to *indentation; the lines from..keptTo (at least i) keep what
// they hold now, the comments in them too.
void WalkIndentationFrom(int from, int i, int keptTo, std::string* indentation) {
  struct Kept {
    std::string text;
    int level;
  };
  std::vector<Kept> lines;
  std::vector<std::pair<int, std::string>> items;
  for (int l = from; l <= keptTo; ++l) {
    lines.push_back({Text(l), LevelOf(l)});
    const std::string& t = lines.back().text;
    const int n = static_cast<int>(t.size());
    for (int p = FindSigil(t.data(), 0, n); p < n; p = FindSigil(t.data(), p + 1, n)) {
      const int item = MarkerItemAt(t.data(), n, p);
      if (item <= 0) continue;
      items.emplace_back(item, std::string(ProtectedTextList.TextAt(item),
                                           static_cast<size_t>(ProtectedTextList.LengthAt(item))));
      p += MARKER_LENGTH - 1;
    }
  }
  SecondWalk(ReindentBraceMode, from, i);
  AlignParenContinuations(from, i);
  AlignConditionContinuations(from, i);
  const std::string walked = Text(i);
  indentation->assign(walked, 0, static_cast<size_t>(Indent(walked)));
  for (int l = from; l <= keptTo; ++l) {
    SetText(l, lines[static_cast<size_t>(l - from)].text);
    LineRecordAt(l)->Level = lines[static_cast<size_t>(l - from)].level;
  }
  for (const auto& [item, text] : items)
    ProtectedTextList.SetData(static_cast<int32_t>(text.size()), text.data(), item, nullptr);
}

}  // namespace

int IndentWalkedFrom(int from, int i) {
  if (!InsertedEmptyLinesRelayContinuations() || from > i || !IsCode(i)) return Indent(Text(i));
  // The walks write the lines and the comments in them: both get back what they hold now.
  std::string indentation;
  WalkIndentationFrom(from, i, i, &indentation);
  return static_cast<int>(indentation.size());
}

std::string IndentationWalkedFrom(int from, int i) {
  const std::string now = Text(i);
  if (!InsertedEmptyLinesRelayContinuations() || from > i || !IsCode(i))
    return now.substr(0, static_cast<size_t>(Indent(now)));
  // The walks reach below line i (a statement moved behind an else takes the lines continuing
  // it along): the whole code run gets back what it holds.
  int keptTo = i;
  while (IsCode(keptTo + 1)) ++keptTo;
  std::string indentation;
  WalkIndentationFrom(from, i, keptTo, &indentation);
  return indentation;
}

std::string IndentationWalkedInRun(int i) {
  return IndentationWalkedFrom(IsCode(i) ? CodeRunStart(i) : i, i);
}

namespace {

// FirstHeadReaching, or with statementOnly the first head whose condition closes above split
// while the statement behind it reaches split. No condition goes on across a brace or a line
// that is neither code nor empty, so the search stops at such a line.
int FirstHeadReachingFrom(int split, bool statementOnly) {
  int first = -1;
  ControlHeadAbove(split, [&](int h, const std::string& t, int k, int open) {
    int pos = 0;
    if (ConditionEnd(t, open, h, kControlWords[k].data(), &pos) < split) return false;
    const int flags = (k == 0 ? 1 : 0) | 2;  // the line the condition closes on
    if (!statementOnly || FindMatchingParen(t.c_str(), open, h, &pos, flags) < split) first = h;
    return false;
  });
  return first;
}

}  // namespace

int FirstHeadReaching(int split) {
  return FirstHeadReachingFrom(split, false);
}

int HeadClosingWithoutStatementOn(int line) {
  return ControlHeadAbove(line, [line](int h, const std::string& t, int k, int open) {
    int pos = 0;
    const int flags = (k == 0 ? 1 : 0) | 2;  // the line the condition closes on
    return FindMatchingParen(t.c_str(), open, h, &pos, flags) == line &&
           ConditionEnd(t, open, h, kControlWords[k].data(), &pos) < 0;
  });
}

int FirstHeadWithStatementReaching(int split) {
  return FirstHeadReachingFrom(split, true);
}

void RelayContinuationsSplitAt(const std::vector<int>& edited, bool bracesPutIn,
                               const std::function<void()>& beforeLayingOut) {
  if (edited.empty() || !InsertedEmptyLinesRelayContinuations()) return;
  bool layingOut = false;
  const auto isEdited = [&edited](int l) {
    return std::binary_search(edited.begin(), edited.end(), l);
  };
  // The walk of AlignParenContinuations, with the edited lines left out as this run's
  // re-indentation did not see them. Only a statement that meets an edited line changes
  // anything, and no statement reaches past a line that is neither code nor edited: the walk
  // starts behind the last such line before the next edited line, where the walk from the top
  // would start afresh too.
  std::string t;
  size_t next = 0;       // the first edited line at or behind i
  size_t startedFor = edited.size();
  for (int i = 0; i < Count(); ++i) {
    while (next < edited.size() && edited[next] < i) ++next;
    if (next == edited.size()) break;
    if (startedFor != next) {
      startedFor = next;
      int s = edited[next] - 1;
      while (s >= i && (IsCode(s) || isEdited(s))) --s;
      if (s >= i) i = s + 1;
    }
    // Only a line that leaves a parenthesis open is copied.
    if (isEdited(i) || !IsCode(i) || !HasChar(i, '(') || ParenBalanceOf(i) <= 0) continue;
    TextInto(i, t);
    const size_t open = t.find('(');
    if (open == std::string::npos) continue;
    int depth = ParenBalanceOf(i);
    if (FindBrace(t, open) != std::string::npos) continue;
    int split = -1;
    int lastAligned = i;
    bool atBrace = false;  // the walk stopped at a line with a brace, which it passed over
    int j = i + 1;
    for (;; ++j) {
      if (isEdited(j)) {
        if (split < 0) split = j;
        continue;
      }
      if (!IsCode(j)) break;
      const std::string u = Text(j);
      if (FindBrace(u) != std::string::npos) {
        atBrace = true;
        break;
      }
      lastAligned = j;
      depth += ParenBalance(u);
      if (depth <= 0) break;
    }
    // Behind the split the next run's walk takes the line with the brace as a line that may
    // leave a parenthesis open itself.
    if (split >= 0 && split > lastAligned && atBrace) lastAligned = j - 1;
    if (split >= 0 && split <= lastAligned) {
      // The next run's walk starts afresh behind the split and goes on to the end of the code
      // run there, past a line with a brace that ended the statement's walk here. A brace put
      // in ends the condition of a head in front of the split as well: the lines continuing
      // it there get the walk's layout, and the conditions that still close line theirs up.
      // Past an empty line a condition goes on: the head's lines behind it line up with it.
      // The brace lines put in are code of that run as well: a line behind them that the
      // statement's walk passed over at its brace may open a run of its own.
      while (IsCode(lastAligned + 1) && (bracesPutIn || !isEdited(lastAligned + 1)))
        ++lastAligned;
      if (!layingOut && beforeLayingOut) beforeLayingOut();
      layingOut = true;
      SecondWalk(ReindentBraceMode, split, lastAligned);
      if (bracesPutIn) AlignParenContinuations(i, split - 1);
      AlignParenContinuations(split, lastAligned);
      // The condition walk passes over an empty line put in: the head of the statement and a
      // head above the split whose condition goes on behind it line up the lines there again,
      // in the walk's order.
      if (ReindentBraceMode != 2) {
        int heads = i;
        const int reaching = FirstHeadReaching(split);
        if (reaching >= 0 && reaching < heads) heads = reaching;
        // A statement behind a lone else right above is put a level in by the walk's pass over
        // the elses, which lays out the lines continuing it once more, behind its parenthesis
        // again where a head among them moved its statement: the walk takes that else in.
        // Across one empty line above the run that pass takes the statement behind the else too.
        if (IsLoneElseLine(heads - 1))
          --heads;
        else if (KindOf(heads - 1) == LINE_EMPTY && IsLoneElseLine(heads - 2))
          heads -= 2;
        // That pass comes behind the pass over the heads, which finds the statement where the
        // first walk puts it, not a level in: a head there lines its condition up from that
        // level, also on the lines behind the split that the else's move leaves where they are.
        // So does the statement of a lone else among the lines in front of the split (the line
        // opening the parenthesis, a line continuing it), past one empty line as that pass goes.
        for (int e = heads; e < split; ++e) {
          if (!IsLoneElseLine(e) || HasChar(e, '{')) continue;
          int statement = e + 1;
          if (KindOf(statement) == LINE_EMPTY) ++statement;
          int ahead = 0;
          if (statement < split && IsCode(statement) && LevelOf(statement) == LevelOf(e) + 1 &&
              IsAlignableStatement(Text(statement))) {
            const int walked = LevelWalkedAt(statement, &ahead);
            if (walked != LevelOf(statement)) Reindent(statement, walked);
          }
        }
        AlignConditionContinuations(heads, lastAligned);
      }
    }
    // A statement's walk that ended at a line with a brace passes over that line, but the
    // condition walk may have moved it behind the head above and lined up the lines continuing
    // a parenthesis it leaves open: such a line is walked as one that may open a run of its own.
    // Any other line with a brace stays passed over, as the next run's walks pass over it.
    i = split < 0 && atBrace && ConditionWalkLaysOutFrom(j) ? j - 1 : j;
  }
}

int BracesAroundSingleIfParts(int braceMode, int splitEnumMode) {
  // Brace modes other than 1 and 2 re-indent as mode 0 does; the braces put in follow that.
  if (braceMode != 1 && braceMode != 2) braceMode = 0;
  int count = 0;
  std::string t;
  std::vector<int> edited;  // ascending: each edit stands behind the ones before
  std::vector<int> laidOut;  // the lines of the braced statements, ascending
  // A head or an else on a line inside the condition of a head above is no statement of its
  // own, and a brace put in there would end that condition for the next run: no braces there.
  // Braces go in behind the condition's lines only, and move none of them.
  int insideUntil = -1;
  // The lines [first, last] that stood inside the condition of a head whose line a '{' put in
  // ends: the next run's walks lay them out as lines of no condition, past an empty line too.
  std::vector<std::pair<int, int>> endedConditions;
  HeadBelowReader heldBelow;
  for (int i = 0; i < Count(); ++i) {
    if (!IsCode(i) || !HasChar(i, '(')) continue;  // every control head has its parenthesis
    // Without a control word in front of a '(' each keyword's parenthesis is missing: such a
    // line is not copied.
    if (!ControlWordBeforeParen(i))
      continue;
    TextInto(i, t);
    const bool inside = i < insideUntil;
    const int reachAbove = insideUntil;
    // The conditions are read once: for their reach and for the braces below.
    HeadConditions heads;
    ReadHeadConditions(t, i, heads);
    const int reachHere = ReachOf(heads, i);
    insideUntil = std::max(insideUntil, reachHere);
    if (inside) continue;
    const int level = LevelOf(i);
    // Braces go in only around a body on the next line, one level deeper.
    if (!IsCode(i + 1) || LevelOf(i + 1) != level + 1) continue;
    for (int k = 0; k < 4; ++k) {
      const int open = heads.opens[k];
      if (open < 0) continue;
      const int pos = heads.pos[k];
      // Behind a '{' of its own line the head stands a level deeper than the line: a body one
      // level below the line's start is no body indented for it.
      if (t.find('{') < static_cast<size_t>(open)) continue;
      const int e = heads.ends[k];
      if (e != i + 1 || !IsCode(e) || LevelOf(e) != level + 1) continue;
      const std::string u = Text(e);
      if (pos != Indent(u) || !IsBraceableStatement(u) || heldBelow.Held(e)) continue;
      const int braceLevel = braceMode == 0 ? level + 1 : level;
      InsertBraceLine(e + 1, braceLevel, '}');
      InsertBraceLine(e, braceLevel, '{');
      heldBelow.Edited(e + 2);
      for (auto& range : endedConditions) {
        if (range.first >= e) range.first += 2;
        if (range.second >= e) range.second += 2;
      }
      // The '{' put in below the line ends the conditions of its other heads that went on over
      // lines: the lines below are not inside them for the next run.
      insideUntil = reachAbove;
      if (reachHere > e) endedConditions.emplace_back(e + 3, reachHere + 2);
      edited.push_back(e);
      edited.push_back(e + 2);
      for (int l = e; l <= e + 2; ++l) laidOut.push_back(l);
      ++count;
      i = e;  // the next item is the body
      break;
    }
  }
  LayOutBracedLines(laidOut);
  RelayContinuationsSplitAt(edited, true);
  for (const auto& [first, last] : endedConditions) LayOutInsertedLines(first, last);
  edited.clear();
  laidOut.clear();
  insideUntil = -1;
  HeadBelowReader elseHeldBelow;
  for (int i = 0; i < Count(); ++i) {
    if (!IsCode(i)) continue;
    const bool inside = i < insideUntil;
    // Only a control word in front of a '(' gives a condition its reach: other lines are not
    // copied for it.
    if (HasChar(i, '(') &&
        ControlWordBeforeParen(i)) {
      TextInto(i, t);
      insideUntil = std::max(insideUntil, ConditionReach(t, i));
    }
    if (inside || !HasText(i, "else")) continue;
    TextInto(i, t);
    const int after = LoneElse(t);
    if (after < 0) continue;
    // An else behind a '(' its line leaves open stands inside that parenthesis, as no
    // statement's else: a brace put in behind it would end the parenthesis for the next run's
    // walk, which then lays out the lines that continue it afresh. No braces there.
    if (ParenBalance(t.substr(0, static_cast<size_t>(after))) > 0) continue;
    int candidate = i + 1;
    for (int k = 0; k < 2 && KindOf(candidate) == LINE_EMPTY; ++k) ++candidate;
    if (!Exists(candidate) || !IsCode(candidate) || !IsBraceableStatement(Text(candidate)) ||
        elseHeldBelow.Held(candidate))
      continue;
    const int level = LevelOf(i);
    // At file level the walk would take the block of an else behind other code of its statement
    // for a function's body, with the head handling that goes with one (the lines of the head
    // go three levels in, a head behind other code on its line gets a line of its own): no
    // braces there. The brace behind the else, or on a line of its own below it, opens the same
    // statement to the walk. The walk reads a line's block at its first '{': behind a '{}' in
    // front of the else, the brace put in on the line makes it open the block read there.
    const std::string braced =
        t.substr(0, static_cast<size_t>(after)) + "{" + t.substr(static_cast<size_t>(after));
    const size_t read = braceMode == 0 ? braced.find('{') : static_cast<size_t>(after);
    if (level <= 0 && LinesReindented &&
        OpensFunctionBodyAtFileLevel(braced, static_cast<int>(read), i))
      continue;
    if (braceMode == 0) {
      // The comments behind the brace stand a column further on: their gaps get the next
      // run's reading.
      SetLineTextAsRead(i, braced);
      InsertBraceLine(candidate + 1, level + 1, '}');
      // Without the re-indentation that attaches it again, the next run's split takes the brace
      // off the else line: it is taken off now, as the split does it.
      const int split =
          BracesSplitInRun && !LinesReindented ? SplitBracesOfLineAsNextRun(i, splitEnumMode) : 0;
      for (int l = i; l <= i + split; ++l) edited.push_back(l);
      candidate += split;
      edited.push_back(candidate + 1);
      // The line now opens a block, which the next run's walk reads from its braces.
      laidOut.push_back(i);
      laidOut.push_back(candidate);
      laidOut.push_back(candidate + 1);
    } else {
      InsertBraceLine(candidate + 1, level, '}');
      InsertBraceLine(candidate, level, '{');
      edited.push_back(candidate);
      edited.push_back(candidate + 2);
      for (int l = candidate; l <= candidate + 2; ++l) laidOut.push_back(l);
      ++candidate;
    }
    // The lines changed and put in end with the '}' behind the statement.
    elseHeldBelow.Edited(candidate + 1);
    ++count;
    i = candidate;
  }
  LayOutBracedLines(laidOut);
  RelayContinuationsSplitAt(edited, true);
  if (count > 0 && InsertedEmptyLinesRelayContinuations()) MarkFunctionDeclarationsAgain();
  // Mode 0 puts a while behind the '}' above it before the next run re-indents: a '}' put in
  // here takes its while now, and the line is laid out as that run lays it out.
  if (count > 0 && LinesReindented && ReindentBraceMode == 0) {
    std::vector<int> attached;
    AttachWhileToBrace(&attached);
    for (const int l : attached) SecondWalk(ReindentBraceMode, l, l);
    // The while's parenthesis moved with it: the lines continuing one it leaves open follow.
    for (const int l : attached) {
      RelayContinuationsOfMovedLines(l, l);
      // The '}' it stands behind ends a run of lines continuing a parenthesis above that took
      // the while along: the lines below it are no longer in that run.
      LayOutLinesBelowEndedParenRun(l);
    }
  }
  return count;
}
